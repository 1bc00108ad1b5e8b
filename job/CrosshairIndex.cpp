#include "job/CrosshairIndex.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "geometry/Crossing.h"
#include "geometry/EntityList.h"
#include "job/AliveRuns.h"
#include "job/ExactKey.h"
#include "job/GenericList.h"
#include "job/Qvo1Doc.h"

// What the restarting scan finds, said as one pass
// -------------------------------------------------
// The scan asks A.CrossingPointWith(B, P) for pairs A before B, takes the
// first circle centred on P, removes the three and starts again. A removal
// never makes a pair pass (the test looks at the two lines only) and never
// brings a circle back, so every pair with a first line before the last A
// still fails after a restart. The restarted scan therefore runs on exactly
// where the last one stopped: each line A, in file order, takes the first
// later unused line B that passes with it and whose P still has an unused
// circle, and the circle is the first unused one centred on P.
//
// P is B's midpoint ((b1 + b2) * 0.5, as CrossingPoint computes it, because
// A.CrossingPointWith(B) is CrossingPoint(B.start, B.end, A.start, A.end)).
// So only lines whose computed midpoint is a circle centre, bit for bit as
// == sees it, can be B ("eligible" lines, grouped by that centre, "key").
//
// Which pairs can pass
// --------------------
// Write p = B, q = A, u = p2 - p1, v = q2 - q1, w = mid(q) - mid(p) (exact
// reals) and X = cross(u, v) / 2, U = cross(u, w), V = cross(v, w). The
// four areas of CrossingPoint are then exactly
//     A1 = |U - X|,  A3 = |U + X|,  A2 = |V - X|,  A4 = |V + X|.
// Computed, each area is off by at most d = 16 eps G^2 + 2^-1070, where G
// bounds every coordinate (|error| <= gamma4 * sum |dy| |x| <= 4 eps * G *
// 4G, plus three underflows). A passing pair has four computed areas equal,
// so the exact ones lie within d of one value, and since
// ||U - X| - |U + X|| = 2 min(|U|, |X|):
//     min(|U|, |X|) <= d   and   min(|V|, |X|) <= d.
// Pick a threshold T = d / tau (tau = 2^-12). Either
//  (I)  |X| > T: then |U|, |V| <= d, and w = (U v - V u) / cross(u, v)
//       gives |w| <= d (|u| + |v|) / (2 |X|) < tau (|u| + |v|) / 2: the
//       midpoints nearly coincide (the true crosshair, whatever the angle);
//  (II) |X| <= T: |u| |v| |sin angle| = 2 |X| <= 2 d / tau: the lines are
//       nearly parallel. This holds the parallelogram pairs (parallel, equal
//       length, not collinear: in a shuffled grid the arms of two different
//       crosshairs pair up this way) and near-collinear pairs whose areas
//       are rounding noise.
// No other pair passes. Both families are searched per length class of B
// (|u| between Lc and Uc), which turns the bounds into query windows: a
// square of half-width tau (Uc + |v|) / 2 around A's midpoint over the
// circle centres, and a direction window |sin| <= 2 d / (tau Lc |v|) over
// B's direction. The windows are widened for the rounding of midpoints,
// angles and the window arithmetic. A window too wide to help falls back to
// every eligible line of the class. Lines with a coordinate beyond 2^400 or
// not finite (areas may overflow) are paired with every candidate; a
// zero-length line never passes (two of its areas are exactly 0).
//
// Every candidate is decided by CrossingPoint itself, in file order within
// each window, and the earliest passing line over all windows is B. Lines
// that are used, or whose centre has no unused circle left, are skipped for
// good (AliveRuns), so the cost stays near-linear.
//
// The layout serves the order of the pass and changes no window: keys are
// numbered by the first line whose midpoint names them, and a midpoint
// window that lies in one cell around a midpoint which is itself a centre
// takes that cell's keys from a table by key instead of the hash map (it
// is the same cell: floor is monotone, so a one-cell window's cell is the
// cell of its midpoint).

namespace {

constexpr double kEps = 0x1p-53;
constexpr double kTau = 0x1p-12;
constexpr double kModerate = 0x1p400;
constexpr double kPi = 3.14159265358979323846;
constexpr double kWiden = 1.0 + 0x1p-30;

struct Segment {
    Point s;
    Point e;
};

bool IsModerate(const Point& p)
{
    return std::fabs(p.x) <= kModerate && std::fabs(p.y) <= kModerate;
}

// Direction modulo pi, in [0, pi).
double DirectionAngle(double ux, double uy)
{
    double phi = std::atan2(uy, ux);
    if (phi < 0.0)
        phi += kPi;
    if (phi >= kPi)
        phi -= kPi;
    return phi < 0.0 ? 0.0 : phi;
}

PairKey CellKey(double x, double y, double cell)
{
    return PairKey{static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(x / cell))),
                   static_cast<std::uint64_t>(static_cast<std::int64_t>(std::floor(y / cell)))};
}

// One circle centre (a key) with what a query needs of it, in one place.
struct KeyRecord {
    Point centre;
    int circleHead;  // next unused circle, in circleOrder_
    int circleEnd;
    int runCursor;   // its eligible lines: first not yet behind the pass
    int runEnd;
    int stamp;       // the last line A that looked at it
    int runBegin;
};

// Eligible lines of one length class, with the two windows' indexes.
struct LengthClass {
    int exponent = 0;
    double lower = 0.0;  // every |u| of the class is at least this
    double upper = 0.0;  // and at most this
    std::vector<int> lines;
    std::vector<int> keys;
    // Midpoint window: keys by grid cell of size cell; a cell names its
    // first key, the others follow through nextInCell (by key).
    double cell = 0.0;
    PairKeyMap cells;
    std::vector<int> nextInCell;
    // The first key of the cell of each named key's own centre (the keys
    // some line's midpoint names, which come first), so the usual query,
    // one cell around a midpoint that is a centre, needs no lookup.
    std::vector<int> ownCellFirst;
    // Direction window: buckets of width pi / buckets.
    int buckets = 1;
    std::vector<std::pair<int, int>> bucketRuns;  // (bucket, run), by bucket
    int allRun = -1;
};

class Finder {
public:
    explicit Finder(EntityList& entities) : entities_(entities) {}

    void Run(GenericList* points, CQvo1Doc& doc);

private:
    void Collect();
    void BuildKeys();
    void BuildClasses();
    void BuildMidpointGrid(LengthClass& c);
    void BuildDirectionBuckets(LengthClass& c);
    int PartnerOf(int a, Point& p);
    void Consider(int pos, int end, int a, int& best, Point& bestP);
    void ConsiderRun(int run, int a, int& best, Point& bestP) { Consider(runs_.After(run, a), runs_.End(run), a, best, bestP); }
    void TakeCircleOf(int key);
    [[gnu::always_inline]] bool Asks(int a) const;
    [[gnu::always_inline]] void PrefetchFirst(int a) const;
    [[gnu::always_inline]] void PrefetchSecond(int a) const;
    [[gnu::always_inline]] void PrefetchThird(int a) const;
    void RemoveTaken();

    Point Mid(int line) const
    {
        const Segment& g = segments_[line];
        return Point((g.s.x + g.e.x) * 0.5, (g.s.y + g.e.y) * 0.5);
    }

    EntityList& entities_;
    std::vector<char> entityTaken_;

    std::vector<Segment> segments_;
    std::vector<int> lineEntity_;
    std::vector<char> lineUsed_;
    std::vector<char> lineDead_;  // used, or its centre has no unused circle
    std::vector<char> lineWild_;
    std::vector<char> lineZero_;
    std::vector<int> lineKey_;

    std::vector<Point> circleCentre_;
    std::vector<int> circleEntity_;  // of each circle with a usable centre
    std::vector<int> circleOrder_;   // entities of the circles key by key, each key's in file order
    std::vector<KeyRecord> keys_;

    AliveRuns runs_;
    int namedKeys_ = 0;  // keys 0..namedKeys_-1 are some line's midpoint
    int eligibleRun_ = -1;
    int wildRun_ = -1;
    std::vector<LengthClass> classes_;

    double bound_ = 0.0;  // G: every coordinate of a moderate line
    double slack_ = 0.0;  // d: the error of one computed area
};

void Finder::Collect()
{
    const auto expected = static_cast<std::size_t>(std::max(entities_.count, 0));
    segments_.reserve(expected);
    lineEntity_.reserve(expected);
    // Only these two kinds answer the finder's questions; the exact type is
    // all it needs to know.
    int index = 0;
    for (Entity* e = entities_.head; e != nullptr; e = e->next, ++index) {
        const std::type_info& type = typeid(*e);
        if (type == typeid(LineEntity)) {
            const auto* line = static_cast<const LineEntity*>(e);
            segments_.push_back(Segment{line->start, line->end});
            lineEntity_.push_back(index);
        } else if (type == typeid(CircleEntity)) {
            const auto* circle = static_cast<const CircleEntity*>(e);
            // A NaN centre equals no point.
            if (!std::isnan(circle->centre.x) && !std::isnan(circle->centre.y)) {
                circleCentre_.push_back(circle->centre);
                circleEntity_.push_back(index);
            }
        }
    }
    entityTaken_.assign(static_cast<std::size_t>(index), 0);
    const std::size_t n = segments_.size();
    lineUsed_.assign(n, 0);
    lineDead_.assign(n, 1);
    lineWild_.assign(n, 0);
    lineZero_.assign(n, 0);
    lineKey_.assign(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        const Segment& g = segments_[i];
        if (!IsModerate(g.s) || !IsModerate(g.e)) {
            lineWild_[i] = 1;
            continue;
        }
        bound_ = std::max({bound_, std::fabs(g.s.x), std::fabs(g.s.y), std::fabs(g.e.x), std::fabs(g.e.y)});
        lineZero_[i] = g.s == g.e;
    }
    slack_ = 16.0 * kEps * bound_ * bound_ * (1.0 + 0x1p-20) + 0x1p-1070;
}

void Finder::BuildKeys()
{
    // Centres get provisional numbers in circle order first.
    PairKeyMap keyOf(circleCentre_.size());
    std::vector<int> circleKey(circleCentre_.size());
    std::vector<Point> centres;
    for (std::size_t i = 0; i < circleCentre_.size(); ++i) {
        if (i + 16 < circleCentre_.size()) {
            const Point& ahead = circleCentre_[i + 16];
            keyOf.Prefetch(PairKey{ExactBits(ahead.x), ExactBits(ahead.y)});
        }
        const Point& c = circleCentre_[i];
        const int k = keyOf.Insert(PairKey{ExactBits(c.x), ExactBits(c.y)}, static_cast<int>(centres.size()));
        if (k == static_cast<int>(centres.size()))
            centres.push_back(c);
        circleKey[i] = k;
    }
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (i + 16 < segments_.size()) {
            const Point ahead = Mid(static_cast<int>(i + 16));
            keyOf.Prefetch(PairKey{ExactBits(ahead.x), ExactBits(ahead.y)});
        }
        const Point m = Mid(static_cast<int>(i));
        if (!std::isnan(m.x) && !std::isnan(m.y))
            lineKey_[i] = keyOf.Find(PairKey{ExactBits(m.x), ExactBits(m.y)});
    }
    // Final numbers follow the first eligible line of each key in file
    // order: the pass asks for keys in about that order, so their records,
    // circles and runs are read from memory nearly front to back. Keys that
    // no line can name come last.
    std::vector<int> number(centres.size(), -1);
    int next = 0;
    for (int& k : lineKey_) {
        if (k < 0)
            continue;
        if (number[static_cast<std::size_t>(k)] < 0)
            number[static_cast<std::size_t>(k)] = next++;
        k = number[static_cast<std::size_t>(k)];
    }
    namedKeys_ = next;
    for (int& n : number) {
        if (n < 0)
            n = next++;
    }
    keys_.assign(centres.size(), KeyRecord{Point(), 0, 0, 0, 0, -1, 0});
    for (std::size_t k = 0; k < centres.size(); ++k)
        keys_[static_cast<std::size_t>(number[k])].centre = centres[k];
    for (int& k : circleKey) {
        k = number[static_cast<std::size_t>(k)];
        ++keys_[static_cast<std::size_t>(k)].circleEnd;
    }
    int total = 0;
    for (KeyRecord& k : keys_) {
        k.circleHead = total;
        total += k.circleEnd;
        k.circleEnd = k.circleHead;
    }
    circleOrder_.resize(circleKey.size());
    for (std::size_t i = 0; i < circleKey.size(); ++i)
        circleOrder_[static_cast<std::size_t>(keys_[static_cast<std::size_t>(circleKey[i])].circleEnd++)] =
            circleEntity_[i];

    // Eligible lines by key (a counting sort keeps file order), and the two
    // catch-all runs.
    std::vector<int> keyLines(keys_.size() + 1, 0);
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (lineKey_[i] >= 0) {
            ++keyLines[static_cast<std::size_t>(lineKey_[i]) + 1];
            lineDead_[i] = 0;
        }
    }
    for (std::size_t k = 0; k < keys_.size(); ++k)
        keyLines[k + 1] += keyLines[k];
    std::vector<int> byKey(static_cast<std::size_t>(keyLines.back()));
    {
        std::vector<int> fill(keyLines.begin(), keyLines.end() - 1);
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            if (lineKey_[i] >= 0)
                byKey[static_cast<std::size_t>(fill[static_cast<std::size_t>(lineKey_[i])]++)] = static_cast<int>(i);
        }
    }
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        const int run = runs_.StartRun();
        keys_[k].runBegin = keys_[k].runCursor = runs_.Begin(run);
        for (int at = keyLines[k]; at < keyLines[k + 1]; ++at)
            runs_.Add(byKey[static_cast<std::size_t>(at)]);
        keys_[k].runEnd = keys_[k].runBegin + (keyLines[k + 1] - keyLines[k]);
    }
    eligibleRun_ = runs_.StartRun();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (lineKey_[i] >= 0)
            runs_.Add(static_cast<int>(i));
    }
    wildRun_ = runs_.StartRun();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (lineKey_[i] >= 0 && lineWild_[i])
            runs_.Add(static_cast<int>(i));
    }
}

void Finder::BuildClasses()
{
    // Exponents run from -1074 to 401 for the lines that get here.
    std::vector<int> classOf(1500, -1);
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (lineKey_[i] < 0 || lineWild_[i] || lineZero_[i])
            continue;
        const Segment& g = segments_[i];
        const double size = std::max(std::fabs(g.e.x - g.s.x), std::fabs(g.e.y - g.s.y));
        const int exponent = std::ilogb(size);
        int& id = classOf[static_cast<std::size_t>(exponent + 1075)];
        if (id < 0) {
            id = static_cast<int>(classes_.size());
            classes_.emplace_back();
            LengthClass& c = classes_.back();
            c.exponent = exponent;
            c.lower = std::ldexp(1.0, exponent) * (1.0 - 0x1p-50);
            c.upper = std::ldexp(1.0, exponent + 1) * 1.4142136;
        }
        classes_[static_cast<std::size_t>(id)].lines.push_back(static_cast<int>(i));
    }
    for (std::size_t ci = 0; ci < classes_.size(); ++ci) {
        LengthClass& c = classes_[ci];
        // The stamp field marks keys already listed for this class.
        for (int line : c.lines) {
            KeyRecord& k = keys_[static_cast<std::size_t>(lineKey_[static_cast<std::size_t>(line)])];
            if (k.stamp != -2 - static_cast<int>(ci)) {
                k.stamp = -2 - static_cast<int>(ci);
                c.keys.push_back(lineKey_[static_cast<std::size_t>(line)]);
            }
        }
        BuildMidpointGrid(c);
        BuildDirectionBuckets(c);
    }
    for (KeyRecord& k : keys_)
        k.stamp = -1;
}

void Finder::BuildMidpointGrid(LengthClass& c)
{
    // A cell some sixteen times the widest window of the class, so that
    // most windows lie in one cell (the one ownCellFirst answers without a
    // lookup); never so small that cell numbers overflow.
    c.cell = std::max({kTau * c.upper * 16.0, bound_ * 0x1p-40, 0x1p-1000});
    c.cells = PairKeyMap(c.keys.size());
    c.nextInCell.assign(keys_.size(), -1);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        if (i + 16 < c.keys.size()) {
            const Point& ahead = keys_[static_cast<std::size_t>(c.keys[i + 16])].centre;
            c.cells.Prefetch(CellKey(ahead.x, ahead.y, c.cell));
        }
        const int k = c.keys[i];
        const Point& centre = keys_[static_cast<std::size_t>(k)].centre;
        int& first = c.cells.Insert(CellKey(centre.x, centre.y, c.cell), k);
        if (first != k) {
            c.nextInCell[static_cast<std::size_t>(k)] = first;
            first = k;
        }
    }
    c.ownCellFirst.resize(static_cast<std::size_t>(namedKeys_));
    for (int k = 0; k < namedKeys_; ++k) {
        if (k + 16 < namedKeys_) {
            const Point& ahead = keys_[static_cast<std::size_t>(k + 16)].centre;
            c.cells.Prefetch(CellKey(ahead.x, ahead.y, c.cell));
        }
        const Point& centre = keys_[static_cast<std::size_t>(k)].centre;
        c.ownCellFirst[static_cast<std::size_t>(k)] = c.cells.Find(CellKey(centre.x, centre.y, c.cell));
    }
}

void Finder::BuildDirectionBuckets(LengthClass& c)
{
    // Buckets as wide as the window of a line of the class's own length.
    const double s = 2.0 * slack_ / (kTau * c.lower * c.lower);
    if (s < 0.5) {
        const double width = 2.0 * std::asin(s);
        c.buckets = static_cast<int>(std::clamp(std::floor(kPi / width), 1.0, 4194304.0));
    }
    // Lines stay in file order within their bucket (a counting sort).
    const double scale = c.buckets / kPi;
    PairKeyMap distinct;
    std::vector<int> bucketOf(c.lines.size());
    std::vector<int> bucketNumber;
    std::vector<int> count;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const Segment& g = segments_[static_cast<std::size_t>(c.lines[i])];
        const double phi = DirectionAngle(g.e.x - g.s.x, g.e.y - g.s.y);
        const int bucket = std::clamp(static_cast<int>(std::floor(phi * scale)), 0, c.buckets - 1);
        const int id = distinct.Insert(PairKey{static_cast<std::uint64_t>(bucket), 0}, static_cast<int>(bucketNumber.size()));
        if (id == static_cast<int>(bucketNumber.size())) {
            bucketNumber.push_back(bucket);
            count.push_back(0);
        }
        bucketOf[i] = id;
        ++count[static_cast<std::size_t>(id)];
    }
    std::vector<int> byNumber(bucketNumber.size());
    for (std::size_t i = 0; i < byNumber.size(); ++i)
        byNumber[i] = static_cast<int>(i);
    std::sort(byNumber.begin(), byNumber.end(), [&](int l, int r) { return bucketNumber[l] < bucketNumber[r]; });
    std::vector<int> fill(bucketNumber.size());
    int total = 0;
    for (int id : byNumber) {
        fill[static_cast<std::size_t>(id)] = total;
        total += count[static_cast<std::size_t>(id)];
    }
    std::vector<int> sorted(c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i)
        sorted[static_cast<std::size_t>(fill[static_cast<std::size_t>(bucketOf[i])]++)] = c.lines[i];
    int at = 0;
    for (int id : byNumber) {
        c.bucketRuns.push_back({bucketNumber[static_cast<std::size_t>(id)], runs_.StartRun()});
        for (int n = count[static_cast<std::size_t>(id)]; n > 0; --n)
            runs_.Add(sorted[static_cast<std::size_t>(at++)]);
    }
    c.allRun = runs_.StartRun();
    for (int line : c.lines)
        runs_.Add(line);
}

// Walks positions pos..end of a run in file order, up to (not including)
// line best; the first live line that passes with a becomes best.
void Finder::Consider(int pos, int end, int a, int& best, Point& bestP)
{
    const Segment& q = segments_[static_cast<std::size_t>(a)];
    auto alive = [this](int line) { return lineDead_[static_cast<std::size_t>(line)] == 0; };
    for (;; ++pos) {
        pos = runs_.NextAlive(pos, end, alive);
        if (pos == end)
            return;
        const int b = runs_.Id(pos);
        if (b >= best)
            return;
        const Segment& p = segments_[static_cast<std::size_t>(b)];
        Point crossing;
        if (CrossingPoint(p.s, p.e, q.s, q.e, crossing) == 1) {
            best = b;
            bestP = crossing;
            return;
        }
    }
}

// The earliest later live line that passes with line a, or INT_MAX.
int Finder::PartnerOf(int a, Point& p)
{
    int best = INT_MAX;
    if (lineWild_[static_cast<std::size_t>(a)]) {
        ConsiderRun(eligibleRun_, a, best, p);
        return best;
    }
    if (lineZero_[static_cast<std::size_t>(a)])
        return best;
    const Segment& q = segments_[static_cast<std::size_t>(a)];
    const double vx = q.e.x - q.s.x;
    const double vy = q.e.y - q.s.y;
    const double vLow = std::max(std::fabs(vx), std::fabs(vy)) * (1.0 - 0x1p-50);
    const double vHigh = (std::fabs(vx) + std::fabs(vy)) * (1.0 + 0x1p-50);
    const Point m((q.s.x + q.e.x) * 0.5, (q.s.y + q.e.y) * 0.5);
    const int own = lineKey_[static_cast<std::size_t>(a)];
    double phi = -1.0;

    for (LengthClass& c : classes_) {
        // (I) midpoints within tau (|u| + |v|) / 2, widened for the rounding
        // of both midpoints and of the window's own arithmetic.
        const double r = (kTau * (c.upper + vHigh) * 0.5 + 8.0 * kEps * bound_) * kWiden + 0x1p-1060;
        auto visitKey = [&](int id) {
            KeyRecord& k = keys_[static_cast<std::size_t>(id)];
            if (k.stamp == a)
                return;
            k.stamp = a;
            if (k.circleHead == k.circleEnd)
                return;
            if (std::fabs(k.centre.x - m.x) > r || std::fabs(k.centre.y - m.y) > r)
                return;
            Consider(runs_.Advance(k.runCursor, k.runEnd, a), k.runEnd, a, best, p);
        };
        const double x0 = std::floor((m.x - r) / c.cell), x1 = std::floor((m.x + r) / c.cell);
        const double y0 = std::floor((m.y - r) / c.cell), y1 = std::floor((m.y + r) / c.cell);
        if ((x1 - x0 + 1.0) * (y1 - y0 + 1.0) > static_cast<double>(c.keys.size())) {
            for (int k : c.keys)
                visitKey(k);
        } else if (own >= 0 && x0 == x1 && y0 == y1) {
            // One cell, so the one that holds m, which is own's centre.
            for (int k = c.ownCellFirst[static_cast<std::size_t>(own)]; k >= 0;
                 k = c.nextInCell[static_cast<std::size_t>(k)])
                visitKey(k);
        } else {
            for (auto ix = static_cast<std::int64_t>(x0); ix <= static_cast<std::int64_t>(x1); ++ix) {
                for (auto iy = static_cast<std::int64_t>(y0); iy <= static_cast<std::int64_t>(y1); ++iy) {
                    for (int k = c.cells.Find(PairKey{static_cast<std::uint64_t>(ix), static_cast<std::uint64_t>(iy)});
                         k >= 0; k = c.nextInCell[static_cast<std::size_t>(k)])
                        visitKey(k);
                }
            }
        }

        // (II) directions with |sin| <= 2 d / (tau |u| |v|).
        const double s = 2.0 * slack_ / (kTau * c.lower * vLow) * kWiden;
        bool everyLine = !(s < 1.0) || c.buckets < 3;
        if (!everyLine) {
            if (phi < 0.0)
                phi = DirectionAngle(vx, vy);
            // asin(s) <= s * pi / 2 for s <= 1.
            const double theta = s * 1.5707963267948968 * kWiden + 0x1p-40;
            const double scale = c.buckets / kPi;
            const double lo = std::floor((phi - theta) * scale);
            const double hi = std::floor((phi + theta) * scale);
            everyLine = hi - lo + 1.0 >= c.buckets;
            if (!everyLine) {
                // The window may wrap around 0 = pi.
                auto visitBuckets = [&](int from, int to) {
                    auto it = std::lower_bound(c.bucketRuns.begin(), c.bucketRuns.end(), std::make_pair(from, INT_MIN));
                    for (; it != c.bucketRuns.end() && it->first <= to; ++it)
                        ConsiderRun(it->second, a, best, p);
                };
                const int n = c.buckets;
                const int from = static_cast<int>(lo);
                const int to = static_cast<int>(hi);
                if (from < 0) {
                    visitBuckets(from + n, n - 1);
                    visitBuckets(0, to);
                } else if (to >= n) {
                    visitBuckets(from, n - 1);
                    visitBuckets(0, to - n);
                } else {
                    visitBuckets(from, to);
                }
            }
        }
        if (everyLine)
            ConsiderRun(c.allRun, a, best, p);
    }
    ConsiderRun(wildRun_, a, best, p);
    return best;
}

// The first unused circle of key leaves; with the last one, every line of
// the key is out of the running for good.
void Finder::TakeCircleOf(int key)
{
    KeyRecord& k = keys_[static_cast<std::size_t>(key)];
    entityTaken_[static_cast<std::size_t>(circleOrder_[static_cast<std::size_t>(k.circleHead++)])] = 1;
    if (k.circleHead < k.circleEnd)
        return;
    for (int at = k.runBegin; at < k.runEnd; ++at)
        lineDead_[static_cast<std::size_t>(runs_.Id(at))] = 1;
}

// One linear pass instead of a linear Remove per entity.
void Finder::RemoveTaken()
{
    Entity* previous = nullptr;
    Entity* at = entities_.head;
    std::size_t index = 0;
    while (at != nullptr) {
        Entity* following = at->next;
        if (entityTaken_[index++]) {
            if (previous == nullptr)
                entities_.head = following;
            else
                previous->next = following;
            at->next = nullptr;
            delete at;
            --entities_.count;
        } else {
            previous = at;
        }
        at = following;
    }
    entities_.tail = previous;
    entities_.cursor = nullptr;
}

// What the query of a line a few ahead will read is asked of the memory
// early, in three steps that each need the one before: the pass is bound by
// cache misses, not arithmetic. A line whose midpoint is a centre reads its
// own key; any other line hashes its midpoint cell. (Always inlined: GCC
// takes a function that only prefetches for one without effects and drops
// the calls.)
inline bool Finder::Asks(int a) const
{
    return a < static_cast<int>(lineUsed_.size()) && !lineUsed_[static_cast<std::size_t>(a)] &&
           !lineWild_[static_cast<std::size_t>(a)];
}

inline void Finder::PrefetchFirst(int a) const
{
    if (!Asks(a))
        return;
    const int own = lineKey_[static_cast<std::size_t>(a)];
    if (own >= 0) {
        __builtin_prefetch(&keys_[static_cast<std::size_t>(own)]);
        for (const LengthClass& c : classes_)
            __builtin_prefetch(&c.ownCellFirst[static_cast<std::size_t>(own)]);
        return;
    }
    const Point m = Mid(a);
    for (const LengthClass& c : classes_)
        c.cells.Prefetch(CellKey(m.x, m.y, c.cell));
}

inline void Finder::PrefetchSecond(int a) const
{
    if (!Asks(a))
        return;
    const int own = lineKey_[static_cast<std::size_t>(a)];
    if (own >= 0) {
        runs_.Prefetch(keys_[static_cast<std::size_t>(own)].runCursor);
        return;
    }
    const Point m = Mid(a);
    for (const LengthClass& c : classes_) {
        const int k = c.cells.Find(CellKey(m.x, m.y, c.cell));
        if (k >= 0)
            __builtin_prefetch(&keys_[static_cast<std::size_t>(k)]);
    }
}

inline void Finder::PrefetchThird(int a) const
{
    if (!Asks(a))
        return;
    const int own = lineKey_[static_cast<std::size_t>(a)];
    if (own < 0)
        return;
    const KeyRecord& k = keys_[static_cast<std::size_t>(own)];
    for (int pos = k.runCursor; pos < k.runEnd && pos < k.runCursor + 2; ++pos) {
        const int line = runs_.Id(pos);
        __builtin_prefetch(&segments_[static_cast<std::size_t>(line)]);
        __builtin_prefetch(&lineDead_[static_cast<std::size_t>(line)]);
    }
}

void Finder::Run(GenericList* points, CQvo1Doc& doc)
{
    Collect();
    BuildKeys();
    BuildClasses();
    runs_.Seal();

    const int lines = static_cast<int>(segments_.size());
    constexpr int kAhead = 24;
    for (int a = 0; a < kAhead; ++a)
        PrefetchFirst(a);
    for (int a = 0; a < kAhead * 2 / 3; ++a)
        PrefetchSecond(a);
    for (int a = 0; a < kAhead / 3; ++a)
        PrefetchThird(a);
    for (int a = 0; a < lines; ++a) {
        PrefetchFirst(a + kAhead);
        PrefetchSecond(a + kAhead * 2 / 3);
        PrefetchThird(a + kAhead / 3);
        if (lineUsed_[static_cast<std::size_t>(a)])
            continue;
        Point p;
        const int b = PartnerOf(a, p);
        if (b == INT_MAX)
            continue;
        lineUsed_[static_cast<std::size_t>(a)] = lineDead_[static_cast<std::size_t>(a)] = 1;
        lineUsed_[static_cast<std::size_t>(b)] = lineDead_[static_cast<std::size_t>(b)] = 1;
        entityTaken_[static_cast<std::size_t>(lineEntity_[static_cast<std::size_t>(a)])] = 1;
        entityTaken_[static_cast<std::size_t>(lineEntity_[static_cast<std::size_t>(b)])] = 1;
        TakeCircleOf(lineKey_[static_cast<std::size_t>(b)]);
        ListAppend(points, &p);
        doc.WidenExtents(p);
    }
    RemoveTaken();
}

}  // namespace

void FindCrosshairsIndexed(EntityList& entities, GenericList* points, CQvo1Doc& doc)
{
    Finder finder(entities);
    finder.Run(points, doc);
}
