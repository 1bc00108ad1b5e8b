#include "job/TolerantFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <typeinfo>
#include <vector>

#include "geometry/ArenaPages.h"
#include "geometry/EntityList.h"
#include "geometry/LargePageAllocator.h"
#include "job/ExactKey.h"
#include "job/GenericList.h"
#include "job/Qvo1Doc.h"

// Every point the rule accepts near a point m lies within the tolerance of
// it, as computed; the exact difference is then at most tolerance (1 + 4
// eps) on each axis, and reach (the tolerance widened by 2^-20 and by 2^-50
// of the largest coordinate, more than the rounding of m -+ reach) covers
// it. A grid of cells four times the tolerance (at least 2^-50 of the
// largest coordinate, so cell numbers stay below 2^50) therefore holds every
// qualifying partner and circle in the cells that m -+ reach falls in
// (floor of a quotient is monotone), one or two a side. A crowded cell
// lists groups of copies (lines, or circle centres, bit for bit the same;
// copies always share a cell): every test of the rule reads only
// coordinates, so a group answers for all its members, and of those only
// the first still free (and after A) can be the first partner or circle in
// file order. Partners are then taken in file order and each takes the
// first circle in file order, as the rule says. A line with no partner
// speaks for its later copies too: they ask the same tests of fewer free
// lines and circles. So a pile of copies costs a few tests per group, and
// only distinct figures crowded into one cell make the pass quadratic,
// which the budget bounds.
//
// The grid holds lines and circles together, sorted by cell (a counting
// sort): each cell's circles, then its lines, side by side, so that a
// search reads its candidates from one place; a table from a cell's numbers
// to it answers the cells around. Its items are the entities themselves,
// not copies: some 40 bytes an item in all, a table and its cells
// included.

namespace {

// One item of the grid, a line or a circle (its cell says which), as the
// list holds it. index is its place in the list (file order); flags holds
// whether it is used (bit 0) and its group of copies (the rest: group
// number + 1, or 0 when it stands alone).
struct Item {
    const Entity* entity;
    int index;
    int flags;
};

const LineEntity& LineOf(const Item& item)
{
    return *static_cast<const LineEntity*>(item.entity);
}

const Point& CentreOf(const Item& item)
{
    return static_cast<const CircleEntity*>(item.entity)->centre;
}

// Copies (bit for bit the same) of a crowded cell lie side by side in file
// order; [cursor, end) holds the members that may still be free, as the
// search has seen them.
struct Group {
    int cursor;
    int end;
    bool failed;  // a member found nothing as the first line
};

// A cell of the grid: its circles are items [start, lines), its lines
// [lines, the next cell's start).
struct Cell {
    std::int64_t x;
    std::int64_t y;
    int start;
    int lines;
};

bool IsFinite(const Point& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

Point Mid(const Point& s, const Point& e)
{
    return Point((s.x + e.x) * 0.5, (s.y + e.y) * 0.5);
}

std::uint64_t RawBits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

std::uint64_t CellHash(std::int64_t x, std::int64_t y)
{
    std::uint64_t h = (static_cast<std::uint64_t>(x) ^ (static_cast<std::uint64_t>(y) * 0x9E3779B97F4A7C15ull)) *
                      0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}

// The cells that hold something, and a table from a cell's numbers to it
// by open addressing. A slot is 8 bytes (the cell + 1 and 32 bits of the
// hash), so that an empty cell is mostly answered by the slot alone.
class CellTable {
public:
    CellTable(double cell, std::size_t expected) : number_(cell)
    {
        Resize(expected);
        cells_.reserve(expected);
    }

    // Clamped, so that a reach beyond the largest double (from a tolerance
    // near it) still converts.
    std::int64_t Index(double v) const { return number_(v); }

    [[gnu::always_inline]] void PrefetchSlot(std::uint64_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }

    // Asks for the cell that hash's first slot names (its slot fetched
    // before).
    [[gnu::always_inline]] void PrefetchCell(std::uint64_t hash) const
    {
        const std::uint64_t s = slots_[hash & mask_];
        if (s != 0)
            __builtin_prefetch(&cells_[static_cast<std::uint32_t>(s) - 1]);
    }

    // The cell (x, y), or -1 when it holds nothing.
    int Find(std::int64_t x, std::int64_t y, std::uint64_t hash) const
    {
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const std::uint64_t s = slots_[i];
            if (s == 0)
                return -1;
            if (static_cast<std::uint32_t>(s >> 32) == tag) {
                const int c = static_cast<int>(static_cast<std::uint32_t>(s)) - 1;
                if (cells_[static_cast<std::size_t>(c)].x == x && cells_[static_cast<std::size_t>(c)].y == y)
                    return c;
            }
        }
    }

    // The cell (x, y), made (empty) when new.
    int Insert(std::int64_t x, std::int64_t y, std::uint64_t hash)
    {
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const std::uint64_t s = slots_[i];
            if (s == 0) {
                const auto c = static_cast<int>(cells_.size());
                cells_.push_back(Cell{x, y, 0, 0});
                slots_[i] = (std::uint64_t{tag} << 32) | static_cast<std::uint32_t>(c + 1);
                if (cells_.size() * 2 > slots_.size())
                    Resize(cells_.size());
                return c;
            }
            if (static_cast<std::uint32_t>(s >> 32) == tag) {
                const int c = static_cast<int>(static_cast<std::uint32_t>(s)) - 1;
                if (cells_[static_cast<std::size_t>(c)].x == x && cells_[static_cast<std::size_t>(c)].y == y)
                    return c;
            }
        }
    }

    LargeVector<Cell>& Cells() { return cells_; }
    const Cell& At(int c) const { return cells_[static_cast<std::size_t>(c)]; }

private:
    // Room for twice cells (more than half full makes misses slow).
    void Resize(std::size_t cells)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * cells + 2)
            capacity <<= 1;
        slots_.assign(capacity, 0);
        mask_ = capacity - 1;
        for (std::size_t c = 0; c < cells_.size(); ++c) {
            const std::uint64_t hash = CellHash(cells_[c].x, cells_[c].y);
            std::size_t i = hash & mask_;
            while (slots_[i] != 0)
                i = (i + 1) & mask_;
            slots_[i] = (hash >> 32 << 32) | static_cast<std::uint32_t>(c + 1);
        }
    }

    CellNumber number_;
    LargeVector<std::uint64_t> slots_;
    std::size_t mask_ = 0;
    LargeVector<Cell> cells_;
};

// Puts items into a table, each with the cell it falls in: the cell is
// made when new and counts its circles in start and its lines in lines. An
// item goes in kRing items after its slot was asked for from the memory,
// and its cell is asked for half way. An item in the cell of the one before
// it (the figures of a drawing in order) asks the table nothing.
// Each line's cell, and later its place among the items: one array, as the
// search reads both (and a big array's pages are large).
struct LineAt {
    int cell;
    int place;
};

class Inserter {
public:
    // far counts the items that go into a cell made more than kNear cells
    // before the newest.
    Inserter(CellTable& grid, LargeVector<LineAt>& lineAt, LargeVector<int>& circleCell, std::size_t& far)
        : grid_(grid), lineAt_(lineAt), circleCell_(circleCell), far_(far)
    {}

    static constexpr std::size_t kNear = 256;

    // Line or circle number index (in file order) at p: its cell is
    // written when it goes in (by Flush at the latest).
    void Add(const Point& p, std::size_t index, bool line)
    {
        Pending& q = ring_[added_ % kRing];
        if (added_ >= kRing)
            Insert(q);
        const std::int64_t x = grid_.Index(p.x), y = grid_.Index(p.y);
        q.repeat = added_ > 0 && x == lastX_ && y == lastY_;
        lastX_ = x;
        lastY_ = y;
        q.x = x;
        q.y = y;
        q.index = index;
        q.line = line;
        if (!q.repeat) {
            q.hash = CellHash(x, y);
            grid_.PrefetchSlot(q.hash);
        }
        ++added_;
        if (added_ > kRing / 2) {
            const Pending& half = ring_[(added_ - kRing / 2 - 1) % kRing];
            if (!half.repeat)
                grid_.PrefetchCell(half.hash);
        }
    }

    void Flush()
    {
        for (std::size_t k = added_ > kRing ? added_ - kRing : 0; k < added_; ++k)
            Insert(ring_[k % kRing]);
        added_ = 0;
    }

private:
    struct Pending {
        std::int64_t x;
        std::int64_t y;
        std::uint64_t hash;
        std::size_t index;
        bool line;
        bool repeat;  // in the cell of the item before it
    };
    static constexpr std::size_t kRing = 32;

    void Insert(const Pending& p)
    {
        if (!p.repeat)
            last_ = grid_.Insert(p.x, p.y, p.hash);
        (p.line ? lineAt_[p.index].cell : circleCell_[p.index]) = last_;
        Cell& at = grid_.Cells()[static_cast<std::size_t>(last_)];
        ++(p.line ? at.lines : at.start);
        if (static_cast<std::size_t>(last_) + kNear < grid_.Cells().size())
            ++far_;
    }

    CellTable& grid_;
    LargeVector<LineAt>& lineAt_;
    LargeVector<int>& circleCell_;
    std::size_t& far_;
    std::array<Pending, kRing> ring_{};
    std::size_t added_ = 0;
    int last_ = -1;
    std::int64_t lastX_ = 0;
    std::int64_t lastY_ = 0;
};

// A cell of more items of one kind than this is searched for copies.
constexpr int kCrowded = 8;

// In a crowded cell, copies (equal keyOf) come together in file order and
// become a group, led by the first. moved(from, to) is told where each
// item went.
template <class KeyOf, class Moved>
void GroupCopies(Item* items, int begin, int end, std::vector<Group>& groups, KeyOf&& keyOf, Moved&& moved)
{
    // By a hash of the key first (copies share it, and the sort moves 16
    // bytes an item), the place breaking ties, so that members stay in
    // file order; a run of one hash whose keys differ is sorted by key.
    std::vector<std::pair<std::uint64_t, int>> order;
    order.reserve(static_cast<std::size_t>(end - begin));
    for (int k = begin; k < end; ++k) {
        std::uint64_t h = 0;
        for (const std::uint64_t word : keyOf(items[k]))
            h = CellHash(static_cast<std::int64_t>(h), static_cast<std::int64_t>(word));
        order.emplace_back(h, k);
    }
    std::sort(order.begin(), order.end());
    for (std::size_t k = 0; k < order.size();) {
        std::size_t run = k + 1;
        while (run < order.size() && order[run].first == order[k].first)
            ++run;
        const auto key = keyOf(items[order[k].second]);
        bool mixed = false;
        for (std::size_t m = k + 1; m < run && !mixed; ++m)
            mixed = !(keyOf(items[order[m].second]) == key);
        if (mixed) {
            std::sort(order.begin() + static_cast<std::ptrdiff_t>(k), order.begin() + static_cast<std::ptrdiff_t>(run),
                      [&](const std::pair<std::uint64_t, int>& i, const std::pair<std::uint64_t, int>& j) {
                          const auto ki = keyOf(items[i.second]), kj = keyOf(items[j.second]);
                          return ki < kj || (ki == kj && i.second < j.second);
                      });
        }
        k = run;
    }
    // Runs of copies (one item, or a group), laid out in the order of their
    // keys (a crowd of near copies then lies in the order of its
    // coordinates, which measured faster than file order).
    struct Run {
        int first;  // in order
        int length;
    };
    std::vector<Run> runs;
    for (std::size_t k = 0; k < order.size();) {
        std::size_t run = k + 1;
        const auto key = keyOf(items[order[k].second]);
        while (run < order.size() && order[run].first == order[k].first && keyOf(items[order[run].second]) == key)
            ++run;
        runs.push_back(Run{static_cast<int>(k), static_cast<int>(run - k)});
        k = run;
    }
    std::sort(runs.begin(), runs.end(), [&](const Run& i, const Run& j) {
        return keyOf(items[order[static_cast<std::size_t>(i.first)].second]) <
               keyOf(items[order[static_cast<std::size_t>(j.first)].second]);
    });
    std::vector<Item> sorted;
    sorted.reserve(order.size());
    for (const Run& run : runs) {
        const int at = begin + static_cast<int>(sorted.size());
        int flags = 0;
        if (run.length > 1) {
            groups.push_back(Group{at, at + run.length, false});
            flags = static_cast<int>(groups.size()) << 1;
        }
        for (int m = run.first; m < run.first + run.length; ++m) {
            const int from = order[static_cast<std::size_t>(m)].second;
            moved(from, begin + static_cast<int>(sorted.size()));
            sorted.push_back(items[from]);
            sorted.back().flags = flags;
        }
    }
    std::copy(sorted.begin(), sorted.end(), items + begin);
}

// The search; shortcuts: whether it takes its shortcuts (the one-step
// layout of a drawing in order, the lone crosshair), which change nothing
// of what it finds nor of how many tests it counts.
void FindTolerant(EntityList& entities, GenericList* points, CQvo1Doc& doc, double tolerance, FinderBudget* budget,
                  bool shortcuts)
{
    if (budget != nullptr) {
        budget->tests = 0;
        budget->exhausted = false;
    }
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        return;

    // Only lines and circles with finite midpoints and centres can qualify;
    // what each entity is (0 neither, 1 a line, 2 a circle) is noted on the
    // first walk, for the next ones (the grid holds the entities
    // themselves, not copies of them). The same walk puts them into the
    // grid: its cells are four times the tolerance wide unless 2^-50 of the
    // largest coordinate, known only after the walk, is wider; then they go
    // in again.
    enum : char { kNone, kLine, kCircle, kKind = 3, kUsed = 4 };
    const auto count = static_cast<std::size_t>(std::max(entities.count, 0));
    std::vector<char> kinds;
    kinds.reserve(count);
    std::size_t lineCount = 0, circleCount = 0;
    double bound = 0.0;
    const double guess = std::max(4.0 * tolerance, 0x1p-1000);
    // A crosshair's three items share a cell: a guess the table grows from.
    CellTable grid(guess, count / 3 + 1);
    LargeVector<Cell>& cells = grid.Cells();
    LargeVector<LineAt> lineAt;
    lineAt.reserve(count);
    LargeVector<int> circleCell;
    circleCell.reserve(count);
    std::size_t far = 0;
    {
        Inserter inserter(grid, lineAt, circleCell, far);
        const std::type_info& lineType = typeid(LineEntity);
        const std::type_info& circleType = typeid(CircleEntity);
        for (Entity* e = entities.head; e != nullptr; e = e->next) {
            const std::type_info& type = typeid(*e);
            // The same type_info object answers at once, without comparing
            // names; another object (from another library) still compares.
            const bool line = &type == &lineType || (&type != &circleType && type == lineType);
            char kind = kNone;
            if (line) {
                const auto* l = static_cast<const LineEntity*>(e);
                const Point mid = Mid(l->start, l->end);
                if (IsFinite(mid)) {
                    kind = kLine;
                    ++lineCount;
                    bound = std::max({bound, std::fabs(mid.x), std::fabs(mid.y)});
                    inserter.Add(mid, lineAt.size(), true);
                    lineAt.push_back(LineAt{0, 0});
                }
            } else if (&type == &circleType || type == circleType) {
                const auto* c = static_cast<const CircleEntity*>(e);
                if (IsFinite(c->centre)) {
                    kind = kCircle;
                    ++circleCount;
                    bound = std::max({bound, std::fabs(c->centre.x), std::fabs(c->centre.y)});
                    inserter.Add(c->centre, circleCell.size(), false);
                    circleCell.push_back(0);
                }
            }
            kinds.push_back(kind);
        }
        inserter.Flush();
    }
    const auto walk = [&entities, &kinds](auto&& line, auto&& circle) {
        int index = 0;
        for (const Entity* e = entities.head; e != nullptr; e = e->next, ++index) {
            const char kind = kinds[static_cast<std::size_t>(index)];
            if (kind == kLine)
                line(*static_cast<const LineEntity*>(e), index);
            else if (kind == kCircle)
                circle(*static_cast<const CircleEntity*>(e), index);
        }
    };

    const double reach = tolerance * (1.0 + 0x1p-20) + bound * 0x1p-50;
    const double cell = std::max({4.0 * tolerance, bound * 0x1p-50, 0x1p-1000});
    if (cell != guess) {
        grid = CellTable(cell, (lineCount + circleCount) / 3 + 1);
        far = 0;
        Inserter inserter(grid, lineAt, circleCell, far);
        std::size_t l = 0, c = 0;
        walk([&](const LineEntity& e, int) { inserter.Add(Mid(e.start, e.end), l++, true); },
             [&](const CircleEntity& e, int) { inserter.Add(e.centre, c++, false); });
        inserter.Flush();
    }

    // Cells in the order first met, each its circles then its lines, by a
    // counting sort: the counts become each kind's next free place, and
    // after the items are in, each cell's start is where the cell before it
    // ended. Lines of crowded cells note where they went.
    int total = 0;
    std::vector<char> crowded(cells.size());  // circles (1), lines (2)
    bool anyCrowded = false;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        Cell& at = cells[c];
        const int circles = at.start;
        at.start = total;
        total += circles;
        const int lines = at.lines;
        at.lines = total;
        total += lines;
        crowded[c] = static_cast<char>((circles > kCrowded ? 1 : 0) | (lines > kCrowded ? 2 : 0));
        anyCrowded = anyCrowded || crowded[c] != 0;
    }
    // Every item is written before it is read: no zeroing.
    const auto freeItems = [total](Item* p) {
        LargePageAllocator<Item>().deallocate(p, static_cast<std::size_t>(total));
    };
    const std::unique_ptr<Item[], decltype(freeItems)> items(
        LargePageAllocator<Item>().allocate(static_cast<std::size_t>(total)), freeItems);
    std::vector<std::pair<int, int>> crowdedLines;  // (place, line)
    if (shortcuts && far <= static_cast<std::size_t>(total) / 16) {
        // Nearly every item goes into one of the newest cells (a drawing in
        // the order of its figures): in one step, the writes near each
        // other anyway.
        std::size_t l = 0, c = 0;
        walk(
            [&](const LineEntity& e, int index) {
                const auto cellOf = static_cast<std::size_t>(lineAt[l].cell);
                const int place = cells[cellOf].lines++;
                items[static_cast<std::size_t>(place)] = Item{&e, index, 0};
                lineAt[l].place = place;
                if ((crowded[cellOf] & 2) != 0)
                    crowdedLines.emplace_back(place, static_cast<int>(l));
                ++l;
            },
            [&](const CircleEntity& e, int index) {
                Cell& at = cells[static_cast<std::size_t>(circleCell[c])];
                items[static_cast<std::size_t>(at.start++)] = Item{&e, index, 0};
                ++c;
            });
    } else {
        // In two steps, so that the writes stay near each other: first into
        // buckets of neighbouring cells, in file order (flags holding the
        // line, or ~ the circle), then each bucket, a few thousand items,
        // into its cells.
        // A bucket's width in cells is a power of two: a shift, not a
        // division, per item.
        const std::size_t wanted = std::max<std::size_t>(1, static_cast<std::size_t>(total) / 4096);
        int shift = 0;
        while ((std::size_t{1} << shift) * wanted < cells.size())
            ++shift;
        const std::size_t width = std::size_t{1} << shift;
        const std::size_t buckets = (cells.size() + width - 1) / width;
        std::vector<int> next(buckets + 1);
        for (std::size_t b = 0; b < buckets; ++b)
            next[b] = b * width < cells.size() ? cells[b * width].start : total;
        next[buckets] = total;
        const std::vector<int> bucketStart = next;
        std::size_t l = 0, c = 0;
        walk(
            [&](const LineEntity& e, int index) {
                const int place = next[static_cast<std::size_t>(lineAt[l].cell) >> shift]++;
                items[static_cast<std::size_t>(place)] = Item{&e, index, static_cast<int>(l)};
                ++l;
            },
            [&](const CircleEntity& e, int index) {
                const int place = next[static_cast<std::size_t>(circleCell[c]) >> shift]++;
                items[static_cast<std::size_t>(place)] = Item{&e, index, ~static_cast<int>(c)};
                ++c;
            });
        std::vector<Item> bucket;
        constexpr std::size_t kGatherAhead = 16;
        for (std::size_t b = 0; b < buckets; ++b) {
            bucket.assign(items.get() + bucketStart[b], items.get() + bucketStart[b + 1]);
            for (std::size_t k = 0; k < bucket.size(); ++k) {
                // The line's or circle's cell, asked for a few items ahead:
                // in a shuffled drawing they lie anywhere.
                if (k + kGatherAhead < bucket.size()) {
                    const int ahead = bucket[k + kGatherAhead].flags;
                    if (ahead < 0)
                        __builtin_prefetch(&circleCell[static_cast<std::size_t>(~ahead)]);
                    else
                        __builtin_prefetch(&lineAt[static_cast<std::size_t>(ahead)]);
                }
                Item& item = bucket[k];
                const int held = item.flags;
                item.flags = 0;
                if (held < 0) {
                    Cell& at = cells[static_cast<std::size_t>(circleCell[static_cast<std::size_t>(~held)])];
                    items[static_cast<std::size_t>(at.start++)] = item;
                    continue;
                }
                const auto cellOf = static_cast<std::size_t>(lineAt[static_cast<std::size_t>(held)].cell);
                const int place = cells[cellOf].lines++;
                items[static_cast<std::size_t>(place)] = item;
                lineAt[static_cast<std::size_t>(held)].place = place;
                if ((crowded[cellOf] & 2) != 0)
                    crowdedLines.emplace_back(place, held);
            }
        }
    }
    LargeVector<int>().swap(circleCell);
    int ended = 0;
    for (Cell& at : cells) {
        const int lines = at.start;
        at.start = ended;
        ended = at.lines;
        at.lines = lines;
    }
    cells.push_back(Cell{0, 0, total, total});

    std::vector<Group> groups;
    if (anyCrowded) {
        std::sort(crowdedLines.begin(), crowdedLines.end());
        std::size_t chunk = 0;
        for (std::size_t c = 0; c + 1 < cells.size(); ++c) {
            const Cell& at = cells[c];
            const int next = cells[c + 1].start;
            if ((crowded[c] & 1) != 0) {
                GroupCopies(
                    items.get(), at.start, at.lines, groups,
                    [](const Item& i) {
                        const Point& p = CentreOf(i);
                        return std::array<std::uint64_t, 2>{RawBits(p.x), RawBits(p.y)};
                    },
                    [](int, int) {});
            }
            if ((crowded[c] & 2) != 0) {
                const std::pair<int, int>* lines = crowdedLines.data() + chunk;
                chunk += static_cast<std::size_t>(next - at.lines);
                GroupCopies(
                    items.get(), at.lines, next, groups,
                    [](const Item& i) {
                        const LineEntity& l = LineOf(i);
                        return std::array<std::uint64_t, 4>{RawBits(l.start.x), RawBits(l.start.y), RawBits(l.end.x),
                                                            RawBits(l.end.y)};
                    },
                    [&](int from, int to) {
                        lineAt[static_cast<std::size_t>(lines[from - at.lines].second)].place = to;
                    });
            }
        }
    }
    std::vector<std::pair<int, int>>().swap(crowdedLines);
    std::vector<char>().swap(crowded);

    // The first member of group g still free and after after (members
    // passed over are never asked for again: used stays used, and after
    // only grows); -1 when none is.
    const auto firstFree = [&](int g, int after) {
        Group& group = groups[static_cast<std::size_t>(g)];
        while (group.cursor < group.end) {
            const Item& m = items[static_cast<std::size_t>(group.cursor)];
            if ((m.flags & 1) == 0 && m.index > after)
                return group.cursor;
            ++group.cursor;
        }
        return -1;
    };
    // The cells that p -+ reach touches.
    struct Span {
        std::int64_t x0, x1, y0, y1;
    };
    const auto spanOf = [&grid, reach](const Point& p) {
        return Span{grid.Index(p.x - reach), grid.Index(p.x + reach), grid.Index(p.y - reach), grid.Index(p.y + reach)};
    };
    // The cells of span that hold something, in the order the searches
    // visit them (x, then y); own is the cell of its centre. Found once
    // for a line's circles and partners both.
    std::vector<int> aroundCells;
    const auto findAround = [&](const Span& span, int own) {
        aroundCells.clear();
        const Cell& mine = grid.At(own);
        for (std::int64_t ix = span.x0; ix <= span.x1; ++ix) {
            for (std::int64_t iy = span.y0; iy <= span.y1; ++iy) {
                const int c = ix == mine.x && iy == mine.y ? own : grid.Find(ix, iy, CellHash(ix, iy));
                if (c >= 0)
                    aroundCells.push_back(c);
            }
        }
    };
    // Calls visit(first item, last item) for the circles or lines of every
    // cell found around.
    const auto around = [&](bool lines, auto&& visit) {
        for (const int c : aroundCells) {
            const Cell& at = grid.At(c);
            if (lines)
                visit(at.lines, grid.At(c + 1).start);
            else
                visit(at.start, at.lines);
        }
    };

    // A pair test: one group or lone item of a grid cell looked at, or one
    // circle asked of a partner.
    const ToleranceTest within(tolerance);
    const std::int64_t limit = FinderLimit(budget, static_cast<std::int64_t>(lineCount));
    std::int64_t tests = 0;
    bool exhausted = false;
    // Partners and circles as (index, place): they are taken in file
    // order, which a crowd of them makes worth finding without a sort.
    using Found = std::pair<int, int>;
    std::vector<Found> partners;
    std::vector<Found> near;
    const int lines = static_cast<int>(lineCount);
    // Lines are asked for from the memory in steps ahead of their turn:
    // their item and cell, then the entity, then (from it) the table slots
    // of the other cells they touch, whose spans wait here.
    constexpr int kAhead = 8;
    std::array<Span, kAhead> spans;
    std::array<bool, kAhead> spanReady{};
    // The kinds also mark what was used (kUsed), set as each crosshair is
    // taken (with its items' flags). A used line is then passed over in the
    // list's order, its item not read (half the lines of a drawing of marks
    // are used by the time their turn comes), and the list is trimmed
    // without a pass over the items.
    const auto markUsed = [&kinds](int index) { kinds[static_cast<std::size_t>(index)] |= kUsed; };
    // The lines' places in the list, found by a walk over the kinds as the
    // search comes to them: the last kRingLines of them are held, enough
    // for the lines asked for (from a to a + 3 * kAhead).
    constexpr int kRingLines = 4 * kAhead;
    std::array<int, kRingLines> ringIndex{};
    int ringLines = 0;
    std::size_t scan = 0;
    const auto lineIndex = [&](int a) {
        while (ringLines <= a) {
            while ((kinds[scan] & kKind) != kLine)
                ++scan;
            ringIndex[static_cast<std::size_t>(ringLines % kRingLines)] = static_cast<int>(scan++);
            ++ringLines;
        }
        return ringIndex[static_cast<std::size_t>(a % kRingLines)];
    };
    const auto usedLine = [&](int a) { return (kinds[static_cast<std::size_t>(lineIndex(a))] & kUsed) != 0; };
    const auto prepare = [&](int a) {
        spanReady[static_cast<std::size_t>(a % kAhead)] = false;
        if (usedLine(a))
            return;
        const Item& item = items[static_cast<std::size_t>(lineAt[static_cast<std::size_t>(a)].place)];
        if ((item.flags & 1) != 0 || (item.flags > 1 && groups[static_cast<std::size_t>((item.flags >> 1) - 1)].failed))
            return;
        const int own = lineAt[static_cast<std::size_t>(a)].cell;
        const int from = grid.At(own).start, to = std::min(grid.At(own + 1).start, from + 8);
        // A free line of its own cell before it in the file most likely
        // takes it before its turn (the second arm of a crosshair in a
        // drawing in order), having asked for the same cells: nothing more
        // is asked for it now, its turn takes its span itself if need be.
        for (int k = std::max(from, grid.At(own).lines); shortcuts && k < to; ++k) {
            const Item& other = items[static_cast<std::size_t>(k)];
            if (other.index < item.index && (other.flags & 1) == 0)
                return;
        }
        const LineEntity& l = LineOf(item);
        const Point mid = Mid(l.start, l.end);
        const Span span = spanOf(mid);
        // The partners and circles of its own cell, the likeliest.
        // And where they are marked used.
        for (int k = from; k < to; ++k) {
            const Entity* e = items[static_cast<std::size_t>(k)].entity;
            __builtin_prefetch(e);
            __builtin_prefetch(reinterpret_cast<const char*>(e) + 48);
            __builtin_prefetch(&kinds[static_cast<std::size_t>(items[static_cast<std::size_t>(k)].index)], 1);
        }
        spans[static_cast<std::size_t>(a % kAhead)] = span;
        spanReady[static_cast<std::size_t>(a % kAhead)] = true;
        if (span.x1 - span.x0 > 1 || span.y1 - span.y0 > 1)
            return;
        // Its own cell's numbers are those of its midpoint.
        const std::int64_t x = grid.At(own).x, y = grid.At(own).y;
        for (std::int64_t ix = span.x0; ix <= span.x1; ++ix) {
            for (std::int64_t iy = span.y0; iy <= span.y1; ++iy) {
                if (ix != x || iy != y)
                    grid.PrefetchSlot(CellHash(ix, iy));
            }
        }
    };
    for (int a = 0; a < kAhead && a < lines; ++a)
        prepare(a);
    // A crosshair found: its lines and circle are used, its point appended.
    const auto take = [&](Item& la, Item& lb, Item& circle) {
        la.flags |= 1;
        lb.flags |= 1;
        circle.flags |= 1;
        markUsed(la.index);
        markUsed(lb.index);
        markUsed(circle.index);
        Point p = CentreOf(circle);
        ListAppend(points, &p);
        doc.WidenExtents(p);
    };
    for (int a = 0; a < lines && !exhausted; ++a) {
        if (a + 3 * kAhead < lines && !usedLine(a + 3 * kAhead)) {
            const auto far = static_cast<std::size_t>(a + 3 * kAhead);
            __builtin_prefetch(&items[static_cast<std::size_t>(lineAt[far].place)]);
            __builtin_prefetch(&grid.At(lineAt[far].cell));
            __builtin_prefetch(&grid.At(lineAt[far].cell + 1).start);
        }
        if (a + 2 * kAhead < lines && !usedLine(a + 2 * kAhead)) {
            const auto far = static_cast<std::size_t>(a + 2 * kAhead);
            __builtin_prefetch(&LineOf(items[static_cast<std::size_t>(lineAt[far].place)]).end);
        }
        if (usedLine(a)) {
            if (a + kAhead < lines)
                prepare(a + kAhead);
            continue;
        }
        const int placeA = lineAt[static_cast<std::size_t>(a)].place;
        Item& la = items[static_cast<std::size_t>(placeA)];
        const int group = (la.flags >> 1) - 1;
        const bool skip = group >= 0 && groups[static_cast<std::size_t>(group)].failed;
        // Its span, taken before the next line's replaces it.
        const bool ready = spanReady[static_cast<std::size_t>(a % kAhead)];
        Span span = spans[static_cast<std::size_t>(a % kAhead)];
        if (a + kAhead < lines)
            prepare(a + kAhead);
        if (skip)
            continue;
        if (tests > limit) {
            exhausted = true;
            break;
        }
        const LineEntity& lineA = LineOf(la);
        const Point midA = Mid(lineA.start, lineA.end);
        const int own = lineAt[static_cast<std::size_t>(a)].cell;
        // Every free candidate in the cells around A, one pair test each: a
        // plain item itself when it is free and after `after` (-1: any), a
        // group of copies its first such member (the others pass and fail
        // the same tests).
        const auto eachCandidate = [&](bool ofLines, int after, auto&& visit) {
            around(ofLines, [&](int begin, int end) {
                for (int k = begin; k < end;) {
                    // A crowded cell's entities, asked for a few ahead.
                    if (k + 8 < end)
                        __builtin_prefetch(items[static_cast<std::size_t>(k + 8)].entity);
                    ++tests;
                    const Item& item = items[static_cast<std::size_t>(k)];
                    int take = k;
                    if (item.flags >> 1 != 0) {
                        const int g = (item.flags >> 1) - 1;
                        k = groups[static_cast<std::size_t>(g)].end;
                        take = firstFree(g, after);
                        if (take < 0)
                            continue;
                    } else {
                        ++k;
                        if (item.index <= after || (item.flags & 1) != 0)
                            continue;
                    }
                    visit(take);
                }
            });
        };
        // The circle must lie within tolerance of A's midpoint: without
        // one, A's partners need not be looked for.
        if (!ready)
            span = spanOf(midA);
        findAround(span, own);
        // The common case: nothing around A but its own cell, of one circle
        // and two lines, A and another (no groups, so few). The search
        // below, with nothing to choose among: the same tests, counted
        // alike.
        if (shortcuts && aroundCells.size() == 1) {
            const Cell& at = grid.At(own);
            const int end = grid.At(own + 1).start;
            if (at.lines - at.start == 1 && end - at.lines == 2) {
                Item& circle = items[static_cast<std::size_t>(at.start)];
                ++tests;
                if ((circle.flags & 1) != 0 || !within(CentreOf(circle), midA))
                    continue;
                tests += 2;
                Item& lb = items[static_cast<std::size_t>(placeA == at.lines ? at.lines + 1 : at.lines)];
                if (lb.index <= la.index || (lb.flags & 1) != 0)
                    continue;
                const LineEntity& lineB = LineOf(lb);
                const Point midB = Mid(lineB.start, lineB.end);
                if (!TolerantNotParallel(lineA.start, lineA.end, lineB.start, lineB.end) || !within(midA, midB))
                    continue;
                if (tests > limit) {
                    exhausted = true;
                    break;
                }
                ++tests;
                if (!within(CentreOf(circle), midB))
                    continue;
                take(la, lb, circle);
                continue;
            }
        }
        near.clear();
        eachCandidate(false, -1, [&](int take) {
            if (within(CentreOf(items[static_cast<std::size_t>(take)]), midA))
                near.emplace_back(items[static_cast<std::size_t>(take)].index, take);
        });
        if (near.empty()) {
            if (group >= 0)
                groups[static_cast<std::size_t>(group)].failed = true;
            continue;
        }
        // Partners come after A in file order.
        partners.clear();
        eachCandidate(true, la.index, [&](int take) {
            const LineEntity& lb = LineOf(items[static_cast<std::size_t>(take)]);
            if (TolerantNotParallel(lineA.start, lineA.end, lb.start, lb.end) && within(midA, Mid(lb.start, lb.end)))
                partners.emplace_back(items[static_cast<std::size_t>(take)].index, take);
        });
        // Each partner in file order takes the first circle in file order
        // within tolerance of it; the circles asked of it are those up to
        // that one, or all. The first partner is taken out of the rest
        // until a few have failed; then the rest are sorted.
        bool found = false;
        bool sorted = false;
        for (std::size_t next = 0, failed = 0; next < partners.size(); ++next) {
            if (tests > limit) {
                exhausted = true;
                break;
            }
            if (!sorted) {
                if (failed == 4) {
                    std::sort(partners.begin() + static_cast<std::ptrdiff_t>(next), partners.end());
                    sorted = true;
                } else {
                    std::iter_swap(
                        partners.begin() + static_cast<std::ptrdiff_t>(next),
                        std::min_element(partners.begin() + static_cast<std::ptrdiff_t>(next), partners.end()));
                }
            }
            Item& lb = items[static_cast<std::size_t>(partners[next].second)];
            const Point midB = Mid(LineOf(lb).start, LineOf(lb).end);
            const auto nearB = [&](const Found& c) {
                return within(CentreOf(items[static_cast<std::size_t>(c.second)]), midB);
            };
            auto k = std::min_element(near.begin(), near.end());
            if (!nearB(*k)) {
                k = near.end();
                for (auto c = near.begin(); c != near.end(); ++c) {
                    if ((k == near.end() || c->first < k->first) && nearB(*c))
                        k = c;
                }
            }
            if (k == near.end()) {
                tests += static_cast<std::int64_t>(near.size());
                ++failed;
                continue;
            }
            const int first = k->first;
            tests += 1 + std::count_if(near.begin(), near.end(), [first](const Found& c) { return c.first < first; });
            take(la, lb, items[static_cast<std::size_t>(k->second)]);
            found = true;
            break;
        }
        if (!found && !exhausted && group >= 0)
            groups[static_cast<std::size_t>(group)].failed = true;
    }

    // What was used leaves the list.
    std::size_t position = 0;
    entities.RemoveIf([&](const Entity&) { return (kinds[position++] & kUsed) != 0; });
    if (budget != nullptr) {
        budget->tests = tests;
        budget->exhausted = exhausted;
        if (budget->keepTablePages > 0)
            KeepHandedOnPages(budget->keepTablePages);
    }
}  // the tables go here

}  // namespace

void FindCrosshairsTolerant(EntityList& entities, GenericList* points, CQvo1Doc& doc, double tolerance,
                            FinderBudget* budget)
{
    FindTolerant(entities, points, doc, tolerance, budget, true);
}

void FindCrosshairsTolerantPlain(EntityList& entities, GenericList* points, CQvo1Doc& doc, double tolerance,
                                 FinderBudget* budget)
{
    FindTolerant(entities, points, doc, tolerance, budget, false);
}
