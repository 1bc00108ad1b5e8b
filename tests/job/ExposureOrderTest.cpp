/*
 * Checks the order in which found points become image blocks, and the visitor that picks the next
 * point. Order runs a list of points through AppendInExposureOrder and reads the block centres
 * back from the layout; kCases pairs inputs with expected orders. The second test calls
 * NearestPointVisitor by hand on one shared search state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "job/ExposureOrder.h"
#include "job/GenericList.h"
#include "job/ImageBlock.h"
#include "job/LayoutType.h"

namespace {

std::vector<Point> Order(const std::vector<Point>& found)
{
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    Point corner(9999.0, 9999.0);
    for (const Point& p : found) {
        ListAppend(points, &p);
        // The corner may take its x and y from different points: (10, 5), (5, 0) and (0, 5) give
        // (0, 0), where no point lies.
        corner.x = std::min(corner.x, p.x);
        corner.y = std::min(corner.y, p.y);
    }
    ImageBlock templateBlock;
    templateBlock.vac_time = 4;  // every block copies the template's parameters
    LayoutType layout;
    AppendInExposureOrder(points, corner, templateBlock, layout);
    // Points have to leave the list as they become blocks, so none may remain.
    EXPECT_EQ(ListCount(points), 0);
    ListDestroy(points);
    std::vector<Point> order;
    for (layout.Rewind(); ImageBlock* b = layout.GetCurrent(); layout.MoveNext()) {
        order.push_back(b->center);
        EXPECT_EQ(b->vac_time, 4);
    }
    return order;
}

struct OrderCase {
    const char* name;
    std::vector<Point> found;     // in the order the finder found them
    std::vector<Point> expected;  // the blocks' order
};

// In the serpentine, (0, 0) is followed by (0, 5) in its column; from there (10, 5) at distance 10
// beats (10, 0) at about 11.2, which turns the path round.
const OrderCase kCases[] = {
    {"serpentine 3 x 2",
     {{20, 5}, {0, 5}, {10, 0}, {20, 0}, {0, 0}, {10, 5}},
     {{0, 0}, {0, 5}, {10, 5}, {10, 0}, {20, 0}, {20, 5}}},
    {"column before a nearer point outside it", {{1, 0}, {0, 100}, {0, 0}}, {{0, 0}, {0, 100}, {1, 0}}},
    {"equal distance: the one found first", {{0, 0}, {0, 4}, {4, 8}, {4, 0}}, {{0, 0}, {0, 4}, {4, 8}, {4, 0}}},
    {"equal distance, found the other way round", {{0, 0}, {0, 4}, {4, 0}, {4, 8}}, {{0, 0}, {0, 4}, {4, 0}, {4, 8}}},
    {"two crosshairs on one point", {{3, 3}, {0, 0}, {3, 3}}, {{0, 0}, {3, 3}, {3, 3}}},
    {"single", {{2, 7}}, {{2, 7}}},
    {"none", {}, {}},
    // No crosshair at the corner (0, 0): the first block is the nearest
    // crosshair of the corner's column, never the empty corner.
    {"corner empty, start in its column", {{10, 5}, {5, 0}, {0, 5}}, {{0, 5}, {5, 0}, {10, 5}}},
    {"corner column: the nearest to the corner, not the first found",
     {{0, 9}, {0, 2}, {4, 0}},
     {{0, 2}, {0, 9}, {4, 0}}},
    {"negative coordinates", {{-1.5, -2.5}, {-1.5, 3}, {2, -2.5}}, {{-1.5, -2.5}, {-1.5, 3}, {2, -2.5}}},
};

TEST(ExposureOrder, Cases)
{
    for (const OrderCase& c : kCases)
        EXPECT_EQ(Order(c.found), c.expected) << c.name;
}

TEST(NearestPointVisitor, ColumnAndStrictDistance)
{
    const Point r(0, 0);
    Point inColumnFar(0, 10), outsideNear(1, 0), inColumnNear(0, -3), tie(0, 3);
    // The search starts with the point at distance 1 as its best, so the column rule has to
    // displace a nearer point.
    NearestSearch s{&r, &outsideNear};
    EXPECT_EQ(NearestPointVisitor(&s, &inColumnFar), 0);
    EXPECT_EQ(s.best, &inColumnFar);  // in the column beats any distance
    NearestPointVisitor(&s, &outsideNear);
    EXPECT_EQ(s.best, &inColumnFar);
    NearestPointVisitor(&s, &inColumnNear);
    EXPECT_EQ(s.best, &inColumnNear);
    NearestPointVisitor(&s, &tie);
    EXPECT_EQ(s.best, &inColumnNear);  // a tie keeps the earlier point
}

}  // namespace
