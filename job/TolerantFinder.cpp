#include "job/TolerantFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <typeinfo>
#include <vector>

#include "geometry/EntityList.h"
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
// file order. Partners are then sorted by file order and each takes the
// first circle in file order, as the rule says. A line with no partner
// speaks for its later copies too: they ask the same tests of fewer free
// lines and circles. So a pile of copies costs a few tests per group, and
// only distinct figures crowded into one cell make the pass quadratic,
// which the budget bounds.

namespace {

struct Line {
    Point s;
    Point e;
    Point mid;
    int entity;
};

struct Circle {
    Point centre;
    int entity;
};

bool IsFinite(const Point& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Copies (items bit for bit the same) in ascending order, each group named
// by its first member (its leader); an item no copy joined is its own
// group. Every test of the rule depends only on coordinates, so a group
// answers each test once for all its members, and the member a search
// takes is the first one still free.
class Groups {
public:
    explicit Groups(std::size_t items) : leader_(items), next_(items, -1), cursor_(items), failed_(items, 0)
    {
        std::iota(leader_.begin(), leader_.end(), 0);
        std::iota(cursor_.begin(), cursor_.end(), 0);
    }

    // Members must join in ascending order; last is the group's last one.
    void Join(int leader, int member, int& last)
    {
        leader_[static_cast<std::size_t>(member)] = leader;
        next_[static_cast<std::size_t>(last)] = member;
        last = member;
    }

    int Of(int item) const { return leader_[static_cast<std::size_t>(item)]; }

    // The first member that is not used and lies after after; members
    // passed over are never asked for again (used stays used, and after
    // only grows).
    int FirstFree(int group, const std::vector<char>& used, int after)
    {
        int& at = cursor_[static_cast<std::size_t>(group)];
        while (at >= 0 && (used[static_cast<std::size_t>(at)] || at <= after))
            at = next_[static_cast<std::size_t>(at)];
        return at;
    }

    // A group whose member found nothing as the first line: a later member
    // finds nothing either, as it asks the same tests of fewer free partners
    // and circles.
    bool Failed(int group) const { return failed_[static_cast<std::size_t>(group)] != 0; }
    void Fail(int group) { failed_[static_cast<std::size_t>(group)] = 1; }

private:
    std::vector<int> leader_;
    std::vector<int> next_;
    std::vector<int> cursor_;
    std::vector<char> failed_;
};

// Items of one kind in grid cells; a cell names its first item, the rest
// follow through next, in ascending order. Links carry whether the item
// leads a group of copies (item * 2 + 1) or stands alone (item * 2), so
// that a lone item needs no look at its group.
class CellGrid {
public:
    CellGrid(double cell, std::size_t expected) : cell_(cell), first_(expected) {}

    // Clamped, so that a reach beyond the largest double (from a tolerance
    // near it) still converts.
    std::int64_t Index(double v) const
    {
        const double q = std::floor(v / cell_);
        if (!(q > -0x1p62))
            return -(std::int64_t{1} << 62);
        if (!(q < 0x1p62))
            return std::int64_t{1} << 62;
        return static_cast<std::int64_t>(q);
    }

    // Asks the memory for the slot of p's cell ahead of an Add.
    [[gnu::always_inline]] void PrefetchCell(const Point& p) const { first_.Prefetch(Key(Index(p.x), Index(p.y))); }

    // Asks the memory for the slots of the cells an Around would read.
    [[gnu::always_inline]] void PrefetchAround(const Point& p, double reach) const
    {
        const std::int64_t x0 = Index(p.x - reach), x1 = Index(p.x + reach);
        const std::int64_t y0 = Index(p.y - reach), y1 = Index(p.y + reach);
        first_.Prefetch(Key(x0, y0));
        if (y1 != y0)
            first_.Prefetch(Key(x0, y1));
        if (x1 != x0) {
            first_.Prefetch(Key(x1, y0));
            if (y1 != y0)
                first_.Prefetch(Key(x1, y1));
        }
    }

    // Items must be added in descending order.
    void Add(const Point& p, int item)
    {
        const auto at = static_cast<std::size_t>(item);
        if (next_.size() <= at) {
            next_.resize(at + 1, -1);
            length_.resize(at + 1, 1);
        }
        const PairKey key = Key(Index(p.x), Index(p.y));
        int& head = first_.Insert(key, 2 * item);
        if (head != 2 * item) {
            next_[at] = head;
            length_[at] = length_[static_cast<std::size_t>(head >> 1)] + 1;
            head = 2 * item;
        }
        if (length_[at] == kCrowded + 1)
            crowded_.push_back(key);
    }

    // In each crowded cell, copies (equal keyOf) join the group of their
    // first, and the cell lists only the groups. Copies share a cell, and
    // a cell of a few items is cheap to ask as it stands.
    template <class KeyOf>
    void GroupCopies(Groups& groups, KeyOf&& keyOf)
    {
        std::vector<int> items;
        std::vector<int> leaders;
        for (const PairKey& key : crowded_) {
            int& head = first_.Insert(key, 0);
            items.clear();
            for (int link = head; link >= 0; link = next_[static_cast<std::size_t>(link >> 1)])
                items.push_back(link >> 1);
            std::stable_sort(items.begin(), items.end(), [&keyOf](int i, int j) { return keyOf(i) < keyOf(j); });
            leaders.clear();
            for (std::size_t k = 0; k < items.size();) {
                const int leader = items[k];
                const auto key = keyOf(leader);
                int last = leader;
                for (++k; k < items.size() && keyOf(items[k]) == key; ++k)
                    groups.Join(leader, items[k], last);
                leaders.push_back(2 * leader + (last != leader ? 1 : 0));
            }
            std::sort(leaders.begin(), leaders.end());
            int first = -1;
            for (auto it = leaders.rbegin(); it != leaders.rend(); ++it) {
                next_[static_cast<std::size_t>(*it >> 1)] = first;
                first = *it;
            }
            head = first;
        }
    }

    // Calls visit(item, leads a group) for every item or group in the cells
    // that p -+ reach touches.
    template <class Visit>
    void Around(const Point& p, double reach, Visit&& visit) const
    {
        const std::int64_t x0 = Index(p.x - reach), x1 = Index(p.x + reach);
        const std::int64_t y0 = Index(p.y - reach), y1 = Index(p.y + reach);
        for (std::int64_t ix = x0; ix <= x1; ++ix) {
            for (std::int64_t iy = y0; iy <= y1; ++iy) {
                for (int link = first_.Find(Key(ix, iy)); link >= 0; link = next_[static_cast<std::size_t>(link >> 1)])
                    visit(link >> 1, (link & 1) != 0);
            }
        }
    }

private:
    static PairKey Key(std::int64_t x, std::int64_t y)
    {
        return PairKey{static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y)};
    }

    // A cell of more items than this is searched for copies.
    static constexpr int kCrowded = 8;

    double cell_;
    PairKeyMap first_;         // cell -> link of its first item
    std::vector<int> next_;    // item -> link of the next in its cell
    std::vector<int> length_;  // item -> items from it to its cell's end, as added
    std::vector<PairKey> crowded_;
};

std::uint64_t RawBits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace

void FindCrosshairsTolerant(EntityList& entities, GenericList* points, CQvo1Doc& doc, double tolerance,
                            FinderBudget* budget)
{
    if (budget != nullptr) {
        budget->tests = 0;
        budget->exhausted = false;
    }
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        return;

    // Only lines and circles with finite midpoints and centres can qualify.
    std::vector<Line> lines;
    std::vector<Circle> circles;
    double bound = 0.0;
    int index = 0;
    for (Entity* e = entities.head; e != nullptr; e = e->next, ++index) {
        const std::type_info& type = typeid(*e);
        if (type == typeid(LineEntity)) {
            const auto* line = static_cast<const LineEntity*>(e);
            const Point mid((line->start.x + line->end.x) * 0.5, (line->start.y + line->end.y) * 0.5);
            if (!IsFinite(mid))
                continue;
            lines.push_back(Line{line->start, line->end, mid, index});
            bound = std::max({bound, std::fabs(mid.x), std::fabs(mid.y)});
        } else if (type == typeid(CircleEntity)) {
            const auto* circle = static_cast<const CircleEntity*>(e);
            if (!IsFinite(circle->centre))
                continue;
            circles.push_back(Circle{circle->centre, index});
            bound = std::max({bound, std::fabs(circle->centre.x), std::fabs(circle->centre.y)});
        }
    }
    std::vector<char> taken(static_cast<std::size_t>(index), 0);

    // Cells are asked for this many items ahead, so that the hash slots
    // of a shuffled drawing are fetched while earlier items are worked on.
    constexpr int kAhead = 8;

    // The grids hold groups of copies, each at its leader's place.
    const double reach = tolerance * (1.0 + 0x1p-20) + bound * 0x1p-50;
    const double cell = std::max({4.0 * tolerance, bound * 0x1p-50, 0x1p-1000});
    Groups lineGroups(lines.size());
    CellGrid lineGrid(cell, lines.size());
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) {
        if (i >= kAhead)
            lineGrid.PrefetchCell(lines[static_cast<std::size_t>(i - kAhead)].mid);
        lineGrid.Add(lines[static_cast<std::size_t>(i)].mid, i);
    }
    lineGrid.GroupCopies(lineGroups, [&lines](int i) {
        const Line& l = lines[static_cast<std::size_t>(i)];
        return std::array<std::uint64_t, 4>{RawBits(l.s.x), RawBits(l.s.y), RawBits(l.e.x), RawBits(l.e.y)};
    });
    Groups circleGroups(circles.size());
    CellGrid circleGrid(cell, circles.size());
    for (int i = static_cast<int>(circles.size()) - 1; i >= 0; --i) {
        if (i >= kAhead)
            circleGrid.PrefetchCell(circles[static_cast<std::size_t>(i - kAhead)].centre);
        circleGrid.Add(circles[static_cast<std::size_t>(i)].centre, i);
    }
    circleGrid.GroupCopies(circleGroups, [&circles](int i) {
        const Point& c = circles[static_cast<std::size_t>(i)].centre;
        return std::array<std::uint64_t, 2>{RawBits(c.x), RawBits(c.y)};
    });

    // A pair test: one group of a grid cell looked at, or one circle asked
    // of a partner.
    const std::int64_t limit = FinderLimit(budget, static_cast<std::int64_t>(lines.size()));
    std::int64_t tests = 0;
    bool exhausted = false;
    std::vector<char> lineUsed(lines.size(), 0);
    std::vector<char> circleUsed(circles.size(), 0);
    std::vector<int> partners;
    std::vector<int> near;
    for (int a = 0; a < static_cast<int>(lines.size()) && !exhausted; ++a) {
        const int group = lineGroups.Of(a);
        if (lineUsed[static_cast<std::size_t>(a)] || lineGroups.Failed(group))
            continue;
        if (tests > limit) {
            exhausted = true;
            break;
        }
        // The slots of the cells a later line asks for, fetched while this
        // one is worked on (the walk of the cells themselves, ahead, costs
        // more than it saves).
        if (a + kAhead < static_cast<int>(lines.size())) {
            const Point& ahead = lines[static_cast<std::size_t>(a + kAhead)].mid;
            circleGrid.PrefetchAround(ahead, reach);
            lineGrid.PrefetchAround(ahead, reach);
        }
        const Line& la = lines[static_cast<std::size_t>(a)];
        // The circle must lie within tolerance of A's midpoint: without
        // one, A's partners need not be looked for. Of a group of circles
        // only the first free one can be taken.
        near.clear();
        circleGrid.Around(la.mid, reach, [&](int k, bool group) {
            ++tests;
            if (group)
                k = circleGroups.FirstFree(k, circleUsed, -1);
            else if (circleUsed[static_cast<std::size_t>(k)])
                return;
            if (k >= 0 && WithinTolerance(circles[static_cast<std::size_t>(k)].centre, la.mid, tolerance))
                near.push_back(k);
        });
        if (near.empty()) {
            lineGroups.Fail(group);
            continue;
        }
        // Of a group of lines only the first free one after A can be the
        // first partner: the others pass and fail the same tests.
        partners.clear();
        lineGrid.Around(la.mid, reach, [&](int b, bool group) {
            ++tests;
            if (group)
                b = lineGroups.FirstFree(b, lineUsed, a);
            else if (b <= a || lineUsed[static_cast<std::size_t>(b)])
                return;
            if (b < 0)
                return;
            const Line& lb = lines[static_cast<std::size_t>(b)];
            if (TolerantNotParallel(la.s, la.e, lb.s, lb.e) && WithinTolerance(la.mid, lb.mid, tolerance))
                partners.push_back(b);
        });
        std::sort(partners.begin(), partners.end());
        std::sort(near.begin(), near.end());
        bool found = false;
        for (int b : partners) {
            if (tests > limit) {
                exhausted = true;
                break;
            }
            const Line& lb = lines[static_cast<std::size_t>(b)];
            const auto k = std::find_if(near.begin(), near.end(), [&](int c) {
                ++tests;
                return WithinTolerance(circles[static_cast<std::size_t>(c)].centre, lb.mid, tolerance);
            });
            if (k == near.end())
                continue;
            const Circle& circle = circles[static_cast<std::size_t>(*k)];
            lineUsed[static_cast<std::size_t>(a)] = lineUsed[static_cast<std::size_t>(b)] = 1;
            circleUsed[static_cast<std::size_t>(*k)] = 1;
            taken[static_cast<std::size_t>(la.entity)] = taken[static_cast<std::size_t>(lb.entity)] = 1;
            taken[static_cast<std::size_t>(circle.entity)] = 1;
            Point p = circle.centre;
            ListAppend(points, &p);
            doc.WidenExtents(p);
            found = true;
            break;
        }
        if (!found && !exhausted)
            lineGroups.Fail(group);
    }
    std::size_t position = 0;
    entities.RemoveIf([&](const Entity&) { return taken[position++] != 0; });
    if (budget != nullptr) {
        budget->tests = tests;
        budget->exhausted = exhausted;
    }
}
