/*
 * Reads and writes settings as strings through a QSettings object opened for each call, under the
 * key "section/entry".
 */
#include "framework/qt/QtProfileStore.h"

#include <QSettings>

namespace {
QString KeyOf(const std::string& section, const std::string& entry)
{
    return QString::fromStdString(section) + "/" + QString::fromStdString(entry);
}
}  // namespace

std::optional<std::string> QtProfileStore::Read(const std::string& company, const std::string& app,
                                                const std::string& section, const std::string& entry)
{
    QSettings settings(QString::fromStdString(company), QString::fromStdString(app));
    const QVariant value = settings.value(KeyOf(section, entry));
    // An invalid value means the key is absent, which callers can thus tell from a stored one.
    if (!value.isValid())
        return std::nullopt;
    return value.toString().toStdString();
}

void QtProfileStore::Write(const std::string& company, const std::string& app, const std::string& section,
                           const std::string& entry, const std::string& value)
{
    QSettings settings(QString::fromStdString(company), QString::fromStdString(app));
    // An empty value deletes the entry instead of storing it, so writing one is the way to clear a
    // setting.
    if (value.empty())
        settings.remove(KeyOf(section, entry));
    else
        settings.setValue(KeyOf(section, entry), QString::fromStdString(value));
}
