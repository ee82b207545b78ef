#pragma once

#include "base/Models.h"
#include "disk/DiskTree.h"

#include <QString>

#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

// What the cleanup engine knows about the entries of a disk map: which ones a cleanup category would
// list, and which folders are one application's.
namespace DiskUsage {

struct Mark {
    std::optional<CleanCategory> category; // the category that would list it
    QString application;                   // the application it belongs to; empty when none is known
    friend bool operator==(const Mark&, const Mark&) = default;
};

// The cleanup engine's locations under the current environment (the home, the XDG folders), read
// once: ask it for every entry of a map. Safe to read from any thread after it is made.
class MarkIndex final {
public:
    MarkIndex();
    // None when no category would list the entry and it is no application's folder. Categories: App
    // Caches (each child of a caches folder, an application's own cache), Logs (the log files the
    // table names), Developer Junk (the tool folders, and build output tagged with CACHEDIR.TAG),
    // Installers (by extension), Trash (the home Trash). Applications: the sandboxed applications'
    // data folders, named by their ids, and the application caches the tables name.
    std::optional<Mark> markOf(const Tree& tree, Node node) const;

private:
    std::unordered_map<std::string, Mark> m_exact;
    std::unordered_set<std::string> m_cacheParents; // whose children are caches
    std::unordered_set<std::string> m_appParents;   // whose children are applications' data, by id
};

// One entry's mark (reads the locations each time: for many entries make a MarkIndex once).
std::optional<Mark> markOf(const Tree& tree, Node node);

} // namespace DiskUsage
