/*
 * Finds the block whose crosshair a click lands on, working in whole device pixels. SymbolAt maps
 * each centre as the paint did, OnSymbol tests the offset to the click, and the smallest squared
 * distance wins.
 */
#include "display/SymbolHit.h"

#include "display/Canvas.h"
#include "job/ImageBlock.h"
#include "job/LayoutType.h"

namespace {

// What DrawCrosshair draws, in device pixels around the truncated centre.
constexpr long long kRing = 10;
constexpr long long kArm = 13;

bool OnSymbol(long long dx, long long dy)
{
    // One pixel of slack around the ring: offset (10, 4) gives 116, within 121, and hits; (8, 8)
    // gives 128 and is too far from either arm.
    if (dx * dx + dy * dy <= (kRing + 1) * (kRing + 1))
        return true;
    const long long ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    return (ax <= kArm && ay <= 1) || (ay <= kArm && ax <= 1);
}

}  // namespace

ImageBlock* SymbolAt(LayoutType& layout, const CCanvas& mapping, CPoint point)
{
    ImageBlock* best = nullptr;
    long long bestDistance = 0;
    for (ImageBlock* b = layout.first_block; b; b = b->list_next) {
        const Point d = mapping.transform.Apply(b->center.x, b->center.y);
        int cx = 0, cy = 0;
        // Such a centre has no pixel.
        if (!ToDevice(d.x, cx) || !ToDevice(d.y, cy))
            continue;
        const long long dx = static_cast<long long>(point.x) - cx, dy = static_cast<long long>(point.y) - cy;
        if (!OnSymbol(dx, dy))
            continue;
        const long long distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {
            best = b;
            bestDistance = distance;
        }
    }
    return best;
}
