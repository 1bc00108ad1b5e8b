/*
 * Draws each distinct ellipse once and returns the stored picture for later requests with the same
 * size, colours and ratio. A one-entry shortcut is tried before the map.
 */
#include "framework/qt/FigureStamps.h"

#include <QPainter>
#include <cmath>

#include "framework/qt/WindowFigures.h"

FigureStamps& Stamps()
{
    thread_local FigureStamps stamps;
    return stamps;
}

const QImage& FigureStamps::Ellipse(int width, int height, COLORREF pen, std::uint32_t brush, qreal ratio)
{
    const Key key{width, height, pen, brush, ratio};
    if (last_ && key == lastKey_)
        return *last_;
    auto it = stamps_.find(key);
    if (it != stamps_.end()) {
        lastKey_ = key;
        last_ = &it->second;
        return it->second;
    }
    // A full cache is emptied whole, which ends the life of references returned earlier; last_
    // must be reset with it.
    if (stamps_.size() >= kMaxStamps) {
        stamps_.clear();
        last_ = nullptr;
    }

    // Rounds up: width 5 at ratio 1.5 needs 8 pixels.
    QImage image(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is moved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(qtdc::WindowPen(qtdc::ToQColor(pen)));
        if (brush == kNoBrush)
            painter.setBrush(Qt::NoBrush);
        else
            painter.setBrush(qtdc::ToQColor(brush));
        painter.drawEllipse(qtdc::FigureRect(0, 0, width, height));
    }
    const QImage& made = stamps_.emplace(key, std::move(image)).first->second;
    lastKey_ = key;
    last_ = &made;
    return made;
}
