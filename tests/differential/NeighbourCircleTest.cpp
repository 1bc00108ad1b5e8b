// The indexed finder against the restarting scan on drawings whose circles
// lie right beside their lines in the list, as most drawings have them, and
// on ones where the circle beside a line is not its own: another mark's,
// a second circle on the same centre, one at -0 where the midpoint is +0,
// one without a centre that is a number, or figures of other kinds between.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "FinderOutcome.h"
#include "RandomDrawing.h"
#include "RandomPicks.h"
#include "job/CrosshairIndex.h"
#include "job/CrosshairScan.h"

namespace {

using namespace random_picks;

// A row of marks on a pitch of 2 with arms of half-length 1, so that arms of
// neighbouring marks touch and the midpoints of stray lines land on other
// marks' centres; each mark's figures in a random order, with decoys among
// them.
Drawing MakeNeighbourDrawing(std::uint64_t seed)
{
    Rng rng(seed);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int marks = Uniform(rng, 1, 12);
    Drawing drawing;
    std::vector<Figure> late;  // circles put after every mark
    for (int i = 0; i < marks; ++i) {
        const double x = 2.0 * Uniform(rng, -3, 3);
        const double y = 2.0 * Uniform(rng, -1, 1);
        // At 0, the circle is now and then at -0 (the same centre to ==).
        const Point centre(x == 0.0 && Chance(rng, 0.5) ? -0.0 : x, y == 0.0 && Chance(rng, 0.5) ? -0.0 : y);
        std::vector<Figure> figures = {{Figure::Line, {x - 1, y}, {x + 1, y}}, {Figure::Line, {x, y - 1}, {x, y + 1}}};
        if (Chance(rng, 0.15))
            late.push_back({Figure::Circle, centre, {}});
        else if (!Chance(rng, 0.1))
            figures.push_back({Figure::Circle, centre, {}});
        if (Chance(rng, 0.2))
            figures.push_back({Figure::Circle, centre, {}});  // a second one
        if (Chance(rng, 0.2))
            figures.push_back({Figure::Circle, {x + 2, y}, {}});  // the next mark's centre
        if (Chance(rng, 0.15))
            figures.push_back({Figure::Line, {x + 1, y - 1}, {x + 3, y + 1}});  // names x + 2 too
        if (Chance(rng, 0.1))
            figures.push_back({Figure::Line, {x - 0.5, y}, {x + 0.75, y}});  // names no centre
        if (Chance(rng, 0.15))
            figures.push_back({Figure::Circle, {nan, y}, {}});
        if (Chance(rng, 0.15))
            figures.push_back({Figure::Arc, centre, {}});
        if (Chance(rng, 0.1))
            figures.push_back({Figure::Text, {}, {}});
        std::shuffle(figures.begin(), figures.end(), rng);
        drawing.insert(drawing.end(), figures.begin(), figures.end());
    }
    drawing.insert(drawing.end(), late.begin(), late.end());
    return drawing;
}

TEST(NeighbourCircles, SameCrosshairsAsTheScan)
{
    constexpr int kDrawings = 3000;
    std::size_t found = 0;
    for (int seed = 0; seed < kDrawings; ++seed) {
        const Drawing drawing = MakeNeighbourDrawing(static_cast<std::uint64_t>(seed));
        const Outcome want = RunFinder(drawing, FindCrosshairs);
        const Outcome got = RunFinder(drawing, FindCrosshairsIndexed);
        found += want.points.size();
        ASSERT_EQ(Difference(want, got), "") << "drawing " << seed << "\n" << Describe(drawing);
    }
    // Most marks have their circle (about six marks a drawing).
    EXPECT_GT(found, static_cast<std::size_t>(kDrawings * 3));
}

// A line between two circles, neither of them its own, before its own
// circle: the neighbours must not name its centre.
TEST(NeighbourCircles, CirclesBesideTheLineThatAreNotItsOwn)
{
    const Drawing drawing = {
        {Figure::Circle, {2, 0}, {}},    {Figure::Line, {-1, 0}, {1, 0}}, {Figure::Circle, {4, 0}, {}},
        {Figure::Line, {0, -1}, {0, 1}}, {Figure::Line, {1, 0}, {3, 0}},  {Figure::Line, {2, -1}, {2, 1}},
        {Figure::Circle, {0, 0}, {}},
    };
    const Outcome want = RunFinder(drawing, FindCrosshairs);
    ASSERT_EQ(want.points, (std::vector<Point>{{0, 0}, {2, 0}}));
    EXPECT_EQ(Difference(want, RunFinder(drawing, FindCrosshairsIndexed)), "");
}

}  // namespace
