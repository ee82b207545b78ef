// The freedesktop.org Trash on native paths, and deletion without following links.
#include "trash/Trash.h"
#include "fs/Entries.h"
#include "fs/NativeFolders.h"
#include "fs/Paths.h"
#include "fs/Walk.h"
#include "trash/TrashInfo.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
    // Listing the Trash must not refresh its access time; O_NOATIME is refused (EPERM) to non-owners.
    const int fd = ::openat(parent, name, flags | O_NOATIME);
    if (fd >= 0 || errno != EPERM)
        return Fd(fd);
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
    // The clock every other reader of "now" uses: time() reads a coarser one, which can lag behind a
    // moment taken just before.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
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
        // Cut before a UTF-8 character rather than in the middle of one: at most three continuation
        // bytes back. Bytes that are no UTF-8 (continuation bytes only) are cut where they reach the
        // limit, so the name is never left empty.
        std::size_t cut = room;
        for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80; ++back)
            --cut;
        if (cut == 0 || (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80)
            cut = room;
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

// An open Trash: its files/ and info/ folders, what Path= is relative to ("" for absolute), and the
// path of files/ by which its items are named afterwards.
struct OpenTrash {
    Fd files;
    Fd info;
    std::string relativeTo;
    std::string filesPath;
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

std::optional<OpenTrash> trashInside(int parent, const std::string& name, dev_t device, std::string relativeTo,
                                     const std::string& path) {
    const Fd base = trashFolderAt(parent, name, device, true);
    if (!base.valid())
        return std::nullopt;
    OpenTrash trash{trashFolderAt(base.get(), "files", device, true), trashFolderAt(base.get(), "info", device, true),
                    std::move(relativeTo), joined(path, "files")};
    if (!trash.files.valid() || !trash.info.valid())
        return std::nullopt;
    return trash;
}

// The home Trash as a resolved path, made (0700, with missing folders on the way) when `create`.
// It may sit behind links the user made: folders above it (a moved data folder), or the Trash folder
// itself when that leads to a folder of this user on the same file system as the link, as other
// freedesktop tools accept it. Any other link is refused, for moving, listing and emptying alike:
// never a Trash that takes items but cannot show them.
std::optional<std::string> resolvedHomeTrash(bool create) {
    const std::string trash = homeTrash().native();
    if (create) {
        for (std::size_t slash = trash.find('/', 1); slash != std::string::npos; slash = trash.find('/', slash + 1))
            ::mkdir(trash.substr(0, slash).c_str(), 0700);
        ::mkdir(trash.c_str(), 0700);
    }
    struct stat own {};
    if (::lstat(trash.c_str(), &own) != 0)
        return std::nullopt;
    if (S_ISLNK(own.st_mode)) {
        struct stat target {};
        struct stat parent {};
        if (::stat(trash.c_str(), &target) != 0 || !S_ISDIR(target.st_mode) || target.st_uid != ::geteuid() ||
            ::stat(std::string(parentOf(trash)).c_str(), &parent) != 0 || parent.st_dev != target.st_dev)
            return std::nullopt;
    } else if (!S_ISDIR(own.st_mode)) {
        return std::nullopt;
    }
    return realPath(trash);
}

std::optional<OpenTrash> openHomeTrash(dev_t device) {
    const std::optional<std::string> home = resolvedHomeTrash(true);
    if (!home)
        return std::nullopt;
    const Fd base = openDirectoryAt(AT_FDCWD, home->c_str(), false);
    struct stat st {};
    if (!base.valid() || ::fstat(base.get(), &st) != 0 || st.st_dev != device)
        return std::nullopt;
    OpenTrash trash{trashFolderAt(base.get(), "files", device, false), trashFolderAt(base.get(), "info", device, false),
                    std::string(), homeTrashFiles().native()};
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
            if (auto trash = trashInside(sharedFolder.get(), uid, device, topdir, joined(topdir, ".Trash/" + uid)))
                return trash;
        }
    }
    return trashInside(top.get(), ".Trash-" + uid, device, topdir, joined(topdir, ".Trash-" + uid));
}

// The device the home Trash is (or would be) on: that of its nearest existing folder. A Trash folder
// given as a link counts on the file system of the link, which is where its target must be too.
std::optional<dev_t> homeTrashDevice() {
    std::string path = homeTrash().native();
    struct stat own {};
    if (::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode))
        path = std::string(parentOf(path));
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

// Writes NAME.trashinfo under a free name, then renames the item to files/NAME, and says NAME in
// `movedAs`. The info file comes first (created exclusively) so that two movers never pick the same
// name and no trashed item is ever without its record.
// Whether a stat describes the entry an identity was taken from.
bool isEntry(const struct stat& st, const EntryIdentity& identity) {
    return st.st_dev == identity.id.device && st.st_ino == identity.id.inode &&
           Native::kindOfMode(st.st_mode) == identity.kind;
}

// With an `expected` entry, what the rename carried into files/ is looked at: another entry that took
// the name between the check and the rename goes back where it was, and the move counts as refused.
bool moveInto(const OpenTrash& trash, int folder, const std::string& name, const std::string& recordedPath,
              std::string& movedAs, const std::optional<EntryIdentity>& expected, bool& swapped) {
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
        const auto moved = [&] {
            struct stat st {};
            if (!expected || (::fstatat(trash.files.get(), candidate.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                              isEntry(st, *expected))) {
                movedAs = candidate;
                return true;
            }
            swapped = true;
            // Given back under its name; should that be taken meanwhile, it stays in the Trash with its
            // record, where Put Back finds it.
            if (::renameat2(trash.files.get(), candidate.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0)
                dropInfo();
            return false;
        };
        if (::renameat2(folder, name.c_str(), trash.files.get(), candidate.c_str(), RENAME_NOREPLACE) == 0)
            return moved();
        int error = errno;
        if (error == EINVAL) {
            // Some file systems know no RENAME_NOREPLACE; the name was free a moment ago.
            if (::renameat(folder, name.c_str(), trash.files.get(), candidate.c_str()) == 0)
                return moved();
            error = errno;
        }
        dropInfo();
        if (error != EEXIST)
            return false; // EXDEV included: never copy, never delete instead
    }
    return false;
}

// A mount point as the mount table writes it, with its \ooo escapes (space, tab, newline, backslash)
// turned back into bytes.
std::string unescapedMountPoint(std::string_view field) {
    std::string point;
    point.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && field.size() - i >= 4 && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            point += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            point += field[i];
        }
    }
    return point;
}

// Whether a file system is mounted at `item` (absolute, resolved) or anywhere below it, as this
// process's mount table says; absent when the table cannot be read.
std::optional<bool> holdsMount(const std::string& item) {
    std::FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (table == nullptr)
        return std::nullopt;
    char* line = nullptr;
    std::size_t capacity = 0;
    bool found = false;
    bool read = false;
    while (!found && ::getline(&line, &capacity, table) > 0) {
        read = true;
        // "ID PARENT MAJOR:MINOR ROOT MOUNT-POINT ...": the fifth field.
        std::string_view rest(line);
        for (int field = 0; field < 4 && !rest.empty(); ++field) {
            const std::size_t space = rest.find(' ');
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
        const std::string point = unescapedMountPoint(rest.substr(0, rest.find(' ')));
        found = !point.empty() && isWithin(point, item);
    }
    std::free(line);
    std::fclose(table);
    if (!read)
        return std::nullopt;
    return found;
}

// ---- Deletion ----

// What deletion needs to know of an entry: which file it is and on which mount it sits. A mount
// point, a bind mount of the same file system included, sits on a mount of its own.
struct Identity {
    dev_t dev = 0;
    ino_t ino = 0;
    mode_t mode = 0;
    uid_t uid = 0;
    std::uint64_t mount = 0;
    bool mountRoot = false;
};

// The mount id of an open file as /proc/self/fdinfo tells it, for kernels whose statx has none.
std::optional<std::uint64_t> fdinfoMountId(int fd) {
    const std::string path = "/proc/self/fdinfo/" + std::to_string(fd);
    const Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file.valid())
        return std::nullopt;
    char text[1024];
    const ssize_t got = ::read(file.get(), text, sizeof text - 1);
    if (got <= 0)
        return std::nullopt;
    text[got] = '\0';
    const char* line = std::strstr(text, "mnt_id:");
    if (line == nullptr)
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long long id = std::strtoull(line + 7, &end, 10);
    if (end == line + 7 || errno != 0)
        return std::nullopt;
    return id;
}

// The identity of `name` in `folder` (of `folder` itself when name is ""), never following a link.
// Absent when it cannot be read, or when the mount it sits on cannot be told.
std::optional<Identity> identify(int folder, const char* name) {
    // Only what the kernel already holds: a mount that never answers must not hang the deletion.
    const int flags =
        AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC | (name[0] == '\0' ? AT_EMPTY_PATH : 0);
    struct statx st {};
    if (::statx(folder, name, flags, STATX_TYPE | STATX_MODE | STATX_INO | STATX_UID | STATX_MNT_ID, &st) != 0)
        return std::nullopt;
    Identity identity;
    identity.dev = ::makedev(st.stx_dev_major, st.stx_dev_minor);
    identity.ino = st.stx_ino;
    identity.mode = st.stx_mode;
    identity.uid = st.stx_uid;
    identity.mountRoot =
        (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    if ((st.stx_mask & STATX_MNT_ID) != 0) {
        identity.mount = st.stx_mnt_id;
        return identity;
    }
    // Kernels before 5.8: the entry opened as a path (a mount point opens as the mounted root),
    // and only when it is still the entry just read.
    const Fd entry(name[0] == '\0' ? -1 : ::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (name[0] != '\0' && !sameFile(entry.get(), identity.dev, identity.ino))
        return std::nullopt;
    const std::optional<std::uint64_t> mount = fdinfoMountId(name[0] == '\0' ? folder : entry.get());
    if (!mount)
        return std::nullopt;
    identity.mount = *mount;
    return identity;
}

// Whether `entry` lies on the mount `mount` and is not itself the root of a mount.
bool onMount(const Identity& entry, std::uint64_t mount) {
    return entry.mount == mount && !entry.mountRoot;
}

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

DeletionHook& deletionHook() {
    static DeletionHook hook;
    return hook;
}

void runDeletionHook(DeletionStage stage) {
    if (const DeletionHook& hook = deletionHook())
        hook(stage);
}

// A folder's entries as one listing gives them: the names one after the other in one block (each
// ended by '\0'), with the kind the listing tells (d_type), so that a file is deleted without being
// looked at first.
struct Listing {
    struct Entry {
        std::size_t offset; // of the name in `names`
        unsigned char type; // DT_REG, DT_DIR, ... or DT_UNKNOWN
    };
    std::string names;
    std::vector<Entry> entries;
    std::size_t next = 0; // the first entry not yet dealt with
};

// Reads all entries of a folder but "." and ".." at once, so that the folder's descriptor can be
// closed while deeper levels are worked on.
bool listEntries(int folder, Listing& listing) {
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
        if (name == "." || name == "..")
            continue;
        listing.entries.push_back({listing.names.size(), entry->d_type});
        listing.names.append(name);
        listing.names.push_back('\0');
    }
    ::closedir(stream);
    return ok;
}

struct Level {
    dev_t dev;
    ino_t ino;
    std::string name; // in the parent level
    Listing listing;
};

// Opens the folder `name` of `parent` without following a link, and only when it is still the
// folder `expected` describes and lies on the mount `mount`.
Fd openVerified(int parent, const std::string& name, const Identity& expected, std::uint64_t mount) {
    Fd folder = openDirectoryAt(parent, name.c_str(), false);
    if (!folder.valid())
        return Fd();
    const std::optional<Identity> opened = identify(folder.get(), "");
    if (!opened || opened->dev != expected.dev || opened->ino != expected.ino || !onMount(*opened, mount))
        return Fd();
    return folder;
}

// Empties and removes the folder `rootName` of `parent` (whose identity is `root`). Only one folder
// descriptor is open at any depth: going up reopens ".." and checks that it is still the folder we came
// from, so a folder moved out of the tree mid-way stops the deletion there instead of leading it
// elsewhere. That check alone cannot tell a tree moved away as a whole: the caller first takes the
// tree to a folder no one else uses (removeItem), so that no restore can take it back while it goes.
// Nothing on another mount is entered or removed: not another file system, not a bind mount of this
// one. An entry the listing says is no folder is unlinked without a look (unlinkat never follows a
// link, and refuses a mount point); a folder, or an entry of unknown kind, is looked at before it is
// entered. Every entry deleted (the folder itself included) is added to `deleted` when given, a
// folder's worth at a time. True when nothing is left.
bool removeTree(int parent, const std::string& rootName, const Identity& root,
                std::atomic<std::int64_t>* deleted = nullptr) {
    const std::uint64_t mount = root.mount;
    Fd current = openVerified(parent, rootName, root, mount);
    if (!current.valid())
        return false;
    makeWritable(current.get(), root.mode);
    bool clean = true;
    std::int64_t count = 0;
    const auto tell = [&count, deleted] {
        if (deleted != nullptr && count > 0)
            deleted->fetch_add(count, std::memory_order_relaxed);
        count = 0;
    };
    std::vector<Level> levels;
    levels.push_back({root.dev, root.ino, rootName, {}});
    if (!listEntries(current.get(), levels.back().listing))
        clean = false;

    while (!levels.empty()) {
        Listing& listing = levels.back().listing;
        if (listing.next < listing.entries.size()) {
            const Listing::Entry listed = listing.entries[listing.next++];
            const char* name = listing.names.data() + listed.offset;
            if (listed.type != DT_DIR && listed.type != DT_UNKNOWN) {
                if (::unlinkat(current.get(), name, 0) == 0) {
                    ++count;
                    continue;
                }
                if (errno == ENOENT)
                    continue;
                // Anything but a folder put in its place since the listing: it stays.
                if (errno != EISDIR) {
                    clean = false;
                    continue;
                }
            }
            const std::optional<Identity> entry = identify(current.get(), name);
            if (!entry) {
                if (errno != ENOENT)
                    clean = false;
                continue;
            }
            if (!onMount(*entry, mount)) {
                clean = false; // something mounted here: not ours to empty
                continue;
            }
            if (!S_ISDIR(entry->mode)) {
                if (::unlinkat(current.get(), name, 0) == 0)
                    ++count;
                else if (errno != ENOENT)
                    clean = false;
                continue;
            }
            Fd child = openVerified(current.get(), name, *entry, mount);
            if (!child.valid()) {
                // Unreadable (or swapped): it can still go when it is empty. A mount point cannot
                // be removed, so this never reaches another mount.
                if (::unlinkat(current.get(), name, AT_REMOVEDIR) == 0)
                    ++count;
                else if (errno != ENOENT)
                    clean = false;
                continue;
            }
            makeWritable(child.get(), entry->mode);
            Level next{entry->dev, entry->ino, name, {}};
            if (!listEntries(child.get(), next.listing))
                clean = false;
            levels.push_back(std::move(next));
            current = std::move(child);
            tell();
            runDeletionHook(DeletionStage::walking);
            continue;
        }

        const Level done = std::move(levels.back());
        levels.pop_back();
        if (levels.empty()) {
            current.reset();
            if (::unlinkat(parent, rootName.c_str(), AT_REMOVEDIR) != 0)
                clean = false;
            else
                ++count;
            break;
        }
        Fd up = openDirectoryAt(current.get(), "..", true);
        if (!up.valid() || !sameFile(up.get(), levels.back().dev, levels.back().ino)) {
            tell();
            return false;
        }
        current = std::move(up);
        if (::unlinkat(current.get(), done.name.c_str(), AT_REMOVEDIR) == 0)
            ++count;
        else if (errno != ENOENT)
            clean = false;
    }
    tell();
    return clean;
}

// Opens an absolute path that holds no link, one folder at a time from "/", each relative to the
// folder before it and without following links: a folder on the way swapped for a link stops it.
Fd openWithoutLinks(const std::string& path) {
    if (path.empty() || path.front() != '/')
        return Fd();
    Fd current(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::size_t from = 1;
    while (current.valid() && from < path.size()) {
        std::size_t slash = path.find('/', from);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string name = path.substr(from, slash - from);
        from = slash + 1;
        if (name.empty() || name == ".")
            continue;
        if (name == "..")
            return Fd();
        current = openDirectoryAt(current.get(), name.c_str(), false);
    }
    return current;
}

// Whether the folder is the top of a mount ("/" included).
bool isMountTop(const std::string& folder) {
    if (folder == "/")
        return true;
    const Fd here = openDirectoryAt(AT_FDCWD, folder.c_str(), true);
    if (!here.valid())
        return false;
    const std::optional<Identity> self = identify(here.get(), "");
    const std::optional<Identity> up = identify(here.get(), "..");
    return self && up && (self->mountRoot || self->mount != up->mount);
}

// An open Trash to delete from or put back from: its folder, files/ and info/, all on one mount, and
// the resolved folder its records' relative paths start from.
struct DeletionTrash {
    Fd files;
    Fd info;
    std::uint64_t mount = 0;
    std::string relativeTo;
    Fd base; // the Trash folder itself
};

// The Trash whose files/ is `folder`, when it is a real one: the home Trash (whose parent folders
// may be links the user made), or this user's Trash at the top of a mount ($topdir/.Trash-$uid, or
// $uid in a sticky $topdir/.Trash). Its own folders are opened without following links, each on
// the same mount as the Trash and, outside the home, owned by this user; files/ or info/ as a link
// (or anything but a folder) is no Trash.
std::optional<DeletionTrash> openDeletionTrash(const std::string& folder) {
    if (baseName(folder) != "files")
        return std::nullopt;
    const std::string_view trashPath = parentOf(folder);
    const std::string name(baseName(trashPath));
    const auto above = realPath(std::string(parentOf(trashPath)));
    if (!above || name.empty() || name == "." || name == "..")
        return std::nullopt;
    const std::string candidate = joined(*above, name);
    const std::string uid = std::to_string(::geteuid());

    std::string base;
    std::string relativeTo;
    bool mustOwn = true;
    const auto home = resolvedHomeTrash(false);
    // Links above the Trash folder are the user's (a data folder moved elsewhere), and so is a link
    // that is the home Trash folder when it passes the checks of resolvedHomeTrash; files/ and info/
    // must be real folders.
    if (home && (candidate == *home || realPath(std::string(trashPath)) == *home)) {
        base = *home;
        relativeTo = realPath(std::string(parentOf(homeTrash().native()))).value_or(std::string());
        mustOwn = false;
    } else if ((name == ".Trash-" + uid && isMountTop(*above)) ||
               (name == uid && baseName(*above) == ".Trash" && isMountTop(std::string(parentOf(*above))))) {
        base = candidate;
        relativeTo = name == uid ? std::string(parentOf(*above)) : *above;
    } else {
        return std::nullopt;
    }

    Fd trash = openWithoutLinks(base);
    if (!trash.valid())
        return std::nullopt;
    const std::optional<Identity> trashIdentity = identify(trash.get(), "");
    if (!trashIdentity || (mustOwn && trashIdentity->uid != ::geteuid()))
        return std::nullopt;
    // info/ may be missing (nothing then records the items), but when it is there it must be a
    // real folder: a link there would lead the record's deletion outside.
    DeletionTrash opened{openDirectoryAt(trash.get(), "files", false), openDirectoryAt(trash.get(), "info", false),
                         trashIdentity->mount, std::move(relativeTo), std::move(trash)};
    if (!opened.files.valid())
        return std::nullopt;
    struct stat infoStat {};
    if (!opened.info.valid() && ::fstatat(opened.base.get(), "info", &infoStat, AT_SYMLINK_NOFOLLOW) == 0)
        return std::nullopt;
    for (const int part : {opened.files.get(), opened.info.get()}) {
        if (part < 0)
            continue;
        const std::optional<Identity> identity = identify(part, "");
        if (!identity || !onMount(*identity, opened.mount) || (mustOwn && identity->uid != ::geteuid()))
            return std::nullopt;
    }
    return opened;
}

// ---- Records and putting back ----

// A record larger than this is no record: it holds two short lines.
constexpr std::int64_t kLargestRecord = 64 * 1024;

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes of a percent-encoded value; absent on a "%" without two hex digits after it.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        if (text.size() - i < 3 || hexDigit(text[i + 1]) < 0 || hexDigit(text[i + 2]) < 0)
            return std::nullopt;
        bytes += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
        i += 2;
    }
    return bytes;
}

// "YYYY-MM-DDThh:mm:ss" in local time; anything after the seconds (a fraction) is ignored.
std::optional<Date> localTime(std::string_view text) {
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
    if (text.size() < kShape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == 'd' ? !digit : text[i] != kShape[i])
            return std::nullopt;
    }
    const auto number = [&text](std::size_t from, std::size_t length) {
        int value = 0;
        for (std::size_t i = from; i < from + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    std::tm local{};
    local.tm_year = number(0, 4) - 1900;
    local.tm_mon = number(5, 2) - 1;
    local.tm_mday = number(8, 2);
    local.tm_hour = number(11, 2);
    local.tm_min = number(14, 2);
    local.tm_sec = number(17, 2);
    local.tm_isdst = -1;
    if (local.tm_mon > 11 || local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour > 23 || local.tm_min > 59 ||
        local.tm_sec > 60)
        return std::nullopt;
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1))
        return std::nullopt;
    // A date beyond what a Date holds (before 1678 or after 2262) is clamped to the nearest end, as
    // file dates are, instead of wrapping round to the other side.
    using std::chrono::duration_cast;
    constexpr std::int64_t kEarliest = duration_cast<std::chrono::seconds>(Date::duration::min()).count() + 1;
    constexpr std::int64_t kLatest = duration_cast<std::chrono::seconds>(Date::duration::max()).count() - 1;
    if (static_cast<std::int64_t>(seconds) < kEarliest)
        return Date::min();
    if (static_cast<std::int64_t>(seconds) > kLatest)
        return Date::max();
    return std::chrono::system_clock::from_time_t(seconds);
}

// The record of `name` in the open Trash; absent when it has none that can be read.
std::optional<TrashRecord> readRecord(const DeletionTrash& trash, const std::string& name) {
    if (!trash.info.valid())
        return std::nullopt;
    const std::string recordName = name + std::string(kInfoSuffix);
    // Never through a link, never blocking on a FIFO put there.
    const Fd file(::openat(trash.info.get(), recordName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!file.valid() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kLargestRecord)
        return std::nullopt;
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t now = ::read(file.get(), text.data() + got, text.size() - got);
        if (now < 0 && errno == EINTR)
            continue;
        if (now <= 0)
            break;
        got += static_cast<std::size_t>(now);
    }
    text.resize(got);
    return parseTrashInfo(text, Path(trash.relativeTo));
}

// Why the item is refused, where its rename back failed.
PutBackRefusal refusalOfRename(int error) {
    switch (error) {
    case EEXIST:
    case ENOTEMPTY:
        return PutBackRefusal::occupied;
    case EXDEV:
        return PutBackRefusal::otherFileSystem;
    case EACCES:
    case EPERM:
        return PutBackRefusal::noRights;
    case ENOENT:
        return PutBackRefusal::gone; // emptied meanwhile
    default:
        return PutBackRefusal::other;
    }
}

// The folders a put back made, so that a move that fails after all leaves none of them behind.
class MadeFolders final {
public:
    MadeFolders() = default;
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;
    ~MadeFolders() {
        // Deepest first; only an empty folder goes, and never through a link (it is a name in an open folder).
        for (std::size_t i = m_made.size(); i-- > 0;)
            ::unlinkat(m_made[i].first.get(), m_made[i].second.c_str(), AT_REMOVEDIR);
    }
    // Remembers `name` made in `parent`; false when the folder cannot be held open.
    bool add(int parent, const std::string& name) {
        const int copy = ::fcntl(parent, F_DUPFD_CLOEXEC, 0);
        if (copy < 0)
            return false;
        m_made.emplace_back(Fd(copy), name);
        return true;
    }
    void keep() { m_made.clear(); }

private:
    std::vector<std::pair<Fd, std::string>> m_made;
};

// Whether a place lies in a Trash: below a folder named as a Trash at the top of a file system
// (".Trash", ".Trash-$uid" of any user, at any depth: such a name is a Trash's wherever a volume is
// mounted), or in the home Trash by either its own or its resolved path. Its files/ and info/ included.
bool insideTrash(const std::string& path) {
    for (std::size_t from = 0; from < path.size();) {
        std::size_t slash = path.find('/', from);
        if (slash == std::string::npos)
            slash = path.size();
        if (isTopTrashName(std::string_view(path).substr(from, slash - from)))
            return true;
        from = slash + 1;
    }
    const std::string own = homeTrash().native();
    if (isWithin(path, own))
        return true;
    const std::optional<std::string> resolved = realPath(own);
    return resolved && isWithin(path, *resolved);
}

// The path an open folder is at now, as the kernel tells it.
std::optional<std::string> pathOfFolder(int folder) {
    const std::string link = "/proc/self/fd/" + std::to_string(folder);
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= target.size() || target.front() != '/')
        return std::nullopt;
    target.resize(static_cast<std::size_t>(length));
    return target;
}

// The folder the link `name` of `folder` leads to, when the link and that folder are the user's own
// and on the item's file system and mount (where a rename can land): a folder the user moved
// elsewhere and left a link to, as a desktop's Trash records it. `wasLink` tells whether `name` is a
// link at all.
Fd followOwnLink(int folder, const std::string& name, const Identity& item, bool& wasLink) {
    struct stat link {};
    wasLink = ::fstatat(folder, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
    if (!wasLink || link.st_uid != ::geteuid() || link.st_dev != item.dev)
        return Fd();
    Fd target = openDirectoryAt(folder, name.c_str(), true);
    if (!target.valid())
        return Fd();
    const std::optional<Identity> reached = identify(target.get(), "");
    if (!reached || reached->uid != ::geteuid() || reached->dev != item.dev || reached->mount != item.mount)
        return Fd();
    // Still the link that was checked: one swapped in meanwhile is not followed.
    struct stat again {};
    if (::fstatat(folder, name.c_str(), &again, AT_SYMLINK_NOFOLLOW) != 0 || again.st_dev != link.st_dev ||
        again.st_ino != link.st_ino)
        return Fd();
    return target;
}

PutBackRefusal refusalOfOpen(int error) {
    return error == EACCES || error == EPERM ? PutBackRefusal::noRights : PutBackRefusal::other;
}

// The folder an item is put back into: `target`'s parent, opened from a folder whose links are the
// user's or the system's (the home, the top of the Trash's file system, the data folder), then one
// name at a time without following links, making the missing folders. Nothing is made on a mount
// other than the item's: the rename could not land there. `lastName` is the item's own name.
Fd openOriginalParent(const std::string& target, const DeletionTrash& trash, const Identity& item, MadeFolders& made,
                      std::string& lastName, PutBackRefusal& refusal) {
    refusal = PutBackRefusal::other;
    std::string start = "/";
    std::vector<std::string> starts{trash.relativeTo, home().native()};
    if (auto resolvedHome = realPath(home().native()))
        starts.push_back(std::move(*resolvedHome));
    for (const std::string& candidate : starts) {
        if (!candidate.empty() && candidate.front() == '/' && candidate.size() > start.size() &&
            isWithin(target, candidate))
            start = candidate;
    }
    std::vector<std::string> names;
    for (std::size_t from = start == "/" ? 1 : start.size() + 1; from < target.size();) {
        std::size_t slash = target.find('/', from);
        if (slash == std::string::npos)
            slash = target.size();
        if (slash > from)
            names.push_back(target.substr(from, slash - from));
        from = slash + 1;
    }
    if (names.empty())
        return Fd(); // the start folder itself: nothing to put back into
    lastName = names.back();
    names.pop_back();

    Fd current = openDirectoryAt(AT_FDCWD, start.c_str(), true);
    const auto onItemMount = [&item](int folder) {
        const std::optional<Identity> identity = identify(folder, "");
        return identity && identity->mount == item.mount;
    };
    if (!current.valid()) {
        refusal = refusalOfOpen(errno);
        return Fd();
    }
    for (const std::string& name : names) {
        Fd next = openDirectoryAt(current.get(), name.c_str(), false);
        if (!next.valid()) {
            const int error = errno;
            if (error == ELOOP || error == ENOTDIR) {
                // Only the user's own link is followed; a file where a folder belongs is in the way.
                bool wasLink = false;
                next = followOwnLink(current.get(), name, item, wasLink);
                if (!next.valid()) {
                    refusal = wasLink ? PutBackRefusal::link : PutBackRefusal::occupied;
                    return Fd();
                }
                // Nor does a link lead into a Trash, where nothing may be made.
                const std::optional<std::string> reached = pathOfFolder(next.get());
                if (!reached || insideTrash(*reached)) {
                    refusal = reached ? PutBackRefusal::intoTrash : PutBackRefusal::other;
                    return Fd();
                }
            } else if (error != ENOENT) {
                refusal = refusalOfOpen(error);
                return Fd();
            } else {
                if (!onItemMount(current.get())) {
                    refusal = PutBackRefusal::otherFileSystem;
                    return Fd();
                }
                if (::mkdirat(current.get(), name.c_str(), 0777) != 0 || !made.add(current.get(), name)) {
                    refusal = refusalOfOpen(errno);
                    return Fd();
                }
                // Opened without following: a link swapped in since the mkdir stops here.
                next = openDirectoryAt(current.get(), name.c_str(), false);
                if (!next.valid()) {
                    refusal = PutBackRefusal::other;
                    return Fd();
                }
            }
        }
        current = std::move(next);
    }
    if (!onItemMount(current.get())) {
        refusal = PutBackRefusal::otherFileSystem;
        return Fd();
    }
    const std::optional<std::string> parent = pathOfFolder(current.get());
    if (!parent || insideTrash(joined(*parent, lastName))) {
        refusal = parent ? PutBackRefusal::intoTrash : PutBackRefusal::other;
        return Fd();
    }
    refusal = PutBackRefusal::none;
    return current;
}

// ---- Emptying ----

// Users of an emptying folder tell each other apart by a lock on it: every deletion holds it shared
// while its item is inside, so whoever gets it exclusively knows that anything inside was left by a
// deletion that never finished (a crash) and finishes it; the user chose it for deletion, and without
// its record no tool can put it back.
bool lockFolder(int folder, int operation) {
    while (::flock(folder, operation) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

bool sameEntry(const Identity& a, const Identity& b) {
    return a.dev == b.dev && a.ino == b.ino && (a.mode & S_IFMT) == (b.mode & S_IFMT);
}

// Deletes whatever an unfinished deletion left in the emptying folder.
void finishLeftovers(int emptying, std::uint64_t mount) {
    std::vector<std::string> names;
    if (!listNames(emptying, names))
        return;
    for (const std::string& name : names) {
        const std::optional<Identity> entry = identify(emptying, name.c_str());
        if (!entry || !onMount(*entry, mount))
            continue;
        if (S_ISDIR(entry->mode))
            removeTree(emptying, name, *entry);
        else
            ::unlinkat(emptying, name.c_str(), 0);
    }
}

// The Trash's emptying folder, made (0700) when missing and opened with the shared lock held; first
// finishes what an unfinished deletion left there, when no one else is using it. Invalid when it is
// not this user's own real folder on the Trash's mount.
Fd openEmptying(const DeletionTrash& trash) {
    const std::string name(kEmptyingFolder);
    // A last user may remove the folder between our open and our lock: then it is made again.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (::mkdirat(trash.base.get(), name.c_str(), 0700) != 0 && errno != EEXIST)
            return Fd();
        Fd folder = openDirectoryAt(trash.base.get(), name.c_str(), false);
        if (!folder.valid())
            return Fd();
        const std::optional<Identity> opened = identify(folder.get(), "");
        if (!opened || !onMount(*opened, trash.mount) || opened->uid != ::geteuid())
            return Fd();
        if (::flock(folder.get(), LOCK_EX | LOCK_NB) == 0)
            finishLeftovers(folder.get(), trash.mount);
        if (!lockFolder(folder.get(), LOCK_SH))
            return Fd();
        const std::optional<Identity> named = identify(trash.base.get(), name.c_str());
        if (named && sameEntry(*named, *opened))
            return folder;
    }
    return Fd();
}

// Lets go of the emptying folder, removing it when it is empty and no one else is using it.
void closeEmptying(const DeletionTrash& trash, Fd folder) {
    if (::flock(folder.get(), LOCK_EX | LOCK_NB) == 0) {
        const std::optional<Identity> opened = identify(folder.get(), "");
        const std::optional<Identity> named = identify(trash.base.get(), std::string(kEmptyingFolder).c_str());
        if (opened && named && sameEntry(*opened, *named))
            ::unlinkat(trash.base.get(), std::string(kEmptyingFolder).c_str(), AT_REMOVEDIR);
    }
}

// Moves files/`name` into the emptying folder under a name of its own, by one rename that never
// replaces anything; the name in `token`. False with errno set when it did not move.
bool takeOut(const DeletionTrash& trash, const std::string& name, int emptying, std::string& token) {
    static std::atomic<std::uint64_t> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        token = "item-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        if (::renameat2(trash.files.get(), name.c_str(), emptying, token.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL)
            return false;
        // A file system without RENAME_NOREPLACE: the name is ours alone in a folder only deletions use.
        struct stat taken {};
        if (::fstatat(emptying, token.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        return ::renameat(trash.files.get(), name.c_str(), emptying, token.c_str()) == 0;
    }
    errno = EEXIST;
    return false;
}

// Moves an entry of the emptying folder back into files/, under its old name or the first free one
// beside it, and its record (`record`, when one went along) back into info/ under the matching name.
// False when it stays where it is (the next emptying deletes it).
bool bringBack(const DeletionTrash& trash, int emptying, const std::string& token, const std::string& name,
               const std::optional<std::string>& record) {
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const std::string candidate = candidateName(name, attempt);
        const std::string infoName = candidate + std::string(kInfoSuffix);
        struct stat taken {};
        if (record && trash.info.valid() &&
            ::fstatat(trash.info.get(), infoName.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
            continue;
        if (::renameat2(emptying, token.c_str(), trash.files.get(), candidate.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (record && (!trash.info.valid() || ::renameat2(emptying, record->c_str(), trash.info.get(), infoName.c_str(),
                                                          RENAME_NOREPLACE) != 0))
            ::unlinkat(emptying, record->c_str(), 0); // the item is listed without it
        return true;
    }
    return false;
}

} // namespace

std::vector<TrashItem> trashContents() {
    std::vector<TrashItem> items;
    const auto trash = openDeletionTrash(homeTrashFiles().native());
    std::vector<std::string> names;
    if (!trash || !listNames(trash->files.get(), names))
        return items;
    const Path files = homeTrashFiles();
    items.reserve(names.size());
    for (const std::string& name : names) {
        // Each item's identity as listed, so that emptying deletes this entry and no other.
        const std::optional<Identity> identity = identify(trash->files.get(), name.c_str());
        if (!identity)
            continue; // gone meanwhile
        items.push_back({files / name, {{identity->dev, identity->ino}, Native::kindOfMode(identity->mode)}});
    }
    return items;
}

// An item of a real Trash, opened through that Trash's own folders, as removal and put back need it.
struct TrashedItem {
    Location location;
    DeletionTrash trash;
    Identity item;
};

// Why openTrashedItem gave nothing.
enum class Unopened : std::uint8_t { notInTrash, gone, changed };

// The Trash item at `path`; absent when it is no item of a real Trash, is gone, or (`changed`) the
// entry now there is not the one listed (`expected`): another tool may have emptied the Trash and
// trashed something else under the same name, which is not what the user chose.
std::optional<TrashedItem> openTrashedItem(const Path& path, const std::optional<EntryIdentity>& expected,
                                           Unopened& why) {
    why = Unopened::notInTrash;
    auto location = split(path);
    if (!location)
        return std::nullopt;
    auto trash = openDeletionTrash(location->folder);
    if (!trash)
        return std::nullopt;
    const std::optional<Identity> item = identify(trash->files.get(), location->name.c_str());
    if (!item) {
        why = errno == ENOENT ? Unopened::gone : Unopened::notInTrash;
        return std::nullopt;
    }
    if (expected && (expected->id.device != item->dev || expected->id.inode != item->ino ||
                     expected->kind != Native::kindOfMode(item->mode))) {
        why = Unopened::changed;
        return std::nullopt;
    }
    return TrashedItem{std::move(*location), std::move(*trash), *item};
}

std::vector<Path> trashItems() {
    std::vector<Path> paths;
    for (TrashItem& item : trashContents())
        paths.push_back(std::move(item.path));
    return paths;
}

Path homeTrash() {
    return xdgBaseFolder("XDG_DATA_HOME", ".local/share") / "Trash";
}

Path homeTrashFiles() {
    return homeTrash() / "files";
}

bool moveToTrash(const Path& path, Refusal* why, Path* trashedAs, const std::optional<EntryIdentity>& expected) {
    Refusal ignored = Refusal::none;
    Refusal& refusal = why != nullptr ? *why : ignored;
    refusal = Refusal::other;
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
    if (expected && !isEntry(itemStat, *expected)) {
        refusal = Refusal::changed;
        return false;
    }
    if (itemStat.st_dev != folderStat.st_dev)
        return false; // a mount point cannot be moved anywhere

    // Neither a Trash, nor anything in one, nor a folder holding the home Trash may move: the Trash
    // would lose track of its items or swallow itself.
    const std::string item = joined(*folderPath, location->name);
    // A mount inside the item would go along into the Trash, where emptying it (by any tool) deletes
    // the mounted data; an item that is a mount point cannot move at all.
    const std::optional<bool> mounted = holdsMount(item);
    if (!mounted)
        return false;
    if (*mounted) {
        refusal = Refusal::mountInside;
        return false;
    }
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
    std::string movedAs;
    bool swapped = false;
    if (!moveInto(*trash, folder.get(), location->name, recorded, movedAs, expected, swapped)) {
        if (swapped)
            refusal = Refusal::changed;
        return false;
    }
    if (trashedAs != nullptr)
        *trashedAs = Path(joined(trash->filesPath, movedAs));
    refusal = Refusal::none;
    return true;
}

namespace {

// A Trash opened for the deletions of the items that come from it one after the other, with its
// emptying folder held (opened at the first deletion) until the items move on to another Trash.
class DeletingFrom final {
public:
    DeletingFrom() = default;
    DeletingFrom(const DeletingFrom&) = delete;
    DeletingFrom& operator=(const DeletingFrom&) = delete;
    ~DeletingFrom() { close(); }

    // The Trash whose files/ is `folder`; absent when it is none.
    const DeletionTrash* trashOf(const std::string& folder) {
        if (!m_opened || folder != m_folder) {
            close();
            m_folder = folder;
            m_trash = openDeletionTrash(folder);
            m_opened = true;
        }
        return m_trash ? &*m_trash : nullptr;
    }
    // Its emptying folder, opened (with its lock) at the first call; invalid when it cannot be.
    int emptying() {
        if (!m_emptying.valid() && m_trash)
            m_emptying = openEmptying(*m_trash);
        return m_emptying.get();
    }

private:
    void close() {
        if (m_emptying.valid() && m_trash)
            closeEmptying(*m_trash, std::move(m_emptying));
        m_emptying.reset();
        m_trash.reset();
        m_opened = false;
    }

    bool m_opened = false;
    std::string m_folder;
    std::optional<DeletionTrash> m_trash;
    Fd m_emptying;
};

// removeItem of one item, through the Trash `from` holds open.
bool removeFrom(DeletingFrom& from, const Path& path, const std::optional<EntryIdentity>& expected, Refusal& refusal,
                std::atomic<std::int64_t>* deleted) {
    refusal = Refusal::other;
    // Only an item of a real Trash is deleted, relative to the Trash's own open folders, so that
    // neither a link on the way nor a swap after the listing can lead the deletion elsewhere.
    const std::optional<Location> location = split(path);
    if (!location)
        return false;
    const DeletionTrash* opened = from.trashOf(location->folder);
    if (opened == nullptr)
        return false;
    const DeletionTrash& trash = *opened;
    const std::optional<Identity> found = identify(trash.files.get(), location->name.c_str());
    if (!found) {
        // A listed item no longer at its name may have been put back meanwhile: never followed.
        if (errno == ENOENT && expected)
            refusal = Refusal::changed;
        return false;
    }
    const Identity& item = *found;
    if (expected && (expected->id.device != item.dev || expected->id.inode != item.ino ||
                     expected->kind != Native::kindOfMode(item.mode))) {
        // Another tool may have emptied the Trash and trashed something else under the same name,
        // which is not what the user chose.
        refusal = Refusal::changed;
        return false;
    }
    // An item that is itself a mount point is another file system's, or another folder's, content.
    if (!onMount(item, trash.mount)) {
        refusal = Refusal::mountInside;
        return false;
    }
    const int emptying = from.emptying();
    if (emptying < 0)
        return false;
    runDeletionHook(DeletionStage::checked);

    // The item leaves files/ before anything of it is deleted: a restore that comes later (a file
    // manager's, another copy of this program's) finds nothing to take back, and one that came
    // earlier took it away from the name, which then refuses the deletion.
    std::string token;
    bool out = takeOut(trash, location->name, emptying, token);
    if (!out && errno == EACCES && S_ISDIR(item.mode)) {
        // Moving a folder to another parent writes its "..": a read-only folder is given back its
        // owner's write permission, as the deletion would.
        const Fd root = openVerified(trash.files.get(), location->name, item, trash.mount);
        if (root.valid()) {
            makeWritable(root.get(), item.mode);
            out = takeOut(trash, location->name, emptying, token);
        }
    }
    if (!out) {
        if (errno == ENOENT)
            refusal = Refusal::changed;
        return false;
    }
    const std::optional<Identity> moved = identify(emptying, token.c_str());
    if (!moved || !sameEntry(*moved, item)) {
        // Another entry took the name between the check and the move: it goes back untouched.
        bringBack(trash, emptying, token, location->name, std::nullopt);
        refusal = Refusal::changed;
        return false;
    }
    // The record goes along, so that no Put Back offers an item half deleted.
    std::optional<std::string> record = token + std::string(kInfoSuffix);
    const std::string recordName = location->name + std::string(kInfoSuffix);
    if (!trash.info.valid() ||
        ::renameat2(trash.info.get(), recordName.c_str(), emptying, record->c_str(), RENAME_NOREPLACE) != 0)
        record.reset();
    runDeletionHook(DeletionStage::takenOut);

    bool removed = false;
    if (S_ISDIR(item.mode)) {
        removed = removeTree(emptying, token, item, deleted);
    } else {
        removed = ::unlinkat(emptying, token.c_str(), 0) == 0;
        if (removed && deleted != nullptr)
            deleted->fetch_add(1, std::memory_order_relaxed);
    }
    if (removed) {
        // After its item: until then, the record says what the emptying folder holds.
        if (record)
            ::unlinkat(emptying, record->c_str(), 0);
        refusal = Refusal::none;
        return true;
    }
    // What could not be deleted is listed again, with its record: nothing stays hidden. The deletion
    // never crosses into a mount below the item: what stayed is told by its true reason.
    const std::optional<Identity> left = identify(emptying, token.c_str());
    if (left && S_ISDIR(left->mode)) {
        const std::optional<std::string> folder = realPath(location->folder);
        if (folder &&
            holdsMount(joined(joined(std::string(parentOf(*folder)), kEmptyingFolder), token)).value_or(false))
            refusal = Refusal::mountInside;
    }
    if (left)
        bringBack(trash, emptying, token, location->name, record);
    else if (record)
        ::unlinkat(emptying, record->c_str(), 0);
    return false;
}

} // namespace

bool removeItem(const Path& path, const std::optional<EntryIdentity>& expected, Refusal* why) {
    Refusal ignored = Refusal::none;
    DeletingFrom from;
    return removeFrom(from, path, expected, why != nullptr ? *why : ignored, nullptr);
}

void removeItems(const std::vector<Deletion>& items, const DeletionDone& done, std::atomic<std::int64_t>* deleted) {
    DeletingFrom from;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Refusal refusal = Refusal::none;
        const bool removed = removeFrom(from, items[i].path, items[i].expected, refusal, deleted);
        if (!done(i, removed, refusal))
            return;
    }
}

void setDeletionHook(DeletionHook hook) {
    deletionHook() = std::move(hook);
}

std::optional<TrashRecord> parseTrashInfo(std::string_view text, const Path& relativeTo) {
    std::optional<std::string> path;
    std::optional<std::string> date;
    bool inGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.starts_with('[')) {
            inGroup = line == "[Trash Info]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, equals);
        while (key.ends_with(' '))
            key.remove_suffix(1);
        std::string_view value = line.substr(equals + 1);
        while (value.starts_with(' '))
            value.remove_prefix(1);
        // The first of a repeated key counts, as in desktop entries.
        if (key == "Path" && !path)
            path = std::string(value);
        else if (key == "DeletionDate" && !date)
            date = std::string(value);
    }
    if (!path)
        return std::nullopt;
    const std::optional<std::string> bytes = percentDecoded(*path);
    if (!bytes || bytes->empty() || bytes->find('\0') != std::string::npos)
        return std::nullopt;
    std::string original;
    if (bytes->front() != '/') {
        original = relativeTo.native();
        if (original.empty() || original.front() != '/')
            return std::nullopt;
        while (original.size() > 1 && original.back() == '/')
            original.pop_back();
    }
    bool named = false;
    for (std::size_t from = 0; from <= bytes->size();) {
        std::size_t slash = bytes->find('/', from);
        if (slash == std::string::npos)
            slash = bytes->size();
        const std::string_view name = std::string_view(*bytes).substr(from, slash - from);
        from = slash + 1;
        if (name.empty() || name == ".")
            continue;
        if (name == "..")
            return std::nullopt; // never a way out of the folder the path names
        if (original.empty() || original.back() != '/')
            original += '/';
        original += name;
        named = true;
    }
    if (!named)
        return std::nullopt;
    return TrashRecord{Path(original), date ? localTime(*date) : std::nullopt};
}

std::vector<std::optional<TrashRecord>> trashRecords(const std::vector<Path>& trashedItems) {
    std::vector<std::optional<TrashRecord>> records;
    records.reserve(trashedItems.size());
    // Items of one Trash come together: its folders are opened once for all of them.
    std::string openFolder;
    std::optional<DeletionTrash> trash;
    for (const Path& item : trashedItems) {
        const auto location = split(item);
        if (!location) {
            records.emplace_back();
            continue;
        }
        if (!trash || location->folder != openFolder) {
            openFolder = location->folder;
            trash = openDeletionTrash(openFolder);
        }
        records.push_back(trash ? readRecord(*trash, location->name) : std::nullopt);
    }
    return records;
}

bool putBack(const Path& trashedItem, const std::optional<EntryIdentity>& expected, Path* restoredTo,
             PutBackRefusal* why) {
    PutBackRefusal ignored = PutBackRefusal::none;
    PutBackRefusal& refusal = why != nullptr ? *why : ignored;
    refusal = PutBackRefusal::other;
    Unopened unopened = Unopened::notInTrash;
    const std::optional<TrashedItem> opened = openTrashedItem(trashedItem, expected, unopened);
    if (!opened) {
        if (unopened == Unopened::changed)
            refusal = PutBackRefusal::changed;
        else if (unopened == Unopened::gone)
            refusal = PutBackRefusal::gone;
        return false;
    }
    const Location& location = opened->location;
    const DeletionTrash& trash = opened->trash;
    const Identity& item = opened->item;
    if (!onMount(item, trash.mount))
        return false; // a mount point: it cannot move
    const std::optional<TrashRecord> record = readRecord(trash, location.name);
    if (!record) {
        refusal = PutBackRefusal::noRecord;
        return false;
    }
    const std::string& target = record->originalPath.native();
    // Never into a Trash, nor making one: a record that names one would hide the item where no list
    // shows it.
    if (insideTrash(target)) {
        refusal = PutBackRefusal::intoTrash;
        return false;
    }

    MadeFolders made;
    std::string name;
    const Fd parent = openOriginalParent(target, trash, item, made, name, refusal);
    if (!parent.valid())
        return false;
    refusal = PutBackRefusal::other;
    // Never replaces: whatever took the place meanwhile stays, and so does the item.
    if (::renameat2(trash.files.get(), location.name.c_str(), parent.get(), name.c_str(), RENAME_NOREPLACE) != 0) {
        // A file system without RENAME_NOREPLACE gives EINVAL: a check and a plain rename could
        // replace what arrives between them, so the item stays.
        refusal = refusalOfRename(errno);
        return false;
    }
    made.keep();
    // The record goes with the item; unlinkat never follows a link.
    const std::string recordName = location.name + std::string(kInfoSuffix);
    ::unlinkat(trash.info.get(), recordName.c_str(), 0);
    if (restoredTo != nullptr)
        *restoredTo = record->originalPath;
    refusal = PutBackRefusal::none;
    return true;
}

} // namespace FileSystem
