#pragma once

#include "base/Models.h"
#include "base/Types.h"

#include <QString>

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FoundFile;
class QJsonObject;

// The headless reports. Each writes plain lines ending in a line feed; names, paths and metadata go
// through `escaped`, so nothing a file or an image says can move the cursor or break a line. The two
// scans can instead write one JSON document (see writeJson below).
namespace Reports {

// How a scan report is written.
enum class Output : std::uint8_t { text, json };

// Writes a file into the home folder, moves it to the Trash, deletes it from there, and reports.
void selfTest(std::ostream& out);
// All nine cleanup scans, one after the other. Text shows each category's four largest items; JSON
// shows every item.
void cleanupDump(std::ostream& out, Output output = Output::text);
// The same for the categories given, in their declared order. The text leaves out the System category
// unless it is given (the nine blocks stay as they always were); JSON shows every category given.
void cleanupDump(std::ostream& out, Output output, const std::vector<CleanCategory>& only);
// Scans the categories and moves what each ticks by default to the Trash through the cleanup store,
// the Trash category's items deleted for good; prints each category's outcome. With `dryRun`, prints
// what would go and changes nothing. 0 when everything ticked went, 1 when some items stayed (one
// line each on `err`).
int clean(const std::vector<CleanCategory>& categories, bool dryRun, std::ostream& out, std::ostream& err,
          Output output = Output::text);
// Puts back what a clean moved to the Trash. Each source is "-" (a clean's JSON on standard input),
// a file holding such JSON, or the original path of an item of the home Trash. 0 when everything was
// put back, 1 when something stayed in the Trash, 2 (one line on `err`) when a record cannot be read.
int putBack(const std::vector<std::string>& sources, std::istream& in, std::ostream& out, std::ostream& err,
            Output output = Output::text);
// Every installed application, with its source, identifier, size, last use and protection.
void listApps(std::ostream& out, Output output = Output::text);
// One application and its related items; `path` may be relative to the working directory.
void appReport(const std::string& path, std::ostream& out, Output output = Output::text);
// How much a folder holds, as `du -x` counts it: the total, then the 20 largest folders and files
// below it. JSON: the whole tree in ncdu's export format. 0, or 1 with one line on `err` when the
// path cannot be read as a folder.
int diskUsage(const std::string& path, std::ostream& out, std::ostream& err, Output output = Output::text);
// A short usage: the switches, one line each, and where the settings and the Trash are.
void usage(std::ostream& out);
// "Brindlewick " and the version.
void version(std::ostream& out);

// Shared output conventions.
// The bytes as the text forms write them, in the manner of `ls -b`: every control character (C0, DEL,
// and C1 written in UTF-8 as C2 80 to C2 9F) and every byte that is not part of valid UTF-8 becomes
// "\xHH", one escape per byte with two lower-case hex digits. A backslash becomes "\\", so that a name
// really holding the four characters "\x1b" cannot pass for an escape and the bytes can always be
// told back from the line. Everything else, printable UTF-8 included, is written as it is.
std::string escaped(std::string_view bytes);
// The text's UTF-8, escaped.
std::string escaped(const QString& text);
// The escaped text made exactly `width` characters wide: blanks appended, or cut to its first `width`
// characters.
std::string padded(const QString& text, int width);
// "  (" + escaped note + ")" when there is a note, else nothing.
std::string notePart(const std::optional<QString>& note);
// The path's own bytes, escaped.
std::string pathText(const Path& path);

// JSON conventions. QJsonObject keeps its keys in alphabetical order, so every document does too.
// Sets "path" to the path as text (invalid UTF-8 replaced by U+FFFD) and, only when its bytes are not
// valid UTF-8, "pathBytes" to those bytes in base64, so a script can still find the file.
void putPath(QJsonObject& object, const Path& path);
// The same under another name: `key`, and `key` + "Bytes" when needed.
void putPathAs(QJsonObject& object, const QString& key, const Path& path);
// The path an object names under `key`, from its bytes field when there is one; none when the object
// names no path there (or the bytes are not base64).
std::optional<Path> pathFrom(const QJsonObject& object, const QString& key);
// A moment in ISO 8601, to the second, with the local offset written out ("2026-12-18T09:30:00+01:00").
QString isoDate(Date date);
// The version of the reports' JSON layout. Fields are only ever added to it, never renamed or removed.
inline constexpr int kSchema = 1;
// Writes the document with what every JSON report carries on top: "schema", "time" (now, isoDate),
// "home" (the home folder this run used) and "host" (the machine's host name).
void writeReport(std::ostream& out, QJsonObject document);
// One item: its path, "size" in bytes, "group", "note" (null when none) and whether it is "ticked".
QJsonObject itemObject(const FoundFile& item, bool ticked);
// What an item of the category carries beyond itemObject: a Trash item's "origin" and "deletedAt",
// and the date a note tells of in words ("lastTouched", "backedUp"), in ISO 8601.
void putItemDetails(QJsonObject& object, CleanCategory category, const FoundFile& item);
// The document, indented, ending in a line feed.
void writeJson(std::ostream& out, const QJsonObject& document);

} // namespace Reports
