#pragma once

#include <string>
#include <vector>

#include "framework/CDC.h"
#include "framework/DcState.h"

// A device context that draws nothing and writes one readable line per
// call, with the pen (and, for filled figures, the brush) in force:
//   "LineTo 10 20 pen=#00ff00"
//   "Rectangle 0 600 800 0 pen=#e5e5e5 brush=#e5e5e5"
// Tests compare the trace with small golden texts.
class RecordingDC : public CDC {
public:
    RecordingDC(int width, int height) : width_(width), height_(height) {}

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const char* text, int length) override;
    CPen* SelectObject(CPen* pen) override;
    CBrush* SelectObject(CBrush* brush) override;
    int SaveDC() override;
    bool RestoreDC(int savedDC) override;
    CRect GetClientRect() const override { return CRect{0, 0, width_, height_}; }

    const std::vector<std::string>& Lines() const { return lines_; }
    // The whole trace, each line ending in '\n'.
    std::string Trace() const;
    void Clear() { lines_.clear(); }
    const DcState& State() const { return state_; }

private:
    std::string PenText() const;
    std::string BrushText() const;

    int width_;
    int height_;
    DcState state_;
    std::vector<std::string> lines_;
};
