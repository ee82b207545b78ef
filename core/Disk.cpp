#include "Disk.h"

namespace Disk {

std::int64_t size(const Path& location) {
    const std::optional<FileSystem::Info> info = FileSystem::info(location);
    if (!info)
        return 0;
    switch (info->kind) {
    case FileSystem::Kind::Regular:
        return info->allocatedBytes;
    case FileSystem::Kind::Directory:
        // Only regular files add; folders' own blocks, links and special files add nothing, and
        // every hard link counts each time it is met.
        return FileSystem::allocatedBytesBelow(location);
    case FileSystem::Kind::Symlink: // never followed, so it takes (for us) no space
    case FileSystem::Kind::Other:
        break;
    }
    return 0;
}

std::int64_t fileSize(const Path& location) {
    const std::optional<FileSystem::Info> info = FileSystem::info(location);
    return info && info->kind == FileSystem::Kind::Regular ? info->allocatedBytes : 0;
}

std::optional<FileSystem::VolumeUsage> volumeUsage() {
    return FileSystem::volumeUsage(FileSystem::home());
}

} // namespace Disk
