#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/CDC.h"
#include "framework/DcState.h"

// A device context that draws nothing and writes one readable line per
// call, with the pen (and, for filled figures, the brush) in force:
//   "LineTo 10 20 pen=#00ff00"
//   "Rectangle 0 600 800 0 pen=#e5e5e5 brush=#e5e5e5"
// Tests compare the trace with small golden texts.
//
// A paint of a large layout makes millions of calls, so each is kept as a
// small record and written out as text only when the lines are asked for.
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

    const std::vector<std::string>& Lines() const;
    // The whole trace, each line ending in '\n'.
    std::string Trace() const;
    // The number of calls recorded, without writing their lines.
    std::size_t CallCount() const { return calls_.size(); }
    void Clear();
    const DcState& State() const { return state_; }

private:
    enum class Op : std::uint8_t { MoveTo, LineTo, Rectangle, Ellipse, TextOut, SelectPen, SelectBrush, SaveDC, RestoreDC };
    // How a pen or a brush is shown; the colour is copied at the call, since
    // the object may be gone (or changed) before the lines are written.
    enum Kind : std::uint8_t { kNone, kHollow, kColour };
    struct Call {
        Op op;
        Kind pen;
        Kind brush;
        int v[4];
        COLORREF penColour;
        COLORREF brushColour;
    };

    Call& Record(Op op);
    void WithPen(Call& call, const CPen* pen) const;
    void WithBrush(Call& call, const CBrush* brush) const;
    std::string Format(const Call& call) const;

    int width_;
    int height_;
    DcState state_;
    std::vector<Call> calls_;
    std::vector<std::string> texts_;              // the strings of TextOut calls
    mutable std::vector<std::string> lines_;      // the lines of calls_[0, lines_.size())
};
