/*
 * Turns letter-per-pixel icon pictures with a text palette into PNG and SVG files in a hicolor
 * folder tree. WriteIconTheme walks the size table, finds the source picture for each entry,
 * scales it to RGBA, encodes it and writes it, then writes one SVG from the 32-pixel picture. Both
 * output forms get their colours from the same palette lookup, so they agree on what is
 * transparent. The first failure ends the run with its message in problem, and files already
 * written stay.
 */
#include "packaging/IconFiles.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/ResourceIds.h"

namespace {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Takes either case; any other character counts as 0, so a bad palette digit changes the colour
// instead of failing.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// The palette is a list of strings ended by a null pointer, and the first usable entry for the
// letter wins. An entry is the letter followed directly by six hex digits: "kFF8000" gives 255,
// 128, 0, fully opaque. Shorter entries are passed over, which keeps the digit reads inside the
// string.
Rgba ColourOf(const PictureResource& icon, char letter)
{
    for (const char* const* p = icon.palette; p != nullptr && *p != nullptr; ++p) {
        const char* e = *p;
        if (e[0] == letter && std::strlen(e) >= 7) {
            auto byte = [&](int i) {
                return static_cast<std::uint8_t>(HexDigit(e[1 + 2 * i]) * 16 + HexDigit(e[2 + 2 * i]));
            };
            return {byte(0), byte(1), byte(2), 255};
        }
    }
    return {0, 0, 0, 0};
}

std::string HexColour(const Rgba& c)
{
    // Room for '#', six digits and the terminating null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes, std::string& problem)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // Closing before the test flushes the buffered bytes, so a write that fails only then still
    // shows in the stream's state.
    out.close();
    if (ec || !out) {
        problem = "cannot write '" + path.string() + "'";
        return false;
    }
    return true;
}

}  // namespace

RgbaPicture IconToRgba(const PictureResource& icon, int scale)
{
    RgbaPicture picture;
    picture.width = icon.width * scale;
    picture.height = icon.height * scale;
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height * 4);
    for (int y = 0; y < picture.height; ++y) {
        // Integer division repeats each source row: at scale 3, output rows 0 to 2 all come from
        // row 0.
        const char* row = icon.rows[y / scale];
        for (int x = 0; x < picture.width; ++x) {
            const Rgba c = ColourOf(icon, row[x / scale]);
            picture.pixels.insert(picture.pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return picture;
}

std::string IconToSvg(const PictureResource& icon)
{
    const std::string w = std::to_string(icon.width), h = std::to_string(icon.height);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < icon.height; ++y) {
        const char* row = icon.rows[y];
        for (int x = 0; x < icon.width;) {
            int end = x + 1;
            // Runs are compared by letter, so "aab" gives one rectangle of width 2 and one of
            // width 1, even if both letters have the same colour.
            while (end < icon.width && row[end] == row[x])
                ++end;
            const Rgba c = ColourOf(icon, row[x]);
            if (c.a != 0) {
                svg += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                       std::to_string(end - x) + "\" height=\"1\" fill=\"" + HexColour(c) + "\"/>\n";
            }
            x = end;
        }
    }
    svg += "</svg>\n";
    return svg;
}

const std::vector<IconSize>& HicolorSizes()
{
    // 48 is three times the 16-pixel picture; the others double the 32.
    static const std::vector<IconSize> sizes = {
        {16, 16, 1}, {32, 32, 1}, {48, 16, 3}, {64, 32, 2}, {128, 32, 4}, {256, 32, 8},
    };
    return sizes;
}

bool WriteIconTheme(const ResourceSet& resources, const std::string& folder, std::string& problem)
{
    const std::filesystem::path base = std::filesystem::path(folder) / "hicolor";
    for (const IconSize& s : HicolorSizes()) {
        const PictureResource* icon = resources.FindIcon(IDR_MAINFRAME, s.source);
        if (icon == nullptr) {
            problem = "the program has no " + std::to_string(s.source) + "-pixel icon";
            return false;
        }
        const std::string dir = std::to_string(s.size) + "x" + std::to_string(s.size);
        const std::string png = EncodePng(IconToRgba(*icon, s.scale));
        if (png.empty()) {
            problem = "cannot compress the " + dir + " icon";
            return false;
        }
        if (!WriteFile(base / dir / "apps" / "qvo1.png", png, problem))
            return false;
    }
    // No null check is needed as long as the size table keeps an entry with source 32: the loop
    // has then already returned if that picture is missing.
    const PictureResource* large = resources.FindIcon(IDR_MAINFRAME, 32);
    return WriteFile(base / "scalable" / "apps" / "qvo1.svg", IconToSvg(*large), problem);
}
