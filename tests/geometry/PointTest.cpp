/*
 * Checks Point as a plain value: a zero default, componentwise arithmetic on numbers that are
 * exact in binary, and equality without a tolerance.
 */
#include <gtest/gtest.h>

#include "geometry/Point.h"

TEST(Point, DefaultIsOrigin)
{
    const Point p;
    EXPECT_EQ(p.x, 0.0);
    EXPECT_EQ(p.y, 0.0);
}

TEST(Point, Arithmetic)
{
    EXPECT_EQ(Point(1, 2) - Point(0.5, 0.5), Point(0.5, 1.5));
    EXPECT_EQ(Point(1, 2) * 0.5, Point(0.5, 1));
    EXPECT_EQ(Point(1, 2) + Point(0.25, -3), Point(1.25, -1));
}

TEST(Point, EqualityIsExact)
{
    const double x = 0.1 + 0.2;  // 0.30000000000000004
    EXPECT_FALSE(Point(x, 1) == Point(0.3, 1));
    EXPECT_FALSE(Point(1, x) == Point(1, 0.3));
    EXPECT_TRUE(Point(x, x) == Point(0.1 + 0.2, 0.1 + 0.2));
    // -0 and +0 are the same coordinate.
    EXPECT_TRUE(Point(-0.0, 0.0) == Point(0.0, -0.0));
}

TEST(Point, AssignmentYieldsNewValue)
{
    Point p(1, 1);
    // The assignment's own result initialises q, so operator= has to yield the assigned value, not
    // merely change p.
    const Point q = (p = Point(3, 4));
    EXPECT_EQ(p, Point(3, 4));
    EXPECT_EQ(q, Point(3, 4));
}
