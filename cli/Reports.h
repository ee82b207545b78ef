#pragma once

#include "Types.h"

#include <QString>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

struct FoundFile;
class QJsonObject;

// The headless reports. Each writes plain lines ending in a line feed; paths are written as their bytes.
// The two scans can instead write one JSON document (see jsonDocument below).
namespace Reports {

// How a scan report is written.
enum class Output : std::uint8_t { text, json };

// Writes a file into the home folder, moves it to the Trash, deletes it from there, and reports.
void selfTest(std::ostream& out);
// All nine cleanup scans, one after the other. Text shows each category's four largest items; JSON
// shows every item.
void cleanupDump(std::ostream& out, Output output = Output::text);
// One application and its related items; `path` may be relative to the working directory.
void appReport(const std::string& path, std::ostream& out, Output output = Output::text);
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

// JSON conventions. QJsonObject keeps its keys in alphabetical order, so every document does too.
// Sets "path" to the path as text (invalid UTF-8 replaced by U+FFFD) and, only when its bytes are not
// valid UTF-8, "pathBytes" to those bytes in base64, so a script can still find the file.
void putPath(QJsonObject& object, const Path& path);
// One item: its path, "size" in bytes, "group", "note" (null when none) and whether it is "ticked".
QJsonObject itemObject(const FoundFile& item, bool ticked);
// The document, indented, ending in a line feed.
void writeJson(std::ostream& out, const QJsonObject& document);

} // namespace Reports
