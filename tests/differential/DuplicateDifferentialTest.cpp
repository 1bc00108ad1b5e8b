// Both finders against their plain forms on drawings made of copies: a few
// figures repeated many times, in runs, as whole repeated blocks (an array
// inserted with zero spacing) or at random, with reversed arms, signed
// zeros and near misses among them. Copies are bit for bit the same, so the
// finders ask each group of them once; the points, their order and the
// entities left must not change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "FinderOutcome.h"
#include "RandomPicks.h"
#include "job/CrosshairIndex.h"
#include "job/CrosshairScan.h"
#include "job/FinderBudget.h"
#include "job/TolerantFinder.h"
#include "job/TolerantScan.h"

namespace {

using namespace random_picks;

// The figures one drawing is made of: marks at a few places, each arm
// possibly reversed or a little off, circles on the centre or a little off.
Drawing Pool(Rng& rng, double off)
{
    Drawing pool;
    const int places = Uniform(rng, 1, 3);
    for (int p = 0; p < places; ++p) {
        // Decimal places round; the origin brings signed zeros.
        const double x = p == 0 && Chance(rng, 0.5) ? 0.0 : Uniform(rng, -3, 3) * 0.1;
        const double y = Chance(rng, 0.5) ? 0.0 : Uniform(rng, -3, 3) * 0.7;
        const double half = Pick(rng, std::vector<double>{1.0, 0.5, 0.3});
        const int figures = Uniform(rng, 2, 5);
        for (int f = 0; f < figures; ++f) {
            const double nudge = Chance(rng, 0.25) ? Pick(rng, std::vector<double>{off, -off, 3 * off}) : 0.0;
            const double zero = Chance(rng, 0.3) ? -0.0 : 0.0;
            switch (Uniform(rng, 0, 4)) {
            case 0:
                pool.push_back({Figure::Line, {x - half, y + nudge}, {x + half, y + zero}});
                break;
            case 1:
                pool.push_back({Figure::Line, {x + zero, y + half}, {x + nudge, y - half}});
                break;
            case 2:
                pool.push_back({Figure::Line, {x - half, y - half + nudge}, {x + half, y + half}});
                break;
            case 3:
                pool.push_back({Figure::Circle, {x + nudge, y + zero}, {}});
                break;
            default:
                pool.push_back({Figure::Circle, {x + zero, y}, {}});
                break;
            }
        }
    }
    return pool;
}

Drawing MakeCopies(std::uint64_t seed, double off)
{
    Rng rng(seed * 7919 + 17);
    const Drawing pool = Pool(rng, off);
    Drawing drawing;
    const int target = Uniform(rng, 20, 160);
    while (static_cast<int>(drawing.size()) < target) {
        switch (Uniform(rng, 0, 2)) {
        case 0: {  // a run of one figure
            const Figure f = Pick(rng, pool);
            for (int r = Uniform(rng, 1, 30); r > 0; --r)
                drawing.push_back(f);
            break;
        }
        case 1:  // the whole pool again, as an insert repeats its block
            for (int r = Uniform(rng, 1, 6); r > 0; --r)
                drawing.insert(drawing.end(), pool.begin(), pool.end());
            break;
        default:
            for (int r = Uniform(rng, 1, 10); r > 0; --r)
                drawing.push_back(Pick(rng, pool));
            break;
        }
    }
    return drawing;
}

TEST(CopiesAgainstScan, ExactFinderGivesTheSameCrosshairs)
{
    std::size_t found = 0;
    for (int seed = 0; seed < 2000; ++seed) {
        const Drawing drawing = MakeCopies(static_cast<std::uint64_t>(seed), 0x1p-52);
        const Outcome want = RunFinder(drawing, FindCrosshairs);
        FinderBudget budget;
        const Outcome got = RunFinder(drawing, [&budget](EntityList& e, GenericList* p, CQvo1Doc& d) {
            FindCrosshairsMeasured(e, p, d, nullptr, &budget);
        });
        found += want.points.size();
        ASSERT_FALSE(budget.exhausted) << "drawing " << seed;
        const std::string difference = Difference(want, got);
        ASSERT_TRUE(difference.empty()) << "drawing " << seed << ": " << difference << "\n" << Describe(drawing);
    }
    EXPECT_GT(found, 2000u);
}

TEST(CopiesAgainstScan, TolerantFinderGivesTheSameCrosshairs)
{
    std::size_t found = 0;
    for (int seed = 0; seed < 2000; ++seed) {
        // Nudges inside and outside the tolerance.
        const double tolerance = seed % 2 == 0 ? 1e-9 : 1e-6;
        const Drawing drawing = MakeCopies(static_cast<std::uint64_t>(seed), 4e-7);
        const Outcome want = RunFinder(drawing, [tolerance](EntityList& e, GenericList* p, CQvo1Doc& d) {
            FindCrosshairsTolerantScan(e, p, d, tolerance);
        });
        FinderBudget budget;
        const Outcome got = RunFinder(drawing, [&budget, tolerance](EntityList& e, GenericList* p, CQvo1Doc& d) {
            FindCrosshairsTolerant(e, p, d, tolerance, &budget);
        });
        found += want.points.size();
        ASSERT_FALSE(budget.exhausted) << "drawing " << seed;
        const std::string difference = Difference(want, got);
        ASSERT_TRUE(difference.empty()) << "drawing " << seed << " with tolerance " << tolerance << ": " << difference
                                        << "\n"
                                        << Describe(drawing);
    }
    EXPECT_GT(found, 2000u);
}

}  // namespace
