#pragma once

#include "disk/DiskTree.h"
#include "fs/NativeFolders.h"

#include <cstdint>
#include <optional>

// What the disk map's scan asks the operating system about one entry, in one question.
namespace DiskUsage::Native {

struct Entry {
    NodeKind kind = NodeKind::other;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint32_t linkCount = 1;
    std::int64_t diskBytes = 0;     // allocated: blocks x 512
    std::int64_t apparentBytes = 0; // the size
    std::int64_t modified = 0;      // seconds since the epoch
    bool mountRoot = false;         // a file system, or a bind mount, is mounted on it
};

// Entry `name` of the open folder, links not followed, automounts not triggered. Absent when it
// cannot be read (vanished meanwhile, above all).
std::optional<Entry> entryAt(FileSystem::Native::Folder folder, const char* name);
// The open folder itself.
std::optional<Entry> folderEntry(FileSystem::Native::Folder folder);

} // namespace DiskUsage::Native
