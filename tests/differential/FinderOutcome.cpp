/*
 * Runs a finder on an entity list built anew from a drawing and reduces the result to values that
 * can be compared between runs. RunFinder drains the found points, then walks the list for the
 * entities left. Difference takes two such outcomes and reports the first mismatch: points,
 * entities left, list bookkeeping, then extents.
 */
#include "FinderOutcome.h"

#include <cstring>
#include <unordered_map>

#include "geometry/EntityList.h"
#include "job/GenericList.h"
#include "job/Qvo1Doc.h"

bool SameBits(double a, double b)
{
    // Unlike ==, this tells -0.0 from 0.0 and lets a NaN match one with the same bits.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(const Point& p, const Point& q)
{
    return SameBits(p.x, q.x) && SameBits(p.y, q.y);
}

Outcome RunFinder(const Drawing& drawing, const AnyFinder& finder)
{
    EntityList list;
    std::vector<const void*> identities;
    FillList(drawing, list, identities);
    // Addresses cannot be compared between runs, so entities left are recorded by drawing index.
    std::unordered_map<const void*, int> indexOf;
    for (std::size_t i = 0; i < identities.size(); ++i)
        indexOf[identities[i]] = static_cast<int>(i);

    GenericList* points = ListCreate(sizeof(Point), nullptr);
    CQvo1Doc doc;
    finder(list, points, doc);

    Outcome out{};
    while (void* e = ListFirst(points)) {
        out.points.push_back(*static_cast<Point*>(e));
        ListRemove(points, e);
    }
    ListDestroy(points);
    const Entity* last = nullptr;
    for (const Entity* e = list.head; e != nullptr; e = e->next) {
        out.left.push_back(indexOf.at(e));
        last = e;
    }
    // With nothing left, last stays null, so tail must be null and count 0.
    out.listSound = static_cast<int>(out.left.size()) == list.count && list.tail == last;
    out.extents[0] = doc.min_x;
    out.extents[1] = doc.max_x;
    out.extents[2] = doc.min_y;
    out.extents[3] = doc.max_y;
    return out;
}

std::string Difference(const Outcome& want, const Outcome& got)
{
    // The loop below indexes got up to want's size, so sizes must agree first.
    if (want.points.size() != got.points.size())
        return "found " + std::to_string(got.points.size()) + " crosshairs instead of " +
               std::to_string(want.points.size());
    for (std::size_t i = 0; i < want.points.size(); ++i) {
        if (!SameBits(want.points[i], got.points[i]))
            return "crosshair " + std::to_string(i) + " differs";
    }
    if (want.left != got.left)
        return "other entities left in the list";
    if (!got.listSound)
        return "count or tail of the list is wrong";
    for (int i = 0; i < 4; ++i) {
        if (!SameBits(want.extents[i], got.extents[i]))
            return "extents differ";
    }
    return {};
}
