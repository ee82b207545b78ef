#pragma once

#include "base/Models.h"

#include <vector>

// What a put back did: every handed-in item ends in exactly one of `restored` and `failed`.
struct PutBackResult {
    std::vector<Path> restored;   // the items' locations in the Trash
    std::vector<Path> restoredTo; // where each went, in the order of `restored`
    std::vector<Path> failed;     // stayed in the Trash, in the order they were tried
    // Subsets of `failed`: something else is at the original place; no readable record says where it
    // came from; its place is on another file system; it is not the entry that was listed; its place
    // is inside a Trash; a link on the way is not the user's own; the way cannot be entered or written;
    // it is no longer in the Trash.
    std::vector<Path> failedOccupied = {};
    std::vector<Path> failedNoRecord = {};
    std::vector<Path> failedOtherFileSystem = {};
    std::vector<Path> failedChanged = {};
    std::vector<Path> failedIntoTrash = {};
    std::vector<Path> failedLink = {};
    std::vector<Path> failedNoRights = {};
    std::vector<Path> failedGone = {};

    friend bool operator==(const PutBackResult&, const PutBackResult&) = default;
};

// The only part of the program that changes anything on disk. Each item is acted on in the given
// order; a failure affects only its own item. Safe on any thread.
namespace Remover {

// Records in RemovalResult::trashed where each moved item went.
RemovalResult moveToTrash(const std::vector<FoundFile>& items);
RemovalResult deletePermanently(const std::vector<FoundFile>& items);
// Puts items of a Trash (their `url` in its files/ folder) back where they came from, never over
// anything; an item whose `found` identity is recorded must still be that entry.
PutBackResult putBack(const std::vector<FoundFile>& items);

} // namespace Remover
