#include "fs/Disk.h"
#include "fs/Entries.h"
#include "fs/Paths.h"
#include "fs/Sizes.h"
#include "fs/Volumes.h"

namespace Disk {

std::int64_t size(const Path& location) {
    return sizes({location}).front();
}

std::vector<std::int64_t> sizes(const std::vector<Path>& locations, ScanProgress* progress) {
    // Only regular files add; folders' own blocks, links (never followed) and special files add
    // nothing, and every hard link counts each time it is met.
    return FileSystem::allocatedBytes(locations, progress);
}

std::int64_t fileSize(const Path& location) {
    const std::optional<FileSystem::Info> info = FileSystem::info(location);
    return info && info->kind == FileSystem::Kind::regular ? info->allocatedBytes : 0;
}

std::optional<FileSystem::VolumeUsage> volumeUsage() {
    return FileSystem::volumeUsage(FileSystem::home());
}

} // namespace Disk
