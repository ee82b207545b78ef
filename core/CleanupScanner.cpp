/*
 * Turns a cleanup category into a list of items with their disk usage, largest first. scan picks
 * the search for the category; the searches written here collect candidates with size 0 and pass
 * them to measureAll, which sizes them in one batch, and scan then drops what stayed empty and
 * sorts the rest. Cache and developer folders overlap, so caches leaves out the paths that
 * allDeveloperPaths names, and searchRoots keeps one folder reached under two names from being
 * listed twice. canReadTrash stands apart: it tells an empty Trash from one that cannot be read.
 */
#include "CleanupScanner.h"

#include "CleanupLocations.h"
#include "Disk.h"
#include "FileSystem.h"
#include "Format.h"
#include "Platform.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace CleanupScanner {

namespace {

const QString kCachesGroup = QStringLiteral("App Caches");
const QString kLogsGroup = QStringLiteral("Logs");
const QString kDeveloperGroup = QStringLiteral("Developer Junk");
const QString kBackupsGroup = QStringLiteral("iPhone Backups");
const QString kTrashGroup = QStringLiteral("Trash");

// Every child of a folder becomes one item measured as a whole, once the list is complete.
FoundFile unmeasured(const Path& location, const QString& group, std::optional<QString> note = std::nullopt) {
    // The 0 is only a placeholder: scan erases items of size 0, so a list built from these has to
    // pass through measureAll or it would come out empty.
    return FoundFile{location, 0, group, std::move(note)};
}

// Each sandboxed application's own cache, noted with its id, unless the application is gone and its whole
// data folder is listed under Leftovers.
void appendAppCaches(std::vector<FoundFile>& items) {
    std::optional<detail::Owners> owners; // only worked out when some application has a cache
    for (const Path& folder : CleanupLocations::appDataFolders()) {
        for (const Path& app : FileSystem::children(folder, true)) {
            const Path cache = CleanupLocations::appCacheOf(app);
            if (!FileSystem::exists(cache))
                continue;
            if (!owners)
                owners = detail::installedOwners();
            // The name of the application's data folder serves as its id, both for the leftover
            // check and as the note.
            const QString id = QString::fromStdString(app.filename().native());
            if (!detail::isLeftoverAppData(id, *owners))
                items.push_back(unmeasured(cache, kCachesGroup, id));
        }
    }
}

// Only oldDownloads depends on the present moment, so it alone is handed now.
std::vector<FoundFile> searchFor(CleanCategory category, Date now) {
    switch (category) {
    case CleanCategory::caches:
        return detail::caches();
    case CleanCategory::logs:
        return detail::logs();
    case CleanCategory::developer:
        return detail::developer();
    case CleanCategory::leftovers:
        return detail::leftovers();
    case CleanCategory::installers:
        return detail::installers();
    case CleanCategory::oldDownloads:
        return detail::oldDownloads(now);
    case CleanCategory::largeFiles:
        return detail::largeFiles();
    case CleanCategory::iosBackups:
        return detail::iosBackups();
    case CleanCategory::trash:
        return detail::trash();
    }
    // Reached only by a value outside the listed cases, which then yields no items.
    return {};
}

} // namespace

std::vector<FoundFile> scan(CleanCategory category) {
    return scan(category, std::chrono::system_clock::now());
}

std::vector<FoundFile> scan(CleanCategory category, Date now) {
    std::vector<FoundFile> items = searchFor(category, now);
    // Besides empty folders this removes items that vanished before they were measured, since
    // Disk::sizes reports 0 for them.
    std::erase_if(items, [](const FoundFile& item) { return item.size <= 0; });
    // Stable, so items of equal size keep the order in which the search found them: sizes 5 (a), 9
    // (b), 5 (c) become b, a, c.
    std::stable_sort(items.begin(), items.end(),
                     [](const FoundFile& a, const FoundFile& b) { return a.size > b.size; });
    return items;
}

Path home() {
    return FileSystem::home();
}

Path trashPath() {
    return FileSystem::homeTrashFiles();
}

// Names candidates without checking that they exist; developer drops the missing ones. caches
// compares these paths as text with the children it lists, so a suffix must be spelled exactly as
// the folder is, without a trailing slash, or its contents would be listed in both categories.
std::vector<DeveloperPath> developerPaths() {
    static constexpr std::pair<const char*, const char*> kSuffixes[] = {
        {"Library/Developer/Xcode/DerivedData", "Xcode build output"},
        {"Library/Developer/Xcode/Archives", "Xcode archives"},
        {"Library/Developer/Xcode/iOS DeviceSupport", "iOS device symbols"},
        {"Library/Developer/CoreSimulator/Caches", "Simulator caches"},
        {"Library/Caches/Homebrew", "Homebrew downloads"},
        {"Library/Caches/pip", "pip cache"},
        {"Library/Caches/Yarn", "Yarn cache"},
        {"Library/Caches/CocoaPods", "CocoaPods cache"},
        {"Library/Caches/go-build", "Go build cache"},
        {"Library/Caches/ms-playwright", "Playwright browsers"},
        {"Library/Caches/org.swift.swiftpm", "Swift package cache"},
        {".npm/_cacache", "npm cache"},
        {".gradle/caches", "Gradle cache"},
        {".cargo/registry/cache", "Cargo crate cache"},
    };
    const Path base = home();
    std::vector<DeveloperPath> paths;
    paths.reserve(std::size(kSuffixes));
    for (const auto& [suffix, label] : kSuffixes)
        paths.push_back({base / suffix, QString::fromLatin1(label)});
    return paths;
}

// The order matters to developer: when two rows lead to the same folder, the earlier one supplies
// the path and the label.
std::vector<DeveloperPath> allDeveloperPaths() {
    std::vector<DeveloperPath> paths = developerPaths();
    for (DeveloperPath& entry : CleanupLocations::developerPaths())
        paths.push_back(std::move(entry));
    return paths;
}

bool canReadTrash() {
    const Path files = trashPath();
    if (FileSystem::canList(files))
        return true;
    // It exists but could not be listed, so it is locked rather than empty.
    if (FileSystem::exists(files))
        return false;
    // Not there: a Trash never used is empty, not locked. But absence only counts when it is seen,
    // not when a folder on the way cannot be read; so the nearest folder that exists must be listable.
    for (Path folder = files.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        // With /h/a/files and /h/a both absent, the loop passes /h/a, finds /h, and the answer is
        // whether /h can be listed.
        if (FileSystem::exists(folder))
            return FileSystem::canList(folder);
        // The parent of the root path is the root itself, so without this stop the loop would not
        // end for an absolute path.
        if (folder == folder.root_path())
            break;
    }
    return false;
}

namespace detail {

// Asks for all sizes in a single call. Disk::sizes returns one entry per location in the same
// order, which is what lets sizes[i] belong to items[i].
std::vector<FoundFile> measureAll(std::vector<FoundFile> items) {
    std::vector<Path> locations;
    locations.reserve(items.size());
    for (const FoundFile& item : items)
        locations.push_back(item.url);
    const std::vector<std::int64_t> sizes = Disk::sizes(locations);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].size = sizes[i];
    return items;
}

// Reduces the folders to those that exist, each once, and records for every root which of the
// other roots lie inside it. The first spelling of a folder wins and is kept as given, which
// caches relies on to recognise its first folder.
std::vector<SearchRoot> searchRoots(const std::vector<std::pair<Path, QString>>& folders) {
    std::vector<SearchRoot> roots;
    std::vector<FileSystem::FileId> ids;
    std::vector<Path> canonical;
    for (const auto& [path, group] : folders) {
        const std::optional<FileSystem::FileId> id = FileSystem::fileId(path);
        if (!id || std::find(ids.begin(), ids.end(), *id) != ids.end())
            continue;
        std::error_code error;
        Path real = std::filesystem::canonical(path, error);
        if (error)
            continue;
        // The three lists grow together, after both checks have passed, so canonical[i] stays the
        // resolved path of roots[i] in the loops below.
        ids.push_back(*id);
        canonical.push_back(std::move(real));
        roots.push_back({path, group, {}});
    }
    for (std::size_t outer = 0; outer < roots.size(); ++outer) {
        for (std::size_t inner = 0; inner < roots.size(); ++inner) {
            // Resolved paths are compared so that links do not hide nesting. For outer /d/c, inner
            // /d/c/x gives "x" and counts as inside, while /d/y gives "../../y" or the like,
            // starting with "..", and does not.
            const Path relative = canonical[inner].lexically_relative(canonical[outer]);
            // The result is joined to the root's own spelling, not the resolved one: for a root
            // /h/link that resolves to /d/c, inner /d/c/x is stored as /h/link/x, the form in
            // which listing the root returns it.
            if (inner != outer && !relative.empty() && *relative.begin() != "..")
                roots[outer].inner.push_back(roots[outer].path / relative);
        }
    }
    return roots;
}

bool isInnerRoot(const SearchRoot& root, const Path& path) {
    return std::find(root.inner.begin(), root.inner.end(), path) != root.inner.end();
}

std::vector<FoundFile> caches() {
    const Path base = home();
    std::unordered_set<std::string> developerFolders;
    // These folders are offered under Developer Junk, so leaving them out here keeps the same
    // bytes from being counted in two categories.
    for (const DeveloperPath& entry : allDeveloperPaths())
        developerFolders.insert(entry.path.native());
    const std::string ownIdentifier = Platform::ownBundleIdentifier().value_or(QString()).toStdString();

    // The first layout's caches folder, then this platform's, each folder once.
    std::vector<std::pair<Path, QString>> folders{{base / "Library/Caches", kCachesGroup}};
    for (const Path& folder : CleanupLocations::cacheFolders())
        folders.emplace_back(folder, kCachesGroup);
    std::vector<FoundFile> items;
    for (const SearchRoot& root : searchRoots(folders)) {
        // Under its application name our own cache only sits in this platform's folders.
        const bool platformFolder = root.path != folders.front().first;
        for (const Path& child : FileSystem::children(root.path, true)) {
            const std::string name = child.filename().native();
            // A child that is itself a root is skipped because its contents are listed in that
            // root's own turn; taking it whole here as well would count them twice.
            if (name.starts_with("com.apple.") || (!ownIdentifier.empty() && name == ownIdentifier) ||
                developerFolders.contains(child.native()) || isInnerRoot(root, child) ||
                (platformFolder && CleanupLocations::isOwnCacheName(name)))
                continue;
            items.push_back(unmeasured(child, kCachesGroup));
        }
    }
    // Added before measuring, because these items also start at size 0.
    appendAppCaches(items);
    return measureAll(std::move(items));
}

std::vector<FoundFile> logs() {
    std::vector<FoundFile> items;
    for (const Path& child : FileSystem::children(home() / "Library/Logs", true))
        items.push_back(unmeasured(child, kLogsGroup));
    for (const Path& log : CleanupLocations::logs())
        items.push_back(unmeasured(log, kLogsGroup));
    return measureAll(std::move(items));
}

std::vector<FoundFile> developer() {
    std::vector<FoundFile> items;
    // A caches folder placed where the first layout's is makes two rows name one folder; it counts once.
    std::vector<FileSystem::FileId> seen;
    for (const DeveloperPath& entry : allDeveloperPaths()) {
        const std::optional<FileSystem::FileId> id = FileSystem::fileId(entry.path, false);
        // A missing folder has no id and is dropped here. Comparing ids instead of paths is what
        // catches two different spellings of one folder.
        if (!id || std::find(seen.begin(), seen.end(), *id) != seen.end())
            continue;
        seen.push_back(*id);
        items.push_back(unmeasured(entry.path, kDeveloperGroup, entry.label));
    }
    return measureAll(std::move(items));
}

std::vector<FoundFile> iosBackups() {
    std::vector<FoundFile> items;
    for (const Path& child : FileSystem::children(home() / "Library/Application Support/MobileSync/Backup", true)) {
        std::optional<QString> note;
        // The date is the backup folder's modification time; when it cannot be read, the backup is
        // still listed, only without a note.
        if (const auto info = FileSystem::info(child); info && info->modified)
            note = QStringLiteral("Backed up ") + Format::mediumDate(*info->modified);
        items.push_back(unmeasured(child, kBackupsGroup, std::move(note)));
    }
    return measureAll(std::move(items));
}

std::vector<FoundFile> trash() {
    std::vector<FoundFile> items;
    for (const Path& child : FileSystem::trashItems()) {
        // Finder keeps its view settings in this file, so it is not something the user threw away.
        if (child.filename() == ".DS_Store")
            continue;
        items.push_back(unmeasured(child, kTrashGroup));
    }
    return measureAll(std::move(items));
}

} // namespace detail

} // namespace CleanupScanner
