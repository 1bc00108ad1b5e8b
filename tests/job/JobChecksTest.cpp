// The job checks: what the written job file makes of the block positions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "job/ImageBlock.h"
#include "job/JobChecks.h"
#include "job/JobFileWriter.h"
#include "job/JobSettings.h"
#include "job/LayoutType.h"
#include "tests/support/Portable.h"

namespace {

struct Checks : ::testing::Test {
    void SetUp() override { ResetJobSettings(); }
    void TearDown() override { ResetJobSettings(); }
    void Add(double x, double y)
    {
        ImageBlock t;
        t.SetCenter(Point(x, y));
        layout.AppendBlock(t);
    }
    LayoutType layout;
};

std::vector<int> Numbers(const LargeVector<JobBlockAt>& blocks)
{
    std::vector<int> numbers;
    for (const JobBlockAt& b : blocks)
        numbers.push_back(b.block);
    return numbers;
}

TEST_F(Checks, EmptyJobIsClean)
{
    const JobCheckResult r = CheckJob(layout);
    EXPECT_TRUE(r.Clean());
    EXPECT_EQ(r.blocks, 0);
    EXPECT_TRUE(DescribeJobChecks(r).empty());
}

// A row at pitch 0.03, below the step of three digits (0.1 at 10): 10 and
// 10.03 are both written 10, 10.06 and 10.09 both 10.1. Six digits keep them
// apart and exact.
TEST_F(Checks, PitchBelowTheRoundingStepCollides)
{
    for (double x : {10.0, 10.03, 10.06, 10.09})
        Add(x, 5);
    const JobCheckResult r = CheckJob(layout);
    ASSERT_EQ(r.shared.size(), 2u);
    EXPECT_EQ(r.shared[0].blocks, (std::vector<int>{1, 2}));
    EXPECT_EQ(r.shared[0].written.x, 10.0);
    EXPECT_EQ(r.shared[0].written.y, 5.0);
    EXPECT_EQ(r.shared[1].blocks, (std::vector<int>{3, 4}));
    EXPECT_EQ(r.shared[1].written.x, 10.1);
    EXPECT_EQ(r.sharedBlocks, 4);
    EXPECT_EQ(r.movedBlock, 3);  // 10.06 -> 10.1, the farthest
    EXPECT_NEAR(r.largestMove, 0.04, 1e-12);
    EXPECT_EQ(r.movedTo.x, 10.1);
    EXPECT_FALSE(r.Clean());
    EXPECT_EQ(DescribeJobChecks(r), (std::vector<std::string>{
                                        "blocks 1 and 2 are written at the same position 10,5",
                                        "blocks 3 and 4 are written at the same position 10.1,5",
                                        "rounding to 3 significant digits moves block 3 by 0.04, the most of any block "
                                        "(10.06,5 is written as 10.1,5)",
                                    }));

    const JobCheckResult six = CheckJob(layout, 6);
    EXPECT_TRUE(six.Clean()) << DescribeJobChecks(six).size();
    EXPECT_EQ(six.digits, 6);
    job_digits = 6;  // the job's own setting is the default
    EXPECT_TRUE(CheckJob(layout).Clean());
}

// The position checked is the one written: centre plus global offset, and
// the sum the writer forms, not the drawing's.
TEST_F(Checks, GlobalOffsetIsPartOfThePosition)
{
    Add(2, 1);
    Add(2.04, 1);
    global_offset_x = -2;
    global_offset_y = 27;
    // 0 and 0.04 are both exact at three digits; nothing collides.
    EXPECT_TRUE(CheckJob(layout).Clean());
    global_offset_x = 98;  // 100 and 100.04: both written 100
    const JobCheckResult r = CheckJob(layout);
    ASSERT_EQ(r.shared.size(), 1u);
    EXPECT_EQ(r.shared[0].written.x, 100.0);
    EXPECT_EQ(r.shared[0].written.y, 28.0);
    EXPECT_EQ(r.movedBlock, 2);
    EXPECT_EQ(r.movedFrom.x, 2.04 + 98);
}

// Both axes move: the distance is the length of the move.
TEST_F(Checks, LargestMoveIsTheDistance)
{
    Add(1, 1);
    Add(123.4, 0.12345);  // -> 123, 0.123
    Add(0.5, 123.3);      // -> 0.5, 123: moves 0.3 only
    const JobCheckResult r = CheckJob(layout);
    EXPECT_EQ(r.movedBlock, 2);
    EXPECT_NEAR(r.largestMove, std::hypot(0.4, 0.00045), 1e-12);
    EXPECT_EQ(r.movedTo.x, 123.0);
    EXPECT_EQ(r.movedTo.y, 0.123);
    EXPECT_TRUE(r.shared.empty());
}

// 12.345 - 3.7 is 8.645000000000001 in binary; its nine-digit text 8.645 is
// no move, while three digits move it by 0.005.
TEST_F(Checks, BinaryNoiseIsNoMove)
{
    Add(12.345, 20);
    global_offset_x = -3.7;
    EXPECT_TRUE(CheckJob(layout, 9).Clean());
    const JobCheckResult r = CheckJob(layout, 3);
    EXPECT_EQ(r.movedBlock, 1);
    EXPECT_NEAR(r.largestMove, 0.005, 1e-12);
}

// Each coordinate is measured against itself: a small x moved by rounding
// is a move even when y is large.
TEST_F(Checks, SmallCoordinateBesideALargeOne)
{
    Add(0.00123456, 1e7);  // x written 0.00123 (moved 4.6e-6), y exact
    const JobCheckResult r = CheckJob(layout);
    EXPECT_EQ(r.movedBlock, 1);
    EXPECT_NEAR(r.largestMove, 4.56e-6, 1e-12);
}

TEST_F(Checks, BlocksOffTheTable)
{
    const struct {
        double x, y;
        bool outside;
    } cases[] = {
        {0, 30, false},      {20, 60, false},     // the edges belong to the table
        {-20, 0, false},     {20.04, 30, false},  // written 20: the machine is sent to the edge
        {-20.06, 30, true},                       // written -20.1
        {0, -0.01, true},    {25, 70, true},     {std::nan(""), 5, true},  // no number is no place on the table
        {INFINITY, 5, true},
    };
    for (const auto& c : cases)
        Add(c.x, c.y);
    std::vector<int> expected;
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        if (cases[i].outside)
            expected.push_back(i + 1);
    }
    const JobCheckResult r = CheckJob(layout);
    EXPECT_EQ(Numbers(r.outside), expected);
    EXPECT_EQ(r.outside[0].written.x, -20.1);
    EXPECT_EQ(r.blocks, static_cast<int>(std::size(cases)));
    EXPECT_TRUE(r.shared.empty());

    table_min_x = -30;
    table_max_x = 30;
    table_max_y = 80;
    const JobCheckResult wider = CheckJob(layout);
    EXPECT_EQ(Numbers(wider.outside), (std::vector<int>{6, 8, 9}));
}

TEST_F(Checks, ManyFindingsAreCountedNotListed)
{
    // Twenty pairs 0.01 apart at x 100, 200, ...: each pair shares one
    // written position; every position lies off the 40-wide table.
    for (int i = 1; i <= 20; ++i) {
        Add(i * 100.0, 10);
        Add(i * 100.0 + 0.01, 10);
    }
    Add(0, 10);
    Add(7, 10);
    Add(7, 10);  // a plain duplicate, exact at any precision
    const JobCheckResult r = CheckJob(layout);
    ASSERT_EQ(r.shared.size(), 21u);
    EXPECT_EQ(r.sharedBlocks, 42);
    EXPECT_EQ(r.shared.back().blocks, (std::vector<int>{42, 43}));
    EXPECT_EQ(r.outside.size(), 40u);
    const std::vector<std::string> lines = DescribeJobChecks(r);
    ASSERT_EQ(lines.size(), 5u + 1 + 1 + 1);
    EXPECT_EQ(lines[0], "blocks 1 and 2 are written at the same position 100,10");
    EXPECT_EQ(lines[5], "16 more positions hold more than one block (42 blocks share positions in all)");
    EXPECT_EQ(lines[7],
              "40 blocks lie outside the table (x -20 to 20, y 0 to 60): block 1 at 100,10, "
              "block 2 at 100,10, block 3 at 200,10, block 4 at 200,10, block 5 at 300,10 "
              "and 35 more");

    const JobCheckResult nine = CheckJob(layout, 9);
    ASSERT_EQ(nine.shared.size(), 1u);  // only the duplicate is left
    EXPECT_EQ(nine.shared[0].blocks, (std::vector<int>{42, 43}));
    EXPECT_EQ(nine.movedBlock, 0);
}

TEST_F(Checks, ManyBlocksAtOnePositionAreNamedInPart)
{
    for (int i = 0; i < 9; ++i)
        Add(1 + i * 0.0001, 1);
    const std::vector<std::string> lines = DescribeJobChecks(CheckJob(layout));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "blocks 1, 2, 3, 4, 5, 6 and 3 more are written at the same position 1,1");
}

TEST_F(Checks, CursorIsLeftWhereItWas)
{
    Add(1, 1);
    Add(2, 2);
    layout.Rewind();
    layout.MoveNext();
    ImageBlock* const second = layout.GetCurrent();
    CheckJob(layout);
    EXPECT_EQ(layout.GetCurrent(), second);
}

// The checks the job file writer collects on its walk are CheckJob's, field
// for field, and the job it writes meanwhile is the plain one: collisions,
// moves, blocks off the table, no numbers, signed zeros, and enough distinct
// positions that the writer's remembered texts are replaced on the way.
TEST_F(Checks, WriterWalkGivesTheChecksOfCheckJob)
{
    for (double x : {10.0, 10.03, 10.06, 10.09, -0.0, 0.0})
        Add(x, 5);
    Add(std::nan(""), 1);
    Add(INFINITY, -INFINITY);
    Add(0.00123456, 1e7);
    for (int i = 0; i < 3000; ++i)
        Add(i * 0.37 - 500, (i % 97) * 1.001);
    Add(10.06, 5);
    global_offset_x = 0.5;
    global_offset_y = -0.25;
    const auto expectSame = [](const JobCheckResult& a, const JobCheckResult& b, const std::string& what) {
        EXPECT_EQ(a.digits, b.digits) << what;
        EXPECT_EQ(a.blocks, b.blocks) << what;
        ASSERT_EQ(a.shared.size(), b.shared.size()) << what;
        for (std::size_t i = 0; i < a.shared.size(); ++i) {
            EXPECT_EQ(a.shared[i].blocks, b.shared[i].blocks) << what << " " << i;
            EXPECT_EQ(a.shared[i].written.x, b.shared[i].written.x) << what << " " << i;
            EXPECT_EQ(a.shared[i].written.y, b.shared[i].written.y) << what << " " << i;
        }
        EXPECT_EQ(a.sharedBlocks, b.sharedBlocks) << what;
        EXPECT_EQ(a.movedBlock, b.movedBlock) << what;
        EXPECT_EQ(a.largestMove, b.largestMove) << what;
        EXPECT_EQ(Numbers(a.outside), Numbers(b.outside)) << what;
        EXPECT_EQ(DescribeJobChecks(a), DescribeJobChecks(b)) << what;
    };
    const struct {
        int jobDigits, checkDigits;  // different: the checks take a walk of their own
    } cases[] = {{3, 3}, {6, 6}, {9, 9}, {3, 5}};
    for (const auto& c : cases) {
        job_digits = c.jobDigits;
        const std::string what = std::to_string(c.jobDigits) + "/" + std::to_string(c.checkDigits);
        const std::string plain = CaptureStream([&](std::FILE* f) { layout.WriteJob("/jobs/A.QVO", f); });
        JobCheckCollector collector(c.checkDigits);
        const std::string walked =
            CaptureStream([&](std::FILE* f) { WriteJobFile(layout, "/jobs/A.QVO", f, &collector); });
        EXPECT_EQ(walked, plain) << what;
        const JobCheckResult fromWalk = collector.Finish();
        EXPECT_FALSE(fromWalk.Clean()) << what;
        expectSame(fromWalk, CheckJob(layout, c.checkDigits), what);
    }
}

}  // namespace
