/*
 * Holds a picture in a QImage, lets callers draw on it through QtPainterDC and hands the result
 * back as colour values or PNG data. The constructor makes sure a Qt application exists before it
 * allocates the pixels. A size or ratio it refuses leaves the image null, and painting and both
 * PNG writers check for that first. Logical size and device-pixel size are kept apart and joined
 * by the ratio set on the image.
 */
#include "framework/qt/QtPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "framework/qt/QtPainterDC.h"

struct QtPicture::Image {
    QImage pixels;
    int width = 0;  // logical pixels
    int height = 0;
};

void EnsureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    // QGuiApplication keeps references to argc and argv, so they must outlive this call.
    static int argc = 3;
    static char name[] = "qvo1";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    // Kept to the end of the process, never destroyed behind Qt's back.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

QtPicture::QtPicture(int width, int height, double ratio) : image_(std::make_unique<Image>())
{
    EnsureGuiApplication();
    if (width > 0 && height > 0 && ratio >= 1.0 && ratio <= 8.0) {
        // Rounded up so that a fractional ratio loses no edge: 101 x 50 at ratio 1.5 gives 152 x
        // 75 device pixels.
        image_->pixels = QImage(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)),
                                QImage::Format_RGB32);
        image_->pixels.setDevicePixelRatio(ratio);
        image_->width = width;
        image_->height = height;
    }
    if (!image_->pixels.isNull())
        image_->pixels.fill(Qt::white);
}

QtPicture::~QtPicture() = default;
QtPicture::QtPicture(QtPicture&&) noexcept = default;
QtPicture& QtPicture::operator=(QtPicture&&) noexcept = default;

bool QtPicture::IsNull() const
{
    return image_->pixels.isNull();
}
int QtPicture::Width() const
{
    return image_->width;
}
int QtPicture::Height() const
{
    return image_->height;
}
int QtPicture::PixelWidth() const
{
    return image_->pixels.width();
}
int QtPicture::PixelHeight() const
{
    return image_->pixels.height();
}

void QtPicture::Paint(const std::function<void(CDC&)>& draw, bool gatherLines)
{
    if (IsNull())
        return;
    QPainter painter(&image_->pixels);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Declared after the painter and so destroyed before it: the destructor draws the lines still
    // gathered, which needs an active painter.
    QtPainterDC dc(painter, Width(), Height(), gatherLines);
    draw(dc);
}

std::vector<unsigned> QtPicture::Pixels() const
{
    std::vector<unsigned> out;
    const QImage& image = image_->pixels;
    out.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 keeps 0xff in the top byte, so the mask leaves 0xRRGGBB.
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            out.push_back(row[x] & 0xffffffu);
    }
    return out;
}

bool QtPicture::SavePng(const std::string& path) const
{
    return !IsNull() && image_->pixels.save(QString::fromStdString(path), "PNG");
}

bool QtPicture::EncodePng(std::string& png) const
{
    if (IsNull())
        return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image_->pixels.save(&buffer, "PNG"))
        return false;
    png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}
