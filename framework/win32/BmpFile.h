#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture as plain pixels: rows top to bottom, 0x00RRGGBB each.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// The bytes of a BMP file of the picture. Up to 256 colours it is an 8-bit
// run-length-encoded file (the palette in order of first appearance, so the
// same pixels always give the same bytes), else plain 24-bit.
std::string EncodeBmp(const RgbPicture& picture);
// False when the file cannot be written whole (nothing partial is left).
bool WriteBmpFile(const std::string& path, const RgbPicture& picture);
