// The exposure order's shortcuts held against the visitor that looks at every
// point: the sort of places whose differing bits fit in 32 (gathered from
// the keys and spread back, bit for bit) beside the one that does not, and
// the search tree that is split only where the searches reach. Also the
// layout's count on the reset walk and its freeing without destructors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "job/ExposureOrder.h"
#include "job/GenericList.h"
#include "job/ImageBlock.h"
#include "job/LayoutType.h"
#include "job/NearestOrder.h"

namespace {

using Order = void (*)(GenericList*, const Point&, ImageBlock&, LayoutType&);

std::vector<Point> Centres(const std::vector<Point>& found, const Point& corner, Order order)
{
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    for (const Point& p : found)
        ListAppend(points, &p);
    ImageBlock templateBlock;
    LayoutType layout;
    order(points, corner, templateBlock, layout);
    ListDestroy(points);
    std::vector<Point> centres;
    for (layout.Rewind(); ImageBlock* b = layout.GetCurrent(); layout.MoveNext())
        centres.push_back(b->center);
    return centres;
}

Point Corner(const std::vector<Point>& found)
{
    Point corner = found.front();
    for (const Point& p : found) {
        corner.x = std::min(corner.x, p.x);
        corner.y = std::min(corner.y, p.y);
    }
    return corner;
}

void ExpectSameOrder(const std::vector<Point>& found, const std::string& what)
{
    const Point corner = Corner(found);
    const std::vector<Point> want = Centres(found, corner, AppendInExposureOrder);
    const std::vector<Point> got = Centres(found, corner, AppendInNearestOrder);
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_TRUE(std::memcmp(&want[i], &got[i], sizeof(Point)) == 0)
            << what << ": block " << i << " is (" << got[i].x << ", " << got[i].y << ") instead of (" << want[i].x
            << ", " << want[i].y << ")";
    }
}

// A grid of side x side places at pitch from origin, some twice, some
// missing, shuffled: the drawings the converter meets, with ties everywhere.
std::vector<Point> Grid(int side, double originX, double originY, double pitch, std::mt19937_64& rng)
{
    std::vector<Point> found;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const int copies = static_cast<int>(rng() % 12);
            for (int k = copies == 0 ? 0 : copies == 1 ? 2 : 1; k > 0; --k)
                found.push_back(Point(originX + i * pitch, originY + j * pitch));
        }
    }
    std::shuffle(found.begin(), found.end(), rng);
    return found;
}

TEST(OrderShortcuts, GridsOnEitherSideOfTheCompactSort)
{
    struct Case {
        const char* what;
        double originX, originY, pitch;
    };
    // Round places differ in few bits of their keys (the compact sort); an
    // odd pitch, or a sign that changes, in most (the sort of whole keys).
    const Case cases[] = {
        {"round from zero", 0.0, 0.0, 10.0},
        {"round from one", 1.0, 0.0, 10.0},
        {"round, negative", -400.0, -400.0, 10.0},
        {"odd pitch in x", 0.1, 0.0, 10.0},
        {"odd pitch", 0.0, 0.0, 0.7},
        {"tiny pitch", 1e-9, 5.0, 1e-12},
    };
    std::mt19937_64 rng(577);
    for (const Case& c : cases)
        ExpectSameOrder(Grid(80, c.originX, c.originY, c.pitch, rng), c.what);
}

// Sets whose differing key bits come to 32 (0 to 5760 in steps of 10 on
// both axes differ in 16 bits each), 33 (5761 adds one) and 0 in all,
// signed zeros (whose keys equal those of +0, so a sort that spreads keys
// back would lose the sign) and one column.
TEST(OrderShortcuts, KeyBitsAtTheEdges)
{
    std::mt19937_64 rng(33);
    auto step = [&rng] { return 10.0 * static_cast<double>(rng() % 577); };
    std::vector<Point> bits32 = {Point(0.0, 5760.0), Point(5760.0, 0.0)};
    std::vector<Point> bits33 = {Point(0.0, 5761.0), Point(5760.0, 0.0)};
    std::vector<Point> zeros, column, same;
    const double zeroOr[] = {0.0, -0.0, 1.0, 2.0};
    for (int i = 0; i < 4000; ++i) {
        bits32.push_back(Point(step(), step()));
        bits33.push_back(Point(step(), step()));
        zeros.push_back(Point(zeroOr[rng() % 4], zeroOr[rng() % 3]));
        column.push_back(Point(5.0, static_cast<double>(rng() % 500)));
        same.push_back(Point(-2.5, 7.0));
    }
    ExpectSameOrder(bits32, "32 bits");
    ExpectSameOrder(bits33, "33 bits");
    ExpectSameOrder(zeros, "signed zeros");
    ExpectSameOrder(column, "one column");
    ExpectSameOrder(same, "one place");
}

// A large serpentine: the searches at the columns' ends split the tree only
// near the top and bottom rows, and must still find what a full tree finds,
// also across columns left with holes and a row of strays.
TEST(OrderShortcuts, LongColumnsWithHoles)
{
    std::mt19937_64 rng(11);
    std::vector<Point> found;
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 200; ++j) {
            if (rng() % 7 != 0)
                found.push_back(Point(i * 10.0, j * 10.0));
        }
        found.push_back(Point(i * 10.0 + 5.0, 2010.0 + static_cast<double>(rng() % 100)));
    }
    std::shuffle(found.begin(), found.end(), rng);
    ExpectSameOrder(found, "serpentine");
}

TEST(OrderShortcuts, ResetGivesTheCount)
{
    LayoutType layout;
    EXPECT_EQ(layout.ResetSequence(), 0);
    ImageBlock t;
    // More blocks than one chunk holds.
    for (int i = 0; i < 25000; ++i) {
        t.SetCenter(Point(i, 0));
        ASSERT_EQ(layout.AppendBlock(t), 0);
    }
    EXPECT_EQ(layout.ResetSequence(), 25000);
    EXPECT_EQ(layout.GetCount(), 25000);
    EXPECT_EQ(layout.start_block, layout.first_block);
    EXPECT_EQ(layout.first_block->path_next, layout.first_block->list_next);
    EXPECT_EQ(layout.last_block->path_prev, layout.last_block->list_prev);
}

// A block whose plate has codes of its own memory still gives it back (the
// sanitizer build's leak check sees it); the others need no destructor.
TEST(OrderShortcuts, RemoveAllFreesLargePlates)
{
    LayoutType layout;
    ImageBlock t;
    for (int i = 0; i < 30000; ++i)
        ASSERT_EQ(layout.AppendBlock(t), 0);
    int n = 0;
    for (ImageBlock* b = layout.first_block; b != nullptr; b = b->list_next, ++n) {
        if (n % 1000 == 7) {
            b->plate.Init(2, 3, 40);
            EXPECT_FALSE(b->plate.CellsInline());
        } else {
            EXPECT_TRUE(b->plate.CellsInline());
        }
    }
    layout.RemoveAll();
    EXPECT_EQ(layout.GetCount(), 0);
    EXPECT_EQ(layout.first_block, nullptr);
    // The layout fills again after being emptied.
    ASSERT_EQ(layout.AppendBlock(t), 0);
    EXPECT_EQ(layout.ResetSequence(), 1);
}

}  // namespace
