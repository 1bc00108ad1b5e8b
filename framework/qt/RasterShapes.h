#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// The pixels the painter gives a small ellipse, learnt once per size by
// drawing it on a scratch picture, so that a layout's many equal circles can
// be marked in a pixel mask instead of being drawn one by one.
namespace qtdc {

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

// Sizes and offsets of learnt figures stay far inside the key's fields.
constexpr int kMaxDeviceSide = 1 << 22;

// Learnt figures, kept for the process (per thread, as painters are).
class ShapeCache {
public:
    // The figure's pixels, or null: met only once so far (one figure is
    // drawn faster than learnt), too large, or not all in one colour.
    const Shape* Find(ShapeKind kind, int a, int b);

private:
    static constexpr std::size_t kMaxShapes = 4096;
    static constexpr std::size_t kMaxSeen = 1 << 16;
    std::unordered_map<std::uint64_t, Shape> shapes_;  // node-based: pointers stay valid
    std::unordered_map<std::uint64_t, int> seen_;
    std::uint64_t lastKey_ = 0;
    const Shape* last_ = nullptr;
};

ShapeCache& Shapes();

}  // namespace qtdc
