/*
 * Checks the mapping from drawing to device coordinates: the order in which canvas steps combine,
 * the inverse, the matrix product, and the final conversion to whole pixels. Points are row
 * vectors, with the translation in the third matrix row. The canvases have no device context,
 * because only their transforms are used.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "display/Canvas.h"
#include "display/Transform.h"

namespace {

struct Step {
    char kind;  // 'S' scale, 'T' translate
    double a, b;
};

struct MappingCase {
    const char* name;
    std::vector<Step> steps;  // in call order on a fresh canvas
    Point in;
    Point out;
};

TEST(Transform, StepsActNewestFirst)
{
    // For the y-up case, (3, 4) is first flipped to (3, -4) and then moved by 500 to (3, 496),
    // although the translation was called first.
    const MappingCase cases[] = {
        {"fresh canvas is the identity", {}, {3, 4}, {3, 4}},
        {"y-up pixels of a 500-high window", {{'T', 0, 500}, {'S', 1, -1}}, {3, 4}, {3, 496}},
        // The translation, called last, acts first: (1+10)*2, 1*2.
        {"translate after scale acts first", {{'S', 2, 2}, {'T', 10, 0}}, {1, 1}, {22, 2}},
        {"scale after translate acts first", {{'T', 10, 0}, {'S', 2, 2}}, {1, 1}, {12, 2}},
    };
    for (const MappingCase& c : cases) {
        CCanvas canvas(nullptr);
        for (const Step& s : c.steps) {
            if (s.kind == 'S')
                canvas.Scale(s.a, s.b);
            else
                canvas.Translate(s.a, s.b);
        }
        const Point p = canvas.transform.Apply(c.in.x, c.in.y);
        EXPECT_EQ(p, c.out) << c.name << ": got (" << p.x << ", " << p.y << ")";
    }
}

TEST(Transform, InverseUndoesTheMapping)
{
    // The steps form a fit of 8 pixels a unit with a zoom inside it. The origin goes to (0.25,
    // -3.5), times 1.5 to (0.375, -5.25), shifted to (28.375, 0.75), and ends at device (227,
    // 594).
    CCanvas canvas(nullptr);
    canvas.Translate(0, 600);
    canvas.Scale(1, -1);
    canvas.Scale(0.8, 0.8);
    canvas.Scale(10, 10);
    canvas.Translate(20, 0);
    canvas.Translate(8, 6);
    canvas.Scale(1.5, 1.5);
    canvas.Translate(0.25, -3.5);
    for (const Point& p : {Point(0, 0), Point(1.5, -2.25), Point(-40, 1e3), Point(12.125, 30)}) {
        const Point d = canvas.transform.Apply(p.x, p.y);
        const Point back = canvas.DeviceToWorld(d.x, d.y);
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
    }
}

TEST(Transform, DeterminantAndProduct)
{
    CTransform a;
    a.m[0][0] = 2;
    a.m[1][1] = 3;
    a.m[2][0] = 5;
    a.m[2][1] = 7;
    EXPECT_EQ(a.Determinant(), 6.0);
    const CTransform p = CTransform::Multiply(a, a.Inverse());
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p.m[r][c], r == c ? 1.0 : 0.0, 1e-15) << r << "," << c;
    // Row vectors: a·b applies a first, then b.
    CTransform b;
    b.m[2][0] = 1;
    const CTransform ab = CTransform::Multiply(a, b);
    // a takes (1, 1) to (2 + 5, 3 + 7) = (7, 10) and b adds 1 to x; the other order would give (9,
    // 10).
    EXPECT_EQ(ab.Apply(1, 1), Point(8, 10));
}

TEST(Transform, SingularInverseIsNotFinite)
{
    CCanvas canvas(nullptr);
    canvas.Scale(0, 0);
    const Point p = canvas.DeviceToWorld(10, 10);
    // One coordinate that is infinite or not a number is enough; callers can detect a mapping
    // without an inverse this way.
    EXPECT_FALSE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(Transform, DeviceTruncationTowardZero)
{
    // The fraction is dropped before the range counts, so 2147483647.5 still fits while
    // 2147483648.0 does not. Infinities and NaN are refused.
    struct Case {
        double in;
        bool ok;
        int out;
    } cases[] = {
        {2.9, true, 2},
        {-2.9, true, -2},
        {0.0, true, 0},
        {2147483647.5, true, 2147483647},
        {-2147483648.9, true, -2147483648},
        {2147483648.0, false, 0},
        {-2147483649.0, false, 0},
        {INFINITY, false, 0},
        {-INFINITY, false, 0},
        {NAN, false, 0},
    };
    for (const Case& c : cases) {
        int out = 12345;
        EXPECT_EQ(ToDevice(c.in, out), c.ok) << c.in;
        if (c.ok) {
            EXPECT_EQ(out, c.out) << c.in;
        }
    }
}

}  // namespace
