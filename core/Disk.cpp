#include "Disk.h"

namespace Disk {

std::int64_t size(const Path& location) {
    return sizes({location}).front();
}

std::vector<std::int64_t> sizes(const std::vector<Path>& locations) {
    std::vector<std::int64_t> result(locations.size(), 0);
    std::vector<Path> folders;
    std::vector<std::size_t> folderSlots;
    for (std::size_t i = 0; i < locations.size(); ++i) {
        // Only regular files add; folders' own blocks, links (never followed) and special files add
        // nothing, and every hard link counts each time it is met.
        const std::optional<FileSystem::Info> info = FileSystem::info(locations[i]);
        if (!info)
            continue;
        if (info->kind == FileSystem::Kind::Regular) {
            result[i] = info->allocatedBytes;
        } else if (info->kind == FileSystem::Kind::Directory) {
            folders.push_back(locations[i]);
            folderSlots.push_back(i);
        }
    }
    const std::vector<std::int64_t> below = FileSystem::allocatedBytesBelow(folders);
    for (std::size_t k = 0; k < folderSlots.size(); ++k)
        result[folderSlots[k]] = below[k];
    return result;
}

std::int64_t fileSize(const Path& location) {
    const std::optional<FileSystem::Info> info = FileSystem::info(location);
    return info && info->kind == FileSystem::Kind::Regular ? info->allocatedBytes : 0;
}

std::optional<FileSystem::VolumeUsage> volumeUsage() {
    return FileSystem::volumeUsage(FileSystem::home());
}

} // namespace Disk
