#pragma once

#include <QImage>
#include <QWidget>

#include "framework/Win32Types.h"

class CView;

// Hosts a CView: paints through it at the screen's device pixel ratio and
// hands it the mouse buttons (with the key flags of the mouse message), the
// wheel, middle-button drags, the keys and its cursor.
class QtViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit QtViewWidget(CView& view, QWidget* parent = nullptr);
    ~QtViewWidget() override;

    CView& View() { return view_; }
    // The picture of the last paint, device pixels at devicePixelRatio().
    const QImage& Picture() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SyncCursor();

    CView& view_;
    // The whole client area is painted into this picture first and then
    // copied to the window: the window never shows half a paint.
    QImage frame_;
};

// MK_SHIFT and MK_CONTROL from the keyboard modifiers.
unsigned MouseFlagsOf(Qt::KeyboardModifiers modifiers);
// The same with MK_MBUTTON while the middle button is held.
unsigned MouseFlagsOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
// The VK_ code of a key the view acts on, or 0.
unsigned VirtualKeyOf(int qtKey);
