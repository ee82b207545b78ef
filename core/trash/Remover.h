#pragma once

#include "base/Models.h"

#include <atomic>
#include <cstdint>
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

// How far a deletion from the Trash has got, shared between the deleting thread and whoever watches
// it (any thread).
struct EmptyingProgress {
    // Entries deleted so far: files, links and folders, inside the items and the items themselves.
    std::atomic<std::int64_t> entries{0};
    // The recorded sizes of the items wholly deleted so far, and how many items are done (deleted or not).
    std::atomic<std::int64_t> bytes{0};
    std::atomic<std::int64_t> items{0};
    // Set by the watcher: the deletion stops once the item it is on is done; the items after it stay
    // in the Trash with their records.
    std::atomic<bool> cancelRequested{false};
};

// The only part of the program that changes anything on disk. Each item is acted on in the given
// order; a failure affects only its own item. Safe on any thread.
namespace Remover {

// Records in RemovalResult::trashed where each moved item went.
RemovalResult moveToTrash(const std::vector<FoundFile>& items);
// With a progress object, counts into it as it goes and stops when asked: the items it did not come to
// are in neither list of the result.
RemovalResult deletePermanently(const std::vector<FoundFile>& items, EmptyingProgress* progress = nullptr);
// Puts items of a Trash (their `url` in its files/ folder) back where they came from, never over
// anything; an item whose `found` identity is recorded must still be that entry.
PutBackResult putBack(const std::vector<FoundFile>& items);

} // namespace Remover
