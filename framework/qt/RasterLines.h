#pragma once

#include <initializer_list>
#include <utility>

// The pixels of one-pixel lines computed the way the painter's raster engine
// places them, so that a layout's long runs of lines can be marked in a pixel
// mask instead of being drawn one by one. Used only once a self-check has
// shown that the computation matches this painter.
namespace qtdc {

// How the painter's raster engine places the pixels of a one-pixel line
// without smoothing: the line is cut to the picture (grown by a pixel or two)
// in floating point, its ends are taken to 1/64 pixel, and a digital
// differential analyser steps along the longer axis in 16.16 fixed point,
// one pixel per column (or row), the last one left out. Two details have
// differed between Qt releases; the first variant that gives exactly the
// painter's pixels on a set of test lines is used (see CheckedLineRule).
struct LineRule {
    int half;         // added to the 1/64 pixel ends
    bool signedRound; // the half-pixel start step only for a rising slope
};

inline long long FixedDiv(long long a, long long b) { return a * 65536 / b; }

// Calls out(x, y, len) for each row piece of the pixels the painter gives
// the line from (ix1, iy1) to (ix2, iy2) on a w x h picture. False, before
// anything is reported, when the line lies too far out for this arithmetic.
template <class Out>
bool LinePixels(const LineRule& rule, int w, int h, int ix1, int iy1, int ix2, int iy2, Out&& out) {
    const auto pixels = [&](long long x, long long y, long long len) {
        if (y < 0 || y >= h) return;
        long long end = x + len;
        if (x < 0) x = 0;
        if (end > w) end = w;
        if (x < end) out(static_cast<int>(x), static_cast<int>(y), static_cast<int>(end - x));
    };
    if (ix1 == ix2 && iy1 == iy2) {
        pixels(ix1, iy1, 1);
        return true;
    }
    double x1 = ix1, y1 = iy1, x2 = ix2, y2 = iy2;
    const double xmin = -1.0, xmax = w + 1.0, ymin = -1.0, ymax = h + 1.0;
    if (x1 < xmin) {
        if (x2 <= xmin) return true;
        y1 += (y2 - y1) / (x2 - x1) * (xmin - x1);
        x1 = xmin;
    } else if (x1 > xmax) {
        if (x2 >= xmax) return true;
        y1 += (y2 - y1) / (x2 - x1) * (xmax - x1);
        x1 = xmax;
    }
    if (x2 < xmin) {
        y2 += (y2 - y1) / (x2 - x1) * (xmin - x2);
        x2 = xmin;
    } else if (x2 > xmax) {
        y2 += (y2 - y1) / (x2 - x1) * (xmax - x2);
        x2 = xmax;
    }
    if (y1 < ymin) {
        if (y2 <= ymin) return true;
        x1 += (x2 - x1) / (y2 - y1) * (ymin - y1);
        y1 = ymin;
    } else if (y1 > ymax) {
        if (y2 >= ymax) return true;
        x1 += (x2 - x1) / (y2 - y1) * (ymax - y1);
        y1 = ymax;
    }
    if (y2 < ymin) {
        x2 += (x2 - x1) / (y2 - y1) * (ymin - y2);
        y2 = ymin;
    } else if (y2 > ymax) {
        x2 += (x2 - x1) / (y2 - y1) * (ymax - y2);
        y2 = ymax;
    }
    constexpr double limit = 1 << 20;
    for (double v : {x1, y1, x2, y2})
        if (!(v > -limit && v < limit)) return false;
    long long X1 = static_cast<int>(x1 * 64.) + rule.half, Y1 = static_cast<int>(y1 * 64.) + rule.half;
    long long X2 = static_cast<int>(x2 * 64.) + rule.half, Y2 = static_cast<int>(y2 * 64.) + rule.half;
    const long long dx = X2 > X1 ? X2 - X1 : X1 - X2, dy = Y2 > Y1 ? Y2 - Y1 : Y1 - Y2;
    if (dx < dy) {
        // Steep: one pixel per row.
        if (Y1 > Y2) {
            std::swap(X1, X2);
            std::swap(Y1, Y2);
        }
        const long long xinc = FixedDiv(X2 - X1, Y2 - Y1);
        long long x = X1 * 1024;
        long long y = (Y1 + 32) >> 6;
        const long long ys = (Y2 + 32) >> 6;
        const long long round = rule.signedRound ? (xinc > 0 ? 32 : 0) : 32;
        if (y == ys) return true;
        x += (((y << 6) + round - Y1) * xinc) >> 6;
        // Rows off the picture have no pixels: start at the first one on it.
        if (y < 0) {
            x += -y * xinc;
            y = 0;
        }
        const long long yEnd = ys < h ? ys : h;
        for (; y < yEnd; ++y, x += xinc) {
            const long long px = x >> 16;
            if (px >= 0 && px < w) out(static_cast<int>(px), static_cast<int>(y), 1);
        }
        return true;
    }
    // Flat: one pixel per column, in row pieces.
    if (dx == 0) return true;
    if (X1 > X2) {
        std::swap(X1, X2);
        std::swap(Y1, Y2);
    }
    const long long yinc = FixedDiv(Y2 - Y1, X2 - X1);
    long long y = Y1 * 1024;
    const long long x = (X1 + 32) >> 6;
    const long long xs = (X2 + 32) >> 6;
    const long long round = rule.signedRound ? (yinc > 0 ? 32 : 0) : 32;
    if (x == xs) return true;
    y += (((x << 6) + round - X1) * yinc) >> 6;
    const long long n = xs - x;
    for (long long k = 0; k < n;) {
        const long long r = (y + k * yinc) >> 16;
        long long kEnd = n;
        if (yinc > 0)
            kEnd = ((((r + 1) << 16) - y) + yinc - 1) / yinc;  // first column of the next row
        else if (yinc < 0)
            kEnd = (y - (r << 16)) / -yinc + 1;
        if (kEnd > n) kEnd = n;
        pixels(x + k, r, kEnd - k);
        k = kEnd;
    }
    return true;
}

// The rule that matches this thread's painter, or null: while few lines have
// been drawn (a small paint is not worth the check), or when no variant
// matches (the painter then draws every line itself).
const LineRule* CheckedLineRule();

}  // namespace qtdc
