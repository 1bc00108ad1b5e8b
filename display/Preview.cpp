/*
 * Paints a job into a device context without a window, reads the size and format asked for, and
 * writes the picture's bytes to disk. RenderSvgPreview hands DrawPreview an SvgDC and returns the
 * text gathered there. The two parsers take no part in painting and report bad input as false or
 * None.
 */
#include "display/Preview.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "display/Qvo1View.h"
#include "framework/SvgDC.h"
#include "job/Qvo1Doc.h"
#include "job/SafeSave.h"

void DrawPreview(CQvo1Doc& doc, CDC& dc)
{
    // The paint goes through the shared theCanvasStack and theZoom, so the stack's mapping
    // afterwards is the one for dc.
    CQvo1View view;
    view.AttachDocument(&doc);
    view.OnDraw(&dc);
    view.AttachDocument(nullptr);
}

std::string RenderSvgPreview(CQvo1Doc& doc, int width, int height)
{
    SvgDC dc(width, height);
    DrawPreview(doc, dc);
    return dc.Svg();
}

namespace {

bool ParseSide(const char* first, const char* last, int& side)
{
    int value = 0;
    const auto result = std::from_chars(first, last, value, 10);
    // An empty range or a number too big for int sets ec; the pointer test rejects trailing
    // characters, as in 12a.
    if (result.ec != std::errc() || result.ptr != last)
        return false;
    if (value < 1 || value > kMaxPreviewSide)
        return false;
    side = value;
    return true;
}

// suffix must be in lower case, since only the characters of s are folded.
bool EndsWithNoCase(const std::string& s, const char* suffix)
{
    const std::size_t n = std::strlen(suffix);
    if (s.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char c = s[s.size() - n + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i])
            return false;
    }
    return true;
}

}  // namespace

bool ParsePreviewSize(const std::string& text, int& width, int& height)
{
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return false;
    int w = 0, h = 0;
    // 800x600x2 fails here: the second side stops at its x. Neither output is written unless both
    // sides parse.
    if (!ParseSide(text.data(), text.data() + x, w) || !ParseSide(text.data() + x + 1, text.data() + text.size(), h))
        return false;
    width = w;
    height = h;
    return true;
}

PreviewFormat PreviewFormatOf(const std::string& path)
{
    if (EndsWithNoCase(path, ".svg"))
        return PreviewFormat::Svg;
    if (EndsWithNoCase(path, ".png"))
        return PreviewFormat::Png;
    return PreviewFormat::None;
}

bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error)
{
    // The same safe save as the job file's: a failure never leaves a partial
    // picture, and a device stays a device.
    return SaveFileSafely(
               path, "preview", [&](std::FILE* stream) { std::fwrite(bytes.data(), 1, bytes.size(), stream); },
               error) == 0;
}
