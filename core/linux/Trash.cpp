// The freedesktop.org Trash on native paths, and deletion without following links.
#include "FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace FileSystem {
namespace {

constexpr std::string_view kInfoSuffix = ".trashinfo";
// Unique names are tried up to this count before the move gives up.
constexpr int kMaxNameAttempts = 10000;

// An owned file descriptor.
class Fd final {
public:
    Fd() = default;
    explicit Fd(int fd)
        : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

Fd openDirectoryAt(int parent, const char* name, bool followLink) {
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    return Fd(::openat(parent, name, flags));
}

bool sameFile(int fd, dev_t dev, ino_t ino) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && st.st_dev == dev && st.st_ino == ino;
}

// An item named by its folder and its own name. Trailing slashes are dropped; "", "/", "." and ".."
// name no single item and give nothing.
struct Location {
    std::string folder;
    std::string name;
};

std::optional<Location> split(const Path& path) {
    std::string text = path.native();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    const std::size_t slash = text.rfind('/');
    Location location;
    if (slash == std::string::npos) {
        location.folder = ".";
        location.name = text;
    } else {
        location.folder = slash == 0 ? "/" : text.substr(0, slash);
        location.name = text.substr(slash + 1);
    }
    if (location.name.empty() || location.name == "." || location.name == "..")
        return std::nullopt;
    return location;
}

std::optional<std::string> realPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return std::nullopt;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

std::string joined(const std::string& folder, std::string_view name) {
    std::string result = folder;
    if (result.empty() || result.back() != '/')
        result += '/';
    result += name;
    return result;
}

std::string_view baseName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view parentOf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    return slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

// Whether `path` is `ancestor` itself or lies below it (both absolute and resolved).
bool isWithin(std::string_view path, std::string_view ancestor) {
    if (ancestor == "/")
        return true;
    return path.starts_with(ancestor) && (path.size() == ancestor.size() || path[ancestor.size()] == '/');
}

bool isDigits(std::string_view text) {
    if (text.empty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The folder names a Trash uses at the top of a file system: ".Trash" (shared, per-user folders inside)
// and ".Trash-$uid".
bool isTopTrashName(std::string_view name) {
    return name == ".Trash" || (name.starts_with(".Trash-") && isDigits(name.substr(7)));
}

// Path= holds the bytes percent-encoded, so that any name survives the text file and its readers.
std::string percentEncoded(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        const bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' || byte == '~' ||
                          byte == '/';
        if (keep) {
            result += c;
        } else {
            result += '%';
            result += kHex[byte >> 4];
            result += kHex[byte & 0xF];
        }
    }
    return result;
}

std::string localTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// The name under files/ for the n-th attempt (1 = the item's own name), kept short enough that
// NAME.trashinfo still fits: "report.txt", "report.2.txt", ".bashrc.2", "notes.3".
std::string candidateName(const std::string& name, int attempt) {
    constexpr std::size_t kLongest = NAME_MAX - kInfoSuffix.size();
    if (attempt == 1 && name.size() <= kLongest)
        return name;
    std::string stem = name;
    std::string extension;
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0 && name.size() - dot <= 16) {
        stem = name.substr(0, dot);
        extension = name.substr(dot);
    }
    const std::string counter = attempt == 1 ? std::string() : "." + std::to_string(attempt);
    const std::size_t room = kLongest - counter.size() - extension.size();
    if (stem.size() > room) {
        // Cut before a UTF-8 continuation byte rather than in the middle of a character.
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            --cut;
        stem.resize(cut);
    }
    return stem + counter + extension;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// An open Trash: its files/ and info/ folders, and what Path= is relative to ("" for absolute).
struct OpenTrash {
    Fd files;
    Fd info;
    std::string relativeTo;
};

// Creates (0700) and opens a folder of a Trash. It must be a real folder on the item's file system
// and, when `mustOwn`, belong to us: anything else could be a trap laid by another user.
Fd trashFolderAt(int parent, const std::string& name, dev_t device, bool mustOwn) {
    if (::mkdirat(parent, name.c_str(), 0700) != 0 && errno != EEXIST)
        return Fd();
    Fd folder = openDirectoryAt(parent, name.c_str(), false);
    struct stat st {};
    if (!folder.valid() || ::fstat(folder.get(), &st) != 0 || st.st_dev != device ||
        (mustOwn && st.st_uid != ::geteuid()))
        return Fd();
    return folder;
}

std::optional<OpenTrash> trashInside(int parent, const std::string& name, dev_t device, std::string relativeTo) {
    const Fd base = trashFolderAt(parent, name, device, true);
    if (!base.valid())
        return std::nullopt;
    OpenTrash trash{trashFolderAt(base.get(), "files", device, true), trashFolderAt(base.get(), "info", device, true),
                    std::move(relativeTo)};
    if (!trash.files.valid() || !trash.info.valid())
        return std::nullopt;
    return trash;
}

std::optional<OpenTrash> openHomeTrash(dev_t device) {
    // Missing folders on the way (a fresh $XDG_DATA_HOME) are made private, as the Trash itself.
    const std::string home = homeTrash().native();
    for (std::size_t slash = home.find('/', 1); slash != std::string::npos; slash = home.find('/', slash + 1))
        ::mkdir(home.substr(0, slash).c_str(), 0700);
    ::mkdir(home.c_str(), 0700);
    // The home Trash may sit behind a link the user made (a moved data folder); that is theirs to choose.
    const Fd base = openDirectoryAt(AT_FDCWD, home.c_str(), true);
    struct stat st {};
    if (!base.valid() || ::fstat(base.get(), &st) != 0 || st.st_dev != device)
        return std::nullopt;
    OpenTrash trash{trashFolderAt(base.get(), "files", device, false), trashFolderAt(base.get(), "info", device, false),
                    std::string()};
    if (!trash.files.valid() || !trash.info.valid())
        return std::nullopt;
    return trash;
}

// The Trash at the top of another file system: $topdir/.Trash/$uid when an administrator made a shared,
// sticky .Trash (never through a link), else $topdir/.Trash-$uid.
std::optional<OpenTrash> openTopTrash(const std::string& topdir, dev_t device) {
    const Fd top = openDirectoryAt(AT_FDCWD, topdir.c_str(), true);
    if (!top.valid())
        return std::nullopt;
    const std::string uid = std::to_string(::geteuid());
    struct stat shared {};
    if (::fstatat(top.get(), ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX) != 0) {
        const Fd sharedFolder = openDirectoryAt(top.get(), ".Trash", false);
        if (sharedFolder.valid() && sameFile(sharedFolder.get(), shared.st_dev, shared.st_ino)) {
            if (auto trash = trashInside(sharedFolder.get(), uid, device, topdir))
                return trash;
        }
    }
    return trashInside(top.get(), ".Trash-" + uid, device, topdir);
}

// The device the home Trash is (or would be) on: that of its nearest existing folder.
std::optional<dev_t> homeTrashDevice() {
    std::string path = homeTrash().native();
    for (;;) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0)
            return st.st_dev;
        if (path == "/" || path.empty())
            return std::nullopt;
        path = std::string(parentOf(path));
    }
}

// The top folder of the file system holding `folder`: walk up until the device changes.
std::string topFolderOf(const std::string& folder, dev_t device) {
    std::string current = folder;
    while (current != "/") {
        const std::string up(parentOf(current));
        struct stat st {};
        if (::stat(up.c_str(), &st) != 0 || st.st_dev != device)
            return current;
        current = up;
    }
    return current;
}

// Writes NAME.trashinfo under a free name, then renames the item to files/NAME. The info file comes
// first (created exclusively) so that two movers never pick the same name and no trashed item is
// ever without its record.
bool moveInto(const OpenTrash& trash, int folder, const std::string& name, const std::string& recordedPath) {
    const std::string record =
        "[Trash Info]\nPath=" + percentEncoded(recordedPath) + "\nDeletionDate=" + localTimestamp() + "\n";
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const std::string candidate = candidateName(name, attempt);
        const std::string infoName = candidate + std::string(kInfoSuffix);
        Fd info(
            ::openat(trash.info.get(), infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!info.valid()) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const auto dropInfo = [&] { ::unlinkat(trash.info.get(), infoName.c_str(), 0); };
        // An item left in files/ without its record still owns its name.
        struct stat orphan {};
        if (::fstatat(trash.files.get(), candidate.c_str(), &orphan, AT_SYMLINK_NOFOLLOW) == 0) {
            info.reset();
            dropInfo();
            continue;
        }
        const bool written = writeAll(info.get(), record);
        const int closed = ::close(info.release());
        if (!written || closed != 0) {
            dropInfo();
            return false;
        }
        if (::renameat2(folder, name.c_str(), trash.files.get(), candidate.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        int error = errno;
        if (error == EINVAL) {
            // Some file systems know no RENAME_NOREPLACE; the name was free a moment ago.
            if (::renameat(folder, name.c_str(), trash.files.get(), candidate.c_str()) == 0)
                return true;
            error = errno;
        }
        dropInfo();
        if (error != EEXIST)
            return false; // EXDEV included: never copy, never delete instead
    }
    return false;
}

// ---- Deletion ----

// All names of a folder but "." and "..", read at once so that the folder's descriptor can be closed
// while deeper levels are worked on.
bool listNames(int folder, std::vector<std::string>& names) {
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return false;
    DIR* stream = ::fdopendir(copy);
    if (stream == nullptr) {
        ::close(copy);
        return false;
    }
    bool ok = true;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(stream);
        if (entry == nullptr) {
            ok = errno == 0;
            break;
        }
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(stream);
    return ok;
}

// Entries leave a folder only when it is writable. Some tools make their trees read-only on purpose (the Go
// module cache); a folder being deleted is given back its owner's write permission (fails harmlessly when
// it is not ours: then its entries stay and the deletion says so).
void makeWritable(int folder, mode_t mode) {
    if ((mode & S_IWUSR) == 0)
        (void)::fchmod(folder, (mode & 07777) | S_IWUSR);
}

struct Level {
    dev_t dev;
    ino_t ino;
    std::string name; // in the parent level
    std::vector<std::string> pending;
};

// Empties and removes the folder `rootName` of `parent` (whose attributes are `root`). Only one folder
// descriptor is open at any depth: going up reopens ".." and checks that it is still the folder we came
// from, so a tree moved away mid-way stops the deletion instead of leading it elsewhere. Mount points
// inside the tree are left alone. True when nothing is left.
bool removeTree(int parent, const std::string& rootName, const struct stat& root) {
    Fd current = openDirectoryAt(parent, rootName.c_str(), false);
    if (!current.valid() || !sameFile(current.get(), root.st_dev, root.st_ino))
        return false;
    makeWritable(current.get(), root.st_mode);
    bool clean = true;
    std::vector<Level> levels;
    levels.push_back({root.st_dev, root.st_ino, rootName, {}});
    if (!listNames(current.get(), levels.back().pending))
        clean = false;

    while (!levels.empty()) {
        if (!levels.back().pending.empty()) {
            const std::string name = std::move(levels.back().pending.back());
            levels.back().pending.pop_back();
            struct stat st {};
            if (::fstatat(current.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    clean = false;
                continue;
            }
            if (!S_ISDIR(st.st_mode)) {
                if (::unlinkat(current.get(), name.c_str(), 0) != 0 && errno != ENOENT)
                    clean = false;
                continue;
            }
            if (st.st_dev != root.st_dev) {
                clean = false; // another file system mounted here: not ours to empty
                continue;
            }
            Fd child = openDirectoryAt(current.get(), name.c_str(), false);
            if (!child.valid() || !sameFile(child.get(), st.st_dev, st.st_ino)) {
                // Unreadable (or swapped): it can still go when it is empty.
                if (::unlinkat(current.get(), name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                    clean = false;
                continue;
            }
            makeWritable(child.get(), st.st_mode);
            Level next{st.st_dev, st.st_ino, name, {}};
            if (!listNames(child.get(), next.pending))
                clean = false;
            levels.push_back(std::move(next));
            current = std::move(child);
            continue;
        }

        const Level done = std::move(levels.back());
        levels.pop_back();
        if (levels.empty()) {
            current.reset();
            if (::unlinkat(parent, rootName.c_str(), AT_REMOVEDIR) != 0)
                clean = false;
            break;
        }
        Fd up = openDirectoryAt(current.get(), "..", true);
        if (!up.valid() || !sameFile(up.get(), levels.back().dev, levels.back().ino))
            return false;
        current = std::move(up);
        if (::unlinkat(current.get(), done.name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
            clean = false;
    }
    return clean;
}

// Whether `folder` (resolved) is the top of a Trash: the home Trash, $topdir/.Trash-$uid or
// $topdir/.Trash/$uid.
bool isTrashFolder(std::string_view folder) {
    if (const auto home = realPath(homeTrash().native()); home && *home == folder)
        return true;
    const std::string_view name = baseName(folder);
    if (isTopTrashName(name) && name != ".Trash")
        return true;
    return isDigits(name) && baseName(parentOf(folder)) == ".Trash";
}

// An item deleted straight from a Trash's files/ takes its record along, so the Trash lists no ghost.
void forgetTrashRecord(const std::string& folder, const std::string& name) {
    const auto resolved = realPath(folder);
    if (!resolved || baseName(*resolved) != "files")
        return;
    const std::string_view trash = parentOf(*resolved);
    if (!isTrashFolder(trash))
        return;
    const std::string record = joined(joined(std::string(trash), "info"), name) + std::string(kInfoSuffix);
    ::unlink(record.c_str());
}

} // namespace

Path homeTrash() {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules ask.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/')
        return Path(data) / "Trash";
    return home() / ".local" / "share" / "Trash";
}

Path homeTrashFiles() {
    return homeTrash() / "files";
}

bool moveToTrash(const Path& path) {
    const auto location = split(path);
    if (!location)
        return false;
    const auto folderPath = realPath(location->folder);
    if (!folderPath)
        return false;
    const Fd folder = openDirectoryAt(AT_FDCWD, folderPath->c_str(), true);
    struct stat folderStat {};
    struct stat itemStat {};
    if (!folder.valid() || ::fstat(folder.get(), &folderStat) != 0 ||
        ::fstatat(folder.get(), location->name.c_str(), &itemStat, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (itemStat.st_dev != folderStat.st_dev)
        return false; // a mount point cannot be moved anywhere

    // Neither a Trash, nor anything in one, nor a folder holding the home Trash may move: the Trash
    // would lose track of its items or swallow itself.
    const std::string item = joined(*folderPath, location->name);
    const auto home = realPath(homeTrash().native());
    if (home && (isWithin(item, *home) || isWithin(*home, item)))
        return false;
    const std::string topdir = topFolderOf(*folderPath, folderStat.st_dev);
    const std::string_view belowTop = std::string_view(item).substr(topdir == "/" ? 1 : topdir.size() + 1);
    if (isTopTrashName(belowTop.substr(0, belowTop.find('/'))))
        return false;

    const auto homeDevice = homeTrashDevice();
    std::optional<OpenTrash> trash;
    std::string recorded;
    if (homeDevice && *homeDevice == itemStat.st_dev) {
        trash = openHomeTrash(itemStat.st_dev);
        recorded = item;
    } else {
        trash = openTopTrash(topdir, itemStat.st_dev);
        recorded = std::string(belowTop);
    }
    if (!trash)
        return false;
    return moveInto(*trash, folder.get(), location->name, recorded);
}

bool removeItem(const Path& path) {
    const auto location = split(path);
    if (!location)
        return false;
    const Fd folder = openDirectoryAt(AT_FDCWD, location->folder.c_str(), true);
    struct stat st {};
    if (!folder.valid() || ::fstatat(folder.get(), location->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const bool removed = S_ISDIR(st.st_mode) ? removeTree(folder.get(), location->name, st)
                                             : ::unlinkat(folder.get(), location->name.c_str(), 0) == 0;
    if (removed)
        forgetTrashRecord(location->folder, location->name);
    return removed;
}

} // namespace FileSystem
