#pragma once

#include "base/Types.h"

#include <QString>

#include <array>
#include <string>
#include <string_view>

// The four user settings: one integer per key in an INI file
// ($XDG_CONFIG_HOME/Brindlewick/Brindlewick.conf, section [General]). The program never writes a default.
// The file is read as plain text: the values are whole numbers, and the toolkit's own reader would
// decode whatever typed values a hand-edited file holds.
namespace Preferences {

struct Key {
    const char* name;
    int defaultValue;
};

inline constexpr Key largeFileMB{"largeFileMB", 200};
inline constexpr Key oldDownloadDays{"oldDownloadDays", 90};
inline constexpr Key unusedAppDays{"unusedAppDays", 180};
// How much of the system journal a vacuum keeps, in days.
inline constexpr Key journalKeepDays{"journalKeepDays", 30};

inline constexpr std::array<int, 4> largeFileChoices{100, 200, 500, 1000};
inline constexpr std::array<int, 4> ageChoices{30, 90, 180, 365};
// Two weeks, a month, three months.
inline constexpr std::array<int, 3> journalKeepChoices{14, 30, 90};

// The settings file; works before any QCoreApplication exists.
QString settingsFilePath();
// The stored integer; 0 when nothing is stored, when the text is not a whole number,
// or when the number does not fit in a 32-bit int.
int integer(const Key& key);
// What every reader outside the settings window uses: the stored integer, or the default when it is below 1.
int value(const Key& key);
// Stores a value the user picked, keeping the rest of the file; false when the file is not one this
// program may rewrite (not a regular file, too large) or cannot be written.
bool setInteger(const Key& key, int value);

// The whole number assigned to `key` in the general section of an INI text (the last assignment
// wins), or 0 when there is none or it is not a whole number that fits an int.
int integerIn(std::string_view text, std::string_view key);
// The INI text with `key` set to `value` in the general section and everything else kept.
std::string withInteger(std::string_view text, std::string_view key, int value);

// The moment `days` days before `now`; the earliest representable moment when that lies further
// back, so that no threshold a user can store wraps round into the future.
Date daysBefore(Date now, int days);

// "1 year", "2 years", "1 month", "3 months", ...
QString describeDays(int days);
// A period kept: whole weeks below a month ("1 week", "2 weeks"), otherwise describeDays.
QString describeKeep(int days);
// "200 MB", "1 GB", ...
QString describeMegabytes(int megabytes);

} // namespace Preferences
