#include "job/ExposureOrder.h"

#include "job/GenericList.h"
#include "job/ImageBlock.h"
#include "job/LayoutType.h"

namespace {

double SquaredDistance(const Point& p, const Point& r)
{
    return (p.x - r.x) * (p.x - r.x) + (p.y - r.y) * (p.y - r.y);
}

}  // namespace

int NearestPointVisitor(void* userData, void* element)
{
    auto* search = static_cast<NearestSearch*>(userData);
    const Point& r = *search->reference;
    const Point& e = *static_cast<const Point*>(element);
    const Point& m = *static_cast<const Point*>(search->best);
    const bool eInColumn = e.x == r.x;
    // Strict comparisons: a tie keeps the point found first.
    if (m.x == r.x) {
        if (eInColumn && SquaredDistance(e, r) < SquaredDistance(m, r))
            search->best = element;
    } else if (eInColumn || SquaredDistance(e, r) < SquaredDistance(m, r)) {
        search->best = element;
    }
    return 0;
}

// The first block is chosen by the same rule from the corner, so it is
// always a crosshair of the drawing: the one at the corner when there is
// one, else the nearest in the corner's column.
void AppendInExposureOrder(GenericList* points, const Point& corner, ImageBlock& templateBlock, LayoutType& layout)
{
    Point r = corner;
    while (ListFirst(points) != nullptr) {
        NearestSearch search{&r, ListFirst(points)};
        ListVisit(points, NearestPointVisitor, &search);
        const Point next = *static_cast<const Point*>(search.best);
        templateBlock.SetCenter(next);
        layout.AppendBlock(templateBlock);
        r = next;
        ListRemove(points, search.best);
    }
}
