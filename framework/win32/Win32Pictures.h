#pragma once

#include "framework/Resources.h"
#include "framework/win32/BmpFile.h"

// A picture resource as plain pixels; '.' (transparent) pixels get `clear`.
RgbPicture PixelsOfPicture(const PictureResource& picture, std::uint32_t clear);
// A 24-bit bitmap (an HBITMAP) of the picture with transparent pixels in
// `clear`, for image lists masked by that colour. Null on failure.
void* BitmapOfPicture(const PictureResource& picture, std::uint32_t clear);
// An icon (an HICON) of the picture, transparent where it is '.'.
void* IconOfPicture(const PictureResource& picture);
