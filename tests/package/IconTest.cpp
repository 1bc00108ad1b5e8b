// The desktop icons the build draws are the program's own icon pictures:
// the PNG files decoded by zlib and the SVG's rectangles give back, pixel for
// pixel, the colours of the window's icon resources.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "app/AppResources.h"
#include "app/ResourceIds.h"
#include "packaging/IconFiles.h"
#include "tests/package/Shell.h"
#include "tests/support/WholeFile.h"

namespace {

// Both tests append "/hicolor/..." to this folder, so it must be the parent of the hicolor tree.
const std::string kIcons = QVO1_ICON_DIR;

// The four bytes from `at` are joined with the highest first, so 00 00 01 00 gives 256. The cast
// through unsigned char keeps a byte above 0x7f from being sign-extended over the others. The
// caller must make sure that four bytes are there.
std::uint32_t Big32(const std::string& s, std::size_t at)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

// When problem is set, the other fields hold whatever was read up to that point, so a caller has
// to check it first.
struct Decoded {
    std::string problem;  // empty when the file is a good PNG
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// An RGBA PNG without interlace, its chunks' CRCs checked, inflated by zlib.
Decoded DecodePng(const std::string& file)
{
    Decoded d;
    if (file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        d.problem = "no PNG signature";
        return d;
    }
    std::string idat;
    bool ended = false;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes come on
    // top of the data. The walk begins after the 8-byte signature and ends at IEND.
    for (std::size_t at = 8; at + 12 <= file.size() && !ended;) {
        const std::uint32_t length = Big32(file, at);
        if (at + 12 + length > file.size()) {
            d.problem = "chunk past the end";
            return d;
        }
        const std::string type = file.substr(at + 4, 4);
        const std::string data = file.substr(at + 8, length);
        // The CRC covers the type and the data but not the length field, hence the start at at + 4
        // and the count of length + 4.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(file.data() + at + 4), length + 4);
        if (crc != Big32(file, at + 8 + length)) {
            d.problem = "bad CRC in " + type;
            return d;
        }
        if (type == "IHDR") {
            d.width = static_cast<int>(Big32(data, 0));
            d.height = static_cast<int>(Big32(data, 4));
            // The length 5 is given because the expected bytes contain zeros, at which a plain C
            // string would end.
            if (data.substr(8) != std::string("\x08\x06\x00\x00\x00", 5)) {
                d.problem = "not 8-bit RGBA without interlace";
                return d;
            }
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks, so the pieces are joined in
            // file order before inflating.
            idat += data;
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    if (!ended) {
        d.problem = "no IEND";
        return d;
    }
    // Each row is a filter byte followed by four bytes per pixel: a picture 16 wide has rows of 65
    // bytes.
    const std::size_t row = static_cast<std::size_t>(d.width) * 4 + 1;
    std::vector<Bytef> raw(row * static_cast<std::size_t>(d.height));
    // zlib takes the room in the buffer from size and puts the inflated length back. A stream too
    // long for the picture makes uncompress fail, and one too short is caught by comparing size.
    uLongf size = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(idat.data()), static_cast<uLong>(idat.size())) !=
            Z_OK ||
        size != raw.size()) {
        d.problem = "IDAT does not inflate to the picture";
        return d;
    }
    // Filter 0 means the row holds plain pixel bytes, so they are copied without the filter byte.
    // That leaves rgba tightly packed, as PixelColour needs.
    for (int y = 0; y < d.height; ++y) {
        if (raw[y * row] != 0) {
            d.problem = "a row filter the icons do not use";
            return d;
        }
        d.rgba.insert(d.rgba.end(), raw.begin() + static_cast<std::ptrdiff_t>(y * row + 1),
                      raw.begin() + static_cast<std::ptrdiff_t>((y + 1) * row));
    }
    return d;
}

// "#rrggbb" of a letter of the icon's palette, "" for transparent.
std::string Colour(const PictureResource& icon, char letter)
{
    // The palette ends with a null pointer. An entry is the letter followed by the colour digits,
    // so "A102030" gives "#102030" for 'A'.
    for (const char* const* p = icon.palette; *p != nullptr; ++p) {
        if ((*p)[0] == letter)
            return std::string("#") + (*p + 1);
    }
    return "";
}

// Here i counts pixels, not bytes. Alpha 0 gives "", the same answer Colour gives for a
// transparent letter, so the two can be compared directly.
std::string PixelColour(const std::vector<std::uint8_t>& rgba, std::size_t i)
{
    if (rgba[i * 4 + 3] == 0)
        return "";
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);
    return text;
}

TEST(Icons, PngFilesAreTheProgramsIcon)
{
    const ResourceSet& resources = Qvo1Resources();
    for (const IconSize& s : HicolorSizes()) {
        SCOPED_TRACE(s.size);
        const PictureResource* icon = resources.FindIcon(IDR_MAINFRAME, s.source);
        ASSERT_NE(icon, nullptr);
        const std::string name = std::to_string(s.size);
        const Decoded png = DecodePng(ReadWhole(kIcons + "/hicolor/" + name + "x" + name + "/apps/qvo1.png"));
        ASSERT_EQ(png.problem, "");
        ASSERT_EQ(png.width, s.size);
        ASSERT_EQ(png.height, s.size);
        // This keeps y / s.scale and x / s.scale inside the source picture. At scale 2, pixels 0
        // and 1 both look up cell 0.
        ASSERT_EQ(s.source * s.scale, s.size);
        int mismatches = 0;
        for (int y = 0; y < s.size; ++y) {
            for (int x = 0; x < s.size; ++x) {
                const std::string expected = Colour(*icon, icon->rows[y / s.scale][x / s.scale]);
                if (PixelColour(png.rgba, static_cast<std::size_t>(y * s.size + x)) != expected)
                    ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(Icons, SvgRectanglesCoverTheIconExactly)
{
    const PictureResource* icon = Qvo1Resources().FindIcon(IDR_MAINFRAME, 32);
    ASSERT_NE(icon, nullptr);
    const std::string svg = ReadWhole(kIcons + "/hicolor/scalable/apps/qvo1.svg");
    ASSERT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);
    // An untouched cell stays "", which equals Colour's answer for a transparent pixel.
    std::vector<std::string> painted(32 * 32);
    const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="1" fill="(#[0-9a-f]{6})"/>)re");
    int rects = 0;
    for (std::sregex_iterator i(svg.begin(), svg.end(), rect), end; i != end; ++i, ++rects) {
        const int x = std::stoi((*i)[1]), y = std::stoi((*i)[2]), w = std::stoi((*i)[3]);
        // The bounds are asserted before the loop below uses x, y and w as indexes into painted.
        ASSERT_LE(x + w, 32);
        ASSERT_LT(y, 32);
        for (int k = x; k < x + w; ++k) {
            EXPECT_EQ(painted[y * 32 + k], "") << "painted twice at " << k << "," << y;
            painted[y * 32 + k] = (*i)[4];
        }
    }
    EXPECT_GT(rects, 32);
    int mismatches = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            mismatches += painted[y * 32 + x] != Colour(*icon, icon->rows[y][x]);
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
