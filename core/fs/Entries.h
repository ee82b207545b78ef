#pragma once

#include "base/Types.h"

#include <cstdint>
#include <optional>

// One entry's own attributes and identity, links never followed.
namespace FileSystem {

enum class Kind : std::uint8_t { regular, directory, symlink, other };

// An item's own attributes (links are never followed).
struct Info {
    Kind kind = Kind::other;
    std::int64_t allocatedBytes = 0; // st_blocks x 512
    std::optional<Date> modified;    // content modification (mtime)
    std::optional<Date> added;       // added to its folder (ctime: updated when the entry moves in)
    std::optional<Date> created;     // birth time, when the file system records one
    std::optional<Date> lastUsed;    // access time
};

// Absent when the item does not exist or cannot be read.
std::optional<Info> info(const Path& path);
// Whether anything exists at the path, a dangling link included.
bool exists(const Path& path);
// Whether the path itself (not a link's target) is a directory.
bool isDirectory(const Path& path);
// The current user may remove the entry from its parent folder.
bool isDeletable(const Path& path);
// Whether the folder can be listed right now.
bool canList(const Path& folder);

// Which file or folder a path leads to, so that two names of one folder can be told.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};
// Absent when nothing can be reached at the path. Without followLinks a link is identified as itself.
std::optional<FileId> fileId(const Path& path, bool followLinks = true);

// Which entry a name led to when it was seen (links not followed), so that a later step can tell it
// from whatever holds the name by then.
struct EntryIdentity {
    FileId id;
    Kind kind = Kind::other;
    friend bool operator==(const EntryIdentity&, const EntryIdentity&) = default;
};

} // namespace FileSystem
