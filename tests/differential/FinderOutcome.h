#pragma once

#include <functional>
#include <string>
#include <vector>

#include "RandomDrawing.h"
#include "geometry/Point.h"

class CQvo1Doc;
class EntityList;
struct GenericList;

using AnyFinder = std::function<void(EntityList&, GenericList*, CQvo1Doc&)>;

// What a finder made of a drawing: the points in the order found, which
// entities it left in the list (by drawing index) and the extents.
struct Outcome {
    std::vector<Point> points;
    std::vector<int> left;
    double extents[4];
    bool listSound;  // count and tail agree with the chain
};

Outcome RunFinder(const Drawing& drawing, const AnyFinder& finder);

bool SameBits(double a, double b);
bool SameBits(const Point& p, const Point& q);

// Empty when both agree bit for bit, else what differs.
std::string Difference(const Outcome& want, const Outcome& got);
