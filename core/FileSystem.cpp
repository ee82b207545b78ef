#include "FileSystem.h"
#include "WalkerPool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace FileSystem {

namespace {

// Directory extensions shown as one item. The one list every check reads.
constexpr std::array<std::string_view, 11> kPackageExtensions = {
    "app", "appex", "bundle", "framework", "plugin", "kext", "xpc", "pkg", "mpkg", "xcarchive", "photoslibrary"};

// Attributes every full read asks for; the file system may leave some out (birth time mostly).
constexpr unsigned kInfoMask =
    STATX_TYPE | STATX_MODE | STATX_BLOCKS | STATX_MTIME | STATX_CTIME | STATX_ATIME | STATX_BTIME;

constexpr int kDirOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

Kind kindOfMode(unsigned mode) {
    if (S_ISREG(mode))
        return Kind::Regular;
    if (S_ISDIR(mode))
        return Kind::Directory;
    if (S_ISLNK(mode))
        return Kind::Symlink;
    return Kind::Other;
}

Date toDate(const struct statx_timestamp& stamp) {
    const auto sinceEpoch = std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec);
    return Date(std::chrono::duration_cast<Date::duration>(sinceEpoch));
}

Info infoOf(const struct statx& st) {
    Info result;
    result.kind = kindOfMode(st.stx_mode);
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

bool lowerEquals(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerWord[i])
            return false;
    }
    return true;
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

Path systemPath(std::string_view absolutePath) {
    const char* root = std::getenv("BRINDLEWICK_SYSTEM_ROOT");
    if (root == nullptr || *root == '\0')
        return Path(std::string(absolutePath));
    std::string result(root);
    while (!result.empty() && result.back() == '/')
        result.pop_back();
    if (absolutePath.empty() || absolutePath.front() != '/')
        result += '/';
    result += absolutePath;
    return Path(std::move(result));
}

bool isHiddenName(std::string_view name) {
    return !name.empty() && name.front() == '.';
}

std::string_view extension(std::string_view name) {
    const auto dot = name.rfind('.');
    // A leading dot marks a hidden name, not an extension.
    if (dot == std::string_view::npos || dot == 0)
        return {};
    return name.substr(dot + 1);
}

bool hasPackageExtension(std::string_view name) {
    const std::string_view ext = extension(name);
    if (ext.empty())
        return false;
    return std::any_of(kPackageExtensions.begin(), kPackageExtensions.end(),
                       [ext](std::string_view known) { return lowerEquals(ext, known); });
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

std::optional<FileId> fileId(const Path& path) {
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_INO, &st) != 0)
        return std::nullopt;
    return FileId{(static_cast<std::uint64_t>(st.stx_dev_major) << 32) | st.stx_dev_minor, st.stx_ino};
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

std::vector<Path> children(const Path& folder, bool skipHidden) {
    std::vector<Path> result;
    const int fd = openNoAtime(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return result;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return result;
    }
    std::error_code error;
    const Path base = folder.is_absolute() ? folder : std::filesystem::absolute(folder, error);
    errno = 0;
    while (const dirent* item = ::readdir(dir)) {
        const std::string_view name(item->d_name);
        if (name == "." || name == "..")
            continue;
        if (skipHidden && isHiddenName(name))
            continue;
        result.push_back(base / name);
    }
    // A listing that broke off half way is a failed listing.
    if (errno != 0)
        result.clear();
    ::closedir(dir);
    return result;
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

// ---- Deep walk ----
//
// A walker reads each folder's entries whole into one stack-shaped arena (names only, no per-file
// objects), so it can let go of a folder's descriptor while it is deep below it. It keeps open the
// innermost kWindow levels plus one anchor every kWindow levels: 10,000 levels cost about 340
// descriptors instead of 10,000. A folder given up is reopened by name from the nearest open
// ancestor and must still be the same folder (device and inode). Memory grows with the entries of
// the folders on the current branch, never with the number of files in the tree.
//
// Running out of descriptors (EMFILE, ENFILE) is never taken for an unreadable folder: the walker
// gives back every descriptor it can open again later, then, holding none, waits for one.

namespace {

// The walks open folders here only, so their flags live in one place.
int openFolderAt(int at, const char* name) {
    return openNoAtime(at, name, kDirOpenFlags);
}

// Opens a folder by a path of any length: in pieces below PATH_MAX when it is longer.
int openFolderPath(const std::string& path) {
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
                errno = ENAMETOOLONG;
                return -1;
            }
        }
        const std::string piece = path.substr(begin, end - begin);
        const int next = openFolderAt(at, piece.empty() ? "/" : piece.c_str());
        const int error = errno;
        if (at != AT_FDCWD)
            ::close(at);
        if (next < 0) {
            errno = error;
            return -1;
        }
        at = next;
        begin = end + 1;
    }
    return at;
}

bool outOfDescriptors(int error) {
    return error == EMFILE || error == ENFILE;
}

// Gives other threads a moment to close descriptors: 1 ms, doubling up to 50 ms.
void waitForDescriptor(int attempt) {
    const int shift = std::min(attempt, 6);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(50, 1 << shift)));
}

struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// Calls visit(type, name) for every entry of the open folder but "." and "..". False when the
// listing broke off (the entries seen so far were still visited: they are real).
template<typename Visit>
bool forEachEntry(int fd, std::vector<char>& buffer, Visit visit) {
    constexpr std::size_t kReadBufferSize = 64 * 1024;
    if (buffer.size() < kReadBufferSize)
        buffer.resize(kReadBufferSize);
    for (;;) {
        const long count = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
        if (count == 0)
            return true;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (long offset = 0; offset < count;) {
            const auto* dirent = reinterpret_cast<const LinuxDirent64*>(buffer.data() + offset);
            offset += dirent->d_reclen;
            const char* name = dirent->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            visit(dirent->d_type, name);
        }
    }
}

// The branch a walker is on: one frame per folder from its starting folder down, their entries in
// one arena. Frame 0 can be opened again by its path; every other frame by its name from its parent.
class FolderStack final {
public:
    struct Frame {
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
        bool identified = false;    // device and inode are known
        std::size_t nameOffset = 0; // the folder's own name (NUL-terminated), in the parent's arena range
        std::size_t begin = 0;      // the folder's entries, laid out by the user of the stack
        std::size_t end = 0;
        std::size_t cursor = 0;
    };

    // `onShortage` runs whenever descriptors ran out (may be empty).
    FolderStack(std::string basePath, std::function<void()> onShortage)
        : m_basePath(std::move(basePath))
        , m_onShortage(std::move(onShortage)) {}
    ~FolderStack() {
        for (Frame& frame : m_frames)
            closeFrame(frame);
    }
    FolderStack(const FolderStack&) = delete;
    FolderStack& operator=(const FolderStack&) = delete;

    // Opens the starting folder, waiting while descriptors are short. False when it cannot be read.
    bool openBase() {
        for (int attempt = 0;; ++attempt) {
            const int fd = openFolderPath(m_basePath);
            if (fd >= 0) {
                adoptBase(fd);
                return true;
            }
            if (!outOfDescriptors(errno))
                return false;
            shortage();
            waitForDescriptor(attempt);
        }
    }
    // Starts from a folder already open (the stack owns the descriptor from now on).
    void adoptBase(int fd) {
        Frame base;
        base.fd = fd;
        m_frames.push_back(base);
    }

    std::vector<Frame>& frames() { return m_frames; }
    const std::vector<Frame>& frames() const { return m_frames; }
    std::vector<char>& arena() { return m_arena; }
    const std::vector<char>& arena() const { return m_arena; }
    bool empty() const { return m_frames.empty(); }
    Frame& top() { return m_frames.back(); }

    // Opens the folder named at `nameOffset` (an entry of the top frame) as the new top frame.
    // False when it cannot be read (unreadable, vanished, not a folder), never for want of
    // descriptors. When the top frame itself is lost meanwhile, its remaining entries are dropped.
    bool enter(std::size_t nameOffset) {
        const char* name = m_arena.data() + nameOffset;
        const std::size_t top = m_frames.size() - 1;
        for (int attempt = 0;; ++attempt) {
            int fd = -1;
            if (m_frames[top].fd >= 0) {
                fd = openFolderAt(m_frames[top].fd, name);
            } else {
                // Holding nothing, one descriptor is enough: the child by its whole path, which
                // must still lie in the folder we were in.
                fd = openFolderPath(childPath(top, name));
                if (fd >= 0 && !isInside(fd, m_frames[top])) {
                    ::close(fd);
                    m_frames[top].cursor = m_frames[top].end;
                    return false;
                }
            }
            if (fd >= 0) {
                Frame child;
                child.fd = fd;
                child.nameOffset = nameOffset;
                m_frames.push_back(child);
                // Past the window, give up the descriptor of the level that left it unless it is an anchor.
                const std::size_t depth = m_frames.size() - 1;
                if (depth >= kWindow && (depth - kWindow) % kWindow != 0)
                    release(m_frames[depth - kWindow]);
                return true;
            }
            if (!outOfDescriptors(errno))
                return false;
            shortage();
            // First give back everything but the folder we are in; then that too; then wait.
            for (std::size_t level = 0; level < m_frames.size(); ++level)
                if (level != top || attempt > 0)
                    release(m_frames[level]);
            if (attempt >= 2)
                waitForDescriptor(attempt - 2);
        }
    }

    // Drops the top frame. When the new top had been given up, it is opened again; when that
    // fails (gone, replaced) its remaining entries are dropped and false comes back.
    bool leave() {
        Frame& frame = m_frames.back();
        closeFrame(frame);
        m_arena.resize(frame.begin);
        m_frames.pop_back();
        if (m_frames.empty() || m_frames.back().fd >= 0)
            return true;
        if (reopen(m_frames.size() - 1))
            return true;
        m_frames.back().cursor = m_frames.back().end;
        return false;
    }

    // The path of the folder of frame `depth`.
    std::string pathOf(std::size_t depth) const {
        std::string text = m_basePath;
        for (std::size_t level = 1; level <= depth; ++level) {
            if (text.empty() || text.back() != '/')
                text += '/';
            text += m_arena.data() + m_frames[level].nameOffset;
        }
        return text;
    }

private:
    static constexpr std::size_t kWindow = 32;

    static void closeFrame(Frame& frame) {
        if (frame.fd >= 0)
            ::close(frame.fd);
        frame.fd = -1;
    }

    void shortage() {
        if (m_onShortage)
            m_onShortage();
    }

    // Closes the frame's descriptor, remembering which folder it was to recognise it when coming
    // back by name. Only folders given up pay for this, so shallow trees never do.
    static void release(Frame& frame) {
        if (frame.fd < 0)
            return;
        struct stat st {};
        if (!frame.identified && ::fstat(frame.fd, &st) == 0) {
            frame.device = st.st_dev;
            frame.inode = st.st_ino;
            frame.identified = true;
        }
        closeFrame(frame);
    }

    static bool isSameFolder(int fd, const Frame& frame) {
        struct stat st {};
        return frame.identified && ::fstat(fd, &st) == 0 && st.st_dev == frame.device && st.st_ino == frame.inode;
    }

    std::string childPath(std::size_t depth, const char* name) const {
        std::string path = pathOf(depth);
        if (path.empty() || path.back() != '/')
            path += '/';
        return path + name;
    }

    // Whether the open folder lies directly in the (given up, hence identified) folder of `parent`.
    static bool isInside(int fd, const Frame& parent) {
        struct statx st {};
        return parent.identified && ::statx(fd, "..", AT_SYMLINK_NOFOLLOW, STATX_INO, &st) == 0 &&
               makedev(st.stx_dev_major, st.stx_dev_minor) == parent.device && st.stx_ino == parent.inode;
    }

    // Opens the frames from the nearest open ancestor down to `depth` again, each of which must still
    // be the folder it was; holding none, the folder of `depth` alone by its whole path. Waits while
    // descriptors are short; false when a folder is gone or replaced.
    bool reopen(std::size_t depth) {
        for (int attempt = 0;; ++attempt) {
            std::size_t from = depth;
            while (from > 0 && m_frames[from].fd < 0)
                --from;
            int error = 0;
            if (m_frames[from].fd < 0) {
                const int fd = openFolderPath(pathOf(depth));
                if (fd < 0) {
                    error = errno;
                } else if (!isSameFolder(fd, m_frames[depth])) {
                    ::close(fd);
                    return false;
                } else {
                    m_frames[depth].fd = fd;
                    return true;
                }
            }
            for (std::size_t level = from + 1; error == 0 && level <= depth; ++level) {
                Frame& frame = m_frames[level];
                const int fd = openFolderAt(m_frames[level - 1].fd, m_arena.data() + frame.nameOffset);
                if (fd < 0) {
                    error = errno;
                    break;
                }
                // A folder renamed or replaced meanwhile is not the one we were in: leave it.
                if (!isSameFolder(fd, frame)) {
                    ::close(fd);
                    return false;
                }
                frame.fd = fd;
            }
            if (error == 0)
                return true;
            if (!outOfDescriptors(error))
                return false;
            shortage();
            for (Frame& frame : m_frames)
                release(frame);
            if (attempt >= 1)
                waitForDescriptor(attempt - 1);
        }
    }

    std::string m_basePath;
    std::function<void()> m_onShortage;
    std::vector<Frame> m_frames;
    std::vector<char> m_arena;
};

} // namespace

// The walk with a callback: one thread, depth first, entries in the file system's order.
class Walker final {
public:
    Walker(const Path& root, const WalkOptions& options, const std::function<WalkControl(const WalkEntry&)>& visit)
        : m_root(root)
        , m_options(options)
        , m_visit(visit)
        , m_stack(root.native(), {}) {}

    bool run();
    Path pathOf(const WalkEntry& entry) const;

private:
    // Entries in the arena: [type byte][name][NUL]...
    void readEntries(FolderStack::Frame& frame);
    void fillEntry(int folderFd, unsigned char type, const char* name);

    const Path& m_root;
    const WalkOptions& m_options;
    const std::function<WalkControl(const WalkEntry&)>& m_visit;
    FolderStack m_stack;
    std::vector<char> m_readBuffer;
    WalkEntry m_entry;
};

void Walker::readEntries(FolderStack::Frame& frame) {
    std::vector<char>& arena = m_stack.arena();
    frame.begin = arena.size();
    forEachEntry(frame.fd, m_readBuffer, [this, &arena](unsigned char type, const char* name) {
        if (m_options.skipHidden && name[0] == '.')
            return;
        const std::size_t length = std::strlen(name);
        arena.push_back(static_cast<char>(type));
        arena.insert(arena.end(), name, name + length + 1);
    });
    frame.end = arena.size();
    frame.cursor = frame.begin;
}

void Walker::fillEntry(int folderFd, unsigned char type, const char* name) {
    m_entry.m_name = std::string_view(name);
    m_entry.m_level = static_cast<int>(m_stack.frames().size());
    m_entry.m_infoValid = true;
    m_entry.m_info = Info{};
    Kind kind = Kind::Other;
    bool needStat = false;
    switch (type) {
    case DT_REG:
        kind = Kind::Regular;
        needStat = m_options.stat != WalkStat::None;
        break;
    case DT_DIR:
        kind = Kind::Directory;
        needStat = m_options.stat == WalkStat::All;
        break;
    case DT_LNK:
        kind = Kind::Symlink;
        needStat = m_options.stat == WalkStat::All;
        break;
    case DT_UNKNOWN:
        needStat = true;
        break;
    default:
        needStat = m_options.stat == WalkStat::All;
        break;
    }
    m_entry.m_info.kind = kind;
    if (!needStat)
        return;
    const bool full = m_options.stat == WalkStat::All ||
                      (m_options.stat == WalkStat::RegularFiles && (type == DT_REG || type == DT_UNKNOWN));
    struct statx st {};
    if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, full ? kInfoMask : STATX_TYPE, &st) != 0) {
        m_entry.m_infoValid = false;
        return;
    }
    if (full && (m_options.stat == WalkStat::All || S_ISREG(st.stx_mode))) {
        m_entry.m_info = infoOf(st);
    } else {
        m_entry.m_info.kind = kindOfMode(st.stx_mode);
    }
}

bool Walker::run() {
    if (!m_stack.openBase())
        return false;
    readEntries(m_stack.top());
    m_entry.m_walker = this;
    const std::vector<char>& arena = m_stack.arena();

    while (!m_stack.empty()) {
        FolderStack::Frame& frame = m_stack.top();
        if (frame.cursor >= frame.end) {
            // Cannot get back into the folder above: its remaining entries are lost, the walk goes on.
            m_stack.leave();
            continue;
        }
        const std::size_t entryOffset = frame.cursor;
        const auto type = static_cast<unsigned char>(arena[entryOffset]);
        const char* name = arena.data() + entryOffset + 1;
        frame.cursor = entryOffset + 1 + std::strlen(name) + 1;

        fillEntry(frame.fd, type, name);
        const WalkControl control = m_visit(m_entry);
        if (m_entry.m_info.kind != Kind::Directory || control == WalkControl::SkipDescendants)
            continue;
        if (m_options.skipPackages && hasPackageExtension(m_entry.m_name))
            continue;
        // An unreadable or vanished folder contributes nothing; its siblings still come.
        if (m_stack.enter(entryOffset + 1))
            readEntries(m_stack.top());
    }
    return true;
}

Path Walker::pathOf(const WalkEntry& entry) const {
    std::string text = m_stack.pathOf(m_stack.frames().size() - 1);
    if (text.empty() || text.back() != '/')
        text += '/';
    text += entry.name();
    return Path(std::move(text));
}

Path WalkEntry::path() const {
    return m_walker != nullptr ? m_walker->pathOf(*this) : Path(std::string(m_name));
}

bool walk(const Path& root, const WalkOptions& options, const std::function<WalkControl(const WalkEntry&)>& visit) {
    Walker walker(root, options, visit);
    return walker.run();
}

// ---- Size walk ----
//
// The same walk without a callback, spread over the walker pool: every folder's regular files are
// measured as soon as its entries are read, and only subfolder names stay in the arena. When a
// walker of the pool (or the waiting caller) is idle, the worker hands over the next unvisited
// subfolder of its shallowest folder, already opened, so pieces are large and hand-overs rare.

namespace {

class SizeWorker final {
public:
    // `path` is where the task's folder is found again when its descriptor had to be given up.
    SizeWorker(WalkerPool::SharedWalk& walk, std::string path)
        : m_walk(walk)
        , m_stack(std::move(path), [this] { noteShortage(); }) {}

    // Measures the tree below the task's folder; the worker owns the folder's descriptor.
    std::int64_t run(int folderFd);

private:
    // Fewer hands from now on: every walker and every queued piece holds descriptors.
    void noteShortage() { m_walk.stopSharing(); }
    void readFolder(FolderStack::Frame& frame);
    void donate();

    WalkerPool::SharedWalk& m_walk;
    FolderStack m_stack;
    std::vector<char> m_readBuffer;
    std::int64_t m_total = 0;
};

// Measures the regular files of the folder now and keeps the names of its subfolders, NUL-terminated.
void SizeWorker::readFolder(FolderStack::Frame& frame) {
    std::vector<char>& arena = m_stack.arena();
    frame.begin = arena.size();
    const int fd = frame.fd;
    forEachEntry(fd, m_readBuffer, [this, fd, &arena](unsigned char type, const char* name) {
        bool folder = type == DT_DIR;
        if (type == DT_REG || type == DT_UNKNOWN) {
            struct statx st {};
            if (::statx(fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_BLOCKS, &st) != 0)
                return; // vanished or unreadable: adds nothing
            if (S_ISREG(st.stx_mode))
                m_total += static_cast<std::int64_t>(st.stx_blocks) * 512;
            folder = S_ISDIR(st.stx_mode);
        }
        if (folder)
            arena.insert(arena.end(), name, name + std::strlen(name) + 1);
    });
    frame.end = arena.size();
    frame.cursor = frame.begin;
}

void SizeWorker::donate() {
    std::vector<FolderStack::Frame>& frames = m_stack.frames();
    for (std::size_t depth = 0; depth < frames.size(); ++depth) {
        FolderStack::Frame& frame = frames[depth];
        if (frame.cursor >= frame.end || frame.fd < 0)
            continue;
        const char* name = m_stack.arena().data() + frame.cursor;
        const int fd = openFolderAt(frame.fd, name);
        if (fd < 0 && outOfDescriptors(errno)) {
            noteShortage();
            return;
        }
        // An unreadable folder is skipped here just as its owner would have skipped it.
        std::string path = m_stack.pathOf(depth);
        if (path.empty() || path.back() != '/')
            path += '/';
        path += name;
        frame.cursor += std::strlen(name) + 1;
        if (fd >= 0)
            m_walk.donate(WalkerPool::Task{fd, std::move(path)});
        return;
    }
}

std::int64_t SizeWorker::run(int folderFd) {
    m_stack.adoptBase(folderFd);
    readFolder(m_stack.top());
    while (!m_stack.empty()) {
        FolderStack::Frame& frame = m_stack.top();
        if (frame.cursor >= frame.end) {
            m_stack.leave();
            continue;
        }
        if (m_walk.wanted()) {
            donate();
            if (frame.cursor >= frame.end)
                continue;
        }
        const std::size_t nameOffset = frame.cursor;
        frame.cursor += std::strlen(m_stack.arena().data() + nameOffset) + 1;
        if (m_stack.enter(nameOffset))
            readFolder(m_stack.top());
    }
    return m_total;
}

} // namespace

std::int64_t allocatedBytesBelow(const Path& root) {
    std::atomic<std::int64_t> total = 0;
    // A thread that runs lowered (application sizes) walks alone: the pool's walkers run at the
    // normal priority, and lending them would undo the lowering.
    errno = 0;
    const bool lowered = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())) > 0 && errno == 0;
    WalkerPool::SharedWalk walk(
        [&](WalkerPool::Task&& task) {
            SizeWorker worker(walk, std::move(task.path));
            total.fetch_add(worker.run(task.folder), std::memory_order_relaxed);
        },
        !lowered);
    // Descriptors may be short right now; that is no reason to measure nothing.
    const int rootFd = [&] {
        for (int attempt = 0;; ++attempt) {
            const int fd = openFolderPath(root.native());
            if (fd >= 0 || !outOfDescriptors(errno))
                return fd;
            waitForDescriptor(attempt);
        }
    }();
    if (rootFd < 0)
        return 0;
    walk.run(WalkerPool::Task{rootFd, root.native()});
    return total.load(std::memory_order_relaxed);
}

} // namespace FileSystem
