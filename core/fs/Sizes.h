#pragma once

#include "base/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

struct ScanProgress;

// How much a tree holds and which are its largest files, spread over the process's walker pool.
namespace FileSystem {

// The allocated bytes of every regular file below the folder root, each hard link each time it is
// met: what walk() with WalkStat::regularFiles would sum, to the byte, under the same rules (links
// never followed, special files never opened, unreadable or vanishing entries add nothing, a folder
// replaced while the walk had let go of it is not read). Spread over the process's walker pool;
// the calling thread works on it too, so it may be called from any thread, pool threads included.
// A thread running at a lowered priority walks alone. 0 when root cannot be read as a folder.
// With a progress object, every folder read adds its regular files and their bytes to it (once per
// folder), and a cancel stops every walker before the next folder: the totals are then partial.
std::int64_t allocatedBytesBelow(const Path& root, ScanProgress* progress = nullptr);
// For each location, in their order: a folder's allocatedBytesBelow, a regular file's own allocated
// bytes, 0 for anything else (links included). Measured together: the walkers share out the
// locations as well as the trees below them, so a thousand small folders go as fast as one large one.
// A progress object counts and cancels as for allocatedBytesBelow; a location that is a regular file
// counts as one file.
std::vector<std::int64_t> allocatedBytes(const std::vector<Path>& locations, ScanProgress* progress = nullptr);

// A regular file found by largestFiles, below roots[root].
struct LargeFile {
    Path path;
    std::int64_t allocatedBytes = 0;
    std::size_t root = 0;
};
struct LargeFileSearch {
    std::int64_t threshold = 0; // files of at least this many allocated bytes
    std::size_t limit = 0;      // keep the largest this many
    // Folders below roots[root] not to enter, by their paths as a walk builds them (may be empty;
    // called from several threads at once).
    std::function<bool(std::size_t root, const Path& folder)> skipFolder;
    // For each root, the deepest level (1: its direct children) at which skipFolder may answer yes;
    // deeper folders are not asked, so that no path is built for them. Absent entries: every level.
    std::vector<std::size_t> skipDepths;
};
// The largest regular files of at least the threshold below the roots, as walk() with skipHidden and
// skipPackages would meet them: hidden entries skipped, packages not entered, links not followed.
// Largest first; of equal sizes, the one walk() meets first, the roots walked in their order. Spread
// over the walker pool like allocatedBytesBelow; holds no more than `limit` files at any time.
// A progress object counts every regular file the search looks at (not only those kept), and a
// cancel stops it as it stops allocatedBytesBelow.
std::vector<LargeFile> largestFiles(const std::vector<Path>& roots, const LargeFileSearch& search,
                                    ScanProgress* progress = nullptr);

} // namespace FileSystem
