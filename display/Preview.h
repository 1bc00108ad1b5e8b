#pragma once

#include <string>

class CDC;
class CQvo1Doc;

// The picture the view shows for doc, painted through the view's own
// OnDraw onto dc (whose client size is the window size). Leaves the job
// untouched but for what a paint itself may do.
void DrawPreview(CQvo1Doc& doc, CDC& dc);

// The same as an SVG document of width x height pixels.
std::string RenderSvgPreview(CQvo1Doc& doc, int width, int height);

// "WxH" with both between 1 and kMaxPreviewSide pixels.
constexpr int kMaxPreviewSide = 16384;
bool ParsePreviewSize(const std::string& text, int& width, int& height);

// Which picture a preview file name asks for, by its extension in any case.
enum class PreviewFormat { None, Svg, Png };
PreviewFormat PreviewFormatOf(const std::string& path);

// Writes bytes to a fresh temporary file beside path, flushes it to disk and
// renames it over path, so a failed write never leaves a partial picture and
// an existing one stays as it was. False with a message naming the file.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error);
