// Whole drawings through ImportDxf, as Open DXF runs it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/ImageBlock.h"
#include "job/Qvo1Doc.h"
#include "job/dxfin.h"

namespace {

// QVO1_JOB_FIXTURES comes from the build as a string literal, which the std::string around it
// makes joinable with +.
std::string Fixture(const std::string& name)
{
    return std::string(QVO1_JOB_FIXTURES) + "/" + name;
}

// Walks the layout with its own cursor and so leaves that cursor at the end. The centres come in
// list order, so comparing them checks the ordering of the blocks as well as their places.
std::vector<Point> Centers(CQvo1Doc& doc)
{
    std::vector<Point> centers;
    for (doc.layout.Rewind(); ImageBlock* b = doc.layout.GetCurrent(); doc.layout.MoveNext())
        centers.push_back(b->center);
    return centers;
}

// Expected centres in block order. In grid_3x2 the column x 0 runs up, x 10 down and x 20 up
// again. A drawing without crosshairs and a file that does not exist both give no blocks.
const struct {
    const char* file;
    std::vector<Point> blocks;
} kDrawings[] = {
    {"grid_3x2.dxf", {{0, 0}, {0, 5}, {10, 5}, {10, 0}, {20, 0}, {20, 5}}},
    {"no_corner.dxf", {{0, 5}, {5, 0}, {10, 5}}},
    {"circle_first.dxf", {{2, 1}, {2, 9}}},
    {"single.dxf", {{4, 4}}},
    {"no_crosshairs.dxf", {}},
    {"does_not_exist.dxf", {}},
};

TEST(Import, Drawings)
{
    for (const auto& d : kDrawings) {
        // A new document for each drawing, since an import appends to the blocks already there.
        CQvo1Doc doc;
        ImportDxf(Fixture(d.file).c_str(), doc);
        EXPECT_EQ(Centers(doc), d.blocks) << d.file;
        for (doc.layout.Rewind(); ImageBlock* b = doc.layout.GetCurrent(); doc.layout.MoveNext()) {
            EXPECT_EQ(b->vac_time, 1);
            EXPECT_EQ(b->x_size, 0.25);
            EXPECT_EQ(b->sequence, 0);
        }
    }
}

TEST(Import, ExamplePanelIsASerpentine)
{
    CQvo1Doc doc;
    ImportDxf((std::string(QVO1_JOB_FIXTURES) + "/../../../examples/panel.dxf").c_str(), doc);
    const std::vector<Point> expected = {{0, 0},  {0, 12.5},  {0, 25},  {10, 25}, {10, 12.5}, {10, 0},
                                         {20, 0}, {20, 12.5}, {20, 25}, {30, 25}, {30, 12.5}, {30, 0}};
    EXPECT_EQ(Centers(doc), expected);
}

TEST(Import, ExtentsStartEmptyForEachDrawing)
{
    CQvo1Doc doc;
    ImportDxf(Fixture("grid_3x2.dxf").c_str(), doc);
    EXPECT_EQ(doc.max_x, 20);
    // Only the blocks are removed here. The extents still hold the grid's max_x of 20, so the 4
    // expected below shows that the import itself starts them afresh.
    doc.layout.RemoveAll();
    ImportDxf(Fixture("single.dxf").c_str(), doc);
    EXPECT_EQ(doc.min_x, 4);
    EXPECT_EQ(doc.max_x, 4);
    EXPECT_EQ(doc.min_y, 4);
    EXPECT_EQ(doc.max_y, 4);
    EXPECT_EQ(Centers(doc), (std::vector<Point>{{4, 4}}));

    doc.layout.RemoveAll();
    ImportDxf(Fixture("no_crosshairs.dxf").c_str(), doc);
    // With no crosshair the extents stay inverted, the minimum at 9999 above the maximum at -9999.
    EXPECT_EQ(doc.min_x, 9999.0);
    EXPECT_EQ(doc.max_y, -9999.0);
    EXPECT_EQ(doc.layout.GetCount(), 0);
}

TEST(Import, ExtentsOfADrawingBeyondTheEmptyValues)
{
    // Two marks at x -20010 and -20000, y -20000: the empty extents' 9999
    // and -9999 must not stay as bounds.
    CQvo1Doc doc;
    ImportDxf(Fixture("far_from_origin.dxf").c_str(), doc);
    EXPECT_EQ(doc.min_x, -20010);
    EXPECT_EQ(doc.max_x, -20000);
    EXPECT_EQ(doc.min_y, -20000);
    EXPECT_EQ(doc.max_y, -20000);
    EXPECT_EQ(Centers(doc), (std::vector<Point>{{-20010, -20000}, {-20000, -20000}}));
}

TEST(Import, AppendsWithoutEmptyingOrTouchingThePath)
{
    CQvo1Doc doc;
    ImportDxf(Fixture("single.dxf").c_str(), doc);
    ImportDxf(Fixture("single.dxf").c_str(), doc);
    // The same mark imported twice gives two blocks at 4,4; duplicates are not merged.
    EXPECT_EQ(doc.layout.GetCount(), 2);
    EXPECT_EQ(doc.layout.start_block, nullptr);
    EXPECT_EQ(doc.layout.first_block->path_next, nullptr);
}

}  // namespace
