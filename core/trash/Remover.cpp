#include "trash/Remover.h"

#include "fs/Entries.h"
#include "trash/Trash.h"
#include "trash/TrashInfo.h"

namespace Remover {
namespace {

// One loop for both ways of removing: each item is tried once, in order, and lands in exactly one list.
// `act` gives where a moved item went in the Trash through its last argument (left empty by a deletion).
template<typename Act>
RemovalResult removeEach(const std::vector<FoundFile>& items, Act act) {
    RemovalResult result;
    for (const FoundFile& item : items) {
        FileSystem::Refusal why = FileSystem::Refusal::none;
        Path trashedAs;
        if (act(item, why, trashedAs)) {
            result.removed.push_back(item.url);
            if (!trashedAs.empty())
                result.trashed.push_back(std::move(trashedAs));
            result.freed += item.size; // as recorded when found; nothing is measured again
            continue;
        }
        result.failed.push_back(item.url);
        if (why == FileSystem::Refusal::mountInside)
            result.failedMounted.push_back(item.url);
        else if (why == FileSystem::Refusal::changed)
            result.failedChanged.push_back(item.url);
        // Rights are the cause only when the item is still there, this user may not remove it, and
        // nothing else was the reason.
        if (why != FileSystem::Refusal::other || !FileSystem::exists(item.url) || FileSystem::isDeletable(item.url))
            result.failedOtherwise.push_back(item.url);
    }
    return result;
}

} // namespace

RemovalResult moveToTrash(const std::vector<FoundFile>& items) {
    return removeEach(items, [](const FoundFile& item, FileSystem::Refusal& why, Path& trashedAs) {
        return FileSystem::moveToTrash(item.url, &why, &trashedAs, item.found);
    });
}

RemovalResult deletePermanently(const std::vector<FoundFile>& items) {
    return removeEach(items, [](const FoundFile& item, FileSystem::Refusal& why, Path& /*trashedAs*/) {
        return FileSystem::removeItem(item.url, item.found, &why);
    });
}

PutBackResult putBack(const std::vector<FoundFile>& items) {
    PutBackResult result;
    for (const FoundFile& item : items) {
        FileSystem::PutBackRefusal why = FileSystem::PutBackRefusal::none;
        Path restoredTo;
        if (FileSystem::putBack(item.url, item.found, &restoredTo, &why)) {
            result.restored.push_back(item.url);
            result.restoredTo.push_back(std::move(restoredTo));
            continue;
        }
        result.failed.push_back(item.url);
        switch (why) {
        case FileSystem::PutBackRefusal::occupied:
            result.failedOccupied.push_back(item.url);
            break;
        case FileSystem::PutBackRefusal::noRecord:
            result.failedNoRecord.push_back(item.url);
            break;
        case FileSystem::PutBackRefusal::otherFileSystem:
            result.failedOtherFileSystem.push_back(item.url);
            break;
        case FileSystem::PutBackRefusal::changed:
            result.failedChanged.push_back(item.url);
            break;
        case FileSystem::PutBackRefusal::intoTrash:
            result.failedIntoTrash.push_back(item.url);
            break;
        case FileSystem::PutBackRefusal::link:
            result.failedLink.push_back(item.url);
            break;
        case FileSystem::PutBackRefusal::noRights:
            result.failedNoRights.push_back(item.url);
            break;
        case FileSystem::PutBackRefusal::gone:
            result.failedGone.push_back(item.url);
            break;
        case FileSystem::PutBackRefusal::none:
        case FileSystem::PutBackRefusal::other:
            break;
        }
    }
    return result;
}

} // namespace Remover
