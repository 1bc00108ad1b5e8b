#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An 8-bit RGBA picture and the PNG file of it (zlib compresses the rows).
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, 4 bytes a pixel
};

std::string EncodePng(const RgbaPicture& picture);
