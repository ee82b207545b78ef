#include "FileSystem.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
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

std::optional<FileId> fileId(const Path& path, bool followLinks) {
    struct statx st {};
    if (::statx(AT_FDCWD, path.c_str(), followLinks ? 0 : AT_SYMLINK_NOFOLLOW, STATX_INO, &st) != 0)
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
// The walker reads each folder's entries whole into one stack-shaped arena (names only, no
// per-file objects), so it can let go of a folder's descriptor while it is deep below it. It keeps
// open the innermost kWindow levels plus one anchor every kWindow levels: 10,000 levels cost about
// 340 descriptors instead of 10,000. A folder given up is reopened by name from the nearest open
// ancestor and must still be the same folder (device and inode). Memory grows with the entries of
// the folders on the current branch, never with the number of files in the tree.

class Walker final {
public:
    Walker(const Path& root, const WalkOptions& options, const std::function<WalkControl(const WalkEntry&)>& visit)
        : m_root(root)
        , m_options(options)
        , m_visit(visit) {}
    ~Walker() {
        for (Frame& frame : m_frames)
            closeFrame(frame);
    }
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    bool run();
    Path pathOf(const WalkEntry& entry) const;

private:
    static constexpr std::size_t kWindow = 32;
    static constexpr std::size_t kReadBufferSize = 64 * 1024;

    struct Frame {
        int fd = -1;
        dev_t device = 0;
        ino_t inode = 0;
        bool identified = false;    // device and inode are known
        std::size_t nameOffset = 0; // the folder's own name, in the parent's arena range
        std::size_t begin = 0;      // entries: [type byte][name][NUL]...
        std::size_t end = 0;
        std::size_t cursor = 0;
    };

    static void closeFrame(Frame& frame) {
        if (frame.fd >= 0)
            ::close(frame.fd);
        frame.fd = -1;
    }
    bool isAnchor(std::size_t depth) const { return depth % kWindow == 0; }
    bool readEntries(Frame& frame);
    bool enter(std::size_t nameOffset);
    void release(Frame& frame);
    bool reopen(std::size_t depth);
    void fillEntry(const Frame& frame, unsigned char type, const char* name);

    const Path& m_root;
    const WalkOptions& m_options;
    const std::function<WalkControl(const WalkEntry&)>& m_visit;
    std::vector<Frame> m_frames;
    std::vector<char> m_arena;
    std::vector<char> m_readBuffer;
    WalkEntry m_entry;
};

bool Walker::readEntries(Frame& frame) {
    struct LinuxDirent64 {
        ino64_t d_ino;
        off64_t d_off;
        unsigned short d_reclen;
        unsigned char d_type;
        char d_name[];
    };
    if (m_readBuffer.empty())
        m_readBuffer.resize(kReadBufferSize);
    frame.begin = m_arena.size();
    bool ok = true;
    for (;;) {
        const long count = ::syscall(SYS_getdents64, frame.fd, m_readBuffer.data(), m_readBuffer.size());
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            ok = false; // keep what was read: the entries seen so far are real
            break;
        }
        for (long offset = 0; offset < count;) {
            const auto* dirent = reinterpret_cast<const LinuxDirent64*>(m_readBuffer.data() + offset);
            offset += dirent->d_reclen;
            const char* name = dirent->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            if (m_options.skipHidden && name[0] == '.')
                continue;
            const std::size_t length = std::strlen(name);
            m_arena.push_back(static_cast<char>(dirent->d_type));
            m_arena.insert(m_arena.end(), name, name + length + 1);
        }
    }
    frame.end = m_arena.size();
    frame.cursor = frame.begin;
    return ok;
}

void Walker::fillEntry(const Frame& frame, unsigned char type, const char* name) {
    m_entry.m_name = std::string_view(name);
    m_entry.m_level = static_cast<int>(m_frames.size());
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
    if (::statx(frame.fd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, full ? kInfoMask : STATX_TYPE, &st) != 0) {
        m_entry.m_infoValid = false;
        return;
    }
    if (full && (m_options.stat == WalkStat::All || S_ISREG(st.stx_mode))) {
        m_entry.m_info = infoOf(st);
    } else {
        m_entry.m_info.kind = kindOfMode(st.stx_mode);
    }
}

bool Walker::enter(std::size_t nameOffset) {
    Frame& parent = m_frames.back();
    const int fd = openNoAtime(parent.fd, m_arena.data() + nameOffset, kDirOpenFlags);
    if (fd < 0)
        return false;
    Frame child;
    child.fd = fd;
    child.nameOffset = nameOffset;
    m_frames.push_back(child);
    // Past the window, give up the descriptor of the level that left it unless it is an anchor.
    const std::size_t depth = m_frames.size() - 1;
    if (depth >= kWindow && !isAnchor(depth - kWindow))
        release(m_frames[depth - kWindow]);
    readEntries(m_frames.back());
    return true;
}

void Walker::release(Frame& frame) {
    if (frame.fd < 0)
        return;
    // Remember which folder this was, to recognise it when coming back by name. Only folders
    // given up on the way down pay for this, so shallow trees never do.
    struct stat st {};
    if (!frame.identified && ::fstat(frame.fd, &st) == 0) {
        frame.device = st.st_dev;
        frame.inode = st.st_ino;
        frame.identified = true;
    }
    closeFrame(frame);
}

bool Walker::reopen(std::size_t depth) {
    std::size_t from = depth;
    while (m_frames[from].fd < 0)
        --from; // the root is always open
    for (std::size_t level = from + 1; level <= depth; ++level) {
        Frame& frame = m_frames[level];
        const int fd = openNoAtime(m_frames[level - 1].fd, m_arena.data() + frame.nameOffset, kDirOpenFlags);
        if (fd < 0)
            return false;
        struct stat st {};
        // A folder renamed or replaced meanwhile is not the one we were in: leave it.
        if (!frame.identified || ::fstat(fd, &st) != 0 || st.st_dev != frame.device || st.st_ino != frame.inode) {
            ::close(fd);
            return false;
        }
        frame.fd = fd;
    }
    return true;
}

bool Walker::run() {
    const int rootFd = openNoAtime(AT_FDCWD, m_root.c_str(), kDirOpenFlags);
    if (rootFd < 0)
        return false;
    Frame root;
    root.fd = rootFd;
    m_frames.push_back(root);
    readEntries(m_frames.back());
    m_entry.m_walker = this;

    while (!m_frames.empty()) {
        Frame& frame = m_frames.back();
        if (frame.cursor >= frame.end) {
            closeFrame(frame);
            m_arena.resize(frame.begin);
            m_frames.pop_back();
            if (m_frames.empty())
                break;
            const std::size_t depth = m_frames.size() - 1;
            if (m_frames.back().fd < 0 && !reopen(depth)) {
                // Cannot get back into this folder: its remaining entries are lost, the walk goes on.
                m_frames.back().cursor = m_frames.back().end;
            }
            continue;
        }
        const std::size_t entryOffset = frame.cursor;
        const auto type = static_cast<unsigned char>(m_arena[entryOffset]);
        const char* name = m_arena.data() + entryOffset + 1;
        frame.cursor = entryOffset + 1 + std::strlen(name) + 1;

        fillEntry(frame, type, name);
        const WalkControl control = m_visit(m_entry);
        if (m_entry.m_info.kind != Kind::Directory || control == WalkControl::SkipDescendants)
            continue;
        if (m_options.skipPackages && hasPackageExtension(m_entry.m_name))
            continue;
        // An unreadable or vanished folder contributes nothing; its siblings still come.
        enter(entryOffset + 1);
    }
    return true;
}

Path Walker::pathOf(const WalkEntry& entry) const {
    std::string text = m_root.native();
    for (std::size_t level = 1; level < m_frames.size(); ++level) {
        if (text.empty() || text.back() != '/')
            text += '/';
        text += m_arena.data() + m_frames[level].nameOffset;
    }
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

} // namespace FileSystem
