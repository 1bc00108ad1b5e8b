#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDC;

// A picture in memory painted through the Qt device context, for previews
// and benchmarks that must not include Qt themselves.
class QtPicture {
public:
    // White, width x height pixels (each `ratio` device pixels across, as on
    // a display scaled by that much); IsNull() when there is no memory for it.
    explicit QtPicture(int width, int height, double ratio = 1.0);
    ~QtPicture();
    QtPicture(const QtPicture&) = delete;
    QtPicture& operator=(const QtPicture&) = delete;
    QtPicture(QtPicture&&) noexcept;
    QtPicture& operator=(QtPicture&&) noexcept;

    bool IsNull() const;
    int Width() const;
    int Height() const;
    // Paints draw on the picture as it stands (no clearing in between);
    // gatherLines false gives every figure a painter call of its own.
    void Paint(const std::function<void(CDC&)>& draw, bool gatherLines = true);
    // The picture as 0xRRGGBB per device pixel, row by row.
    std::vector<unsigned> Pixels() const;
    int PixelWidth() const;
    int PixelHeight() const;
    bool SavePng(const std::string& path) const;
    bool EncodePng(std::string& png) const;

private:
    struct Image;
    std::unique_ptr<Image> image_;
};

// Fonts need a GUI application; a converter run has none and may have no
// display, so it gets an offscreen one for the rest of the process.
void EnsureGuiApplication();
