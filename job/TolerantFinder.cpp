#include "job/TolerantFinder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "geometry/EntityList.h"
#include "job/BitsMap.h"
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
// (floor of a quotient is monotone), one or two a side. The cells list
// groups of copies (lines, or circle centres, bit for bit the same): every
// test of the rule reads only coordinates, so a group answers for all its
// members, and of those only the first still free (and after A) can be the
// first partner or circle in file order. Partners are then sorted by file
// order and each takes the first circle in file order, as the rule says. A
// line with no partner speaks for its later copies too: they ask the same
// tests of fewer free lines and circles. So a pile of copies costs a few
// tests per group, and only distinct figures crowded into one cell make the
// pass quadratic, which the budget bounds.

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

// Items of one kind in grid cells; a cell names its first item, the rest
// follow through next, in ascending order.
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

    // Items must be added in descending order.
    void Add(const Point& p, int item)
    {
        if (next_.size() <= static_cast<std::size_t>(item))
            next_.resize(static_cast<std::size_t>(item) + 1, -1);
        int& head = first_.Insert(Key(Index(p.x), Index(p.y)), item);
        if (head != item) {
            next_[static_cast<std::size_t>(item)] = head;
            head = item;
        }
    }

    // Calls visit for every item in the cells that p -+ reach touches.
    template <class Visit>
    void Around(const Point& p, double reach, Visit&& visit) const
    {
        const std::int64_t x0 = Index(p.x - reach), x1 = Index(p.x + reach);
        const std::int64_t y0 = Index(p.y - reach), y1 = Index(p.y + reach);
        for (std::int64_t ix = x0; ix <= x1; ++ix) {
            for (std::int64_t iy = y0; iy <= y1; ++iy) {
                for (int item = first_.Find(Key(ix, iy)); item >= 0; item = next_[static_cast<std::size_t>(item)])
                    visit(item);
            }
        }
    }

private:
    static PairKey Key(std::int64_t x, std::int64_t y)
    {
        return PairKey{static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y)};
    }

    double cell_;
    PairKeyMap first_;
    std::vector<int> next_;
};

// Identical items in ascending order. Every test of the rule depends only on
// coordinates, so a group answers each test once for all its members, and
// the member a search takes is the first one still free.
class Groups {
public:
    explicit Groups(std::size_t items) : group_(items, -1), next_(items, -1) {}

    // Items must come in ascending order.
    void Add(int item, int group)
    {
        group_[static_cast<std::size_t>(item)] = group;
        if (static_cast<std::size_t>(group) == first_.size()) {
            first_.push_back(item);
            last_.push_back(item);
            cursor_.push_back(item);
            failed_.push_back(0);
        } else {
            next_[static_cast<std::size_t>(last_[static_cast<std::size_t>(group)])] = item;
            last_[static_cast<std::size_t>(group)] = item;
        }
    }

    std::size_t Count() const { return first_.size(); }
    int Of(int item) const { return group_[static_cast<std::size_t>(item)]; }
    int First(int group) const { return first_[static_cast<std::size_t>(group)]; }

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
    std::vector<int> group_;
    std::vector<int> next_;
    std::vector<int> first_;
    std::vector<int> last_;
    std::vector<int> cursor_;
    std::vector<char> failed_;
};

void RemoveTaken(EntityList& entities, const std::vector<char>& taken)
{
    Entity* previous = nullptr;
    Entity* at = entities.head;
    std::size_t index = 0;
    while (at != nullptr) {
        Entity* following = at->next;
        if (taken[index++]) {
            if (previous == nullptr)
                entities.head = following;
            else
                previous->next = following;
            at->next = nullptr;
            delete at;
            --entities.count;
        } else {
            previous = at;
        }
        at = following;
    }
    entities.tail = previous;
    entities.cursor = nullptr;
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

    Groups lineGroups(lines.size());
    {
        int count = 0;
        const std::vector<int> group = GroupIdentical<4>(
            static_cast<int>(lines.size()),
            [&lines](int i) {
                const Line& l = lines[static_cast<std::size_t>(i)];
                return std::array<std::uint64_t, 4>{RawBits(l.s.x), RawBits(l.s.y), RawBits(l.e.x), RawBits(l.e.y)};
            },
            count);
        for (int i = 0; i < static_cast<int>(lines.size()); ++i)
            lineGroups.Add(i, group[static_cast<std::size_t>(i)]);
    }
    Groups circleGroups(circles.size());
    {
        int count = 0;
        const std::vector<int> group = GroupIdentical<2>(
            static_cast<int>(circles.size()),
            [&circles](int i) {
                const Point& c = circles[static_cast<std::size_t>(i)].centre;
                return std::array<std::uint64_t, 2>{RawBits(c.x), RawBits(c.y)};
            },
            count);
        for (int i = 0; i < static_cast<int>(circles.size()); ++i)
            circleGroups.Add(i, group[static_cast<std::size_t>(i)]);
    }

    // The grids hold groups, each at its first member's place.
    const double reach = tolerance * (1.0 + 0x1p-20) + bound * 0x1p-50;
    const double cell = std::max({4.0 * tolerance, bound * 0x1p-50, 0x1p-1000});
    CellGrid lineGrid(cell, lineGroups.Count());
    for (int g = static_cast<int>(lineGroups.Count()) - 1; g >= 0; --g)
        lineGrid.Add(lines[static_cast<std::size_t>(lineGroups.First(g))].mid, g);
    CellGrid circleGrid(cell, circleGroups.Count());
    for (int g = static_cast<int>(circleGroups.Count()) - 1; g >= 0; --g)
        circleGrid.Add(circles[static_cast<std::size_t>(circleGroups.First(g))].centre, g);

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
        const Line& la = lines[static_cast<std::size_t>(a)];
        // The circle must lie within tolerance of A's midpoint: without
        // one, A's partners need not be looked for. Of a group of circles
        // only the first free one can be taken.
        near.clear();
        circleGrid.Around(la.mid, reach, [&](int g) {
            ++tests;
            const int k = circleGroups.FirstFree(g, circleUsed, -1);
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
        lineGrid.Around(la.mid, reach, [&](int g) {
            ++tests;
            const int b = lineGroups.FirstFree(g, lineUsed, a);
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
    RemoveTaken(entities, taken);
    if (budget != nullptr) {
        budget->tests = tests;
        budget->exhausted = exhausted;
    }
}
