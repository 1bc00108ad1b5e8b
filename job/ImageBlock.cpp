/*
 * Defines the block's destructor out of line, unlike its inline constructor.
 */
#include "job/ImageBlock.h"

ImageBlock::~ImageBlock() = default;
