#pragma once

#include "base/Types.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

struct ScanProgress;

// What a folder holds, measured one level down: the view that opens a folder row shows this.
namespace FolderContents {

struct Child {
    QString name; // the entry's name as shown
    Path path;
    std::int64_t size = 0; // bytes on disk (Disk::size)
    bool isFolder = false; // a real folder, not a link to one
};

struct Contents {
    // False when the folder is missing, is not a folder (a link to one included) or cannot be listed;
    // everything else is then empty.
    bool readable = false;
    std::vector<Child> shown;  // largest first; of equal sizes, by name
    std::size_t restCount = 0; // the children left out of `shown`
    std::int64_t restSize = 0; // their total bytes on disk
};

// The direct children of a folder (hidden ones included), each measured as Disk::size measures it:
// links count 0 and are never followed, a child that is a mount point counts 0, unreadable parts
// add nothing. At most `shown` of them are listed; the rest are only counted and summed. The folder
// is read as a stream and measured a slice of children at a time, keeping only the `shown` largest:
// memory stays flat however many children it has. Runs the walks on the walker pool and blocks
// until they are done: call it off the GUI thread.
// A progress object, when given, counts what the walks meet; once cancelled, the listing and every
// walk stop soon after, and the figures returned are partial (to be dropped).
Contents largestChildren(const Path& folder, std::size_t shown, ScanProgress* progress = nullptr);

} // namespace FolderContents
