#include "job/ImportFinding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "dxf/ErrorLog.h"
#include "geometry/ArenaPages.h"
#include "geometry/Entity.h"
#include "job/CrosshairIndex.h"
#include "job/FinderBudget.h"
#include "job/GenericList.h"
#include "job/ImageBlock.h"
#include "job/NearestOrder.h"
#include "job/Qvo1Doc.h"
#include "job/TolerantFinder.h"

namespace {

int CountCircles(EntityList& entities)
{
    int circles = 0;
    for (Entity* e = entities.head; e != nullptr; e = e->next) {
        if (dynamic_cast<const CircleEntity*>(e) != nullptr)
            ++circles;
    }
    return circles;
}

// A search cut by its budget is reported as an expansion past the entity bound is: one error, and the import counts as
// incomplete (the converter writes no job unless told to keep what was found).
void ReportFinderStopped(const FinderBudget& budget, ImportResult& result)
{
    char message[160];
    std::snprintf(message, sizeof message,
                  "Too many figures at one place to search for crosshairs: stopped after %lld pair tests",
                  static_cast<long long>(budget.tests));
    LOG_PROBLEM(1, "%s", message);
    // A reading that stopped earlier keeps its own first report.
    if (result.complete) {
        result.firstReport = message;
        result.searchStopped = true;
    }
    result.complete = false;
}

}  // namespace

void FindAndOrder(EntityList& entities, const std::vector<Point>& blockMarks, CQvo1Doc& doc, double tolerance,
                  std::int64_t pairTestLimit, ImportResult& result)
{
    // What the blocks did not take of the kept pages goes back at the end,
    // however the import ends: nobody takes them after.
    struct ReleaseAtEnd {
        ~ReleaseAtEnd() { ReleaseKeptPages(); }
    } release;
    GenericList* points = ListCreate(sizeof(Point), nullptr);
    ImageBlock templateBlock;
    if (points != nullptr) {
        FinderBudget budget;
        budget.limit = pairTestLimit;
        // The finder's tables and then the entities leave their pages to
        // the blocks (and the order's big arrays before them), which then
        // need no fresh pages zeroed for them. The peak is behind by then;
        // more than the blocks take would sit idle beside the order's other
        // arrays, so no more is kept than the blocks of all the crosshairs
        // the entities could make.
        const std::size_t keep = WholeLargePages(static_cast<std::size_t>(entities.count) / 3 * sizeof(ImageBlock));
        budget.keepTablePages = keep;
        if (tolerance > 0.0)
            FindCrosshairsTolerant(entities, points, doc, tolerance, &budget);
        else
            FindCrosshairsMeasured(entities, points, doc, nullptr, &budget);
        if (budget.exhausted)
            ReportFinderStopped(budget, result);
        result.looseCrosshairs = ListCount(points);
        // What the finder left is counted, then freed: the blocks come next
        // and need none of it, and a large drawing's entities would add
        // their size to the conversion's peak.
        result.leftoverCircles = CountCircles(entities);
        KeepHandedOnPages(keep);  // if the search ended early
        entities.Clear();
        // Block marks follow the loose ones, so a tie in the order goes to a
        // loose crosshair, as it would go to the one found first.
        for (const Point& p : blockMarks) {
            if (ListAppend(points, &p) != nullptr) {
                doc.WidenExtents(p);
                ++result.blockCrosshairs;
            }
        }
        AppendInNearestOrder(points, Point(doc.min_x, doc.min_y), templateBlock, doc.layout);
    } else {
        result.leftoverCircles = CountCircles(entities);
    }
    ListDestroy(points);
    result.toleranceUsed = tolerance;
}

double DefaultTolerance(const FigureScale& scale)
{
    return std::max(1e-12, std::min(1e-9 * scale.largest, 1e-3 * scale.largestRadius));
}

void ScaleEntities(EntityList& entities, double scale)
{
    const auto scaled = [scale](const Point& p) { return Point(p.x * scale, p.y * scale); };
    for (Entity* e = entities.head; e != nullptr; e = e->next) {
        if (auto* line = dynamic_cast<LineEntity*>(e)) {
            line->start = scaled(line->start);
            line->end = scaled(line->end);
        } else if (auto* circle = dynamic_cast<CircleEntity*>(e)) {
            circle->centre = scaled(circle->centre);
            circle->radius *= std::fabs(scale);
        } else if (auto* arc = dynamic_cast<ArcEntity*>(e)) {
            arc->centre = scaled(arc->centre);
            arc->radius *= std::fabs(scale);
        }
    }
}
