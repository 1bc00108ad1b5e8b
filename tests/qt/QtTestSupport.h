#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <functional>

// Saves a picture of the widget as <build>/screenshots/<name>.png.
void SaveScreenshot(QWidget& widget, const QString& name);

// Lets pending events run until `done` holds or a second has passed.
bool WaitFor(const std::function<bool()>& done);
