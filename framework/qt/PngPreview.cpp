#include "framework/qt/PngPreview.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "framework/qt/QtPainterDC.h"

namespace {

// Fonts need a GUI application; a converter run has none and may have no
// display, so it gets an offscreen one for the rest of the process.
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

}  // namespace

bool RenderPng(int width, int height, const std::function<void(CDC&)>& draw, std::string& png, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the picture size must be at least 1 x 1";
        return false;
    }
    EnsureGuiApplication();
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        error = "not enough memory for a picture of " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        QtPainterDC dc(painter, width, height);
        draw(dc);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        error = "the PNG encoder failed";
        return false;
    }
    png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}
