#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "geometry/Crossing.h"

TEST(SignedArea2, Orientation)
{
    EXPECT_EQ(SignedArea2({0, 0}, {1, 0}, {0, 1}), 1.0);
    EXPECT_EQ(SignedArea2({0, 0}, {0, 1}, {1, 0}), -1.0);
    EXPECT_EQ(SignedArea2({0, 0}, {1, 1}, {2, 2}), 0.0);
    // (b.y-c.y)*a.x + (a.y-b.y)*c.x + (c.y-a.y)*b.x = (0-4)*1 + (2-0)*5 + (4-2)*3 = 12
    EXPECT_EQ(SignedArea2({1, 2}, {3, 0}, {5, 4}), 12.0);
}

TEST(SignedArea2, GroupingIsLeftToRight)
{
    // a = (0.5, 0), b = (1e16, 1), c = (-1e16, -1):
    // ((1 - -1) * 0.5 + (0 - 1) * -1e16) + (-1 - 0) * 1e16 = (1 + 1e16) - 1e16.
    // 1 + 1e16 rounds to 1e16 (ties to even), so the result is 0; grouped as
    // 1 + (1e16 - 1e16) it would be 1.
    EXPECT_EQ(SignedArea2({0.5, 0}, {1e16, 1}, {-1e16, -1}), 0.0);
}

namespace {

// Each case is asked in all eight ways: either segment first, each one's
// ends either way round. The answer never depends on the way; the point is
// the midpoint of whichever segment comes first.
struct CrossingCase {
    const char* name;
    Point a1, a2, b1, b2;
    int expected;
};

constexpr double kSliver = 0x1p-10;  // dyadic, so the areas are exact

const CrossingCase kCrossingCases[] = {
    // Crosshairs: each halves the other, at several angles and lengths.
    {"plus_sign", {-1, 0}, {1, 0}, {0, -1}, {0, 1}, 1},
    {"diagonal_cross", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1},
    {"unequal_lengths", {-3, 5}, {3, 5}, {0, 4}, {0, 6}, 1},
    {"slanted_unequal", {0, 0}, {4, 2}, {1, 3}, {3, -1}, 1},
    {"shallow_angle", {-4, -1}, {4, 1}, {-4, 1}, {4, -1}, 1},
    {"long_and_short", {-1000, 250}, {1000, 250}, {-0.25, 249.75}, {0.25, 250.25}, 1},
    {"nearly_parallel_cross", {-1, -kSliver}, {1, kSliver}, {-1, kSliver}, {1, -kSliver}, 1},
    {"far_from_origin", {1e6 - 2, 3e5}, {1e6 + 2, 3e5}, {1e6, 3e5 - 0.5}, {1e6, 3e5 + 0.5}, 1},
    // Only one of the two is cut in half.
    {"second_halved_only", {0, 0}, {4, 0}, {1, -1}, {1, 1}, 0},
    {"crossing_off_centre", {0, 0}, {4, 0}, {1, -1}, {1, 3}, 0},
    // Equal opposite sides of a parallelogram: the four areas are equal,
    // but the second segment lies wholly on one side of the first's line.
    {"parallelogram_unit_offset", {0, 0}, {2, 0}, {1, 1}, {3, 1}, 0},
    {"parallelogram_rectangle", {0, 0}, {2, 0}, {0, 1}, {2, 1}, 0},
    {"parallelogram_below", {0, 0}, {2, 0}, {-3, -2}, {-1, -2}, 0},
    {"parallelogram_far_along", {0, 0}, {2, 0}, {40, 0.5}, {42, 0.5}, 0},
    {"parallelogram_slanted", {0, 0}, {1, 2}, {3, 0}, {4, 2}, 0},
    {"parallelogram_sliver", {0, 0}, {2, 0}, {1, kSliver}, {3, kSliver}, 0},
    {"parallelogram_decimal", {0.1, 0.2}, {0.4, 0.9}, {1.1, 0.2}, {1.4, 0.9}, 0},
    // Collinear, identical and nearly parallel segments.
    {"collinear_overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 0},
    {"collinear_apart", {0, 0}, {2, 0}, {5, 0}, {7, 0}, 0},
    {"collinear_same_midpoint", {-1, -1}, {1, 1}, {-2, -2}, {2, 2}, 0},
    {"identical", {0, 0}, {2, 0}, {0, 0}, {2, 0}, 0},
    {"identical_slanted", {1, 1}, {3, 4}, {1, 1}, {3, 4}, 0},
    {"nearly_parallel_apart", {0, 0}, {2, 0}, {1, 1}, {3, 1 + kSliver}, 0},
    {"disjoint", {0, 0}, {1, 0}, {5, 5}, {6, 7}, 0},
    {"touching_end", {0, 0}, {2, 0}, {2, 0}, {2, 2}, 0},
    {"degenerate_points", {1, 1}, {1, 1}, {1, 1}, {1, 1}, 0},
};

Point Midpoint(const Point& p, const Point& q)
{
    return Point((p.x + q.x) * 0.5, (p.y + q.y) * 0.5);
}

class CrossingPointTest : public ::testing::TestWithParam<CrossingCase> {};

}  // namespace

TEST_P(CrossingPointTest, SameAnswerAskedEveryWay)
{
    const CrossingCase& c = GetParam();
    const Point untouched(-123.5, 456.25);
    for (int way = 0; way < 8; ++way) {
        Point p1 = c.a1, p2 = c.a2, q1 = c.b1, q2 = c.b2;
        if (way & 1)
            std::swap(p1, p2);
        if (way & 2)
            std::swap(q1, q2);
        if (way & 4) {
            std::swap(p1, q1);
            std::swap(p2, q2);
        }
        Point out = untouched;
        EXPECT_EQ(CrossingPoint(p1, p2, q1, q2, out), c.expected) << "way " << way;
        EXPECT_EQ(out, c.expected == 1 ? Midpoint(p1, p2) : untouched) << "way " << way;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossingPointTest, ::testing::ValuesIn(kCrossingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CrossingPoint, ParallelogramEdgeCaseGivesZero)
{
    // The four areas are all 2, as for a crosshair; the sides decide.
    const Point a1(0, 0), a2(2, 0), b1(1, 1), b2(3, 1);
    EXPECT_EQ(std::fabs(SignedArea2(a1, a2, b1)), 2.0);
    EXPECT_EQ(std::fabs(SignedArea2(b2, b1, a1)), 2.0);
    EXPECT_EQ(std::fabs(SignedArea2(a2, a1, b2)), 2.0);
    EXPECT_EQ(std::fabs(SignedArea2(b1, b2, a2)), 2.0);
    Point out(5, 5);
    EXPECT_EQ(CrossingPoint(a1, a2, b1, b2, out), 0);
    EXPECT_EQ(out, Point(5, 5));
}

TEST(CrossingPoint, PlusSignAreasAreAllTwo)
{
    const Point a1(-1, 0), a2(1, 0), b1(0, -1), b2(0, 1);
    EXPECT_EQ(std::fabs(SignedArea2(a1, a2, b1)), 2.0);
    EXPECT_EQ(std::fabs(SignedArea2(b2, b1, a1)), 2.0);
    EXPECT_EQ(std::fabs(SignedArea2(a2, a1, b2)), 2.0);
    EXPECT_EQ(std::fabs(SignedArea2(b1, b2, a2)), 2.0);
}

TEST(CrossingPoint, NoToleranceForLastBit)
{
    // Move one end of the vertical bar by one ulp: the areas then differ in
    // their last bit and the crosshair is refused.
    const double y = std::nextafter(1.0, 2.0);
    Point out;
    EXPECT_EQ(CrossingPoint({-1, 0}, {1, 0}, {0, -1}, {0, y}, out), 0);
    EXPECT_EQ(CrossingPoint({-1, 0}, {std::nextafter(1.0, 0.0), 0}, {0, -1}, {0, 1}, out), 0);
}

TEST(CrossingPoint, MidpointIsOfFirstSegment)
{
    // A crosshair far from the origin whose second arm's computed midpoint
    // lies a rounding below the first's: the areas still agree to the last
    // bit, and each order gives its own first segment's midpoint.
    const Point a1(100000.6875 - 0.14515138642667577, 0), a2(100000.6875 + 0.14515138642667577, 0);
    const Point b1(100000.72461194971, -0.085177460012774153), b2(100000.65038805029, 0.085177460012745732);
    ASSERT_NE(Midpoint(a1, a2), Midpoint(b1, b2));
    Point out;
    ASSERT_EQ(CrossingPoint(a1, a2, b1, b2, out), 1);
    EXPECT_EQ(out, Midpoint(a1, a2));
    ASSERT_EQ(CrossingPoint(b1, b2, a1, a2, out), 1);
    EXPECT_EQ(out, Midpoint(b1, b2));
}
