#include "framework/qt/QtPainterDC.h"

#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

namespace {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The window system's pen: one pixel wide, lines ending at their last point.
QPen WindowPen(const QColor& colour) {
    QPen pen(colour);
    pen.setWidth(1);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

// The pixels a figure from (x1, y1) to (x2, y2) covers, corners in any
// order, the right and bottom edge left out. Sizes are given one smaller so
// that a one-pixel outline covers exactly those pixels.
QRectF FigureRect(int x1, int y1, int x2, int y2) {
    const double left = std::min(x1, x2), right = std::max(x1, x2);
    const double top = std::min(y1, y2), bottom = std::max(y1, y2);
    return QRectF(left, top, std::max(0.0, right - left - 1.0), std::max(0.0, bottom - top - 1.0));
}

constexpr unsigned kHollow = 0x1000000;  // the applied brush when it is hollow
constexpr COLORREF kRgbMask = 0xffffff;  // the part of a colour that is drawn

// ---- figures learnt as pixels --------------------------------------------

enum class ShapeKind : std::uint64_t { HollowEllipse = 1, FilledEllipse = 2 };

// A piece of one pixel row of an ellipse, relative to its top-left corner.
struct Run {
    int dy;
    int x;
    int len;
};

struct Shape {
    bool usable = false;  // every pixel fully in the pen's colour
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    std::vector<Run> runs;
    // The same pixels as bytes (1 for a pixel) over the rows minY to maxY,
    // columns from minX, each row `stride` bytes, a multiple of 8, so that
    // they can be or-ed into a mask eight at a time; per row the marked
    // columns [rowLo, rowHi) relative to minX (rowLo > rowHi: none).
    int stride = 0;
    std::vector<std::uint8_t> bytes;
    std::vector<int> rowLo, rowHi;
};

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
// Sizes and offsets of learnt figures stay far inside the key's fields.
constexpr int kMaxDeviceSide = 1 << 22;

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

// Learnt figures, kept for the process (per thread, as painters are).
class ShapeCache {
public:
    // The figure's pixels, or null: met only once so far (one figure is
    // drawn faster than learnt), too large, or not all in one colour.
    const Shape* Find(ShapeKind kind, int a, int b) {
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

private:
    static constexpr std::size_t kMaxShapes = 4096;
    static constexpr std::size_t kMaxSeen = 1 << 16;
    std::unordered_map<std::uint64_t, Shape> shapes_;  // node-based: pointers stay valid
    std::unordered_map<std::uint64_t, int> seen_;
    std::uint64_t lastKey_ = 0;
    const Shape* last_ = nullptr;
};

ShapeCache& Shapes() {
    static thread_local ShapeCache cache;
    return cache;
}


// ---- lines computed as pixels ----------------------------------------------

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

constexpr LineRule kLineRules[] = {{0, true}, {31, true}, {0, false}, {31, false}};

long long FixedDiv(long long a, long long b) { return a * 65536 / b; }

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

// True when rule gives exactly the painter's pixels for every test line:
// inside, along and across the edges, far out, flat, steep, single points,
// each drawn alone on a small picture and on a wide, flat one.
bool RuleMatchesPainter(const LineRule& rule) {
    struct Device {
        int w, h, lines;
        bool flat;
    };
    const Device devices[] = {{61, 47, 1500, false}, {1500, 5, 200, true}};
    std::uint64_t seed = 12345;
    const auto next = [&](int lo, int hi) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return lo + static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(hi - lo + 1));
    };
    for (const Device& d : devices) {
        QImage image(d.w, d.h, QImage::Format_RGB32);
        if (image.isNull()) return false;
        std::vector<std::uint8_t> mine(static_cast<std::size_t>(d.w) * static_cast<std::size_t>(d.h));
        const auto coord = [&](int size) {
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
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing, false);
                painter.setPen(WindowPen(QColor(0, 0, 0)));
                painter.drawLine(x1, y1, x2, y2);
            }
            std::fill(mine.begin(), mine.end(), 0);
            const bool known = LinePixels(rule, d.w, d.h, x1, y1, x2, y2, [&](int x, int y, int len) {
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
                    if ((v == 0) != (m != 0)) return false;
                }
            }
        }
    }
    return true;
}

// The rule that matches this thread's painter, or null: while few lines have
// been drawn (a small paint is not worth the check), or when no variant
// matches (the painter then draws every line itself).
const LineRule* CheckedLineRule() {
    static thread_local int found = -2;  // -2: not checked yet; -1: none matches
    static thread_local int linesBefore = 0;
    if (found == -2) {
        constexpr int worthChecking = 4096;
        if (++linesBefore < worthChecking) return nullptr;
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

}  // namespace

// The pixels of the figures gathered so far, all of one colour.
struct QtPainterDC::PendingPixels {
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
    void Fill(QPainter& painter) {
        const QColor c = ToQColor(colour);
        for (int y = top; y <= bottom; ++y) {
            if (lo[y] >= hi[y]) continue;
            std::uint8_t* row = mask.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            for (int x = lo[y]; x < hi[y];) {
                if (!row[x]) {
                    ++x;
                    continue;
                }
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

    int width;
    int height;
    COLORREF colour = 0;
    std::vector<std::uint8_t> mask;  // width x height, made when first needed
    std::vector<int> lo, hi;         // per row: the marked columns lie in [lo, hi)
    int top = INT_MAX, bottom = INT_MIN;  // the marked rows
};

QtPainterDC::QtPainterDC(QPainter& painter, int width, int height)
    : painter_(painter), width_(width), height_(height) {
    // Gathering is exact only where the painter writes opaque pixels straight
    // into a picture of its own: an image (a window's painter may be cut to
    // the area being repainted and moved within its window), the raster
    // engine, no transform, no smoothing, plain painting over what is there.
    QPaintDevice* device = painter.device();
    QPaintEngine* engine = painter.paintEngine();
    if (painter.isActive() && device && device->devType() == QInternal::Image && engine &&
        engine->type() == QPaintEngine::Raster &&
        !painter.testRenderHint(QPainter::Antialiasing) &&
        painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0 &&
        !painter.hasClipping() && painter.deviceTransform().isIdentity() && painter.combinedTransform().isIdentity() &&
        device->width() > 0 && device->height() > 0 && device->width() < kMaxDeviceSide &&
        device->height() < kMaxDeviceSide)
        pending_ = std::make_unique<PendingPixels>(device->width(), device->height());
}

QtPainterDC::~QtPainterDC() { FlushPending(); }

COLORREF QtPainterDC::PenColour() const {
    // With nothing selected the window system's default applies: a black pen.
    return (state_.pen ? state_.pen->color : RGB(0, 0, 0)) & kRgbMask;
}

void QtPainterDC::ApplyPen() {
    const COLORREF colour = PenColour();
    if (penApplied_ && appliedPen_ == colour) return;
    painter_.setPen(WindowPen(ToQColor(colour)));
    penApplied_ = true;
    appliedPen_ = colour;
}

void QtPainterDC::ApplyBrush() {
    // The default brush is white.
    const unsigned brush = (state_.brush && state_.brush->hollow)
                               ? kHollow
                               : ((state_.brush ? state_.brush->color : RGB(255, 255, 255)) & kRgbMask);
    if (brushApplied_ && appliedBrush_ == brush) return;
    if (brush == kHollow)
        painter_.setBrush(Qt::NoBrush);
    else
        painter_.setBrush(QBrush(ToQColor(brush)));
    brushApplied_ = true;
    appliedBrush_ = brush;
}

bool QtPainterDC::InsideDevice(int x, int y) const {
    // Two pixels off the edge: a figure there is not cut by it.
    return x >= 2 && y >= 2 && x < pending_->width - 2 && y < pending_->height - 2;
}

void QtPainterDC::StartPending(COLORREF colour) {
    if (!pending_->Empty() && pending_->colour != colour) pending_->Fill(painter_);
    pending_->colour = colour;
    pending_->Allocate();
}

void QtPainterDC::FlushPending() {
    if (pending_ && !pending_->Empty() && painter_.isActive()) pending_->Fill(painter_);
}

void QtPainterDC::MoveTo(int x, int y) {
    penX_ = x;
    penY_ = y;
}

void QtPainterDC::LineTo(int x, int y) {
    const int x1 = penX_, y1 = penY_;
    penX_ = x;
    penY_ = y;
    const COLORREF colour = PenColour();
    if (pending_) {
        if (const LineRule* rule = CheckedLineRule()) {
            // Pixels of another colour go first either way; LinePixels
            // refuses a line before it reports any pixel of it.
            StartPending(colour);
            PendingPixels& pending = *pending_;
            if (LinePixels(*rule, pending.width, pending.height, x1, y1, x, y,
                           [&pending](int px, int py, int len) { pending.MarkRun(px, py, len); }))
                return;
        }
        // A line of the pending colour may go first; one of another may not.
        if (!pending_->Empty() && pending_->colour != colour) pending_->Fill(painter_);
    }
    ApplyPen();
    painter_.drawLine(x1, y1, x, y);
}

void QtPainterDC::Rectangle(int x1, int y1, int x2, int y2) {
    FlushPending();
    ApplyPen();
    ApplyBrush();
    painter_.drawRect(FigureRect(x1, y1, x2, y2));
}

void QtPainterDC::Ellipse(int x1, int y1, int x2, int y2) {
    const COLORREF pen = PenColour();
    const bool hollow = state_.brush && state_.brush->hollow;
    const COLORREF brush = (state_.brush ? state_.brush->color : RGB(255, 255, 255)) & kRgbMask;
    const bool oneColour = hollow || brush == pen;
    if (pending_) {
        if (oneColour && InsideDevice(x1, y1) && InsideDevice(x2, y2)) {
            const int left = std::min(x1, x2), top = std::min(y1, y2);
            const Shape* shape = Shapes().Find(hollow ? ShapeKind::HollowEllipse : ShapeKind::FilledEllipse,
                                               std::abs(x2 - x1), std::abs(y2 - y1));
            if (shape && pending_->Fits(*shape, left, top)) {
                StartPending(pen);
                pending_->Mark(*shape, left, top);
                return;
            }
        }
        if (!pending_->Empty() && (pending_->colour != pen || !oneColour)) pending_->Fill(painter_);
    }
    ApplyPen();
    ApplyBrush();
    painter_.drawEllipse(FigureRect(x1, y1, x2, y2));
}

void QtPainterDC::TextOut(int x, int y, const char* text, int length) {
    if (!text || length <= 0) return;
    FlushPending();
    painter_.setPen(QPen(Qt::black));
    penApplied_ = false;
    const QFontMetrics metrics(painter_.font());
    // QPainter places text on its baseline; the reference point here is the
    // top-left corner of the text.
    painter_.drawText(x, y + metrics.ascent(), QString::fromLatin1(text, length));
}

int QtPainterDC::SaveDC() {
    FlushPending();
    return state_.Save();
}

bool QtPainterDC::RestoreDC(int savedDC) {
    // The end of a paint: the picture is complete from here.
    FlushPending();
    return state_.Restore(savedDC);
}
