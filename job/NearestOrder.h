#pragma once

#include <vector>

#include "geometry/Point.h"

class ImageBlock;
class LayoutType;
struct GenericList;

// The exposure order of points (in the order found), starting from corner:
// always the point in the current column (x exactly equal) if any, nearest,
// else the nearest of all; distances compare as computed, and a tie goes to
// the point found first. The same sequence as comparing every remaining
// point for each block, without doing so. Gives indexes into points.
std::vector<int> NearestOrder(const std::vector<Point>& points, const Point& corner);

// Empties points (a list of Point) into layout in that order, one block per
// point, copied from templateBlock with its center set.
void AppendInNearestOrder(GenericList* points, const Point& corner, ImageBlock& templateBlock, LayoutType& layout);
