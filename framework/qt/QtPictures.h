#pragma once

#include <QIcon>
#include <QImage>

#include "framework/Resources.h"

// A picture resource as an image; '.' pixels are transparent.
QImage ImageFromPicture(const PictureResource& picture);
// Image `index` of a strip of equal pictures side by side.
QImage ImageFromStrip(const PictureResource& strip, int index, int width);
// Every size of icon `id` in the application's resources.
QIcon IconFromResources(const ResourceSet& resources, int id);
