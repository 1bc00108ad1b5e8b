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

#include "geometry/ArenaPages.h"
#include "geometry/Crossing.h"
#include "geometry/EntityList.h"
#include "geometry/LargePageAllocator.h"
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
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    // A normal value is (2^52 + mantissa) 2^(biased - 1075), a subnormal
    // one mantissa 2^(1 - 1075), either sign of 0 has no bit set. Only
    // finite values get here. Without branches: coordinates of 0 are common
    // and come in no order the processor could guess.
    const std::uint64_t full = biased != 0 ? mantissa | (std::uint64_t{1} << 52) : mantissa;
    const int low = (biased != 0 ? biased : 1) - 1075 + __builtin_ctzll(full | (std::uint64_t{1} << 63));
    return full == 0 ? INT_MAX : low;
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

std::size_t HashPair(std::uint64_t a, std::uint64_t b)
{
    std::uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

std::size_t HashCell(std::int64_t x, std::int64_t y)
{
    return HashPair(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y));
}

// Open addressing over slots of 8 bytes: an item number and 32 bits of its
// hash. What an item stands for (a centre, a cell) is read back from where
// it lies anyway, and only when those bits agree, so a table holds no copy
// of any key and a miss reads nothing else. Sized once for at most expected
// items; it never grows.
class ItemTable {
public:
    ItemTable() = default;
    explicit ItemTable(std::size_t expected)
    {
        std::size_t capacity = 16;
        while (capacity < expected + expected / 2 + 1)
            capacity <<= 1;
        slots_.assign(capacity, Slot{-1, 0});
        mask_ = capacity - 1;
    }

    // The item that same(item) says is the one hashed to hash, or -1.
    template <class Same>
    int Find(std::size_t hash, Same&& same) const
    {
        const auto tag = Tag(hash);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.item < 0 || (s.tag == tag && same(s.item)))
                return s.item;
        }
    }

    // The item already in that same(item) says is the one, else item, which
    // goes in.
    template <class Same>
    int Insert(std::size_t hash, int item, Same&& same)
    {
        const auto tag = Tag(hash);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.item < 0) {
                s = Slot{item, tag};
                return item;
            }
            if (s.tag == tag && same(s.item))
                return s.item;
        }
    }

    // Renumbers every item in.
    template <class To>
    void Renumber(To&& to)
    {
        for (Slot& s : slots_) {
            if (s.item >= 0)
                s.item = to(s.item);
        }
    }

    // The first slot's item, which a lookup of hash is likely to want.
    [[gnu::always_inline]] int Peek(std::size_t hash) const { return slots_[hash & mask_].item; }
    [[gnu::always_inline]] void Prefetch(std::size_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }

private:
    struct Slot {
        int item;
        std::uint32_t tag;
    };
    static std::uint32_t Tag(std::size_t hash) { return static_cast<std::uint32_t>(std::uint64_t{hash} >> 32); }

    LargeVector<Slot> slots_;
    std::size_t mask_ = 0;
};

// The circle centres by their bits, while the keys are built: open
// addressing over slots that hold only the bits (16 bytes, four to a cache
// line), a centre standing for itself by its slot, which never moves (the
// table is sized once for every circle). An empty slot holds NaN bits,
// which no centre has.
class CentreTable {
public:
    explicit CentreTable(std::size_t expected)
    {
        std::size_t capacity = 16;
        while (capacity < expected + expected / 2 + 1)
            capacity <<= 1;
        slots_.assign(capacity, PairKey{kEmpty, kEmpty});
        mask_ = capacity - 1;
    }

    std::size_t Capacity() const { return slots_.size(); }
    std::size_t Size() const { return size_; }

    // The slot of key, which goes in if it is new.
    int Insert(const PairKey& key)
    {
        for (std::size_t i = Hash(key) & mask_;; i = (i + 1) & mask_) {
            PairKey& s = slots_[i];
            if (s.a == kEmpty && s.b == kEmpty) {
                s = key;
                ++size_;
                return static_cast<int>(i);
            }
            if (s == key)
                return static_cast<int>(i);
        }
    }

    // The slot of key, or -1 when it is not in.
    int Find(const PairKey& key) const
    {
        for (std::size_t i = Hash(key) & mask_;; i = (i + 1) & mask_) {
            const PairKey& s = slots_[i];
            if (s == key)
                return static_cast<int>(i);
            if (s.a == kEmpty && s.b == kEmpty)
                return -1;
        }
    }

    [[gnu::always_inline]] void Prefetch(const PairKey& key) const { __builtin_prefetch(&slots_[Hash(key) & mask_]); }

private:
    static constexpr std::uint64_t kEmpty = 0x7FF8000000000001ull;  // a NaN
    static std::size_t Hash(const PairKey& k) { return HashPair(k.a, k.b); }

    LargeVector<PairKey> slots_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
};

// One circle centre (a key) with what a query needs of it, in 24 bytes.
// Its eligible lines are run number key of runs_, which holds the run's
// ends.
struct KeyRecord {
    Point centre;
    int circlesLeft;  // unused circles centred here
    int runCursor;    // its eligible lines: first not yet behind the pass
};
static_assert(sizeof(KeyRecord) == 24);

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

// The length class of a segment of some length: the binary exponent of its
// larger extent (ilogb), read from the bits. Only finite segments of some
// length get here, whose extents are finite and not both 0.
int LengthExponent(const Segment& g)
{
    const double size = std::max(std::fabs(g.e.x - g.s.x), std::fabs(g.e.y - g.s.y));
    std::uint64_t bits;
    std::memcpy(&bits, &size, sizeof bits);
    const auto biased = static_cast<int>(bits >> 52);
    if (biased != 0)
        return biased - 1023;
    // A subnormal one, mantissa 2^-1074.
    return -1074 + 63 - __builtin_clzll(bits);
}

// Runs of lines with what skipping copies in them needs: for each position,
// the first later one whose line is no copy of its own, within its run.
// Built at the first failed test that has a copy right behind it, so a
// drawing without copies never pays for it.
struct LineRuns {
    AliveRuns runs;
    std::vector<int> repeats;
    bool repeatsBuilt = false;
    // Each position's line, when the runs keep them (see LengthClass);
    // else, for the key runs of a pass that asks ahead, each position's
    // entity, which it reads in about the order of the runs where the line
    // numbers would jump.
    std::vector<Segment> segments;
    LargeVector<const LineEntity*> entities;
};

// Eligible lines of one length class, with the two windows' indexes.
struct LengthClass {
    int exponent = 0;
    double lower = 0.0;  // every |u| of the class is at least this
    double upper = 0.0;  // and at most this
    int lineCount = 0;
    std::vector<int> keys;  // by key, while the grid is built (and for a window over all of them)
    int keyCount = 0;
    // Midpoint window: keys by grid cell of size cell. The keys of a cell
    // lie together in grouped, the last one stored as ~key; a cell's first
    // key (by key) leads and the others follow from the latest down. cells
    // finds a cell's first position in grouped.
    double cell = 0.0;
    ItemTable cells;
    std::vector<int> grouped;
    // The first position of the cell of each named key's own centre (the
    // keys some line's midpoint names, which come first), or -1, so the
    // usual query, one cell around a midpoint that is a centre, needs no
    // lookup.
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
    // on one coarse binary grid), so it has runs of its own, which keep
    // each position's line, so that a walk along a strip or level reads
    // memory in order (a column of marks is walked often).
    bool lineWindowBuilt = false;
    LineRuns lineRuns;
    // The coarsest binary grid all coordinates of the class lie on, and
    // their largest magnitude (see Exact).
    int lowExponent = INT_MAX;
    double magnitude = 0.0;
};

class Finder {
    friend class QueryPrefetch;

public:
    Finder(EntityList& entities, FinderMargins* margins, FinderBudget* budget, FinderAhead ahead)
        : entities_(entities), margins_(margins), budget_(budget), ahead_(ahead)
    {}

    void Run(GenericList* points, CQvo1Doc& doc);

private:
    [[gnu::noinline]] void Collect();
    [[gnu::noinline]] void BuildKeys();
    void AddToClass(int i, const Segment& g, double magnitude);
    [[gnu::noinline]] void BuildClasses();
    [[gnu::noinline]] void BuildMidpointGrid(LengthClass& c);
    void BuildLineWindow(LengthClass& c);
    std::vector<int> LinesOf(const LengthClass& c) const;
    const std::vector<int>& KeysOf(LengthClass& c) const;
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
    // Line a's midpoint window over class ci (its half-width and the cells
    // it spans), for a line along (vx, vy) with midpoint m. The prefetch
    // ahead of the pass works it out first; the query, a few lines later,
    // reads it back instead of dividing again.
    struct Window {
        double r;
        CellSpan span;
    };
    Window WindowOf(int a, std::size_t ci, const Point& m, double vx, double vy) const
    {
        const LengthClass& c = classes_[ci];
        if (ci >= kCachedClasses) {
            const double r = MidpointWindow(c, vx, vy);
            return Window{r, SpanOf(c, m, r)};
        }
        WindowSlot& slot = windows_[(At(a) & (kWindowRing - 1)) * kCachedClasses + ci];
        if (slot.line != a) {
            const double r = MidpointWindow(c, vx, vy);
            slot.window = Window{r, SpanOf(c, m, r)};
            slot.line = a;
        }
        return slot.window;
    }
    // The first position in c.grouped of the keys in cell (x, y), or -1.
    int CellFirst(const LengthClass& c, std::int64_t x, std::int64_t y) const
    {
        return c.cells.Find(HashCell(x, y), [&](int pos) {
            const int e = c.grouped[At(pos)];
            const Point& centre = keys_[At(e < 0 ? ~e : e)].centre;
            return CellOf(centre.x, c.cell) == x && CellOf(centre.y, c.cell) == y;
        });
    }
    void Consider(LineRuns& set, int pos, int end, int a, int& best, Point& bestP);
    void ConsiderLineRun(LengthClass& c, int run, int a, int& best, Point& bestP)
    {
        ++tests_;
        Consider(c.lineRuns, c.lineRuns.runs.After(run, a), c.lineRuns.runs.End(run), a, best, bestP);
    }
    void BuildRepeats(LineRuns& set) const;
    bool CopyOfLone(int a) const;
    void AddLone(int a);
    void AddToLineRun(LengthClass& c, int line)
    {
        c.lineRuns.runs.Add(line);
        c.lineRuns.segments.push_back(Seg(line));
    }
    void TakeCircleOf(int key);
    [[gnu::noinline]] void RemoveTaken();

    // The line at position pos of set.
    Segment SegAt(const LineRuns& set, int pos) const
    {
        if (!set.segments.empty())
            return set.segments[At(pos)];
        if (!set.entities.empty()) {
            const LineEntity& l = *set.entities[At(pos)];
            return Segment{l.start, l.end};
        }
        return Seg(set.runs.Id(pos));
    }
    // A line's ends, read from its entity (the finder keeps no copies).
    Segment Seg(int line) const
    {
        const LineEntity& l = *lines_[At(line)];
        return Segment{l.start, l.end};
    }
    Point Mid(int line) const
    {
        const LineEntity& l = *lines_[At(line)];
        return Point((l.start.x + l.end.x) * 0.5, (l.start.y + l.end.y) * 0.5);
    }

    bool Is(int line, unsigned char state) const { return (lineState_[At(line)] & state) != 0; }
    void Mark(int line, unsigned char state) { lineState_[At(line)] |= state; }

    EntityList& entities_;
    FinderMargins* margins_;
    FinderBudget* budget_;
    FinderAhead ahead_;
    std::int64_t tests_ = 0;
    // Below this many lines every table of the finder fits the caches and
    // asking the memory ahead costs more than it saves.
    static constexpr int kFewLines = 1 << 15;
    bool large_ = false;      // the builds ask ahead (see Collect)
    int adjacent_ = 0;        // eligible lines right after a line of their own key
    bool passAhead_ = false;  // and the pass (see BuildKeys)

    // The lines that found no partner, by their bits (open addressing,
    // a slot holds a line): their later copies find none either.
    std::vector<int> lone_;
    std::size_t loneCount_ = 0;

    // Lines and circles are numbered in file order; RemoveTaken tells them
    // apart among the entities as Collect did, so no entity numbers are kept.
    LargeVector<const LineEntity*> lines_;
    std::vector<unsigned char> lineState_;
    std::vector<int> lineKey_;

    LargeVector<Point> centres_;  // of each circle, while the keys are built
    std::vector<int> circleKey_;  // each circle's key
    LargeVector<KeyRecord> keys_;
    // While the classes are built: each line's class (-1: none), and each
    // exponent's.
    std::vector<short> lineClass_;
    std::vector<int> classOf_;
    // The last line A that looked at each key, kept only when more than one
    // length class may list a key (within one class no query meets a key
    // twice).
    std::vector<int> stamps_;

    LineRuns runs_;      // run k: the eligible lines of key k
    LineRuns wildRuns_;  // one run: the eligible lines beyond 2^400
    int namedKeys_ = 0;  // keys 0..namedKeys_-1 are some line's midpoint
    int eligible_ = 0;   // lines whose midpoint is a circle centre
    int distinctCentres_ = 0;
    int centreSlots_ = 0;
    // Every eligible line, for a line beyond 2^400 (built at its first query).
    LineRuns eligibleRuns_;
    bool eligibleBuilt_ = false;
    std::vector<LengthClass> classes_;

    // The windows of the lines the prefetch has looked at and the pass has
    // yet to ask about (at most 3 * 8 + 1 of them), for the first classes.
    static constexpr std::size_t kCachedClasses = 2;
    static constexpr std::size_t kWindowRing = 32;
    struct WindowSlot {
        int line = -1;
        Window window{};
    };
    mutable std::array<WindowSlot, kWindowRing * kCachedClasses> windows_{};

    double bound_ = 0.0;  // G: every coordinate of a moderate line
    double slack_ = 0.0;  // d: the error of one computed area
};

// Only these two kinds answer the finder's questions; the exact type is all
// it needs to know. A NaN centre equals no point, so such a circle is none.
enum class Kind { kOther, kLine, kCircle };

// The kind of each entity, by its exact type. Comparing type_info objects
// may compare their names as strings, once per entity; a drawing holds a
// handful of types, so each type_info met is compared once and its kind
// remembered by its address (a type seen through two type_info objects is
// compared once for each).
class KindOf {
public:
    Kind operator()(const Entity& e)
    {
        const std::type_info* type = &typeid(e);
        TypeKind kind = type == last_ ? lastKind_ : Lookup(type);
        if (kind == TypeKind::kLine)
            return Kind::kLine;
        if (kind == TypeKind::kCircle) {
            const auto& circle = static_cast<const CircleEntity&>(e);
            if (!std::isnan(circle.centre.x) && !std::isnan(circle.centre.y))
                return Kind::kCircle;
        }
        return Kind::kOther;
    }

private:
    enum class TypeKind : unsigned char { kOther, kLine, kCircle };

    TypeKind Lookup(const std::type_info* type)
    {
        TypeKind kind = TypeKind::kOther;
        bool known = false;
        for (std::size_t i = 0; i < count_; ++i) {
            if (types_[i] == type) {
                kind = kinds_[i];
                known = true;
                break;
            }
        }
        if (!known) {
            if (*type == typeid(LineEntity))
                kind = TypeKind::kLine;
            else if (*type == typeid(CircleEntity))
                kind = TypeKind::kCircle;
            if (count_ < types_.size()) {
                types_[count_] = type;
                kinds_[count_] = kind;
                ++count_;
            }
        }
        last_ = type;
        lastKind_ = kind;
        return kind;
    }

    const std::type_info* last_ = nullptr;
    TypeKind lastKind_ = TypeKind::kOther;
    std::array<const std::type_info*, 8> types_{};
    std::array<TypeKind, 8> kinds_{};
    std::size_t count_ = 0;
};

// One walk over the list takes the lines and the circle centres; with every
// centre known, a walk over the lines (an array, so their entities can be
// asked of the memory ahead) then looks each midpoint up.
void Finder::Collect()
{
    KindOf kindOf;
    // Room for every entity being a line, or a circle: only what is used is
    // ever touched, and nothing is copied to grow. Until the lookups, each
    // line's key holds the number of circles before it.
    const auto most = static_cast<std::size_t>(std::max(entities_.count, 0));
    lines_.reserve(most);
    lineKey_.reserve(most);
    centres_.reserve(most);
    for (const Entity* e = entities_.head; e != nullptr; e = e->next) {
        switch (kindOf(*e)) {
        case Kind::kLine:
            lines_.push_back(static_cast<const LineEntity*>(e));
            lineKey_.push_back(static_cast<int>(centres_.size()));
            break;
        case Kind::kCircle:
            centres_.push_back(static_cast<const CircleEntity*>(e)->centre);
            break;
        case Kind::kOther:
            break;
        }
    }
    const int lineCount = static_cast<int>(lines_.size());
    large_ = ahead_ == FinderAhead::kAlways || (ahead_ == FinderAhead::kChoose && lineCount >= kFewLines);
    lineState_.reserve(At(lineCount));
    lineClass_.assign(At(lineCount), -1);

    // Circles and lines name centres by their slot in a table of centre
    // bits. It holds the bits themselves, so that a lookup reads one slot,
    // not the centre as well: it lives only while the keys are built, when
    // the finder holds less than in its pass. What a lookup a few ahead will
    // read is asked of the memory early.
    const int circles = static_cast<int>(centres_.size());
    const auto keyOf = [](const Point& p) { return PairKey{ExactBits(p.x), ExactBits(p.y)}; };
    CentreTable table(centres_.size());
    circleKey_.resize(centres_.size());
    for (int i = 0; i < circles; ++i) {
        if (large_ && i + 16 < circles)
            table.Prefetch(keyOf(centres_[At(i + 16)]));
        circleKey_[At(i)] = table.Insert(keyOf(centres_[At(i)]));
    }
    distinctCentres_ = static_cast<int>(table.Size());
    centreSlots_ = static_cast<int>(table.Capacity());

    // Most drawings put a crosshair's circle right before or after its
    // lines, so a midpoint is first held against the centres of the
    // circles on either side of its line in the list: equal bits there name
    // that circle's slot, which is what the table would answer. Only the
    // other lines look it up. In a large drawing the line some sixteen
    // ahead gets that question, and its slot is asked of the memory when it
    // will be looked up; the entity of the one sixteen further is asked for
    // before that.
    const auto neighbourSlot = [&](const PairKey& key, int circle) {
        if (circle < circles && keyOf(centres_[At(circle)]) == key)
            return circleKey_[At(circle)];
        if (circle > 0 && keyOf(centres_[At(circle - 1)]) == key)
            return circleKey_[At(circle - 1)];
        return -1;
    };
    // A line's midpoint key and what its neighbours answer for it: their
    // slot, -1 (look it up) or, for a midpoint that is not a number, which
    // equals no centre, kNoKey.
    constexpr int kNoKey = -2;
    struct Question {
        PairKey key;
        int neighbour;
    };
    const auto ask = [&](int i) {
        const LineEntity& l = *lines_[At(i)];
        const Point m((l.start.x + l.end.x) * 0.5, (l.start.y + l.end.y) * 0.5);
        if (std::isnan(m.x) || std::isnan(m.y))
            return Question{PairKey{0, 0}, kNoKey};
        const PairKey key = keyOf(m);
        return Question{key, neighbourSlot(key, lineKey_[At(i)])};
    };
    const auto take = [&](int i, const Question& question) {
        const LineEntity* line = lines_[At(i)];
        auto state = static_cast<unsigned char>(kDead);
        double magnitude = 0.0;
        if (!IsModerate(line->start) || !IsModerate(line->end)) {
            state |= kWild;
        } else {
            magnitude = SegmentMagnitude(Segment{line->start, line->end});
            bound_ = std::max(bound_, magnitude);
            if (line->start == line->end)
                state |= kZero;
        }
        lineState_.push_back(state);
        int slot = question.neighbour;
        if (slot == kNoKey)
            slot = -1;
        else if (slot < 0)
            slot = table.Find(question.key);
        lineKey_[At(i)] = slot;
        if (slot < 0)
            return;
        ++eligible_;
        if ((state & (kWild | kZero)) == 0)
            AddToClass(i, Segment{line->start, line->end}, magnitude);
    };
    if (!large_) {
        for (int i = 0; i < lineCount; ++i)
            take(i, ask(i));
    } else {
        // Each line's question, asked when it is some sixteen ahead (and
        // its slot asked of the memory when it will be looked up), waits in
        // a ring until its turn.
        constexpr int kAhead = 16;
        std::array<Question, kAhead> ring;
        const auto look = [&](int i) {
            const Question question = ask(i);
            if (question.neighbour == -1)
                table.Prefetch(question.key);
            ring[At(i) % kAhead] = question;
        };
        for (int i = 0; i < lineCount && i < 2 * kAhead; ++i)
            __builtin_prefetch(lines_[At(i)]);
        for (int i = 0; i < lineCount && i < kAhead; ++i)
            look(i);
        for (int i = 0; i < lineCount; ++i) {
            if (i + 2 * kAhead < lineCount)
                __builtin_prefetch(lines_[At(i + 2 * kAhead)]);
            const Question mine = ring[At(i) % kAhead];
            if (i + kAhead < lineCount)
                look(i + kAhead);
            take(i, mine);
        }
    }
    slack_ = 16.0 * kEps * bound_ * bound_ * (1.0 + 0x1p-20) + 0x1p-1070;
}

// Files eligible line i (moderate, not of zero length, its ends g, their
// largest magnitude magnitude) under its length class, which the first such
// line of each length makes.
void Finder::AddToClass(int i, const Segment& g, double magnitude)
{
    const int exponent = LengthExponent(g);
    // Exponents run from -1074 to 401 for the lines that get here.
    if (classOf_.empty())
        classOf_.assign(1500, -1);
    int& id = classOf_[At(exponent + 1075)];
    if (id < 0) {
        id = static_cast<int>(classes_.size());
        classes_.emplace_back();
        LengthClass& c = classes_.back();
        c.exponent = exponent;
        c.lower = std::ldexp(1.0, exponent) * (1.0 - 0x1p-50);
        c.upper = std::ldexp(1.0, exponent + 1) * 1.4142136;
    }
    LengthClass& c = classes_[At(id)];
    lineClass_[At(i)] = static_cast<short>(id);
    ++c.lineCount;
    c.lowExponent = std::min(c.lowExponent, SegmentLowExponent(g));
    c.magnitude = std::max(c.magnitude, magnitude);
}

void Finder::BuildKeys()
{
    const int circles = static_cast<int>(centres_.size());
    const int n = static_cast<int>(lines_.size());
    const int eligible = eligible_;
    // Final numbers follow the first eligible line of each key in file
    // order: the pass asks for keys in about that order, so their records,
    // circles and runs are read from memory nearly front to back. Keys that
    // no line can name come last, in circle order.
    // The walk over the lines also frees them from the running (a line
    // is dead until its midpoint names a key) and gathers those beyond
    // 2^400; the one over the circles numbers the keys no line names, places
    // each centre and counts each key's circles.
    LargeVector<int> number(At(centreSlots_), -1);
    int next = 0;
    wildRuns_.runs.StartRun();
    int previous = -1;  // line i - 1's slot
    for (int i = 0; i < n; ++i) {
        int& k = lineKey_[At(i)];
        const int slot = k;
        if (slot >= 0 && slot == previous)
            ++adjacent_;
        previous = slot;
        if (k < 0)
            continue;
        if (number[At(k)] < 0)
            number[At(k)] = next++;
        k = number[At(k)];
        lineState_[At(i)] &= static_cast<unsigned char>(~kDead);
        if (Is(i, kWild))
            wildRuns_.runs.Add(i);
    }
    wildRuns_.runs.Seal();
    namedKeys_ = next;
    // Asking ahead pays where a line's partner lies far from it in the
    // file; where most lie right behind their line, as drawings are made,
    // what the pass reads next is near what it read last, which the memory
    // serves well by itself.
    passAhead_ = ahead_ == FinderAhead::kAlways ||
                 (ahead_ == FinderAhead::kChoose && large_ && adjacent_ * std::int64_t{4} < eligible_);
    keys_.assign(At(distinctCentres_), KeyRecord{Point(), 0, 0});
    for (int i = 0; i < circles; ++i) {
        int& k = circleKey_[At(i)];
        if (number[At(k)] < 0)
            number[At(k)] = next++;
        k = number[At(k)];
        // A key's centre is that of its first circle.
        KeyRecord& record = keys_[At(k)];
        if (record.circlesLeft++ == 0)
            record.centre = centres_[At(i)];
    }
    LargeVector<Point>().swap(centres_);
    LargeVector<int>().swap(number);

    // Eligible lines by key, in file order within each; and beyond 2^400.
    // Where the pass asks ahead, its runs keep their lines' entities; else
    // the lines of a key lie near each other in the file, or all of them
    // stay in the caches, and their numbers serve as well.
    const int keyCount = static_cast<int>(keys_.size());
    const auto keyOfLine = [this](int line) { return lineKey_[At(line)]; };
    if (passAhead_) {
        runs_.entities.resize(At(eligible));
        runs_.runs.BuildByRun(keyCount, n, keyOfLine,
                              [this](int line, int pos) { runs_.entities[At(pos)] = lines_[At(line)]; });
    } else {
        runs_.runs.BuildByRun(keyCount, n, keyOfLine);
    }
    for (int k = 0; k < keyCount; ++k)
        keys_[At(k)].runCursor = runs_.runs.Begin(k);
}

void Finder::BuildClasses()
{
    std::vector<int>().swap(classOf_);
    std::vector<short> lineClass = std::move(lineClass_);
    // Each class's keys, by key: walking the keys' runs in turn reads them
    // front to back, and a key is listed once per class it has lines of.
    // (Which order a class lists its keys in changes no result: a window
    // takes the earliest passing line over all keys it visits.)
    std::vector<int> lastKey(classes_.size(), -1);
    for (int k = 0; k < namedKeys_; ++k) {
        for (int at = runs_.runs.Begin(k); at < runs_.runs.End(k); ++at) {
            const int id = lineClass[At(runs_.runs.Id(at))];
            if (id >= 0 && lastKey[At(id)] != k) {
                lastKey[At(id)] = k;
                classes_[At(id)].keys.push_back(k);
            }
        }
    }
    std::vector<short>().swap(lineClass);
    if (classes_.size() > 1)
        stamps_.assign(keys_.size(), -1);
    for (LengthClass& c : classes_)
        BuildMidpointGrid(c);
}

void Finder::BuildMidpointGrid(LengthClass& c)
{
    // A cell some sixteen times the widest window of the class, so that
    // most windows lie in one cell (the one ownCellFirst answers without a
    // lookup); never so small that cell numbers overflow.
    c.cell = std::max({kTau * c.upper * 16.0, bound_ * 0x1p-40, 0x1p-1000});
    const int count = static_cast<int>(c.keys.size());
    c.keyCount = count;
    // Each key's cell's first key, as an index into c.keys.
    std::vector<int> firstOf(At(count));
    {
        ItemTable table(c.keys.size());
        for (int i = 0; i < count; ++i) {
            if (large_ && i + 16 < count) {
                const Point& ahead = keys_[At(c.keys[At(i + 16)])].centre;
                table.Prefetch(HashCell(CellOf(ahead.x, c.cell), CellOf(ahead.y, c.cell)));
            }
            const Point& centre = keys_[At(c.keys[At(i)])].centre;
            const std::int64_t x = CellOf(centre.x, c.cell);
            const std::int64_t y = CellOf(centre.y, c.cell);
            firstOf[At(i)] = table.Insert(HashCell(x, y), i, [&](int j) {
                const Point& other = keys_[At(c.keys[At(j)])].centre;
                return CellOf(other.x, c.cell) == x && CellOf(other.y, c.cell) == y;
            });
        }
        // A cell's keys lie together, cells in the order of their first
        // keys; the first leads, the others follow from the latest down.
        std::vector<int> start(At(count), 0);  // of a cell's first: where its keys start
        std::vector<int> fill(At(count), 0);   // and where the next other one goes
        for (int i = 0; i < count; ++i)
            ++fill[At(firstOf[At(i)])];
        int at = 0;
        for (int i = 0; i < count; ++i) {
            if (firstOf[At(i)] != i)
                continue;
            start[At(i)] = at;
            at += fill[At(i)];
            fill[At(i)] = at - 1;
        }
        c.grouped.assign(At(count), 0);
        for (int i = 0; i < count; ++i) {
            const int first = firstOf[At(i)];
            const int pos = first == i ? start[At(i)] : fill[At(first)]--;
            c.grouped[At(pos)] = c.keys[At(i)];
        }
        // Each cell's last key is the one before the next cell's start.
        for (int i = 1; i < count; ++i) {
            if (firstOf[At(i)] == i)
                c.grouped[At(start[At(i)] - 1)] = ~c.grouped[At(start[At(i)] - 1)];
        }
        if (count > 0)
            c.grouped[At(count - 1)] = ~c.grouped[At(count - 1)];
        std::vector<int>().swap(fill);
        table.Renumber([&](int i) { return start[At(i)]; });
        c.cells = std::move(table);
        // A cell's first position for each named key of the class; the
        // other named keys look theirs up.
        c.ownCellFirst.assign(At(namedKeys_), -2);
        for (int i = 0; i < count; ++i) {
            const int k = c.keys[At(i)];
            if (k < namedKeys_)
                c.ownCellFirst[At(k)] = start[At(firstOf[At(i)])];
        }
    }
    std::vector<int>().swap(firstOf);
    std::vector<int>().swap(c.keys);
    for (int k = 0; k < namedKeys_; ++k) {
        if (c.ownCellFirst[At(k)] != -2)
            continue;
        const Point& centre = keys_[At(k)].centre;
        c.ownCellFirst[At(k)] = CellFirst(c, CellOf(centre.x, c.cell), CellOf(centre.y, c.cell));
    }
}

// The class's keys by key, for a window that takes all of them: read back
// from the grid at the first such query.
const std::vector<int>& Finder::KeysOf(LengthClass& c) const
{
    if (c.keys.empty() && c.keyCount > 0) {
        c.keys.reserve(At(c.keyCount));
        for (int e : c.grouped)
            c.keys.push_back(e < 0 ? ~e : e);
        std::sort(c.keys.begin(), c.keys.end());
    }
    return c.keys;
}

// The eligible lines of class c, in file order (as BuildClasses sorted them).
std::vector<int> Finder::LinesOf(const LengthClass& c) const
{
    std::vector<int> lines;
    lines.reserve(At(c.lineCount));
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        if (lineKey_[At(i)] < 0 || Is(i, kWild | kZero))
            continue;
        if (LengthExponent(Seg(i)) == c.exponent)
            lines.push_back(i);
    }
    return lines;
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
    const std::vector<int> lines = LinesOf(c);
    c.lineRuns.segments.reserve(2 * lines.size());
    c.allRun = c.lineRuns.runs.StartRun();
    for (int line : lines)
        AddToLineRun(c, line);
    if (c.buckets < 3) {
        c.lineRuns.runs.Seal();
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
    PairKeyMap distinct(lines.size());
    std::vector<int> stripOf(lines.size());
    std::vector<PairKey> stripKey;
    std::vector<int> count;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int line = lines[i];
        const Segment g = Seg(line);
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
    std::vector<int> sorted(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        sorted[At(fill[At(stripOf[i])]++)] = lines[i];
    c.strips = PairKeyMap(stripKey.size());
    int at = 0;
    for (std::size_t id = 0; id < stripKey.size(); ++id) {
        const int run = c.lineRuns.runs.StartRun();
        if (stripKey[id].a == kLevel) {
            const double y = lines_[At(sorted[At(at)])]->start.y;
            c.levels.push_back({y, run});
        } else {
            c.strips.Insert(stripKey[id], run);
        }
        for (int k = count[id]; k > 0; --k)
            AddToLineRun(c, sorted[At(at++)]);
    }
    c.lineRuns.runs.Seal();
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
    const Segment g = Seg(a);
    const int e = std::min(SegmentLowExponent(g), c.lowExponent);
    const double m = std::max(SegmentMagnitude(g), c.magnitude);
    if (e >= 1000)
        return true;  // only zeros
    if (e < -537)
        return false;
    if (e + 25 > 1023)
        return true;  // m is at most 2^401
    // 2^(e + 25), a normal double, made from its exponent bits.
    const auto power = static_cast<std::uint64_t>(e + 25 + 1023) << 52;
    double limit;
    std::memcpy(&limit, &power, sizeof limit);
    return m < limit;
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

bool SameBits(const Segment& g, const Segment& h)
{
    return std::memcmp(&g, &h, sizeof g) == 0;
}

// Walks positions pos..end of a run in file order, up to (not including)
// line best; the first live line that passes with a becomes best.
void Finder::Consider(LineRuns& set, int pos, int end, int a, int& best, Point& bestP)
{
    const LineEntity& q = *lines_[At(a)];
    AliveRuns& runs = set.runs;
    auto alive = [this](int line) { return !Is(line, kDead); };
    for (;; ++pos) {
        pos = runs.NextAlive(pos, end, alive);
        if (pos == end)
            return;
        const int b = runs.Id(pos);
        if (b >= best)
            return;
        const Segment p = SegAt(set, pos);
        Point crossing;
        ++tests_;
        if (CrossingPoint(p.s, p.e, q.start, q.end, crossing) == 1) {
            best = b;
            bestP = crossing;
            return;
        }
        // Its copies right behind it fail as it did.
        if (!set.repeatsBuilt) {
            if (pos + 1 >= end || !SameBits(p, SegAt(set, pos + 1)))
                continue;
            BuildRepeats(set);
        }
        pos = std::min(set.repeats[At(pos)], end) - 1;
    }
}

// The strips of class c that may hold a nearly parallel partner of line a:
// directions with |sin| <= 2 d / (tau |u| |v|), midpoints within
// rhoHalf across each bucket's reference direction.
void Finder::ConsiderLineWindow(LengthClass& c, int a, int& best, Point& bestP)
{
    if (!c.lineWindowBuilt)
        BuildLineWindow(c);
    const Segment q = Seg(a);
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
            eligibleRuns_.runs.StartRun();
            for (int line = 0; line < static_cast<int>(lines_.size()); ++line) {
                if (lineKey_[At(line)] >= 0)
                    eligibleRuns_.runs.Add(line);
            }
            eligibleRuns_.runs.Seal();
        }
        Consider(eligibleRuns_, eligibleRuns_.runs.After(0, a), eligibleRuns_.runs.End(0), a, best, p);
        return best;
    }
    if (Is(a, kZero))
        return best;
    const Segment q = Seg(a);
    const double vx = q.e.x - q.s.x;
    const double vy = q.e.y - q.s.y;
    const Point m((q.s.x + q.e.x) * 0.5, (q.s.y + q.e.y) * 0.5);
    const int own = lineKey_[At(a)];

    for (std::size_t ci = 0; ci < classes_.size(); ++ci) {
        LengthClass& c = classes_[ci];
        // (I) midpoints within tau (|u| + |v|) / 2, widened for the rounding
        // of both midpoints and of the window's own arithmetic.
        const Window window = WindowOf(a, ci, m, vx, vy);
        const double r = window.r;
        auto visitKey = [&](int id) {
            ++tests_;
            KeyRecord& k = keys_[At(id)];
            if (!stamps_.empty()) {
                if (stamps_[At(id)] == a)
                    return;
                stamps_[At(id)] = a;
            }
            if (k.circlesLeft == 0)
                return;
            if (std::fabs(k.centre.x - m.x) > r || std::fabs(k.centre.y - m.y) > r)
                return;
            const int was = best;
            const int end = runs_.runs.End(id);
            Consider(runs_, runs_.runs.Advance(k.runCursor, end, a), end, a, best, p);
            if (best != was)
                bestKey = id;
        };
        // The keys of one cell, from its first position in grouped.
        auto visitCell = [&](int pos) {
            if (pos < 0)
                return;
            for (;; ++pos) {
                const int e = c.grouped[At(pos)];
                visitKey(e < 0 ? ~e : e);
                if (e < 0)
                    return;
            }
        };
        const CellSpan& span = window.span;
        const double x0 = span.x0, x1 = span.x1, y0 = span.y0, y1 = span.y1;
        if (span.Cells() > static_cast<double>(c.keyCount)) {
            for (int k : KeysOf(c))
                visitKey(k);
        } else if (own >= 0 && span.One()) {
            // One cell, so the one that holds m, which is own's centre.
            visitCell(c.ownCellFirst[At(own)]);
        } else {
            for (auto ix = static_cast<std::int64_t>(x0); ix <= static_cast<std::int64_t>(x1); ++ix) {
                for (auto iy = static_cast<std::int64_t>(y0); iy <= static_cast<std::int64_t>(y1); ++iy)
                    visitCell(CellFirst(c, ix, iy));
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
    Consider(wildRuns_, wildRuns_.runs.After(0, a), wildRuns_.runs.End(0), a, best, p);
    if (best != was)
        bestKey = -1;
    return best;
}

const LengthClass* Finder::ClassOf(int line) const
{
    const int exponent = LengthExponent(Seg(line));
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
    const Segment q = Seg(a);
    const Segment p = Seg(b);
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
    for (int at = runs_.runs.Begin(key); at < runs_.runs.End(key); ++at)
        Mark(runs_.runs.Id(at), kDead);
}

// One linear pass instead of a linear Remove per entity. The used lines
// leave; of the circles of each key, all but the last circlesLeft in file
// order (found walking backwards, in a tight loop of its own so that the
// memory serves many keys at once) leave, their key set to -1.
void Finder::RemoveTaken()
{
    for (int circle = static_cast<int>(circleKey_.size()) - 1; circle >= 0; --circle) {
        if (large_ && circle >= 16)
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
    KindOf kindOf;
    entities_.RemoveIf([&](const Entity& e) {
        switch (kindOf(e)) {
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
// early, in three steps that each need the one before: the pass of a large
// drawing whose partners lie apart is bound by cache misses, not
// arithmetic. A line whose midpoint is a centre reads its
// own key, and when its window spans a few grid cells, their slots in the
// cell map; any other line hashes its midpoint cell. The search itself
// neither knows nor cares: this only warms what it will read. (Always
// inlined: GCC takes a function that only prefetches for one without
// effects and drops the calls.)
class QueryPrefetch {
public:
    explicit QueryPrefetch(const Finder& f) : f_(f), lines_(static_cast<int>(f.lines_.size())) {}

    // The lines before the pass's first query get their first steps.
    [[gnu::always_inline]] void Start() const
    {
        for (int a = 0; a < kLead; ++a)
            Line(a);
        for (int a = 0; a < kStep * 3; ++a)
            First(a);
        for (int a = 0; a < kStep * 2; ++a)
            Second(a);
        for (int a = 0; a < kStep; ++a)
            Third(a);
    }

    // Just before line a asks: each step moves on by one line.
    [[gnu::always_inline]] void Before(int a) const
    {
        Line(a + kLead);
        First(a + kStep * 3);
        Second(a + kStep * 2);
        Third(a + kStep);
    }

private:
    static constexpr int kStep = 8;
    static constexpr int kLead = kStep * 4;  // the line's own entity, before its first step reads it
    static constexpr double kFewCells = 4.0;

    [[gnu::always_inline]] bool Asks(int a) const { return a < lines_ && !f_.Is(a, kUsed | kWild); }

    // Calls visit(class, cell hash) for each cell of a window of line a
    // (whose midpoint is a centre) that spans a few cells.
    template <class Visit>
    [[gnu::always_inline]] void SpannedCells(int a, Visit&& visit) const
    {
        const Segment q = f_.Seg(a);
        const double vx = q.e.x - q.s.x;
        const double vy = q.e.y - q.s.y;
        const Point m = f_.Mid(a);
        for (std::size_t ci = 0; ci < f_.classes_.size(); ++ci) {
            const LengthClass& c = f_.classes_[ci];
            const Finder::CellSpan span = f_.WindowOf(a, ci, m, vx, vy).span;
            if (span.One() || !(span.Cells() <= kFewCells))
                continue;
            for (auto ix = static_cast<std::int64_t>(span.x0); ix <= static_cast<std::int64_t>(span.x1); ++ix) {
                for (auto iy = static_cast<std::int64_t>(span.y0); iy <= static_cast<std::int64_t>(span.y1); ++iy)
                    visit(c, HashCell(ix, iy));
            }
        }
    }

    // The key at a cell's first position (ahead of the search, a guess).
    [[gnu::always_inline]] void KeyAt(const LengthClass& c, int pos) const
    {
        if (pos < 0 || pos >= c.keyCount)
            return;
        const int e = c.grouped[At(pos)];
        __builtin_prefetch(&f_.keys_[At(e < 0 ? ~e : e)]);
    }

    [[gnu::always_inline]] void Line(int a) const
    {
        if (a < lines_)
            __builtin_prefetch(f_.lines_[At(a)]);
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
            SpannedCells(a, [](const LengthClass& c, std::size_t cell) { c.cells.Prefetch(cell); });
            return;
        }
        const Point m = f_.Mid(a);
        for (const LengthClass& c : f_.classes_)
            c.cells.Prefetch(HashCell(CellOf(m.x, c.cell), CellOf(m.y, c.cell)));
    }

    [[gnu::always_inline]] void Second(int a) const
    {
        if (!Asks(a))
            return;
        const int own = f_.lineKey_[At(a)];
        if (own >= 0) {
            const int cursor = f_.keys_[At(own)].runCursor;
            f_.runs_.runs.Prefetch(cursor);
            __builtin_prefetch(&f_.runs_.entities[At(cursor)]);
            for (const LengthClass& c : f_.classes_) {
                const int pos = c.ownCellFirst[At(own)];
                if (pos >= 0)
                    __builtin_prefetch(&c.grouped[At(pos)]);
            }
            SpannedCells(a, [](const LengthClass& c, std::size_t cell) {
                const int pos = c.cells.Peek(cell);
                if (pos >= 0)
                    __builtin_prefetch(&c.grouped[At(pos)]);
            });
            return;
        }
        const Point m = f_.Mid(a);
        for (const LengthClass& c : f_.classes_) {
            const int pos = c.cells.Peek(HashCell(CellOf(m.x, c.cell), CellOf(m.y, c.cell)));
            if (pos >= 0)
                __builtin_prefetch(&c.grouped[At(pos)]);
        }
    }

    [[gnu::always_inline]] void Third(int a) const
    {
        if (!Asks(a))
            return;
        const int own = f_.lineKey_[At(a)];
        if (own < 0) {
            const Point m = f_.Mid(a);
            for (const LengthClass& c : f_.classes_)
                KeyAt(c, c.cells.Peek(HashCell(CellOf(m.x, c.cell), CellOf(m.y, c.cell))));
            return;
        }
        for (const LengthClass& c : f_.classes_)
            KeyAt(c, c.ownCellFirst[At(own)]);
        const KeyRecord& k = f_.keys_[At(own)];
        const int end = f_.runs_.runs.End(own);
        for (int pos = k.runCursor; pos < end && pos < k.runCursor + 2; ++pos) {
            __builtin_prefetch(&f_.lineState_[At(f_.runs_.runs.Id(pos))]);
            __builtin_prefetch(f_.runs_.entities[At(pos)]);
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

    const int lines = static_cast<int>(lines_.size());
    const std::int64_t limit = FinderLimit(budget_, lines);
    bool exhausted = false;
    const bool ahead = passAhead_;  // which the key runs were built for
    const QueryPrefetch prefetch(*this);
    if (ahead)
        prefetch.Start();
    for (int a = 0; a < lines; ++a) {
        if (ahead)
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

// For each position of set, the first later one whose line is no copy of
// its own (runs are cut by their ends where this is used).
void Finder::BuildRepeats(LineRuns& set) const
{
    const AliveRuns& runs = set.runs;
    const int size = runs.Size();
    set.repeats.assign(At(size), 0);
    const auto segment = [&](int pos) { return SegAt(set, pos); };
    for (int pos = size - 1; pos >= 0; --pos) {
        const int next = pos + 1;
        set.repeats[At(pos)] = next < size && SameBits(segment(pos), segment(next)) ? set.repeats[At(next)] : next;
    }
    set.repeatsBuilt = true;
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
    const Segment g = Seg(a);
    const std::size_t mask = lone_.size() - 1;
    for (std::size_t i = SegmentHash(g) & mask;; i = (i + 1) & mask) {
        if (lone_[i] < 0)
            return false;
        if (SameBits(Seg(lone_[i]), g))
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
    std::size_t i = SegmentHash(Seg(a)) & mask;
    while (lone_[i] >= 0)
        i = (i + 1) & mask;
    lone_[i] = a;
    ++loneCount_;
}

}  // namespace

void FindCrosshairsMeasured(EntityList& entities, GenericList* points, CQvo1Doc& doc, FinderMargins* margins,
                            FinderBudget* budget, FinderAhead ahead)
{
    if (budget != nullptr) {
        budget->tests = 0;
        budget->exhausted = false;
    }
    Finder finder(entities, margins, budget, ahead);
    finder.Run(points, doc);
    if (budget != nullptr && budget->keepTablePages > 0)
        KeepHandedOnPages(budget->keepTablePages);
}  // the tables go here

void FindCrosshairsIndexed(EntityList& entities, GenericList* points, CQvo1Doc& doc)
{
    FindCrosshairsMeasured(entities, points, doc, nullptr, nullptr);
}
