#include "job/ImageBlock.h"

// Construction order: center and step, the plate, the remaining defaults,
// the links last.
ImageBlock::ImageBlock() : center(0.0, 0.0), step(0.0, 0.0)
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

ImageBlock::~ImageBlock() = default;

// The plate and the mark stay: a new block starts with a clean plate, and
// the list sets the links itself.
void ImageBlock::CopyParameters(const ImageBlock& source)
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
