// The tolerant finder against its plain form, on perturbed grids; and the
// tolerant rule on grids whose arm ends a CAD program computed, where the
// exact rule loses marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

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

}  // namespace
