#include "RandomDrawing.h"
#include "RandomPicks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "geometry/EntityList.h"

namespace {

using namespace random_picks;

Point Mid(const Point& a, const Point& b)
{
    return Point((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

void AddLine(Drawing& d, Rng& rng, Point a, Point b)
{
    if (Chance(rng, 0.5))
        std::swap(a, b);
    d.push_back({Figure::Line, a, b});
}

void AddCircle(Drawing& d, const Point& c)
{
    d.push_back({Figure::Circle, c, Point()});
}

// Texts and arcs that take part in nothing.
void AddNoise(Drawing& d, Rng& rng, int count)
{
    for (int i = 0; i < count; ++i)
        d.push_back(
            {Chance(rng, 0.5) ? Figure::Text : Figure::Arc, Point(Real(rng, -5, 5), Real(rng, -5, 5)), Point()});
}

// A circle for a crosshair at c with arms h and v: at the computed midpoint
// of one arm (found), at c itself (found when the arithmetic is exact), a
// bit off (never found), or missing; sometimes a second one.
void AddCrosshairCircle(Drawing& d, Rng& rng, const Point& c, const Point& midH, const Point& midV)
{
    const int choice = Uniform(rng, 0, 9);
    Point centre = choice < 4 ? midH : choice < 7 ? midV : c;
    if (choice == 8)
        centre.x = std::nextafter(centre.x, 1e300);
    if (choice != 9)
        AddCircle(d, centre);
    if (Chance(rng, 0.1))
        AddCircle(d, Chance(rng, 0.5) ? midH : midV);
}

void Shuffle(Drawing& d, Rng& rng)
{
    std::shuffle(d.begin(), d.end(), rng);
}

Drawing Lattice(Rng& rng, int maxSide, bool shuffleAll)
{
    const std::vector<double> starts = {0.0, -3.7, 12.35, 0.1, 1e4 + 0.3, -0.0};
    const std::vector<double> pitches = {1.0, 0.1, 2.54, 0.3, 1.0 / 3.0, 5.0, 0.7};
    const double x0 = Pick(rng, starts), y0 = Pick(rng, starts);
    const double px = Pick(rng, pitches), py = Chance(rng, 0.5) ? px : Pick(rng, pitches);
    const double hx = std::min(px, py) * Pick(rng, std::vector<double>{0.25, 0.1, 0.3, 0.5});
    const double hy = Chance(rng, 0.7) ? hx : hx * 1.5;
    const int nx = Uniform(rng, 1, maxSide), ny = Uniform(rng, 1, maxSide);
    // Some lattices skip points, repeat points or share columns only.
    const double skip = Chance(rng, 0.3) ? 0.2 : 0.0;
    const double repeat = Chance(rng, 0.3) ? 0.15 : 0.0;
    Drawing d;
    std::vector<Drawing> groups;
    for (int i = 0; i < nx; ++i) {
        for (int j = 0; j < ny; ++j) {
            if (Chance(rng, skip))
                continue;
            const int copies = Chance(rng, repeat) ? 2 : 1;
            for (int k = 0; k < copies; ++k) {
                const Point c(x0 + i * px, y0 + j * py);
                const Point h1(c.x - hx, c.y), h2(c.x + hx, c.y);
                const Point v1(c.x, c.y - hy), v2(c.x, c.y + hy);
                Drawing g;
                AddLine(g, rng, h1, h2);
                AddLine(g, rng, v1, v2);
                AddCrosshairCircle(g, rng, c, Mid(h1, h2), Mid(v1, v2));
                if (Chance(rng, 0.5))
                    Shuffle(g, rng);
                groups.push_back(g);
            }
        }
    }
    if (Chance(rng, 0.5))
        std::shuffle(groups.begin(), groups.end(), rng);
    for (const Drawing& g : groups)
        d.insert(d.end(), g.begin(), g.end());
    AddNoise(d, rng, Uniform(rng, 0, 3));
    if (shuffleAll)
        Shuffle(d, rng);
    return d;
}

Drawing SmallIntegers(Rng& rng)
{
    // Endpoints on a tiny grid: crossings, parallelograms, collinear and
    // shared-midpoint pairs all occur, with exact arithmetic.
    const double unit = Pick(rng, std::vector<double>{1.0, 0.5, 0.1, 3.0});
    const int side = Uniform(rng, 2, 4);
    auto coord = [&] { return Uniform(rng, 0, side) * unit; };
    Drawing d;
    const int lines = Uniform(rng, 4, 30);
    for (int i = 0; i < lines; ++i)
        AddLine(d, rng, Point(coord(), coord()), Point(coord(), coord()));
    const int circles = Uniform(rng, 1, 12);
    for (int i = 0; i < circles; ++i) {
        if (Chance(rng, 0.7)) {
            const Figure& f = d[static_cast<std::size_t>(Uniform(rng, 0, lines - 1))];
            AddCircle(d, Mid(f.a, f.b));
        } else {
            AddCircle(d, Point(Uniform(rng, 0, 2 * side) * unit * 0.5, Uniform(rng, 0, 2 * side) * unit * 0.5));
        }
    }
    AddNoise(d, rng, Uniform(rng, 0, 2));
    Shuffle(d, rng);
    return d;
}

Drawing Rotated(Rng& rng)
{
    // Crosshairs at random angles and decimal places: midpoints and areas
    // are rounded, so some crossings fail by the last bit.
    Drawing d;
    const int n = Uniform(rng, 1, 25);
    const double scale = Pick(rng, std::vector<double>{1.0, 100.0, 1e-3, 1e6});
    for (int i = 0; i < n; ++i) {
        const Point c(std::round(Real(rng, -50, 50) * 1000) / 1000 * scale,
                      std::round(Real(rng, -50, 50) * 1000) / 1000 * scale);
        const double angle = Chance(rng, 0.3) ? 0.0 : Real(rng, 0, 3.14159);
        const double spread = Chance(rng, 0.3) ? 1e-9 : Chance(rng, 0.5) ? 1.5707963 : Real(rng, 0, 3.14159);
        const double r1 = Real(rng, 0.1, 2) * scale, r2 = Chance(rng, 0.5) ? r1 : Real(rng, 0.1, 2) * scale;
        const Point u(std::cos(angle) * r1, std::sin(angle) * r1);
        const Point v(std::cos(angle + spread) * r2, std::sin(angle + spread) * r2);
        const Point h1 = c - u, h2 = c + u, v1 = c - v, v2 = c + v;
        AddLine(d, rng, h1, h2);
        AddLine(d, rng, v1, v2);
        AddCrosshairCircle(d, rng, c, Mid(h1, h2), Mid(v1, v2));
    }
    Shuffle(d, rng);
    return d;
}

Drawing NearMisses(Rng& rng)
{
    // Short arms far from the origin, the second one slid along itself by a
    // few units in the last place: the areas' rounding lets some of these
    // pass although the midpoints are more than a rounding apart.
    Drawing d;
    const int n = Uniform(rng, 1, 40);
    const double far = Pick(rng, std::vector<double>{1e3, 1e5, 1e5, 3e7});
    for (int i = 0; i < n; ++i) {
        const Point c(far + std::round(Real(rng, 0, 100) * 1000) / 1000,
                      far * 0.5 + std::round(Real(rng, 0, 100) * 1000) / 1000);
        const double r1 = Real(rng, 0.001, 0.2), r2 = Real(rng, 0.001, 0.2);
        const double ulp = std::nextafter(c.x, 1e300) - c.x;
        const double slide = Uniform(rng, -8, 8) * ulp * (Chance(rng, 0.7) ? 1.0 : 16.0);
        const double angle = Chance(rng, 0.7) ? 0.3 : Real(rng, 0.01, 3.1);
        const Point dir(std::cos(angle), std::sin(angle));
        const Point m = c + dir * slide;
        const Point h1(c.x - r1, c.y), h2(c.x + r1, c.y);
        const Point v1 = m - dir * r2, v2 = m + dir * r2;
        AddLine(d, rng, h1, h2);
        AddLine(d, rng, v1, v2);
        AddCrosshairCircle(d, rng, c, Mid(h1, h2), Mid(v1, v2));
    }
    Shuffle(d, rng);
    return d;
}

Drawing Collinear(Rng& rng)
{
    // Lines on a few supporting lines with decimal ends: their areas are
    // rounding noise, which now and then passes; two lines on one level
    // (both ends at one y) never do, which the finder relies on.
    Drawing d;
    const int supports = Uniform(rng, 1, 3);
    const int lines = Uniform(rng, 4, 40);
    std::vector<std::pair<Point, Point>> bases;
    for (int s = 0; s < supports; ++s) {
        const Point o(std::round(Real(rng, -10, 10) * 10) / 10, std::round(Real(rng, -10, 10) * 10) / 10);
        const int kind = Uniform(rng, 0, 2);
        const Point dir = kind == 0 ? Point(0, 1) : kind == 1 ? Point(1, 0) : Point(0.3, 0.7);
        bases.push_back({o, dir});
    }
    for (int i = 0; i < lines; ++i) {
        const auto& [o, dir] = Pick(rng, bases);
        const double t1 = std::round(Real(rng, -20, 20) * 10) / 10;
        const double t2 = std::round(Real(rng, -20, 20) * 10) / 10;
        Point a = o + dir * t1;
        // Some ends a unit in the last place off the support, across it.
        if (Chance(rng, 0.25)) {
            double& across = dir.y == 0.0 ? a.y : a.x;
            across = std::nextafter(across, Chance(rng, 0.5) ? 1e300 : -1e300);
        }
        AddLine(d, rng, a, o + dir * t2);
    }
    for (int i = 0; i < lines / 2; ++i) {
        const Figure& f = d[static_cast<std::size_t>(Uniform(rng, 0, lines - 1))];
        AddCircle(d, Mid(f.a, f.b));
    }
    Shuffle(d, rng);
    return d;
}

Drawing Parallelograms(Rng& rng)
{
    // Copies of a few segments moved by decimal offsets: parallel, equal
    // length (or one bit off), mostly not collinear, so that every pair of
    // copies has four equal areas but never crosses. Some copies slide along
    // their own line or sit a rounding across it (their areas are rounding
    // noise), and some lines get a crossing partner through their midpoint.
    Drawing d;
    const int shapes = Uniform(rng, 1, 3);
    std::vector<Point> vectors;
    for (int s = 0; s < shapes; ++s)
        vectors.push_back(Point(std::round(Real(rng, -3, 3) * 10) / 10, std::round(Real(rng, -3, 3) * 10) / 10));
    const int lines = Uniform(rng, 4, 40);
    for (int i = 0; i < lines; ++i) {
        const Point vec = Pick(rng, vectors);
        Point a(std::round(Real(rng, -10, 10) * 10) / 10, std::round(Real(rng, -10, 10) * 10) / 10);
        const int how = Uniform(rng, 0, 9);
        if (how == 0 && !d.empty()) {
            const Figure& f = d[static_cast<std::size_t>(Uniform(rng, 0, static_cast<int>(d.size()) - 1))];
            a = f.kind == Figure::Line ? f.a + vec * std::round(Real(rng, -3, 3)) : a;
        } else if (how == 1) {
            a.y = std::nextafter(a.y, Chance(rng, 0.5) ? 1e300 : -1e300);
        }
        AddLine(d, rng, a, a + vec);
        if (how == 2) {
            const Point m = Mid(a, a + vec);
            const Point t = Pick(rng, vectors) * 0.5 + Point(0.1, -0.2);
            AddLine(d, rng, m - t, m + t);
        }
    }
    const int figures = static_cast<int>(d.size());
    for (int i = 0; i < figures / 2 + 1; ++i) {
        const Figure& f = d[static_cast<std::size_t>(Uniform(rng, 0, figures - 1))];
        AddCircle(d, Mid(f.a, f.b));
    }
    Shuffle(d, rng);
    return d;
}

// Marks laid out kind by kind, as an array command in a CAD program leaves
// them: every horizontal arm, then every vertical arm, then every circle,
// with arm ends computed as centre -+ half length.
Drawing KindByKind(Rng& rng)
{
    const std::vector<double> pitches = {10.0, 5.0, 2.54, 1.27, 12.7, 0.1, 7.62};
    const double px = Pick(rng, pitches), py = Chance(rng, 0.5) ? px : Pick(rng, pitches);
    const double half = std::min(px, py) * Pick(rng, std::vector<double>{0.2, 0.1, 0.25, 0.4});
    const double x0 = Pick(rng, std::vector<double>{0.0, -3.5, 100.25, 0.3});
    const int nx = Uniform(rng, 1, 10), ny = Uniform(rng, 1, 10);
    Drawing horizontal, vertical, circles;
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const Point c(x0 + i * px, j * py);
            horizontal.push_back({Figure::Line, Point(c.x - half, c.y), Point(c.x + half, c.y)});
            vertical.push_back({Figure::Line, Point(c.x, c.y - half), Point(c.x, c.y + half)});
            circles.push_back({Figure::Circle, c, Point()});
        }
    }
    Drawing d = horizontal;
    d.insert(d.end(), vertical.begin(), vertical.end());
    d.insert(d.end(), circles.begin(), circles.end());
    return d;
}

Drawing Extreme(Rng& rng)
{
    // Values where areas overflow, underflow or are not numbers.
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> values = {
        0.0,    -0.0,   1.0,     -1.0,    2.0,   1e300, -1e300, inf, -inf, std::numeric_limits<double>::quiet_NaN(),
        1e-300, 5e-324, 0x1p400, 0x1p401, 1e154, 3.0};
    Drawing d;
    const int lines = Uniform(rng, 2, 16);
    for (int i = 0; i < lines; ++i)
        AddLine(d, rng, Point(Pick(rng, values), Pick(rng, values)), Point(Pick(rng, values), Pick(rng, values)));
    for (int i = 0; i < lines; ++i) {
        if (Chance(rng, 0.6)) {
            const Figure& f = d[static_cast<std::size_t>(Uniform(rng, 0, lines - 1))];
            AddCircle(d, Mid(f.a, f.b));
        } else {
            AddCircle(d, Point(Pick(rng, values), Pick(rng, values)));
        }
    }
    // A few plain crosshairs among them.
    for (int i = Uniform(rng, 0, 3); i > 0; --i) {
        const double x = Pick(rng, values), y = Pick(rng, values);
        AddLine(d, rng, Point(x - 1, y), Point(x + 1, y));
        AddLine(d, rng, Point(x, y - 1), Point(x, y + 1));
        AddCircle(d, Point(x, y));
    }
    Shuffle(d, rng);
    return d;
}

}  // namespace

const char* DrawingKindName(DrawingKind kind)
{
    switch (kind) {
    case DrawingKind::Lattice:
        return "lattice";
    case DrawingKind::ShuffledGrid:
        return "shuffled grid";
    case DrawingKind::SmallIntegers:
        return "small integers";
    case DrawingKind::Rotated:
        return "rotated";
    case DrawingKind::Collinear:
        return "collinear";
    case DrawingKind::Parallelograms:
        return "parallelograms";
    case DrawingKind::KindByKind:
        return "kind by kind";
    case DrawingKind::Extreme:
        return "extreme values";
    case DrawingKind::NearMisses:
        return "near misses";
    }
    return "?";
}

std::string DrawingKindTestName(DrawingKind kind)
{
    std::string name = DrawingKindName(kind);
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return name;
}

Drawing MakeDrawing(DrawingKind kind, std::uint64_t seed)
{
    Rng rng(seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(kind));
    switch (kind) {
    case DrawingKind::Lattice:
        return Lattice(rng, 6, false);
    case DrawingKind::ShuffledGrid:
        return Lattice(rng, 9, true);
    case DrawingKind::SmallIntegers:
        return SmallIntegers(rng);
    case DrawingKind::Rotated:
        return Rotated(rng);
    case DrawingKind::Collinear:
        return Collinear(rng);
    case DrawingKind::Parallelograms:
        return Parallelograms(rng);
    case DrawingKind::KindByKind:
        return KindByKind(rng);
    case DrawingKind::Extreme:
        return Extreme(rng);
    case DrawingKind::NearMisses:
        return NearMisses(rng);
    }
    return {};
}

void FillList(const Drawing& drawing, EntityList& list, std::vector<const void*>& identities)
{
    identities.clear();
    for (const Figure& f : drawing) {
        Entity* e = nullptr;
        switch (f.kind) {
        case Figure::Line:
            e = new LineEntity(f.a, f.b);
            break;
        case Figure::Circle: {
            auto* c = new CircleEntity;
            c->centre = f.a;
            c->radius = 1.0;
            e = c;
            break;
        }
        case Figure::Arc: {
            auto* a = new ArcEntity;
            a->centre = f.a;
            e = a;
            break;
        }
        case Figure::Text:
            e = new Entity;
            break;
        }
        identities.push_back(e);
        list.Append(e);
    }
}

std::string Describe(const Drawing& drawing)
{
    std::string text;
    char buffer[160];
    for (const Figure& f : drawing) {
        switch (f.kind) {
        case Figure::Line:
            std::snprintf(buffer, sizeof buffer, "LINE %a %a %a %a\n", f.a.x, f.a.y, f.b.x, f.b.y);
            break;
        case Figure::Circle:
            std::snprintf(buffer, sizeof buffer, "CIRCLE %a %a\n", f.a.x, f.a.y);
            break;
        case Figure::Arc:
            std::snprintf(buffer, sizeof buffer, "ARC\n");
            break;
        case Figure::Text:
            std::snprintf(buffer, sizeof buffer, "TEXT\n");
            break;
        }
        text += buffer;
    }
    return text;
}
