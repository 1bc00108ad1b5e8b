/*
 * Replaces a list of thin rectangles with fewer ones that cover the same pixels of the picture.
 * Each rectangle is clipped and filed as a span on its row or its column; Unite then sorts the two
 * groups separately and merges neighbours, and the vector is refilled with rows first, columns
 * after. A row and a column that cross stay two rectangles.
 */
#include "framework/qt/RunUnion.h"

#include <algorithm>

namespace {

struct Span {
    int line;   // the row (or column)
    int first;  // first pixel along it
    int last;   // last pixel along it
};

// Spans grouped by line with a counting sort (lines lie in [0, lines)), each
// line's spans ordered and merged where they touch or overlap.
void Unite(std::vector<Span>& spans, int lines, std::vector<Span>& out)
{
    std::vector<int> start(static_cast<std::size_t>(lines) + 1, 0);
    for (const Span& s : spans)
        ++start[static_cast<std::size_t>(s.line) + 1];
    for (int i = 0; i < lines; ++i)
        start[i + 1] += start[i];
    std::vector<Span> sorted(spans.size());
    std::vector<int> next(start.begin(), start.end() - 1);
    for (const Span& s : spans)
        sorted[static_cast<std::size_t>(next[s.line]++)] = s;
    for (int line = 0; line < lines; ++line) {
        const auto begin = sorted.begin() + start[line], end = sorted.begin() + start[line + 1];
        if (begin == end)
            continue;
        std::sort(begin, end, [](const Span& a, const Span& b) { return a.first < b.first; });
        Span merged = *begin;
        for (auto it = begin + 1; it != end; ++it) {
            // The + 1 joins spans that only touch: 0..4 and 5..9 become 0..9.
            if (it->first <= merged.last + 1) {
                merged.last = std::max(merged.last, it->last);
            } else {
                out.push_back(merged);
                merged = *it;
            }
        }
        out.push_back(merged);
    }
}

}  // namespace

void UniteRuns(std::vector<QRect>& runs, int width, int height)
{
    if (width <= 0 || height <= 0) {
        runs.clear();
        return;
    }
    std::vector<Span> rows, columns;
    for (const QRect& r : runs) {
        // Inclusive pixel bounds, cut to the picture.
        const int left = std::max(r.left(), 0), right = std::min(r.right(), width - 1);
        const int top = std::max(r.top(), 0), bottom = std::min(r.bottom(), height - 1);
        if (left > right || top > bottom)
            continue;
        // A span keeps just one coordinate across, so runs must be one pixel thick; a single pixel
        // counts as a row.
        if (top == bottom)
            rows.push_back({top, left, right});
        else
            columns.push_back({left, top, bottom});
    }
    std::vector<Span> unitedRows, unitedColumns;
    Unite(rows, height, unitedRows);
    Unite(columns, width, unitedColumns);
    runs.clear();
    for (const Span& s : unitedRows)
        runs.emplace_back(QPoint(s.first, s.line), QPoint(s.last, s.line));
    for (const Span& s : unitedColumns)
        runs.emplace_back(QPoint(s.line, s.first), QPoint(s.line, s.last));
}
