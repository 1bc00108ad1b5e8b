#pragma once

#include <QImage>
#include <QWidget>

class CView;

// Hosts a CView: paints through it and hands it the mouse buttons with the
// key flags of the mouse message.
class QtViewWidget : public QWidget {
    Q_OBJECT
public:
    explicit QtViewWidget(CView& view, QWidget* parent = nullptr);
    ~QtViewWidget() override;

    CView& View() { return view_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CView& view_;
    // The whole client area is painted into this picture first and then
    // copied to the window: the device context draws a picture much faster
    // than a clipped window painter, and the window never shows half a paint.
    QImage frame_;
};

// MK_SHIFT and MK_CONTROL from the keyboard modifiers.
unsigned MouseFlagsOf(Qt::KeyboardModifiers modifiers);
