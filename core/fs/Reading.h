#pragma once

#include "fs/Entries.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading and writing files and listing folders, by path or one plain name at a time below a folder
// that is trusted.
namespace FileSystem {

// The whole content of a regular file of at most maxBytes bytes; absent when it cannot be read, is
// something else (a FIFO never blocks the read) or is larger. Leaves the access time as it was.
std::optional<std::string> readFile(const Path& path, std::int64_t maxBytes);

// Direct children as absolute paths, in the file system's order; a failure gives an empty list.
// Reading a folder here or in a walk leaves its access time as it was wherever the kernel allows.
std::vector<Path> children(const Path& folder, bool skipHidden);

// Calls `visit` with each direct child's name and kind (links not followed), in the file system's
// order, as the listing is read: nothing of the folder is held but the entry at hand, however many it
// has. `visit` returns false to stop the listing. False when the folder cannot be listed or the
// listing broke off half way (the children already visited stay visited).
bool forEachChild(const Path& folder, bool skipHidden,
                  const std::function<bool(std::string_view name, Kind kind)>& visit);

// A direct child with its own attributes (links not followed), absent when they cannot be read.
struct ChildInfo {
    Path path;
    std::optional<Info> info;
};
// children() with each child's info() read from the open folder, without looking its whole path up.
std::vector<ChildInfo> childrenWithInfo(const Path& folder, bool skipHidden);

// Creates or truncates the file and writes the bytes; true on success.
bool writeFile(const Path& path, std::string_view bytes);

// A location table names its rows below a folder it trusts (the home, an XDG base folder), which is
// taken as it is named, links and all; nothing below it may lead anywhere else. These reach an entry
// from such a base one plain name at a time, never following a link (each folder on the way opened
// with O_NOFOLLOW), so a link anywhere below the base makes the entry unreachable rather than another.
// `relative` must be plain names: not absolute, no "." or "..".

// The entry's own attributes (the entry itself may be a link: it is not followed either). Absent when
// a folder on the way is not a real folder, the entry cannot be read, or `relative` is empty or not plain.
std::optional<Info> infoBelow(const Path& base, const Path& relative);
// The children of the folder `relative` names below `base` (empty: the base itself), as base / relative /
// name, each with its own attributes; empty when the folder cannot be reached that way or listed.
std::vector<ChildInfo> childrenBelow(const Path& base, const Path& relative, bool skipHidden);

} // namespace FileSystem
