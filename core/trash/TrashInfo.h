#pragma once

#include "base/Types.h"
#include "fs/Entries.h"
#include "fs/Paths.h"
#include "trash/Trash.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

// What the freedesktop.org Trash records of each item (its NAME.trashinfo beside files/NAME), and
// putting an item back where it came from. Part of the file-system seam: implemented with the Trash.
namespace FileSystem {

// An item's record: where it was, and when it was moved to the Trash.
struct TrashRecord {
    Path originalPath;             // absolute, without "." or ".." components
    std::optional<Date> deletedAt; // absent when DeletionDate= is missing or unreadable
    friend bool operator==(const TrashRecord&, const TrashRecord&) = default;
};

// Reads the text of a .trashinfo file: a "[Trash Info]" group with Path= (percent-encoded bytes,
// absolute, or relative to `relativeTo`) and DeletionDate= (local time, YYYY-MM-DDThh:mm:ss).
// Absent when there is no such group or no usable Path= (a bad escape, a NUL byte, a ".."
// component, nothing but "/", or a relative path without a folder to be relative to).
std::optional<TrashRecord> parseTrashInfo(std::string_view text, const Path& relativeTo);

// The records of items of a Trash's files/ folder, in their order; absent for an item that is not
// in a real Trash or has no readable record.
std::vector<std::optional<TrashRecord>> trashRecords(const std::vector<Path>& trashedItems);

// Why an item stayed in the Trash.
enum class PutBackRefusal : std::uint8_t {
    none,
    occupied,        // something else is at its original place
    noRecord,        // no readable record says where it came from
    otherFileSystem, // its original place is on another file system (or mount): it is never copied
    changed,         // its name in the Trash leads to another entry than the one listed
    intoTrash,       // its original place is inside a Trash (any Trash's files/ or info/ included)
    link,            // a link on the way is not the user's own, or leads to another owner or mount
    noRights,        // a folder on the way cannot be entered or written
    gone,            // nothing is at its name in the Trash any more
    other,           // not in a real Trash, a mount point, another error
};

// Moves an item of a Trash's files/ folder back to the place its record names, by a rename that
// never replaces anything, and removes the record. Missing folders on the way are made again, below
// the home or the top of the Trash's file system, and nothing is made outside the original path. A
// link on the way below those is followed only when the link and the folder it leads to are the
// user's own and on the Trash's mount (a desktop trashing from a linked ~/Documents records the
// link's path); any other link refuses the move. Never into any Trash, and never making one. Never
// copies; refuses an item whose name no longer leads to `expected` (when given). On success true,
// with the place in `restoredTo` when given; else false with the reason in `why`, the item and its
// record left as they were.
bool putBack(const Path& trashedItem, const std::optional<EntryIdentity>& expected = std::nullopt,
             Path* restoredTo = nullptr, PutBackRefusal* why = nullptr);

// Where removeItem stands, for tests that race it: `checked` when the item's name was found to lead
// to the listed entry, `takenOut` once the item sits in the Trash's private emptying folder, and
// `walking` each time the deletion enters a folder of the item. Called on the deleting thread; set
// only while no deletion runs. The program itself sets none.
enum class DeletionStage : std::uint8_t { checked, takenOut, walking };
using DeletionHook = std::function<void(DeletionStage)>;
void setDeletionHook(DeletionHook hook);

// The folder of a Trash where emptying takes each item before it deletes it, beside files/ and info/:
// no Trash tool lists it or restores from it. What a crash leaves there is deleted by the next emptying
// of that Trash.
inline constexpr std::string_view kEmptyingFolder = ".brindlewick-emptying";

} // namespace FileSystem
