/*
 * Multiplies, inverts and applies the 3x3 matrices behind the canvas mapping. Inverse builds the
 * whole inverse matrix, while InverseApply maps a single point with only the entries it needs.
 * Both divide by Determinant, and their arithmetic has to stay in step.
 */
#include "display/Transform.h"

// With row vectors on the left, the product applies a first and b second.
CTransform CTransform::Multiply(const CTransform& a, const CTransform& b)
{
    CTransform p;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            p.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
    return p;
}

double CTransform::Determinant() const
{
    // Expanded along the first column.
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[1][0] * (m[0][1] * m[2][2] - m[0][2] * m[2][1]) +
           m[2][0] * (m[0][1] * m[1][2] - m[0][2] * m[1][1]);
}

CTransform CTransform::Inverse() const
{
    const double f = 1.0 / Determinant();
    double k[3][3];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // The 2x2 matrix left after removing row r and column c.
            double minor[4];
            int n = 0;
            for (int i = 0; i < 3; ++i) {
                if (i == r)
                    continue;
                for (int j = 0; j < 3; ++j) {
                    if (j == c)
                        continue;
                    minor[n++] = m[i][j];
                }
            }
            const double d = minor[0] * minor[3] - minor[1] * minor[2];
            // Signs alternate like a chessboard, starting with plus at the top left.
            k[r][c] = ((r + c) % 2 == 0) ? d : -d;
        }
    }
    CTransform inv;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            inv.m[r][c] = f * k[c][r];
    // The indices of k were swapped above, as the adjugate is the transposed cofactor matrix.
    // Scale 2 with x shift 10 gives determinant 4, scale 0.5 and shift -20 / 4 = -5, so 30 maps
    // back to 10.
    return inv;
}

Point CTransform::InverseApply(double x, double y) const
{
    const double f = 1.0 / Determinant();
    // Cofactors K[0][c] and K[1][c]: the signed 2x2 determinants left after
    // removing row 0 or row 1 and column c; Inverse[r][c] is f * K[c][r].
    const double d00 = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    const double d01 = m[1][0] * m[2][2] - m[1][2] * m[2][0];
    const double d02 = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    const double d10 = m[0][1] * m[2][2] - m[0][2] * m[2][1];
    const double d11 = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    const double d12 = m[0][0] * m[2][1] - m[0][1] * m[2][0];
    const double k00 = d00, k01 = -d01, k02 = d02;
    const double k10 = -d10, k11 = d11, k12 = -d12;
    // Regrouping these products could change the rounding and break the match with Inverse.
    const double i00 = f * k00, i10 = f * k01, i20 = f * k02;
    const double i01 = f * k10, i11 = f * k11, i21 = f * k12;
    return Point(i00 * x + i10 * y + i20, i01 * x + i11 * y + i21);
}
