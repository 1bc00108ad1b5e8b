/*
 * Stands between Qt and the CView it holds by reference. Mouse, wheel and key events become flag
 * words and points in logical pixels for the view's handlers. In return, the view's invalidate
 * handler schedules a repaint, and paintEvent lets the view draw into frame_ before copying that
 * to the window. The cursor is read back from the view after it may have changed state. The view
 * must outlive the widget, whose destructor still calls it.
 */
#include "framework/qt/QtViewWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "framework/CView.h"
#include "framework/qt/QtPainterDC.h"

unsigned MouseFlagsOf(Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

unsigned MouseFlagsOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    // Qt's buttons() leaves out the button just released, so a middle press carries MK_MBUTTON and
    // its release does not.
    return MouseFlagsOf(modifiers) | ((buttons & Qt::MiddleButton) ? MK_MBUTTON : 0u);
}

unsigned VirtualKeyOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Plus:
    case Qt::Key_Equal:  // + without Shift on most layouts
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    default:
        return 0;
    }
}

namespace {
CPoint PointOf(const QPointF& at)
{
    // Rounds to the nearest pixel rather than cutting off: 10.6 becomes 11.
    const QPoint p = at.toPoint();
    return CPoint{p.x(), p.y()};
}
}  // namespace

QtViewWidget::QtViewWidget(CView& view, QWidget* parent) : QWidget(parent), view_(view)
{
    // Qt no longer erases the background before a paint, so paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    // A plain QWidget takes no focus; without this a click or Tab would not bring it the keys.
    setFocusPolicy(Qt::StrongFocus);
    view_.SetInvalidateHandler([this] {
        update();
        SyncCursor();
    });
}

QtViewWidget::~QtViewWidget()
{
    // The handler captured this; a view that lives on would otherwise call into a destroyed
    // widget.
    view_.SetInvalidateHandler(nullptr);
}

void QtViewWidget::SyncCursor()
{
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (view_.Cursor()) {
    case ViewCursor::Cross:
        shape = Qt::CrossCursor;
        break;
    case ViewCursor::Pan:
        shape = Qt::ClosedHandCursor;
        break;
    case ViewCursor::Arrow:
        break;
    }
    if (cursor().shape() != shape)
        setCursor(shape);
}

void QtViewWidget::paintEvent(QPaintEvent*)
{
    // Painted in device pixels, so the view is sharp at any display scaling;
    // the view itself works in the widget's own (logical) pixels.
    const qreal ratio = devicePixelRatioF();
    // Rounded up so a partial last pixel is covered: 101 wide at 1.5 gives 151.5, hence 152.
    const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    // The ratio is compared too, since 300 at 1.0 and 200 at 1.5 need the same pixel size but
    // different scaling.
    if (frame_.size() != pixels || frame_.devicePixelRatio() != ratio) {
        frame_ = QImage(pixels, QImage::Format_RGB32);
        frame_.setDevicePixelRatio(ratio);
    }
    // A widget without area gives a null image, which no painter can draw on.
    if (frame_.isNull())
        return;
    // The window's background, as the window class brush erases it.
    frame_.fill(Qt::white);
    {
        // The inner block ends this painter before frame_ is read for the window.
        QPainter painter(&frame_);
        QtPainterDC dc(painter, width(), height());
        view_.OnDraw(&dc);
    }
    QPainter window(this);
    window.drawImage(0, 0, frame_);
}

void QtViewWidget::mousePressEvent(QMouseEvent* event)
{
    const CPoint point = PointOf(event->position());
    const unsigned flags = MouseFlagsOf(event->modifiers(), event->buttons());
    if (event->button() == Qt::LeftButton)
        view_.OnLButtonDown(flags, point);
    else if (event->button() == Qt::RightButton)
        view_.OnRButtonDown(flags, point);
    else if (event->button() == Qt::MiddleButton)
        view_.OnMButtonDown(flags, point);
    else
        QWidget::mousePressEvent(event);
    SyncCursor();
}

void QtViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton)
        view_.OnMButtonUp(MouseFlagsOf(event->modifiers(), event->buttons()), PointOf(event->position()));
    else
        QWidget::mouseReleaseEvent(event);
    SyncCursor();
}

void QtViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press of a double click here (its default handling
    // would pass it on as a press): the view gets it as a double click.
    const CPoint point = PointOf(event->position());
    const unsigned flags = MouseFlagsOf(event->modifiers(), event->buttons());
    // Other buttons have no double-click handler here, so their second press counts as an ordinary
    // one and isn't lost.
    if (event->button() == Qt::LeftButton)
        view_.OnLButtonDblClk(flags, point);
    else
        mousePressEvent(event);
}

void QtViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    view_.OnMouseMove(MouseFlagsOf(event->modifiers(), event->buttons()), PointOf(event->position()));
}

void QtViewWidget::wheelEvent(QWheelEvent* event)
{
    // Passed on unscaled: a usual wheel notch is 120 both in Qt and in Windows wheel messages.
    // Purely sideways scrolling has 0 here and goes to the base class.
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    view_.OnMouseWheel(MouseFlagsOf(event->modifiers(), event->buttons()), delta, PointOf(event->position()));
    event->accept();
}

void QtViewWidget::keyPressEvent(QKeyEvent* event)
{
    const unsigned key = VirtualKeyOf(event->key());
    // A key the view declines falls through to QWidget, which ignores it so that the parent can
    // have it.
    if (key != 0 && view_.OnKeyDown(key)) {
        event->accept();
        SyncCursor();
        return;
    }
    QWidget::keyPressEvent(event);
}
