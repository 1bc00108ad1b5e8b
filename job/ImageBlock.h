#pragma once

#include <cstdint>
#include <cstdio>

#include "framework/CObject.h"
#include "geometry/Point.h"
#include "job/Plate.h"

// One exposure position: a crosshair's place and the machine parameters
// written for it.
class ImageBlock : public CObject {
public:
    // Inline, as CopyParameters: a layout makes hundreds of thousands.
    ImageBlock();
    ~ImageBlock() override;
    ImageBlock(const ImageBlock&) = delete;
    ImageBlock& operator=(const ImageBlock&) = delete;

    void SetCenter(const Point& p) { center = p; }
    Point& GetCenter() { return center; }
    inline void CopyParameters(const ImageBlock& source);
    void WriteJobRecord(int blockNumber, std::FILE* stream);

    int marked;
    Point center;
    int vac_time;
    int exp_time;
    Point step;
    double x_size;
    double y_size;
    int no_x_steps;
    int no_y_steps;
    int sequence;  // 2 means Y, anything else X
    Plate plate;
    ImageBlock* list_prev;
    ImageBlock* list_next;
    ImageBlock* path_next;
    ImageBlock* path_prev;
};

// Construction order: center and step, the plate, the remaining defaults,
// the links last.
inline ImageBlock::ImageBlock() : center(0.0, 0.0), step(0.0, 0.0)
{
    plate.Init(1, 1, 16);
    marked = 0;
    sequence = 0;
    x_size = 0.25;
    y_size = 0.25;
    vac_time = 1;
    exp_time = 1;
    no_x_steps = 1;
    no_y_steps = 1;
    list_prev = nullptr;
    list_next = nullptr;
    path_next = nullptr;
    path_prev = nullptr;
}

// The plate and the mark stay: a new block starts with a clean plate, and
// the list sets the links itself.
inline void ImageBlock::CopyParameters(const ImageBlock& source)
{
    center = source.center;
    vac_time = source.vac_time;
    exp_time = source.exp_time;
    step = source.step;
    x_size = source.x_size;
    y_size = source.y_size;
    no_x_steps = source.no_x_steps;
    no_y_steps = source.no_y_steps;
    sequence = source.sequence;
}

// A walk through the links waits for each block in turn, and the processor
// does not look ahead through them. The blocks of a list mostly lie one after
// another in their chunk, so the block a few places on in memory is asked
// for before the walk gets there; where that is not the list's next, or not
// memory at all, the request is simply dropped.
[[gnu::always_inline]] inline void PrefetchBlocksAhead(const ImageBlock* block)
{
    constexpr std::uintptr_t kAhead = 6 * sizeof(ImageBlock);
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block) + kAhead;
    for (std::uintptr_t line = 0; line < sizeof(ImageBlock); line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(at + line));
    __builtin_prefetch(reinterpret_cast<const void*>(at + sizeof(ImageBlock) - 1));
}
