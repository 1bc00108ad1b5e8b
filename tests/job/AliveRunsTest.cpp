// AliveRuns built all at once (BuildByRun, as the exact finder builds its
// runs by key) against the same runs built one id at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "job/AliveRuns.h"

namespace {

struct RunsCase {
    int runs;
    std::vector<int> runOf;  // item i goes into run runOf[i]; negative: none
};

std::vector<std::vector<int>> Listed(AliveRuns& runs, int count)
{
    std::vector<std::vector<int>> listed(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        for (int pos = runs.Begin(r); pos < runs.End(r); ++pos)
            listed[static_cast<std::size_t>(r)].push_back(runs.Id(pos));
    }
    return listed;
}

class BuildByRunTest : public ::testing::TestWithParam<RunsCase> {};

TEST_P(BuildByRunTest, LaysOutTheRunsThatAddingOneByOneGives)
{
    const RunsCase& c = GetParam();
    AliveRuns byRun;
    std::vector<std::pair<int, int>> placed;  // (item, position), as BuildByRun tells them
    byRun.BuildByRun(
        c.runs, static_cast<int>(c.runOf.size()), [&](int i) { return c.runOf[static_cast<std::size_t>(i)]; },
        [&](int i, int pos) { placed.emplace_back(i, pos); });
    AliveRuns oneByOne;
    for (int r = 0; r < c.runs; ++r) {
        oneByOne.StartRun();
        for (std::size_t i = 0; i < c.runOf.size(); ++i) {
            if (c.runOf[i] == r)
                oneByOne.Add(static_cast<int>(i));
        }
    }
    oneByOne.Seal();
    EXPECT_EQ(byRun.Size(), oneByOne.Size());
    for (int r = 0; r < c.runs; ++r) {
        EXPECT_EQ(byRun.Begin(r), oneByOne.Begin(r)) << "run " << r;
        EXPECT_EQ(byRun.End(r), oneByOne.End(r)) << "run " << r;
    }
    EXPECT_EQ(Listed(byRun, c.runs), Listed(oneByOne, c.runs));
    // Each placed item told once, in item order, at the position it holds.
    std::vector<std::pair<int, int>> want;
    for (int pos = 0; pos < byRun.Size(); ++pos)
        want.emplace_back(byRun.Id(pos), pos);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(placed, want);

    // Dead ids are skipped alike, and a caller's cursor moves past ids up
    // to the one it asks after.
    const auto alive = [](int id) { return id % 3 != 1; };
    for (int r = 0; r < c.runs; ++r) {
        for (int pos = byRun.Begin(r); pos <= byRun.End(r); ++pos)
            EXPECT_EQ(byRun.NextAlive(pos, byRun.End(r), alive), oneByOne.NextAlive(pos, oneByOne.End(r), alive));
        int cursor = byRun.Begin(r);
        const int at = byRun.Advance(cursor, byRun.End(r), 4);
        EXPECT_TRUE(at == byRun.End(r) || byRun.Id(at) > 4);
        EXPECT_EQ(at, oneByOne.After(r, 4));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BuildByRunTest,
                         ::testing::Values(RunsCase{1, {}}, RunsCase{3, {-1, -1}}, RunsCase{1, {0, 0, 0, 0}},
                                           RunsCase{4, {3, 0, -1, 3, 1, 0, 3, -1, 0}},
                                           RunsCase{5, {4, 4, 2, 0, 2, 4, 0, 0, 2, 4, 1, 3, -1, 4}},
                                           RunsCase{6, {5, 5, 5, 1, 1, 1}}));

}  // namespace
