/*
 * Decides whether line pixels may be computed with LinePixels instead of drawn, and with which
 * rounding variant. CheckedLineRule counts its calls per thread, then tries the candidates once
 * against what QPainter really draws and remembers the outcome. A single differing pixel rejects a
 * candidate, and null tells the caller to let the painter draw.
 */
#include "framework/qt/RasterLines.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "framework/qt/WindowFigures.h"

namespace qtdc {
namespace {

// Tried in this order, the first match wins. Coordinate 10 is 640 in 1/64 pixels, or 671 with half
// 31: both start in pixel 10, but the second reaches the next row or column sooner along a slope.
constexpr LineRule kLineRules[] = {{0, true}, {31, true}, {0, false}, {31, false}};

// True when rule gives exactly the painter's pixels for every test line:
// inside, along and across the edges, far out, flat, steep, single points,
// each drawn alone on a small picture and on a wide, flat one.
bool RuleMatchesPainter(const LineRule& rule) {
    struct Device {
        int w, h, lines;
        bool flat;
    };
    // Over 1500 columns a tiny slope error adds up until a row step shifts, which 61 columns could
    // hide.
    const Device devices[] = {{61, 47, 1500, false}, {1500, 5, 200, true}};
    // A fixed seed gives each rule the same lines, so the verdict is repeatable.
    std::uint64_t seed = 12345;
    const auto next = [&](int lo, int hi) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // Takes the high bits, as the low ones of such a generator repeat quickly; both lo and hi
        // can come up.
        return lo + static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(hi - lo + 1));
    };
    for (const Device& d : devices) {
        QImage image(d.w, d.h, QImage::Format_RGB32);
        // Without a picture nothing is proved, so the rule counts as not matching.
        if (image.isNull()) return false;
        std::vector<std::uint8_t> mine(static_cast<std::size_t>(d.w) * static_cast<std::size_t>(d.h));
        const auto coord = [&](int size) {
            // Seven draws in ten stay within half a picture of it, -30 to 91 for size 61; the rest
            // aim far out or at one of the two edges.
            switch (next(0, 9)) {
            case 0: return next(-100000, 100000);
            case 1: return next(-4, 2);
            case 2: return size + next(-3, 4);
            default: return next(-size / 2, size + size / 2);
            }
        };
        for (int i = 0; i < d.lines; ++i) {
            int x1, y1, x2, y2;
            if (d.flat) {
                x1 = next(-3000, 4500);
                x2 = next(-3000, 4500);
                y1 = next(-2, d.h + 1);
                y2 = y1 + next(-2, 2);
            } else {
                x1 = coord(d.w);
                y1 = coord(d.h);
                switch (next(0, 5)) {
                case 0: x2 = x1 + next(-2, 2); y2 = coord(d.h); break;
                case 1: x2 = coord(d.w); y2 = y1 + next(-2, 2); break;
                case 2: x2 = x1 + next(-3, 3); y2 = y1 + next(-3, 3); break;
                default: x2 = coord(d.w); y2 = coord(d.h); break;
                }
            }
            image.fill(QColor(255, 255, 255));
            {
                // The painter must end before the scan lines are read below.
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.setPen(WindowPen(QColor(0, 0, 0)));
                painter.drawLine(x1, y1, x2, y2);
            }
            std::fill(mine.begin(), mine.end(), 0);
            const bool known = LinePixels(rule, d.w, d.h, x1, y1, x2, y2, [&](int x, int y, int len) {
                // LinePixels cuts its pieces to the picture, which keeps this write inside the
                // buffer.
                std::memset(mine.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(d.w) + x, 1,
                            static_cast<std::size_t>(len));
            });
            if (!known) continue;  // such lines are left to the painter
            for (int y = 0; y < d.h; ++y) {
                const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                for (int x = 0; x < d.w; ++x) {
                    const QRgb v = row[x] & 0xffffffu;
                    const std::uint8_t m = mine[static_cast<std::size_t>(y) * static_cast<std::size_t>(d.w) + x];
                    if (v != 0xffffffu && v != 0) return false;  // not one colour
                    // Fails both for a pixel the rule misses and for one it adds.
                    if ((v == 0) != (m != 0)) return false;
                }
            }
        }
    }
    return true;
}

}  // namespace

const LineRule* CheckedLineRule() {
    static thread_local int found = -2;  // -2: not checked yet; -1: none matches
    static thread_local int linesBefore = 0;
    if (found == -2) {
        constexpr int worthChecking = 4096;
        // Calls 1 to 4095 return null and the 4096th pays for the check.
        if (++linesBefore < worthChecking) return nullptr;
        // Set before the loop, so that a complete failure is remembered and the costly check isn't
        // repeated.
        found = -1;
        for (int i = 0; i < static_cast<int>(std::size(kLineRules)); ++i) {
            if (RuleMatchesPainter(kLineRules[i])) {
                found = i;
                break;
            }
        }
    }
    return found >= 0 ? &kLineRules[found] : nullptr;
}

}  // namespace qtdc
