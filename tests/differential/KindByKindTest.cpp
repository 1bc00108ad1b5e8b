// Marks drawn kind by kind, as an array command in a CAD program leaves them
// (every horizontal arm, then every vertical arm, then every circle): each
// horizontal arm meets the other marks' horizontal arms first, which are
// parallel and of the same length but never cross it, so the job must still
// hold every mark, from either finder.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "geometry/EntityList.h"
#include "job/CrosshairIndex.h"
#include "job/CrosshairScan.h"
#include "job/GenericList.h"
#include "job/ImageBlock.h"
#include "job/LayoutType.h"
#include "job/NearestOrder.h"
#include "job/Qvo1Doc.h"

namespace {

struct Layout {
    const char* name;
    int columns, rows;
    double pitch, half;  // centre to centre; half an arm
};

const Layout kLayouts[] = {
    {"column_of_10", 1, 10, 10.0, 2.0},
    {"grid_10x10", 10, 10, 10.0, 2.0},
    {"grid_6x5", 6, 5, 10.0, 2.0},
    {"column_pitch_5", 1, 10, 5.0, 1.0},
    {"grid_10x10_pitch_12_7", 10, 10, 12.7, 1.0},
    {"grid_6x5_pitch_12_7", 6, 5, 12.7, 2.0},
};

using FinderFunction = void (*)(EntityList&, GenericList*, CQvo1Doc&);

bool ByPlace(const Point& p, const Point& q)
{
    return p.x < q.x || (p.x == q.x && p.y < q.y);
}

// The blocks of the job made from the drawing, as ImportDxf makes them.
std::vector<Point> JobBlocks(const Layout& l, FinderFunction finder)
{
    EntityList entities;
    for (int kind = 0; kind < 3; ++kind) {
        for (int j = 0; j < l.rows; ++j) {
            for (int i = 0; i < l.columns; ++i) {
                const Point c(i * l.pitch, j * l.pitch);
                if (kind == 0) {
                    entities.Append(new LineEntity(Point(c.x - l.half, c.y), Point(c.x + l.half, c.y)));
                } else if (kind == 1) {
                    entities.Append(new LineEntity(Point(c.x, c.y - l.half), Point(c.x, c.y + l.half)));
                } else {
                    auto* circle = new CircleEntity;
                    circle->centre = c;
                    circle->radius = l.half / 2;
                    entities.Append(circle);
                }
            }
        }
    }
    CQvo1Doc doc;
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    finder(entities, points, doc);
    EXPECT_EQ(entities.count, 0) << "every entity belongs to a mark";
    ImageBlock templateBlock;
    AppendInNearestOrder(points, Point(doc.min_x, doc.min_y), templateBlock, doc.layout);
    ListDestroy(points);
    std::vector<Point> blocks;
    for (doc.layout.Rewind(); ImageBlock* b = doc.layout.GetCurrent(); doc.layout.MoveNext())
        blocks.push_back(b->center);
    return blocks;
}

class KindByKind : public testing::TestWithParam<Layout> {};

TEST_P(KindByKind, JobHoldsEveryMark)
{
    const Layout& l = GetParam();
    std::vector<Point> marks;
    for (int i = 0; i < l.columns; ++i) {
        for (int j = 0; j < l.rows; ++j)
            marks.push_back(Point(i * l.pitch, j * l.pitch));
    }
    const std::vector<Point> fromScan = JobBlocks(l, FindCrosshairs);
    std::vector<Point> blocks = fromScan;
    std::sort(blocks.begin(), blocks.end(), ByPlace);
    EXPECT_EQ(blocks, marks);
    EXPECT_EQ(JobBlocks(l, FindCrosshairsIndexed), fromScan);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KindByKind, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

// The benchmark arrays' layout (pitch 10, arms of 4) with every entity in
// random order: arms of different marks meet in every order, and every
// mark is still found, by the finder on 100 x 100 and by both on 20 x 20.
std::vector<Point> FoundInShuffledArray(int side, FinderFunction finder)
{
    struct Record {
        bool line;
        Point a, b;
    };
    std::vector<Record> records;
    for (int i = 0; i < side * side; ++i) {
        const Point c((i % side) * 10.0, (i / side) * 10.0);
        records.push_back({true, Point(c.x - 2, c.y), Point(c.x + 2, c.y)});
        records.push_back({true, Point(c.x, c.y - 2), Point(c.x, c.y + 2)});
        records.push_back({false, c, Point()});
    }
    std::mt19937_64 rng(static_cast<std::uint64_t>(side));
    std::shuffle(records.begin(), records.end(), rng);
    EntityList entities;
    for (const Record& r : records) {
        if (r.line) {
            entities.Append(new LineEntity(r.a, r.b));
        } else {
            auto* circle = new CircleEntity;
            circle->centre = r.a;
            circle->radius = 1;
            entities.Append(circle);
        }
    }
    CQvo1Doc doc;
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    finder(entities, points, doc);
    EXPECT_EQ(entities.count, 0);
    std::vector<Point> found;
    while (void* p = ListFirst(points)) {
        found.push_back(*static_cast<Point*>(p));
        ListRemove(points, p);
    }
    ListDestroy(points);
    return found;
}

TEST(ShuffledArray, EveryMarkFound)
{
    EXPECT_EQ(FoundInShuffledArray(100, FindCrosshairsIndexed).size(), 10000u);
    const std::vector<Point> small = FoundInShuffledArray(20, FindCrosshairsIndexed);
    EXPECT_EQ(small.size(), 400u);
    EXPECT_EQ(small, FoundInShuffledArray(20, FindCrosshairs));
}

}  // namespace
