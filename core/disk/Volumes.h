#pragma once

#include "base/Types.h"
#include "fs/Volumes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The mounted volumes a user may want to map: file systems that hold files of their own (on a disk,
// a partition, a pool), not the kernel's and the desktop's virtual ones.
namespace DiskUsage {

struct MountedVolume {
    Path mountPoint;
    std::string fileSystem; // "ext4", "btrfs", ...
    std::string source;     // "/dev/nvme0n1p2", a pool's name, ...
    std::string device;     // "259:2": the same for every mount of one file system
    // Total and free bytes; absent when they cannot be read (filled in by mountedVolumes()).
    std::optional<FileSystem::VolumeUsage> usage;
    friend bool operator==(const MountedVolume&, const MountedVolume&) = default;
};

// Whether a file system type keeps files of its own on a device (ext4, btrfs, xfs, vfat, ...).
bool isRealFileSystem(std::string_view type);

// The volumes in a /proc/self/mountinfo text, in its order: real file systems only, each file
// system and subvolume once (a bind mount of one already listed is left out), mount points with
// their "\040"-style escapes undone. Lines that do not parse are skipped. No figures are read.
std::vector<MountedVolume> parseMountInfo(std::string_view text);

// The volumes mounted now, each with its figures (statvfs). Empty when the table cannot be read.
std::vector<MountedVolume> mountedVolumes();

} // namespace DiskUsage
