#pragma once

#include <functional>
#include <memory>
#include <string>

class CDC;

// A picture in memory painted through the Qt device context, for previews
// and benchmarks that must not include Qt themselves.
class QtPicture {
public:
    // White, width x height pixels; IsNull() when there is no memory for it.
    QtPicture(int width, int height);
    ~QtPicture();
    QtPicture(const QtPicture&) = delete;
    QtPicture& operator=(const QtPicture&) = delete;

    bool IsNull() const;
    int Width() const;
    int Height() const;
    // Paints draw on the picture as it stands (no clearing in between).
    void Paint(const std::function<void(CDC&)>& draw);
    bool EncodePng(std::string& png) const;

private:
    struct Image;
    std::unique_ptr<Image> image_;
};

// Fonts need a GUI application; a converter run has none and may have no
// display, so it gets an offscreen one for the rest of the process.
void EnsureGuiApplication();
