#include "base/Platform.h"
#include "base/ScanProgress.h"
#include "fs/Entries.h"
#include "fs/FolderStack.h"
#include "fs/NativeFolders.h"
#include "fs/Paths.h"
#include "fs/Sizes.h"
#include "fs/Walk.h"
#include "fs/WalkerPool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace FileSystem {

namespace {

// Directory extensions shown as one item. The one list every check reads.
constexpr std::array<std::string_view, 11> kPackageExtensions = {
    "app", "appex", "bundle", "framework", "plugin", "kext", "xpc", "pkg", "mpkg", "xcarchive", "photoslibrary"};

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

} // namespace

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

bool isPlainName(std::string_view name) {
    if (name.empty() || name.size() > NAME_MAX || name == "." || name == "..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return c == '/' || byte < 0x20 || byte == 0x7f;
    });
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

// ---- Deep walk ---- (the branch a walker is on: fs/FolderStack.h)

// The walk with a callback: one thread, depth first, entries in the file system's order.
class Walker final {
public:
    Walker(const Path& root, const WalkOptions& options, const std::function<WalkControl(const WalkEntry&)>& visit)
        : m_options(options)
        , m_visit(visit)
        , m_stack(root.native(), {}) {}

    bool run();
    Path pathOf(const WalkEntry& entry) const;

private:
    // Entries in the arena: [type byte][name][NUL]...
    void readEntries(FolderStack::Frame& frame);
    void fillEntry(Folder folder, Native::EntryType type, const char* name);

    const WalkOptions& m_options;
    const std::function<WalkControl(const WalkEntry&)>& m_visit;
    FolderStack m_stack;
    Native::EntryReader m_reader;
    WalkEntry m_entry;
};

void Walker::readEntries(FolderStack::Frame& frame) {
    std::vector<char>& arena = m_stack.arena();
    frame.begin = arena.size();
    m_reader.read(frame.fd, [this, &arena](Native::EntryType type, const char* name) {
        if (m_options.skipHidden && name[0] == '.')
            return;
        const std::size_t length = std::strlen(name);
        arena.push_back(static_cast<char>(type));
        arena.insert(arena.end(), name, name + length + 1);
    });
    frame.end = arena.size();
    frame.cursor = frame.begin;
}

void Walker::fillEntry(Folder folder, Native::EntryType type, const char* name) {
    using Native::EntryType;
    m_entry.m_name = std::string_view(name);
    m_entry.m_level = static_cast<int>(m_stack.frames().size());
    m_entry.m_infoValid = true;
    m_entry.m_info = Info{};
    Kind kind = Kind::other;
    bool needStat = false;
    switch (type) {
    case EntryType::regular:
        kind = Kind::regular;
        needStat = m_options.stat != WalkStat::none;
        break;
    case EntryType::directory:
        kind = Kind::directory;
        needStat = m_options.stat == WalkStat::all;
        break;
    case EntryType::symlink:
        kind = Kind::symlink;
        needStat = m_options.stat == WalkStat::all;
        break;
    case EntryType::unknown:
        needStat = true;
        break;
    case EntryType::other:
        needStat = m_options.stat == WalkStat::all;
        break;
    }
    m_entry.m_info.kind = kind;
    if (!needStat)
        return;
    const bool full = m_options.stat == WalkStat::all || (m_options.stat == WalkStat::regularFiles &&
                                                          (type == EntryType::regular || type == EntryType::unknown));
    const std::optional<Info> read = Native::entryInfo(folder, name, full);
    if (!read) {
        m_entry.m_infoValid = false;
        return;
    }
    if (full && (m_options.stat == WalkStat::all || read->kind == Kind::regular)) {
        m_entry.m_info = *read;
    } else {
        m_entry.m_info.kind = read->kind;
    }
}

bool Walker::run() {
    if (!m_stack.openBase())
        return false;
    if (isCancelled(m_options.progress))
        return true;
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
        const auto type = static_cast<Native::EntryType>(arena[entryOffset]);
        const char* name = arena.data() + entryOffset + 1;
        frame.cursor = entryOffset + 1 + std::strlen(name) + 1;

        fillEntry(frame.fd, type, name);
        const WalkControl control = m_visit(m_entry);
        if (m_entry.m_info.kind != Kind::directory || control == WalkControl::skipDescendants)
            continue;
        if (m_options.skipPackages && hasPackageExtension(m_entry.m_name))
            continue;
        if (isCancelled(m_options.progress))
            return true;
        // An unreadable or vanished folder contributes nothing; its siblings still come.
        if (m_stack.enter(entryOffset + 1))
            readEntries(m_stack.top());
    }
    return true;
}

Path Walker::pathOf(const WalkEntry& entry) const {
    return Path(m_stack.childPath(m_stack.frames().size() - 1, std::string(entry.name()).c_str()));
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
// measured as soon as its entries are read, and only subfolder names stay in the arena, each after
// its position in its folder's listing. When a walker of the pool (or the waiting caller) is idle, the
// worker hands over the next unvisited subfolder of its shallowest folder, already opened, so pieces
// are large and hand-overs rare. A file search rides on the same walk: the positions give every file
// its place in the order walk() would meet it, whichever walker finds it.

namespace {

// The largest files of a search, bounded by its limit, shared by the walkers.
class LargeFileHeap final {
public:
    explicit LargeFileHeap(const LargeFileSearch& search)
        : m_search(search) {}

    const LargeFileSearch& search() const { return m_search; }
    bool qualifies(std::int64_t bytes) const { return bytes >= m_search.threshold; }

    // Offers a file; `describe` makes its path and order, asked only when it could be kept.
    template<typename Describe>
    void offer(std::int64_t bytes, std::size_t root, Describe&& describe) {
        const std::lock_guard lock(m_mutex);
        if (m_search.limit == 0 || (m_kept.size() == m_search.limit && bytes < m_kept.front().file.allocatedBytes))
            return;
        Candidate candidate;
        candidate.file.allocatedBytes = bytes;
        candidate.file.root = root;
        describe(candidate.file.path, candidate.order);
        if (m_kept.size() == m_search.limit) {
            if (!ranksBefore(candidate, m_kept.front()))
                return;
            std::pop_heap(m_kept.begin(), m_kept.end(), ranksBefore);
            m_kept.pop_back();
        }
        m_kept.push_back(std::move(candidate));
        std::push_heap(m_kept.begin(), m_kept.end(), ranksBefore);
    }

    // Largest first; of equal sizes, the one walk() meets first.
    std::vector<LargeFile> take() {
        std::sort(m_kept.begin(), m_kept.end(), ranksBefore);
        std::vector<LargeFile> files;
        files.reserve(m_kept.size());
        for (Candidate& candidate : m_kept)
            files.push_back(std::move(candidate.file));
        m_kept.clear();
        return files;
    }

private:
    struct Candidate {
        LargeFile file;
        std::vector<std::uint32_t> order; // the root's index, then the positions on the way down
    };
    static bool ranksBefore(const Candidate& a, const Candidate& b) {
        return a.file.allocatedBytes != b.file.allocatedBytes ? a.file.allocatedBytes > b.file.allocatedBytes
                                                              : a.order < b.order;
    }

    const LargeFileSearch& m_search;
    std::mutex m_mutex;
    std::vector<Candidate> m_kept; // a heap whose front is the weakest kept
};

using Position = std::uint32_t;

// Folders deeper than this below their root are never handed to another walker.
constexpr std::size_t kDeepestShared = 256;

class SizeWorker final {
public:
    // `path` is where the task's folder is found again when its descriptor had to be given up;
    // `order` is the folder's place in the walk (only kept for a search).
    // `onShortage` (may be empty) runs on the worker's thread whenever descriptors ran out, for a caller
    // that holds one it can give back.
    SizeWorker(WalkerPool::SharedWalk& walk, WalkerPool::Task&& task, LargeFileHeap* search, ScanProgress* progress,
               std::function<void()> onShortage = {})
        : m_walk(walk)
        , m_slot(task.slot)
        , m_order(std::move(task.order))
        , m_level(task.level)
        , m_search(search)
        , m_progress(progress)
        , m_onShortage(std::move(onShortage))
        , m_stack(std::move(task.path), [this] { noteShortage(); }) {}

    // Measures the tree below the task's folder; the worker owns the folder from now on.
    std::int64_t run(Folder folder);

private:
    // Fewer hands from now on: every walker and every queued piece holds descriptors.
    void noteShortage() {
        m_walk.stopSharing();
        if (m_onShortage)
            m_onShortage();
    }
    void readFolder(FolderStack::Frame& frame);
    void donate();
    void offer(const char* name, std::int64_t bytes, Position position);
    // The place in the walk of the entry at `position` of the folder of frame `depth`.
    std::vector<Position> orderOf(std::size_t depth, Position position) const;
    const char* nameAt(std::size_t offset) const { return m_stack.arena().data() + offset + sizeof(Position); }
    std::size_t entryLength(std::size_t offset) const { return sizeof(Position) + std::strlen(nameAt(offset)) + 1; }

    WalkerPool::SharedWalk& m_walk;
    std::size_t m_slot; // the root this worker measures for
    std::vector<Position> m_order;
    std::size_t m_level; // of the task's folder below the root
    LargeFileHeap* m_search;
    ScanProgress* m_progress;
    std::function<void()> m_onShortage;
    FolderStack m_stack;
    Native::EntryReader m_reader;
    std::int64_t m_total = 0;
};

// Measures the regular files of the folder now and keeps its subfolders: [position][name][NUL].
void SizeWorker::readFolder(FolderStack::Frame& frame) {
    using Native::EntryType;
    std::vector<char>& arena = m_stack.arena();
    frame.begin = arena.size();
    const Folder folder = frame.fd;
    Position position = 0;
    std::int64_t files = 0; // this folder's, told to the progress object at once when done
    const std::int64_t totalBefore = m_total;
    m_reader.read(folder, [this, folder, &arena, &position, &files](EntryType type, const char* name) {
        const Position here = position++;
        // A search skips hidden entries and does not enter packages, as walk() is asked to.
        if (m_search != nullptr && name[0] == '.')
            return;
        bool isFolder = type == EntryType::directory;
        if (type == EntryType::regular || type == EntryType::unknown) {
            const std::optional<Native::KindAndSize> read = Native::entrySize(folder, name);
            if (!read)
                return; // vanished or unreadable: adds nothing
            if (read->kind == Kind::regular) {
                ++files;
                m_total += read->allocatedBytes;
                if (m_search != nullptr && m_search->qualifies(read->allocatedBytes))
                    offer(name, read->allocatedBytes, here);
            }
            isFolder = read->kind == Kind::directory;
        }
        if (!isFolder)
            return;
        if (m_search != nullptr) {
            if (hasPackageExtension(name))
                return;
            const LargeFileSearch& search = m_search->search();
            // The folder's level below the root: the task's own, then the frames walked from it.
            const std::size_t level = m_level + m_stack.frames().size();
            const bool mayBeSkipped = m_slot >= search.skipDepths.size() || level <= search.skipDepths[m_slot];
            if (search.skipFolder && mayBeSkipped &&
                search.skipFolder(m_slot, Path(m_stack.childPath(m_stack.frames().size() - 1, name))))
                return;
        }
        const auto* bytes = reinterpret_cast<const char*>(&here);
        arena.insert(arena.end(), bytes, bytes + sizeof(Position));
        arena.insert(arena.end(), name, name + std::strlen(name) + 1);
    });
    frame.end = arena.size();
    frame.cursor = frame.begin;
    if (m_progress != nullptr && files > 0)
        m_progress->add(files, m_total - totalBefore);
}

std::vector<Position> SizeWorker::orderOf(std::size_t depth, Position position) const {
    std::vector<Position> order = m_order;
    const std::vector<FolderStack::Frame>& frames = m_stack.frames();
    for (std::size_t level = 1; level <= depth; ++level) {
        Position own = 0;
        std::memcpy(&own, m_stack.arena().data() + frames[level].nameOffset - sizeof(Position), sizeof(Position));
        order.push_back(own);
    }
    order.push_back(position);
    return order;
}

void SizeWorker::offer(const char* name, std::int64_t bytes, Position position) {
    const std::size_t depth = m_stack.frames().size() - 1;
    m_search->offer(bytes, m_slot, [&](Path& path, std::vector<Position>& order) {
        path = Path(m_stack.childPath(depth, name));
        order = orderOf(depth, position);
    });
}

void SizeWorker::donate() {
    std::vector<FolderStack::Frame>& frames = m_stack.frames();
    // A piece handed over carries its path and place, whose cost grows with its depth: far down (a
    // chain of folders, the rare tree this deep) the walker keeps its work, so the whole walk stays
    // linear in the number of entries.
    const std::size_t shareable = std::min(frames.size(), kDeepestShared > m_level ? kDeepestShared - m_level : 0);
    for (std::size_t depth = 0; depth < shareable; ++depth) {
        FolderStack::Frame& frame = frames[depth];
        if (frame.cursor >= frame.end || frame.fd == kNoFolder)
            continue;
        const std::size_t offset = frame.cursor;
        const char* name = nameAt(offset);
        const Native::Opened opened = Native::openFolderAt(frame.fd, name);
        if (opened.outOfDescriptors) {
            noteShortage();
            return;
        }
        // An unreadable folder is skipped here just as its owner would have skipped it.
        WalkerPool::Task task{opened.folder, m_stack.childPath(depth, name), m_slot, {}, m_level + depth + 1};
        if (m_search != nullptr) {
            Position position = 0;
            std::memcpy(&position, m_stack.arena().data() + offset, sizeof(Position));
            task.order = orderOf(depth, position);
        }
        frame.cursor += entryLength(offset);
        if (opened.folder != kNoFolder)
            m_walk.donate(std::move(task));
        return;
    }
}

std::int64_t SizeWorker::run(Folder folder) {
    m_stack.adoptBase(folder);
    readFolder(m_stack.top());
    while (!m_stack.empty()) {
        FolderStack::Frame& frame = m_stack.top();
        if (frame.cursor >= frame.end) {
            m_stack.leave();
            continue;
        }
        // Cancelled: the folders still open close with the stack, the rest is never read.
        if (isCancelled(m_progress))
            break;
        if (m_walk.wanted()) {
            donate();
            if (frame.cursor >= frame.end)
                continue;
        }
        const std::size_t offset = frame.cursor;
        frame.cursor += entryLength(offset);
        if (m_stack.enter(offset + sizeof(Position)))
            readFolder(m_stack.top());
    }
    return m_total;
}

// Opens a folder by its path, waiting while descriptors are short: that is no reason to measure nothing.
Folder openWaiting(const std::string& path) {
    for (int attempt = 0;; ++attempt) {
        const Native::Opened opened = Native::openFolderPath(path);
        if (!opened.outOfDescriptors)
            return opened.folder;
        waitForDescriptor(attempt);
    }
}

// Opens a folder by its path as openPathOnly does, waiting while descriptors are short.
Folder openPathOnlyWaiting(const std::string& path) {
    for (int attempt = 0;; ++attempt) {
        const Native::Opened opened = Native::openPathOnly(path);
        if (!opened.outOfDescriptors)
            return opened.folder;
        waitForDescriptor(attempt);
    }
}

// Listed locations that share their parent folder, measured by one walker from that folder: each is
// named relative to it, so that a location costs one question to the kernel (a folder one more to open
// it) instead of a lookup of its whole path at every step. A location whose path has no plain last
// name (a trailing slash, "..", a relative or overlong path) goes alone, by its whole path.
struct Batch {
    std::string parent;             // "" for a location measured by its path alone
    std::vector<std::size_t> slots; // the locations, named by the rest of their paths past `nameAt`
    std::size_t nameAt = 0;
};

// How many locations of one folder a piece of the walk takes: enough that opening the folder is paid
// rarely, few enough that the many small items of one folder still spread over the walkers.
constexpr std::size_t kBatchSize = 16;

std::vector<Batch> batchesOf(const std::vector<Path>& locations) {
    std::vector<Batch> batches;
    std::unordered_map<std::string_view, std::size_t> open; // parent -> its batch still taking names
    for (std::size_t slot = 0; slot < locations.size(); ++slot) {
        const std::string& text = locations[slot].native();
        const std::size_t slash = text.rfind('/');
        const std::string_view name =
            slash == std::string::npos ? std::string_view() : std::string_view(text).substr(slash + 1);
        if (text.size() >= PATH_MAX || slash == std::string::npos || text.front() != '/' || name.empty() ||
            name == "." || name == "..") {
            batches.push_back(Batch{{}, {slot}, 0});
            continue;
        }
        const std::string_view parent =
            slash == 0 ? std::string_view(text).substr(0, 1) : std::string_view(text).substr(0, slash);
        const auto found = open.find(parent);
        if (found != open.end() && batches[found->second].slots.size() < kBatchSize) {
            batches[found->second].slots.push_back(slot);
            continue;
        }
        open.insert_or_assign(parent, batches.size());
        batches.push_back(Batch{std::string(parent), {slot}, slash + 1});
    }
    return batches;
}

// Walks every root on the walker pool and returns each one's total. A root that is not a folder adds
// nothing, or, when `filesCount`, its own allocated bytes if it is a regular file. A search, when
// given, is fed along the way.
std::vector<std::int64_t> walkEach(const std::vector<Path>& roots, bool filesCount, LargeFileHeap* search,
                                   ScanProgress* progress) {
    std::vector<std::atomic<std::int64_t>> totals(roots.size());
    const auto addFile = [&](std::size_t slot, std::int64_t bytes) {
        totals[slot].store(bytes, std::memory_order_relaxed);
        if (progress != nullptr)
            progress->add(1, bytes);
    };
    const std::vector<Batch> batches = filesCount ? batchesOf(roots) : std::vector<Batch>();
    // One location by its whole path.
    const auto measurePath = [&](WalkerPool::SharedWalk& walk, const std::string& path, std::size_t slot) {
        // An item that is a mount point holds another file system's data, not its folder's: it
        // measures nothing (and cannot be moved anyway). Search roots may well be mounts.
        if (Native::isMountPoint(path))
            return;
        // Opening is also the test of whether a root is a folder (links are not followed).
        const Folder folder = openWaiting(path);
        if (folder == kNoFolder) {
            const std::optional<Info> read = info(Path(path));
            if (read && read->kind == Kind::regular)
                addFile(slot, read->allocatedBytes);
            return;
        }
        SizeWorker worker(walk, WalkerPool::Task{folder, path, slot, {}, 0}, search, progress);
        totals[slot].fetch_add(worker.run(folder), std::memory_order_relaxed);
    };
    // The locations of one batch, from their parent folder, under the same rules. The parent is held
    // only while nothing waits for a descriptor: running short, it is given back and opened again for
    // the next name.
    const auto measureBatch = [&](WalkerPool::SharedWalk& walk, const Batch& batch) {
        if (batch.parent.empty()) {
            measurePath(walk, roots[batch.slots.front()].native(), batch.slots.front());
            return;
        }
        Folder parent = kNoFolder;
        const auto letGoOfParent = [&parent] {
            Native::close(parent);
            parent = kNoFolder;
        };
        std::string path = batch.parent == "/" ? std::string() : batch.parent;
        const std::size_t prefix = path.size();
        for (const std::size_t slot : batch.slots) {
            if (isCancelled(progress))
                break;
            // The rest of the path: one plain name, ended by the path's own NUL.
            const char* name = roots[slot].c_str() + batch.nameAt;
            if (parent == kNoFolder && (parent = openPathOnlyWaiting(batch.parent)) == kNoFolder)
                return; // gone, or not a folder: nothing below it can be reached either
            const std::optional<Native::Location> location = Native::locationAt(parent, name);
            if (!location || location->mountRoot)
                continue;
            if (location->kind == Kind::regular) {
                addFile(slot, location->allocatedBytes);
                continue;
            }
            if (location->kind != Kind::directory)
                continue;
            path.resize(prefix);
            path += '/';
            path += name;
            const Native::Opened opened = Native::openCheckedFolderAt(parent, name);
            Folder folder = opened.folder;
            if (opened.outOfDescriptors) {
                letGoOfParent();
                folder = openWaiting(path);
            }
            if (folder == kNoFolder)
                continue;
            SizeWorker worker(walk, WalkerPool::Task{folder, path, slot, {}, 0}, search, progress, letGoOfParent);
            totals[slot].fetch_add(worker.run(folder), std::memory_order_relaxed);
        }
        Native::close(parent);
    };
    // A thread that runs lowered (application sizes) walks alone: the pool's walkers run at the
    // normal priority, and lending them would undo the lowering.
    WalkerPool::SharedWalk walk(
        [&](WalkerPool::Task&& task) {
            // A piece taken up after a cancel is dropped whole, its folder (opened by the donor) closed.
            if (isCancelled(progress)) {
                Native::close(task.folder);
                return;
            }
            // Roots (batches of them when measuring locations) are opened only when taken up, so that
            // waiting roots hold no descriptor; opening is also the test of whether a root is a folder
            // (links are not followed).
            if (filesCount && task.folder == kNoFolder) {
                measureBatch(walk, batches[task.slot]);
                return;
            }
            const Folder folder = task.folder != kNoFolder ? task.folder : openWaiting(task.path);
            if (folder == kNoFolder)
                return;
            const std::size_t slot = task.slot;
            SizeWorker worker(walk, std::move(task), search, progress);
            totals[slot].fetch_add(worker.run(folder), std::memory_order_relaxed);
        },
        !Platform::currentThreadIsLowered());
    std::deque<WalkerPool::Task> tasks;
    if (filesCount) {
        for (std::size_t batch = 0; batch < batches.size(); ++batch)
            tasks.push_back(WalkerPool::Task{kNoFolder, {}, batch, {}});
    } else {
        for (std::size_t slot = 0; slot < roots.size(); ++slot) {
            WalkerPool::Task task{kNoFolder, roots[slot].native(), slot, {}};
            if (search != nullptr)
                task.order = {static_cast<Position>(slot)};
            tasks.push_back(std::move(task));
        }
    }
    walk.run(std::move(tasks));
    std::vector<std::int64_t> result;
    result.reserve(totals.size());
    for (const std::atomic<std::int64_t>& total : totals)
        result.push_back(total.load(std::memory_order_relaxed));
    return result;
}

} // namespace

std::int64_t allocatedBytesBelow(const Path& root, ScanProgress* progress) {
    return walkEach({root}, false, nullptr, progress).front();
}

std::vector<std::int64_t> allocatedBytes(const std::vector<Path>& locations, ScanProgress* progress) {
    return walkEach(locations, true, nullptr, progress);
}

std::vector<LargeFile> largestFiles(const std::vector<Path>& roots, const LargeFileSearch& search,
                                    ScanProgress* progress) {
    LargeFileHeap heap(search);
    walkEach(roots, false, &heap, progress);
    return heap.take();
}

} // namespace FileSystem
