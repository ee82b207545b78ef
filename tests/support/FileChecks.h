#pragma once

#include "base/Types.h"

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

// What a test asks of a path after the code under test has run, without following links.

// Whether anything (a dangling link included) is at the path.
inline bool present(const Path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The whole content of a file; empty when it cannot be read.
inline std::string readBytes(const Path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
