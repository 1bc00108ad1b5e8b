#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/Win32Types.h"
#include "framework/qt/RasterShapes.h"

class QPainter;

// A pixel mask that gathers a run of figures of one colour, so that pixels
// covered many times over are filled once (see QtPainterDC).
namespace qtdc {

// The pixels of the figures gathered so far, all of one colour.
struct PendingPixels {
    PendingPixels(int w, int h) : width(w), height(h) {}

    bool Empty() const { return top > bottom; }
    bool Fits(const Shape& s, int ox, int oy) const {
        return s.runs.empty() || (ox + s.minX >= 0 && ox + s.maxX < width && oy + s.minY >= 0 && oy + s.maxY < height);
    }
    // The shape with its reference corner at (ox, oy), inside the picture
    // (Fits); after Allocate.
    void Mark(const Shape& s, int ox, int oy) {
        if (s.runs.empty()) return;
        const int x0 = ox + s.minX, y0 = oy + s.minY;
        const int rows = s.maxY - s.minY + 1;
        const std::uint8_t* src = s.bytes.data();
        for (int i = 0; i < rows; ++i, src += s.stride) {
            const int rowLo = s.rowLo[static_cast<std::size_t>(i)], rowHi = s.rowHi[static_cast<std::size_t>(i)];
            if (rowLo > rowHi) continue;
            const int y = y0 + i;
            // Bytes past the shape's row are or-ed with 0: unchanged (the
            // mask has room for the last row's overhang).
            std::uint8_t* dst = mask.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x0;
            for (int k = 0; k < s.stride; k += 8) {
                std::uint64_t a, b;
                std::memcpy(&a, dst + k, 8);
                std::memcpy(&b, src + k, 8);
                a |= b;
                std::memcpy(dst + k, &a, 8);
            }
            lo[static_cast<std::size_t>(y)] = std::min(lo[static_cast<std::size_t>(y)], x0 + rowLo);
            hi[static_cast<std::size_t>(y)] = std::max(hi[static_cast<std::size_t>(y)], x0 + rowHi);
        }
        top = std::min(top, y0);
        bottom = std::max(bottom, y0 + rows - 1);
    }
    // Makes the mask when first needed: most paints of a window gather
    // nothing before they end.
    void Allocate() {
        if (!mask.empty()) return;
        mask.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 8, 0);
        lo.assign(static_cast<std::size_t>(height), INT_MAX);
        hi.assign(static_cast<std::size_t>(height), INT_MIN);
    }
    // Pixels x to x + len - 1 of row y, all inside the picture; after Allocate.
    void MarkRun(int x, int y, int len) {
        std::uint8_t* row = mask.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        if (len == 1)
            row[x] = 1;
        else
            std::memset(row + x, 1, static_cast<std::size_t>(len));
        lo[y] = std::min(lo[y], x);
        hi[y] = std::max(hi[y], x + len);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    // Fills the marked pixels, row piece by row piece, and clears the mask.
    void Fill(QPainter& painter);

    int width;
    int height;
    COLORREF colour = 0;
    std::vector<std::uint8_t> mask;  // width x height, made when first needed
    std::vector<int> lo, hi;         // per row: the marked columns lie in [lo, hi)
    int top = INT_MAX, bottom = INT_MIN;  // the marked rows
};

}  // namespace qtdc
