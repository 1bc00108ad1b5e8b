// The tolerant finder against its plain form, on perturbed grids; and the
// tolerant rule on grids whose arm ends a CAD program computed, where the
// exact rule loses marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "FinderOutcome.h"
#include "TolerantDrawing.h"
#include "job/CrosshairIndex.h"
#include "job/TolerantFinder.h"
#include "job/TolerantScan.h"

namespace {

AnyFinder Tolerant(double tolerance)
{
    return [tolerance](EntityList& e, GenericList* p, CQvo1Doc& d) { FindCrosshairsTolerant(e, p, d, tolerance); };
}

AnyFinder TolerantScan(double tolerance)
{
    return [tolerance](EntityList& e, GenericList* p, CQvo1Doc& d) { FindCrosshairsTolerantScan(e, p, d, tolerance); };
}

TEST(TolerantAgainstScan, SameCrosshairsInTheSameOrder)
{
    std::size_t found = 0, marks = 0;
    for (int seed = 0; seed < 3000; ++seed) {
        const TolerantDrawing t = MakeTolerantDrawing(static_cast<std::uint64_t>(seed));
        const Outcome want = RunFinder(t.drawing, TolerantScan(t.tolerance));
        const Outcome got = RunFinder(t.drawing, Tolerant(t.tolerance));
        found += want.points.size();
        marks +=
            std::count_if(t.drawing.begin(), t.drawing.end(), [](const Figure& f) { return f.kind == Figure::Circle; });
        const std::string difference = Difference(want, got);
        ASSERT_TRUE(difference.empty()) << "drawing " << seed << " with tolerance " << t.tolerance << ": " << difference
                                        << "\n"
                                        << Describe(t.drawing);
    }
    // Most marks are found, not all: the near misses must stay out.
    EXPECT_GT(found, marks / 2);
    EXPECT_LT(found, marks);
}

// The rule's edges, hand-made: each row is one drawing, asked of both forms.
struct EdgeCase {
    const char* name;
    Drawing drawing;
    double tolerance;
    std::vector<Point> points;
};

std::vector<EdgeCase> EdgeCases()
{
    const Figure h{Figure::Line, {-1, 0}, {1, 0}}, v{Figure::Line, {0, -1}, {0, 1}};
    auto circle = [](double x, double y) { return Figure{Figure::Circle, {x, y}, {}}; };
    return {
        {"circle_on_the_edge", {h, v, circle(0.5, 0)}, 0.5, {{0.5, 0}}},
        {"circle_just_outside", {h, v, circle(std::nextafter(0.5, 1.0), 0)}, 0.5, {}},
        {"first_circle_in_file_order", {circle(0.1, 0), h, v, circle(0, 0)}, 0.5, {{0.1, 0}}},
        {"circle_near_one_midpoint_only", {h, {Figure::Line, {0.8, -1}, {0.8, 1}}, circle(0.7, 0)}, 0.75, {}},
        {"parallel_lines_never_pair", {h, {Figure::Line, {-1, 0.1}, {1, 0.1}}, circle(0, 0)}, 0.5, {}},
        {"zero_length_line_never_pairs", {h, {Figure::Line, {0, 0}, {0, 0}}, circle(0, 0)}, 0.5, {}},
        {"earliest_partner_with_a_circle",
         {h, {Figure::Line, {0.3, -1}, {0.3, 1}}, v, circle(-0.2, 0), circle(5, 5)},
         0.25,
         {{-0.2, 0}}},
        {"zero_tolerance_finds_nothing", {h, v, circle(0, 0)}, 0.0, {}},
        {"negative_tolerance_finds_nothing", {h, v, circle(0, 0)}, -1.0, {}},
        {"nan_tolerance_finds_nothing", {h, v, circle(0, 0)}, std::numeric_limits<double>::quiet_NaN(), {}},
        {"infinite_tolerance_finds_nothing", {h, v, circle(0, 0)}, std::numeric_limits<double>::infinity(), {}},
        {"non_finite_lines_skipped",
         {{Figure::Line, {-std::numeric_limits<double>::infinity(), 0}, {1, 0}}, h, v, circle(0, 0)},
         0.5,
         {{0, 0}}},
    };
}

TEST(TolerantAgainstScan, EdgesOfTheRule)
{
    for (const EdgeCase& c : EdgeCases()) {
        const Outcome want = RunFinder(c.drawing, TolerantScan(c.tolerance));
        EXPECT_EQ(want.points, c.points) << c.name;
        EXPECT_EQ(Difference(want, RunFinder(c.drawing, Tolerant(c.tolerance))), "") << c.name;
    }
}

// 20 x 20 marks with arm ends computed as centre -+ half length: the
// midpoints miss the centres by a rounding, so the exact rule loses marks
// at inch pitches; the tolerant rule, at 1e-9 of the largest coordinate,
// finds all 400 at their centres.
struct CadCase {
    const char* name;
    double pitchX, pitchY, half, x0, y0;
    bool exactLoses;
};

const CadCase kCadCases[] = {
    {"pitch_2_54_arms_0_5", 2.54, 2.54, 0.25, 0, 0, true},
    {"pitch_1_27_arms_0_3", 1.27, 1.27, 0.15, 0, 0, true},
    {"pitch_10_16_by_7_62_arms_1_5", 10.16, 7.62, 0.75, 0, 0, true},
    {"pitch_0_1_by_0_3_arms_0_05", 0.1, 0.3, 0.025, 0, 0, true},
    {"pitch_1_27_far_from_origin", 1.27, 1.27, 0.15, 254.0, -127.0, true},
    {"pitch_5_arms_1", 5.0, 5.0, 0.5, 0, 0, false},
    {"pitch_12_7_arms_2", 12.7, 12.7, 1.0, 0, 0, false},
};

class CadGrids : public testing::TestWithParam<CadCase> {};

TEST_P(CadGrids, TolerantRuleFindsEveryMark)
{
    const CadCase& c = GetParam();
    const Drawing drawing = CadGrid(20, 20, c.pitchX, c.pitchY, c.half, c.x0, c.y0);
    const double tolerance = DefaultTolerance(drawing);
    const Outcome tolerant = RunFinder(drawing, Tolerant(tolerance));
    ASSERT_EQ(tolerant.points.size(), 400u);
    for (int k = 0; k < 400; ++k)
        EXPECT_TRUE(
            SameBits(tolerant.points[static_cast<std::size_t>(k)], drawing[static_cast<std::size_t>(3 * k + 2)].a))
            << k;
    EXPECT_TRUE(tolerant.left.empty());
    EXPECT_EQ(Difference(RunFinder(drawing, TolerantScan(tolerance)), tolerant), "");

    const Outcome exact = RunFinder(drawing, FindCrosshairsIndexed);
    if (c.exactLoses)
        EXPECT_LT(exact.points.size(), 400u);
    else
        EXPECT_EQ(exact.points.size(), 400u);
    RecordProperty("exact_rule_marks", static_cast<int>(exact.points.size()));
}

INSTANTIATE_TEST_SUITE_P(Grids, CadGrids, testing::ValuesIn(kCadCases),
                         [](const testing::TestParamInfo<CadCase>& info) { return std::string(info.param.name); });

// The squared-distance shortcut gives WithinTolerance's answer, on
// distances a few units in the last place either side of the tolerance,
// for tolerances from the tiny (whose square is no normal number) to the
// huge.
TEST(ToleranceShortcut, AgreesWithTheSquareRoot)
{
    std::mt19937_64 random(7);
    const double tolerances[] = {1e-300, 0x1p-520, 1e-150, 1e-12, 1.2448e-5, 1e-6,
                                 0.3,    1.0,      7.0,    1e150, 0x1p510,   1e300};
    long accepted = 0;
    for (const double tolerance : tolerances) {
        const ToleranceTest within(tolerance);
        for (int k = 0; k < 20000; ++k) {
            // A distance near the tolerance, off by a few ulps, in a random
            // direction; or an axis-aligned one.
            double d = tolerance;
            for (int step = static_cast<int>(random() % 9) - 4; step != 0; step += step > 0 ? -1 : 1)
                d = std::nextafter(d, step > 0 ? HUGE_VAL : 0.0);
            const double angle =
                (k % 4 == 0) ? 0.0 : std::ldexp(static_cast<double>(random() >> 11), -53) * 6.283185307179586;
            const Point p(1.0, -2.0);
            const Point q(p.x + d * std::cos(angle), p.y + d * std::sin(angle));
            const bool want = WithinTolerance(p, q, tolerance);
            ASSERT_EQ(within(p, q), want) << "tolerance " << tolerance << " distance " << d << " angle " << angle;
            accepted += want ? 1 : 0;
        }
        const Point far(std::numeric_limits<double>::infinity(), 0.0), nan(std::nan(""), 0.0);
        EXPECT_FALSE(within(far, Point(0, 0)));
        EXPECT_FALSE(within(nan, Point(0, 0)));
        EXPECT_TRUE(within(Point(3, 4), Point(3, 4)));
    }
    // Both answers occur near each tolerance.
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, 20000L * static_cast<long>(std::size(tolerances)));
}

// Drawings large enough for the grid's many buckets: a shuffled lattice of
// crosshairs whose arms a CAD program computed, with piles of copies and
// of near copies crowding a few cells, against the plain form.
TEST(TolerantAgainstScan, LargeShuffledLatticesWithPiles)
{
    for (int seed = 0; seed < 2; ++seed) {
        std::mt19937_64 random(static_cast<std::uint64_t>(seed));
        const auto jitter = [&random](double v) {
            return v + static_cast<double>(static_cast<int>(random() % 5) - 2) * 1e-9;
        };
        Drawing drawing;
        const int side = 55 + 3 * seed;
        for (int i = 0; i < side; ++i) {
            for (int j = 0; j < side; ++j) {
                const double x = i * 10.0 / 3.0, y = j * 10.0 / 3.0;
                drawing.push_back({Figure::Line, {jitter(x - 1), y}, {jitter(x + 1), y}});
                drawing.push_back({Figure::Line, {x, jitter(y - 1)}, {x, jitter(y + 1)}});
                drawing.push_back({Figure::Circle, {jitter(x), jitter(y)}, {}});
            }
        }
        // Piles at three places: bit-identical copies, near copies, and
        // lines without a circle.
        for (int k = 0; k < 100; ++k) {
            drawing.push_back({Figure::Line, {-1, 0}, {1, 0}});
            drawing.push_back({Figure::Line, {0, -1}, {0, 1}});
            drawing.push_back({Figure::Circle, {0, 0}, {}});
            drawing.push_back({Figure::Line, {jitter(19), 20}, {21, 20}});
            drawing.push_back({Figure::Line, {20, jitter(19)}, {20, 21}});
            if (k % 3 == 0)
                drawing.push_back({Figure::Circle, {jitter(20), 20}, {}});
            drawing.push_back({Figure::Line, {39, 40}, {41, 40}});
        }
        std::shuffle(drawing.begin(), drawing.end(), random);
        const double tolerance = seed == 1 ? 1e-6 : 1e-9 * side * 10.0 / 3.0;
        const Outcome want = RunFinder(drawing, TolerantScan(tolerance));
        const Outcome got = RunFinder(drawing, Tolerant(tolerance));
        EXPECT_GT(want.points.size(), static_cast<std::size_t>(side * side / 2));
        EXPECT_EQ(Difference(want, got), "") << "seed " << seed;
    }
}

}  // namespace
