/*
 * A label that keeps its full text apart and displays a version cut to the current width.
 * SetFullText and each resize run Elide, which fits the text and sets the tooltip.
 */
#include "framework/qt/StatusText.h"

#include <QFontMetrics>
#include <QResizeEvent>

StatusText::StatusText(const QString& text, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    SetFullText(text);
}

void StatusText::SetFullText(const QString& text)
{
    full_ = text;
    Elide();
}

QSize StatusText::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    const QMargins m = contentsMargins();
    // Measured from the full text and not the shown one, so a shortened pane still asks for the
    // room it needs.
    return QSize(fontMetrics().horizontalAdvance(full_) + m.left() + m.right() + 2 * margin() + 4, hint.height());
}

QSize StatusText::minimumSizeHint() const
{
    // The pane may shrink below its text; the text then ends in "...".
    const QSize hint = QLabel::minimumSizeHint();
    return QSize(std::min(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("0000..."))), hint.height());
}

void StatusText::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Elide();
}

void StatusText::Elide()
{
    const int room = contentsRect().width();
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(room, 0));
    if (shown != text())
        setText(shown);
    setToolTip(shown == full_ ? QString() : full_);
}
