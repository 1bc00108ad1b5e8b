#include "framework/qt/WindowFigures.h"

#include <algorithm>

namespace qtdc {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

QPen WindowPen(const QColor& colour) {
    QPen pen(colour);
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QRectF FigureRect(int x1, int y1, int x2, int y2) {
    const double left = std::min(x1, x2), right = std::max(x1, x2);
    const double top = std::min(y1, y2), bottom = std::max(y1, y2);
    return QRectF(left + 0.5, top + 0.5, std::max(0.0, right - left - 1.0), std::max(0.0, bottom - top - 1.0));
}

}  // namespace qtdc
