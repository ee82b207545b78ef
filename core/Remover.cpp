#include "Remover.h"

#include "FileSystem.h"

namespace Remover {
namespace {

// One loop for both ways of removing: each item is tried once, in order, and lands in exactly one list.
template<typename Act>
RemovalResult removeEach(const std::vector<FoundFile>& items, Act act) {
    RemovalResult result;
    for (const FoundFile& item : items) {
        FileSystem::Refusal why = FileSystem::Refusal::None;
        if (act(item, why)) {
            result.removed.push_back(item.url);
            result.freed += item.size; // as recorded when found; nothing is measured again
            continue;
        }
        result.failed.push_back(item.url);
        if (why == FileSystem::Refusal::MountInside)
            result.failedMounted.push_back(item.url);
        else if (why == FileSystem::Refusal::Changed)
            result.failedChanged.push_back(item.url);
        // Rights are the cause only when the item is still there, this user may not remove it, and
        // nothing else was the reason.
        if (why != FileSystem::Refusal::Other || !FileSystem::exists(item.url) || FileSystem::isDeletable(item.url))
            result.failedOtherwise.push_back(item.url);
    }
    return result;
}

} // namespace

RemovalResult moveToTrash(const std::vector<FoundFile>& items) {
    return removeEach(
        items, [](const FoundFile& item, FileSystem::Refusal& why) { return FileSystem::moveToTrash(item.url, &why); });
}

RemovalResult deletePermanently(const std::vector<FoundFile>& items) {
    return removeEach(items, [](const FoundFile& item, FileSystem::Refusal& why) {
        return FileSystem::removeItem(item.url, item.found, &why);
    });
}

} // namespace Remover
