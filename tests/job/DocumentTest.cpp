/*
 * Checks the extents kept by CQvo1Doc and the offsets that CenterOnTable derives from them. Empty
 * extents are 9999 for the minima and -9999 for the maxima, and WidenExtents grows them point by
 * point. CenterOnTable sets each offset to the middle of the table less the middle of the extents.
 * Offsets and table limits are globals, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "job/JobSettings.h"
#include "job/Qvo1Doc.h"

namespace {

struct Document : ::testing::Test {
    void SetUp() override { ResetJobSettings(); }
    // Resetting here as well keeps table limits changed by a test from reaching tests outside this
    // fixture.
    void TearDown() override { ResetJobSettings(); }
};

TEST_F(Document, StartState)
{
    CQvo1Doc doc;
    EXPECT_EQ(doc.layout_ready, 0);
    EXPECT_EQ(doc.layout.GetCount(), 0);
    EXPECT_EQ(doc.min_x, 9999.0);
    EXPECT_EQ(doc.max_x, -9999.0);
    EXPECT_EQ(doc.min_y, 9999.0);
    EXPECT_EQ(doc.max_y, -9999.0);
    EXPECT_EQ(global_offset_x, 0.0);
    EXPECT_EQ(global_offset_y, 0.0);
    EXPECT_EQ(table_min_x, -20.0);
    EXPECT_EQ(table_max_x, 20.0);
    EXPECT_EQ(table_min_y, 0.0);
    EXPECT_EQ(table_max_y, 60.0);
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.min_x, 9999.0);
}

TEST_F(Document, CenterOnTable)
{
    // In the first case x is 0 - (2 + 8) / 2 = -5 and y is 30 - (1 + 5) / 2 = 27. Empty extents
    // need no special case, as 9999 and -9999 cancel and leave the table's middle. The last case
    // spells its offsets out as expressions because 0.1 + 0.2 rounds and the comparison is exact.
    const struct {
        double minX, maxX, minY, maxY;
        double tMinX, tMaxX, tMinY, tMaxY;
        double offsetX, offsetY;
    } cases[] = {
        {2, 8, 1, 5, -20, 20, 0, 60, -5.0, 27.0},
        {9999, -9999, 9999, -9999, -20, 20, 0, 60, 0.0, 30.0},  // no crosshair
        {2, 8, 1, 5, -10, 30, 5, 45, 5.0, 22.0},
        {0.1, 0.2, 0.3, 0.4, 0, 0, 0, 0, 0.0 * 0.5 - (0.1 + 0.2) * 0.5, 0.0 * 0.5 - (0.3 + 0.4) * 0.5},
    };
    for (const auto& c : cases) {
        CQvo1Doc doc;
        doc.min_x = c.minX;
        doc.max_x = c.maxX;
        doc.min_y = c.minY;
        doc.max_y = c.maxY;
        table_min_x = c.tMinX;
        table_max_x = c.tMaxX;
        table_min_y = c.tMinY;
        table_max_y = c.tMaxY;
        CenterOnTable(doc);
        EXPECT_EQ(global_offset_x, c.offsetX);
        EXPECT_EQ(global_offset_y, c.offsetY);
    }
}

TEST_F(Document, TableChangeActsOnlyAtTheNextCentring)
{
    CQvo1Doc doc;
    doc.min_x = 2;
    doc.max_x = 8;
    doc.min_y = 1;
    doc.max_y = 5;
    CenterOnTable(doc);
    table_min_x = -10;
    table_max_x = 30;
    table_min_y = 5;
    table_max_y = 45;
    // The new limits alone move nothing; only the second call gives 10 - 5 = 5 and 25 - 3 = 22.
    EXPECT_EQ(global_offset_x, -5.0);
    EXPECT_EQ(global_offset_y, 27.0);
    CenterOnTable(doc);
    EXPECT_EQ(global_offset_x, 5.0);
    EXPECT_EQ(global_offset_y, 22.0);
}

TEST_F(Document, ExtentsAreThoseOfTheirPoints)
{
    // Points inside and beyond the empty values 9999 / -9999, on either side.
    const struct {
        std::vector<Point> points;
        double minX, maxX, minY, maxY;
    } cases[] = {
        {{{2, 1}, {8, 5}, {4, 3}}, 2, 8, 1, 5},
        {{{12000, 100}, {12010, 100}}, 12000, 12010, 100, 100},
        {{{-20000, -20000}, {-20010, -20000}}, -20010, -20000, -20000, -20000},
        {{{-9999, 9999}}, -9999, -9999, 9999, 9999},
        {{{5e7, -3e7}, {-1, 2}}, -1, 5e7, -3e7, 2},
    };
    for (const auto& c : cases) {
        // The first point has to set all four limits: a plain minimum against the empty 9999 would
        // leave min_x at 9999 for the points near 12000.
        CQvo1Doc doc;
        for (const Point& p : c.points)
            doc.WidenExtents(p);
        EXPECT_EQ(doc.min_x, c.minX) << c.points.front().x;
        EXPECT_EQ(doc.max_x, c.maxX) << c.points.front().x;
        EXPECT_EQ(doc.min_y, c.minY) << c.points.front().x;
        EXPECT_EQ(doc.max_y, c.maxY) << c.points.front().x;
    }
    // Extents that hold points widen from them.
    CQvo1Doc doc;
    doc.WidenExtents(Point(20000, 20000));
    // The extents already hold a point here, though its minimum lies above 9999, so this one must
    // widen them and not replace them: max_x stays 20000.
    doc.WidenExtents(Point(1, 1));
    EXPECT_EQ(doc.min_x, 1);
    EXPECT_EQ(doc.max_x, 20000);
}

TEST_F(Document, ResetExtents)
{
    CQvo1Doc doc;
    doc.min_x = 1;
    doc.max_x = 2;
    doc.min_y = 3;
    doc.max_y = 4;
    // All four limits hold other values beforehand, so one that the reset missed would show.
    doc.ResetExtents();
    EXPECT_EQ(doc.min_x, 9999.0);
    EXPECT_EQ(doc.max_x, -9999.0);
    EXPECT_EQ(doc.min_y, 9999.0);
    EXPECT_EQ(doc.max_y, -9999.0);
}

}  // namespace
