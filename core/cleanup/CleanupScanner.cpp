#include "cleanup/CleanupScanner.h"

#include "base/Format.h"
#include "base/Platform.h"
#include "cleanup/CleanupLocations.h"
#include "cleanup/SystemJunk.h"
#include "fs/Disk.h"
#include "fs/Entries.h"
#include "fs/NativeFolders.h"
#include "fs/Paths.h"
#include "fs/Reading.h"
#include "trash/Trash.h"
#include "trash/TrashInfo.h"

#include <QCoreApplication>

#include <algorithm>
#include <future>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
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
    return FoundFile{location, 0, group, std::move(note)};
}

// For every precious part of the caches that leads through one location, the pieces still below it.
using PreciousTails = std::vector<std::span<const std::string>>;

bool pieceMatches(std::string_view piece, std::string_view name) {
    return piece.ends_with('*') ? name.starts_with(piece.substr(0, piece.size() - 1)) : piece == name;
}

PreciousTails tailsBelow(const PreciousTails& tails, std::string_view name) {
    PreciousTails below;
    for (const std::span<const std::string>& tail : tails) {
        if (pieceMatches(tail.front(), name))
            below.push_back(tail.subspan(1));
    }
    return below;
}

// Adds the cache `item`, or, when a precious part lies inside it, its other pieces: the item stops
// above what must stay. A precious part itself, and a folder that cannot be listed to find it, are
// left out.
void appendSparing(const Path& item, const PreciousTails& tails, const std::optional<QString>& note,
                   std::vector<FoundFile>& items) {
    if (std::any_of(tails.begin(), tails.end(), [](const auto& tail) { return tail.empty(); }))
        return;
    if (tails.empty() || !FileSystem::isDirectory(item)) {
        items.push_back(unmeasured(item, kCachesGroup, note));
        return;
    }
    if (!FileSystem::canList(item))
        return;
    std::vector<std::pair<Path, PreciousTails>> pieces;
    bool holdsPrecious = false;
    for (Path& child : FileSystem::children(item, false)) {
        PreciousTails below = tailsBelow(tails, child.filename().native());
        holdsPrecious = holdsPrecious || !below.empty();
        pieces.emplace_back(std::move(child), std::move(below));
    }
    if (!holdsPrecious) {
        items.push_back(unmeasured(item, kCachesGroup, note));
        return;
    }
    for (const auto& [piece, below] : pieces)
        appendSparing(piece, below, note, items);
}

PreciousTails allPreciousParts() {
    PreciousTails tails;
    for (const std::vector<std::string>& part : CleanupLocations::preciousCacheParts())
        tails.emplace_back(part);
    return tails;
}

// Each sandboxed application's own cache, noted with its id, unless the application is gone and its whole
// data folder is listed under Leftovers.
void appendAppCaches(std::vector<FoundFile>& items) {
    std::optional<detail::Owners> owners; // only worked out when some application has a cache
    std::optional<std::vector<Path>> kept;
    for (const Path& folder : CleanupLocations::appDataFolders()) {
        for (const Path& app : FileSystem::children(folder, true)) {
            const std::optional<Path> cache = CleanupLocations::appCacheOf(app);
            if (!cache)
                continue;
            if (!owners) {
                owners = detail::installedOwners();
                kept = CleanupLocations::userDataFolders();
            }
            const QString id = QString::fromStdString(app.filename().native());
            if (!detail::isLeftoverAppData(id, *owners) && !CleanupLocations::holdsUserData(*cache, *kept))
                appendSparing(*cache, allPreciousParts(), id, items);
        }
    }
}

// The caches this platform's own layouts keep per application (browser engines, snaps), noted with the
// application; one that is or holds the user's own data is left out.
void appendPlatformAppCaches(std::vector<FoundFile>& items) {
    std::optional<std::vector<Path>> kept; // only worked out when some cache is there
    for (CleanupLocations::AppCache& cache : CleanupLocations::appCaches()) {
        if (!kept)
            kept = CleanupLocations::userDataFolders();
        if (CleanupLocations::holdsUserData(cache.path, *kept))
            continue;
        if (cache.spare)
            appendSparing(cache.path, allPreciousParts(), cache.app, items);
        else
            items.push_back(unmeasured(cache.path, kCachesGroup, cache.app));
    }
}

std::vector<FoundFile> searchFor(CleanCategory category, Date now, ScanProgress* progress, detail::Sizes sizes) {
    switch (category) {
    case CleanCategory::caches:
        return detail::caches(progress, sizes);
    case CleanCategory::logs:
        return detail::logs(progress, sizes);
    case CleanCategory::developer:
        return detail::developer(progress, sizes, now);
    case CleanCategory::leftovers:
        return detail::leftovers(progress, sizes);
    case CleanCategory::installers:
        return detail::installers(progress, sizes);
    case CleanCategory::oldDownloads:
        return detail::oldDownloads(now, progress, sizes);
    case CleanCategory::largeFiles:
        return detail::largeFiles(progress); // its search measures as it goes
    case CleanCategory::iosBackups:
        return detail::iosBackups(progress, sizes);
    case CleanCategory::trash:
        return detail::trash(progress, sizes);
    case CleanCategory::system:
        return SystemJunk::scan(progress); // measured by the search: its sizes are the tools' own
    }
    return {};
}

// The large files come measured by their own search, System's items by what the system's tools say.
bool measuredBySearch(CleanCategory category) {
    return category == CleanCategory::largeFiles || category == CleanCategory::system;
}

// A category's measured items as its list shows them: empty ones dropped, largest first (stable).
std::vector<FoundFile> listed(std::vector<FoundFile> items) {
    std::erase_if(items, [](const FoundFile& item) { return item.size <= 0; });
    std::stable_sort(items.begin(), items.end(),
                     [](const FoundFile& a, const FoundFile& b) { return a.size > b.size; });
    return items;
}

// The distinct locations among many items, each to be measured once. Two names of one entry share a
// measurement: the same path, or the same name in one folder reached by two paths (through a link);
// unless one of them is a mount root, which measures 0 where the other holds the data. Only folders are
// looked up (one question each), never the items themselves. Keeps views of the paths it is given: they
// must outlive it.
class DistinctLocations final {
public:
    // The index in locations() of the item's location.
    std::size_t add(const Path& location) {
        const std::string_view text = location.native();
        const std::size_t slash = text.rfind('/');
        const std::string_view name = slash == std::string_view::npos ? text : text.substr(slash + 1);
        if (slash == std::string_view::npos || name.empty() || name == "." || name == "..")
            return addAlone(location); // no plain name: told apart by its path alone
        const Entry entry{folderOf(slash == 0 ? text.substr(0, 1) : text.substr(0, slash)), name};
        const auto [known, added] = m_byEntry.try_emplace(entry, m_locations.size());
        if (!added) {
            const Path& first = *m_locations[known->second];
            if (first.native() == text || (!FileSystem::Native::isMountPoint(first.native()) &&
                                           !FileSystem::Native::isMountPoint(location.native())))
                return known->second;
            return addAlone(location);
        }
        m_locations.push_back(&location);
        return known->second;
    }
    std::vector<Path> locations() const {
        std::vector<Path> paths;
        paths.reserve(m_locations.size());
        for (const Path* location : m_locations)
            paths.push_back(*location);
        return paths;
    }

private:
    // A folder (an index of its own, shared by every path that leads to it) and a name in it.
    using Entry = std::pair<std::size_t, std::string_view>;
    struct EntryHash {
        std::size_t operator()(const Entry& entry) const {
            return std::hash<std::string_view>()(entry.second) * 31 + entry.first;
        }
    };

    std::size_t addAlone(const Path& location) {
        m_locations.push_back(&location);
        return m_locations.size() - 1;
    }

    // Links on the way are followed: a folder reached through a link is the same folder. A folder that
    // cannot be reached gets an index of its own.
    std::size_t folderOf(std::string_view path) {
        if (const auto known = m_folderByPath.find(path); known != m_folderByPath.end())
            return known->second;
        std::size_t index = m_folderByPath.size();
        if (const std::optional<FileSystem::FileId> id = FileSystem::fileId(Path(std::string(path))))
            index = m_folderById.try_emplace(std::pair{id->device, id->inode}, index).first->second;
        m_folderByPath.emplace(path, index);
        return index;
    }

    std::vector<const Path*> m_locations;
    std::unordered_map<std::string_view, std::size_t> m_folderByPath;
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> m_folderById;
    std::unordered_map<Entry, std::size_t, EntryHash> m_byEntry;
};

} // namespace

bool tickedByDefault(CleanCategory category, const FoundFile& item) {
    if (category == CleanCategory::system)
        return !item.needsPermission;
    return category.isSafe();
}

std::vector<FoundFile> scan(CleanCategory category) {
    return scan(category, std::chrono::system_clock::now());
}

std::vector<FoundFile> scan(CleanCategory category, Date now) {
    return scan(category, now, nullptr);
}

std::vector<FoundFile> scan(CleanCategory category, Date now, ScanProgress* progress) {
    if (isCancelled(progress))
        return {};
    std::vector<FoundFile> items = searchFor(category, now, progress, detail::Sizes::measured);
    // Stopped half way, the list lacks items and sizes: nobody may take it for the category's contents.
    if (isCancelled(progress))
        return {};
    return listed(std::move(items));
}

AllItems scanAll(Date now, ScanProgress* progress) {
    // The searches are independent and mostly one thread's work. Leftovers, which asks after every
    // installed application first, takes about as long as the eight others together: it runs beside
    // them, on one thread more (each thread that allocates costs the process an arena of its own).
    std::future<std::vector<FoundFile>> leftovers = std::async(std::launch::async, [now, progress] {
        return searchFor(CleanCategory::leftovers, now, progress, detail::Sizes::unmeasured);
    });
    AllItems found;
    for (const CleanCategory category : CleanCategory::allCases()) {
        if (category != CleanCategory::leftovers)
            found[category.index()] = searchFor(category, now, progress, detail::Sizes::unmeasured);
    }
    found[CleanCategory(CleanCategory::leftovers).index()] = leftovers.get();
    if (isCancelled(progress))
        return {};
    // Every category's items measured at one moment, each distinct location once; the large files
    // come measured by their own search.
    DistinctLocations distinct;
    std::array<std::vector<std::size_t>, std::tuple_size_v<AllItems>> slots;
    for (const CleanCategory category : CleanCategory::allCases()) {
        if (measuredBySearch(category))
            continue;
        for (const FoundFile& item : found[category.index()])
            slots[category.index()].push_back(distinct.add(item.url));
    }
    const std::vector<std::int64_t> sizes = Disk::sizes(distinct.locations(), progress);
    if (isCancelled(progress))
        return {};
    for (const CleanCategory category : CleanCategory::allCases()) {
        std::vector<FoundFile>& items = found[category.index()];
        if (!measuredBySearch(category)) {
            for (std::size_t i = 0; i < items.size(); ++i)
                items[i].size = sizes[slots[category.index()][i]];
        }
        items = listed(std::move(items));
    }
    return found;
}

Path home() {
    return FileSystem::home();
}

Path trashPath() {
    return FileSystem::homeTrashFiles();
}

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
    if (FileSystem::exists(files))
        return false;
    // Not there: a Trash never used is empty, not locked. But absence only counts when it is seen,
    // not when a folder on the way cannot be read; so the nearest folder that exists must be listable.
    for (Path folder = files.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (FileSystem::exists(folder))
            return FileSystem::canList(folder);
        if (folder == folder.root_path())
            break;
    }
    return false;
}

namespace detail {

std::vector<FoundFile> measureAll(std::vector<FoundFile> items, ScanProgress* progress, Sizes sizes) {
    if (sizes == Sizes::unmeasured || isCancelled(progress))
        return items;
    std::vector<Path> locations;
    locations.reserve(items.size());
    for (const FoundFile& item : items)
        locations.push_back(item.url);
    const std::vector<std::int64_t> measured = Disk::sizes(locations, progress);
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].size = measured[i];
    return items;
}

std::vector<SearchRoot> searchRoots(const std::vector<std::pair<Path, QString>>& folders) {
    std::vector<SearchRoot> roots;
    std::vector<FileSystem::FileId> ids;
    std::vector<Path> canonical;
    for (const auto& [path, group] : folders) {
        const std::optional<FileSystem::FileId> id = FileSystem::fileId(path);
        if (!id || std::find(ids.begin(), ids.end(), *id) != ids.end() || !FileSystem::isUsableBaseFolder(path))
            continue;
        std::error_code error;
        Path real = std::filesystem::canonical(path, error);
        if (error)
            continue;
        ids.push_back(*id);
        // The walks never follow a link, so a folder given as one is searched at its target.
        const std::optional<FileSystem::Info> own = FileSystem::info(path);
        roots.push_back({own && own->kind == FileSystem::Kind::symlink ? real : path, group, {}});
        canonical.push_back(std::move(real));
    }
    for (std::size_t outer = 0; outer < roots.size(); ++outer) {
        for (std::size_t inner = 0; inner < roots.size(); ++inner) {
            const Path relative = canonical[inner].lexically_relative(canonical[outer]);
            if (inner != outer && !relative.empty() && *relative.begin() != "..")
                roots[outer].inner.push_back(roots[outer].path / relative);
        }
    }
    return roots;
}

bool isInnerRoot(const SearchRoot& root, const Path& path) {
    return std::find(root.inner.begin(), root.inner.end(), path) != root.inner.end();
}

std::vector<FoundFile> caches(ScanProgress* progress, Sizes sizes) {
    const Path base = home();
    std::unordered_set<std::string> developerFolders;
    for (const DeveloperPath& entry : allDeveloperPaths())
        developerFolders.insert(entry.path.native());
    const std::string ownIdentifier = Platform::ownBundleIdentifier().value_or(QString()).toStdString();

    // The first layout's caches folder, then this platform's, each folder once.
    std::vector<std::pair<Path, QString>> folders{{base / "Library/Caches", kCachesGroup}};
    for (const Path& folder : CleanupLocations::cacheFolders())
        folders.emplace_back(folder, kCachesGroup);
    const PreciousTails precious = allPreciousParts();
    std::vector<FoundFile> items;
    for (const SearchRoot& root : searchRoots(folders)) {
        // Under its application name our own cache only sits in this platform's folders.
        const bool platformFolder = root.path != folders.front().first;
        for (const Path& child : FileSystem::children(root.path, true)) {
            const std::string name = child.filename().native();
            if (name.starts_with("com.apple.") || (!ownIdentifier.empty() && name == ownIdentifier) ||
                developerFolders.contains(child.native()) || isInnerRoot(root, child) ||
                (platformFolder && CleanupLocations::isOwnCacheName(name)))
                continue;
            if (platformFolder)
                appendSparing(child, tailsBelow(precious, name), std::nullopt, items);
            else
                items.push_back(unmeasured(child, kCachesGroup));
        }
    }
    appendAppCaches(items);
    appendPlatformAppCaches(items);
    return measureAll(std::move(items), progress, sizes);
}

std::vector<FoundFile> logs(ScanProgress* progress, Sizes sizes) {
    std::vector<FoundFile> items;
    for (const Path& child : FileSystem::children(home() / "Library/Logs", true))
        items.push_back(unmeasured(child, kLogsGroup));
    for (const Path& log : CleanupLocations::logs())
        items.push_back(unmeasured(log, kLogsGroup));
    // An application's log folder, noted with the application; one that is or holds the user's own data
    // is left out, as its caches are.
    std::optional<std::vector<Path>> kept;
    for (CleanupLocations::AppCache& log : CleanupLocations::appLogs()) {
        if (!kept)
            kept = CleanupLocations::userDataFolders();
        if (!CleanupLocations::holdsUserData(log.path, *kept))
            items.push_back(unmeasured(log.path, kLogsGroup, log.app));
    }
    return measureAll(std::move(items), progress, sizes);
}

std::vector<FoundFile> developer(ScanProgress* progress, Sizes sizes, Date now) {
    std::vector<FoundFile> items;
    // A caches folder placed where the first layout's is makes two rows name one folder; it counts once.
    std::vector<FileSystem::FileId> seen;
    const std::vector<Path> kept = CleanupLocations::userDataFolders();
    for (const DeveloperPath& entry : allDeveloperPaths()) {
        const std::optional<FileSystem::FileId> id = FileSystem::fileId(entry.path, false);
        if (!id || std::find(seen.begin(), seen.end(), *id) != seen.end())
            continue;
        // A link on the way (~/.cargo linked to a folder of the user's) makes the row name something else,
        // and a row that is or holds the user's own folder is theirs.
        if (!CleanupLocations::isReachedWithoutLinks(entry.path) || CleanupLocations::holdsUserData(entry.path, kept))
            continue;
        seen.push_back(*id);
        items.push_back(unmeasured(entry.path, kDeveloperGroup, entry.label));
    }
    for (FoundFile& item : projectFolders(progress, now))
        items.push_back(std::move(item));
    return measureAll(std::move(items), progress, sizes);
}

std::vector<FoundFile> iosBackups(ScanProgress* progress, Sizes sizes) {
    std::vector<FoundFile> items;
    for (const Path& child : FileSystem::children(home() / "Library/Application Support/MobileSync/Backup", true)) {
        std::optional<QString> note;
        std::optional<Date> backedUp;
        if (const auto info = FileSystem::info(child); info && info->modified) {
            note =
                QCoreApplication::translate("CleanupScanner", "Backed up %1").arg(Format::mediumDate(*info->modified));
            backedUp = info->modified;
        }
        FoundFile item = unmeasured(child, kBackupsGroup, std::move(note));
        item.notedDate = backedUp;
        items.push_back(std::move(item));
    }
    return measureAll(std::move(items), progress, sizes);
}

std::vector<FoundFile> trash(ScanProgress* progress, Sizes sizes) {
    std::vector<FileSystem::TrashItem> contents = FileSystem::trashContents();
    std::erase_if(contents, [](const FileSystem::TrashItem& child) { return child.path.filename() == ".DS_Store"; });
    std::vector<Path> paths;
    paths.reserve(contents.size());
    for (const FileSystem::TrashItem& child : contents)
        paths.push_back(child.path);
    // An item without a readable record is listed all the same, by its place in the Trash alone.
    const std::vector<std::optional<FileSystem::TrashRecord>> records = FileSystem::trashRecords(paths);
    std::vector<FoundFile> items;
    items.reserve(contents.size());
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // No note: where it came from and when it went are fields of their own.
        FoundFile item = unmeasured(contents[i].path, kTrashGroup);
        item.found = contents[i].identity;
        if (records[i]) {
            item.origin = records[i]->originalPath;
            item.deletedAt = records[i]->deletedAt;
        }
        items.push_back(std::move(item));
    }
    return measureAll(std::move(items), progress, sizes);
}

} // namespace detail

} // namespace CleanupScanner
