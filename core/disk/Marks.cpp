/*
 * Decides which cleanup category or application an entry of a scanned tree belongs to. The
 * constructor reads the location tables into one map of exact paths and two sets of parent paths.
 * markOf turns a node into its full path, then tries the exact map, the parent sets and finally
 * the tests on the entry itself. The first match wins, so the order of the tests is part of the
 * result.
 */
#include "disk/Marks.h"

#include "cleanup/CleanupLocations.h"
#include "cleanup/CleanupScanner.h"
#include "fs/Paths.h"
#include "trash/Trash.h"

#include <fstream>

namespace DiskUsage {

namespace {

// What a cache directory tag begins with (https://bford.info/cachedir/), as the search for build
// output checks it: a file of that name alone is no tag.
constexpr std::string_view kTagSignature = "Signature: 8a477f597d28d172789f06886806bc55";

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/", and text without a slash gives an
// empty string.
std::string parentText(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool isTagged(const Tree& tree, Node folder) {
    for (const Node child : tree.children(folder)) {
        if (tree.name(child) != "CACHEDIR.TAG" || tree.kind(child) != NodeKind::file)
            continue;
        std::ifstream tag(tree.path(child), std::ios::binary);
        // A file shorter than the signature puts the stream in a failed state, as does one that
        // cannot be opened, so both return false below.
        std::string head(kTagSignature.size(), '\0');
        tag.read(head.data(), static_cast<std::streamsize>(head.size()));
        return tag && head == kTagSignature;
    }
    return false;
}

} // namespace

MarkIndex::MarkIndex() {
    // emplace leaves a path that is already there alone, so where two tables name the same path
    // the one read first keeps it.
    const auto exact = [this](const Path& path, Mark mark) { m_exact.emplace(path.native(), std::move(mark)); };
    for (const Path& folder : CleanupLocations::cacheFolders())
        m_cacheParents.insert(folder.native());
    m_cacheParents.insert((FileSystem::home() / "Library" / "Caches").native());
    for (const CleanupLocations::AppCache& cache : CleanupLocations::appCaches())
        exact(cache.path, Mark{CleanCategory::caches, cache.app});
    for (const Path& log : CleanupLocations::logs())
        exact(log, Mark{CleanCategory::logs, {}});
    for (const CleanupScanner::DeveloperPath& tool : CleanupScanner::allDeveloperPaths())
        exact(tool.path, Mark{CleanCategory::developer, {}});
    exact(FileSystem::homeTrash(), Mark{CleanCategory::trash, {}});
    for (const Path& folder : CleanupLocations::appDataFolders())
        m_appParents.insert(folder.native());
}

std::optional<Mark> MarkIndex::markOf(const Tree& tree, Node node) const {
    if (node >= tree.nodeCount() || tree.removed(node))
        return std::nullopt;
    const std::string path = tree.path(node).native();
    // Before the parent rule, because only the exact entry carries the application's name.
    if (const auto found = m_exact.find(path); found != m_exact.end())
        return found->second;
    const std::string parent = parentText(path);
    const std::string_view name = tree.name(node);
    if (m_cacheParents.count(parent) != 0 && !CleanupLocations::isOwnCacheName(name))
        return Mark{CleanCategory::caches, {}};
    if (tree.kind(node) == NodeKind::folder) {
        if (m_appParents.count(parent) != 0)
            return Mark{std::nullopt, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))};
        // Kept after the set lookups: it lists the folder's children and may open a file.
        if (isTagged(tree, node))
            return Mark{CleanCategory::developer, {}};
    }
    if (tree.kind(node) == NodeKind::file) {
        const std::string extension = lowerAscii(FileSystem::extension(name));
        if (!extension.empty() && CleanupScanner::isInstallerExtension(extension))
            return Mark{CleanCategory::installers, {}};
    }
    return std::nullopt;
}

std::optional<Mark> markOf(const Tree& tree, Node node) {
    return MarkIndex().markOf(tree, node);
}

} // namespace DiskUsage
