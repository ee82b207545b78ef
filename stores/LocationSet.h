#pragma once

#include "base/Types.h"

#include <functional>
#include <string>
#include <unordered_set>

// Compares locations by their native bytes. Locations in tick sets all come from the engines, so
// the byte form is their identity; comparing paths component by component would cost more than
// everything else the main thread does with a list of many thousand items.
struct NativePathHash {
    std::size_t operator()(const Path& path) const { return std::hash<std::string>{}(path.native()); }
};
struct NativePathEqual {
    bool operator()(const Path& a, const Path& b) const { return a.native() == b.native(); }
};

// A tick set: items are identified by their location.
using LocationSet = std::unordered_set<Path, NativePathHash, NativePathEqual>;
