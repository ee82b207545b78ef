#pragma once

#include <QString>

#include <iosfwd>
#include <memory>

// The JSON export format ncdu reads and writes (format 1.2: `[1, 2, {metadata}, [{root}, ...]]`), so
// that a scan can be browsed with other tools, and a scan taken elsewhere opened here.
namespace DiskUsage {

class Tree;

// Writes a finished tree, streaming. Names go as their bytes, as ncdu writes them (control characters,
// quotes and backslashes escaped, other bytes as they are). False when the stream failed.
bool writeNcdu(const Tree& tree, std::ostream& out);
// Reads such a file into a finished tree. Null, with a one-line reason in `error`, for anything that
// is not one: bad JSON, a wrong version, a name that is no plain name ("", ".", "..", a slash, a NUL),
// nesting deeper than any real tree. Sizes are clamped to what a disk can hold; hard links (`ino`
// with `hlnkc` or `nlink` above 1) count once.
std::shared_ptr<Tree> readNcdu(std::istream& in, QString* error);

} // namespace DiskUsage
