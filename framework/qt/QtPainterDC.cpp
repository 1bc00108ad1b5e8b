#include "framework/qt/QtPainterDC.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cmath>

#include "framework/qt/FigureStamps.h"
#include "framework/qt/RunUnion.h"
#include "framework/qt/WindowFigures.h"

using qtdc::FigureRect;
using qtdc::ToQColor;
using qtdc::WindowPen;

namespace {

constexpr unsigned kHollow = 0x1000000;  // the applied brush when it is hollow
constexpr COLORREF kRgbMask = 0xffffff;  // the part of a colour that is drawn
// Enough lines to pay for one call, few enough to stay in the cache.
constexpr std::size_t kMaxGathered = 4096;
// Runs are gathered by the hundred thousand, so that those of a whole layout
// are united at once (16 bytes each).
constexpr std::size_t kRunsPerLine = 64;
// Runs worth uniting before they are filled.
constexpr std::size_t kUniteFrom = 64;
// Ends of an axis line taken as a rectangle: its width stays an int.
constexpr int kRunLimit = 1 << 29;

// The window system's line covers, along its longer axis, the pixels from
// its first point up to but not including its last; across, one pixel. With
// a flat-ended pen one pixel wide that is the segment through the middle of
// the pixels across and along their edges, the start edge being the one the
// line leaves: at any device pixel ratio it covers whole pixels only.
QLineF WindowLine(int x1, int y1, int x2, int y2)
{
    const long long dx = static_cast<long long>(x2) - x1, dy = static_cast<long long>(y2) - y1;
    const bool alongX = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    double ax = x1 + 0.5, ay = y1 + 0.5, bx = x2 + 0.5, by = y2 + 0.5;
    if (alongX) {
        const double edge = dx > 0 ? -0.5 : 0.5;
        ax += edge;
        bx += edge;
    } else {
        const double edge = dy > 0 ? -0.5 : 0.5;
        ay += edge;
        by += edge;
    }
    return QLineF(ax, ay, bx, by);
}

QFont PictureFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

}  // namespace

QtPainterDC::QtPainterDC(QPainter& painter, int width, int height, bool gatherLines)
    : painter_(painter), width_(width), height_(height), maxGathered_(gatherLines ? kMaxGathered : 1)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setFont(PictureFont());
    lines_.reserve(maxGathered_);
    // Copies of ellipses are exact where the painter maps whole pixels to
    // whole device pixels: no transform of its own, a whole device pixel
    // ratio, plain painting over what is there.
    unitW_ = width_;
    unitH_ = height_;
    if (painter_.isActive() && painter_.device()) {
        QPaintDevice* device = painter_.device();
        ratio_ = device->devicePixelRatioF();
        // Runs are united within what the picture shows, whatever the
        // client size says.
        unitW_ = std::max(unitW_, static_cast<int>(std::ceil(device->width() / ratio_)));
        unitH_ = std::max(unitH_, static_cast<int>(std::ceil(device->height() / ratio_)));
    }
    wholeRatio_ = ratio_ >= 1.0 && ratio_ <= 8.0 && ratio_ == std::floor(ratio_);
    if (gatherLines && painter_.isActive())
        stamps_ = painter_.transform().isIdentity() && wholeRatio_ && painter_.opacity() == 1.0 &&
                  painter_.compositionMode() == QPainter::CompositionMode_SourceOver;
}

QtPainterDC::~QtPainterDC()
{
    FlushLines();
}

COLORREF QtPainterDC::PenColour() const
{
    // With nothing selected the window system's default applies: a black pen.
    return (state_.pen ? state_.pen->color : RGB(0, 0, 0)) & kRgbMask;
}

void QtPainterDC::ApplyPen(COLORREF colour)
{
    if (penApplied_ && appliedPen_ == colour)
        return;
    painter_.setPen(WindowPen(ToQColor(colour), ratio_));
    penApplied_ = true;
    appliedPen_ = colour;
}

void QtPainterDC::ApplyBrush()
{
    // The default brush is white.
    const unsigned brush = (state_.brush && state_.brush->hollow)
                               ? kHollow
                               : ((state_.brush ? state_.brush->color : RGB(255, 255, 255)) & kRgbMask);
    if (brushApplied_ && appliedBrush_ == brush)
        return;
    if (brush == kHollow)
        painter_.setBrush(Qt::NoBrush);
    else
        painter_.setBrush(QBrush(ToQColor(brush)));
    brushApplied_ = true;
    appliedBrush_ = brush;
}

void QtPainterDC::FlushLines()
{
    if (!painter_.isActive())
        return;
    if (!runs_.empty()) {
        // Many runs of one colour share rows and columns: fill each pixel once.
        if (runs_.size() >= kUniteFrom)
            UniteRuns(runs_, unitW_, unitH_);
        const QColor colour = ToQColor(linesColour_);
        for (const QRect& r : runs_)
            painter_.fillRect(r, colour);
        runs_.clear();
    }
    if (!lines_.empty()) {
        ApplyPen(linesColour_);
        painter_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
        lines_.clear();
    }
}

void QtPainterDC::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void QtPainterDC::LineTo(int x, int y)
{
    const COLORREF colour = PenColour();
    if ((!lines_.empty() || !runs_.empty()) && colour != linesColour_)
        FlushLines();
    linesColour_ = colour;
    // A line of no length draws nothing, as the window system's does; one
    // along an axis covers its first point up to, not including, its last.
    const int x1 = penX_, y1 = penY_;
    // Without gathering every line is a line of the painter's own; so is
    // every line on a ratio that is not whole, where a filled pixel is not
    // a whole number of device pixels but the pen is.
    const bool runs = maxGathered_ > 1 && wholeRatio_;
    if (runs && y1 == y && x1 != x && x1 > -kRunLimit && x1 < kRunLimit && x > -kRunLimit && x < kRunLimit)
        runs_.emplace_back(x1 < x ? x1 : x + 1, y, x1 < x ? x - x1 : x1 - x, 1);
    else if (runs && x1 == x && y1 != y && y1 > -kRunLimit && y1 < kRunLimit && y > -kRunLimit && y < kRunLimit)
        runs_.emplace_back(x, y1 < y ? y1 : y + 1, 1, y1 < y ? y - y1 : y1 - y);
    else if (x1 != x || y1 != y)
        lines_.push_back(WindowLine(x1, y1, x, y));
    if (lines_.size() >= maxGathered_ || runs_.size() >= maxGathered_ * kRunsPerLine)
        FlushLines();
    penX_ = x;
    penY_ = y;
}

void QtPainterDC::Rectangle(int x1, int y1, int x2, int y2)
{
    FlushLines();
    ApplyPen(PenColour());
    ApplyBrush();
    painter_.drawRect(FigureRect(x1, y1, x2, y2));
}

void QtPainterDC::Ellipse(int x1, int y1, int x2, int y2)
{
    // An ellipse all in the colour of the gathered lines may come before
    // them: opaque pixels of one colour look the same in any order. So the
    // arms of a layout's crosshairs are gathered across its rings.
    const COLORREF pen = PenColour();
    const bool hollow = state_.brush && state_.brush->hollow;
    const COLORREF fill = (state_.brush ? state_.brush->color : RGB(255, 255, 255)) & kRgbMask;
    if (pen != linesColour_ || (!hollow && fill != linesColour_))
        FlushLines();
    const long long w = x1 < x2 ? static_cast<long long>(x2) - x1 : static_cast<long long>(x1) - x2;
    const long long h = y1 < y2 ? static_cast<long long>(y2) - y1 : static_cast<long long>(y1) - y2;
    if (stamps_ && w >= 2 && h >= 2 && w <= FigureStamps::kMaxSide && h <= FigureStamps::kMaxSide) {
        const std::uint32_t brush = (state_.brush && state_.brush->hollow)
                                        ? FigureStamps::kNoBrush
                                        : ((state_.brush ? state_.brush->color : RGB(255, 255, 255)) & kRgbMask);
        const QImage& stamp = Stamps().Ellipse(static_cast<int>(w), static_cast<int>(h), PenColour(), brush, ratio_);
        painter_.drawImage(QPoint(std::min(x1, x2), std::min(y1, y2)), stamp);
        return;
    }
    ApplyPen(PenColour());
    ApplyBrush();
    painter_.drawEllipse(FigureRect(x1, y1, x2, y2));
}

void QtPainterDC::TextOut(int x, int y, const char* text, int length)
{
    if (!text || length <= 0)
        return;
    FlushLines();
    painter_.setPen(QPen(Qt::black));
    penApplied_ = false;
    const QFontMetrics metrics(painter_.font());
    // QPainter places text on its baseline; the reference point here is the
    // top-left corner of the text.
    painter_.drawText(x, y + metrics.ascent(), QString::fromLatin1(text, length));
}

int QtPainterDC::SaveDC()
{
    FlushLines();
    return state_.Save();
}

bool QtPainterDC::RestoreDC(int savedDC)
{
    // The end of a paint: the picture is complete from here.
    FlushLines();
    return state_.Restore(savedDC);
}
