// The indexed finder against the restarting scan, on thousands of generated
// drawings: the same points bit for bit, in the same order, the same
// entities left in the list and the same extents.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "FinderOutcome.h"
#include "RandomDrawing.h"
#include "geometry/EntityList.h"
#include "job/CrosshairIndex.h"
#include "job/CrosshairScan.h"
#include "job/GenericList.h"
#include "job/Qvo1Doc.h"

namespace {

class FinderAgainstScan : public testing::TestWithParam<DrawingKind> {};

TEST_P(FinderAgainstScan, SameCrosshairsInTheSameOrder)
{
    const DrawingKind kind = GetParam();
    // Larger drawings are fewer: the scan is cubic in the worst case.
    const int drawings = kind == DrawingKind::ShuffledGrid ? 600 : kind == DrawingKind::Lattice ? 1500 : 3000;
    std::size_t found = 0;
    FinderMargins margins;
    const AnyFinder measured = [&margins](EntityList& e, GenericList* points, CQvo1Doc& doc) {
        FindCrosshairsMeasured(e, points, doc, &margins);
    };
    for (int seed = 0; seed < drawings; ++seed) {
        const Drawing drawing = MakeDrawing(kind, static_cast<std::uint64_t>(seed));
        const Outcome want = RunFinder(drawing, FindCrosshairs);
        const Outcome got = RunFinder(drawing, measured);
        found += want.points.size();
        const std::string difference = Difference(want, got);
        ASSERT_TRUE(difference.empty()) << DrawingKindName(kind) << " drawing " << seed << ": " << difference << "\n"
                                        << Describe(drawing);
    }
    // The generator must actually make crosshairs of this kind (collinear
    // lines pass only now and then, by rounding).
    const int share = kind == DrawingKind::Collinear ? 50 : 20;
    EXPECT_GT(found, static_cast<std::size_t>(drawings / share)) << DrawingKindName(kind);
    // Every accepted pair lay inside a window that the argument in
    // CrosshairIndex.cpp gives; how deep says how much a narrower window
    // would still go unnoticed here.
    EXPECT_LT(margins.largest, 1.0) << DrawingKindName(kind);
    std::printf("%s: %d pairs, deepest %.3g of a window (midpoint %.3g, direction %.3g, offset %.3g)\n",
                DrawingKindName(kind), margins.pairs, margins.largest, margins.midpoint, margins.direction,
                margins.offset);
    RecordProperty("largest_window_fraction", std::to_string(margins.largest));
}

INSTANTIATE_TEST_SUITE_P(Drawings, FinderAgainstScan, testing::ValuesIn(kAllDrawingKinds),
                         [](const testing::TestParamInfo<DrawingKind>& info) {
                             return DrawingKindTestName(info.param);
                         });

// Hand-made cases where a lost pair would show at once.
TEST(FinderAgainstScan, ArmsOfDifferentCrosshairsNeverPair)
{
    // Crosshairs at (0, 0) and (3, 5), horizontal arms first: the first arm
    // and the other crosshair's arm are parallel and of equal length (their
    // four areas agree) but never meet, so each arm finds its own partner.
    const Drawing drawing = {
        {Figure::Line, {-1, 0}, {1, 0}}, {Figure::Line, {2, 5}, {4, 5}}, {Figure::Line, {0, -1}, {0, 1}},
        {Figure::Line, {3, 4}, {3, 6}},  {Figure::Circle, {0, 0}, {}},   {Figure::Circle, {3, 5}, {}},
    };
    const Outcome want = RunFinder(drawing, FindCrosshairs);
    ASSERT_EQ(want.points, (std::vector<Point>{{0, 0}, {3, 5}}));
    EXPECT_TRUE(want.left.empty());
    EXPECT_EQ(Difference(want, RunFinder(drawing, FindCrosshairsIndexed)), "");
}

// Circles centred where only lines far beyond every window end name them:
// their keys get no usable cell (and must not break the index), while the
// far lines still pair with every candidate.
TEST(FinderAgainstScan, KeysNamedOnlyByFarLines)
{
    const double inf = std::numeric_limits<double>::infinity();
    const Drawing drawing = {
        {Figure::Line, {1e300, 0}, {1e300, 2}}, {Figure::Line, {1e300 - 1e290, 1}, {1e300 + 1e290, 1}},
        {Figure::Circle, {1e300, 1}, {}},       {Figure::Line, {inf, 0}, {inf, 2}},
        {Figure::Circle, {inf, 1}, {}},         {Figure::Line, {-1, 0}, {1, 0}},
        {Figure::Line, {0, -1}, {0, 1}},        {Figure::Circle, {0, 0}, {}},
    };
    const Outcome want = RunFinder(drawing, FindCrosshairs);
    EXPECT_EQ(Difference(want, RunFinder(drawing, FindCrosshairsIndexed)), "");
}

// Arcs, other figures and circles without a centre that is a number lie
// on crosshair centres, with the kinds met in every order first: only real
// circles make marks, whichever kind the finder met before.
TEST(FinderAgainstScan, OnlyCirclesMakeMarksWhateverKindComesFirst)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Figure> others = {
        {Figure::Arc, {}, {}}, {Figure::Text, {}, {}}, {Figure::Circle, {nan, 0}, {}}, {Figure::Circle, {0, nan}, {}}};
    std::vector<int> order = {0, 1, 2, 3};
    std::size_t found = 0;
    do {
        Drawing drawing;
        for (int i = 0; i < 8; ++i) {
            const double x = 10.0 * i;
            // A figure of another kind (an arc or a no-number circle at the
            // centre) before the arms, then the arms.
            Figure other = others[static_cast<std::size_t>(order[static_cast<std::size_t>(i % 4)])];
            if (other.kind == Figure::Arc)
                other.a = Point(x, 0);
            drawing.push_back(other);
            drawing.push_back({Figure::Line, {x - 1, 0}, {x + 1, 0}});
            drawing.push_back({Figure::Line, {x, -1}, {x, 1}});
            // Every other mark has a real circle, after an arc on its centre.
            if (i % 2 == 0) {
                drawing.push_back({Figure::Arc, {x, 0}, {}});
                drawing.push_back({Figure::Circle, {x, 0}, {}});
            }
        }
        const Outcome want = RunFinder(drawing, FindCrosshairs);
        ASSERT_EQ(want.points.size(), 4u);
        found += want.points.size();
        EXPECT_EQ(Difference(want, RunFinder(drawing, FindCrosshairsIndexed)), "") << Describe(drawing);
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(found, 24u * 4u);
}

TEST(FinderAgainstScan, CollinearArmsAndSignedZeroCentres)
{
    const Drawing drawing = {
        {Figure::Line, {-1, 0}, {1, 0}}, {Figure::Line, {2, 0}, {4, 0}},  {Figure::Line, {-0.0, -1}, {0, 1}},
        {Figure::Circle, {-0.0, 0}, {}}, {Figure::Line, {3, -1}, {3, 1}}, {Figure::Circle, {3, 0}, {}},
    };
    const Outcome want = RunFinder(drawing, FindCrosshairs);
    ASSERT_EQ(want.points.size(), 2u);
    EXPECT_EQ(Difference(want, RunFinder(drawing, FindCrosshairsIndexed)), "");
}

// Pairs that pass only by rounding, far apart along one nearly flat line:
// the partner is flat (both ends at one y) and found through its level, the
// first line is not (its ends are subnormals apart, so products underflow).
TEST(FinderAgainstScan, FlatPartnerFarAlongTheLine)
{
    struct Case {
        Point a1, a2, b1, b2;
    };
    const Case cases[] = {
        {{-0x1.5333333333333p+2, -0x0.0000000000003p-1022},
         {-0x1.fp+3, 0x0.0000000000001p-1022},
         {-0x1.a333333333333p+3, 0},
         {-0x1.9p+3, 0}},
        {{-0x1.2cccccccccccdp+2, 0x0.0000000000002p-1022},
         {0x1.2p+4, -0x0.0000000000001p-1022},
         {0x1.5333333333333p+3, 0},
         {0x1.4333333333333p+3, 0}},
        {{-0x1.e666666666666p+0, 0x0.0000000000001p-1022},
         {-0x1.6p+2, -0x0.0000000000001p-1022},
         {-0x1.2666666666666p+2, -0.0},
         {-0x1.d99999999999ap+1, -0.0}},
    };
    for (const Case& c : cases) {
        const Point centre((c.b1.x + c.b2.x) * 0.5, (c.b1.y + c.b2.y) * 0.5);
        const Drawing drawing = {
            {Figure::Line, c.a1, c.a2},          {Figure::Line, c.b1, c.b2},
            {Figure::Circle, centre, {}},        {Figure::Line, {c.b1.x, 3}, {c.b2.x, 3}},
            {Figure::Circle, {centre.x, 3}, {}},
        };
        const Outcome want = RunFinder(drawing, FindCrosshairs);
        ASSERT_EQ(want.points.size(), 1u) << "at x " << centre.x;
        EXPECT_EQ(Difference(want, RunFinder(drawing, FindCrosshairsIndexed)), "") << "at x " << centre.x;
    }
}

// Near misses on either side of y = 0, which is a boundary of every grid
// the index lays over midpoints: the first line's own midpoint is one
// centre and its partner, whose midpoint is a rounding below it, the other.
// Copies of the partner far away fill its length class, so its grid is
// searched cell by cell.
TEST(FinderAgainstScan, PartnerAtANearCentreAcrossAGridBoundary)
{
    struct Case {
        double x, halfLength;
        Point b1, b2;
    };
    const Case cases[] = {
        {100000.6875,
         0.14515138642667577,
         {100000.72461194971, -0.085177460012774153},
         {100000.65038805029, 0.085177460012745732}},
        {30000000.515625,
         0.075929079368235536,
         {30000000.505378213, -0.054457976938154087},
         {30000000.525871787, 0.054457976923602172}},
        {100000.203125,
         0.043087754803111222,
         {100000.29284055185, -0.040196811640740703},
         {100000.11340944815, 0.040196811640740591}},
        {100000.671875,
         0.12772685128427083,
         {100000.85328781261, -0.031276519155183709},
         {100000.49046218739, 0.031276519155169498}},
        {1000.921875,
         0.096899257566527064,
         {1000.9052083357408, -0.037646036144418173},
         {1000.9385416642592, 0.037646036144418062}},
        {30000000.078125,
         0.15062515067285068,
         {30000000.075728871, -0.031673921124731573},
         {30000000.080521129, 0.031673921110179658}},
        {100000.734375,
         0.10099036514126275,
         {100000.63968470687, -0.017157321089994064},
         {100000.82906529313, 0.017157321089993842}},
        {100000.078125,
         0.065450534384759979,
         {100000.16386270488, -0.072087854730026338},
         {99999.992387295119, 0.072087854729116843}},
    };
    for (const Case& c : cases) {
        const Point partner((c.b1.x + c.b2.x) * 0.5, (c.b1.y + c.b2.y) * 0.5);
        Drawing drawing = {
            {Figure::Line, {c.x - c.halfLength, 0}, {c.x + c.halfLength, 0}},
            {Figure::Line, c.b1, c.b2},
            {Figure::Circle, {c.x, 0}, {}},
            {Figure::Circle, partner, {}},
        };
        for (int i = 1; i <= 3; ++i) {
            const Point shift(0, 1000.0 * i);
            const Point b1 = c.b1 + shift, b2 = c.b2 + shift;
            drawing.push_back({Figure::Line, b1, b2});
            drawing.push_back({Figure::Circle, Point((b1.x + b2.x) * 0.5, (b1.y + b2.y) * 0.5), {}});
        }
        const Outcome want = RunFinder(drawing, FindCrosshairs);
        ASSERT_FALSE(want.points.empty()) << "at x " << c.x;
        ASSERT_TRUE(SameBits(want.points[0], partner)) << "at x " << c.x;
        EXPECT_EQ(Difference(want, RunFinder(drawing, FindCrosshairsIndexed)), "") << "at x " << c.x;
    }
}

}  // namespace
