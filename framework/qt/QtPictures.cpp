/*
 * Turns picture resources, stored as rows of characters, into Qt images and icons. A palette gives
 * each character its colour, and characters without an entry stay transparent.
 */
#include "framework/qt/QtPictures.h"

#include <QColor>
#include <QPixmap>
#include <cstring>
#include <map>

namespace {
std::map<char, QRgb> PaletteOf(const PictureResource& picture)
{
    std::map<char, QRgb> palette;
    for (const char* const* p = picture.palette; p && *p; ++p) {
        // An entry is its character, then '#' or whatever stands in its place being absent, six
        // hex digits: "aFF0000" makes 'a' red. Shorter entries are skipped.
        if (std::strlen(*p) < 7)
            continue;
        const QColor colour(QString("#") + QString::fromLatin1(*p + 1, 6));
        palette[(*p)[0]] = colour.rgba();
    }
    return palette;
}
}  // namespace

QImage ImageFromPicture(const PictureResource& picture)
{
    QImage image(picture.width, picture.height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    const std::map<char, QRgb> palette = PaletteOf(picture);
    for (int y = 0; y < picture.height; ++y) {
        const char* row = picture.rows[y];
        const int length = static_cast<int>(std::strlen(row));
        for (int x = 0; x < picture.width && x < length; ++x) {
            auto it = palette.find(row[x]);
            if (it != palette.end())
                image.setPixel(x, y, it->second);
        }
    }
    return image;
}

QImage ImageFromStrip(const PictureResource& strip, int index, int width)
{
    // Image 2 of width 16 is columns 32 to 47; the whole strip is decoded on each call.
    return ImageFromPicture(strip).copy(index * width, 0, width, strip.height);
}

QIcon IconFromResources(const ResourceSet& resources, int id)
{
    QIcon icon;
    for (const PictureResource* p : resources.icons)
        if (p->id == id)
            icon.addPixmap(QPixmap::fromImage(ImageFromPicture(*p)));
    return icon;
}
