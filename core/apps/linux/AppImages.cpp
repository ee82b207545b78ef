// AppImage files where people keep them, read through libappimage: the AppImage module's own source
// (Modules.h). An AppImage is one file that
// carries its own file system: what it is called and what it looks like come from the desktop entry
// at that file system's root. libappimage's headers come before any Qt header, so that no Qt macro
// can rewrite a name in them.
#include <appimage/appimage.h>
// The payload iterator derives from std::iterator, which C++17 deprecated.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <appimage/core/AppImage.h>
#include <appimage/utils/logging.h>
#pragma GCC diagnostic pop

#include "apps/AppScanner.h"
#include "apps/linux/AppImageEntry.h"
#include "apps/linux/DesktopEntries.h"
#include "apps/linux/ModuleSources.h"
#include "apps/linux/Modules.h"
#include "apps/linux/Processes.h"
#include "fs/Entries.h"
#include "fs/Paths.h"
#include "fs/Reading.h"
#include "fs/Walk.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace AppImageLibrary {
namespace {

using appimage::core::PayloadEntryType;

// A desktop entry is a few kilobytes; an icon worth showing is well below a mebibyte. Anything larger
// inside an image is not read.
constexpr std::int64_t kEntryBytes = 64 * 1024;
constexpr std::int64_t kIconBytes = 1024 * 1024;
// Links inside an image are followed this many times at most (a loop ends there).
constexpr int kLinkHops = 8;

// libappimage says nothing about calls from several threads at once, and its logger is one for the
// process: one image at a time.
std::mutex imageLock;

// A broken image in a scanned folder is a calm result, not a line on the console: libappimage's
// own log goes nowhere. (squashfuse may still say a word of its own.)
void quietLibrary() {
    static std::once_flag once;
    std::call_once(
        once, [] { appimage::utils::setLoggerCallback([](const appimage::utils::LogLevel&, const std::string&) {}); });
}

Path dataHome() {
    return FileSystem::xdgBaseFolder("XDG_DATA_HOME", ".local/share");
}

Path pathOf(const QString& text) {
    return Path(QFile::encodeName(text).toStdString());
}

// The regular file a path leads to, links followed; none for anything else.
std::optional<struct stat> regularFile(const Path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return st;
}

// The path with every link resolved; none when it cannot be reached.
std::optional<Path> resolved(const Path& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr)
        return std::nullopt;
    return Path(buffer);
}

// Keeps a file's access time across libappimage's reads. Looking at an image is not using it: a scan
// that moved the time on would have every image read as just used, the next time and ever after.
class AccessTimeKept final {
public:
    explicit AccessTimeKept(const Path& path)
        : m_path(path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            m_accessed = st.st_atim;
    }
    ~AccessTimeKept() {
        struct stat st {};
        if (!m_accessed || ::stat(m_path.c_str(), &st) != 0)
            return;
        if (st.st_atim.tv_sec == m_accessed->tv_sec && st.st_atim.tv_nsec == m_accessed->tv_nsec)
            return;
        // The modification time is left alone; without the right to set times, the read stays seen.
        const struct timespec times[2] = {*m_accessed, {0, UTIME_OMIT}};
        ::utimensat(AT_FDCWD, m_path.c_str(), times, 0);
    }
    AccessTimeKept(const AccessTimeKept&) = delete;
    AccessTimeKept& operator=(const AccessTimeKept&) = delete;

private:
    Path m_path;
    std::optional<struct timespec> m_accessed;
};

// Whether the path leads to a regular file that libappimage takes for an AppImage of type 1 or 2.
bool isAppImage(const Path& path) {
    if (!regularFile(path))
        return false;
    const AccessTimeKept kept(path);
    quietLibrary();
    const std::lock_guard<std::mutex> lock(imageLock);
    const int type = appimage_get_type(path.c_str(), false);
    return type == 1 || type == 2;
}

// At most maxBytes of a stream; none when there is more or the read fails.
std::optional<QByteArray> readCapped(std::istream& in, std::int64_t maxBytes) {
    QByteArray bytes;
    char buffer[16384];
    while (in) {
        in.read(buffer, sizeof buffer);
        const std::streamsize count = in.gcount();
        if (count <= 0)
            break;
        if (bytes.size() + count > maxBytes)
            return std::nullopt;
        bytes.append(buffer, static_cast<qsizetype>(count));
    }
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// An image holds as many entries as its maker likes (a few megabytes of squashfs can list millions):
// only this many are looked at, in libappimage's order, and of those only the few that can matter
// are kept. Real images hold a few thousand.
constexpr std::size_t kMaxEntries = 100000;
constexpr std::size_t kMaxKept = 20000;

// The entries of an image's file system that can lead to its desktop entry or its icon: those at its
// root, and deeper ones that are links or may be the picture or entry a root link leads to.
struct Contents {
    struct Entry {
        PayloadEntryType type = PayloadEntryType::UNKNOWN;
        std::string linkTarget;
    };
    std::map<std::string, Entry> entries; // by path from the root, "usr/share/..."
    std::string desktopName;              // the desktop entry at the root, "org.example.App.desktop"
    std::optional<QByteArray> desktop;    // its bytes

    static bool worthKeeping(const std::string& path, PayloadEntryType type) {
        if (path.find('/') == std::string::npos)
            return true;
        return type == PayloadEntryType::LINK ||
               (type == PayloadEntryType::REGULAR &&
                (path.ends_with(".png") || path.ends_with(".svg") || path.ends_with(".desktop")));
    }

    // The regular entry a name leads to after the image's own links; none when it leads outside the
    // image, nowhere, or round in a loop.
    std::optional<std::string> regularEntry(std::string name) const {
        for (int hop = 0; hop <= kLinkHops; ++hop) {
            const auto found = entries.find(name);
            if (found == entries.end())
                return std::nullopt;
            if (found->second.type == PayloadEntryType::REGULAR)
                return name;
            const std::string& target = found->second.linkTarget;
            if (found->second.type != PayloadEntryType::LINK || target.empty() || target.front() == '/')
                return std::nullopt;
            const std::string next = (Path(name).parent_path() / target).lexically_normal().generic_string();
            if (next.empty() || next == "." || next == ".." || next.starts_with("../"))
                return std::nullopt;
            name = next;
        }
        return std::nullopt;
    }
};

// Reads one regular entry of the image; none when it is missing, larger than maxBytes or unreadable.
// The caller holds imageLock.
std::optional<QByteArray> readEntry(const Path& image, const std::string& name, std::int64_t maxBytes) {
    try {
        const appimage::core::AppImage appImage(image.native());
        std::size_t seen = 0;
        for (auto file = appImage.files(); file != file.end() && seen < kMaxEntries; ++file, ++seen) {
            if (file.path() == name && file.type() == PayloadEntryType::REGULAR)
                return readCapped(file.read(), maxBytes);
        }
    } catch (...) {
        // A broken image has no such entry.
    }
    return std::nullopt;
}

// The image's own desktop entry (the first at the root, as libappimage takes it) and the entries
// that may lead to its icon; none when the image cannot be read at all.
std::optional<Contents> readContents(const Path& image) {
    const AccessTimeKept kept(image);
    quietLibrary();
    const std::lock_guard<std::mutex> lock(imageLock);
    Contents contents;
    try {
        const appimage::core::AppImage appImage(image.native());
        std::size_t seen = 0;
        for (auto file = appImage.files(); file != file.end() && seen < kMaxEntries; ++file, ++seen) {
            std::string path = file.path();
            const PayloadEntryType type = file.type();
            if (path.empty() || contents.entries.size() >= kMaxKept || !Contents::worthKeeping(path, type))
                continue;
            Contents::Entry entry{type, {}};
            if (entry.type == PayloadEntryType::LINK)
                entry.linkTarget = file.linkTarget();
            const bool atRoot = path.find('/') == std::string::npos;
            if (atRoot && contents.desktopName.empty() && path.ends_with(".desktop") && path != ".desktop" &&
                (entry.type == PayloadEntryType::REGULAR || entry.type == PayloadEntryType::LINK)) {
                contents.desktopName = path;
                if (entry.type == PayloadEntryType::REGULAR)
                    contents.desktop = readCapped(file.read(), kEntryBytes);
            }
            contents.entries.emplace(std::move(path), std::move(entry));
        }
    } catch (...) {
        return std::nullopt;
    }
    // A desktop entry that is a link is read once its target is known.
    if (!contents.desktopName.empty() && !contents.desktop) {
        if (const std::optional<std::string> target = contents.regularEntry(contents.desktopName))
            contents.desktop = readEntry(image, *target, kEntryBytes);
    }
    return contents;
}

// What the source keeps of an image: its desktop entry and where its icon may be.
struct Summary {
    std::string desktopName;
    std::optional<QByteArray> desktop;
    std::vector<std::string> iconEntries; // regular entries that may hold the icon, best first
};

Summary summaryOf(const Contents& contents) {
    Summary summary{contents.desktopName, contents.desktop, {}};
    // The icon named by the image's own desktop entry sits at the root beside it; .DirIcon is the
    // image's icon when that is missing.
    std::vector<std::string> candidates;
    if (contents.desktop) {
        const QString icon = AppImageEntry::read(*contents.desktop).value(QStringLiteral("Icon")).trimmed();
        if (!icon.isEmpty() && !icon.contains(u'/') && icon != u"." && icon != u"..") {
            const std::string name = icon.toStdString();
            if (icon.endsWith(u".png") || icon.endsWith(u".svg"))
                candidates.push_back(name);
            candidates.push_back(name + ".png");
            candidates.push_back(name + ".svg");
        }
    }
    candidates.emplace_back(".DirIcon");
    for (const std::string& candidate : candidates) {
        if (std::optional<std::string> entry = contents.regularEntry(candidate))
            summary.iconEntries.push_back(std::move(*entry));
    }
    return summary;
}

// Which file an image is, as it was when read: the same device, inode, size and modification time
// mean the same contents (an image is replaced whole or rewritten, either of which moves one).
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedSeconds = 0;
    long modifiedNanoseconds = 0;
    friend bool operator<(const Identity& a, const Identity& b) {
        return std::tie(a.device, a.inode, a.size, a.modifiedSeconds, a.modifiedNanoseconds) <
               std::tie(b.device, b.inode, b.size, b.modifiedSeconds, b.modifiedNanoseconds);
    }
    friend bool operator==(const Identity&, const Identity&) = default;
};

std::optional<Identity> identityOf(const Path& image) {
    const std::optional<struct stat> st = regularFile(image);
    if (!st)
        return std::nullopt;
    return Identity{st->st_dev, st->st_ino, st->st_size, st->st_mtim.tv_sec, st->st_mtim.tv_nsec};
}

// What the last images read hold, so that listing the applications again does not read every
// unchanged image again. Small: each summary is a desktop entry and a few names.
class SummaryCache final {
public:
    std::optional<Summary> find(const Identity& identity) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_summaries.find(identity);
        if (found == m_summaries.end())
            return std::nullopt;
        found->second.used = ++m_clock;
        return found->second.summary;
    }
    void insert(const Identity& identity, Summary summary) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (m_summaries.size() >= kCapacity && !m_summaries.contains(identity)) {
            const auto oldest =
                std::min_element(m_summaries.begin(), m_summaries.end(),
                                 [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
            m_summaries.erase(oldest);
        }
        m_summaries.insert_or_assign(identity, Kept{std::move(summary), ++m_clock});
    }

private:
    static constexpr std::size_t kCapacity = 128;
    struct Kept {
        Summary summary;
        std::uint64_t used = 0;
    };
    std::mutex m_mutex;
    std::map<Identity, Kept> m_summaries;
    std::uint64_t m_clock = 0;
};

SummaryCache& summaryCache() {
    static SummaryCache cache;
    return cache;
}

// The image's summary, read once per identity; none when it cannot be read at all.
std::optional<Summary> summaryOf(const Path& image) {
    const std::optional<Identity> before = identityOf(image);
    if (!before)
        return std::nullopt;
    if (std::optional<Summary> cached = summaryCache().find(*before))
        return cached;
    const std::optional<Contents> contents = readContents(image);
    if (!contents)
        return std::nullopt;
    Summary summary = summaryOf(*contents);
    // An image replaced while it was read is read again next time.
    if (identityOf(image) == before)
        summaryCache().insert(*before, summary);
    return summary;
}

QString withoutSuffix(const QString& name, QStringView suffix) {
    if (name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive))
        return name.chopped(suffix.size());
    return name;
}

// The names an image's files may go by: its desktop id and its file name (without ".AppImage"),
// unless an interpreter or another program goes by the name. Nothing else it says counts: its
// Exec= and StartupWMClass= are whatever the download chose to write ("wine", "gitconfig").
void addOwnNames(AppInfo& app) {
    const std::optional<FileSystem::FileId> image = FileSystem::fileId(app.url);
    const auto isOwn = [&](const Path& command) { return image && FileSystem::fileId(command) == image; };
    const QString fileName = withoutSuffix(QFile::decodeName(app.url.filename().c_str()), u".AppImage");
    for (const QString& name : {app.bundleID, fileName}) {
        if (!name.isEmpty() && !app.aliases.contains(name) && !DesktopEntries::isBorrowedName(name, isOwn))
            app.aliases.append(name);
    }
}

// The AppInfo of an AppImage file found at `path` (the path kept as found).
AppInfo appInfo(const Path& path) {
    AppInfo app;
    app.url = path;
    app.source = AppSource::appImage;
    const QString fileName = QFile::decodeName(path.filename().c_str());
    app.name = withoutSuffix(fileName, u".AppImage");
    if (const std::optional<Path> target = resolved(path)) {
        if (const std::optional<FileSystem::Info> info = FileSystem::info(*target)) {
            app.size = info->allocatedBytes;
            // A download writes the image, and a copy reads it: neither is a run.
            app.lastUsed = AppScanner::recordedUse(info->lastUsed, info->modified, info->added);
        }
    }
    const std::optional<Summary> contents = summaryOf(path);
    if (!contents || !contents->desktop) {
        addOwnNames(app);
        return app;
    }
    const QHash<QString, QString> entry = AppImageEntry::read(*contents->desktop);
    if (const QString name = entry.value(QStringLiteral("Name")).trimmed(); !name.isEmpty())
        app.name = name;
    app.version = entry.value(QStringLiteral("X-AppImage-Version")).trimmed();
    app.bundleID = withoutSuffix(QString::fromUtf8(contents->desktopName), u".desktop");
    addOwnNames(app);
    return app;
}

// The files a desktop entry may launch: its X-AppImage-Path, TryExec and the program of its Exec,
// where they are absolute paths (a bare name is looked up on PATH at launch, and no one can say now
// which file that will be).
std::vector<Path> launchedFiles(const QByteArray& bytes) {
    const QHash<QString, QString> entry = AppImageEntry::read(bytes);
    std::vector<Path> result;
    for (const QString& candidate :
         {entry.value(QStringLiteral("X-AppImage-Path")), entry.value(QStringLiteral("TryExec")),
          AppImageEntry::program(entry.value(QStringLiteral("Exec")))}) {
        if (candidate.startsWith(u'/') && !candidate.contains(QChar(0)))
            result.push_back(pathOf(candidate));
    }
    return result;
}

// Every desktop entry in the user's applications folder (and its subfolders), read up to kEntryBytes.
// Links are not followed: an entry placed there by an integrator is a file.
void forEachUserEntry(const std::function<void(const Path&, const QByteArray&)>& visit) {
    const Path applications = dataHome() / "applications";
    FileSystem::WalkOptions options;
    options.skipHidden = true;
    FileSystem::walk(applications, options, [&](const FileSystem::WalkEntry& item) {
        if (item.kind() == FileSystem::Kind::regular && item.name().ends_with(".desktop")) {
            const Path path = item.path();
            if (const std::optional<std::string> bytes = FileSystem::readFile(path, kEntryBytes))
                visit(path, QByteArray::fromStdString(*bytes));
        }
        return FileSystem::WalkControl::proceed;
    });
}

// The folders people keep AppImages in, looked at one level deep. Below ~/Applications one more
// level is looked at too: an application unpacked from a download often sits in a folder of its own
// there ("~/Applications/Krita/krita.AppImage").
struct Place {
    Path folder;
    bool withSubfolders = false;
};
std::vector<Place> places() {
    const Path home = FileSystem::home();
    return {{home / "Applications", true}, {home / "AppImages"}, {home / ".local/bin"}, {home / "bin"}};
}

// Whether some link or name of the file is this AppImage: compared by the file they lead to.
bool sameFile(const Path& a, const Path& b) {
    const std::optional<FileSystem::FileId> first = FileSystem::fileId(a);
    return first && first == FileSystem::fileId(b);
}

// A field of /proc/self/mountinfo with its octal escapes ("\\040" for a blank) undone.
std::string unescapedMountField(std::string_view field) {
    std::string result;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto octal = [&](std::size_t at, char highest) {
            return at < field.size() && field[at] >= '0' && field[at] <= highest;
        };
        if (field[i] == '\\' && octal(i + 1, '3') && octal(i + 2, '7') && octal(i + 3, '7')) {
            result += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            result += field[i];
        }
    }
    return result;
}

// The mount points (each with a final "/") that the image itself mounted: mounts whose source is the
// image file. The runtime mounts the image's file system (at /tmp/.mount_<name><random>) naming the
// image, by its real path, as the mount's source; only whoever mounts chooses a source, so no other
// program's mount names this file. A folder's name, or APPDIR in an environment, proves nothing.
std::vector<std::string> ownMounts(const FileSystem::FileId& image) {
    std::vector<std::string> result;
    const std::optional<std::string> table = Processes::readProcFile("/proc/self/mountinfo", 16 << 20);
    if (!table)
        return result;
    std::string_view rest(*table);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // "<id> <parent> <major:minor> <root> <mount point> <options> [optional...] - <type> <source> <super options>"
        std::vector<std::string_view> fields;
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t blank = line.find(' ', at);
            fields.push_back(line.substr(at, blank == std::string_view::npos ? std::string_view::npos : blank - at));
            at = blank == std::string_view::npos ? line.size() : blank + 1;
        }
        const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 3)
            continue;
        const std::string source = unescapedMountField(*(dash + 2));
        if (!source.starts_with('/') || FileSystem::fileId(source) != image)
            continue;
        std::string mountPoint = unescapedMountField(fields[4]);
        if (mountPoint.empty() || mountPoint == "/")
            continue;
        result.push_back(mountPoint + "/");
    }
    return result;
}

} // namespace

std::vector<AppInfo> apps() {
    std::vector<AppInfo> result;
    std::set<Path> seen;
    const auto consider = [&](const Path& path) {
        const std::optional<Path> target = resolved(path);
        if (!target || seen.contains(*target) || !isAppImage(*target))
            return;
        seen.insert(*target);
        result.push_back(appInfo(path));
    };
    for (const Place& place : places()) {
        for (const Path& child : FileSystem::children(place.folder, true)) {
            // A link to a folder is not entered: only the folder itself is the place.
            if (place.withSubfolders && FileSystem::isDirectory(child)) {
                for (const Path& grandchild : FileSystem::children(child, true))
                    consider(grandchild);
            } else {
                consider(child);
            }
        }
    }
    forEachUserEntry([&](const Path&, const QByteArray& bytes) {
        for (const Path& launched : launchedFiles(bytes))
            consider(launched);
    });
    return result;
}

std::optional<AppInfo> findAt(const Path& location);

std::optional<AppInfo> find(const QString& text) {
    // A bare word names a package or a snap, not a file in whatever folder this runs in.
    const bool looksLikePath =
        text.contains(u'/') || text.endsWith(u".AppImage", Qt::CaseInsensitive) || text.endsWith(u".desktop");
    if (!looksLikePath || text.contains(QChar(0)))
        return std::nullopt;
    return findAt(pathOf(text));
}

std::optional<AppInfo> findAt(const Path& location) {
    std::error_code error;
    const Path path = std::filesystem::absolute(location, error);
    if (error)
        return std::nullopt;
    if (path.extension() == ".desktop") {
        if (!regularFile(path))
            return std::nullopt;
        const std::optional<std::string> bytes = FileSystem::readFile(path, kEntryBytes);
        if (!bytes)
            return std::nullopt;
        for (const Path& launched : launchedFiles(QByteArray::fromStdString(*bytes))) {
            if (isAppImage(launched))
                return appInfo(launched);
        }
        return std::nullopt;
    }
    if (!isAppImage(path))
        return std::nullopt;
    return appInfo(path);
}

std::vector<Processes::Process> processes(const AppInfo& app) {
    const std::optional<Path> image = resolved(app.url);
    const std::optional<FileSystem::FileId> imageId = image ? FileSystem::fileId(*image) : std::nullopt;
    if (!imageId)
        return {};
    const std::vector<std::string> mounts = ownMounts(*imageId);
    const auto below = [&](const Path& path) {
        return std::any_of(mounts.begin(), mounts.end(),
                           [&](const std::string& mount) { return path.native().starts_with(mount); });
    };
    return Processes::find([&](const Processes::Process& process) {
        // A type 2 runtime runs as the image itself (and serves its mount).
        if (process.executableId() == imageId)
            return true;
        // What runs from inside runs from the image's own mount: a program there, or an interpreter
        // running a script there. APPIMAGE in a process's environment proves nothing: every program
        // the application starts (a browser for a link) inherits it.
        if (mounts.empty())
            return false;
        const std::optional<Path> executable = process.executable();
        if (!executable)
            return false;
        if (!DesktopEntries::isInterpreter(executable->filename().native()))
            return below(*executable);
        const std::optional<Path> script = process.script();
        return script && below(*script);
    });
}

std::vector<Path> integrationFiles(const AppInfo& app) {
    const Path home = dataHome();
    if (app.url.empty() || !FileSystem::isUsableBaseFolder(home))
        return {};
    std::error_code error;
    const Path asGiven = std::filesystem::absolute(app.url, error);
    const std::optional<Path> image = resolved(app.url);
    // libappimage names what it makes after the MD5 of the image's path as it was handed over; an
    // integrator may have handed over the path as found or with its links resolved.
    std::vector<std::string> prefixes;
    for (const std::optional<Path>& path : {error ? std::nullopt : std::optional<Path>(asGiven), image}) {
        if (!path)
            continue;
        const std::unique_ptr<char, decltype(&std::free)> md5(appimage_get_md5(path->c_str()), &std::free);
        if (md5 && std::find(prefixes.begin(), prefixes.end(), md5.get()) == prefixes.end())
            prefixes.emplace_back(md5.get());
    }
    const auto madeByLibrary = [&](std::string_view name, char separator) {
        return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& md5) {
            return name.size() > md5.size() + 13 && name.starts_with("appimagekit_") &&
                   name.substr(12, md5.size()) == md5 && name[12 + md5.size()] == separator;
        });
    };

    std::set<Path> result;
    // The launcher entry: "applications/appimagekit_<md5>-<name>.desktop".
    for (const Path& entry : FileSystem::children(home / "applications", false)) {
        const std::string name = entry.filename().native();
        if (madeByLibrary(name, '-') && name.ends_with(".desktop"))
            result.insert(entry);
    }
    // Icons in every theme and size, and the file types it declares: "appimagekit_<md5>_<name>".
    for (const Path& folder : {home / "icons", home / "mime" / "packages"}) {
        FileSystem::walk(folder, {}, [&](const FileSystem::WalkEntry& item) {
            if (item.kind() != FileSystem::Kind::directory && madeByLibrary(item.name(), '_'))
                result.insert(item.path());
            return FileSystem::WalkControl::proceed;
        });
    }
    // Any other entry in the user's applications that starts this very file.
    if (image) {
        forEachUserEntry([&](const Path& entry, const QByteArray& bytes) {
            for (const Path& launched : launchedFiles(bytes)) {
                if (launched == app.url || launched == *image || sameFile(launched, *image)) {
                    result.insert(entry);
                    break;
                }
            }
        });
    }
    return {result.begin(), result.end()};
}

QByteArray iconData(const AppInfo& app) {
    if (!isAppImage(app.url))
        return {};
    const std::optional<Summary> summary = summaryOf(app.url);
    if (!summary)
        return {};
    for (const std::string& entry : summary->iconEntries) {
        std::optional<QByteArray> bytes;
        {
            const AccessTimeKept kept(app.url);
            const std::lock_guard<std::mutex> lock(imageLock);
            bytes = readEntry(app.url, entry, kIconBytes);
        }
        // Only a picture is handed on: PNG by its signature, SVG by its element.
        if (bytes && (bytes->startsWith("\x89PNG\r\n\x1a\n") || bytes->left(4096).contains("<svg")))
            return *bytes;
    }
    return {};
}

namespace {

class AppImageSource final : public AppSources::AppImageWords {
public:
    bool available() const override { return true; }
    std::vector<AppInfo> apps() override { return AppImageLibrary::apps(); }
    std::optional<AppInfo> find(const QString& text) override { return AppImageLibrary::find(text); }
    std::optional<AppInfo> findAt(const Path& location) override { return AppImageLibrary::findAt(location); }
    std::vector<Processes::Process> processes(const AppInfo& app) override { return AppImageLibrary::processes(app); }
    // An AppImage goes to the Trash like any file: no manager removes it.
    AppSources::Plan plan(const AppInfo& /*app*/) override { return {}; }
    AppSources::ManagerResult uninstall(const AppInfo& /*app*/, AppSources::UninstallProgress* /*progress*/) override {
        return {AppSources::Removal::failed, QString()};
    }
    std::vector<Path> integrationFiles(const AppInfo& app) override { return AppImageLibrary::integrationFiles(app); }
    QByteArray iconData(const AppInfo& app) override { return AppImageLibrary::iconData(app); }
};

class Module final : public Modules::Module {
public:
    AppSources::Source& source() override { return m_source; }

private:
    AppImageSource m_source;
};

} // namespace
} // namespace AppImageLibrary

extern "C" __attribute__((visibility("default"))) Modules::Module* brindlewick_module(const char* build) {
    if (build == nullptr || std::strcmp(build, BRINDLEWICK_MODULE_BUILD) != 0)
        return nullptr;
    // Never destroyed: the program may still call into it while the process ends.
    static auto* module = new AppImageLibrary::Module();
    return module;
}
