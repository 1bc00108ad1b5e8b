#pragma once

#include "display/CanvasStack.h"
#include "geometry/Point.h"

class ImageBlock;
class LayoutType;

// The job layout as the operator sees it: the table with its label, green
// arrows along the exposure path, one crosshair symbol per block. The top
// canvas maps table coordinates onto the window on entry; DrawLayout leaves
// the global offset on it, so mouse positions map back to drawing points.
void DrawLayout(LayoutType& layout, CCanvasStack& stack);
void DrawTable(double minX, double maxX, double minY, double maxY, CCanvasStack& stack);
// Sized in device pixels whatever the zoom; filled or hollow as the top
// canvas's fill is set.
void DrawCrosshair(ImageBlock& block, CCanvasStack& stack);
// From the top canvas's current position to target (current world units).
void DrawSequenceArrow(CCanvasStack& stack, const Point& target);
