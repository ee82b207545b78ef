#pragma once

#include "Types.h"

#include <algorithm>
#include <cstddef>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

// Small helpers the benchmarks share.

// A file of `bytes` bytes of filler, written (not sparse), replacing any file there; nothing when it
// cannot be made.
inline void writeFile(const Path& path, std::size_t bytes) {
    static const std::string chunk(64 * 1024, 'x');
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    while (bytes > 0) {
        const std::size_t part = std::min(bytes, chunk.size());
        if (::write(fd, chunk.data(), part) != static_cast<ssize_t>(part))
            break;
        bytes -= part;
    }
    ::close(fd);
}

// The middle value (the upper one of an even count); 0 for none.
inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
