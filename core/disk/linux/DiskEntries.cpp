/*
 * Reads one entry's attributes with a single statx call, either by name in an open folder or from
 * the folder's own descriptor; a failed call gives an absent result.
 */
#include "disk/DiskNative.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace DiskUsage::Native {

namespace {

// The attributes behind mountRoot need no bit here, since statx reports them outside this mask.
constexpr unsigned kMask = STATX_TYPE | STATX_INO | STATX_NLINK | STATX_SIZE | STATX_BLOCKS | STATX_MTIME;

NodeKind kindOf(unsigned mode) {
    if (S_ISREG(mode))
        return NodeKind::file;
    if (S_ISDIR(mode))
        return NodeKind::folder;
    if (S_ISLNK(mode))
        return NodeKind::link;
    return NodeKind::other;
}

std::optional<Entry> statAt(int folder, const char* name, int flags) {
    struct statx st {};
    // Looking at an automount point must not trigger the mount.
    if (::statx(folder, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kMask, &st) != 0)
        return std::nullopt;
    Entry entry;
    entry.kind = kindOf(st.stx_mode);
    entry.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    entry.inode = st.stx_ino;
    entry.linkCount = st.stx_nlink;
    // statx counts 512-byte units whatever the file system's block size: 8 blocks make 4096 bytes.
    entry.diskBytes = static_cast<std::int64_t>(st.stx_blocks) * 512;
    entry.apparentBytes = static_cast<std::int64_t>(st.stx_size);
    entry.modified = st.stx_mtime.tv_sec;
    // Kernels before 5.8 do not tell mount roots; there the caller compares devices.
    entry.mountRoot =
        (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    return entry;
}

} // namespace

std::optional<Entry> entryAt(FileSystem::Native::Folder folder, const char* name) {
    return statAt(folder, name, 0);
}

std::optional<Entry> folderEntry(FileSystem::Native::Folder folder) {
    // With AT_EMPTY_PATH the empty name means the descriptor itself, so no path is looked up.
    return statAt(folder, "", AT_EMPTY_PATH);
}

} // namespace DiskUsage::Native
