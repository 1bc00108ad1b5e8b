#include "framework/qt/WindowFigures.h"

#include <algorithm>
#include <cmath>

namespace qtdc {

QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QPen WindowPen(const QColor& colour, qreal ratio)
{
    // A hair over one pixel: the painter then fills each figure's band of
    // pixel centres as a polygon, which costs a fraction of its one-pixel
    // line drawing for long lines (1.9 s against 0.17 s for the lines of a
    // 316 x 316 layout), and covers the same whole pixels along the axes.
    QPen pen(colour);
    const qreal whole = ratio >= 1.0 ? std::floor(ratio + 0.5) : 1.0;
    pen.setWidthF(whole / (ratio >= 1.0 ? ratio : 1.0) * (1.0 + 1.0 / 1024.0));
    pen.setCosmetic(false);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QRectF FigureRect(int x1, int y1, int x2, int y2)
{
    const double left = std::min(x1, x2), right = std::max(x1, x2);
    const double top = std::min(y1, y2), bottom = std::max(y1, y2);
    return QRectF(left + 0.5, top + 0.5, std::max(0.0, right - left - 1.0), std::max(0.0, bottom - top - 1.0));
}

}  // namespace qtdc
