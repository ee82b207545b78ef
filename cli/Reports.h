#pragma once

#include "Types.h"

#include <QString>

#include <iosfwd>
#include <optional>
#include <string>

// The headless reports. Each writes plain lines ending in a line feed; paths are written as their bytes.
namespace Reports {

// Writes a file into the home folder, moves it to the Trash, deletes it from there, and reports.
void selfTest(std::ostream& out);
// All nine cleanup scans, one after the other.
void cleanupDump(std::ostream& out);
// One application and its related items; `path` may be relative to the working directory.
void appReport(const std::string& path, std::ostream& out);
// A short usage: the switches, one line each, and where the settings and the Trash are.
void usage(std::ostream& out);
// "Brindlewick " and the version.
void version(std::ostream& out);

// Shared output conventions.
// The text made exactly `width` characters wide: blanks appended, or cut to its first `width` characters.
std::string padded(const QString& text, int width);
// "  (" + note + ")" when there is a note, else nothing.
std::string notePart(const std::optional<QString>& note);
// The path's own bytes.
std::string pathBytes(const Path& path);

} // namespace Reports
