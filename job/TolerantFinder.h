#pragma once

class CQvo1Doc;
class EntityList;
struct GenericList;

// The tolerant rule, for drawings whose CAD program computed the marks'
// coordinates: two lines that are not parallel, whose midpoints lie within
// tolerance of each other, with a circle whose centre lies within tolerance
// of both midpoints, make a crosshair at the circle's centre. Pairs and
// circles are taken in the same order as the exact finder takes them (each
// line in file order takes the first later unused partner that has an
// unused circle, and the first such circle); used entities leave the list,
// the extents are widened and the points appended in the order found.
// tolerance > 0; near-linear for real drawings.
void FindCrosshairsTolerant(EntityList& entities, GenericList* points, CQvo1Doc& doc,
                            double tolerance);
