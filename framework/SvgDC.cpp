/*
 * Turns drawing calls into SVG elements, appended in call order to body_, which Svg wraps in the
 * document's header and end tag. Later elements cover earlier ones, so the constructor puts the
 * white background in first. Colours are read from state_ at each call, so selecting another pen
 * or brush does not affect what is already drawn.
 */
#include "framework/SvgDC.h"

#include <algorithm>
#include <cstdio>

namespace {

// Device pixels are whole numbers; a one-pixel line covers the pixel whose
// top-left corner is the point, so it runs through the pixel centre.
std::string Centre(long long v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%lld.5", v);
    return text;
}

std::string Number(long long v)
{
    return std::to_string(v);
}

std::string Escaped(const char* text, int length)
{
    std::string s;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        switch (c) {
        case '&':
            s += "&amp;";
            break;
        case '<':
            s += "&lt;";
            break;
        case '>':
            s += "&gt;";
            break;
        case '"':
            s += "&quot;";
            break;
        default:
            // Most control characters are not allowed in XML, so they become '?'. Without the
            // cast, bytes from 0x80 up would be negative where char is signed and be replaced too.
            s += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
        }
    }
    return s;
}

// The text the device context draws with: the dialog font of the window
// system, 13 pixels high with an ascent of 11.
constexpr int kFontHeight = 13;
// Callers give the top of the text but SVG places its baseline, so TextOut adds the ascent: y 20
// becomes 31.
constexpr int kFontAscent = 11;

}  // namespace

SvgDC::SvgDC(int width, int height) : width_(width), height_(height)
{
    body_ += "<rect x=\"0\" y=\"0\" width=\"" + Number(width_) + "\" height=\"" + Number(height_) +
             "\" fill=\"#ffffff\"/>\n";
}

std::string SvgDC::Stroke() const
{
    return HexColour(state_.pen ? state_.pen->color : RGB(0, 0, 0));
}

std::string SvgDC::Fill() const
{
    // With no brush selected the figure is filled white; a hollow brush gives "none" and lets what
    // lies beneath show through.
    if (!state_.brush)
        return "#ffffff";
    return state_.brush->hollow ? "none" : HexColour(state_.brush->color);
}

void SvgDC::MoveTo(int x, int y)
{
    // Writes no element; it only sets where the next LineTo starts.
    penX_ = x;
    penY_ = y;
}

void SvgDC::LineTo(int x, int y)
{
    body_ += "<line x1=\"" + Centre(penX_) + "\" y1=\"" + Centre(penY_) + "\" x2=\"" + Centre(x) + "\" y2=\"" +
             Centre(y) + "\" stroke=\"" + Stroke() + "\"/>\n";
    // The end point becomes the next start, so successive calls draw a connected line.
    penX_ = x;
    penY_ = y;
}

void SvgDC::Rectangle(int x1, int y1, int x2, int y2)
{
    // Corners may come in any order. The wider type keeps right - left from overflowing for
    // extreme int values.
    const long long left = std::min(x1, x2), right = std::max(x1, x2);
    const long long top = std::min(y1, y2), bottom = std::max(y1, y2);
    // The outline runs along the outermost pixels inside the right and
    // bottom edge, which the figure excludes.
    const long long w = std::max(0LL, right - left - 1), h = std::max(0LL, bottom - top - 1);
    // From 10 to 20 the outline starts at 10.5 with width 9 and ends at 19.5, the centre of pixel
    // 19.
    body_ += "<rect x=\"" + Centre(left) + "\" y=\"" + Centre(top) + "\" width=\"" + Number(w) + "\" height=\"" +
             Number(h) + "\" stroke=\"" + Stroke() + "\" fill=\"" + Fill() + "\"/>\n";
}

void SvgDC::Ellipse(int x1, int y1, int x2, int y2)
{
    const long long left = std::min(x1, x2), right = std::max(x1, x2);
    const long long top = std::min(y1, y2), bottom = std::max(y1, y2);
    // The same pixel rule as for Rectangle: from 0 to 10, rx is 4.5 and cx is 0.5 + 4.5 = 5.0. An
    // empty extent gives radius 0, not a negative one. The values are multiples of one half, so
    // one decimal is exact.
    const double rx = std::max(0.0, (static_cast<double>(right - left) - 1.0) / 2.0);
    const double ry = std::max(0.0, (static_cast<double>(bottom - top) - 1.0) / 2.0);
    char geometry[160];
    std::snprintf(geometry, sizeof geometry, "cx=\"%.1f\" cy=\"%.1f\" rx=\"%.1f\" ry=\"%.1f\"",
                  static_cast<double>(left) + 0.5 + rx, static_cast<double>(top) + 0.5 + ry, rx, ry);
    body_ += std::string("<ellipse ") + geometry + " stroke=\"" + Stroke() + "\" fill=\"" + Fill() + "\"/>\n";
}

void SvgDC::TextOut(int x, int y, const char* text, int length)
{
    if (!text || length <= 0)
        return;
    body_ += "<text x=\"" + Number(x) + "\" y=\"" + Number(static_cast<long long>(y) + kFontAscent) +
             "\" font-family=\"MS Sans Serif, Arial, DejaVu Sans, sans-serif\" font-size=\"" + Number(kFontHeight) +
             "\" fill=\"#000000\" xml:space=\"preserve\">" + Escaped(text, length) + "</text>\n";
}

std::string SvgDC::Svg() const
{
    // Leaves body_ unchanged, so it can be called midway and again after more drawing.
    const std::string w = Number(width_), h = Number(height_);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
           w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
           "\" shape-rendering=\"crispEdges\" stroke-width=\"1\">\n" + body_ + "</svg>\n";
}
