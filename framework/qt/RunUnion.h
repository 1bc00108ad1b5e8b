#pragma once

#include <QRect>
#include <vector>

// The pixels of many one-pixel-high (or -wide) rectangles of one colour as
// fewer rectangles: each is cut to the picture of width x height pixels,
// and those on the same row (or column) that touch or overlap become one.
// The union of the pixels is exactly the same, so filling the result paints
// exactly what filling every one would. A layout's arms and arrowheads lie
// by the thousand on the same rows and columns.
void UniteRuns(std::vector<QRect>& runs, int width, int height);
