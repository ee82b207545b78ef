#pragma once

#include "base/Types.h"

#include <cstdint>
#include <optional>

// The figures of a volume.
namespace FileSystem {

struct VolumeUsage {
    std::int64_t total = 0; // bytes
    std::int64_t free = 0;  // bytes available to the user
};
// The figures of the volume holding the path; absent when they cannot be read.
std::optional<VolumeUsage> volumeUsage(const Path& path);

} // namespace FileSystem
