#pragma once

#include "base/Types.h"
#include "fs/Sizes.h"
#include "fs/Volumes.h"

#include <cstdint>
#include <optional>
#include <vector>

// How much disk space things take. All sizes are allocated sizes (bytes on disk), never lengths.
namespace Disk {

// The allocated size of a file, a folder tree or a package. A symbolic link measures 0; a folder is
// summed over every regular file below it (hidden ones and package contents included, hard links
// each time they are met). Never fails: what cannot be read counts 0.
std::int64_t size(const Path& location);
// size() of each location, in their order, measured together so that many small folders share the
// walker threads as one large one does.
// A progress object, when given, counts what the walk meets and can cancel it (FileSystem::allocatedBytes).
std::vector<std::int64_t> sizes(const std::vector<Path>& locations, ScanProgress* progress = nullptr);

// The allocated size of one regular file; 0 for anything else or when it cannot be read.
std::int64_t fileSize(const Path& location);

// The volume holding the home folder; absent when either figure cannot be read.
std::optional<FileSystem::VolumeUsage> volumeUsage();

} // namespace Disk
