#include "Preferences.h"

#include "FileSystem.h"

#include <QFile>
#include <QSettings>

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>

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
    // Only a regular file (or a link to one) is read: QSettings would block for ever opening a FIFO,
    // and has no business opening a device, a socket or a folder. Anything else reads as unset.
    const QString path = settingsFilePath();
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    // A settings object per call: QSettings objects are not shared across threads, and an explicit
    // file name needs no QCoreApplication.
    const QSettings settings(path, QSettings::IniFormat);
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
    // Writing merges with what the file holds, so it reads the file first: something other than a
    // regular file there is left alone, and the value is not stored.
    const QString path = settingsFilePath();
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QLatin1String(key.name), value);
    settings.sync();
}

Date daysBefore(Date now, int days) {
    using std::chrono::duration_cast;
    using std::chrono::seconds;
    constexpr std::int64_t kSecondsPerDay = 24 * 3600;
    constexpr std::int64_t kEarliest = duration_cast<seconds>(Date::duration::min()).count() + 1;
    const seconds whole = std::chrono::floor<seconds>(now.time_since_epoch());
    const std::int64_t back = std::int64_t{days} * kSecondsPerDay; // at most 2^31 days: fits
    if (whole.count() - kEarliest <= back)
        return Date::min();
    return Date(duration_cast<Date::duration>(seconds(whole.count() - back))) + (now.time_since_epoch() - whole);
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
