#include "framework/qt/QtPainterDC.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QString>

#include "framework/qt/WindowFigures.h"

using qtdc::FigureRect;
using qtdc::ToQColor;
using qtdc::WindowPen;

namespace {

constexpr unsigned kHollow = 0x1000000;  // the applied brush when it is hollow
constexpr COLORREF kRgbMask = 0xffffff;  // the part of a colour that is drawn
// Enough lines to pay for one call, few enough to stay in the cache.
constexpr std::size_t kMaxGathered = 4096;

// Figures are stroked along pixel centres: a one-pixel pen then covers
// exactly the pixels the window system would, at every device pixel ratio.
QPointF Centre(int x, int y) { return QPointF(x + 0.5, y + 0.5); }

QFont PictureFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

}  // namespace

QtPainterDC::QtPainterDC(QPainter& painter, int width, int height)
    : painter_(painter), width_(width), height_(height) {
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setFont(PictureFont());
    lines_.reserve(kMaxGathered);
}

QtPainterDC::~QtPainterDC() { FlushLines(); }

COLORREF QtPainterDC::PenColour() const {
    // With nothing selected the window system's default applies: a black pen.
    return (state_.pen ? state_.pen->color : RGB(0, 0, 0)) & kRgbMask;
}

void QtPainterDC::ApplyPen(COLORREF colour) {
    if (penApplied_ && appliedPen_ == colour) return;
    painter_.setPen(WindowPen(ToQColor(colour)));
    penApplied_ = true;
    appliedPen_ = colour;
}

void QtPainterDC::ApplyBrush() {
    // The default brush is white.
    const unsigned brush = (state_.brush && state_.brush->hollow)
                               ? kHollow
                               : ((state_.brush ? state_.brush->color : RGB(255, 255, 255)) & kRgbMask);
    if (brushApplied_ && appliedBrush_ == brush) return;
    if (brush == kHollow)
        painter_.setBrush(Qt::NoBrush);
    else
        painter_.setBrush(QBrush(ToQColor(brush)));
    brushApplied_ = true;
    appliedBrush_ = brush;
}

void QtPainterDC::FlushLines() {
    if (lines_.empty() || !painter_.isActive()) return;
    ApplyPen(linesColour_);
    painter_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
    lines_.clear();
}

void QtPainterDC::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void QtPainterDC::LineTo(int x, int y) {
    const COLORREF colour = PenColour();
    if (!lines_.empty() && (colour != linesColour_ || lines_.size() == kMaxGathered)) FlushLines();
    linesColour_ = colour;
    // A line of no length draws nothing, as the window system's does.
    if (x != penX_ || y != penY_) lines_.emplace_back(Centre(penX_, penY_), Centre(x, y));
    penX_ = x;
    penY_ = y;
}

void QtPainterDC::Rectangle(int x1, int y1, int x2, int y2) {
    FlushLines();
    ApplyPen(PenColour());
    ApplyBrush();
    painter_.drawRect(FigureRect(x1, y1, x2, y2));
}

void QtPainterDC::Ellipse(int x1, int y1, int x2, int y2) {
    FlushLines();
    ApplyPen(PenColour());
    ApplyBrush();
    painter_.drawEllipse(FigureRect(x1, y1, x2, y2));
}

void QtPainterDC::TextOut(int x, int y, const char* text, int length) {
    if (!text || length <= 0) return;
    FlushLines();
    painter_.setPen(QPen(Qt::black));
    penApplied_ = false;
    const QFontMetrics metrics(painter_.font());
    // QPainter places text on its baseline; the reference point here is the
    // top-left corner of the text.
    painter_.drawText(x, y + metrics.ascent(), QString::fromLatin1(text, length));
}

int QtPainterDC::SaveDC() {
    FlushLines();
    return state_.Save();
}

bool QtPainterDC::RestoreDC(int savedDC) {
    // The end of a paint: the picture is complete from here.
    FlushLines();
    return state_.Restore(savedDC);
}
