#include "framework/qt/QtViewWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "framework/CView.h"
#include "framework/qt/QtPainterDC.h"

unsigned MouseFlagsOf(Qt::KeyboardModifiers modifiers) {
    unsigned flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

QtViewWidget::QtViewWidget(CView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    view_.SetInvalidateHandler([this] { update(); });
}

QtViewWidget::~QtViewWidget() { view_.SetInvalidateHandler(nullptr); }

void QtViewWidget::paintEvent(QPaintEvent*) {
    if (frame_.size() != size()) frame_ = QImage(size(), QImage::Format_RGB32);
    if (frame_.isNull()) return;
    // The window's background, as the window class brush erases it.
    frame_.fill(Qt::white);
    {
        QPainter painter(&frame_);
        QtPainterDC dc(painter, width(), height());
        view_.OnDraw(&dc);
    }
    QPainter window(this);
    window.drawImage(0, 0, frame_);
}

void QtViewWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const CPoint point{at.x(), at.y()};
    const unsigned flags = MouseFlagsOf(event->modifiers());
    if (event->button() == Qt::LeftButton)
        view_.OnLButtonDown(flags, point);
    else if (event->button() == Qt::RightButton)
        view_.OnRButtonDown(flags, point);
    else
        QWidget::mousePressEvent(event);
}
