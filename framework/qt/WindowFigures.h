#pragma once

#include <QColor>
#include <QPen>
#include <QRectF>

#include "framework/Win32Types.h"

// The window system's drawing conventions on a QPainter.
namespace qtdc {

QColor ToQColor(COLORREF c);

// The window system's pen: one pixel wide, lines ending at their last point.
QPen WindowPen(const QColor& colour);

// The pixels a figure from (x1, y1) to (x2, y2) covers, corners in any
// order, the right and bottom edge left out, as the rectangle through their
// centres: a one-pixel outline along it covers exactly those pixels.
QRectF FigureRect(int x1, int y1, int x2, int y2);

}  // namespace qtdc
