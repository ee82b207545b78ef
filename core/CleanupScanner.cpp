#include "CleanupScanner.h"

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

// Every child of a folder becomes one item measured as a whole.
FoundFile measured(const Path& location, const QString& group, std::optional<QString> note = std::nullopt) {
    return FoundFile{location, Disk::size(location), group, std::move(note)};
}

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
    return {};
}

} // namespace

std::vector<FoundFile> scan(CleanCategory category) {
    return scan(category, std::chrono::system_clock::now());
}

std::vector<FoundFile> scan(CleanCategory category, Date now) {
    std::vector<FoundFile> items = searchFor(category, now);
    std::erase_if(items, [](const FoundFile& item) { return item.size <= 0; });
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

std::vector<FoundFile> caches() {
    const Path base = home();
    std::unordered_set<std::string> developerFolders;
    for (const DeveloperPath& entry : developerPaths())
        developerFolders.insert(entry.path.native());
    const std::string ownIdentifier = Platform::ownBundleIdentifier().value_or(QString()).toStdString();

    std::vector<FoundFile> items;
    for (const Path& child : FileSystem::children(base / "Library/Caches", true)) {
        const std::string name = child.filename().native();
        if (name.starts_with("com.apple.") || (!ownIdentifier.empty() && name == ownIdentifier) ||
            developerFolders.contains(child.native()))
            continue;
        items.push_back(measured(child, kCachesGroup));
    }
    return items;
}

std::vector<FoundFile> logs() {
    std::vector<FoundFile> items;
    for (const Path& child : FileSystem::children(home() / "Library/Logs", true))
        items.push_back(measured(child, kLogsGroup));
    return items;
}

std::vector<FoundFile> developer() {
    std::vector<FoundFile> items;
    for (const DeveloperPath& entry : developerPaths()) {
        if (FileSystem::exists(entry.path))
            items.push_back(measured(entry.path, kDeveloperGroup, entry.label));
    }
    return items;
}

std::vector<FoundFile> iosBackups() {
    std::vector<FoundFile> items;
    for (const Path& child : FileSystem::children(home() / "Library/Application Support/MobileSync/Backup", true)) {
        std::optional<QString> note;
        if (const auto info = FileSystem::info(child); info && info->modified)
            note = QStringLiteral("Backed up ") + Format::mediumDate(*info->modified);
        items.push_back(measured(child, kBackupsGroup, std::move(note)));
    }
    return items;
}

std::vector<FoundFile> trash() {
    std::vector<FoundFile> items;
    for (const Path& child : FileSystem::trashItems()) {
        if (child.filename() == ".DS_Store")
            continue;
        items.push_back(measured(child, kTrashGroup));
    }
    return items;
}

} // namespace detail

} // namespace CleanupScanner
