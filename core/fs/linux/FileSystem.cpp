#include "fs/Entries.h"
#include "fs/NativeFolders.h"
#include "fs/Paths.h"
#include "fs/Reading.h"
#include "fs/Sizes.h"
#include "fs/Volumes.h"
#include "fs/Walk.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// The file-system layer's calls into Linux: attributes through statx, folder listings through
// getdents64, folders opened relative to open folders.
namespace FileSystem {

namespace {

// Attributes every full read asks for; the file system may leave some out (birth time mostly).
constexpr unsigned kInfoMask =
    STATX_TYPE | STATX_MODE | STATX_BLOCKS | STATX_MTIME | STATX_CTIME | STATX_ATIME | STATX_BTIME;

constexpr int kDirOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

// A time stamp as a Date; one beyond what a Date holds (before 1678 or after 2262) is clamped to
// the nearest end instead of wrapping round to the other side.
Date toDate(const struct statx_timestamp& stamp) {
    using std::chrono::duration_cast;
    constexpr std::int64_t kEarliest = duration_cast<std::chrono::seconds>(Date::duration::min()).count() + 1;
    constexpr std::int64_t kLatest = duration_cast<std::chrono::seconds>(Date::duration::max()).count() - 1;
    if (stamp.tv_sec < kEarliest)
        return Date::min();
    if (stamp.tv_sec > kLatest)
        return Date::max();
    const auto sinceEpoch = std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec);
    return Date(duration_cast<Date::duration>(sinceEpoch));
}

Info infoOf(const struct statx& st) {
    Info result;
    result.kind = Native::kindOfMode(st.stx_mode);
    result.allocatedBytes = static_cast<std::int64_t>(st.stx_blocks) * 512;
    if (st.stx_mask & STATX_MTIME)
        result.modified = toDate(st.stx_mtime);
    if (st.stx_mask & STATX_CTIME)
        result.added = toDate(st.stx_ctime);
    // A birth time of 0 means the file system did not really record one.
    if ((st.stx_mask & STATX_BTIME) && (st.stx_btime.tv_sec != 0 || st.stx_btime.tv_nsec != 0))
        result.created = toDate(st.stx_btime);
    if (st.stx_mask & STATX_ATIME)
        result.lastUsed = toDate(st.stx_atime);
    return result;
}

bool lstatx(const Path& path, unsigned mask, struct statx& st) {
    return ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, mask, &st) == 0;
}

// Every open made to read leaves the access time alone, so that measuring never makes an old item look
// used (relatime would refresh it on the first read). The kernel grants O_NOATIME only to the owner or
// root and answers EPERM to anyone else; then the open is made again without it.
int openNoAtime(int folder, const char* name, int flags) {
    const int fd = ::openat(folder, name, flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return fd;
    return ::openat(folder, name, flags);
}

Path withoutTrailingSlashes(std::string text) {
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return Path(std::move(text));
}

} // namespace

Path home() {
    const char* env = std::getenv("HOME");
    if (env != nullptr && *env != '\0')
        return withoutTrailingSlashes(env);
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return withoutTrailingSlashes(found->pw_dir);
    return Path("/");
}

bool isUsableBaseFolder(const Path& folder) {
    const std::string& text = folder.native();
    if (text.empty() || text.front() != '/' || text.find('\0') != std::string::npos)
        return false;
    // Resolved as far as the folders exist: "~/Dl" linked to "." and a path through a linked home
    // both name the home.
    std::error_code error;
    const Path resolved = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return false;
    const Path ownHome = std::filesystem::weakly_canonical(home(), error);
    if (error)
        return false;
    const auto end = std::mismatch(resolved.begin(), resolved.end(), ownHome.begin(), ownHome.end()).first;
    const bool homeIsWithin = end == resolved.end() || (std::next(end) == resolved.end() && end->empty());
    return !homeIsWithin;
}

Path xdgBaseFolder(const char* variable, const char* defaultBelowHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && isUsableBaseFolder(Path(value)))
        return Path(value);
    return home() / defaultBelowHome;
}

std::optional<Info> info(const Path& path) {
    struct statx st {};
    if (!lstatx(path, kInfoMask, st))
        return std::nullopt;
    return infoOf(st);
}

bool exists(const Path& path) {
    struct statx st {};
    return lstatx(path, STATX_TYPE, st);
}

bool isDirectory(const Path& path) {
    struct statx st {};
    return lstatx(path, STATX_TYPE, st) && S_ISDIR(st.stx_mode);
}

bool isDeletable(const Path& path) {
    // Judge the entry by its own name: "a/b/" means the entry "b" of "a".
    Path entry = path;
    while (!entry.has_filename() && entry.has_relative_path())
        entry = entry.parent_path();
    if (!entry.has_relative_path())
        return false; // the root folder has no parent to be removed from
    const std::string name = entry.filename().native();
    if (name == "." || name == "..")
        return false;
    struct statx entrySt {};
    if (!lstatx(entry, STATX_TYPE | STATX_UID, entrySt))
        return false;
    Path parent = entry.parent_path();
    if (parent.empty())
        parent = ".";
    struct statx parentSt {};
    if (::statx(AT_FDCWD, parent.c_str(), 0, STATX_TYPE | STATX_MODE | STATX_UID, &parentSt) != 0 ||
        !S_ISDIR(parentSt.stx_mode))
        return false;
    if (::faccessat(AT_FDCWD, parent.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    if (parentSt.stx_mode & S_ISVTX) {
        const uid_t me = ::geteuid();
        return me == 0 || entrySt.stx_uid == me || parentSt.stx_uid == me;
    }
    return true;
}

bool canList(const Path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return false;
    ::closedir(dir);
    return true;
}

std::optional<FileId> fileId(const Path& path, bool followLinks) {
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), followLinks ? 0 : AT_SYMLINK_NOFOLLOW, STATX_INO, &st) != 0)
        return std::nullopt;
    // The device as stat() gives it, so that an id compares with the entries' identities.
    return FileId{static_cast<std::uint64_t>(makedev(st.stx_dev_major, st.stx_dev_minor)), st.stx_ino};
}

std::optional<std::string> readFile(const Path& path, std::int64_t maxBytes) {
    // Non-blocking so that a FIFO put where a file belongs cannot hang the scan.
    const int fd = openNoAtime(AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    // Read one byte past the size fstat gave: a file that grew since then is refused, not cut short.
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (filled > static_cast<std::size_t>(st.st_size))
        return std::nullopt;
    bytes.resize(filled);
    return bytes;
}

namespace {
// Lists the folder once; with `withInfo`, reads each child's attributes relative to the open folder.
std::vector<ChildInfo> listChildren(const Path& folder, bool skipHidden, bool withInfo);
// The same for a folder already open as `fd` (taken over and closed), its children named below `base`.
std::vector<ChildInfo> listOpenFolder(int fd, const Path& base, bool skipHidden, bool withInfo);
} // namespace

std::vector<Path> children(const Path& folder, bool skipHidden) {
    std::vector<Path> result;
    for (ChildInfo& child : listChildren(folder, skipHidden, false))
        result.push_back(std::move(child.path));
    return result;
}

std::vector<ChildInfo> childrenWithInfo(const Path& folder, bool skipHidden) {
    return listChildren(folder, skipHidden, true);
}

bool forEachChild(const Path& folder, bool skipHidden, const std::function<bool(std::string_view, Kind)>& visit) {
    const int fd = openNoAtime(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    Native::EntryReader reader;
    bool stopped = false;
    const bool read = reader.read(fd, [&](Native::EntryType type, const char* name) {
        if (stopped || (skipHidden && isHiddenName(name)))
            return;
        Kind kind = Kind::other;
        switch (type) {
        case Native::EntryType::regular:
            kind = Kind::regular;
            break;
        case Native::EntryType::directory:
            kind = Kind::directory;
            break;
        case Native::EntryType::symlink:
            kind = Kind::symlink;
            break;
        case Native::EntryType::other:
            break;
        case Native::EntryType::unknown:
            // Some file systems leave the type out of the listing: it is asked of the entry itself.
            if (const std::optional<Info> info = Native::entryInfo(fd, name, false))
                kind = info->kind;
            break;
        }
        stopped = !visit(std::string_view(name), kind);
    });
    ::close(fd);
    return read || stopped;
}

namespace {

std::vector<ChildInfo> listChildren(const Path& folder, bool skipHidden, bool withInfo) {
    const int fd = openNoAtime(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::error_code error;
    return listOpenFolder(fd, folder.is_absolute() ? folder : std::filesystem::absolute(folder, error), skipHidden,
                          withInfo);
}

std::vector<ChildInfo> listOpenFolder(int fd, const Path& base, bool skipHidden, bool withInfo) {
    std::vector<ChildInfo> result;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return result;
    }
    errno = 0;
    while (const dirent* item = ::readdir(dir)) {
        const std::string_view name(item->d_name);
        if (name == "." || name == "..")
            continue;
        if (skipHidden && isHiddenName(name))
            continue;
        ChildInfo child{base / name, std::nullopt};
        if (withInfo) {
            struct statx st {};
            if (::statx(fd, item->d_name, AT_SYMLINK_NOFOLLOW, kInfoMask, &st) == 0)
                child.info = infoOf(st);
        }
        result.push_back(std::move(child));
        errno = 0; // a failed statx is no failed listing
    }
    // A listing that broke off half way is a failed listing.
    if (errno != 0)
        result.clear();
    ::closedir(dir);
    return result;
}

} // namespace

namespace {

// The plain names of a relative path (a trailing slash adds none); absent when it is absolute or names
// "." or "..".
std::optional<std::vector<std::string>> plainNames(const Path& relative) {
    if (relative.is_absolute())
        return std::nullopt;
    std::vector<std::string> names;
    for (const Path& piece : relative) {
        const std::string& name = piece.native();
        if (name.empty())
            continue;
        if (name == "." || name == "..")
            return std::nullopt;
        names.push_back(name);
    }
    return names;
}

// Opens the base as it is named, then each of the first `count` names inside the last without following
// a link; -1 when any step is not a real folder. Only search permission is needed on the way.
int openFolderBelow(const Path& base, const std::vector<std::string>& names, std::size_t count) {
    constexpr int kStepFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int folder = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; i < count && folder >= 0; ++i) {
        const int next = ::openat(folder, names[i].c_str(), kStepFlags);
        ::close(folder);
        folder = next;
    }
    return folder;
}

} // namespace

std::optional<Info> infoBelow(const Path& base, const Path& relative) {
    const std::optional<std::vector<std::string>> names = plainNames(relative);
    if (!names || names->empty())
        return std::nullopt;
    const int folder = openFolderBelow(base, *names, names->size() - 1);
    if (folder < 0)
        return std::nullopt;
    struct statx st {};
    const bool read = ::statx(folder, names->back().c_str(), AT_SYMLINK_NOFOLLOW, kInfoMask, &st) == 0;
    ::close(folder);
    if (!read)
        return std::nullopt;
    return infoOf(st);
}

std::vector<ChildInfo> childrenBelow(const Path& base, const Path& relative, bool skipHidden) {
    const std::optional<std::vector<std::string>> names = plainNames(relative);
    if (!names)
        return {};
    int fd = -1;
    if (names->empty()) {
        fd = openNoAtime(AT_FDCWD, base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } else {
        const int parent = openFolderBelow(base, *names, names->size() - 1);
        if (parent < 0)
            return {};
        fd = openNoAtime(parent, names->back().c_str(), kDirOpenFlags);
        ::close(parent);
    }
    if (fd < 0)
        return {};
    Path folder = base;
    for (const std::string& name : *names)
        folder /= name;
    return listOpenFolder(fd, folder, skipHidden, true);
}

std::optional<VolumeUsage> volumeUsage(const Path& path) {
    struct statvfs st {};
    if (::statvfs(path.c_str(), &st) != 0)
        return std::nullopt;
    VolumeUsage usage;
    usage.total = static_cast<std::int64_t>(st.f_blocks) * static_cast<std::int64_t>(st.f_frsize);
    usage.free = static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
    if (usage.total <= 0)
        return std::nullopt;
    return usage;
}

bool writeFile(const Path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

namespace Native {

Kind kindOfMode(unsigned mode) {
    if (S_ISREG(mode))
        return Kind::regular;
    if (S_ISDIR(mode))
        return Kind::directory;
    if (S_ISLNK(mode))
        return Kind::symlink;
    return Kind::other;
}

namespace {

bool outOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

// The walks open folders here only, so their flags live in one place.
int openFolderFd(int at, const char* name) {
    return openNoAtime(at, name, kDirOpenFlags);
}

Opened failed() {
    return Opened{kNoFolder, outOfDescriptors(errno)};
}

// The fixed head of each record getdents64 writes. The entry's name follows at the offset of
// d_name in glibc's dirent64, which has the kernel's layout; standard C++ has no flexible array
// member to name it by.
struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
};
constexpr std::size_t kDirentNameOffset = offsetof(struct dirent64, d_name);
static_assert(kDirentNameOffset == offsetof(LinuxDirent64, d_type) + 1, "getdents64 record layout");

EntryType typeOf(unsigned char type) {
    switch (type) {
    case DT_REG:
        return EntryType::regular;
    case DT_DIR:
        return EntryType::directory;
    case DT_LNK:
        return EntryType::symlink;
    case DT_UNKNOWN:
        return EntryType::unknown;
    default:
        return EntryType::other;
    }
}

} // namespace

namespace {

// Whether `name` in `folder` is the root of a mount: another file system, or a bind mount of this
// one. Asks only for what the kernel holds already, so that a mount that never answers (a network or
// FUSE file system) cannot hang the question. Kernels before 5.8 do not tell mount roots; there only
// another device shows.
bool isMountRootAt(int folder, const char* name) {
    struct statx st {};
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, STATX_TYPE, &st) != 0)
        return false; // the open that follows decides
    if ((st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0)
        return (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    struct statx up {};
    if (::statx(folder, "", AT_EMPTY_PATH | AT_STATX_DONT_SYNC, STATX_TYPE, &up) != 0)
        return false;
    return up.stx_dev_major != st.stx_dev_major || up.stx_dev_minor != st.stx_dev_minor;
}

} // namespace

Opened openFolderAt(Folder at, const char* name) {
    // A walk stays on the file system it started on, as du -x does: a mount below a folder is not
    // part of it, and moving the folder would not take the mount's data along anyway.
    if (at != AT_FDCWD && isMountRootAt(at, name)) {
        errno = EXDEV;
        return Opened{kNoFolder, false};
    }
    const int fd = openFolderFd(at, name);
    return fd >= 0 ? Opened{fd, false} : failed();
}

Opened openCheckedFolderAt(Folder at, const char* name) {
    const int fd = openFolderFd(at, name);
    return fd >= 0 ? Opened{fd, false} : failed();
}

Opened openPathOnly(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        errno = ENAMETOOLONG;
        return Opened{kNoFolder, false};
    }
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 ? Opened{fd, false} : failed();
}

std::optional<Location> locationAt(Folder folder, const char* name) {
    struct statx st {};
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, STATX_TYPE | STATX_BLOCKS,
                &st) != 0)
        return std::nullopt;
    Location location{kindOfMode(st.stx_mode), static_cast<std::int64_t>(st.stx_blocks) * 512, false};
    if ((st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) {
        location.mountRoot = (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    } else {
        location.mountRoot = isMountRootAt(folder, name); // older kernels: by the device alone
    }
    return location;
}

Opened openFolderPath(const std::string& path) {
    if (path.size() < PATH_MAX)
        return openFolderAt(AT_FDCWD, path.c_str());
    int at = AT_FDCWD;
    std::size_t begin = 0;
    while (begin < path.size()) {
        std::size_t end = path.size();
        if (end - begin >= PATH_MAX) {
            end = path.rfind('/', begin + PATH_MAX - 1);
            if (end == std::string::npos || end <= begin) {
                if (at != AT_FDCWD)
                    ::close(at);
                return Opened{};
            }
        }
        const std::string piece = path.substr(begin, end - begin);
        const int next = openFolderFd(at, piece.empty() ? "/" : piece.c_str());
        const int error = errno;
        if (at != AT_FDCWD)
            ::close(at);
        if (next < 0)
            return Opened{kNoFolder, outOfDescriptors(error)};
        at = next;
        begin = end + 1;
    }
    return Opened{at, false};
}

void close(Folder folder) {
    if (folder >= 0)
        ::close(folder);
}

std::optional<Identity> identify(Folder folder) {
    struct stat st {};
    if (::fstat(folder, &st) != 0)
        return std::nullopt;
    return Identity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<Identity> identifyParent(Folder folder) {
    struct statx st {};
    if (::statx(folder, "..", AT_SYMLINK_NOFOLLOW, STATX_INO, &st) != 0)
        return std::nullopt;
    return Identity{static_cast<std::uint64_t>(makedev(st.stx_dev_major, st.stx_dev_minor)), st.stx_ino};
}

bool EntryReader::read(Folder folder, const std::function<void(EntryType, const char*)>& visit) {
    constexpr std::size_t kReadBufferSize = 64 * 1024;
    if (m_buffer.size() < kReadBufferSize)
        m_buffer.resize(kReadBufferSize);
    for (;;) {
        const long count = ::syscall(SYS_getdents64, folder, m_buffer.data(), m_buffer.size());
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (long offset = 0; offset < count;) {
            const char* record = m_buffer.data() + offset;
            const auto* dirent = reinterpret_cast<const LinuxDirent64*>(record);
            offset += dirent->d_reclen;
            const char* name = record + kDirentNameOffset;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            visit(typeOf(dirent->d_type), name);
        }
    }
}

std::optional<Info> entryInfo(Folder folder, const char* name, bool full) {
    struct statx st {};
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, full ? kInfoMask : STATX_TYPE, &st) != 0)
        return std::nullopt;
    if (full)
        return infoOf(st);
    Info result;
    result.kind = Native::kindOfMode(st.stx_mode);
    return result;
}

bool isMountPoint(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const Opened parent = openFolderPath(slash == std::string::npos ? std::string(".")
                                         : slash == 0               ? std::string("/")
                                                                    : path.substr(0, slash));
    if (parent.folder == kNoFolder)
        return false;
    const bool mounted = name.empty() || isMountRootAt(parent.folder, name.c_str());
    close(parent.folder);
    return mounted;
}

std::optional<KindAndSize> entrySize(Folder folder, const char* name) {
    struct statx st {};
    if (::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_BLOCKS, &st) != 0)
        return std::nullopt;
    return KindAndSize{Native::kindOfMode(st.stx_mode), static_cast<std::int64_t>(st.stx_blocks) * 512};
}

} // namespace Native

} // namespace FileSystem
