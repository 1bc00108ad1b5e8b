#pragma once

#include "geometry/Point.h"

class ImageBlock;
class LayoutType;
struct GenericList;

// The nearest-point visitor's user data: the point reached last and the
// element pointer of the best candidate so far.
struct NearestSearch {
    const Point* reference;
    void* best;
};

// Visitor over a list of Point: keeps in best the point in the reference's
// column (same x exactly) if there is one, nearest to the reference, the
// earliest on a tie. Always continues (returns 0).
int NearestPointVisitor(void* userData, void* element);

// Empties points into layout in exposure order: always the nearest point of
// the current column, else the nearest overall, starting from corner. One
// block per point, copied from templateBlock with its center set.
void AppendInExposureOrder(GenericList* points, const Point& corner, ImageBlock& templateBlock, LayoutType& layout);
