#include "job/TolerantFinder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
// (floor of a quotient is monotone), one or two a side. Each cell lists its
// lines and circles in file order, so the pass takes them as the rule says:
// partners by file order, then the first circle in file order.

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

void FindCrosshairsTolerant(EntityList& entities, GenericList* points, CQvo1Doc& doc, double tolerance)
{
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

    const double reach = tolerance * (1.0 + 0x1p-20) + bound * 0x1p-50;
    const double cell = std::max({4.0 * tolerance, bound * 0x1p-50, 0x1p-1000});
    CellGrid lineGrid(cell, lines.size());
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i)
        lineGrid.Add(lines[static_cast<std::size_t>(i)].mid, i);
    CellGrid circleGrid(cell, circles.size());
    for (int i = static_cast<int>(circles.size()) - 1; i >= 0; --i)
        circleGrid.Add(circles[static_cast<std::size_t>(i)].centre, i);

    std::vector<char> lineUsed(lines.size(), 0);
    std::vector<char> circleUsed(circles.size(), 0);
    std::vector<int> partners;
    std::vector<int> near;
    for (int a = 0; a < static_cast<int>(lines.size()); ++a) {
        if (lineUsed[static_cast<std::size_t>(a)])
            continue;
        const Line& la = lines[static_cast<std::size_t>(a)];
        // The circle must lie within tolerance of A's midpoint: without
        // one, A's partners need not be looked for.
        near.clear();
        circleGrid.Around(la.mid, reach, [&](int k) {
            if (!circleUsed[static_cast<std::size_t>(k)] && WithinTolerance(circles[static_cast<std::size_t>(k)].centre, la.mid, tolerance))
                near.push_back(k);
        });
        if (near.empty())
            continue;
        partners.clear();
        lineGrid.Around(la.mid, reach, [&](int b) {
            const Line& lb = lines[static_cast<std::size_t>(b)];
            if (b > a && !lineUsed[static_cast<std::size_t>(b)] && TolerantNotParallel(la.s, la.e, lb.s, lb.e) &&
                WithinTolerance(la.mid, lb.mid, tolerance))
                partners.push_back(b);
        });
        if (partners.empty())
            continue;
        std::sort(partners.begin(), partners.end());
        std::sort(near.begin(), near.end());
        for (int b : partners) {
            const Line& lb = lines[static_cast<std::size_t>(b)];
            const auto k = std::find_if(near.begin(), near.end(), [&](int c) {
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
            break;
        }
    }
    RemoveTaken(entities, taken);
}
