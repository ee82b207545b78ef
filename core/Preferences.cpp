#include "Preferences.h"

#include "FileSystem.h"

#include <QSettings>

#include <cstdlib>

namespace {

QString environmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value ? QString::fromLocal8Bit(value) : QString();
}

QString configFolder() {
    // The base directory rules ignore a relative XDG_CONFIG_HOME.
    const QString configured = environmentPath("XDG_CONFIG_HOME");
    if (configured.startsWith(QLatin1Char('/')))
        return configured;
    return QString::fromStdString(FileSystem::home().native()) + QStringLiteral("/.config");
}

} // namespace

namespace Preferences {

QString settingsFilePath() {
    // Looked up at every call: the environment may change between calls (tests do).
    return configFolder() + QStringLiteral("/Brindlewick/Brindlewick.conf");
}

int integer(const Key& key) {
    // A settings object per call: QSettings objects are not shared across threads, and an explicit
    // file name needs no QCoreApplication.
    const QSettings settings(settingsFilePath(), QSettings::IniFormat);
    const QVariant stored = settings.value(QLatin1String(key.name));
    if (!stored.isValid())
        return 0;
    // Converted from the text with a range check: QVariant::toInt would cut "99999999999" down to
    // some unrelated number instead of rejecting it.
    bool ok = false;
    const int number = stored.toString().trimmed().toInt(&ok, 10);
    return ok ? number : 0;
}

int value(const Key& key) {
    const int stored = integer(key);
    return stored < 1 ? key.defaultValue : stored;
}

void setInteger(const Key& key, int value) {
    QSettings settings(settingsFilePath(), QSettings::IniFormat);
    settings.setValue(QLatin1String(key.name), value);
    settings.sync();
}

QString describeDays(int days) {
    if (days % 365 == 0)
        return days == 365 ? QStringLiteral("1 year") : QString::number(days / 365) + QStringLiteral(" years");
    if (days >= 30 && days <= 59)
        return QStringLiteral("1 month");
    return QString::number(days / 30) + QStringLiteral(" months");
}

QString describeMegabytes(int megabytes) {
    if (megabytes < 1000)
        return QString::number(megabytes) + QStringLiteral(" MB");
    return QString::number(megabytes / 1000) + QStringLiteral(" GB");
}

} // namespace Preferences
