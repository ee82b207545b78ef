#pragma once

#include "Types.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ScanProgress;

// The one seam through which the engines touch the disk. Nothing else calls the operating system.
// Every call is synchronous, reports failure only through its result, and is safe on any thread.
namespace FileSystem {

// The user's home folder: $HOME, else the password database; no trailing slash.
Path home();

// Whether a folder named by the environment or a settings file may serve as a base folder whose
// contents are searched: an absolute path without a NUL byte that, after its links are resolved
// (as far as it exists), is neither "/" nor the home nor any folder above the home. Anything else
// would hand the whole home (or the system) to a search meant for one folder.
bool isUsableBaseFolder(const Path& folder);
// An XDG base folder: the variable's value when it is a usable base folder (a relative one is
// invalid, as the base directory rules say), else its default below the home.
Path xdgBaseFolder(const char* variable, const char* defaultBelowHome);

// A system-wide location ("/Applications", "/Library", ...) as this process sees it: prefixed with
// $BRINDLEWICK_SYSTEM_ROOT when that is set and not empty.
Path systemPath(std::string_view absolutePath);

// A hidden entry is one whose name begins with ".".
bool isHiddenName(std::string_view name);
// A package is a directory shown as one item; this tells whether a name carries a package extension.
bool hasPackageExtension(std::string_view name);
// The extension of a file name without the dot ("" when none), as stored (not lower-cased).
std::string_view extension(std::string_view name);

enum class Kind : std::uint8_t { Regular, Directory, Symlink, Other };

// An item's own attributes (links are never followed).
struct Info {
    Kind kind = Kind::Other;
    std::int64_t allocatedBytes = 0; // st_blocks x 512
    std::optional<Date> modified;    // content modification (mtime)
    std::optional<Date> added;       // added to its folder (ctime: updated when the entry moves in)
    std::optional<Date> created;     // birth time, when the file system records one
    std::optional<Date> lastUsed;    // access time
};

// Absent when the item does not exist or cannot be read.
std::optional<Info> info(const Path& path);
// Whether anything exists at the path, a dangling link included.
bool exists(const Path& path);
// Whether the path itself (not a link's target) is a directory.
bool isDirectory(const Path& path);
// The current user may remove the entry from its parent folder.
bool isDeletable(const Path& path);
// Whether the folder can be listed right now.
bool canList(const Path& folder);

// Which file or folder a path leads to, so that two names of one folder can be told.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};
// Absent when nothing can be reached at the path. Without followLinks a link is identified as itself.
std::optional<FileId> fileId(const Path& path, bool followLinks = true);

// The whole content of a regular file of at most maxBytes bytes; absent when it cannot be read, is
// something else (a FIFO never blocks the read) or is larger. Leaves the access time as it was.
std::optional<std::string> readFile(const Path& path, std::int64_t maxBytes);

// Direct children as absolute paths, in the file system's order; a failure gives an empty list.
// Reading a folder here or in a walk leaves its access time as it was wherever the kernel allows.
std::vector<Path> children(const Path& folder, bool skipHidden);

// Calls `visit` with each direct child's name and kind (links not followed), in the file system's
// order, as the listing is read: nothing of the folder is held but the entry at hand, however many it
// has. `visit` returns false to stop the listing. False when the folder cannot be listed or the
// listing broke off half way (the children already visited stay visited).
bool forEachChild(const Path& folder, bool skipHidden,
                  const std::function<bool(std::string_view name, Kind kind)>& visit);

// A direct child with its own attributes (links not followed), absent when they cannot be read.
struct ChildInfo {
    Path path;
    std::optional<Info> info;
};
// children() with each child's info() read from the open folder, without looking its whole path up.
std::vector<ChildInfo> childrenWithInfo(const Path& folder, bool skipHidden);

struct VolumeUsage {
    std::int64_t total = 0; // bytes
    std::int64_t free = 0;  // bytes available to the user
};
// The figures of the volume holding the path; absent when they cannot be read.
std::optional<VolumeUsage> volumeUsage(const Path& path);

// Creates or truncates the file and writes the bytes; true on success.
bool writeFile(const Path& path, std::string_view bytes);

// ---- Below a trusted folder ----
// A location table names its rows below a folder it trusts (the home, an XDG base folder), which is
// taken as it is named, links and all; nothing below it may lead anywhere else. These reach an entry
// from such a base one plain name at a time, never following a link (each folder on the way opened
// with O_NOFOLLOW), so a link anywhere below the base makes the entry unreachable rather than another.
// `relative` must be plain names: not absolute, no "." or "..".

// The entry's own attributes (the entry itself may be a link: it is not followed either). Absent when
// a folder on the way is not a real folder, the entry cannot be read, or `relative` is empty or not plain.
std::optional<Info> infoBelow(const Path& base, const Path& relative);
// The children of the folder `relative` names below `base` (empty: the base itself), as base / relative /
// name, each with its own attributes; empty when the folder cannot be reached that way or listed.
std::vector<ChildInfo> childrenBelow(const Path& base, const Path& relative, bool skipHidden);

// The home Trash ($XDG_DATA_HOME/Trash, by default ~/.local/share/Trash).
Path homeTrash();
// Where trashed items of the home Trash sit: homeTrash() / "files".
Path homeTrashFiles();

// Which entry a name led to when it was seen (links not followed), so that a later step can tell it
// from whatever holds the name by then.
struct EntryIdentity {
    FileId id;
    Kind kind = Kind::Other;
    friend bool operator==(const EntryIdentity&, const EntryIdentity&) = default;
};

// Why a removal left an item where it was.
enum class Refusal : std::uint8_t {
    None,
    MountInside, // a file system is mounted at or below it: moving it would carry the mount along
    Changed,     // its name now leads to another entry than the one listed
    Other,       // anything else: no rights, vanished, not in a real Trash, ...
};

// Moves the item (a link as a link) into the freedesktop.org Trash of its file system, with its
// .trashinfo, so that other tools can restore it. Never copies, never deletes instead, never moves an
// item with a mount at or below it; false on failure, with the reason in `why` when given. On success
// `trashedAs` (when given) names the item in the Trash's files/ folder, for putting it back
// (TrashInfo.h).
bool moveToTrash(const Path& path, Refusal* why = nullptr, Path* trashedAs = nullptr);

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

// ---- Deep walk ----

enum class WalkStat : std::uint8_t {
    None,         // kind only (from the directory entry where the file system gives it)
    RegularFiles, // full Info for regular files, kind only for the rest
    All,          // full Info for every entry
};

struct WalkOptions {
    bool skipHidden = false;   // hidden entries are neither reported nor entered
    bool skipPackages = false; // packages are reported but not entered
    WalkStat stat = WalkStat::None;
    // When given, its cancel flag is looked at before every folder is read: once set, the walk
    // stops there. walk() counts nothing into it (the size walks below do).
    ScanProgress* progress = nullptr;
};

class Walker;

// One entry met by the walk; valid only during the callback.
class WalkEntry {
public:
    std::string_view name() const { return m_name; }
    // 1 for a direct child of the root.
    int level() const { return m_level; }
    Kind kind() const { return m_info.kind; }
    // Attributes as asked for by WalkOptions::stat; `kind` is always set. Absent fields were not read.
    const Info& info() const { return m_info; }
    // False when the attributes asked for could not be read (the entry vanished, ...).
    bool infoValid() const { return m_infoValid; }
    // The full path, built on demand.
    Path path() const;

private:
    friend class Walker;
    const Walker* m_walker = nullptr;
    std::string_view m_name;
    int m_level = 0;
    bool m_infoValid = true;
    Info m_info;
};

enum class WalkControl : std::uint8_t { Continue, SkipDescendants };

// Visits every entry below root (the root itself is not reported), depth first: a folder's contents
// come right after the folder, each folder's entries in the file system's order. Symbolic links are
// reported, never followed (a root that is a link does not start); special files are never opened.
// An error on one entry never stops the walk. Works on trees deeper than PATH_MAX with a bounded
// number of open descriptors, and keeps memory flat however many files there are. Several walks
// may run at once on different threads.
// Returns false when the walk could not start (root missing, not a folder, unreadable); a walk
// cancelled through its options' progress returns true, having visited only part of the tree.
// Running out of descriptors is never taken for an unreadable folder: the walk waits for one.
bool walk(const Path& root, const WalkOptions& options, const std::function<WalkControl(const WalkEntry&)>& visit);

// The allocated bytes of every regular file below the folder root, each hard link each time it is
// met: what walk() with WalkStat::RegularFiles would sum, to the byte, under the same rules (links
// never followed, special files never opened, unreadable or vanishing entries add nothing, a folder
// replaced while the walk had let go of it is not read). Spread over the process's walker pool;
// the calling thread works on it too, so it may be called from any thread, pool threads included.
// A thread running at a lowered priority walks alone. 0 when root cannot be read as a folder.
// With a progress object, every folder read adds its regular files and their bytes to it (once per
// folder), and a cancel stops every walker before the next folder: the totals are then partial.
std::int64_t allocatedBytesBelow(const Path& root, ScanProgress* progress = nullptr);
// For each location, in their order: a folder's allocatedBytesBelow, a regular file's own allocated
// bytes, 0 for anything else (links included). Measured together: the walkers share out the
// locations as well as the trees below them, so a thousand small folders go as fast as one large one.
// A progress object counts and cancels as for allocatedBytesBelow; a location that is a regular file
// counts as one file.
std::vector<std::int64_t> allocatedBytes(const std::vector<Path>& locations, ScanProgress* progress = nullptr);

// A regular file found by largestFiles, below roots[root].
struct LargeFile {
    Path path;
    std::int64_t allocatedBytes = 0;
    std::size_t root = 0;
};
struct LargeFileSearch {
    std::int64_t threshold = 0; // files of at least this many allocated bytes
    std::size_t limit = 0;      // keep the largest this many
    // Folders below roots[root] not to enter, by their paths as a walk builds them (may be empty;
    // called from several threads at once).
    std::function<bool(std::size_t root, const Path& folder)> skipFolder;
    // For each root, the deepest level (1: its direct children) at which skipFolder may answer yes;
    // deeper folders are not asked, so that no path is built for them. Absent entries: every level.
    std::vector<std::size_t> skipDepths;
};
// The largest regular files of at least the threshold below the roots, as walk() with skipHidden and
// skipPackages would meet them: hidden entries skipped, packages not entered, links not followed.
// Largest first; of equal sizes, the one walk() meets first, the roots walked in their order. Spread
// over the walker pool like allocatedBytesBelow; holds no more than `limit` files at any time.
// A progress object counts every regular file the search looks at (not only those kept), and a
// cancel stops it as it stops allocatedBytesBelow.
std::vector<LargeFile> largestFiles(const std::vector<Path>& roots, const LargeFileSearch& search,
                                    ScanProgress* progress = nullptr);

} // namespace FileSystem
