#include "base/Preferences.h"

#include "base/Text.h"
#include "fs/Entries.h"
#include "fs/Paths.h"
#include "fs/Reading.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

// The file holds three short lines; anything much larger is not ours to read or rewrite.
constexpr qint64 kMaxFileBytes = 64 * 1024;

QString configFolder() {
    // The shared rule for base folders: a relative value, "/", the home or a folder above it is ignored.
    return QFile::decodeName(FileSystem::xdgBaseFolder("XDG_CONFIG_HOME", ".config").native().c_str());
}

// Calls `line(raw, trimmed, inGeneral)` for every line; keys before any section belong to the general one,
// as they do for the toolkit's own INI reader.
template<typename Visit>
void eachLine(std::string_view text, Visit&& line) {
    bool inGeneral = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::string_view content = trimmed(raw);
        if (content.size() >= 2 && content.front() == '[' && content.back() == ']')
            inGeneral = trimmed(content.substr(1, content.size() - 2)) == "General";
        line(raw, content, inGeneral);
    }
}

// The value of `key=value` when the line assigns that key.
std::optional<std::string_view> assigned(std::string_view content, std::string_view key) {
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos || trimmed(content.substr(0, equals)) != key)
        return std::nullopt;
    return trimmed(content.substr(equals + 1));
}

// A whole number in decimal that fits an int: an optional sign and digits, nothing else.
int wholeNumber(std::string_view text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = trimmed(text.substr(1, text.size() - 2));
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 10)
        return 0;
    std::int64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return 0;
        number = number * 10 + (c - '0');
    }
    if (negative)
        number = -number;
    if (number > std::numeric_limits<int>::max() || number < std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(number);
}

// The settings file's text, or nothing when it is missing, not a regular file (a FIFO would block
// for ever, a device may never end) or larger than any file this program writes; `present` tells
// whether anything at all is there.
std::optional<std::string> readSettingsFile(const QString& path, bool* present = nullptr) {
    const Path file = QFile::encodeName(path).toStdString();
    if (present)
        *present = FileSystem::exists(file);
    return FileSystem::readFile(file, kMaxFileBytes);
}

} // namespace

namespace Preferences {

QString settingsFilePath() {
    // Looked up at every call: the environment may change between calls (tests do).
    return configFolder() + QStringLiteral("/Brindlewick/Brindlewick.conf");
}

int integerIn(std::string_view text, std::string_view key) {
    int number = 0;
    // The last assignment wins, as it does when the toolkit reads the file.
    eachLine(text, [&](std::string_view, std::string_view content, bool inGeneral) {
        if (!inGeneral)
            return;
        if (const std::optional<std::string_view> value = assigned(content, key))
            number = wholeNumber(*value);
    });
    return number;
}

std::string withInteger(std::string_view text, std::string_view key, int value) {
    const std::string line = std::string(key) + '=' + std::to_string(value) + '\n';
    std::string out;
    out.reserve(text.size() + line.size() + 16);
    bool placed = false;
    eachLine(text, [&](std::string_view raw, std::string_view content, bool inGeneral) {
        if (inGeneral && assigned(content, key))
            return; // every earlier assignment of the key goes; the new one stands once
        out.append(raw);
        out.push_back('\n');
        if (!placed && content == "[General]") {
            out.append(line);
            placed = true;
        }
    });
    if (!placed)
        out.insert(0, "[General]\n" + line);
    return out;
}

int integer(const Key& key) {
    const std::optional<std::string> text = readSettingsFile(settingsFilePath());
    return text ? integerIn(*text, key.name) : 0;
}

int value(const Key& key) {
    const int stored = integer(key);
    return stored < 1 ? key.defaultValue : stored;
}

bool setInteger(const Key& key, int value) {
    // Writing merges with what the file holds: a file that cannot be read as ours (not a regular
    // file, or too large) is left alone and the value is not stored.
    const QString path = settingsFilePath();
    bool present = false;
    std::optional<std::string> text = readSettingsFile(path, &present);
    if (present && !text)
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    const std::string merged = withInteger(text.value_or(std::string()), key.name, value);
    // Written whole and then renamed over the old file, so that a crash never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(merged.data(), static_cast<qint64>(merged.size()));
    return file.commit();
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
    if (days % 365 == 0) {
        const int years = days / 365;
        return years == 1 ? QCoreApplication::translate("Preferences", "1 year")
                          : QCoreApplication::translate("Preferences", "%n years", nullptr, years);
    }
    if (days >= 30 && days <= 59)
        return QCoreApplication::translate("Preferences", "1 month");
    const int months = days / 30;
    return QCoreApplication::translate("Preferences", "%n months", nullptr, months);
}

QString describeKeep(int days) {
    if (days > 0 && days < 30 && days % 7 == 0)
        return days == 7 ? QStringLiteral("1 week") : QString::number(days / 7) + QStringLiteral(" weeks");
    return describeDays(days);
}

QString describeMegabytes(int megabytes) {
    if (megabytes < 1000)
        return QCoreApplication::translate("Preferences", "%1 MB").arg(megabytes);
    return QCoreApplication::translate("Preferences", "%1 GB").arg(megabytes / 1000);
}

} // namespace Preferences
