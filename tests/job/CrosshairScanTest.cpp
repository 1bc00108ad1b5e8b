/*
 * Checks FindCrosshairs, which takes two lines that halve each other and a circle centred on their
 * common midpoint out of an EntityList, records the midpoint and widens the document's extents.
 * Each test appends entities in a chosen order, runs the scan through RunScan and looks at the
 * points, the entities left over or the extents. The order matters because it decides which
 * entities are used up when several would fit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "geometry/EntityList.h"
#include "job/CrosshairScan.h"
#include "job/GenericList.h"
#include "job/Qvo1Doc.h"

namespace {

Entity* Line(double x1, double y1, double x2, double y2)
{
    return new LineEntity(Point(x1, y1), Point(x2, y2));
}

Entity* Circle(double x, double y)
{
    auto* c = new CircleEntity;
    c->centre = Point(x, y);
    c->radius = 1;
    return c;
}

// Both arms have their midpoint at exactly (x, y) for the small whole numbers used here, which the
// scan needs since it compares without a tolerance.
void AddCrosshair(EntityList& list, double x, double y)
{
    list.Append(Line(x - 1, y, x + 1, y));
    list.Append(Line(x, y - 1, x, y + 1));
    list.Append(Circle(x, y));
}

struct Scan {
    std::vector<Point> points;
    int left;  // entities left in the list
};

Scan RunScan(EntityList& list, CQvo1Doc& doc)
{
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    FindCrosshairs(list, points, doc);
    // The count is read after the scan, so it covers only the entities that no crosshair used up.
    Scan s{{}, list.count};
    // Each point is copied out before its element is removed, and the list is empty by the time it
    // is destroyed.
    while (void* e = ListFirst(points)) {
        s.points.push_back(*static_cast<Point*>(e));
        ListRemove(points, e);
    }
    ListDestroy(points);
    return s;
}

TEST(CrosshairScan, FoundInFileOrderWithExtents)
{
    EntityList list;
    AddCrosshair(list, 4, 2);
    list.Append(new Entity);  // a TEXT
    AddCrosshair(list, -1, 6);
    list.Append(new ArcEntity);
    CQvo1Doc doc;
    const Scan s = RunScan(list, doc);
    EXPECT_EQ(s.points, (std::vector<Point>{{4, 2}, {-1, 6}}));
    // Six of the eight entities went into the two crosshairs; the plain Entity and the arc remain.
    EXPECT_EQ(s.left, 2);
    EXPECT_EQ(doc.min_x, -1);
    EXPECT_EQ(doc.max_x, 4);
    EXPECT_EQ(doc.min_y, 2);
    EXPECT_EQ(doc.max_y, 6);
}

TEST(CrosshairScan, SingleCrosshairGivesPointExtents)
{
    EntityList list;
    AddCrosshair(list, 3, 5);
    CQvo1Doc doc;
    EXPECT_EQ(RunScan(list, doc).points, (std::vector<Point>{{3, 5}}));
    EXPECT_EQ(doc.min_x, 3);
    EXPECT_EQ(doc.max_x, 3);
    EXPECT_EQ(doc.min_y, 5);
    EXPECT_EQ(doc.max_y, 5);
}

TEST(CrosshairScan, CircleOffTheMidpointFormsNone)
{
    EntityList list;
    list.Append(Line(-1, 0, 1, 0));
    list.Append(Line(0, -1, 0, 1));
    // Even an offset of 1e-300 rules the circle out. With no crosshair found, the lines stay in
    // the list and the extents keep their empty values.
    list.Append(Circle(0, 1e-300));
    CQvo1Doc doc;
    const Scan s = RunScan(list, doc);
    EXPECT_TRUE(s.points.empty());
    EXPECT_EQ(s.left, 3);
    EXPECT_EQ(doc.min_x, 9999.0);
    EXPECT_EQ(doc.max_x, -9999.0);
}

TEST(CrosshairScan, FirstOfTwoCirclesIsTakenEvenBeforeTheLines)
{
    EntityList list;
    Entity* first = Circle(0, 0);
    list.Append(first);
    list.Append(Line(-1, 0, 1, 0));
    list.Append(Line(0, -1, 0, 1));
    Entity* second = Circle(0, 0);
    list.Append(second);
    CQvo1Doc doc;
    const Scan s = RunScan(list, doc);
    EXPECT_EQ(s.points, (std::vector<Point>{{0, 0}}));
    ASSERT_EQ(s.left, 1);
    // The circle ahead of the lines was taken, so the search for a circle covers the list from its
    // head and not just what follows the lines.
    EXPECT_EQ(list.head, second);
}

TEST(CrosshairScan, TwoCrosshairsOnOnePoint)
{
    EntityList list;
    AddCrosshair(list, 1, 1);
    list.Append(Line(1, 0, 1, 2));
    list.Append(Line(0, 1, 2, 1));
    list.Append(Circle(1, 1));
    CQvo1Doc doc;
    const Scan s = RunScan(list, doc);
    // Each crosshair uses up its own two lines and circle, so equal points are reported twice, not
    // merged.
    EXPECT_EQ(s.points, (std::vector<Point>{{1, 1}, {1, 1}}));
    EXPECT_EQ(s.left, 0);
}

TEST(CrosshairScan, PairsAreTakenInOrderOfFirstThenSecondLine)
{
    // Lines a, b, c all halve each other at (0, 0); d halves nothing.
    // (a, b) is the first pair; c is left over.
    EntityList list;
    // Created first but appended third: the place in the list decides the pairing, not the order
    // of creation.
    Entity* c = Line(-1, -1, 1, 1);
    list.Append(Line(-1, 0, 1, 0));
    list.Append(Line(0, -1, 0, 1));
    list.Append(c);
    list.Append(Circle(0, 0));
    CQvo1Doc doc;
    const Scan s = RunScan(list, doc);
    EXPECT_EQ(s.points, (std::vector<Point>{{0, 0}}));
    ASSERT_EQ(s.left, 1);
    EXPECT_EQ(list.head, c);
}

}  // namespace
