#include "framework/qt/QtPainterDC.h"

#include <QBrush>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QString>
#include <algorithm>
#include <cstdlib>

#include "framework/qt/PendingPixels.h"
#include "framework/qt/RasterLines.h"
#include "framework/qt/RasterShapes.h"
#include "framework/qt/WindowFigures.h"

using qtdc::CheckedLineRule;
using qtdc::FigureRect;
using qtdc::kMaxDeviceSide;
using qtdc::LinePixels;
using qtdc::LineRule;
using qtdc::PendingPixels;
using qtdc::Shape;
using qtdc::ShapeKind;
using qtdc::Shapes;
using qtdc::ToQColor;
using qtdc::WindowPen;

namespace {

constexpr unsigned kHollow = 0x1000000;  // the applied brush when it is hollow
constexpr COLORREF kRgbMask = 0xffffff;  // the part of a colour that is drawn

}  // namespace

QtPainterDC::QtPainterDC(QPainter& painter, int width, int height)
    : painter_(painter), width_(width), height_(height) {
    // Gathering is exact only where the painter writes opaque pixels straight
    // into a picture of its own: an image (a window's painter may be cut to
    // the area being repainted and moved within its window), the raster
    // engine, no transform, no smoothing, plain painting over what is there.
    QPaintDevice* device = painter.device();
    QPaintEngine* engine = painter.paintEngine();
    if (painter.isActive() && device && device->devType() == QInternal::Image && engine &&
        engine->type() == QPaintEngine::Raster &&
        !painter.testRenderHint(QPainter::Antialiasing) &&
        painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0 &&
        !painter.hasClipping() && painter.deviceTransform().isIdentity() && painter.combinedTransform().isIdentity() &&
        device->width() > 0 && device->height() > 0 && device->width() < kMaxDeviceSide &&
        device->height() < kMaxDeviceSide)
        pending_ = std::make_unique<PendingPixels>(device->width(), device->height());
}

QtPainterDC::~QtPainterDC() { FlushPending(); }

COLORREF QtPainterDC::PenColour() const {
    // With nothing selected the window system's default applies: a black pen.
    return (state_.pen ? state_.pen->color : RGB(0, 0, 0)) & kRgbMask;
}

void QtPainterDC::ApplyPen() {
    const COLORREF colour = PenColour();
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

bool QtPainterDC::InsideDevice(int x, int y) const {
    // Two pixels off the edge: a figure there is not cut by it.
    return x >= 2 && y >= 2 && x < pending_->width - 2 && y < pending_->height - 2;
}

void QtPainterDC::StartPending(COLORREF colour) {
    if (!pending_->Empty() && pending_->colour != colour) pending_->Fill(painter_);
    pending_->colour = colour;
    pending_->Allocate();
}

void QtPainterDC::FlushPending() {
    if (pending_ && !pending_->Empty() && painter_.isActive()) pending_->Fill(painter_);
}

void QtPainterDC::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void QtPainterDC::LineTo(int x, int y) {
    const int x1 = penX_, y1 = penY_;
    penX_ = x;
    penY_ = y;
    const COLORREF colour = PenColour();
    if (pending_) {
        if (const LineRule* rule = CheckedLineRule()) {
            // Pixels of another colour go first either way; LinePixels
            // refuses a line before it reports any pixel of it.
            StartPending(colour);
            PendingPixels& pending = *pending_;
            if (LinePixels(*rule, pending.width, pending.height, x1, y1, x, y,
                           [&pending](int px, int py, int len) { pending.MarkRun(px, py, len); }))
                return;
        }
        // A line of the pending colour may go first; one of another may not.
        if (!pending_->Empty() && pending_->colour != colour) pending_->Fill(painter_);
    }
    ApplyPen();
    painter_.drawLine(x1, y1, x, y);
}

void QtPainterDC::Rectangle(int x1, int y1, int x2, int y2) {
    FlushPending();
    ApplyPen();
    ApplyBrush();
    painter_.drawRect(FigureRect(x1, y1, x2, y2));
}

void QtPainterDC::Ellipse(int x1, int y1, int x2, int y2) {
    const COLORREF pen = PenColour();
    const bool hollow = state_.brush && state_.brush->hollow;
    const COLORREF brush = (state_.brush ? state_.brush->color : RGB(255, 255, 255)) & kRgbMask;
    const bool oneColour = hollow || brush == pen;
    if (pending_) {
        if (oneColour && InsideDevice(x1, y1) && InsideDevice(x2, y2)) {
            const int left = std::min(x1, x2), top = std::min(y1, y2);
            const Shape* shape = Shapes().Find(hollow ? ShapeKind::HollowEllipse : ShapeKind::FilledEllipse,
                                               std::abs(x2 - x1), std::abs(y2 - y1));
            if (shape && pending_->Fits(*shape, left, top)) {
                StartPending(pen);
                pending_->Mark(*shape, left, top);
                return;
            }
        }
        if (!pending_->Empty() && (pending_->colour != pen || !oneColour)) pending_->Fill(painter_);
    }
    ApplyPen();
    ApplyBrush();
    painter_.drawEllipse(FigureRect(x1, y1, x2, y2));
}

void QtPainterDC::TextOut(int x, int y, const char* text, int length) {
    if (!text || length <= 0) return;
    FlushPending();
    painter_.setPen(QPen(Qt::black));
    penApplied_ = false;
    const QFontMetrics metrics(painter_.font());
    // QPainter places text on its baseline; the reference point here is the
    // top-left corner of the text.
    painter_.drawText(x, y + metrics.ascent(), QString::fromLatin1(text, length));
}

int QtPainterDC::SaveDC() {
    FlushPending();
    return state_.Save();
}

bool QtPainterDC::RestoreDC(int savedDC) {
    // The end of a paint: the picture is complete from here.
    FlushPending();
    return state_.Restore(savedDC);
}
