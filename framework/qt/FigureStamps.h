#pragma once

#include <QImage>
#include <cstdint>
#include <map>
#include <tuple>

#include "framework/Win32Types.h"

// Small ellipses drawn once by the painter into a picture of their own and
// then copied wherever the same ellipse is drawn again: a layout draws one
// ring per block, all alike, and copying the pixels costs a fraction of
// drawing them. Copies are exact: the painter draws without smoothing, so
// every pixel of the picture is either the figure's or left clear, and a
// whole-pixel shift moves an ellipse's pixels without changing them.
class FigureStamps {
public:
    // Ellipses up to this many pixels across are copied; larger ones are
    // drawn where they are.
    static constexpr int kMaxSide = 64;

    // The picture of an ellipse of the window system's corners (0, 0) to
    // (width, height) with that pen and brush (hollow: kNoBrush), for a
    // device pixel ratio; its top-left pixel goes to the figure's corner.
    static constexpr std::uint32_t kNoBrush = 0x1000000;
    const QImage& Ellipse(int width, int height, COLORREF pen, std::uint32_t brush, qreal ratio);

private:
    static constexpr std::size_t kMaxStamps = 256;
    using Key = std::tuple<int, int, COLORREF, std::uint32_t, qreal>;
    std::map<Key, QImage> stamps_;
    // The last one asked for: a layout asks for the same one block after block.
    Key lastKey_{};
    const QImage* last_ = nullptr;
};

// The stamps of this thread (painters work on one thread).
FigureStamps& Stamps();
