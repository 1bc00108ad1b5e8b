#include "framework/qt/FigureStamps.h"

#include <QPainter>
#include <cmath>

#include "framework/qt/WindowFigures.h"

FigureStamps& Stamps() {
    thread_local FigureStamps stamps;
    return stamps;
}

const QImage& FigureStamps::Ellipse(int width, int height, COLORREF pen, std::uint32_t brush, qreal ratio) {
    // Sides below 128 and ratios in quarter steps up to 8 fit their fields.
    const std::uint64_t key = static_cast<std::uint64_t>(width) | static_cast<std::uint64_t>(height) << 7 |
                              static_cast<std::uint64_t>(pen & 0xffffffu) << 14 |
                              static_cast<std::uint64_t>(brush & 0x1ffffffu) << 38 |
                              static_cast<std::uint64_t>(std::lround(ratio * 4.0) & 63) << 58;
    auto it = stamps_.find(key);
    if (it != stamps_.end()) return it->second;
    if (stamps_.size() >= kMaxStamps) stamps_.clear();

    QImage image(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(qtdc::WindowPen(qtdc::ToQColor(pen)));
        if (brush == kNoBrush)
            painter.setBrush(Qt::NoBrush);
        else
            painter.setBrush(qtdc::ToQColor(brush));
        painter.drawEllipse(qtdc::FigureRect(0, 0, width, height));
    }
    return stamps_.emplace(key, std::move(image)).first->second;
}
