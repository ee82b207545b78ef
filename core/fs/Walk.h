#pragma once

#include "fs/Entries.h"

#include <functional>
#include <string_view>

struct ScanProgress;

// The deep walk: every entry below a folder, on trees of any depth and size.
namespace FileSystem {

enum class WalkStat : std::uint8_t {
    none,         // kind only (from the directory entry where the file system gives it)
    regularFiles, // full Info for regular files, kind only for the rest
    all,          // full Info for every entry
};

struct WalkOptions {
    bool skipHidden = false;   // hidden entries are neither reported nor entered
    bool skipPackages = false; // packages are reported but not entered
    WalkStat stat = WalkStat::none;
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

enum class WalkControl : std::uint8_t { proceed, skipDescendants };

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

} // namespace FileSystem
