/*
 * Turns character-grid picture resources into pixels, and those into GDI bitmaps and icons.
 * PixelsOfPicture looks up each character in a palette map; BitmapOfPicture copies its result into
 * a DIB section, and IconOfPicture adds a one-bit mask to that bitmap. The caller owns the handle
 * it gets back.
 */
#include "framework/win32/Win32Pictures.h"

#include <cstring>
#include <map>
#include <vector>

#include "framework/win32/WindowsApi.h"

namespace {
// The first character of an entry is the key and the next six are hex digits, so "aFF8000" maps
// 'a' to 0xFF8000. A null pointer ends the list, and a repeated key takes the later colour.
std::map<char, std::uint32_t> PaletteOf(const PictureResource& picture)
{
    std::map<char, std::uint32_t> palette;
    for (const char* const* p = picture.palette; p && *p; ++p) {
        if (std::strlen(*p) < 7)
            continue;
        palette[(*p)[0]] = static_cast<std::uint32_t>(std::strtoul(std::string(*p + 1, 6).c_str(), nullptr, 16));
    }
    return palette;
}

// 32-bit top-down DIB section holding the pixels; bits gets its memory.
HBITMAP MakeDib(int width, int height, std::uint32_t** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts row 0 first in memory, the order of RgbPicture, so BitmapOfPicture
    // can copy all rows in one block.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* memory = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
    *bits = static_cast<std::uint32_t*>(memory);
    return bitmap;
}
}  // namespace

RgbPicture PixelsOfPicture(const PictureResource& picture, std::uint32_t clear)
{
    RgbPicture out;
    out.width = picture.width;
    out.height = picture.height;
    // Every pixel starts as `clear`, so characters without a palette entry and the missing end of
    // a short row keep it.
    out.pixels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height), clear);
    const std::map<char, std::uint32_t> palette = PaletteOf(picture);
    for (int y = 0; y < picture.height; ++y) {
        const char* row = picture.rows[y];
        const int length = static_cast<int>(std::strlen(row));
        for (int x = 0; x < picture.width && x < length; ++x) {
            auto it = palette.find(row[x]);
            if (it != palette.end())
                out.pixels[static_cast<std::size_t>(y * picture.width + x)] = it->second;
        }
    }
    return out;
}

void* BitmapOfPicture(const PictureResource& picture, std::uint32_t clear)
{
    const RgbPicture pixels = PixelsOfPicture(picture, clear);
    std::uint32_t* bits = nullptr;
    HBITMAP bitmap = MakeDib(pixels.width, pixels.height, &bits);
    if (!bitmap || !bits)
        return bitmap;
    std::memcpy(bits, pixels.pixels.data(), pixels.pixels.size() * sizeof(std::uint32_t));
    return bitmap;
}

void* IconOfPicture(const PictureResource& picture)
{
    const std::uint32_t kClear = 0xff00ff;
    HBITMAP colour = static_cast<HBITMAP>(BitmapOfPicture(picture, 0));
    // The mask: 1 where the icon is transparent.
    const int stride = ((picture.width + 15) / 16) * 2;
    std::vector<unsigned char> maskBits(static_cast<std::size_t>(stride * picture.height), 0);
    const RgbPicture marked = PixelsOfPicture(picture, kClear);
    const RgbPicture plain = PixelsOfPicture(picture, 0);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * picture.width + x);
            // One rendering can't tell a clear pixel from a palette colour equal to the clear
            // value. Only a pixel that follows `clear` in both is transparent, so real black and
            // real 0xff00ff stay opaque.
            if (marked.pixels[i] == kClear && plain.pixels[i] == 0)
                maskBits[static_cast<std::size_t>(y * stride + x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
    HBITMAP mask = CreateBitmap(picture.width, picture.height, 1, 1, maskBits.data());
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = (colour && mask) ? CreateIconIndirect(&info) : nullptr;
    // CreateIconIndirect copies both bitmaps, so they are released here whether or not it
    // succeeded.
    if (colour)
        DeleteObject(colour);
    if (mask)
        DeleteObject(mask);
    return icon;
}
