#pragma once

#include "Types.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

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
// add nothing. At most `shown` of them are listed; the rest are only counted and summed. Runs the
// walks on the walker pool and blocks until they are done: call it off the GUI thread.
Contents largestChildren(const Path& folder, std::size_t shown);

} // namespace FolderContents
