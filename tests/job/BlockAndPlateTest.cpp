/*
 * Checks the cell grid inside an ImageBlock, the block's defaults and the copying of its
 * parameters. A cell is addressed in two steps: the three indices are set, then SelectCell points
 * cell into the cells array. The tests follow that pointer through copying and assignment, where
 * it must refer to the target's own cells, and compare whole grids as strings of codes.
 */
#include <gtest/gtest.h>

#include <string>

#include "job/ImageBlock.h"
#include "job/Plate.h"

namespace {

// The length comes from the three sizes, so the cells need no terminating zero.
std::string Cells(const Plate& p)
{
    return std::string(p.cells, p.size1 * p.size2 * p.size3);
}

// Only index3 is changed; the remainder keeps it below size3, so slot 18 of 16 would select 2. The
// index stays there afterwards, and the assignment tests rely on that.
void SetSlot(ImageBlock& b, int slot, char code)
{
    b.plate.index3 = slot % b.plate.size3;
    b.plate.SelectCell();
    *b.plate.cell = code;
}

TEST(ImageBlock, Defaults)
{
    ImageBlock b;
    EXPECT_EQ(b.marked, 0);
    EXPECT_EQ(b.center, Point(0, 0));
    EXPECT_EQ(b.step, Point(0, 0));
    EXPECT_EQ(b.x_size, 0.25);
    EXPECT_EQ(b.y_size, 0.25);
    EXPECT_EQ(b.vac_time, 1);
    EXPECT_EQ(b.exp_time, 1);
    EXPECT_EQ(b.no_x_steps, 1);
    EXPECT_EQ(b.no_y_steps, 1);
    EXPECT_EQ(b.sequence, 0);
    EXPECT_EQ(b.plate.size1, 1);
    EXPECT_EQ(b.plate.size2, 1);
    EXPECT_EQ(b.plate.size3, 16);
    EXPECT_EQ(Cells(b.plate), std::string(16, '.'));
    EXPECT_EQ(b.plate.cell, b.plate.cells);
    EXPECT_EQ(b.list_prev, nullptr);
    EXPECT_EQ(b.list_next, nullptr);
    EXPECT_EQ(b.path_next, nullptr);
    EXPECT_EQ(b.path_prev, nullptr);
}

TEST(ImageBlock, CopyParametersLeavesPlateAndMark)
{
    ImageBlock source;
    source.center = Point(3, 4);
    source.vac_time = 5;
    source.exp_time = 6;
    source.step = Point(0.5, 1.5);
    source.x_size = 2;
    source.y_size = 3;
    source.no_x_steps = 7;
    source.no_y_steps = 8;
    source.sequence = 2;
    // The mark and the code 'M' differ from a fresh block's, so the checks on target fail if
    // CopyParameters carries either over.
    source.marked = 1;
    SetSlot(source, 0, 'M');
    ImageBlock target;
    target.CopyParameters(source);
    EXPECT_EQ(target.center, Point(3, 4));
    EXPECT_EQ(target.vac_time, 5);
    EXPECT_EQ(target.exp_time, 6);
    EXPECT_EQ(target.step, Point(0.5, 1.5));
    EXPECT_EQ(target.x_size, 2);
    EXPECT_EQ(target.y_size, 3);
    EXPECT_EQ(target.no_x_steps, 7);
    EXPECT_EQ(target.no_y_steps, 8);
    EXPECT_EQ(target.sequence, 2);
    EXPECT_EQ(target.marked, 0);
    EXPECT_EQ(Cells(target.plate), std::string(16, '.'));
}

TEST(Plate, CellAddressing)
{
    Plate p;
    p.Init(2, 3, 4);
    EXPECT_EQ(Cells(p), std::string(24, '.'));
    p.index1 = 1;
    p.index2 = 2;
    p.index3 = 3;
    p.SelectCell();
    // index3 runs fastest: in a 2 by 3 by 4 grid the indices 1, 2, 3 give (1 * 3 + 2) * 4 + 3 =
    // 23, the last of the 24 cells.
    EXPECT_EQ(p.cell - p.cells, ((1 * 3) + 2) * 4 + 3);
    ImageBlock b;
    b.plate.index3 = 7;
    b.plate.SelectCell();
    EXPECT_EQ(b.plate.cell, b.plate.cells + 7);
}

TEST(Plate, AssignmentCopiesCellsAndFollowsTheSourceIndex)
{
    ImageBlock a;
    SetSlot(a, 2, 'P');  // leaves index3 on 2
    Plate copy;
    copy.Init(1, 1, 4);
    copy = a.plate;
    EXPECT_EQ(copy.size3, 16);
    EXPECT_EQ(copy.index3, 2);
    EXPECT_EQ(copy.cell, copy.cells + 2);
    // The copy needs storage of its own: 'F' written through its cell must leave the 'P' in the
    // source.
    EXPECT_NE(copy.cells, a.plate.cells);
    EXPECT_EQ(Cells(copy), Cells(a.plate));
    *copy.cell = 'F';
    EXPECT_EQ(a.plate.cells[2], 'P');

    Plate constructed(a.plate);
    EXPECT_EQ(Cells(constructed), Cells(a.plate));
    EXPECT_EQ(constructed.cell, constructed.cells + 2);
}

// Sixteen cells fit inside the plate, more are allocated: assignment and
// Init move between both kinds and keep every code of the source.
TEST(Plate, SmallAndLargeGridsEitherWay)
{
    Plate large;
    large.Init(2, 3, 4);
    large.cells[23] = 'S';
    Plate small;
    small.Init(1, 1, 16);
    small.cells[15] = 'M';
    Plate p;
    p = large;
    EXPECT_EQ(Cells(p), Cells(large));
    p = small;
    EXPECT_EQ(Cells(p), std::string(15, '.') + "M");
    p = large;
    EXPECT_EQ(Cells(p), std::string(23, '.') + "S");
    EXPECT_NE(p.cells, large.cells);
    // Init has to refill the grid with '.', both going from 24 cells down to 16 and then up to 18,
    // across the sixteen-cell limit.
    p.Init(1, 1, 16);
    EXPECT_EQ(Cells(p), std::string(16, '.'));
    p.Init(1, 2, 9);
    EXPECT_EQ(Cells(p), std::string(18, '.'));
    Plate copy(p);
    EXPECT_EQ(Cells(copy), std::string(18, '.'));
    EXPECT_NE(copy.cells, p.cells);
}

TEST(Plate, SelfAssignmentKeepsCodes)
{
    ImageBlock a;
    SetSlot(a, 0, 'M');
    SetSlot(a, 5, 'S');
    Plate& same = a.plate;
    // Source and target are one object, so an assignment that cleared or released its cells before
    // copying would lose 'M' and 'S'. The cell pointer must also stay on slot 5, the last one set.
    a.plate = same;
    EXPECT_EQ(a.plate.cells[0], 'M');
    EXPECT_EQ(a.plate.cells[5], 'S');
    EXPECT_EQ(a.plate.cell, a.plate.cells + 5);
}

}  // namespace
