#pragma once

#include "fs/Entries.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The freedesktop.org Trash: moving an item in, listing the home Trash, deleting from it for good.
namespace FileSystem {

// The home Trash ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash).
Path homeTrash();
// Where trashed items of the home Trash sit: homeTrash() / "files".
Path homeTrashFiles();

// Why a removal left an item where it was.
enum class Refusal : std::uint8_t {
    none,
    mountInside, // a file system is mounted at or below it: moving it would carry the mount along
    changed,     // its name now leads to another entry than the one listed
    other,       // anything else: no rights, vanished, not in a real Trash, ...
};

// Moves the item (a link as a link) into the freedesktop.org Trash of its file system, with its
// .trashinfo, so that other tools can restore it. Never copies, never deletes instead, never moves an
// item with a mount at or below it; false on failure, with the reason in `why` when given. On success
// `trashedAs` (when given) names the item in the Trash's files/ folder, for putting it back
// (TrashInfo.h).
// With an `expected` entry (as listed), an item whose name now leads elsewhere stays where it is and
// the refusal is `changed`.
bool moveToTrash(const Path& path, Refusal* why = nullptr, Path* trashedAs = nullptr,
                 const std::optional<EntryIdentity>& expected = std::nullopt);

// One item of the home Trash as it was listed.
struct TrashItem {
    Path path; // homeTrashFiles() / name
    EntryIdentity identity;
};
// The items of the home Trash; empty when that Trash is not a real one (its files/ or info/ a link,
// ...) or cannot be listed.
std::vector<TrashItem> trashContents();
// The paths of trashContents().
std::vector<Path> trashItems();
// Deletes an item of a Trash's files/ folder (a file, link or whole folder) together with its
// .trashinfo. Refuses whatever is not in a real Trash, an item that is a mount point, an item whose
// name no longer leads to the `expected` entry (when given), and never follows a link or enters
// another mount (another file system or a bind mount) inside a folder. False when it refused or
// anything was left behind, with the reason in `why` when given.
bool removeItem(const Path& path, const std::optional<EntryIdentity>& expected = std::nullopt, Refusal* why = nullptr);

// One item for removeItems: its path in a Trash's files/ folder and, when known, the entry listed there.
struct Deletion {
    Path path;
    std::optional<EntryIdentity> expected;
};
// Told after each item of removeItems whether it went (and why not); false stops before the next.
using DeletionDone = std::function<bool(std::size_t index, bool removed, Refusal why)>;
// removeItem of each item in order, with every safety of it, each Trash (and the folder it deletes
// in) opened once for the items of it that come one after the other. Every entry deleted (files,
// links, folders, the items themselves) is added to `deleted` when given, as the deletion goes. An
// item's record is deleted after the item; the items after a stop are left as they are, with their
// records.
void removeItems(const std::vector<Deletion>& items, const DeletionDone& done,
                 std::atomic<std::int64_t>* deleted = nullptr);

} // namespace FileSystem
