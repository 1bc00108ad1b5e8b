/*
 * Checks Transform2D by mapping points and by reading the similarity fields (similar, scale,
 * angle, mirrored) that it carries beside its matrix. Quarter turns and compositions of them are
 * compared exactly, while other angles get a small tolerance. The similarity table also holds the
 * two descriptions against each other: where similar is set, both must send a point to the same
 * place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/Transform2D.h"

namespace {

struct TurnCase {
    double degrees;
    Point image;  // of (1, 2)
};

TEST(Transform2D, QuarterTurnsAreExact)
{
    // Negative angles and angles past a full circle must reduce to the same exact images: 450 acts
    // as 90 and gives (-2, 1), -90 acts as 270 and gives (2, -1).
    const TurnCase cases[] = {{0, {1, 2}},    {90, {-2, 1}},  {180, {-1, -2}}, {270, {2, -1}},
                              {-90, {2, -1}}, {450, {-2, 1}}, {-720, {1, 2}},  {1e6 * 360, {1, 2}}};
    for (const TurnCase& c : cases) {
        const Point p = Transform2D::Rotate(c.degrees).Apply(Point(1, 2));
        EXPECT_EQ(p, c.image) << c.degrees;
    }
}

TEST(Transform2D, SixtyDegrees)
{
    const Point p = Transform2D::Rotate(60).Apply(Point(1, 0));
    EXPECT_NEAR(p.x, 0.5, 1e-15);
    EXPECT_NEAR(p.y, std::sqrt(3.0) / 2, 1e-15);
}

TEST(Transform2D, ComposeAppliesInnerFirst)
{
    // Translate after rotate: (1,0) -> (0,1) -> (10,21).
    const Transform2D t = Compose(Transform2D::Translate(Point(10, 20)), Transform2D::Rotate(90));
    EXPECT_EQ(t.Apply(Point(1, 0)), Point(10, 21));
    // Rotate after translate: (1,0) -> (11,20) -> (-20,11).
    const Transform2D u = Compose(Transform2D::Rotate(90), Transform2D::Translate(Point(10, 20)));
    EXPECT_EQ(u.Apply(Point(1, 0)), Point(-20, 11));
}

// scale, angle and mirrored are compared only where similar is true; angle is the expected value
// after WrapDegrees.
struct SimilarCase {
    const char* name;
    Transform2D t;
    bool similar;
    double scale;
    double angle;
    bool mirrored;
};

TEST(Transform2D, SimilarityTracksScaleTurnAndMirror)
{
    const Transform2D mx = Transform2D::MirrorX();
    // The tracked form flips y first and then turns, so negating x is a mirror with angle 180. Put
    // after a turn of 30 it gives 180 - 30 = 150; put before it, 30 + 180 = 210.
    const SimilarCase cases[] = {
        {"uniform", Transform2D::Scale(2, 2), true, 2, 0, false},
        {"both negative is a half turn", Transform2D::Scale(-2, -2), true, 2, 180, false},
        {"x mirrored", Transform2D::Scale(-3, 3), true, 3, 180, true},
        {"y mirrored", Transform2D::Scale(3, -3), true, 3, 0, true},
        {"unequal", Transform2D::Scale(2, 3), false, 2, 0, false},
        // A mirror outside turns the inner rotation the other way.
        {"mirror after turn", Compose(mx, Transform2D::Rotate(30)), true, 1, 150, true},
        {"turn after mirror", Compose(Transform2D::Rotate(30), mx), true, 1, 210, true},
        {"two mirrors", Compose(mx, mx), true, 1, 0, false},
    };
    for (const SimilarCase& c : cases) {
        EXPECT_EQ(c.t.similar, c.similar) << c.name;
        if (c.similar) {
            EXPECT_EQ(c.t.scale, c.scale) << c.name;
            EXPECT_EQ(WrapDegrees(c.t.angle), c.angle) << c.name;
            EXPECT_EQ(c.t.mirrored, c.mirrored) << c.name;
        }
        // This holds for unequal scales too, where the tracked fields are not compared: a negative
        // determinant means the orientation is reversed.
        EXPECT_EQ(c.t.IsMirror(), c.t.Determinant() < 0) << c.name;
        // The tracked form maps (1, 0.5) where the matrix does.
        if (c.similar) {
            const double r = c.t.angle * (3.14159265358979323846 / 180);
            const double y = c.t.mirrored ? -0.5 : 0.5;
            const Point p = c.t.Apply(Point(1, 0.5));
            EXPECT_NEAR(p.x, c.t.scale * (std::cos(r) * 1 - std::sin(r) * y), 1e-12) << c.name;
            EXPECT_NEAR(p.y, c.t.scale * (std::sin(r) * 1 + std::cos(r) * y), 1e-12) << c.name;
        }
    }
}

TEST(Transform2D, WrapDegrees)
{
    EXPECT_EQ(WrapDegrees(0), 0);
    EXPECT_EQ(WrapDegrees(360), 0);
    EXPECT_EQ(WrapDegrees(-90), 270);
    EXPECT_EQ(WrapDegrees(725), 5);
    EXPECT_EQ(WrapDegrees(-1e-300), 0);  // 360 - tiny rounds to 360
}

}  // namespace
