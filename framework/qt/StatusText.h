#pragma once

#include <QLabel>
#include <QString>

// A status-bar pane that never hides part of its text without saying so:
// text too long for the pane ends in "..." and the whole of it is the
// tooltip.
class StatusText : public QLabel {
    Q_OBJECT
public:
    explicit StatusText(const QString& text, QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    const QString& FullText() const { return full_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString full_;
};
