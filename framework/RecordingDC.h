#pragma once

#include <cstdint>
#include <memory>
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
// few 32-bit words and written out as text only when the lines are asked for.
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
    std::size_t CallCount() const { return calls_; }
    void Clear();
    const DcState& State() const { return state_; }

private:
    // A record is a head word, op in the low 4 bits, pen and brush kinds in
    // the next 2 + 2 and a colour in the top 24, then its int arguments.
    // Colours are copied at the call: the object may be gone (or changed)
    // before the lines are written.
    enum Op : std::uint32_t {
        kMoveTo,
        kLineTo,
        kRectangle,
        kEllipse,
        kTextOut,
        kSelectPen,
        kSelectBrush,
        kSaveDC,
        kRestoreDC
    };
    enum Kind : std::uint32_t { kNone, kHollow, kColour };
    static constexpr std::size_t kChunkWords = 1 << 16;
    struct Chunk {
        std::unique_ptr<std::uint32_t[]> words{new std::uint32_t[kChunkWords]};
        std::size_t used = 0;
    };

    std::uint32_t* Reserve(std::size_t words);
    static std::uint32_t PenHead(std::uint32_t op, const CPen* pen);
    static std::uint32_t BrushKind(const CBrush* brush);
    std::string Format(const std::uint32_t* record, std::size_t& length) const;

    int width_;
    int height_;
    DcState state_;
    std::vector<Chunk> chunks_;
    std::size_t calls_ = 0;
    std::vector<std::string> texts_;  // the strings of TextOut calls
    // The lines written so far, and where the next record to write begins.
    mutable std::vector<std::string> lines_;
    mutable std::size_t readChunk_ = 0;
    mutable std::size_t readWord_ = 0;
};
