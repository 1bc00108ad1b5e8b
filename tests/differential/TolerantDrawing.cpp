/*
 * Builds drawings of crosshair marks, each ideally two crossing lines and a circle, together with
 * a distance tolerance that decides which marks count. One builder lays out a regular, unperturbed
 * grid with no random input, and a separate helper derives a tolerance from a drawing's largest
 * coordinate. The seeded builder fixes its tolerance first, then displaces arms and circles by
 * fractions or multiples of it, so that marks fall on both sides of the limit, and finally picks
 * the figure order.
 */
#include "TolerantDrawing.h"
#include "RandomPicks.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace random_picks;

Figure Line(Point a, Point b, Rng& rng)
{
    // Either end may come first, so a finder cannot rely on a line's direction.
    if (Chance(rng, 0.5))
        std::swap(a, b);
    return Figure{Figure::Line, a, b};
}

Figure Circle(const Point& c)
{
    return Figure{Figure::Circle, c, Point()};
}

// A point at distance about r from c, in a random direction.
Point Off(Rng& rng, const Point& c, double r)
{
    const double angle = Real(rng, 0, 6.283185307179586);
    return Point(c.x + r * std::cos(angle), c.y + r * std::sin(angle));
}

}  // namespace

// Scales with the drawing because coordinate rounding does: a largest coordinate of 50 gives 5e-8.
// The 1e-12 floor keeps the result positive for an empty drawing or one wholly at the origin.
double DefaultTolerance(const Drawing& drawing)
{
    double largest = 0.0;
    for (const Figure& f : drawing) {
        largest = std::max({largest, std::fabs(f.a.x), std::fabs(f.a.y)});
        if (f.kind == Figure::Line)
            largest = std::max({largest, std::fabs(f.b.x), std::fabs(f.b.y)});
    }
    return std::max(largest * 1e-9, 1e-12);
}

// Figures come out row by row as horizontal arm, vertical arm, circle, so mark k has its circle at
// index 3k + 2, which the grid test relies on.
Drawing CadGrid(int columns, int rows, double pitchX, double pitchY, double half, double x0, double y0)
{
    Drawing d;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const Point c(x0 + i * pitchX, y0 + j * pitchY);
            d.push_back({Figure::Line, Point(c.x - half, c.y), Point(c.x + half, c.y)});
            d.push_back({Figure::Line, Point(c.x, c.y - half), Point(c.x, c.y + half)});
            d.push_back(Circle(c));
        }
    }
    return d;
}

TolerantDrawing MakeTolerantDrawing(std::uint64_t seed)
{
    // Every choice below draws from this one generator, so adding, removing or reordering a draw
    // changes the drawings that existing seeds give.
    Rng rng(seed * 0x9E3779B97F4A7C15ull + 77);
    struct Pitch {
        double x, y, half;
    };
    const std::vector<Pitch> pitches = {{2.54, 2.54, 0.25}, {1.27, 1.27, 0.15}, {10.16, 7.62, 0.75}, {0.1, 0.3, 0.025}};
    const Pitch pitch = Pick(rng, pitches);
    const double x0 = Pick(rng, std::vector<double>{0.0, 100.3, -50.8, 1e4, 0.05});
    const double y0 = Pick(rng, std::vector<double>{0.0, 25.4, -3.3});
    const int nx = Uniform(rng, 1, 8), ny = Uniform(rng, 1, 8);

    // The tolerance is fixed before the marks are perturbed around it.
    const double largest = std::max(std::fabs(x0) + nx * pitch.x, std::fabs(y0) + ny * pitch.y) + pitch.half;
    const int scale = Uniform(rng, 0, 3);
    // The last choice can exceed half the smaller pitch (at 2.54 it spans about 0.51 to 1.78), so
    // a circle may then lie within reach of neighbouring marks too.
    const double tolerance = scale == 0   ? std::max(largest * 1e-9, 1e-12)
                             : scale == 1 ? 1e-6
                             : scale == 2 ? pitch.half * 0.05
                                          : std::min(pitch.x, pitch.y) * Real(rng, 0.2, 0.7);

    std::vector<Drawing> marks;
    Drawing horizontal, vertical, circles;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const Point c(x0 + i * pitch.x, y0 + j * pitch.y);
            double half = pitch.half;
            Point ch = c;  // the horizontal arm's centre
            const int arm = Uniform(rng, 0, 9);
            if (arm == 0)
                ch.x += tolerance * Real(rng, 0.5, 1.5);  // slid along, sometimes too far
            else if (arm == 1)
                ch.y += tolerance * (Chance(rng, 0.5) ? 0.999 : 1.001);
            Drawing m;
            m.push_back(Line(Point(ch.x - half, ch.y), Point(ch.x + half, ch.y), rng));
            if (arm == 2)
                m.push_back(Line(Point(c.x - half, c.y), Point(c.x + half, c.y), rng));  // a parallel twin
            if (arm == 3) {
                const double t = Real(rng, 0.01, 0.3);
                // The horizontal arm is already stored, so only the leaning arm changes length.
                half *= Real(rng, 0.5, 2.0);
                m.push_back(Line(Point(c.x - half * std::sin(t), c.y - half * std::cos(t)),
                                 Point(c.x + half * std::sin(t), c.y + half * std::cos(t)), rng));
            } else if (arm == 4) {
                // Replaces the upright arm with a line about 0.001 radians off horizontal, through
                // the same midpoint.
                m.push_back(Line(Point(c.x - half, c.y + 1e-3 * half), Point(c.x + half, c.y - 1e-3 * half), rng));
            } else if (arm != 5) {
                m.push_back(Line(Point(c.x, c.y - half), Point(c.x, c.y + half), rng));
            }
            const int circle = Uniform(rng, 0, 11);
            if (circle == 0)
                m.push_back(Circle(Off(rng, c, tolerance * (1.0 + 0x1p-20))));  // just outside
            else if (circle == 1)
                m.push_back(Circle(Off(rng, c, tolerance * (1.0 - 0x1p-20))));  // just inside
            else if (circle == 2)
                m.push_back(Circle(Point(c.x + tolerance, c.y)));  // on the edge, as rounded
            else if (circle == 3) {
                // The farther circle goes in first, so unless the figures are shuffled, taking the
                // nearest circle differs from taking the first in file order.
                m.push_back(Circle(Off(rng, c, tolerance * 0.5)));  // two near one centre
                m.push_back(Circle(Off(rng, c, tolerance * 0.25)));
            } else if (circle != 4) {
                m.push_back(Circle(c));
            }
            marks.push_back(m);
        }
    }
    Drawing d;
    // Layout 0 keeps mark order, 2 shuffles whole marks, and 3 shuffles single figures, which
    // separates the arms of a mark.
    const int layout = Uniform(rng, 0, 3);
    if (layout == 1) {
        // Kind by kind: lines first, in mark order, then the circles.
        for (const Drawing& m : marks)
            for (const Figure& f : m)
                (f.kind == Figure::Line ? horizontal : circles).push_back(f);
        d = horizontal;
        d.insert(d.end(), circles.begin(), circles.end());
    } else {
        if (layout == 2)
            std::shuffle(marks.begin(), marks.end(), rng);
        for (const Drawing& m : marks)
            d.insert(d.end(), m.begin(), m.end());
        if (layout == 3)
            std::shuffle(d.begin(), d.end(), rng);
    }
    // Arcs and texts sit on the first mark's nominal centre, where mistaking one for a circle
    // could alter the result. They shift the indices of later figures.
    for (int i = Uniform(rng, 0, 3); i > 0; --i)
        d.insert(d.begin() + Uniform(rng, 0, static_cast<int>(d.size())),
                 Figure{Chance(rng, 0.5) ? Figure::Arc : Figure::Text, Point(x0, y0), Point()});
    return TolerantDrawing{d, tolerance};
}
