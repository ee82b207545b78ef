#pragma once

#include "Types.h"

#include <QString>

#include <array>

// The three user settings: one integer per key in a QSettings file
// ($XDG_CONFIG_HOME/Brindlewick/Brindlewick.conf). The program never writes a default.
namespace Preferences {

struct Key {
    const char* name;
    int defaultValue;
};

inline constexpr Key largeFileMB{"largeFileMB", 200};
inline constexpr Key oldDownloadDays{"oldDownloadDays", 90};
inline constexpr Key unusedAppDays{"unusedAppDays", 180};

inline constexpr std::array<int, 4> largeFileChoices{100, 200, 500, 1000};
inline constexpr std::array<int, 4> ageChoices{30, 90, 180, 365};

// The settings file; works before any QCoreApplication exists.
QString settingsFilePath();
// The stored integer; 0 when nothing is stored, when the text is not a whole number,
// or when the number does not fit in a 32-bit int.
int integer(const Key& key);
// What every reader outside the settings window uses: the stored integer, or the default when it is below 1.
int value(const Key& key);
// Stores a value the user picked.
void setInteger(const Key& key, int value);

// The moment `days` days before `now`; the earliest representable moment when that lies further
// back, so that no threshold a user can store wraps round into the future.
Date daysBefore(Date now, int days);

// "1 year", "2 years", "1 month", "3 months", ...
QString describeDays(int days);
// "200 MB", "1 GB", ...
QString describeMegabytes(int megabytes);

} // namespace Preferences
