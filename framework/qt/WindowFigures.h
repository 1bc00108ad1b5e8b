#pragma once

#include <QColor>
#include <QPen>
#include <QRectF>

#include "framework/Win32Types.h"

// The window system's drawing conventions on a QPainter.
namespace qtdc {

QColor ToQColor(COLORREF c);

// The window system's pen: one pixel wide, lines ending at their last point.
// On a device pixel ratio that is not whole, as many device pixels wide as
// the ratio rounded, so that every line is equally wide.
QPen WindowPen(const QColor& colour, qreal ratio = 1.0);

// The pixels a figure from (x1, y1) to (x2, y2) covers, corners in any
// order, the right and bottom edge left out, as the rectangle through their
// centres: a one-pixel outline along it covers exactly those pixels.
QRectF FigureRect(int x1, int y1, int x2, int y2);

}  // namespace qtdc
