#include "disk/DiskScan.h"

#include "base/Platform.h"
#include "base/ScanProgress.h"
#include "disk/DiskNative.h"
#include "disk/DiskTree.h"
#include "fs/Entries.h"
#include "fs/FolderStack.h"
#include "fs/WalkerPool.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace DiskUsage {

namespace {

using FileSystem::FolderStack;
using FileSystem::Native::Folder;
using FileSystem::Native::kNoFolder;
namespace Walkers = FileSystem::WalkerPool;

std::function<void(const char*)>& beforeEntryHook() {
    static std::function<void(const char*)> hook;
    return hook;
}

// Folders deeper than this below the root are never handed to another walker: a piece handed over
// carries its path, whose cost grows with its depth.
constexpr std::size_t kDeepestShared = 256;

// The inodes with more than one name met so far, so that each counts once: sharded, so that the
// walkers rarely wait on one another.
class LinkSet final {
public:
    // True the first time the inode is offered.
    bool firstTime(std::uint64_t inode) {
        Shard& shard = m_shards[(inode * 0x9E3779B97F4A7C15ull) >> 58];
        const std::lock_guard<std::mutex> lock(shard.lock);
        return shard.inodes.insert(inode).second;
    }

private:
    struct Shard {
        std::mutex lock;
        std::unordered_set<std::uint64_t> inodes;
    };
    std::array<Shard, 64> m_shards;
};

// What every walker of one scan shares.
struct Shared {
    Tree tree;
    std::mutex treeLock; // the tree has one writer at a time
    LinkSet links;
    std::uint64_t device = 0;
    ScanProgress* progress = nullptr;
};

// Where Path's text is: a relative root is taken from the working folder, and a trailing slash goes,
// so that the root's name is the folder's full path.
Path fullPath(const Path& root) {
    std::error_code error;
    Path absolute = std::filesystem::absolute(root, error);
    if (error)
        absolute = root;
    std::string text = absolute.lexically_normal().native();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return Path(std::move(text));
}

// One piece of the scan: a folder and everything below it that no other walker took. Each folder's
// entries are read into local buffers, then added to the tree in one go under its lock; its subfolders
// stay on the walker's branch as [node][name][NUL] until they are entered.
class Worker final {
public:
    Worker(Shared& shared, Walkers::SharedWalk& walk, Walkers::Task&& task)
        : m_shared(shared)
        , m_walk(walk)
        , m_level(task.level)
        , m_stack(std::move(task.path), [this] { m_walk.stopSharing(); }) {}

    void run(Folder folder, Node node);

private:
    struct Pending {
        std::uint32_t nameOffset = 0;
        Native::Entry entry;
        bool firstLink = true;
        bool excluded = false;
        Node node = kNoNode;
    };

    void readFolder(FolderStack::Frame& frame, Node node);
    void donate();
    // A subfolder that could not be opened: unreadable when it is still a folder there.
    void noteUnopened(std::size_t depth, const char* name, Node node);
    Node nodeAt(std::size_t offset) const {
        Node node = kNoNode;
        std::memcpy(&node, m_stack.arena().data() + offset, sizeof(Node));
        return node;
    }
    const char* nameAt(std::size_t offset) const { return m_stack.arena().data() + offset + sizeof(Node); }
    std::size_t entryLength(std::size_t offset) const { return sizeof(Node) + std::strlen(nameAt(offset)) + 1; }

    Shared& m_shared;
    Walkers::SharedWalk& m_walk;
    std::size_t m_level;
    FolderStack m_stack;
    FileSystem::Native::EntryReader m_reader;
    std::vector<Pending> m_pending;
    std::string m_names;
};

void Worker::readFolder(FolderStack::Frame& frame, Node node) {
    using FileSystem::Native::EntryType;
    const Folder folder = frame.fd;
    m_pending.clear();
    m_names.clear();
    std::int64_t files = 0;
    std::int64_t bytes = 0;
    const std::function<void(const char*)>& hook = beforeEntryHook();
    const bool complete = m_reader.read(folder, [&](EntryType, const char* name) {
        if (hook)
            hook(name);
        const std::optional<Native::Entry> entry = Native::entryAt(folder, name);
        if (!entry)
            return; // vanished since the listing: it is not there any more
        Pending pending;
        pending.nameOffset = static_cast<std::uint32_t>(m_names.size());
        pending.entry = *entry;
        // As du -x: another file system, or a bind mount of this one, is not entered nor counted.
        if (entry->mountRoot || entry->device != m_shared.device) {
            pending.excluded = true;
            pending.entry.diskBytes = 0;
            pending.entry.apparentBytes = 0;
        } else if (entry->kind == NodeKind::file) {
            ++files;
            bytes += entry->diskBytes;
        }
        if (!pending.excluded && entry->linkCount > 1 && entry->kind != NodeKind::folder)
            pending.firstLink = m_shared.links.firstTime(entry->inode);
        m_pending.push_back(pending);
        m_names.append(name, std::strlen(name) + 1);
    });
    {
        const std::lock_guard<std::mutex> lock(m_shared.treeLock);
        Tree& tree = m_shared.tree;
        for (Pending& pending : m_pending) {
            const Native::Entry& entry = pending.entry;
            pending.node =
                tree.add(node, m_names.data() + pending.nameOffset, entry.kind, entry.diskBytes, entry.apparentBytes,
                         entry.modified, entry.inode, entry.linkCount, pending.firstLink);
            if (pending.excluded && pending.node != kNoNode)
                tree.markExcluded(pending.node);
        }
        // The listing broke off: what was read is real, the rest unknown.
        if (!complete)
            tree.markUnreadable(node);
    }
    std::vector<char>& arena = m_stack.arena();
    frame.begin = arena.size();
    for (const Pending& pending : m_pending) {
        if (pending.entry.kind != NodeKind::folder || pending.excluded || pending.node == kNoNode)
            continue;
        const auto* raw = reinterpret_cast<const char*>(&pending.node);
        arena.insert(arena.end(), raw, raw + sizeof(Node));
        const char* name = m_names.data() + pending.nameOffset;
        arena.insert(arena.end(), name, name + std::strlen(name) + 1);
    }
    frame.end = arena.size();
    frame.cursor = frame.begin;
    if (m_shared.progress != nullptr && (files > 0 || bytes > 0))
        m_shared.progress->add(files, bytes);
}

void Worker::noteUnopened(std::size_t depth, const char* name, Node node) {
    const Folder at = m_stack.frames()[depth].fd;
    bool stillFolder = false;
    if (at != kNoFolder) {
        const std::optional<Native::Entry> entry = Native::entryAt(at, name);
        stillFolder = entry && entry->kind == NodeKind::folder;
    } else {
        stillFolder = FileSystem::isDirectory(Path(m_stack.childPath(depth, name)));
    }
    if (!stillFolder)
        return; // vanished or replaced: it stays as it was listed, with nothing below
    const std::lock_guard<std::mutex> lock(m_shared.treeLock);
    m_shared.tree.markUnreadable(node);
}

void Worker::donate() {
    std::vector<FolderStack::Frame>& frames = m_stack.frames();
    const std::size_t shareable = std::min(frames.size(), kDeepestShared > m_level ? kDeepestShared - m_level : 0);
    for (std::size_t depth = 0; depth < shareable; ++depth) {
        FolderStack::Frame& frame = frames[depth];
        if (frame.cursor >= frame.end || frame.fd == kNoFolder)
            continue;
        const std::size_t offset = frame.cursor;
        const char* name = nameAt(offset);
        const Node node = nodeAt(offset);
        const FileSystem::Native::Opened opened = FileSystem::Native::openCheckedFolderAt(frame.fd, name);
        if (opened.outOfDescriptors) {
            m_walk.stopSharing();
            return;
        }
        frame.cursor += entryLength(offset);
        if (opened.folder == kNoFolder) {
            noteUnopened(depth, name, node);
            return;
        }
        m_walk.donate(Walkers::Task{opened.folder, m_stack.childPath(depth, name), node, {}, m_level + depth + 1});
        return;
    }
}

void Worker::run(Folder folder, Node node) {
    m_stack.adoptBase(folder);
    readFolder(m_stack.top(), node);
    while (!m_stack.empty()) {
        FolderStack::Frame& frame = m_stack.top();
        if (frame.cursor >= frame.end) {
            m_stack.leave();
            continue;
        }
        if (isCancelled(m_shared.progress))
            break; // the folders still open close with the stack
        if (m_walk.wanted()) {
            donate();
            if (frame.cursor >= frame.end)
                continue;
        }
        const std::size_t offset = frame.cursor;
        const Node child = nodeAt(offset);
        frame.cursor += entryLength(offset);
        const std::size_t depth = m_stack.frames().size() - 1;
        if (m_stack.enter(offset + sizeof(Node)))
            readFolder(m_stack.top(), child);
        else if (m_stack.frames().size() - 1 == depth && frame.cursor <= frame.end)
            noteUnopened(depth, nameAt(offset), child);
    }
}

// Opens the root by its path, waiting while descriptors are short: that is no verdict on the folder.
Folder openRoot(const std::string& path) {
    for (int attempt = 0;; ++attempt) {
        const FileSystem::Native::Opened opened = FileSystem::Native::openFolderPath(path);
        if (!opened.outOfDescriptors)
            return opened.folder;
        FileSystem::waitForDescriptor(attempt);
    }
}

} // namespace

Scan::Scan(Path root)
    : m_root(std::move(root)) {}

Scan::~Scan() = default;

void Scan::setPartialInterval(std::chrono::milliseconds interval) {
    m_intervalMs.store(interval.count(), std::memory_order_relaxed);
}

std::shared_ptr<const Tree> Scan::partial() const {
    const std::lock_guard<std::mutex> lock(m_partialLock);
    return m_partial;
}

std::chrono::microseconds Scan::lastPartialCost() const {
    return std::chrono::microseconds(m_partialCost.load(std::memory_order_relaxed));
}

std::chrono::microseconds Scan::lastPartialPause() const {
    return std::chrono::microseconds(m_partialPause.load(std::memory_order_relaxed));
}

std::shared_ptr<const Tree> Scan::run(ScanProgress* progress) {
    {
        const std::lock_guard<std::mutex> lock(m_partialLock);
        m_partial.reset();
    }
    const Path root = fullPath(m_root);
    const Folder rootFolder = openRoot(root.native());
    if (rootFolder == kNoFolder)
        return nullptr;
    const std::optional<Native::Entry> rootEntry = Native::folderEntry(rootFolder);
    if (!rootEntry) {
        FileSystem::Native::close(rootFolder);
        return nullptr;
    }
    auto shared = std::make_unique<Shared>();
    shared->device = rootEntry->device;
    shared->progress = progress;
    shared->tree.addRoot(root, rootEntry->device, rootEntry->modified, rootEntry->diskBytes, rootEntry->apparentBytes,
                         rootEntry->inode);

    // The copies for the map while the walk runs, made on a thread of their own so that neither the
    // walkers nor whoever shows them make them.
    std::mutex doneLock;
    std::condition_variable doneChanged;
    bool done = false;
    std::thread copier;
    const auto interval = [this] { return std::chrono::milliseconds(m_intervalMs.load(std::memory_order_relaxed)); };
    if (interval().count() > 0) {
        copier = std::thread([&] {
            std::unique_lock<std::mutex> lock(doneLock);
            // The walkers wait while a copy is taken: on a large tree the copies come less often, so
            // that the waiting stays below a tenth of the walk.
            std::chrono::milliseconds wait = interval();
            while (!doneChanged.wait_for(lock, wait, [&] { return done; })) {
                if (interval().count() <= 0) { // turned off meanwhile
                    wait = std::chrono::milliseconds(100);
                    continue;
                }
                lock.unlock();
                const auto start = std::chrono::steady_clock::now();
                std::unique_ptr<Tree> copy;
                {
                    const std::lock_guard<std::mutex> treeLock(shared->treeLock);
                    copy = std::make_unique<Tree>(shared->tree);
                }
                const auto copied = std::chrono::steady_clock::now();
                copy->finish();
                const auto end = std::chrono::steady_clock::now();
                using std::chrono::duration_cast;
                using std::chrono::microseconds;
                m_partialPause.store(duration_cast<microseconds>(copied - start).count(), std::memory_order_relaxed);
                // Summing and sorting the copy takes a processor from the walkers too, so the whole
                // cost is what keeps the copies below a tenth of the walk.
                wait = std::max({interval(), std::chrono::milliseconds(1),
                                 std::chrono::ceil<std::chrono::milliseconds>(10 * (end - start))});
                m_partialCost.store(duration_cast<microseconds>(end - start).count(), std::memory_order_relaxed);
                {
                    const std::lock_guard<std::mutex> partialLock(m_partialLock);
                    if (!isCancelled(progress))
                        m_partial = std::shared_ptr<const Tree>(std::move(copy));
                }
                lock.lock();
            }
        });
    }

    Walkers::SharedWalk walk(
        [&](Walkers::Task&& task) {
            // A piece taken up after a cancel is dropped whole, its folder (opened by the donor) closed.
            if (isCancelled(progress)) {
                FileSystem::Native::close(task.folder);
                return;
            }
            const Folder folder = task.folder;
            const auto node = static_cast<Node>(task.slot);
            Worker worker(*shared, walk, std::move(task));
            worker.run(folder, node);
        },
        !Platform::currentThreadIsLowered());
    walk.run(Walkers::Task{rootFolder, root.native(), 0, {}, 0});

    if (copier.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(doneLock);
            done = true;
        }
        doneChanged.notify_all();
        copier.join();
    }
    if (isCancelled(progress)) {
        const std::lock_guard<std::mutex> lock(m_partialLock);
        m_partial.reset();
        return nullptr;
    }
    auto tree = std::make_shared<Tree>(std::move(shared->tree));
    shared.reset();
    tree->finish();
    std::shared_ptr<const Tree> result = std::move(tree);
    const std::lock_guard<std::mutex> lock(m_partialLock);
    m_partial = result;
    return result;
}

} // namespace DiskUsage

namespace DiskUsage::Testing {

void setBeforeEntry(std::function<void(const char* name)> hook) {
    beforeEntryHook() = std::move(hook);
}

} // namespace DiskUsage::Testing
