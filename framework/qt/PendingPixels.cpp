/*
 * Paints the gathered mask as one-pixel-high rectangles and resets it for the next batch.
 */
#include "framework/qt/PendingPixels.h"

#include <QColor>
#include <QPainter>
#include <QRect>

#include "framework/qt/WindowFigures.h"

namespace qtdc {

void PendingPixels::Fill(QPainter& painter) {
    const QColor c = ToQColor(colour);
    for (int y = top; y <= bottom; ++y) {
        // Unmarked rows have lo above hi.
        if (lo[y] >= hi[y]) continue;
        std::uint8_t* row = mask.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = lo[y]; x < hi[y];) {
            if (!row[x]) {
                ++x;
                continue;
            }
            // With columns 2, 3 and 6 marked, this yields a piece of length 2 at 2 and one of
            // length 1 at 6.
            int end = x + 1;
            while (end < hi[y] && row[end]) ++end;
            painter.fillRect(QRect(x, y, end - x, 1), c);
            x = end;
        }
        std::memset(row + lo[y], 0, static_cast<std::size_t>(hi[y] - lo[y]));
        lo[y] = INT_MAX;
        hi[y] = INT_MIN;
    }
    top = INT_MAX;
    bottom = INT_MIN;
}

}  // namespace qtdc
