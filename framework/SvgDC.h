#pragma once

#include <string>

#include "framework/CDC.h"
#include "framework/DcState.h"

// A device context that writes an SVG picture of the given client size.
// Pixels are drawn as a window would: one-pixel lines on pixel centres,
// rectangles and ellipses without their right and bottom edge, text with
// its top-left corner at the reference point.
class SvgDC : public CDC {
public:
    // The picture starts with the window's white background.
    SvgDC(int width, int height);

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

    // The finished document.
    std::string Svg() const;

private:
    std::string Stroke() const;
    std::string Fill() const;

    int width_;
    int height_;
    int penX_ = 0;
    int penY_ = 0;
    DcState state_;
    std::string body_;
};
