/*
 * Checks the size, creates the picture, paints it and encodes it, stopping at the first step that
 * fails. The size is checked before anything is allocated, and draw runs only on a picture that
 * exists.
 */
#include "framework/qt/PngPreview.h"

#include "framework/qt/QtPicture.h"

bool RenderPng(int width, int height, const std::function<void(CDC&)>& draw, std::string& png, std::string& error)
{
    if (width <= 0 || height <= 0) {
        error = "the picture size must be at least 1 x 1";
        return false;
    }
    QtPicture picture(width, height);
    if (picture.IsNull()) {
        error = "not enough memory for a picture of " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    picture.Paint(draw);
    if (!picture.EncodePng(png)) {
        error = "the PNG encoder failed";
        return false;
    }
    return true;
}
