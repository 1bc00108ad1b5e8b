// The crosshair finders against their plain forms: the bytes make a small
// drawing (lines, circles, lines through other lines' midpoints, shifted and
// nudged copies, circles on midpoints), and the indexed exact finder and the
// tolerant finder must give exactly what the restarting scan and the plain
// tolerant scan give: the same points bit for bit, in the same order, the
// same entities left and the same extents.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "geometry/EntityList.h"
#include "job/CrosshairIndex.h"
#include "job/CrosshairScan.h"
#include "job/GenericList.h"
#include "job/Qvo1Doc.h"
#include "job/TolerantFinder.h"
#include "job/TolerantScan.h"

namespace {

// Turns the fuzzer's bytes into a list of figures, runs a reference finder and a faster finder on
// it, and fails unless both outcomes match. Bytes feeds Value and MakeDrawing, which build the
// plain figure vector once per input. Run then makes a fresh entity list from that vector for each
// finder, since a finder changes the list it is given, and records what it left behind in an
// Outcome. Same compares two outcomes, and the entry point does this once for the exact pair and
// once for the tolerant pair.
struct Figure {
    bool line;
    // For a circle, a is the centre and b is not used.
    Point a, b;
};

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    // Past the end this yields 0 instead of failing, so a figure begun on the last bytes is still
    // completed, and an empty input still runs the finders on an empty list.
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Takes eight bytes, most significant first, as the bit pattern of a double, so NaNs,
    // infinities and subnormals can all occur.
    double Raw()
    {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = bits << 8 | Byte();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

double Value(Bytes& in)
{
    static const double kPalette[] = {0.0,         -0.0,
                                      1.0,         -1.0,
                                      2.0,         0.5,
                                      0.1,         0.2,
                                      0.3,         0.7,
                                      2.54,        1.27,
                                      10.16,       7.62,
                                      12.7,        0.05,
                                      0.025,       3.0,
                                      100000.6875, 1e5 + 0.1,
                                      3e7,         1e-300,
                                      5e-324,      0x1p400,
                                      1e300,       std::numeric_limits<double>::infinity(),
                                      0.15,        0.25,
                                      5.0,         1.0 / 3.0};
    constexpr int kCount = sizeof kPalette / sizeof kPalette[0];
    const std::uint8_t b = in.Byte();
    if (b >= 250)
        return in.Raw();
    // A palette value times a small whole number.
    return kPalette[b % kCount] * static_cast<double>(1 + b / kCount);
}

Point Mid(const Figure& f)
{
    return Point((f.a.x + f.b.x) * 0.5, (f.a.y + f.b.y) * 0.5);
}

std::vector<Figure> MakeDrawing(Bytes& in)
{
    std::vector<Figure> d;
    // Each round consumes at least the kind byte, so the loop ends even when a case adds nothing.
    // The size is tested before a round, and a crosshair adds three figures, so 162 is the real
    // maximum.
    while (in.More() && d.size() < 160) {
        const std::uint8_t kind = in.Byte();
        // This points into the vector, so it is valid only until the next push_back; the cases
        // build the new figure from it first.
        const Figure* some = d.empty() ? nullptr : &d[in.Byte() % d.size()];
        switch (kind % 8) {
        case 0:
        case 1: {
            const Point a(Value(in), Value(in));
            d.push_back({true, a, Point(Value(in), Value(in))});
            break;
        }
        case 2:
            d.push_back({false, Point(Value(in), Value(in)), Point()});
            break;
        case 3:  // a circle on a line's midpoint
            if (some != nullptr)
                d.push_back({false, some->line ? Mid(*some) : some->a, Point()});
            break;
        case 4:  // a line through a line's midpoint, as a CAD program computes it
            if (some != nullptr && some->line) {
                const Point m = Mid(*some);
                const Point h(Value(in), Value(in));
                d.push_back({true, Point(m.x - h.x, m.y - h.y), Point(m.x + h.x, m.y + h.y)});
            }
            break;
        case 5:  // a shifted copy: parallel, of equal length
            if (some != nullptr) {
                const Point s(Value(in), Value(in));
                d.push_back({some->line, some->a + s, some->b + s});
            }
            break;
        case 6:  // a copy with one end nudged by a few units in the last place
            if (some != nullptr) {
                Figure f = *some;
                // Bit 0 picks x or y, bits 1 and 2 the number of steps (1 to 4), bit 3 the
                // direction: 13 moves a.x up by three steps.
                const std::uint8_t n = in.Byte();
                double& v = (n & 1) ? f.a.x : f.a.y;
                for (int i = 0; i < (n >> 1) % 4 + 1; ++i)
                    v = std::nextafter(v, (n & 8) ? 1e308 : -1e308);
                d.push_back(f);
            }
            break;
        default:  // a crosshair of its own
        {
            const Point c(Value(in), Value(in));
            const double h = Value(in);
            d.push_back({true, Point(c.x - h, c.y), Point(c.x + h, c.y)});
            d.push_back({true, Point(c.x, c.y - h), Point(c.x, c.y + h)});
            d.push_back({false, c, Point()});
            break;
        }
        }
    }
    return d;
}

struct Outcome {
    std::vector<Point> points;
    // Positions in the drawing of the entities still in the list, which can be compared between
    // runs where addresses cannot.
    std::vector<int> left;
    double extents[4];
    bool sound;
};

template <class Finder>
Outcome Run(const std::vector<Figure>& d, Finder finder)
{
    EntityList list;
    std::vector<const Entity*> made;
    for (const Figure& f : d) {
        Entity* e;
        if (f.line) {
            e = new LineEntity(f.a, f.b);
        } else {
            auto* c = new CircleEntity;
            c->centre = f.a;
            e = c;
        }
        made.push_back(e);
        list.Append(e);
    }
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    CQvo1Doc doc;
    finder(list, points, doc);
    Outcome out{};
    // The point is copied out before its node is removed, and the list's order is kept.
    while (void* p = ListFirst(points)) {
        out.points.push_back(*static_cast<Point*>(p));
        ListRemove(points, p);
    }
    ListDestroy(points);
    const Entity* last = nullptr;
    std::size_t next = 0;
    for (const Entity* e = list.head; e != nullptr; e = e->next) {
        // One forward pass is enough while the survivors keep their original order: if entities 1
        // and 3 of five are gone, this records 0, 2, 4. The old addresses are only compared, never
        // followed.
        while (next < made.size() && made[next] != e)
            ++next;
        out.left.push_back(static_cast<int>(next));
        last = e;
    }
    // The tail must be the last entity reached from the head, or null for an empty list, and the
    // count must equal the number walked.
    out.sound = list.tail == last && list.count == static_cast<int>(out.left.size());
    out.extents[0] = doc.min_x, out.extents[1] = doc.max_x, out.extents[2] = doc.min_y, out.extents[3] = doc.max_y;
    return out;
}

bool Same(const Outcome& p, const Outcome& q)
{
    // Both lists must be sound, so two runs that damage their lists in the same way still fail.
    if (p.points.size() != q.points.size() || p.left != q.left || !p.sound || !q.sound)
        return false;
    for (std::size_t i = 0; i < p.points.size(); ++i) {
        // Comparing bytes tells -0.0 from 0.0 and lets a NaN equal itself, which == would not do.
        if (std::memcmp(&p.points[i], &q.points[i], sizeof(Point)) != 0)
            return false;
    }
    return std::memcmp(p.extents, q.extents, sizeof p.extents) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietErrorLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    static const double kTolerances[] = {1e-12, 1e-9, 1e-6, 1e-3, 0.05, 0.3, 1.0, 1e5};
    // The first byte is spent on the tolerance, so the drawing starts at the second.
    const double tolerance = kTolerances[in.Byte() % 8];
    const std::vector<Figure> d = MakeDrawing(in);

    FUZZ_CHECK(Same(Run(d, FindCrosshairs), Run(d, FindCrosshairsIndexed)));
    // The lambdas bind the tolerance, giving both tolerant finders the three-argument form that
    // Run calls.
    auto tolerant = [tolerance](EntityList& e, GenericList* p, CQvo1Doc& doc) {
        FindCrosshairsTolerant(e, p, doc, tolerance);
    };
    auto scan = [tolerance](EntityList& e, GenericList* p, CQvo1Doc& doc) {
        FindCrosshairsTolerantScan(e, p, doc, tolerance);
    };
    FUZZ_CHECK(Same(Run(d, scan), Run(d, tolerant)));
    return 0;
}
