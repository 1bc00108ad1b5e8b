#include "framework/qt/QtPainterDC.h"

#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QString>
#include <algorithm>

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The pixels a figure from (x1, y1) to (x2, y2) covers, corners in any
// order, the right and bottom edge left out. Sizes are given one smaller so
// that a one-pixel outline covers exactly those pixels.
QRectF FigureRect(int x1, int y1, int x2, int y2) {
    const double left = std::min(x1, x2), right = std::max(x1, x2);
    const double top = std::min(y1, y2), bottom = std::max(y1, y2);
    return QRectF(left, top, std::max(0.0, right - left - 1.0), std::max(0.0, bottom - top - 1.0));
}

}  // namespace

QtPainterDC::QtPainterDC(QPainter& painter, int width, int height)
    : painter_(painter), width_(width), height_(height) {}

void QtPainterDC::UsePenAndBrush() {
    // With nothing selected the window system's defaults apply: a black pen
    // and a white brush.
    const COLORREF penColour = state_.pen ? state_.pen->color : RGB(0, 0, 0);
    QPen pen(ToQColor(penColour));
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter_.setPen(pen);
    if (state_.brush && state_.brush->hollow)
        painter_.setBrush(Qt::NoBrush);
    else
        painter_.setBrush(QBrush(ToQColor(state_.brush ? state_.brush->color : RGB(255, 255, 255))));
}

void QtPainterDC::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void QtPainterDC::LineTo(int x, int y) {
    UsePenAndBrush();
    painter_.drawLine(penX_, penY_, x, y);
    penX_ = x;
    penY_ = y;
}

void QtPainterDC::Rectangle(int x1, int y1, int x2, int y2) {
    UsePenAndBrush();
    painter_.drawRect(FigureRect(x1, y1, x2, y2));
}

void QtPainterDC::Ellipse(int x1, int y1, int x2, int y2) {
    UsePenAndBrush();
    painter_.drawEllipse(FigureRect(x1, y1, x2, y2));
}

void QtPainterDC::TextOut(int x, int y, const char* text, int length) {
    if (!text || length <= 0) return;
    painter_.setPen(QPen(Qt::black));
    const QFontMetrics metrics(painter_.font());
    // QPainter places text on its baseline; the reference point here is the
    // top-left corner of the text.
    painter_.drawText(x, y + metrics.ascent(), QString::fromLatin1(text, length));
}
