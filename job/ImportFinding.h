#pragma once

// The steps every reading mode shares after the entities are read: the
// finder (exact or tolerant), the block marks beside the loose crosshairs,
// the exposure order, and what is left over.

#include <vector>

#include "geometry/EntityList.h"
#include "geometry/Point.h"
#include "job/FigureScale.h"
#include "job/ImportOptions.h"

class CQvo1Doc;

// Finds the crosshairs of entities (exact when tolerance is 0), adds the
// block marks after them, widens the extents and appends the blocks in
// exposure order. Fills the crosshair and leftover-circle counts of result.
// The entities are gone afterwards (the list is left empty).
// A search that runs out of its pair-test budget (figures piled at one
// place) is reported as an error and leaves result incomplete, its
// firstReport that message unless the reading had stopped before.
// pairTestLimit bounds that budget; negative: the finders' default.
void FindAndOrder(EntityList& entities, const std::vector<Point>& blockMarks, CQvo1Doc& doc, double tolerance,
                  std::int64_t pairTestLimit, ImportResult& result);

// The full reader's default tolerance: a few units in the last place of the
// coordinates involved, 1e-9 of the largest coordinate magnitude among the
// entities (the expansion records it as it makes them), at least 1e-12, and
// at most a thousandth of the largest circle's radius: one figure far out (a
// stray line at 1e12) must not widen it to the size of the marks, where it
// would join arms to another mark's circle.
double DefaultTolerance(const FigureScale& scale);

// Multiplies every coordinate (and radius) by scale.
void ScaleEntities(EntityList& entities, double scale);
