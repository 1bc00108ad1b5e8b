#include "job/CrosshairScan.h"

#include "dxf/ErrorLog.h"
#include "geometry/EntityList.h"
#include "job/GenericList.h"
#include "job/Qvo1Doc.h"

namespace {

Entity* FirstCentredOn(EntityList& entities, const Point& p)
{
    for (Entity* k = entities.First(); k != nullptr; k = entities.Next()) {
        if (k->IsCentredOn(p))
            return k;
    }
    return nullptr;
}

// One pass over all pairs; takes out the first crosshair found. False when
// the pass found none.
bool TakeOneCrosshair(EntityList& entities, GenericList* points, CQvo1Doc& doc, Point& p)
{
    for (Entity* a = entities.head; a != nullptr; a = a->next) {
        for (Entity* b = a->next; b != nullptr; b = b->next) {
            if (!a->CrossingPointWith(*b, p))
                continue;
            Entity* k = FirstCentredOn(entities, p);
            if (k == nullptr)
                continue;
            if (entities.Remove(a) != 0 || entities.Remove(b) != 0 || entities.Remove(k) != 0)
                LOG_PROBLEM(1, "This should not happen");
            ListAppend(points, &p);
            doc.WidenExtents(p);
            return true;
        }
    }
    return false;
}

}  // namespace

void FindCrosshairs(EntityList& entities, GenericList* points, CQvo1Doc& doc)
{
    // The scratch point keeps the last crossing written into it, as the
    // crossing test writes only on success.
    Point p(0.0, 0.0);
    // After every crosshair the scan starts again from the first entity of
    // the shortened list.
    while (TakeOneCrosshair(entities, points, doc, p)) {
    }
}
