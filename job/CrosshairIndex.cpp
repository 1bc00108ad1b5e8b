#include "job/CrosshairIndex.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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
// signed areas of CrossingPoint are then exactly
//     S1 = U - X,  S3 = -(U + X),  S2 = V - X,  S4 = -(V + X)
// (A1 to A4 are their magnitudes). Computed, each is off by at most
// d = 16 eps G^2 + 2^-1070, where G bounds every coordinate (|error| <=
// gamma4 * sum |dy| |x| <= 4 eps * G * 4G, plus three underflows). A
// passing pair has four computed magnitudes equal and the first and third
// signed areas equal (q's ends on opposite sides of p's line), so
//     |U| <= d                      (S1 - S3 = 2U, and computed they agree)
//     min(|V|, |X|) <= d            (||V - X| - |V + X|| = 2 min(|V|, |X|)).
// Pick a threshold T = d / tau (tau = 2^-6). Either
//  (I)  |X| > T: then |V| <= d too, and w = (U v - V u) / cross(u, v)
//       gives |w| <= d (|u| + |v|) / (2 |X|) < tau (|u| + |v|) / 2: the
//       midpoints nearly coincide (the true crosshair, whatever the angle);
//  (II) |X| <= T: |u| |v| |sin angle| = 2 |X| <= 2 d / tau, the lines are
//       nearly parallel, and |U| <= d puts A's midpoint within d / |u| of
//       B's line: the two lie on nearly one line. Two parallel sides of a
//       parallelogram (in a shuffled grid, the arms of two crosshairs) no
//       longer pass unless they are a rounding apart; what passes here are
//       near-collinear pairs whose areas are rounding noise (on decimal
//       coordinates, two vertical arms of one column now and then).
// No other pair passes. When the arithmetic is exact (every coordinate of
// both lines a whole multiple of one 2^e, e >= -537, below 2^(e + 25) in
// magnitude: Exact), the computed areas are the exact ones and a pass
// needs U = 0, X != 0 (else S1 = 0) and so V = 0 and w = 0: B's midpoint
// is A's own, bit for bit (the same exact sum rounds the same way), found
// by (I). So (II) is asked only of classes whose pairs with A may round,
// and its index is built at the first such question.
//
// Both families are searched per length class of B (|u| between Lc and
// Uc), which turns the bounds into query windows: (I) a square of
// half-width tau (Uc + |v|) / 2 around A's midpoint over the circle
// centres; (II) a direction window |sin| <= 2 d / (tau Lc |v|) over B's
// direction, in buckets as wide as the window of a line of length Lc, and
// within each bucket a strip across its middle direction n: A's midpoint
// lies within d / Lc of B's line, so its offset cross(n, m) differs from
// B's by at most d / Lc plus the angle between n and B (half a bucket)
// times the distance of the midpoints (at most 2 sqrt(2) G). Flat lines
// (both ends at one y) of the class sit in levels by that y instead: a
// partner's level lies within d / Lc of A's midpoint, and a flat A skips
// its own level, where all four areas are exactly 0 (every difference of y
// is). So the arms of a row of marks never look at each other, while those
// of a column (x equal, but the areas rounded) still do. The windows
// are widened for the rounding of midpoints, angles, offsets and the
// window arithmetic. A window too wide to help falls back to every
// eligible line of the class. Lines with a coordinate beyond 2^400 or not
// finite (areas may overflow) are paired with every candidate; a
// zero-length line never passes (two of its areas are exactly 0).
//
// Every candidate is decided by CrossingPoint itself, in file order within
// each window, and the earliest passing line over all windows is B. Lines
// that are used, or whose centre has no unused circle left, are skipped for
// good (AliveRuns), so the cost stays near-linear.
//
// Copies (lines bit for bit the same) answer every test alike: a line A
// that found no partner tells that its later copies find none either (they
// ask the same tests of fewer later live lines), and a candidate that fails
// with A is passed over together with the copies right behind it in its run.
// Past its budget of pair tests (a candidate asked, a key or run looked at)
// the pass stops with what it found.
//
// Since B is the earliest over all windows, the order in which a window's
// keys are visited changes nothing; nor does which circle of P is taken
// while the pass runs, only how many: a key's circles leave in file order,
// so RemoveTaken takes the first of them, as many as the pass used.
//
// The layout serves the order of the pass and changes no window: keys are
// numbered by the first line whose midpoint names them, and a midpoint
// window that lies in one cell around a midpoint which is itself a centre
// takes that cell's keys from a table by key instead of the hash map (it
// is the same cell: floor is monotone, so a one-cell window's cell is the
// cell of its midpoint).

namespace {

// Lines, keys, runs and positions are numbered with int throughout; the
// vectors take those numbers through this.
constexpr std::size_t At(int i)
{
    return static_cast<std::size_t>(i);
}
template <class T>
std::size_t At(T) = delete;  // any other type is a slip

constexpr double kEps = 0x1p-53;
constexpr double kTau = 0x1p-6;
constexpr double kModerate = 0x1p400;
constexpr double kPi = 3.14159265358979323846;
constexpr double kWiden = 1.0 + 0x1p-30;

struct Segment {
    Point s;
    Point e;
};
static_assert(sizeof(Segment) == 4 * sizeof(double));  // copies compare by their bytes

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

// The exponent of the lowest set bit of v: v is a whole multiple of
// 2^LowExponent(v). INT_MAX for 0, which lies on every grid.
int LowExponent(double v)
{
    if (v == 0.0)
        return INT_MAX;
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    // A normal value is (2^52 + mantissa) 2^(biased - 1075), a subnormal
    // one mantissa 2^-1074. Only finite values get here.
    if (biased == 0)
        return -1074 + __builtin_ctzll(mantissa);
    mantissa |= std::uint64_t{1} << 52;
    return biased - 1075 + __builtin_ctzll(mantissa);
}

// The cell number of v. Every value a window asks about lies within 2^50
// cells of 0; the centres of keys that only lines beyond 2^400 name (which
// never ask) may not, and are clamped so that the conversion stays defined.
std::int64_t CellOf(double v, double cell)
{
    const double q = std::floor(v / cell);
    if (!(q > -0x1p62))
        return -(std::int64_t{1} << 62);
    if (!(q < 0x1p62))
        return std::int64_t{1} << 62;
    return static_cast<std::int64_t>(q);
}

PairKey CellKey(double x, double y, double cell)
{
    return PairKey{static_cast<std::uint64_t>(CellOf(x, cell)), static_cast<std::uint64_t>(CellOf(y, cell))};
}

// One circle centre (a key) with what a query needs of it, in one place
// (32 bytes: a record never straddles two cache lines). Its eligible lines
// are run number key of runs_, so the run's start needs no field.
struct KeyRecord {
    Point centre;
    int circlesLeft;  // unused circles centred here
    int runCursor;    // its eligible lines: first not yet behind the pass
    int runEnd;
    int stamp;  // the last line A that looked at it
};
static_assert(sizeof(KeyRecord) == 32);

// What the pass knows of each line, in one byte.
enum LineState : unsigned char {
    kUsed = 1,  // taken as A or B
    kDead = 2,  // used, or its centre has no unused circle: never B again
    kWild = 4,  // a coordinate beyond 2^400 or not finite
    kZero = 8,  // both ends at one point
};

// The exponent of the lowest set bit over a segment's coordinates, and
// their largest magnitude (see Exact).
int SegmentLowExponent(const Segment& g)
{
    return std::min({LowExponent(g.s.x), LowExponent(g.s.y), LowExponent(g.e.x), LowExponent(g.e.y)});
}

double SegmentMagnitude(const Segment& g)
{
    return std::max({std::fabs(g.s.x), std::fabs(g.s.y), std::fabs(g.e.x), std::fabs(g.e.y)});
}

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
    // Line window: buckets of width pi / buckets by direction, each cut
    // into strips of width rhoCell across its own reference direction; a
    // strip holds the lines whose midpoint lies in it, in file order.
    int buckets = 1;
    std::vector<std::pair<int, Point>> bucketDirections;  // (bucket, its reference direction), by bucket
    double rhoHalf = 0.0;                                 // how far across a partner's midpoint may lie
    double rhoCell = 0.0;
    PairKeyMap strips;  // (bucket, strip) -> run of lineRuns
    // Lines with both ends at one y ("flat") sit in runs by that y
    // (levels) instead: two flat lines at one y have all four areas exactly
    // 0, so a flat line skips its own level. Levels by cell of y, a cell
    // naming its first level, the others following through nextLevel.
    std::vector<std::pair<double, int>> levels;  // (y, run of lineRuns)
    std::vector<int> nextLevel;
    PairKeyMap levelCells;
    double levelHalf = 0.0;
    double levelCell = 0.0;
    int allRun = -1;
    // Built at the first query that needs it (never, when every line lies
    // on one coarse binary grid), so it has runs of its own.
    bool lineWindowBuilt = false;
    AliveRuns lineRuns;
    std::vector<int> lineRepeats;  // see Finder::Repeats
    // Each position's line, so that a walk along a strip or level reads
    // memory in order (a column of marks is walked often).
    std::vector<Segment> runSegments;
    // The coarsest binary grid all coordinates of the class lie on, and
    // their largest magnitude (see Exact).
    int lowExponent = INT_MAX;
    double magnitude = 0.0;
};

class Finder {
    friend class QueryPrefetch;

public:
    Finder(EntityList& entities, FinderMargins* margins, FinderBudget* budget)
        : entities_(entities), margins_(margins), budget_(budget)
    {}

    void Run(GenericList* points, CQvo1Doc& doc);

private:
    void Collect();
    void BuildKeys();
    void BuildClasses();
    void BuildMidpointGrid(LengthClass& c);
    void BuildLineWindow(LengthClass& c);
    bool Exact(int a, const LengthClass& c) const;
    double MidpointWindow(const LengthClass& c, double vx, double vy) const;
    double DirectionWindow(const LengthClass& c, double vx, double vy) const;
    const LengthClass* ClassOf(int line) const;
    void Measure(int a, int b);
    void ConsiderLineWindow(LengthClass& c, int a, int& best, Point& bestP);
    int PartnerOf(int a, Point& p, int& bestKey);
    // The grid cells of class c that a midpoint window of half-width r
    // around m covers (floor of each end over the cell size).
    struct CellSpan {
        double x0, x1, y0, y1;
        bool One() const { return x0 == x1 && y0 == y1; }
        double Cells() const { return (x1 - x0 + 1.0) * (y1 - y0 + 1.0); }
    };
    static CellSpan SpanOf(const LengthClass& c, const Point& m, double r)
    {
        return CellSpan{std::floor((m.x - r) / c.cell), std::floor((m.x + r) / c.cell), std::floor((m.y - r) / c.cell),
                        std::floor((m.y + r) / c.cell)};
    }
    void Consider(AliveRuns& runs, const std::vector<int>& repeats, const Segment* inRunOrder, int pos, int end, int a,
                  int& best, Point& bestP);
    void ConsiderRun(int run, int a, int& best, Point& bestP)
    {
        Consider(runs_, runRepeats_, nullptr, runs_.After(run, a), runs_.End(run), a, best, bestP);
    }
    void ConsiderLineRun(LengthClass& c, int run, int a, int& best, Point& bestP)
    {
        ++tests_;
        Consider(c.lineRuns, c.lineRepeats, c.runSegments.data(), c.lineRuns.After(run, a), c.lineRuns.End(run), a,
                 best, bestP);
    }
    std::vector<int> Repeats(const AliveRuns& runs, const Segment* inRunOrder) const;
    bool CopyOfLone(int a) const;
    void AddLone(int a);
    void AddToLineRun(LengthClass& c, int line)
    {
        c.lineRuns.Add(line);
        c.runSegments.push_back(segments_[At(line)]);
    }
    void TakeCircleOf(int key);
    void RemoveTaken();

    Point Mid(int line) const
    {
        const Segment& g = segments_[At(line)];
        return Point((g.s.x + g.e.x) * 0.5, (g.s.y + g.e.y) * 0.5);
    }

    bool Is(int line, unsigned char state) const { return (lineState_[At(line)] & state) != 0; }
    void Mark(int line, unsigned char state) { lineState_[At(line)] |= state; }

    EntityList& entities_;
    FinderMargins* margins_;
    FinderBudget* budget_;
    std::int64_t tests_ = 0;

    // The lines that found no partner, by their bits (open addressing,
    // a slot holds a line): their later copies find none either.
    std::vector<int> lone_;
    std::size_t loneCount_ = 0;
    std::vector<int> runRepeats_;       // of runs_ (see Repeats)
    std::vector<int> eligibleRepeats_;  // of eligibleRuns_

    // Lines and circles are numbered in file order; RemoveTaken tells them
    // apart among the entities as Collect did, so no entity numbers are kept.
    std::vector<Segment> segments_;
    std::vector<unsigned char> lineState_;
    std::vector<int> lineKey_;

    std::vector<Point> circleCentre_;  // of each circle with a usable centre (until the keys are built)
    std::vector<int> circleKey_;       // its key
    std::vector<KeyRecord> keys_;

    AliveRuns runs_;     // run k: the eligible lines of key k, then the wild ones
    int namedKeys_ = 0;  // keys 0..namedKeys_-1 are some line's midpoint
    int wildRun_ = -1;
    // Every eligible line, for a line beyond 2^400 (built at its first query).
    AliveRuns eligibleRuns_;
    bool eligibleBuilt_ = false;
    std::vector<LengthClass> classes_;

    double bound_ = 0.0;  // G: every coordinate of a moderate line
    double slack_ = 0.0;  // d: the error of one computed area
};

// Only these two kinds answer the finder's questions; the exact type is all
// it needs to know. A NaN centre equals no point, so such a circle is none.
enum class Kind { kOther, kLine, kCircle };

Kind KindOf(const Entity& e)
{
    const std::type_info& type = typeid(e);
    if (type == typeid(LineEntity))
        return Kind::kLine;
    if (type == typeid(CircleEntity)) {
        const auto& circle = static_cast<const CircleEntity&>(e);
        if (!std::isnan(circle.centre.x) && !std::isnan(circle.centre.y))
            return Kind::kCircle;
    }
    return Kind::kOther;
}

void Finder::Collect()
{
    // Reserved pages that are never touched cost no memory.
    const auto expected = static_cast<std::size_t>(std::max(entities_.count, 0));
    segments_.reserve(expected);
    circleCentre_.reserve(expected);
    for (Entity* e = entities_.head; e != nullptr; e = e->next) {
        switch (KindOf(*e)) {
        case Kind::kLine: {
            const auto* line = static_cast<const LineEntity*>(e);
            segments_.push_back(Segment{line->start, line->end});
            break;
        }
        case Kind::kCircle:
            circleCentre_.push_back(static_cast<const CircleEntity*>(e)->centre);
            break;
        case Kind::kOther:
            break;
        }
    }
    const std::size_t n = segments_.size();
    lineState_.assign(n, kDead);
    lineKey_.assign(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        const Segment& g = segments_[i];
        if (!IsModerate(g.s) || !IsModerate(g.e)) {
            lineState_[i] |= kWild;
            continue;
        }
        bound_ = std::max(bound_, SegmentMagnitude(g));
        if (g.s == g.e)
            lineState_[i] |= kZero;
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
        if (number[At(k)] < 0)
            number[At(k)] = next++;
        k = number[At(k)];
    }
    namedKeys_ = next;
    for (int& n : number) {
        if (n < 0)
            n = next++;
    }
    keys_.assign(centres.size(), KeyRecord{Point(), 0, 0, 0, -1});
    for (std::size_t k = 0; k < centres.size(); ++k)
        keys_[At(number[k])].centre = centres[k];
    std::vector<Point>().swap(centres);
    std::vector<Point>().swap(circleCentre_);
    for (int& k : circleKey) {
        k = number[At(k)];
        ++keys_[At(k)].circlesLeft;
    }
    circleKey_ = std::move(circleKey);

    // Eligible lines by key (a counting sort keeps file order), and the two
    // catch-all runs.
    std::vector<int> keyLines(keys_.size() + 1, 0);
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (lineKey_[i] >= 0) {
            ++keyLines[At(lineKey_[i]) + 1];
            lineState_[i] &= static_cast<unsigned char>(~kDead);
        }
    }
    for (std::size_t k = 0; k < keys_.size(); ++k)
        keyLines[k + 1] += keyLines[k];
    std::vector<int> byKey(static_cast<std::size_t>(keyLines.back()));
    {
        std::vector<int> fill(keyLines.begin(), keyLines.end() - 1);
        for (std::size_t i = 0; i < segments_.size(); ++i) {
            if (lineKey_[i] >= 0)
                byKey[At(fill[At(lineKey_[i])]++)] = static_cast<int>(i);
        }
    }
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        // Run number k: TakeCircleOf finds the key's lines by it.
        const int run = runs_.StartRun();
        keys_[k].runCursor = runs_.Begin(run);
        for (int at = keyLines[k]; at < keyLines[k + 1]; ++at)
            runs_.Add(byKey[At(at)]);
        keys_[k].runEnd = keys_[k].runCursor + (keyLines[k + 1] - keyLines[k]);
    }
    wildRun_ = runs_.StartRun();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (lineKey_[i] >= 0 && Is(static_cast<int>(i), kWild))
            runs_.Add(static_cast<int>(i));
    }
}

void Finder::BuildClasses()
{
    // Exponents run from -1074 to 401 for the lines that get here.
    std::vector<int> classOf(1500, -1);
    std::vector<short> lineClass(segments_.size(), -1);
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        if (lineKey_[i] < 0 || Is(static_cast<int>(i), kWild | kZero))
            continue;
        const Segment& g = segments_[i];
        const double size = std::max(std::fabs(g.e.x - g.s.x), std::fabs(g.e.y - g.s.y));
        const int exponent = std::ilogb(size);
        int& id = classOf[At(exponent + 1075)];
        if (id < 0) {
            id = static_cast<int>(classes_.size());
            classes_.emplace_back();
            LengthClass& c = classes_.back();
            c.exponent = exponent;
            c.lower = std::ldexp(1.0, exponent) * (1.0 - 0x1p-50);
            c.upper = std::ldexp(1.0, exponent + 1) * 1.4142136;
        }
        LengthClass& c = classes_[At(id)];
        lineClass[i] = static_cast<short>(id);
        c.lines.push_back(static_cast<int>(i));
        c.lowExponent = std::min(c.lowExponent, SegmentLowExponent(g));
        c.magnitude = std::max(c.magnitude, SegmentMagnitude(g));
    }
    // Each class's keys, by key: walking the keys' runs in turn reads them
    // front to back, and a key is listed once per class it has lines of.
    // (Which order a class lists its keys in changes no result: a window
    // takes the earliest passing line over all keys it visits.)
    std::vector<int> lastKey(classes_.size(), -1);
    for (int k = 0; k < namedKeys_; ++k) {
        for (int at = keys_[At(k)].runCursor; at < keys_[At(k)].runEnd; ++at) {
            const int id = lineClass[At(runs_.Id(at))];
            if (id >= 0 && lastKey[At(id)] != k) {
                lastKey[At(id)] = k;
                classes_[At(id)].keys.push_back(k);
            }
        }
    }
    std::vector<short>().swap(lineClass);
    for (LengthClass& c : classes_)
        BuildMidpointGrid(c);
}

void Finder::BuildMidpointGrid(LengthClass& c)
{
    // A cell some sixteen times the widest window of the class, so that
    // most windows lie in one cell (the one ownCellFirst answers without a
    // lookup); never so small that cell numbers overflow.
    c.cell = std::max({kTau * c.upper * 16.0, bound_ * 0x1p-40, 0x1p-1000});
    c.cells = PairKeyMap(c.keys.size());
    c.nextInCell.assign(keys_.size(), -1);
    // A cell's first key stays its first (later ones go in behind it), so
    // each key of the class learns its own cell's first as it goes in; the
    // other named keys look theirs up.
    constexpr int kUnknown = -2;
    c.ownCellFirst.assign(At(namedKeys_), kUnknown);
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        if (i + 16 < c.keys.size()) {
            const Point& ahead = keys_[At(c.keys[i + 16])].centre;
            c.cells.Prefetch(CellKey(ahead.x, ahead.y, c.cell));
        }
        const int k = c.keys[i];
        const Point& centre = keys_[At(k)].centre;
        const int first = c.cells.Insert(CellKey(centre.x, centre.y, c.cell), k);
        if (first != k) {
            c.nextInCell[At(k)] = c.nextInCell[At(first)];
            c.nextInCell[At(first)] = k;
        }
        if (k < namedKeys_)
            c.ownCellFirst[At(k)] = first;
    }
    for (int k = 0; k < namedKeys_; ++k) {
        if (c.ownCellFirst[At(k)] != kUnknown)
            continue;
        const Point& centre = keys_[At(k)].centre;
        c.ownCellFirst[At(k)] = c.cells.Find(CellKey(centre.x, centre.y, c.cell));
    }
}

void Finder::BuildLineWindow(LengthClass& c)
{
    // Buckets as wide as the direction window of a line of the class's own
    // length.
    const double s = 2.0 * slack_ / (kTau * c.lower * c.lower);
    if (s < 0.5) {
        const double width = 2.0 * std::asin(s);
        c.buckets = static_cast<int>(std::clamp(std::floor(kPi / width), 1.0, 4194304.0));
    }
    // A partner's midpoint lies within d / |u| of the line through the
    // other midpoint along u; measured across a bucket's reference
    // direction (its middle, at most half a bucket and the rounding of the
    // angle from u's), the midpoints, up to 2 sqrt(2) G apart, may drift
    // apart by that angle times their distance, and each of the two
    // computed offsets is off by at most 6 eps G.
    const double width = kPi / c.buckets;
    c.rhoHalf =
        (slack_ / c.lower + (width * 0.5 + 0x1p-40) * 2.8284271247461907 * bound_ + 24.0 * kEps * bound_) * kWiden +
        0x1p-1060;
    c.rhoCell = std::max(2.0 * c.rhoHalf, 0x1p-1000);
    c.lineWindowBuilt = true;
    c.allRun = c.lineRuns.StartRun();
    for (int line : c.lines)
        AddToLineRun(c, line);
    if (c.buckets < 3) {
        c.lineRuns.Seal();
        c.lineRepeats = Repeats(c.lineRuns, c.runSegments.data());
        return;  // every query takes allRun
    }

    // Lines stay in file order within their strip or level (a counting
    // sort); levels are keyed apart from strips by a bucket number no
    // bucket has.
    const double scale = c.buckets / kPi;
    constexpr std::uint64_t kLevel = ~std::uint64_t{0};
    c.levelHalf = (slack_ / c.lower + 8.0 * kEps * bound_) * kWiden + 0x1p-1060;
    c.levelCell = std::max({2.0 * c.levelHalf, bound_ * 0x1p-50, 0x1p-1000});
    PairKeyMap buckets;
    PairKeyMap distinct(c.lines.size());
    std::vector<int> stripOf(c.lines.size());
    std::vector<PairKey> stripKey;
    std::vector<int> count;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const int line = c.lines[i];
        const Segment& g = segments_[At(line)];
        if (g.s.y == g.e.y) {
            const PairKey key{kLevel, ExactBits(g.s.y)};
            const int id = distinct.Insert(key, static_cast<int>(stripKey.size()));
            if (id == static_cast<int>(stripKey.size())) {
                stripKey.push_back(key);
                count.push_back(0);
            }
            stripOf[i] = id;
            ++count[At(id)];
            continue;
        }
        const double phi = DirectionAngle(g.e.x - g.s.x, g.e.y - g.s.y);
        const int bucket = std::clamp(static_cast<int>(std::floor(phi * scale)), 0, c.buckets - 1);
        int& slot =
            buckets.Insert(PairKey{static_cast<std::uint64_t>(bucket), 0}, static_cast<int>(c.bucketDirections.size()));
        if (slot == static_cast<int>(c.bucketDirections.size())) {
            const double middle = (bucket + 0.5) * width;
            c.bucketDirections.push_back({bucket, Point(std::cos(middle), std::sin(middle))});
        }
        const Point& n = c.bucketDirections[At(slot)].second;
        const Point m = Mid(line);
        const double rho = n.x * m.y - n.y * m.x;
        const PairKey key{static_cast<std::uint64_t>(bucket), static_cast<std::uint64_t>(CellOf(rho, c.rhoCell))};
        const int id = distinct.Insert(key, static_cast<int>(stripKey.size()));
        if (id == static_cast<int>(stripKey.size())) {
            stripKey.push_back(key);
            count.push_back(0);
        }
        stripOf[i] = id;
        ++count[At(id)];
    }
    std::sort(c.bucketDirections.begin(), c.bucketDirections.end(),
              [](const std::pair<int, Point>& l, const std::pair<int, Point>& r) { return l.first < r.first; });
    std::vector<int> fill(stripKey.size());
    int total = 0;
    for (std::size_t id = 0; id < stripKey.size(); ++id) {
        fill[id] = total;
        total += count[id];
    }
    std::vector<int> sorted(c.lines.size());
    for (std::size_t i = 0; i < c.lines.size(); ++i)
        sorted[At(fill[At(stripOf[i])]++)] = c.lines[i];
    c.strips = PairKeyMap(stripKey.size());
    int at = 0;
    for (std::size_t id = 0; id < stripKey.size(); ++id) {
        const int run = c.lineRuns.StartRun();
        if (stripKey[id].a == kLevel) {
            const double y = segments_[At(sorted[At(at)])].s.y;
            c.levels.push_back({y, run});
        } else {
            c.strips.Insert(stripKey[id], run);
        }
        for (int k = count[id]; k > 0; --k)
            AddToLineRun(c, sorted[At(at++)]);
    }
    c.lineRuns.Seal();
    c.lineRepeats = Repeats(c.lineRuns, c.runSegments.data());
    c.levelCells = PairKeyMap(c.levels.size());
    c.nextLevel.assign(c.levels.size(), -1);
    for (int l = static_cast<int>(c.levels.size()) - 1; l >= 0; --l) {
        const auto cell = CellOf(c.levels[At(l)].first, c.levelCell);
        int& first = c.levelCells.Insert(PairKey{static_cast<std::uint64_t>(cell), 0}, l);
        if (first != l) {
            c.nextLevel[At(l)] = first;
            first = l;
        }
    }
}

// True when every area of line a with any line of class c is computed
// without rounding: all their coordinates are whole multiples of one 2^e
// (e >= -537, so no product underflows) below 2^(e + 25) in magnitude, so
// that differences stay below 2^26, products below 2^51 and the sums below
// 2^53 units of the grid.
bool Finder::Exact(int a, const LengthClass& c) const
{
    const Segment& g = segments_[At(a)];
    const int e = std::min(SegmentLowExponent(g), c.lowExponent);
    const double m = std::max(SegmentMagnitude(g), c.magnitude);
    if (e >= 1000)
        return true;  // only zeros
    return e >= -537 && m < std::ldexp(1.0, e + 25);
}

// (I): the half-width of the square around A's midpoint (A along (vx, vy))
// that holds the centre of every partner of class c: tau (Uc + |v|) / 2,
// widened for the rounding of both midpoints and of this arithmetic.
double Finder::MidpointWindow(const LengthClass& c, double vx, double vy) const
{
    const double vHigh = (std::fabs(vx) + std::fabs(vy)) * (1.0 + 0x1p-50);
    return (kTau * (c.upper + vHigh) * 0.5 + 8.0 * kEps * bound_) * kWiden + 0x1p-1060;
}

// (II): the largest |sin| of the angle between A and a partner of class c,
// 2 d / (tau Lc |v|), widened; 1 or more when it rules nothing out.
double Finder::DirectionWindow(const LengthClass& c, double vx, double vy) const
{
    const double vLow = std::max(std::fabs(vx), std::fabs(vy)) * (1.0 - 0x1p-50);
    return 2.0 * slack_ / (kTau * c.lower * vLow) * kWiden;
}

// Walks positions pos..end of a run in file order, up to (not including)
// line best; the first live line that passes with a becomes best.
void Finder::Consider(AliveRuns& runs, const std::vector<int>& repeats, const Segment* inRunOrder, int pos, int end,
                      int a, int& best, Point& bestP)
{
    const Segment& q = segments_[At(a)];
    auto alive = [this](int line) { return !Is(line, kDead); };
    for (;; ++pos) {
        pos = runs.NextAlive(pos, end, alive);
        if (pos == end)
            return;
        const int b = runs.Id(pos);
        if (b >= best)
            return;
        const Segment& p = inRunOrder != nullptr ? inRunOrder[pos] : segments_[At(b)];
        Point crossing;
        ++tests_;
        if (CrossingPoint(p.s, p.e, q.s, q.e, crossing) == 1) {
            best = b;
            bestP = crossing;
            return;
        }
        // Its copies right behind it fail as it did.
        pos = std::min(repeats[At(pos)], end) - 1;
    }
}

// The strips of class c that may hold a nearly parallel partner of line a:
// directions with |sin| <= 2 d / (tau |u| |v|), midpoints within
// rhoHalf across each bucket's reference direction.
void Finder::ConsiderLineWindow(LengthClass& c, int a, int& best, Point& bestP)
{
    if (!c.lineWindowBuilt)
        BuildLineWindow(c);
    const Segment& q = segments_[At(a)];
    const double vx = q.e.x - q.s.x;
    const double vy = q.e.y - q.s.y;
    const double s = DirectionWindow(c, vx, vy);
    if (!(s < 1.0) || c.buckets < 3) {
        ConsiderLineRun(c, c.allRun, a, best, bestP);
        return;
    }
    const double phi = DirectionAngle(vx, vy);
    // asin(s) <= s * pi / 2 for s <= 1.
    const double theta = s * 1.5707963267948968 * kWiden + 0x1p-40;
    const double scale = c.buckets / kPi;
    const double lo = std::floor((phi - theta) * scale);
    const double hi = std::floor((phi + theta) * scale);
    if (hi - lo + 1.0 >= c.buckets) {
        ConsiderLineRun(c, c.allRun, a, best, bestP);
        return;
    }
    const Point m = Mid(a);
    // Rounding of the offset and of the window's ends.
    const double half = c.rhoHalf + 8.0 * kEps * bound_;
    auto visitBuckets = [&](int from, int to) {
        auto it = std::lower_bound(c.bucketDirections.begin(), c.bucketDirections.end(), from,
                                   [](const std::pair<int, Point>& e, int bucket) { return e.first < bucket; });
        for (; it != c.bucketDirections.end() && it->first <= to; ++it) {
            const Point& n = it->second;
            const double rho = n.x * m.y - n.y * m.x;
            const auto first = CellOf(rho - half, c.rhoCell);
            const auto last = CellOf(rho + half, c.rhoCell);
            for (std::int64_t strip = first; strip <= last; ++strip) {
                const int run =
                    c.strips.Find(PairKey{static_cast<std::uint64_t>(it->first), static_cast<std::uint64_t>(strip)});
                if (run >= 0)
                    ConsiderLineRun(c, run, a, best, bestP);
            }
        }
    };
    // The window may wrap around 0 = pi.
    const int n = c.buckets;
    const int from = static_cast<int>(lo);
    const int to = static_cast<int>(hi);
    if (from <= 0 || to >= n) {
        // Bucket 0 holds the flat lines: A's midpoint lies within d / Lc of
        // a flat partner's y.
        const bool flat = q.s.y == q.e.y;
        const auto first = CellOf(m.y - c.levelHalf, c.levelCell);
        const auto last = CellOf(m.y + c.levelHalf, c.levelCell);
        for (std::int64_t cell = first; cell <= last; ++cell) {
            for (int l = c.levelCells.Find(PairKey{static_cast<std::uint64_t>(cell), 0}); l >= 0;
                 l = c.nextLevel[At(l)]) {
                if (!(flat && c.levels[At(l)].first == q.s.y))
                    ConsiderLineRun(c, c.levels[At(l)].second, a, best, bestP);
            }
        }
    }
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

// The earliest later live line that passes with line a, or INT_MAX; its
// key in bestKey when the pass knows it without looking (else -1).
int Finder::PartnerOf(int a, Point& p, int& bestKey)
{
    int best = INT_MAX;
    bestKey = -1;
    if (Is(a, kWild)) {
        if (!eligibleBuilt_) {
            eligibleBuilt_ = true;
            eligibleRuns_.StartRun();
            for (int line = 0; line < static_cast<int>(segments_.size()); ++line) {
                if (lineKey_[At(line)] >= 0)
                    eligibleRuns_.Add(line);
            }
            eligibleRuns_.Seal();
            eligibleRepeats_ = Repeats(eligibleRuns_, nullptr);
        }
        Consider(eligibleRuns_, eligibleRepeats_, nullptr, eligibleRuns_.After(0, a), eligibleRuns_.End(0), a, best, p);
        return best;
    }
    if (Is(a, kZero))
        return best;
    const Segment& q = segments_[At(a)];
    const double vx = q.e.x - q.s.x;
    const double vy = q.e.y - q.s.y;
    const Point m((q.s.x + q.e.x) * 0.5, (q.s.y + q.e.y) * 0.5);
    const int own = lineKey_[At(a)];

    for (LengthClass& c : classes_) {
        // (I) midpoints within tau (|u| + |v|) / 2, widened for the rounding
        // of both midpoints and of the window's own arithmetic.
        const double r = MidpointWindow(c, vx, vy);
        auto visitKey = [&](int id) {
            ++tests_;
            KeyRecord& k = keys_[At(id)];
            if (k.stamp == a)
                return;
            k.stamp = a;
            if (k.circlesLeft == 0)
                return;
            if (std::fabs(k.centre.x - m.x) > r || std::fabs(k.centre.y - m.y) > r)
                return;
            const int was = best;
            Consider(runs_, runRepeats_, nullptr, runs_.Advance(k.runCursor, k.runEnd, a), k.runEnd, a, best, p);
            if (best != was)
                bestKey = id;
        };
        const CellSpan span = SpanOf(c, m, r);
        const double x0 = span.x0, x1 = span.x1, y0 = span.y0, y1 = span.y1;
        if (span.Cells() > static_cast<double>(c.keys.size())) {
            for (int k : c.keys)
                visitKey(k);
        } else if (own >= 0 && span.One()) {
            // One cell, so the one that holds m, which is own's centre.
            for (int k = c.ownCellFirst[At(own)]; k >= 0; k = c.nextInCell[At(k)])
                visitKey(k);
        } else {
            for (auto ix = static_cast<std::int64_t>(x0); ix <= static_cast<std::int64_t>(x1); ++ix) {
                for (auto iy = static_cast<std::int64_t>(y0); iy <= static_cast<std::int64_t>(y1); ++iy) {
                    for (int k = c.cells.Find(PairKey{static_cast<std::uint64_t>(ix), static_cast<std::uint64_t>(iy)});
                         k >= 0; k = c.nextInCell[At(k)])
                        visitKey(k);
                }
            }
        }

        // (II) nearly parallel lines on nearly one line; none can pass when
        // the arithmetic is exact.
        if (!Exact(a, c)) {
            const int was = best;
            ConsiderLineWindow(c, a, best, p);
            if (best != was)
                bestKey = -1;
        }
    }
    const int was = best;
    ConsiderRun(wildRun_, a, best, p);
    if (best != was)
        bestKey = -1;
    return best;
}

const LengthClass* Finder::ClassOf(int line) const
{
    const Segment& g = segments_[At(line)];
    const int exponent = std::ilogb(std::max(std::fabs(g.e.x - g.s.x), std::fabs(g.e.y - g.s.y)));
    for (const LengthClass& c : classes_)
        if (c.exponent == exponent)
            return &c;
    return nullptr;
}

// How far inside the windows of the argument above the accepted pair (a, b)
// lay, measured on the pair itself: (I) the distance of the midpoints
// against the midpoint window; (II) the angle against the direction window
// and A's midpoint's distance from B's line against d / Lc. The pair needs
// to lie inside one of the two (a fraction below 1), else the argument is
// wrong. Pairs with a line beyond 2^400 were asked of everything.
void Finder::Measure(int a, int b)
{
    if (Is(a, kWild) || Is(b, kWild))
        return;
    const LengthClass* c = ClassOf(b);
    if (c == nullptr)
        return;
    const Segment& q = segments_[At(a)];
    const Segment& p = segments_[At(b)];
    const double vx = q.e.x - q.s.x, vy = q.e.y - q.s.y;
    const double ux = p.e.x - p.s.x, uy = p.e.y - p.s.y;
    const Point m = Mid(a);
    const Point centre = Mid(b);
    const double midpoint = std::max(std::fabs(centre.x - m.x), std::fabs(centre.y - m.y)) / MidpointWindow(*c, vx, vy);
    double line = std::numeric_limits<double>::infinity();
    if (!Exact(a, *c)) {
        const double sine = std::fabs(ux * vy - uy * vx) / (std::hypot(ux, uy) * std::hypot(vx, vy));
        const double direction = sine / std::min(DirectionWindow(*c, vx, vy), 1.0);
        const double offset =
            std::fabs(ux * (m.y - centre.y) - uy * (m.x - centre.x)) / std::hypot(ux, uy) / (slack_ / c->lower);
        line = std::max(direction, offset);
        if (line < midpoint) {
            margins_->direction = std::max(margins_->direction, direction);
            margins_->offset = std::max(margins_->offset, offset);
        }
    }
    if (midpoint <= line)
        margins_->midpoint = std::max(margins_->midpoint, midpoint);
    margins_->largest = std::max(margins_->largest, std::min(midpoint, line));
    ++margins_->pairs;
}

// The first unused circle of key leaves (which one is left to RemoveTaken:
// a key's circles leave in file order); with the last one, every line of
// the key is out of the running for good.
void Finder::TakeCircleOf(int key)
{
    KeyRecord& k = keys_[At(key)];
    if (--k.circlesLeft > 0)
        return;
    for (int at = runs_.Begin(key); at < k.runEnd; ++at)
        Mark(runs_.Id(at), kDead);
}

// One linear pass instead of a linear Remove per entity. The used lines
// leave; of the circles of each key, all but the last circlesLeft in file
// order (found walking backwards, in a tight loop of its own so that the
// memory serves many keys at once) leave, their key set to -1.
void Finder::RemoveTaken()
{
    for (int circle = static_cast<int>(circleKey_.size()) - 1; circle >= 0; --circle) {
        if (circle >= 16)
            __builtin_prefetch(&keys_[At(circleKey_[At(circle - 16)])]);
        int& key = circleKey_[At(circle)];
        int& left = keys_[At(key)].circlesLeft;
        if (left > 0)
            --left;
        else
            key = -1;
    }
    int line = 0;
    int circle = 0;
    entities_.RemoveIf([&](const Entity& e) {
        switch (KindOf(e)) {
        case Kind::kLine:
            return Is(line++, kUsed);
        case Kind::kCircle:
            return circleKey_[At(circle++)] < 0;
        case Kind::kOther:
            break;
        }
        return false;
    });
}

// What the query of a line a few ahead will read is asked of the memory
// early, in three steps that each need the one before: the pass is bound by
// cache misses, not arithmetic. A line whose midpoint is a centre reads its
// own key, and when its window spans a few grid cells, their slots in the
// cell map; any other line hashes its midpoint cell. The search itself
// neither knows nor cares: this only warms what it will read. (Always
// inlined: GCC takes a function that only prefetches for one without
// effects and drops the calls.)
class QueryPrefetch {
public:
    explicit QueryPrefetch(const Finder& f) : f_(f), lines_(static_cast<int>(f.segments_.size())) {}

    // The lines before the pass's first query get their first steps.
    [[gnu::always_inline]] void Start() const
    {
        for (int a = 0; a < kAhead; ++a)
            First(a);
        for (int a = 0; a < kAhead * 2 / 3; ++a)
            Second(a);
        for (int a = 0; a < kAhead / 3; ++a)
            Third(a);
    }

    // Just before line a asks: each step moves on by one line.
    [[gnu::always_inline]] void Before(int a) const
    {
        First(a + kAhead);
        Second(a + kAhead * 2 / 3);
        Third(a + kAhead / 3);
    }

private:
    static constexpr int kAhead = 24;
    static constexpr double kFewCells = 4.0;

    [[gnu::always_inline]] bool Asks(int a) const { return a < lines_ && !f_.Is(a, kUsed | kWild); }

    // Calls visit(class, cell key) for each cell of a window of line a
    // (whose midpoint is a centre) that spans a few cells.
    template <class Visit>
    [[gnu::always_inline]] void SpannedCells(int a, Visit&& visit) const
    {
        const Segment& q = f_.segments_[At(a)];
        const double vx = q.e.x - q.s.x;
        const double vy = q.e.y - q.s.y;
        const Point m = f_.Mid(a);
        for (const LengthClass& c : f_.classes_) {
            const Finder::CellSpan span = Finder::SpanOf(c, m, f_.MidpointWindow(c, vx, vy));
            if (span.One() || !(span.Cells() <= kFewCells))
                continue;
            for (auto ix = static_cast<std::int64_t>(span.x0); ix <= static_cast<std::int64_t>(span.x1); ++ix) {
                for (auto iy = static_cast<std::int64_t>(span.y0); iy <= static_cast<std::int64_t>(span.y1); ++iy)
                    visit(c, PairKey{static_cast<std::uint64_t>(ix), static_cast<std::uint64_t>(iy)});
            }
        }
    }

    [[gnu::always_inline]] void First(int a) const
    {
        if (!Asks(a))
            return;
        const int own = f_.lineKey_[At(a)];
        if (own >= 0) {
            __builtin_prefetch(&f_.keys_[At(own)]);
            for (const LengthClass& c : f_.classes_)
                __builtin_prefetch(&c.ownCellFirst[At(own)]);
            SpannedCells(a, [](const LengthClass& c, const PairKey& cell) { c.cells.Prefetch(cell); });
            return;
        }
        const Point m = f_.Mid(a);
        for (const LengthClass& c : f_.classes_)
            c.cells.Prefetch(CellKey(m.x, m.y, c.cell));
    }

    [[gnu::always_inline]] void Second(int a) const
    {
        if (!Asks(a))
            return;
        const int own = f_.lineKey_[At(a)];
        if (own >= 0) {
            f_.runs_.Prefetch(f_.keys_[At(own)].runCursor);
            SpannedCells(a, [this](const LengthClass& c, const PairKey& cell) {
                const int k = c.cells.Find(cell);
                if (k >= 0)
                    __builtin_prefetch(&f_.keys_[At(k)]);
            });
            return;
        }
        const Point m = f_.Mid(a);
        for (const LengthClass& c : f_.classes_) {
            const int k = c.cells.Find(CellKey(m.x, m.y, c.cell));
            if (k >= 0)
                __builtin_prefetch(&f_.keys_[At(k)]);
        }
    }

    [[gnu::always_inline]] void Third(int a) const
    {
        if (!Asks(a))
            return;
        const int own = f_.lineKey_[At(a)];
        if (own < 0)
            return;
        const KeyRecord& k = f_.keys_[At(own)];
        for (int pos = k.runCursor; pos < k.runEnd && pos < k.runCursor + 2; ++pos) {
            const int line = f_.runs_.Id(pos);
            __builtin_prefetch(&f_.segments_[At(line)]);
            __builtin_prefetch(&f_.lineState_[At(line)]);
        }
    }

    const Finder& f_;
    const int lines_;
};

void Finder::Run(GenericList* points, CQvo1Doc& doc)
{
    Collect();
    BuildKeys();
    BuildClasses();
    runs_.Seal();
    runRepeats_ = Repeats(runs_, nullptr);

    const int lines = static_cast<int>(segments_.size());
    const std::int64_t limit = FinderLimit(budget_, lines);
    bool exhausted = false;
    const QueryPrefetch prefetch(*this);
    prefetch.Start();
    for (int a = 0; a < lines; ++a) {
        prefetch.Before(a);
        if (Is(a, kUsed) || (loneCount_ != 0 && CopyOfLone(a)))
            continue;
        if (tests_ > limit) {
            exhausted = true;
            break;
        }
        Point p;
        int key = -1;
        const int b = PartnerOf(a, p, key);
        if (b == INT_MAX) {
            AddLone(a);
            continue;
        }
        Mark(a, kUsed | kDead);
        Mark(b, kUsed | kDead);
        TakeCircleOf(key >= 0 ? key : lineKey_[At(b)]);
        if (margins_ != nullptr)
            Measure(a, b);
        ListAppend(points, &p);
        doc.WidenExtents(p);
    }
    RemoveTaken();
    if (budget_ != nullptr) {
        budget_->tests = tests_;
        budget_->exhausted = exhausted;
    }
}

bool SameBits(const Segment& g, const Segment& h)
{
    return std::memcmp(&g, &h, sizeof g) == 0;
}

// For each position of runs, the first later one whose line is no copy of
// its own (runs are cut by their ends where this is used).
std::vector<int> Finder::Repeats(const AliveRuns& runs, const Segment* inRunOrder) const
{
    const int size = runs.Size();
    std::vector<int> repeats(At(size));
    const auto segment = [&](int pos) -> const Segment& {
        return inRunOrder != nullptr ? inRunOrder[pos] : segments_[At(runs.Id(pos))];
    };
    for (int pos = size - 1; pos >= 0; --pos) {
        const int next = pos + 1;
        repeats[At(pos)] = next < size && SameBits(segment(pos), segment(next)) ? repeats[At(next)] : next;
    }
    return repeats;
}

std::size_t SegmentHash(const Segment& g)
{
    std::uint64_t words[4];
    std::memcpy(words, &g, sizeof words);
    std::uint64_t h = 0;
    for (std::uint64_t w : words) {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    return static_cast<std::size_t>(h);
}

bool Finder::CopyOfLone(int a) const
{
    const Segment& g = segments_[At(a)];
    const std::size_t mask = lone_.size() - 1;
    for (std::size_t i = SegmentHash(g) & mask;; i = (i + 1) & mask) {
        if (lone_[i] < 0)
            return false;
        if (SameBits(segments_[At(lone_[i])], g))
            return true;
    }
}

void Finder::AddLone(int a)
{
    if ((loneCount_ + 1) * 2 > lone_.size()) {
        std::vector<int> old(std::max<std::size_t>(16, lone_.size() * 2), -1);
        old.swap(lone_);
        loneCount_ = 0;
        for (int line : old) {
            if (line >= 0)
                AddLone(line);
        }
    }
    const std::size_t mask = lone_.size() - 1;
    std::size_t i = SegmentHash(segments_[At(a)]) & mask;
    while (lone_[i] >= 0)
        i = (i + 1) & mask;
    lone_[i] = a;
    ++loneCount_;
}

}  // namespace

void FindCrosshairsMeasured(EntityList& entities, GenericList* points, CQvo1Doc& doc, FinderMargins* margins,
                            FinderBudget* budget)
{
    if (budget != nullptr) {
        budget->tests = 0;
        budget->exhausted = false;
    }
    Finder finder(entities, margins, budget);
    finder.Run(points, doc);
}

void FindCrosshairsIndexed(EntityList& entities, GenericList* points, CQvo1Doc& doc)
{
    FindCrosshairsMeasured(entities, points, doc, nullptr, nullptr);
}
