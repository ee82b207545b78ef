#include "Remover.h"

#include "FileSystem.h"

namespace Remover {
namespace {

// One loop for both ways of removing: each item is tried once, in order, and lands in exactly one list.
template<typename Act>
RemovalResult removeEach(const std::vector<FoundFile>& items, Act act) {
    RemovalResult result;
    for (const FoundFile& item : items) {
        if (act(item.url)) {
            result.removed.push_back(item.url);
            result.freed += item.size; // as recorded when found; nothing is measured again
        } else {
            result.failed.push_back(item.url);
            // Rights are the cause only when the item is still there and this user may not remove it.
            if (!FileSystem::exists(item.url) || FileSystem::isDeletable(item.url))
                result.failedOtherwise.push_back(item.url);
        }
    }
    return result;
}

} // namespace

RemovalResult moveToTrash(const std::vector<FoundFile>& items) {
    return removeEach(items, [](const Path& path) { return FileSystem::moveToTrash(path); });
}

RemovalResult deletePermanently(const std::vector<FoundFile>& items) {
    return removeEach(items, [](const Path& path) { return FileSystem::removeItem(path); });
}

} // namespace Remover
