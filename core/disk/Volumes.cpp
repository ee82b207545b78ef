#include "disk/Volumes.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

namespace DiskUsage {

namespace {

// File systems that store what users make. Everything else in the table (proc, sysfs, tmpfs,
// overlay, squashfs of snaps, fuse helpers of the desktop, network shares) is left out: a scan of
// it either finds nothing of the user's or is slow and not theirs to free.
constexpr std::array<std::string_view, 17> kRealFileSystems{
    "ext2", "ext3", "ext4", "btrfs",    "xfs",      "vfat",    "exfat",   "ntfs",  "ntfs3",
    "f2fs", "zfs",  "jfs",  "reiserfs", "bcachefs", "hfsplus", "fuseblk", "nilfs2"};

// A field with its octal escapes ("\040" for a blank, "\134" for a backslash) undone.
std::string unescaped(std::string_view field) {
    std::string result;
    result.reserve(field.size());
    const auto octal = [&field](std::size_t at, char highest) {
        return at < field.size() && field[at] >= '0' && field[at] <= highest;
    };
    for (std::size_t at = 0; at < field.size(); ++at) {
        if (field[at] == '\\' && octal(at + 1, '3') && octal(at + 2, '7') && octal(at + 3, '7')) {
            result += static_cast<char>((field[at + 1] - '0') * 64 + (field[at + 2] - '0') * 8 + (field[at + 3] - '0'));
            at += 3;
        } else {
            result += field[at];
        }
    }
    return result;
}

std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t blank = line.find(' ', at);
        const std::size_t end = blank == std::string_view::npos ? line.size() : blank;
        if (end > at)
            fields.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

} // namespace

bool isRealFileSystem(std::string_view type) {
    return std::find(kRealFileSystems.begin(), kRealFileSystems.end(), type) != kRealFileSystems.end();
}

std::vector<MountedVolume> parseMountInfo(std::string_view text) {
    std::vector<MountedVolume> volumes;
    // A file system (device and the folder of it that is mounted) is listed at its first mount point.
    std::set<std::pair<std::string, std::string>> seen;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // "<id> <parent> <major:minor> <root> <mount point> <options> [optional...] - <type> <source> <super options>"
        const std::vector<std::string_view> fields = fieldsOf(line);
        const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        if (fields.size() < 6 || dash == fields.end() || dash - fields.begin() < 6 || fields.end() - dash < 3)
            continue;
        const std::string_view type = *(dash + 1);
        if (!isRealFileSystem(type))
            continue;
        MountedVolume volume;
        volume.device = std::string(fields[2]);
        volume.mountPoint = unescaped(fields[4]);
        volume.fileSystem = std::string(type);
        volume.source = unescaped(*(dash + 2));
        if (!volume.mountPoint.is_absolute())
            continue;
        if (!seen.insert({volume.device, unescaped(fields[3])}).second)
            continue;
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

std::vector<MountedVolume> mountedVolumes() {
    std::ifstream table("/proc/self/mountinfo");
    if (!table)
        return {};
    const std::string text((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
    std::vector<MountedVolume> volumes = parseMountInfo(text);
    for (MountedVolume& volume : volumes)
        volume.usage = FileSystem::volumeUsage(volume.mountPoint);
    return volumes;
}

} // namespace DiskUsage
