/*
 * Checks the two sets of links that blocks carry inside a LayoutType: the list links, which follow
 * the order of appending, and the path links, which run from start_block and may leave blocks out.
 * The fixture appends three blocks and calls ResetSequence, so its tests begin with a path in list
 * order. They then call SetStart or LinkTo and read the public pointers, marks and anchor
 * directly. Other tests cover the cursor, the hit test and the emptying of layouts with thousands
 * of blocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "job/ImageBlock.h"
#include "job/LayoutType.h"

namespace {

// The centres lie at x = 0, 10 and 20 on y = 0. b[i] points at the layout's stored block, not at
// the local it was copied from, so it is valid only while the layout keeps that block.
struct Layout : ::testing::Test {
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            ImageBlock t;
            t.SetCenter(Point(i * 10.0, 0));
            ASSERT_EQ(layout.AppendBlock(t), 0);
            b[i] = layout.last_block;
        }
        layout.ResetSequence();
    }
    // Stops after ten blocks, because LinkTo can close a path into a ring that never reaches null.
    // The three blocks of the fixture can fill ten entries only by repeating.
    std::vector<ImageBlock*> PathFromStart()
    {
        std::vector<ImageBlock*> path;
        for (ImageBlock* x = layout.start_block; x != nullptr && path.size() < 10; x = x->path_next)
            path.push_back(x);
        return path;
    }
    std::vector<int> Marks() { return {b[0]->marked, b[1]->marked, b[2]->marked}; }
    LayoutType layout;
    ImageBlock* b[3] = {};
};

TEST(LayoutTypeEmpty, CountAppendAndRemoveAll)
{
    LayoutType layout;
    EXPECT_EQ(layout.GetCount(), 0);
    ImageBlock t;
    t.SetCenter(Point(1, 2));
    ASSERT_EQ(layout.AppendBlock(t), 0);
    ImageBlock* first = layout.first_block;
    EXPECT_EQ(first, layout.last_block);
    EXPECT_EQ(layout.GetCurrent(), first);
    EXPECT_EQ(first->center, Point(1, 2));
    EXPECT_NE(first, &t);
    layout.AppendBlock(t);
    EXPECT_EQ(first->list_next, layout.last_block);
    EXPECT_EQ(layout.last_block->list_prev, first);
    layout.AppendBlock(t);
    EXPECT_EQ(layout.GetCount(), 3);
    // After the later appends and the count the cursor is on no block, so a walk has to begin with
    // Rewind.
    EXPECT_EQ(layout.GetCurrent(), nullptr);
    layout.ResetSequence();
    // Leaves a start block and a pending anchor behind, so that RemoveAll has both to clear.
    layout.LinkTo(first);
    layout.RemoveAll();
    EXPECT_EQ(layout.first_block, nullptr);
    EXPECT_EQ(layout.last_block, nullptr);
    EXPECT_EQ(layout.current, nullptr);
    EXPECT_EQ(layout.start_block, nullptr);
    EXPECT_EQ(layout.anchor_block, nullptr);
    EXPECT_EQ(layout.GetCount(), 0);
}

// Thousands of blocks each keep their own place, plate and links, and a
// layout emptied takes new blocks.
TEST(LayoutTypeEmpty, ThousandsOfBlocksThenEmptyAndAgain)
{
    LayoutType layout;
    // The second round appends to the layout that the first one emptied, so links left over from
    // the 5000 blocks would show in the count or in list_prev.
    for (int round = 0; round < 2; ++round) {
        const int count = round == 0 ? 5000 : 3;
        for (int i = 0; i < count; ++i) {
            ImageBlock t;
            t.SetCenter(Point(i, -i));
            ASSERT_EQ(layout.AppendBlock(t), 0);
            // Each block gets its code in cell i % 16, so block 17 uses cell 1. If blocks shared a
            // plate, a neighbour's code would turn up too and the count of 15 dots below would
            // fail.
            layout.last_block->plate.cells[i % 16] = 'M';
        }
        ASSERT_EQ(layout.GetCount(), count);
        int i = 0;
        ImageBlock* previous = nullptr;
        for (ImageBlock* b = layout.first_block; b != nullptr; previous = b, b = b->list_next, ++i) {
            ASSERT_EQ(b->center, Point(i, -i));
            ASSERT_EQ(b->list_prev, previous);
            ASSERT_EQ(b->plate.cells[i % 16], 'M');
            ASSERT_EQ(std::count(b->plate.cells, b->plate.cells + 16, '.'), 15);
        }
        EXPECT_EQ(previous, layout.last_block);
        if (round == 0)
            layout.RemoveAll();
    }
}

TEST_F(Layout, WalkWithCursor)
{
    layout.Rewind();
    EXPECT_EQ(layout.GetCurrent(), b[0]);
    layout.MoveNext();
    layout.MoveNext();
    EXPECT_EQ(layout.GetCurrent(), b[2]);
    layout.MoveNext();
    EXPECT_EQ(layout.GetCurrent(), nullptr);
    // A step past the end is allowed and stays at null; it does not wrap round to the first block.
    layout.MoveNext();
    EXPECT_EQ(layout.GetCurrent(), nullptr);
}

TEST_F(Layout, HitTestSquareWindowInclusive)
{
    b[1]->center = Point(10, 0);
    // The window is measured on each axis, not as a distance: (11, 1) is about 1.41 from (10, 0)
    // but only 1 away in x and in y, so it hits. A hit also makes the block current, and a miss
    // clears the cursor.
    EXPECT_EQ(layout.HitTest(Point(11, 1), 1.0), b[1]);
    EXPECT_EQ(layout.GetCurrent(), b[1]);
    EXPECT_EQ(layout.HitTest(Point(11.0001, 1), 1.0), nullptr);
    EXPECT_EQ(layout.HitTest(Point(11, 1.0001), 1.0), nullptr);
    EXPECT_EQ(layout.GetCurrent(), nullptr);
    b[2]->center = Point(10.5, 0);  // both in the window: list order wins
    EXPECT_EQ(layout.HitTest(Point(10.25, 0), 1.0), b[1]);
    LayoutType empty;
    EXPECT_EQ(empty.HitTest(Point(0, 0), 1.0), nullptr);
}

TEST_F(Layout, ResetSequenceFollowsListOrder)
{
    EXPECT_EQ(layout.start_block, b[0]);
    EXPECT_EQ(PathFromStart(), (std::vector<ImageBlock*>{b[0], b[1], b[2]}));
    EXPECT_EQ(b[0]->path_prev, nullptr);
    EXPECT_EQ(b[2]->path_next, nullptr);
    EXPECT_EQ(b[1]->path_prev, b[0]);
    EXPECT_EQ(layout.GetCurrent(), nullptr);
}

TEST_F(Layout, SetStartCutsThePredecessor)
{
    // b[0] stays in the list but drops off the path: its link with b[1] is cut at both ends, while
    // b[1] keeps its link to b[2].
    layout.SetStart(b[1]);
    EXPECT_EQ(PathFromStart(), (std::vector<ImageBlock*>{b[1], b[2]}));
    EXPECT_EQ(b[0]->path_next, nullptr);
    EXPECT_EQ(b[1]->path_prev, nullptr);
}

TEST_F(Layout, LinkMakesTheTargetFollowTheAnchor)
{
    // With no anchor set, the first call only marks the block and remembers it; the second call
    // makes the link and clears both mark and anchor.
    layout.LinkTo(b[0]);
    EXPECT_EQ(Marks(), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(layout.anchor_block, b[0]);
    layout.LinkTo(b[2]);
    EXPECT_EQ(PathFromStart(), (std::vector<ImageBlock*>{b[0], b[2]}));
    // b[0] gave up b[1] as its follower and b[2] gave it up as its predecessor, so b[1] is left
    // with no path links.
    EXPECT_EQ(b[1]->path_prev, nullptr);
    EXPECT_EQ(b[1]->path_next, nullptr);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(layout.anchor_block, nullptr);
}

TEST_F(Layout, LinkBackwardsMakesARing)
{
    layout.LinkTo(b[2]);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 1}));
    // The path was b[0], b[1], b[2]. Making b[1] follow b[2] cuts it from b[0], but its own link
    // to b[2] stays, so the two form a ring that the walk from start_block no longer reaches.
    layout.LinkTo(b[1]);
    EXPECT_EQ(b[0]->path_next, nullptr);
    EXPECT_EQ(PathFromStart(), std::vector<ImageBlock*>{b[0]});
    EXPECT_EQ(b[1]->path_next, b[2]);
    EXPECT_EQ(b[2]->path_next, b[1]);
    EXPECT_EQ(b[1]->path_prev, b[2]);
    EXPECT_EQ(b[2]->path_prev, b[1]);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(layout.anchor_block, nullptr);
}

TEST_F(Layout, LinkToTheStartBlockMakesNoLink)
{
    layout.LinkTo(b[1]);
    // The start block takes no predecessor, so the path stays as it was, but the call still ends
    // the pending link and clears the anchor.
    layout.LinkTo(b[0]);
    EXPECT_EQ(PathFromStart(), (std::vector<ImageBlock*>{b[0], b[1], b[2]}));
    EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(layout.anchor_block, nullptr);
}

TEST_F(Layout, LinkToNothingClearsTheAnchor)
{
    layout.LinkTo(b[1]);
    layout.LinkTo(nullptr);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(layout.anchor_block, nullptr);
    layout.LinkTo(b[2]);  // a first click again, not a link
    EXPECT_EQ(Marks(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(PathFromStart(), (std::vector<ImageBlock*>{b[0], b[1], b[2]}));
}

TEST_F(Layout, LinkABlockToItselfLeavesARingOfOne)
{
    layout.LinkTo(b[1]);
    // The block becomes its own predecessor and follower, which cuts it from both neighbours: b[0]
    // ends the path and b[2] stands alone.
    layout.LinkTo(b[1]);
    EXPECT_EQ(b[1]->path_next, b[1]);
    EXPECT_EQ(b[1]->path_prev, b[1]);
    EXPECT_EQ(PathFromStart(), std::vector<ImageBlock*>{b[0]});
    EXPECT_EQ(b[2]->path_prev, nullptr);
}

// Blocks of two layouts, each over several chunks, relinked into one list
// that alternates between them and handed to one layout (as the open command
// hands lists over): emptying it frees every block once, whichever chunk it
// lies in, and both layouts go on taking blocks.
TEST(LayoutTypeEmpty, RemoveAllOfAListMixedFromTwoLayouts)
{
    constexpr int kEach = 12000;  // past two chunks of blocks
    LayoutType a;
    LayoutType b;
    std::vector<ImageBlock*> fromA;
    std::vector<ImageBlock*> fromB;
    for (int i = 0; i < kEach; ++i) {
        ImageBlock t;
        t.SetCenter(Point(i, 0));
        ASSERT_EQ(a.AppendBlock(t), 0);
        fromA.push_back(a.last_block);
        t.SetCenter(Point(i, 1));
        ASSERT_EQ(b.AppendBlock(t), 0);
        fromB.push_back(b.last_block);
    }
    std::vector<ImageBlock*> mixed;
    for (int i = 0; i < kEach; ++i) {
        mixed.push_back(fromA[static_cast<std::size_t>(i)]);
        // Takes b's blocks from the back, so the list runs a's 0, b's 11999, a's 1, b's 11998 and
        // follows neither layout's order throughout.
        mixed.push_back(fromB[static_cast<std::size_t>(kEach - 1 - i)]);
    }
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        // Both links of every block are rewritten, with null at the two ends, so nothing of the
        // former lists remains.
        mixed[i]->list_prev = i > 0 ? mixed[i - 1] : nullptr;
        mixed[i]->list_next = i + 1 < mixed.size() ? mixed[i + 1] : nullptr;
    }
    a.first_block = mixed.front();
    a.last_block = mixed.back();
    // b has to let go of its ends and cursor, or both layouts would hold the same blocks and b
    // would still point at them after a frees them.
    b.first_block = b.last_block = b.current = nullptr;
    EXPECT_EQ(a.GetCount(), 2 * kEach);
    a.RemoveAll();
    EXPECT_EQ(a.GetCount(), 0);
    ImageBlock t;
    t.SetCenter(Point(7, 7));
    ASSERT_EQ(a.AppendBlock(t), 0);
    // b's earlier blocks were freed through a, so this append shows that b can still supply new
    // ones.
    ASSERT_EQ(b.AppendBlock(t), 0);
    EXPECT_EQ(a.GetCount(), 1);
    EXPECT_EQ(b.GetCount(), 1);
    EXPECT_EQ(b.first_block->center, Point(7, 7));
}

}  // namespace
