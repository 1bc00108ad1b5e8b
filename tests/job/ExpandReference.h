#pragma once

#include "dxf/full/DxfDrawing.h"
#include "job/DrawingExpand.h"

// The expansion in its plain form, for drawings small enough to expand
// without bounds: every insert expanded by recursion, every mark block
// searched again at every insert with the restarting scan, no counts, no
// memory of anything but the cycle edges. The same rules as ExpandDrawing
// (its header), so the two must give the same figures bit for bit.
// Returns false when some insert lay past the depth limit (skipped counts
// then follow another path and are not compared).
bool ExpandPlainly(const dxf_full::DxfDrawing& d, const ExpandOptions& o, ExpandResult& r);
