#pragma once

#include <functional>
#include <memory>

#include "framework/win32/BmpFile.h"

class CDC;

// A white memory bitmap painted through the GDI device context, for the
// picture tests and for saving what a paint gives without a window.
class GdiPicture {
public:
    GdiPicture(int width, int height);
    ~GdiPicture();
    GdiPicture(const GdiPicture&) = delete;
    GdiPicture& operator=(const GdiPicture&) = delete;

    bool IsNull() const;
    void Paint(const std::function<void(CDC&)>& draw);
    RgbPicture Pixels() const;

private:
    struct Bitmap;
    std::unique_ptr<Bitmap> bitmap_;
};

// What the screen shows of a top-level window, frame and caption included
// (empty when the window is gone). hwnd is an HWND.
RgbPicture CaptureWindow(void* hwnd);
