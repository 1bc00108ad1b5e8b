#pragma once

#include "framework/CDC.h"
#include "framework/DcState.h"

class QPainter;

// A device context over a QPainter, for the window and for pictures. The
// figures follow the window system's rules: outline with the pen, interior
// with the brush, right and bottom edges excluded, text drawn with its
// top-left corner at the reference point in the painter's font.
class QtPainterDC : public CDC {
public:
    QtPainterDC(QPainter& painter, int width, int height);

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const char* text, int length) override;
    CPen* SelectObject(CPen* pen) override { return state_.Select(pen); }
    CBrush* SelectObject(CBrush* brush) override { return state_.Select(brush); }
    int SaveDC() override { return state_.Save(); }
    bool RestoreDC(int savedDC) override { return state_.Restore(savedDC); }
    CRect GetClientRect() const override { return CRect{0, 0, width_, height_}; }

private:
    void UsePenAndBrush();

    QPainter& painter_;
    int width_;
    int height_;
    int penX_ = 0;
    int penY_ = 0;
    DcState state_;
};
