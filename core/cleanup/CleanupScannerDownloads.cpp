// The searches over the user's own folders: installers, old downloads and large files.
#include "cleanup/CleanupScanner.h"

#include "base/Format.h"
#include "base/Preferences.h"
#include "cleanup/CleanupLocations.h"
#include "fs/Paths.h"
#include "fs/Reading.h"
#include "fs/Sizes.h"
#include "fs/Walk.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace CleanupScanner {

namespace {

constexpr std::size_t kLargeFilesLimit = 300;

std::string asciiLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

bool hasInstallerExtension(std::string_view name) {
    return isInstallerExtension(asciiLower(FileSystem::extension(name)));
}

// The folders a search looks in: the first layout's, in their order, labelled with their names; then the
// user's folders as the desktop names them, labelled with their own names (oldDownloads labels all its
// items "Downloads"); each folder once.
std::vector<detail::SearchRoot> userFolders(std::initializer_list<const char*> names,
                                            std::initializer_list<CleanupLocations::UserFolder> roles,
                                            const std::optional<QString>& group = std::nullopt) {
    const Path base = home();
    std::vector<std::pair<Path, QString>> folders;
    for (const char* name : names)
        folders.emplace_back(base / name, group.value_or(QString::fromLatin1(name)));
    for (const CleanupLocations::UserFolder role : roles) {
        if (const std::optional<Path> folder = CleanupLocations::userFolder(role))
            folders.emplace_back(*folder, group.value_or(QString::fromStdString(folder->filename().native())));
    }
    return detail::searchRoots(folders);
}

// The direct children of every downloads folder, hidden ones left out, each folder once (a downloads
// folder inside another is listed for itself, not as a child of the outer one), with their attributes.
std::vector<FileSystem::ChildInfo> downloadsChildren(const QString& group) {
    std::vector<FileSystem::ChildInfo> children;
    for (const detail::SearchRoot& root :
         userFolders({"Downloads"}, {CleanupLocations::UserFolder::downloads}, group)) {
        for (FileSystem::ChildInfo& child : FileSystem::childrenWithInfo(root.path, true)) {
            if (!detail::isInnerRoot(root, child.path))
                children.push_back(std::move(child));
        }
    }
    return children;
}

} // namespace

bool isInstallerExtension(std::string_view lowerCaseExtension) {
    static constexpr std::array<std::string_view, 5> kExtensions{"dmg", "pkg", "mpkg", "iso", "xip"};
    return std::find(kExtensions.begin(), kExtensions.end(), lowerCaseExtension) != kExtensions.end() ||
           CleanupLocations::isInstallerExtension(lowerCaseExtension);
}

namespace detail {

std::vector<FoundFile> installers(ScanProgress* progress, Sizes sizes) {
    using CleanupLocations::UserFolder;
    const FileSystem::WalkOptions options{
        .skipHidden = true, .skipPackages = true, .stat = FileSystem::WalkStat::none, .progress = progress};
    std::vector<FoundFile> items;
    for (const SearchRoot& root : userFolders({"Downloads", "Desktop", "Documents"},
                                              {UserFolder::downloads, UserFolder::desktop, UserFolder::documents})) {
        const QString& group = root.group;
        FileSystem::walk(root.path, options, [&](const FileSystem::WalkEntry& entry) {
            if (entry.level() > 2 || (!root.inner.empty() && isInnerRoot(root, entry.path())))
                return FileSystem::WalkControl::skipDescendants;
            if (hasInstallerExtension(entry.name()))
                items.push_back(FoundFile{entry.path(), 0, group, std::nullopt});
            // Entries at depth 3 are never looked at, so the walk need not go below depth 2.
            return entry.level() == 2 ? FileSystem::WalkControl::skipDescendants : FileSystem::WalkControl::proceed;
        });
    }
    return measureAll(std::move(items), progress, sizes);
}

std::vector<FoundFile> oldDownloads(Date now, ScanProgress* progress, Sizes sizes) {
    const Date cutoff = Preferences::daysBefore(now, Preferences::value(Preferences::oldDownloadDays));
    const QString group = QStringLiteral("Downloads");

    std::vector<FoundFile> items;
    for (const auto& [child, info] : downloadsChildren(group)) {
        if (hasInstallerExtension(child.filename().native()) || !info)
            continue;
        std::optional<Date> newest;
        for (const std::optional<Date>& date : {info->modified, info->added, info->created, info->lastUsed}) {
            if (date && (!newest || *date > *newest))
                newest = date;
        }
        if (!newest || *newest >= cutoff)
            continue;
        FoundFile item{
            child, 0, group,
            QCoreApplication::translate("CleanupScanner", "Last touched %1").arg(Format::relativeAge(*newest, now))};
        item.notedDate = newest;
        items.push_back(std::move(item));
    }
    return measureAll(std::move(items), progress, sizes);
}

std::vector<FoundFile> largeFiles(ScanProgress* progress) {
    const std::int64_t threshold = static_cast<std::int64_t>(Preferences::value(Preferences::largeFileMB)) * 1'000'000;
    using CleanupLocations::UserFolder;
    const std::vector<SearchRoot> roots =
        userFolders({"Downloads", "Documents", "Desktop", "Movies"},
                    {UserFolder::downloads, UserFolder::documents, UserFolder::desktop, UserFolder::videos});
    std::vector<Path> paths;
    paths.reserve(roots.size());
    for (const SearchRoot& root : roots)
        paths.push_back(root.path);

    // Only the best 300 are ever held, so memory stays flat however many files qualify.
    FileSystem::LargeFileSearch search;
    search.threshold = threshold;
    search.limit = kLargeFilesLimit;
    search.skipFolder = [&roots](std::size_t root, const Path& folder) {
        return !roots[root].inner.empty() && isInnerRoot(roots[root], folder);
    };
    // Only the levels where an inner root lies are asked about, so a deep tree costs no path per folder.
    for (const SearchRoot& root : roots) {
        std::size_t deepest = 0;
        for (const Path& inner : root.inner) {
            const Path relative = inner.lexically_relative(root.path);
            deepest = std::max<std::size_t>(deepest, std::distance(relative.begin(), relative.end()));
        }
        search.skipDepths.push_back(deepest);
    }
    std::vector<FoundFile> items;
    for (FileSystem::LargeFile& file : FileSystem::largestFiles(paths, search, progress))
        items.push_back(FoundFile{std::move(file.path), file.allocatedBytes, roots[file.root].group, std::nullopt});
    return items;
}

} // namespace detail

} // namespace CleanupScanner
