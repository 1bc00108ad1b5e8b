#pragma once

#include <string>
#include <vector>

#include "framework/Resources.h"
#include "packaging/PngFile.h"

// The desktop icons of the installed program, drawn from the program's own
// icon pictures (the resources the window shows), so the menu entry shows
// the same crosshair as the title bar.

// The picture in RGBA, every pixel scaled up to scale x scale; '.' and
// letters without a palette entry are transparent.
RgbaPicture IconToRgba(const PictureResource& icon, int scale);

// The picture as SVG, one rectangle per run of one colour in a row: the
// pixels stay crisp at any size.
std::string IconToSvg(const PictureResource& icon);

// Each hicolor size: which resource picture (16 or 32 wide) and how much it
// is scaled up.
struct IconSize {
    int size;
    int source;
    int scale;
};
const std::vector<IconSize>& HicolorSizes();

// Writes hicolor/NxN/apps/qvo1.png for every size and
// hicolor/scalable/apps/qvo1.svg under folder. False with problem set when
// a file cannot be written or the resources lack a picture.
bool WriteIconTheme(const ResourceSet& resources, const std::string& folder, std::string& problem);
