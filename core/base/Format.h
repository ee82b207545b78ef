#pragma once

#include "base/Types.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace Format {

// A byte count in decimal units, file style: "Zero KB", "1 byte", "999 bytes", "12 KB", "12.3 MB", "1.23 GB".
QString bytes(std::int64_t byteCount);

// The last use of an application: "No record of use", or "Used " + the relative age.
QString relative(const std::optional<Date>& date);
QString relative(const std::optional<Date>& date, Date now);

// The age of a date relative to now in the user's locale, by the largest non-zero calendar unit:
// "3 weeks ago", "in 2 days", "now".
QString relativeAge(Date date, Date now);

// A medium-style date without time in the user's locale, e.g. "Dec 16, 2026".
QString mediumDate(Date date);

// Makes dates and relative ages follow the window's language ("de", "pt_BR") rather than the locale the
// environment names, where the two differ. Only the window calls it, once, before anything is formatted.
void setLanguage(const std::string& language);

// Compares two names for display order in the user's locale (US English under the plain "C" and
// "POSIX" locales, as every text here), ignoring case: negative, zero or positive.
int compareNames(const QString& a, const QString& b);

} // namespace Format
