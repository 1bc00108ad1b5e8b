#pragma once

#include <memory>

#include "framework/CDC.h"
#include "framework/DcState.h"

class QPainter;
namespace qtdc {
struct PendingPixels;
}

// A device context over a QPainter, for the window and for pictures. The
// figures follow the window system's rules: outline with the pen, interior
// with the brush, right and bottom edges excluded, text drawn with its
// top-left corner at the reference point in the painter's font.
//
// A layout of many blocks draws long runs of figures in one colour that
// cover the same pixels many times over. Where the painter writes straight
// into pixels, such a run is gathered as a pixel mask and filled once when
// the colour changes, another kind of figure comes, or the paint ends
// (SaveDC, RestoreDC, destruction): opaque pixels of one colour look the same
// whatever order they were painted in, so the picture does not change. The
// mask is PendingPixels; the pixels of lines come from RasterLines and those
// of circles from RasterShapes.
class QtPainterDC : public CDC {
public:
    QtPainterDC(QPainter& painter, int width, int height);
    ~QtPainterDC() override;
    QtPainterDC(const QtPainterDC&) = delete;
    QtPainterDC& operator=(const QtPainterDC&) = delete;

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const char* text, int length) override;
    CPen* SelectObject(CPen* pen) override { return state_.Select(pen); }
    CBrush* SelectObject(CBrush* brush) override { return state_.Select(brush); }
    int SaveDC() override;
    bool RestoreDC(int savedDC) override;
    CRect GetClientRect() const override { return CRect{0, 0, width_, height_}; }

private:
    COLORREF PenColour() const;
    void ApplyPen();
    void ApplyBrush();
    // Makes colour the colour of the pending pixels, filling those of another
    // colour first.
    void StartPending(COLORREF colour);
    void FlushPending();
    bool InsideDevice(int x, int y) const;

    QPainter& painter_;
    int width_;
    int height_;
    int penX_ = 0;
    int penY_ = 0;
    DcState state_;
    // What the painter holds, so that it is set only when it changes.
    bool penApplied_ = false;
    COLORREF appliedPen_ = 0;
    bool brushApplied_ = false;
    unsigned appliedBrush_ = 0;
    std::unique_ptr<qtdc::PendingPixels> pending_;  // null: every figure is drawn at once
};
