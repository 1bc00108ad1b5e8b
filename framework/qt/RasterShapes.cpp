#include "framework/qt/RasterShapes.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>

#include "framework/qt/WindowFigures.h"

namespace qtdc {
namespace {

// Fills in the byte rows of a shape from its runs.
void MakeByteRows(Shape& shape) {
    if (shape.runs.empty()) return;
    const int rows = shape.maxY - shape.minY + 1;
    shape.stride = (shape.maxX - shape.minX + 1 + 7) / 8 * 8;
    shape.bytes.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(shape.stride), 0);
    shape.rowLo.assign(static_cast<std::size_t>(rows), INT_MAX);
    shape.rowHi.assign(static_cast<std::size_t>(rows), INT_MIN);
    for (const Run& r : shape.runs) {
        const auto row = static_cast<std::size_t>(r.dy - shape.minY);
        const int x = r.x - shape.minX;
        std::memset(shape.bytes.data() + row * static_cast<std::size_t>(shape.stride) + x, 1,
                    static_cast<std::size_t>(r.len));
        shape.rowLo[row] = std::min(shape.rowLo[row], x);
        shape.rowHi[row] = std::max(shape.rowHi[row], x + r.len);
    }
}

// Figures larger than this are drawn straight: learning their pixels costs
// more than it saves.
constexpr long long kMaxShapeArea = 1 << 18;

std::uint64_t ShapeKey(ShapeKind kind, int a, int b) {
    const auto field = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v + (1 << 29)) & 0x3fffffffu); };
    return (static_cast<std::uint64_t>(kind) << 62) | (field(a) << 30) | field(b);
}

// The pixels the painter gives an ellipse of a + 1 by b + 1 pixels, found by
// drawing it in white on a black scratch picture with the same pen, margin
// pixels from the top-left corner. They depend only on its size, not on
// where it lies, as long as it is not cut by the picture's edge; callers
// only use ellipses well inside their picture.
Shape DrawnShape(ShapeKind kind, int a, int b, int margin) {
    const int w = a + 2 * margin + 1, h = b + 2 * margin + 1, ox = margin, oy = margin;
    Shape shape;
    if (static_cast<long long>(w) * h > kMaxShapeArea) return shape;
    QImage scratch(w, h, QImage::Format_RGB32);
    if (scratch.isNull()) return shape;
    scratch.fill(QColor(0, 0, 0));
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QColor white(255, 255, 255);
        painter.setPen(WindowPen(white));
        painter.setBrush(kind == ShapeKind::FilledEllipse ? QBrush(white) : QBrush(Qt::NoBrush));
        painter.drawEllipse(FigureRect(ox, oy, ox + a, oy + b));
    }
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < w;) {
            const QRgb v = row[x] & 0xffffffu;
            if (v == 0) {
                ++x;
                continue;
            }
            if (v != 0xffffffu) return Shape{};  // a pixel in between: not one colour
            int end = x + 1;
            while (end < w && (row[end] & 0xffffffu) == 0xffffffu) ++end;
            if (end < w && (row[end] & 0xffffffu) != 0) return Shape{};
            shape.runs.push_back(Run{y - oy, x - ox, end - x});
            shape.minX = std::min(shape.minX, x - ox);
            shape.maxX = std::max(shape.maxX, end - 1 - ox);
            shape.minY = std::min(shape.minY, y - oy);
            shape.maxY = std::max(shape.maxY, y - oy);
            x = end;
        }
    }
    shape.usable = true;
    return shape;
}

// The ellipse's pixels, learnt at two places of the scratch picture: they
// are used only when both agree.
Shape LearnShape(ShapeKind kind, int a, int b) {
    Shape shape = DrawnShape(kind, a, b, 4);
    const Shape moved = DrawnShape(kind, a, b, 9);
    const auto same = [](const Run& p, const Run& q) { return p.dy == q.dy && p.x == q.x && p.len == q.len; };
    if (!shape.usable || !moved.usable || shape.runs.size() != moved.runs.size() ||
        !std::equal(shape.runs.begin(), shape.runs.end(), moved.runs.begin(), same))
        return Shape{};
    MakeByteRows(shape);
    return shape;
}

}  // namespace

const Shape* ShapeCache::Find(ShapeKind kind, int a, int b) {
    const std::uint64_t key = ShapeKey(kind, a, b);
    if (key == lastKey_ && last_) return last_->usable ? last_ : nullptr;
    auto found = shapes_.find(key);
    if (found == shapes_.end()) {
        if (++seen_[key] < 2) return nullptr;
        if (shapes_.size() >= kMaxShapes) {
            shapes_.clear();
            seen_.clear();
        }
        if (seen_.size() >= kMaxSeen) seen_.clear();
        found = shapes_.emplace(key, LearnShape(kind, a, b)).first;
    }
    lastKey_ = key;
    last_ = &found->second;
    return last_->usable ? last_ : nullptr;
}

ShapeCache& Shapes() {
    static thread_local ShapeCache cache;
    return cache;
}

}  // namespace qtdc
