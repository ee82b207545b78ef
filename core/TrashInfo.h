#pragma once

#include "FileSystem.h"
#include "Types.h"

#include <cstdint>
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
    None,
    Occupied,        // something else is at its original place
    NoRecord,        // no readable record says where it came from
    OtherFileSystem, // its original place is on another file system (or mount): it is never copied
    Changed,         // its name in the Trash leads to another entry than the one listed
    Other,           // a link on the way, no rights, not in a real Trash, vanished, ...
};

// Moves an item of a Trash's files/ folder back to the place its record names, by a rename that
// never replaces anything, and removes the record. Missing folders on the way are made again, below
// the home or the top of the Trash's file system, but no link is followed below those (a link put
// in place of a folder refuses the move) and nothing is made outside the original path. Never
// copies; refuses an item whose name no longer leads to `expected` (when given). On success true,
// with the place in `restoredTo` when given; else false with the reason in `why`, the item and its
// record left as they were.
bool putBack(const Path& trashedItem, const std::optional<EntryIdentity>& expected = std::nullopt,
             Path* restoredTo = nullptr, PutBackRefusal* why = nullptr);

} // namespace FileSystem
