/*
 * Finds crosshairs within a tolerance by trying the lines, partners and circles in nested loops
 * over a copy of the list's pointers. Entities taken are marked in used while the search runs, and
 * leave the list only afterwards. Points are appended, and the extents widened, in the order of
 * the first lines.
 */
#include "job/TolerantScan.h"

#include <cmath>
#include <vector>

#include "dxf/ErrorLog.h"
#include "geometry/EntityList.h"
#include "job/GenericList.h"
#include "job/Qvo1Doc.h"
#include "job/TolerantFinder.h"

namespace {

Point Midpoint(const LineEntity& l)
{
    return Point((l.start.x + l.end.x) * 0.5, (l.start.y + l.end.y) * 0.5);
}

}  // namespace

void FindCrosshairsTolerantScan(EntityList& entities, GenericList* points, CQvo1Doc& doc, double tolerance)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(tolerance > 0.0) || !std::isfinite(tolerance))
        return;
    std::vector<Entity*> all;
    for (Entity* e = entities.head; e != nullptr; e = e->next)
        all.push_back(e);
    std::vector<char> used(all.size(), 0);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto* a = dynamic_cast<const LineEntity*>(all[i]);
        if (a == nullptr || used[i])
            continue;
        // Testing used[i] here ends the partner search as soon as line i has found its crosshair.
        for (std::size_t j = i + 1; j < all.size() && !used[i]; ++j) {
            const auto* b = dynamic_cast<const LineEntity*>(all[j]);
            if (b == nullptr || used[j] || !TolerantNotParallel(a->start, a->end, b->start, b->end) ||
                !WithinTolerance(Midpoint(*a), Midpoint(*b), tolerance))
                continue;
            for (std::size_t k = 0; k < all.size(); ++k) {
                const auto* circle = dynamic_cast<const CircleEntity*>(all[k]);
                if (circle == nullptr || used[k] || !WithinTolerance(circle->centre, Midpoint(*a), tolerance) ||
                    !WithinTolerance(circle->centre, Midpoint(*b), tolerance))
                    continue;
                used[i] = used[j] = used[k] = 1;
                // The reported point is the circle's centre, not either midpoint, which may differ
                // from it by up to the tolerance.
                Point p = circle->centre;
                ListAppend(points, &p);
                doc.WidenExtents(p);
                break;
            }
        }
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (used[i] && entities.Remove(all[i]) != 0)
            LOG_PROBLEM(1, "This should not happen");
    }
}
