#pragma once

#include "framework/Win32Types.h"

class CCanvas;
class ImageBlock;
class LayoutType;

// The block whose drawn symbol holds the client point: its ring (radius 10
// pixels) with the disc inside, or one of its arms (13 pixels either way),
// the nearest centre first and the earlier block on a tie. The canvas maps
// drawing points to the client area as the last paint did. Null when no
// symbol is under the point.
ImageBlock* SymbolAt(LayoutType& layout, const CCanvas& mapping, CPoint point);
