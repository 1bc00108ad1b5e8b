#pragma once

#include "geometry/Point.h"

// A 3x3 affine matrix applied to row vectors [x y 1] on its left. The third
// column takes no part in the mapping but is carried through products and
// the inverse.
class CTransform {
public:
    CTransform() : m{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}} {}  // identity

    Point Apply(double x, double y) const
    {
        return Point(m[0][0] * x + m[1][0] * y + m[2][0], m[0][1] * x + m[1][1] * y + m[2][1]);
    }
    static CTransform Multiply(const CTransform& a, const CTransform& b);  // a·b
    double Determinant() const;
    // Adjugate over determinant; a singular matrix gives non-finite values.
    CTransform Inverse() const;
    // Inverse().Apply(x, y), computing only the six entries the mapping
    // reads, each with the same operations, so the result is bit for bit
    // the same.
    Point InverseApply(double x, double y) const;

    double m[3][3];
};
