/*
 * Encodes a picture as BMP bytes and writes them to disk. EncodeBmp gathers the palette first and
 * hands over to Encode24 as soon as a 257th colour turns up; otherwise it writes run-length-coded
 * rows. Both ways build the pixel data before the header, because Header needs its size.
 * WriteBmpFile fills a temporary file and then renames it.
 */
#include "framework/win32/BmpFile.h"

#include <cstdio>
#include <map>

namespace {

void Put16(std::string& out, unsigned value)
{
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xffff);
    Put16(out, value >> 16);
}

void Header(std::string& out, const RgbPicture& p, int bits, std::uint32_t compression, std::size_t colours,
            std::size_t dataSize)
{
    // Pixels start after the 14-byte file header, the 40-byte info header and 4 bytes per palette
    // entry: at 54 without a palette, at 1078 with 256 colours.
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(colours * 4);
    out += "BM";
    Put32(out, offset + static_cast<std::uint32_t>(dataSize));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(p.width));
    Put32(out, static_cast<std::uint32_t>(p.height));  // bottom-up rows
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(bits));
    Put32(out, compression);
    Put32(out, static_cast<std::uint32_t>(dataSize));
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, static_cast<std::uint32_t>(colours));
    Put32(out, 0);
}

std::string Encode24(const RgbPicture& p)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 3 gives 9 bytes, rounded up to 12.
    const std::size_t stride = (static_cast<std::size_t>(p.width) * 3 + 3) & ~std::size_t{3};
    std::string data;
    data.reserve(stride * static_cast<std::size_t>(p.height));
    for (int y = p.height - 1; y >= 0; --y) {
        const std::size_t start = data.size();
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t c = p.At(x, y);
            data.push_back(static_cast<char>(c & 0xff));
            data.push_back(static_cast<char>((c >> 8) & 0xff));
            data.push_back(static_cast<char>((c >> 16) & 0xff));
        }
        while (data.size() - start < stride)
            data.push_back('\0');
    }
    std::string out;
    Header(out, p, 24, 0, 0, data.size());
    return out + data;
}

}  // namespace

std::string EncodeBmp(const RgbPicture& p)
{
    std::map<std::uint32_t, int> index;
    std::vector<std::uint32_t> palette;
    for (std::uint32_t c : p.pixels) {
        if (index.count(c))
            continue;
        if (palette.size() == 256)
            return Encode24(p);
        index[c] = static_cast<int>(palette.size());
        palette.push_back(c);
    }
    // RLE8: runs of (count, index); each row ends with 0,0, the picture with 0,1.
    std::string data;
    for (int y = p.height - 1; y >= 0; --y) {
        int x = 0;
        while (x < p.width) {
            const std::uint32_t c = p.At(x, y);
            int run = 1;
            // The count is one byte, so 300 equal pixels become runs of 255 and 45.
            while (x + run < p.width && run < 255 && p.At(x + run, y) == c)
                ++run;
            data.push_back(static_cast<char>(run));
            data.push_back(static_cast<char>(index[c]));
            x += run;
        }
        data.push_back('\0');
        // y counts down, so row 0 is written last and takes the closing code.
        data.push_back(y == 0 ? '\1' : '\0');
    }
    std::string out;
    Header(out, p, 8, 1, palette.size(), data.size());
    for (std::uint32_t c : palette)
        Put32(out, c & 0xffffff);  // blue, green, red, 0
    return out + data;
}

bool WriteBmpFile(const std::string& path, const RgbPicture& picture)
{
    const std::string bytes = EncodeBmp(picture);
    const std::string temporary = path + ".part";
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose writes out what is still buffered, so its result counts as much as fwrite's.
    if (std::fclose(f) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    // On Windows rename fails when the target exists, so the old file goes first; a missing one is
    // no error.
    std::remove(path.c_str());
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
