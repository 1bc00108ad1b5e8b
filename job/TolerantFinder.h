#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "geometry/Point.h"
#include "job/FinderBudget.h"

class CQvo1Doc;
class EntityList;
struct GenericList;

// The tolerant rule, for drawings whose CAD program computed the marks'
// coordinates: two lines that are not parallel, whose midpoints lie within
// tolerance of each other, with a circle whose centre lies within tolerance
// of both midpoints, make a crosshair at the circle's centre. Pairs and
// circles are taken in the same order as the exact finder takes them (each
// line A in file order takes the first later unused line B that qualifies
// with it and has an unused qualifying circle, and the first such circle in
// file order); used entities leave the list, the extents are widened and
// the points appended in the order found.
//
// Precisely, as computed in doubles:
// - a line's midpoint is ((start + end) * 0.5), as the exact rule takes it;
// - two lines are parallel when the cross product of their directions
//   (end - start), ux * vy - uy * vx, is 0 (so a zero-length line is
//   parallel to every line) or not a number;
// - p lies within tolerance of q when sqrt(dx * dx + dy * dy) <= tolerance,
//   dx = p.x - q.x, dy = p.y - q.y (a distance that is not a number, from
//   an infinite or NaN coordinate, never qualifies).
// tolerance must be a positive finite number; otherwise nothing is found
// and nothing changes. Near-linear for real drawings (a grid over the
// midpoints and centres), and for piles of bit-identical copies (each group
// of them is asked once). A search that would spend more pair tests than
// budget allows (null: the default budget) stops there with what it found
// so far; budget says so.
void FindCrosshairsTolerant(EntityList& entities, GenericList* points, CQvo1Doc& doc, double tolerance,
                            FinderBudget* budget = nullptr);

// The same search without its shortcuts (for a drawing in order, for a
// crosshair alone in its cell), for tests that hold them to it: the same
// crosshairs, lists, extents and counted tests.
void FindCrosshairsTolerantPlain(EntityList& entities, GenericList* points, CQvo1Doc& doc, double tolerance,
                                 FinderBudget* budget = nullptr);

// The two tests of the rule, shared with its plain reference form.
inline bool TolerantNotParallel(const Point& s1, const Point& e1, const Point& s2, const Point& e2)
{
    const double cross = (e1.x - s1.x) * (e2.y - s2.y) - (e1.y - s1.y) * (e2.x - s2.x);
    return cross < 0.0 || cross > 0.0;
}

inline bool WithinTolerance(const Point& p, const Point& q, double tolerance)
{
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    return std::sqrt(dx * dx + dy * dy) <= tolerance;
}

// WithinTolerance, with the square root taken only where the squared
// distance alone does not decide: a squared distance at most tolerance^2
// has a square root (rounded) at most tolerance, one above tolerance^2 (1 +
// 2^-50) one above it. The bounds, computed with margin for their own
// rounding, hold only for a tolerance whose square is a normal number far
// from the ends; any other asks the square root every time.
class ToleranceTest {
public:
    explicit ToleranceTest(double tolerance) : tolerance_(tolerance)
    {
        const double square = tolerance * tolerance;
        if (tolerance > 0.0 && square >= 0x1p-1000 && square <= 0x1p1000) {
            accept_ = square * (1.0 - 0x1p-50);
            reject_ = square * (1.0 + 0x1p-48);
        }
    }

    bool operator()(const Point& p, const Point& q) const
    {
        const double dx = p.x - q.x;
        const double dy = p.y - q.y;
        const double square = dx * dx + dy * dy;
        if (square <= accept_)
            return true;
        if (square > reject_)
            return false;
        return std::sqrt(square) <= tolerance_;
    }

private:
    double tolerance_;
    double accept_ = -1.0;                                     // nothing is accepted unasked
    double reject_ = std::numeric_limits<double>::infinity();  // nor rejected
};

// The number of the cell of width cell that v falls in: floor(v / cell) as
// computed in doubles, clamped to -+2^62 (a NaN to -2^62), for a positive
// cell. Mostly without the division: the product with cell's reciprocal
// differs from the quotient by less than 2^-49 of itself (each rounding
// adds 2^-53, none underflows for a cell between 2^-1000 and 2^1000), so
// where it lies further than that from a whole number both have the same
// floor. Elsewhere (and for any other cell) the quotient is taken.
class CellNumber {
public:
    explicit CellNumber(double cell) : cell_(cell), inverse_(cell >= 0x1p-1000 && cell <= 0x1p1000 ? 1.0 / cell : 0.0)
    {}

    std::int64_t operator()(double v) const
    {
        const double p = v * inverse_;
        const double a = std::fabs(p);
        // At least 1 (its floor less the product is then exact) and below
        // 2^47 (the margin below 1/4).
        if (a >= 1.0 && a < 0x1p47) {
            auto t = static_cast<std::int64_t>(p);
            double f = static_cast<double>(t);
            if (f > p) {
                --t;
                f -= 1.0;
            }
            const double fraction = p - f;
            const double margin = a * 0x1p-49;
            if (fraction >= margin && 1.0 - fraction > margin)
                return t;
        }
        return Divided(v);
    }

    // The same by the division: the floor by truncation, as a quotient
    // inside the clamps is below 2^62, its truncation exact as a double,
    // and it lies outside them exactly when its floor does.
    std::int64_t Divided(double v) const
    {
        const double q = v / cell_;
        if (!(q > -0x1p62))
            return -(std::int64_t{1} << 62);
        if (!(q < 0x1p62))
            return std::int64_t{1} << 62;
        const auto t = static_cast<std::int64_t>(q);
        return static_cast<double>(t) > q ? t - 1 : t;
    }

private:
    double cell_;
    double inverse_;  // 0: none that answers
};
