#include "Disk.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace Disk {

std::int64_t size(const Path& location) {
    struct statx st {};
    if (::statx(AT_FDCWD, location.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_BLOCKS, &st) != 0)
        return 0;
    if (S_ISLNK(st.stx_mode))
        return 0; // a link is never followed, so it takes (for us) no space
    if (!S_ISDIR(st.stx_mode))
        return S_ISREG(st.stx_mode) ? static_cast<std::int64_t>(st.stx_blocks) * 512 : 0;

    // Only regular files add; folders' own blocks, links and special files add nothing, and every
    // hard link counts each time it is met.
    std::int64_t total = 0;
    FileSystem::WalkOptions options;
    options.stat = FileSystem::WalkStat::RegularFiles;
    FileSystem::walk(location, options, [&total](const FileSystem::WalkEntry& entry) {
        if (entry.kind() == FileSystem::Kind::Regular && entry.infoValid())
            total += entry.info().allocatedBytes;
        return FileSystem::WalkControl::Continue;
    });
    return total;
}

std::int64_t fileSize(const Path& location) {
    struct statx st {};
    if (::statx(AT_FDCWD, location.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_BLOCKS, &st) != 0)
        return 0;
    return S_ISREG(st.stx_mode) ? static_cast<std::int64_t>(st.stx_blocks) * 512 : 0;
}

std::optional<FileSystem::VolumeUsage> volumeUsage() {
    return FileSystem::volumeUsage(FileSystem::home());
}

} // namespace Disk
