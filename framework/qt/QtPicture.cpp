#include "framework/qt/QtPicture.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "framework/qt/QtPainterDC.h"

struct QtPicture::Image {
    QImage pixels;
};

void EnsureGuiApplication() {
    if (QCoreApplication::instance()) return;
    static int argc = 3;
    static char name[] = "qvo1";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};
    // Kept to the end of the process, never destroyed behind Qt's back.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

QtPicture::QtPicture(int width, int height) : image_(std::make_unique<Image>()) {
    EnsureGuiApplication();
    if (width > 0 && height > 0) image_->pixels = QImage(width, height, QImage::Format_RGB32);
    if (!image_->pixels.isNull()) image_->pixels.fill(Qt::white);
}

QtPicture::~QtPicture() = default;

bool QtPicture::IsNull() const { return image_->pixels.isNull(); }
int QtPicture::Width() const { return image_->pixels.width(); }
int QtPicture::Height() const { return image_->pixels.height(); }

void QtPicture::Paint(const std::function<void(CDC&)>& draw) {
    if (IsNull()) return;
    QPainter painter(&image_->pixels);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QtPainterDC dc(painter, Width(), Height());
    draw(dc);
}

bool QtPicture::EncodePng(std::string& png) const {
    if (IsNull()) return false;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image_->pixels.save(&buffer, "PNG")) return false;
    png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}
