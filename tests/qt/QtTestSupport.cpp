/*
 * Gives widget tests a way to save a widget's picture and to wait for a condition while events
 * keep running.
 */
#include "QtTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>

void SaveScreenshot(QWidget& widget, const QString& name)
{
    QDir().mkpath(QVO1_SCREENSHOTS);
    widget.grab().save(QString(QVO1_SCREENSHOTS) + "/" + name + ".png");
}

bool WaitFor(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    // A condition that already holds returns without running any event.
    while (!done()) {
        if (timer.elapsed() > 1000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}
