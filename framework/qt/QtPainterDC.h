#pragma once

#include <QLineF>
#include <QRect>
#include <vector>

#include "framework/CDC.h"
#include "framework/DcState.h"

class QPainter;

// A device context over a QPainter, for the window and for pictures. The
// figures follow the window system's rules: outline with the pen, interior
// with the brush, right and bottom edges excluded, lines without their last
// point, text drawn with its top-left corner at the reference point.
// Coordinates are the painter's own (logical) pixels; a painter on a picture
// with a device pixel ratio paints them with that many pixels, sharp.
//
// A layout draws long runs of figures of one colour, and opaque pixels of
// one colour look the same in any order. So lines of one pen colour are
// gathered: those along an axis as the rectangles of their pixels, united
// where they share rows and columns (RunUnion) and filled, the others drawn
// in one call. A change of colour, a rectangle, text, an ellipse of another
// colour, SaveDC, RestoreDC and the end of the device context draw the
// gathered lines first. Small ellipses are copied from a picture of the same
// ellipse drawn once (FigureStamps). Every figure is a plain painter call
// on a QImage: nothing here writes pixels itself, and the pictures are the
// same as with one painter call per figure (tests/display/qt).
class QtPainterDC : public CDC {
public:
    // Text is drawn in DejaVu Sans at 12 pixels whatever the desktop's
    // font, so pictures are the same on every machine. Without gathering
    // every figure is one painter call of its own (the plain form the
    // gathering is measured and tested against).
    QtPainterDC(QPainter& painter, int width, int height, bool gatherLines = true);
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
    void ApplyPen(COLORREF colour);
    void ApplyBrush();
    void FlushLines();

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
    // Lines gathered so far, all of linesColour_; those along an axis as the
    // rectangle of their pixels, which the painter fills fastest.
    std::vector<QLineF> lines_;
    std::vector<QRect> runs_;
    COLORREF linesColour_ = 0;
    std::size_t maxGathered_;
    // Ellipses are copied from FigureStamps (see Ellipse).
    bool stamps_ = false;
    double ratio_ = 1.0;
    bool wholeRatio_ = true;
    int unitW_ = 0;  // the picture in the painter's pixels, where runs are united
    int unitH_ = 0;
};
