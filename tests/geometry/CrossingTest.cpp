#include <gtest/gtest.h>

#include <cmath>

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

struct CrossingCase {
    const char* name;
    Point a1, a2, b1, b2;
    int expected;
    Point midpoint;  // of a1a2, when expected is 1
};

const CrossingCase kCrossingCases[] = {
    {"plus_sign", {-1, 0}, {1, 0}, {0, -1}, {0, 1}, 1, {0, 0}},
    {"diagonal_cross", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},
    {"unequal_lengths", {-3, 5}, {3, 5}, {0, 4}, {0, 6}, 1, {0, 5}},
    {"second_halved_only", {0, 0}, {4, 0}, {1, -1}, {1, 1}, 0, {}},
    {"first_halved_only", {1, -1}, {1, 1}, {0, 0}, {4, 0}, 0, {}},
    // Equal opposite sides of a parallelogram: all four areas equal, so the
    // test accepts them though they never meet.
    {"parallelogram_sides", {0, 0}, {2, 0}, {1, 1}, {3, 1}, 1, {1, 0}},
    {"identical", {0, 0}, {2, 0}, {0, 0}, {2, 0}, 0, {}},
    {"collinear_overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 0, {}},
    {"disjoint", {0, 0}, {1, 0}, {5, 5}, {6, 7}, 0, {}},
    {"touching_end", {0, 0}, {2, 0}, {2, 0}, {2, 2}, 0, {}},
    {"degenerate_points", {1, 1}, {1, 1}, {1, 1}, {1, 1}, 0, {}},
};

class CrossingPointTest : public ::testing::TestWithParam<CrossingCase> {};

}  // namespace

TEST_P(CrossingPointTest, Result)
{
    const CrossingCase& c = GetParam();
    const Point untouched(-123.5, 456.25);
    Point out = untouched;
    EXPECT_EQ(CrossingPoint(c.a1, c.a2, c.b1, c.b2, out), c.expected);
    if (c.expected == 1)
        EXPECT_EQ(out, c.midpoint);
    else
        EXPECT_EQ(out, untouched);
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossingPointTest, ::testing::ValuesIn(kCrossingCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
    // Parallelogram sides: swapping the segments gives the other midpoint.
    Point out;
    ASSERT_EQ(CrossingPoint({1, 1}, {3, 1}, {0, 0}, {2, 0}, out), 1);
    EXPECT_EQ(out, Point(2, 1));
}
