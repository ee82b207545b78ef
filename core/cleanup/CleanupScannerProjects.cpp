// The search for build output in the user's projects: folders that carry a cache directory tag
// (CACHEDIR.TAG, https://bford.info/cachedir/), the convention by which Cargo, uv and other tools mark
// what they can make again, and which backup tools leave out for the same reason. People tag folders of
// their own as well, to keep them out of backups (a working tree, a thesis): a tag alone proves nothing.
// A tagged folder is build output only where a build tool puts it: inside a project (its parent holds a
// manifest), never a project or working tree itself.
// The same walk finds the node_modules folders of idle JavaScript projects: a lock file beside them lets
// the package manager rebuild them exactly (npm ci, yarn install --frozen-lockfile, pnpm install
// --frozen-lockfile, bun install --frozen-lockfile), and a project nothing was changed in for as long as a
// download takes to be old is one nobody works on now.
#include "base/Platform.h"
#include "base/Preferences.h"
#include "base/Text.h"
#include "cleanup/CleanupLocations.h"
#include "cleanup/CleanupScanner.h"
#include "fs/Entries.h"
#include "fs/NativeFolders.h"
#include "fs/Paths.h"
#include "fs/Reading.h"
#include "fs/WalkerPool.h"
#include "trash/Trash.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>

namespace CleanupScanner {

namespace {

using FileSystem::Native::EntryType;
using FileSystem::Native::Folder;
using FileSystem::Native::kNoFolder;

constexpr const char* kTagName = "CACHEDIR.TAG";
constexpr std::string_view kTagSignature = "Signature: 8a477f597d28d172789f06886806bc55";
// A tag is the signature and a comment of a line or three; anything far larger is not one.
constexpr std::int64_t kTagMaxBytes = 512;
constexpr std::string_view kCreatorPrefix = "This file is a cache directory tag created by ";
// A creator is shown as a label: a name, not a paragraph.
constexpr qsizetype kCreatorMaxLength = 60;
// What marks a Python virtual environment, which uv and virtualenv tag as well: what was installed into it
// by hand is nowhere else, as with Poetry's (see the precious parts of the caches).
constexpr const char* kVirtualEnvironmentMarker = "pyvenv.cfg";

// What makes a folder a project: the file at its top that a build tool or package manager reads. A folder
// holding one of these (a regular file) is a project, so a tagged folder right inside it is that tool's
// output; a tagged folder holding one (of any kind) is a project itself, never output.
// Left out on purpose: Makefile and its kin, which also drive documents, web sites and dotfiles.
constexpr std::array<std::string_view, 17> kManifests = {
    "Cargo.toml",          // Cargo: target/
    "CMakeLists.txt",      // CMake
    "meson.build",         // Meson
    "package.json",        // npm, Yarn, pnpm
    "pyproject.toml",      // Python's build front ends (pip, uv, Poetry, Hatch, PDM)
    "setup.py",            // setuptools
    "setup.cfg",           // setuptools, declarative
    "build.gradle",        // Gradle
    "build.gradle.kts",    // Gradle, Kotlin script
    "settings.gradle",     // a Gradle build of several projects
    "settings.gradle.kts", // the same, Kotlin script
    "pom.xml",             // Maven
    "build.sbt",           // sbt
    "go.mod",              // Go modules
    "build.zig",           // Zig: zig-cache/, zig-out/
    "Package.swift",       // Swift Package Manager: .build/
    "mix.exs",             // Mix (Elixir): _build/
};
// The same by ending: MSBuild's project files, named after the project (App.csproj).
constexpr std::array<std::string_view, 3> kManifestEndings = {".csproj", ".fsproj", ".vbproj"};
// What a version-control system keeps at the top of a working tree (or a repository): the folder holding
// one is the user's work, whatever tag it carries. Any kind of entry counts (a worktree's .git is a file).
constexpr std::array<std::string_view, 11> kVersionControlNames = {
    ".git",      // Git
    ".hg",       // Mercurial
    ".svn",      // Subversion
    ".bzr",      // Bazaar, Breezy
    "_darcs",    // Darcs
    ".fossil",   // Fossil: the usual name of a repository kept inside its checkout
    ".fslckout", // Fossil's checkout database
    "_FOSSIL_",  // the same, older name
    ".jj",       // Jujutsu
    ".pijul",    // Pijul
    "CVS",       // CVS
};

bool isManifestName(std::string_view name) {
    return std::find(kManifests.begin(), kManifests.end(), name) != kManifests.end() ||
           std::any_of(kManifestEndings.begin(), kManifestEndings.end(), [name](std::string_view ending) {
               return name.size() > ending.size() && name.ends_with(ending);
           });
}

bool isVersionControlName(std::string_view name) {
    return std::find(kVersionControlNames.begin(), kVersionControlNames.end(), name) != kVersionControlNames.end();
}

// A folder named like an installer (App.snap/, tool.run/) is one the Installers category may list whole.
bool hasInstallerName(std::string_view name) {
    const std::string_view extension = FileSystem::extension(name);
    if (extension.empty())
        return false;
    std::string lower(extension);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return isInstallerExtension(lower);
}

// The package managers' tree of a JavaScript project: never searched (what it holds is the packages', not
// the user's projects), listed whole when the project is idle.
constexpr std::string_view kNodeModules = "node_modules";
// The manifest those package managers read, and the lock files that pin every package they install.
constexpr std::string_view kPackageManifest = "package.json";
constexpr std::array<std::string_view, 4> kLockFiles = {
    "package-lock.json", // npm
    "yarn.lock",         // Yarn
    "pnpm-lock.yaml",    // pnpm
    "bun.lockb",         // Bun
};

bool isLockFileName(std::string_view name) {
    return std::find(kLockFiles.begin(), kLockFiles.end(), name) != kLockFiles.end();
}

// A donated task's slot says whether the folder's parent is a project.
constexpr std::size_t kParentIsProject = 1;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(a) == lower(b);
           });
}

// A folder met by the search and what its listing showed.
struct Listing {
    EntryType tag = EntryType::other; // of the CACHEDIR.TAG entry; Other when there is none
    bool virtualEnvironment = false;
    bool versionControl = false;         // holds a version-control system's metadata
    bool project = false;                // holds a manifest that is a regular file
    bool manifestNamed = false;          // holds an entry (not a folder) named as a manifest, of whatever kind
    bool nodeModules = false;            // holds a node_modules folder (a real one)
    bool packageManifest = false;        // holds package.json, a regular file
    bool lockFile = false;               // holds one of kLockFiles, a regular file
    std::vector<std::string> subfolders; // visible ones only, node_modules left out
};

// Fills the search's results from the walker pool: each task is one folder, opened by whoever found it
// (without following a link, and never a mount: Native::openFolderAt refuses both), searched depth first
// by the thread that took it up, whole subfolders handed to idle walkers whenever one asks.
class ProjectSearch final {
public:
    // `idleBefore`: a project whose every entry outside node_modules is older has its node_modules found.
    ProjectSearch(std::unordered_set<std::string> skipped, Date idleBefore, ScanProgress* progress)
        : m_skipped(std::move(skipped))
        , m_idleBefore(idleBefore)
        , m_progress(progress)
        , m_walk([this](FileSystem::WalkerPool::Task&& task) { take(std::move(task)); },
                 !Platform::currentThreadIsLowered()) {}

    // The tagged folders below `root` (a real path, as the skipped ones), each with its creator.
    std::vector<std::pair<std::string, QString>> run(const std::string& root) {
        const Folder folder = openWaiting(kNoFolder, root);
        if (folder == kNoFolder)
            return {};
        m_walk.run(FileSystem::WalkerPool::Task{folder, root, 0, {}, 0}); // the home's parent is no project
        std::sort(m_found.begin(), m_found.end());
        std::sort(m_idleProjects.begin(), m_idleProjects.end());
        return std::move(m_found);
    }
    // After run(): the idle projects whose node_modules may go, by path.
    std::vector<std::string> idleProjects() { return std::move(m_idleProjects); }

private:
    // Opens `name` in `at` (or the path, when `at` is none), waiting while descriptors are short: that is
    // no reason to miss a project.
    static Folder openWaiting(Folder at, const std::string& name) {
        for (int attempt = 0;; ++attempt) {
            const FileSystem::Native::Opened opened = at == kNoFolder
                                                          ? FileSystem::Native::openFolderPath(name)
                                                          : FileSystem::Native::openFolderAt(at, name.c_str());
            if (!opened.outOfDescriptors)
                return opened.folder;
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50, 1 << std::min(attempt, 6))));
        }
    }

    void take(FileSystem::WalkerPool::Task&& task) {
        search(task.folder, task.path, task.level, task.slot == kParentIsProject);
    }

    static Listing list(Folder folder) {
        thread_local FileSystem::Native::EntryReader reader;
        Listing listing;
        reader.read(folder, [&listing, folder](EntryType type, const char* name) {
            if (isVersionControlName(name)) {
                listing.versionControl = true;
                return; // never searched: what it holds is the history, not projects
            }
            if (name[0] == '.')
                return;
            if (type == EntryType::unknown) {
                // The file system did not say: ask the entry itself (links are not followed).
                const std::optional<FileSystem::Info> info = FileSystem::Native::entryInfo(folder, name, false);
                if (!info)
                    return;
                type = info->kind == FileSystem::Kind::directory ? EntryType::directory
                       : info->kind == FileSystem::Kind::regular ? EntryType::regular
                                                                 : EntryType::other;
            }
            if (type == EntryType::directory && name == kNodeModules) {
                listing.nodeModules = true;
                return;
            }
            if (type == EntryType::regular && name == kPackageManifest)
                listing.packageManifest = true;
            else if (type == EntryType::regular && isLockFileName(name))
                listing.lockFile = true;
            if (std::strcmp(name, kTagName) == 0)
                listing.tag = type;
            else if (std::strcmp(name, kVirtualEnvironmentMarker) == 0)
                listing.virtualEnvironment = true;
            else if (type != EntryType::directory && isManifestName(name)) {
                listing.manifestNamed = true;
                listing.project = listing.project || type == EntryType::regular;
            } else if (type == EntryType::directory)
                listing.subfolders.emplace_back(name);
        });
        return listing;
    }

    // Searches the open folder at `path`, `level` levels below the root, and closes it. `inProject`: its
    // parent holds a manifest.
    void search(Folder folder, const std::string& path, std::size_t level, bool inProject) {
        // Cancelled: this folder and every one still to come are let go unread.
        if (isCancelled(m_progress)) {
            FileSystem::Native::close(folder);
            return;
        }
        Listing listing = list(folder);
        // A tag that is a link, or anything but a regular file, does not count.
        if (listing.tag == EntryType::regular) {
            const std::optional<std::string> text = FileSystem::readFile(Path(path) / kTagName, kTagMaxBytes);
            if (const std::optional<QString> creator = text ? detail::cacheTagCreator(*text) : std::nullopt) {
                const bool buildOutput = inProject && !listing.versionControl && !listing.manifestNamed;
                // A virtual environment is its tool's own (what was installed into it by hand is nowhere
                // else): neither listed nor searched. Output is listed whole, so never searched further.
                if (listing.virtualEnvironment || buildOutput) {
                    FileSystem::Native::close(folder);
                    if (buildOutput && !listing.virtualEnvironment) {
                        const std::lock_guard lock(m_mutex);
                        m_found.emplace_back(path, *creator);
                    }
                    return;
                }
                // Anything else tagged is the user's folder kept out of backups: searched as any other.
            }
        }
        // The home itself is no project, whatever it holds.
        if (level > 0 && listing.nodeModules && listing.packageManifest && listing.lockFile &&
            projectUnchanged(folder)) {
            const std::lock_guard lock(m_mutex);
            m_idleProjects.push_back(path);
        }
        if (level >= detail::kDeepestProjectLevel) {
            FileSystem::Native::close(folder);
            return;
        }
        for (const std::string& name : listing.subfolders) {
            std::string child = path;
            child += '/';
            child += name;
            if (m_skipped.contains(child) || hasInstallerName(name))
                continue;
            const Folder opened = openWaiting(folder, name);
            if (opened == kNoFolder)
                continue; // unreadable, vanished, a mount or no longer a folder
            if (m_walk.wanted())
                m_walk.donate(FileSystem::WalkerPool::Task{
                    opened, std::move(child), listing.project ? kParentIsProject : 0, {}, level + 1});
            else
                search(opened, child, level + 1, listing.project);
        }
        FileSystem::Native::close(folder);
    }

    // unchangedSince for a project whose folder the search has read already: opened anew, to be read again.
    bool projectUnchanged(Folder project) {
        const Folder again = openWaiting(project, ".");
        if (again == kNoFolder)
            return false;
        const bool unchanged = unchangedSince(again, 0);
        FileSystem::Native::close(again);
        return unchanged;
    }

    // Whether nothing in the open folder changed since m_idleBefore: neither the contents (mtime) nor the
    // entry itself (ctime: a move, a copy, a change of mode) of the folder or of anything below it, hidden
    // entries and the links themselves included, node_modules folders left out. Only what was seen counts:
    // an entry that cannot be read, a folder that does not open (a mount, another file system, no
    // permission) or lies deeper than the project search looks, and a cancelled scan, all answer false.
    // `depth`: levels below the project.
    bool unchangedSince(Folder folder, std::size_t depth) {
        if (isCancelled(m_progress))
            return false;
        const std::optional<FileSystem::Info> own = FileSystem::Native::entryInfo(folder, ".", true);
        if (!own || isRecent(*own))
            return false;
        // Read whole before anything is opened below it: the reader's buffer serves the next level too.
        std::vector<std::string> entries;
        thread_local FileSystem::Native::EntryReader reader;
        if (!reader.read(folder, [&entries](EntryType /*type*/, const char* name) { entries.emplace_back(name); }))
            return false;
        for (const std::string& name : entries) {
            const std::optional<FileSystem::Info> info = FileSystem::Native::entryInfo(folder, name.c_str(), true);
            if (!info)
                return false;
            if (info->kind != FileSystem::Kind::directory) {
                if (isRecent(*info))
                    return false;
                continue;
            }
            if (name == kNodeModules)
                continue;
            if (isRecent(*info) || depth + 1 > detail::kDeepestProjectLevel)
                return false;
            const Folder inner = openWaiting(folder, name);
            if (inner == kNoFolder)
                return false;
            const bool unchanged = unchangedSince(inner, depth + 1);
            FileSystem::Native::close(inner);
            if (!unchanged)
                return false;
        }
        return true;
    }

    bool isRecent(const FileSystem::Info& info) const {
        // A time the file system did not give is no proof of age.
        return !info.modified || !info.added || *info.modified >= m_idleBefore || *info.added >= m_idleBefore;
    }

    const std::unordered_set<std::string> m_skipped;
    const Date m_idleBefore;
    ScanProgress* m_progress;
    FileSystem::WalkerPool::SharedWalk m_walk;
    std::mutex m_mutex;
    std::vector<std::pair<std::string, QString>> m_found;
    std::vector<std::string> m_idleProjects;
};

// The real path of a folder, or of as much of it as exists.
std::string realPath(const Path& path) {
    std::error_code error;
    const Path real = std::filesystem::weakly_canonical(path, error);
    return (error ? path.lexically_normal() : real).native();
}

// Whether `outer` is `inner` or lies above it.
bool holds(const std::string& outer, const std::string& inner) {
    return inner.starts_with(outer) && (inner.size() == outer.size() || inner[outer.size()] == '/');
}

} // namespace

namespace detail {

std::optional<QString> cacheTagCreator(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(kTagMaxBytes) || !text.starts_with(kTagSignature))
        return std::nullopt;
    // The first comment line below the signature's own.
    std::string_view comment;
    for (std::size_t from = text.find('\n'); from != std::string_view::npos;) {
        const std::size_t end = text.find('\n', from + 1);
        const std::string_view line =
            trimmed(text.substr(from + 1, end == std::string_view::npos ? end : end - from - 1));
        if (line.starts_with('#')) {
            comment = trimmed(line.substr(1));
            break;
        }
        from = end;
    }
    if (startsWithIgnoringCase(comment, kCreatorPrefix))
        comment = trimmed(comment.substr(kCreatorPrefix.size()));
    while (comment.ends_with('.'))
        comment.remove_suffix(1);
    QString creator = QString::fromUtf8(comment.data(), static_cast<qsizetype>(comment.size()));
    creator.removeIf([](QChar c) { return !c.isPrint(); });
    return creator.left(kCreatorMaxLength).trimmed();
}

std::vector<FoundFile> projectFolders(ScanProgress* progress, Date now) {
    const Path home = CleanupScanner::home();
    const std::string root = realPath(home);

    // The other categories' folders, then the platform's: each is searched by its own rows or never. The
    // first layout's Library is App Caches', Logs', Leftovers' and the backups' (a tag inside an item
    // Leftovers lists would count its bytes twice); every child of a downloads folder may be an old download.
    std::vector<Path> others{home / "Library", home / "Downloads", FileSystem::homeTrash()};
    if (const std::optional<Path> downloads = CleanupLocations::userFolder(CleanupLocations::UserFolder::downloads))
        others.push_back(*downloads);
    for (const Path& folder : CleanupLocations::cacheFolders())
        others.push_back(folder);
    for (const DeveloperPath& entry : allDeveloperPaths())
        others.push_back(entry.path);
    for (const Path& folder : CleanupLocations::projectSearchSkipped())
        others.push_back(folder);
    std::unordered_set<std::string> skipped;
    for (const Path& folder : others)
        skipped.insert(realPath(folder));

    const Date idleBefore = Preferences::daysBefore(now, Preferences::value(Preferences::oldDownloadDays));
    ProjectSearch search(skipped, idleBefore, progress);
    const std::vector<Path> kept = CleanupLocations::userDataFolders();
    // Where a project lies, as its items say it: home-relative.
    const auto where = [&root](const Path& project) {
        const Path relative = project.lexically_relative(root);
        return relative.empty() || relative == "." ? QStringLiteral("~")
                                                   : QStringLiteral("~/") + QString::fromStdString(relative.native());
    };
    // A folder someone tagged (or named) too high up would hand over what must stay, or what another row lists.
    const auto isOthers = [&kept, &skipped](const std::string& folder) {
        return CleanupLocations::holdsUserData(Path(folder), kept) ||
               std::any_of(skipped.begin(), skipped.end(),
                           [&folder](const std::string& other) { return holds(folder, other); });
    };
    std::vector<FoundFile> items;
    for (auto& [folder, creator] : search.run(root)) {
        if (isOthers(folder))
            continue;
        const QString label =
            creator.isEmpty() ? QCoreApplication::translate("CleanupScanner", "Build output") : creator;
        items.push_back(FoundFile{
            Path(folder), 0, QStringLiteral("Developer Junk"),
            QCoreApplication::translate("CleanupScanner", "%1 in %2").arg(label, where(Path(folder).parent_path()))});
    }
    for (const std::string& project : search.idleProjects()) {
        const std::string modules = project + '/' + std::string(kNodeModules);
        if (isOthers(modules))
            continue;
        items.push_back(
            FoundFile{Path(modules), 0, QStringLiteral("Developer Junk"),
                      QCoreApplication::translate("CleanupScanner", "node_modules in %1").arg(where(Path(project)))});
    }
    return items;
}

} // namespace detail

} // namespace CleanupScanner
