/*
 * Runs a list of found items through the file-system layer one at a time and sorts the outcomes
 * into result lists, so one failure never ends a batch. Moving to the Trash and deleting for good
 * share the same two recording helpers, while putting back has its own result type and sorts its
 * own reasons. Only the permanent deletion hands over the whole list at once and hears of each
 * outcome through a callback.
 */
#include "trash/Remover.h"

#include "fs/Entries.h"
#include "trash/Trash.h"
#include "trash/TrashInfo.h"

namespace Remover {
namespace {

// Each item is tried once and lands in exactly one list.
void recordRemoved(RemovalResult& result, const FoundFile& item) {
    result.removed.push_back(item.url);
    result.freed += item.size; // as recorded when found; nothing is measured again
}

// The lists overlap: a mounted or changed item goes into `failed`, its own list and
// `failedOtherwise`. An item refused as `other` that still exists and is not deletable ends up in
// `failed` alone, which is how missing rights show.
void recordFailed(RemovalResult& result, const FoundFile& item, FileSystem::Refusal why) {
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

// `act` gives where a moved item went in the Trash through its last argument.
template<typename Act>
RemovalResult removeEach(const std::vector<FoundFile>& items, Act act) {
    RemovalResult result;
    for (const FoundFile& item : items) {
        // Declared inside the loop so that no reason or path carries over from the item before.
        FileSystem::Refusal why = FileSystem::Refusal::none;
        Path trashedAs;
        if (act(item, why, trashedAs)) {
            recordRemoved(result, item);
            // A removed item without a path adds nothing here, so `trashed` can be shorter than
            // `removed` and the two must not be matched by index.
            if (!trashedAs.empty())
                result.trashed.push_back(std::move(trashedAs));
            continue;
        }
        recordFailed(result, item, why);
    }
    return result;
}

} // namespace

RemovalResult moveToTrash(const std::vector<FoundFile>& items) {
    return removeEach(items, [](const FoundFile& item, FileSystem::Refusal& why, Path& trashedAs) {
        return FileSystem::moveToTrash(item.url, &why, &trashedAs, item.found);
    });
}

RemovalResult deletePermanently(const std::vector<FoundFile>& items, EmptyingProgress* progress) {
    std::vector<FileSystem::Deletion> deletions;
    deletions.reserve(items.size());
    // One deletion per item in the same order, since the callback's index is used to look up
    // `items`.
    for (const FoundFile& item : items)
        deletions.push_back({item.url, item.found});
    RemovalResult result;
    FileSystem::removeItems(
        deletions,
        [&](std::size_t index, bool removed, FileSystem::Refusal why) {
            const FoundFile& item = items[index];
            if (removed)
                recordRemoved(result, item);
            else
                recordFailed(result, item, why);
            if (progress == nullptr)
                return true;
            // Failed items add no bytes but still count as done: with sizes 10, 20 and 30 and the
            // second failing, `bytes` ends at 40 and `items` at 3.
            if (removed)
                progress->bytes.fetch_add(item.size);
            progress->items.fetch_add(1);
            // Read only after an item is finished, so a request made before the start still lets
            // the first item be tried.
            return !progress->cancelRequested.load();
        },
        progress != nullptr ? &progress->entries : nullptr);
    return result;
}

PutBackResult putBack(const std::vector<FoundFile>& items) {
    PutBackResult result;
    for (const FoundFile& item : items) {
        FileSystem::PutBackRefusal why = FileSystem::PutBackRefusal::none;
        Path restoredTo;
        if (FileSystem::putBack(item.url, item.found, &restoredTo, &why)) {
            result.restored.push_back(item.url);
            // Pushed together with `restored`, which keeps both lists the same length and matched
            // by index.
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
        // These items appear in `failed` only, with no list giving a reason.
        case FileSystem::PutBackRefusal::none:
        case FileSystem::PutBackRefusal::other:
            break;
        }
    }
    return result;
}

} // namespace Remover
