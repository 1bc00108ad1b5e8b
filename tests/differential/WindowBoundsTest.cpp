// Pairs that pass only by rounding and lie as deep inside one of the indexed
// finder's windows as such pairs get, each named after the bound it holds:
// a narrower window either loses the pair or measures it outside (a fraction
// of 1 or more). Found by a search over such drawings; the reference scan
// confirms that each pair is a crosshair.
//
// Two margins have no case, because no drawing can tell them apart: the
// square root of two in the length-class bound, and the midpoint window's
// rounding term for the search itself. Whenever the arithmetic is inexact the
// near-parallel search runs for the pair as well, and every other passing
// pair has its midpoints within about a quarter of the midpoint window; those
// margins rest on the argument in job/CrosshairIndex.cpp.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "FinderOutcome.h"
#include "RandomDrawing.h"
#include "job/CrosshairIndex.h"
#include "job/CrosshairScan.h"

namespace {

// Which measured fraction the case is deep in.
enum class Depth { Direction, Offset, Midpoint };

struct BoundCase {
    const char* name;
    Point a1, a2;  // the earlier line
    Point b1, b2;  // its partner, whose midpoint the circle names
    Depth depth;
    double atLeast;  // the case is still near its bound
};

double Measured(const FinderMargins& m, Depth depth)
{
    switch (depth) {
    case Depth::Direction:
        return m.direction;
    case Depth::Offset:
        return m.offset;
    case Depth::Midpoint:
        return m.midpoint;
    }
    return 0.0;
}

const BoundCase kCases[] = {
    // Two long, nearly vertical lines with decimal-like ends, far apart along
    // nearly one line and at an angle of rounding noise: outside the midpoint
    // window, so only the direction buckets and their strips find the
    // partner. The strips must allow for the partner's direction being up to
    // half a bucket off the bucket's middle; the direction window is measured.
    {"NearlyParallelFarAlongTheLine",
     {-0x1.542595ac9397fp-1, 0x1.5d0e964bb0f45p-1},
     {-0x1.7c9d609bd8e05p-2, -0x1.4bec9ef255e3dp-1},
     {-0x1.fba738ee30447p-2, -0x1.59f7a6941fd80p-4},
     {-0x1.375d5a8f7bdb7p-1, 0x1.b47fc97a3ea80p-2},
     Depth::Direction,
     0.004},
    // The same family with the first line's midpoint a sixth of the offset
    // bound d / Lc off the partner's line.
    {"MidpointOffThePartnersLine",
     {-0x1.f00b425cb1fe0p-1, 0x1.fe31ca57fcf88p-5},
     {-0x1.ee6cc5b171836p-1, -0x1.d66969fd6f40dp-1},
     {-0x1.f0d0a1e04b809p-1, 0x1.0f133ae3228c1p-1},
     {-0x1.ef02fc4ddb966p-1, -0x1.205fed5a24f16p-1},
     Depth::Offset,
     0.15},
    // A crosshair a few units in the last place long, at 100000: the two
    // midpoints are rounded apart by more than a tenth of the line lengths,
    // so only the rounding term of the midpoint window holds the pair (the
    // arms are perpendicular, outside every direction window).
    {"MidpointsRoundedApart",
     {0x1.869fffffffff6p+16, 0x1.869ffffffffccp+16},
     {0x1.869fffffffff8p+16, 0x1.869ffffffffccp+16},
     {0x1.869fffffffff7p+16, 0x1.869ffffffffdfp+16},
     {0x1.869fffffffff7p+16, 0x1.869ffffffffc0p+16},
     Depth::Midpoint,
     0.5},
};

// A failing case names itself instead of its bytes.
void PrintTo(const BoundCase& c, std::ostream* out)
{
    *out << c.name;
}

class FinderWindowBound : public testing::TestWithParam<BoundCase> {};

TEST_P(FinderWindowBound, HoldsItsDeepestPair)
{
    const BoundCase& c = GetParam();
    const Point centre((c.b1.x + c.b2.x) * 0.5, (c.b1.y + c.b2.y) * 0.5);
    const Drawing drawing = {
        {Figure::Line, c.a1, c.a2},
        {Figure::Line, c.b1, c.b2},
        {Figure::Circle, centre, {}},
    };
    const Outcome want = RunFinder(drawing, FindCrosshairs);
    ASSERT_EQ(want.points.size(), 1u);
    ASSERT_TRUE(SameBits(want.points[0], centre));

    FinderMargins margins;
    const Outcome got = RunFinder(drawing, [&margins](EntityList& e, GenericList* points, CQvo1Doc& doc) {
        FindCrosshairsMeasured(e, points, doc, &margins);
    });
    EXPECT_EQ(Difference(want, got), "");
    ASSERT_EQ(margins.pairs, 1);
    EXPECT_LT(margins.largest, 1.0);
    EXPECT_GT(Measured(margins, c.depth), c.atLeast) << "no longer near its bound (largest " << margins.largest << ")";
}

INSTANTIATE_TEST_SUITE_P(Bounds, FinderWindowBound, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

}  // namespace
