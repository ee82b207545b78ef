/*
 * Keeps the disk map on the main thread and hands the slow work (walking a folder, reading an
 * export, moving to the Trash, putting back) to the pools, whose results come back as callbacks on
 * this object. A scan is numbered: poll() publishes its partial trees while it runs, and
 * finishScan() accepts a result only if its number is still the running one. Trees reach the
 * screen through setTree(), which swaps the shared snapshot, announces it and lets a worker free
 * the old one. Cancelling brings back the tree and folder saved when scanning began.
 */
#include "DiskUsageStore.h"

#include "Pools.h"
#include "disk/DiskScan.h"
#include "disk/NcduFormat.h"
#include "fs/Entries.h"
#include "trash/Remover.h"

#include <QCoreApplication>
#include <QTimer>

#include <fstream>
#include <utility>

using DiskUsage::kNoNode;
using DiskUsage::Node;
using DiskUsage::NodeKind;
using DiskUsage::Tree;

namespace {

// A map may be minutes old, and whatever holds a name by now is not what the user chose: the remover
// moves the item only while its name still leads to the entry the scan met (`found`).
RemovalResult moveIfUnchanged(const FoundFile& item) {
    // Without a scanned identity there is nothing to compare the name with, so the item is
    // refused. It goes into both lists because Outcome::detail() takes a failure missing from
    // `failedOtherwise` to be one that needs administrator rights.
    if (!item.found) {
        RemovalResult refused;
        refused.failed = {item.url};
        refused.failedOtherwise = {item.url};
        return refused;
    }
    return Remover::moveToTrash({item});
}

} // namespace

// A scan under way: the walk itself (asked for partial trees), its figures and its number.
struct DiskUsageStore::Running {
    // The worker's closure holds this whole struct, so the walk and its figures outlive the
    // store's own pointer when a scan is cancelled or replaced.
    std::shared_ptr<DiskUsage::Scan> scan;
    std::shared_ptr<ScanProgress> progress;
    // Compared with the number the result carries, to tell this scan from one it replaced.
    std::uint64_t generation = 0;
    Counts announced;
    // The last partial tree published, so that the same one is not published twice.
    std::shared_ptr<const Tree> lastPartial;
};

DiskUsageStore::DiskUsageStore(QObject* parent)
    : QObject(parent)
    , m_ticker(new QTimer(this)) {
    // Only the interval is set here: scan() starts the timer, and finishScan(), cancel() and
    // open() stop it.
    m_ticker->setInterval(kPollInterval);
    connect(m_ticker, &QTimer::timeout, this, &DiskUsageStore::poll);
}

DiskUsageStore::~DiskUsageStore() {
    // The worker shares ownership of the walk, which could otherwise go on after the store is
    // gone.
    if (m_running)
        m_running->progress->cancel();
}

DiskUsageStore::Counts DiskUsageStore::progress() const {
    return m_running ? m_running->progress->counts() : Counts{};
}

void DiskUsageStore::scan(const Path& folder) {
    // What Cancel returns to is saved only when no scan is running. With folder A shown, scanning
    // B and then C before B ends keeps A as the saved tree, not a partial tree of B.
    if (m_running) {
        m_running->progress->cancel();
    } else {
        m_before = m_tree;
        m_rootBefore = m_root;
    }
    m_root = folder;
    m_cancelled = false;
    m_error.clear();
    auto running = std::make_shared<Running>();
    running->scan = std::make_shared<DiskUsage::Scan>(folder);
    running->progress = std::make_shared<ScanProgress>();
    // From here on a late result of the replaced scan carries a lower number, and finishScan()
    // drops it.
    running->generation = ++m_generation;
    m_running = running;
    m_ticker->start();
    Q_EMIT scanningChanged();

    // A null tree, whether from the walk or from the fallback, is what finishScan() reports as a
    // folder that could not be read.
    Pools::whenFinished(
        this,
        Pools::runUserInitiated(Pools::guarded([running] { return running->scan->run(running->progress.get()); },
                                               [] { return std::shared_ptr<const Tree>(); })),
        [this, generation = running->generation](std::shared_ptr<const Tree> tree) {
            finishScan(generation, std::move(tree));
        });
}

void DiskUsageStore::poll() {
    if (!m_running)
        return;
    const Counts counts = m_running->progress->counts();
    if (!(counts == m_running->announced)) {
        m_running->announced = counts;
        Q_EMIT progressChanged();
    }
    // The map fills in as the walk goes.
    if (std::shared_ptr<const Tree> partial = m_running->scan->partial();
        partial && partial != m_running->lastPartial) {
        // Snapshots are compared by pointer, so a tick without a new partial tree redraws nothing.
        // The export flag is cleared before setTree() because listeners to treeChanged may read
        // it.
        m_running->lastPartial = partial;
        m_fromExport = false;
        setTree(std::move(partial));
    }
}

void DiskUsageStore::finishScan(std::uint64_t generation, std::shared_ptr<const Tree> tree) {
    // A cancelled or replaced scan publishes nothing.
    if (!m_running || m_running->generation != generation)
        return;
    // Cleared before the tree is published, so isScanning() is already false when treeChanged goes
    // out.
    m_running.reset();
    m_ticker->stop();
    releaseOnWorker(std::move(m_before));
    if (tree) {
        m_fromExport = false;
        setTree(std::move(tree));
    } else {
        // A failed scan leaves no tree at all: the one from before it has just been let go, and a
        // partial one is replaced by null.
        m_error = tr("The folder could not be read.");
        setTree(nullptr);
    }
    Q_EMIT scanningChanged();
}

void DiskUsageStore::cancel() {
    if (!m_running)
        return;
    m_running->progress->cancel();
    // Dropping the running scan is what silences it: its result may still arrive, but finishScan()
    // then finds no scan with that number.
    m_running.reset();
    m_ticker->stop();
    m_cancelled = true;
    // The folder goes back together with its tree, so root() and tree() keep describing the same
    // thing.
    m_root = m_rootBefore;
    setTree(std::move(m_before));
    releaseOnWorker(std::move(m_before));
    Q_EMIT scanningChanged();
}

void DiskUsageStore::open(std::shared_ptr<const Tree> tree) {
    if (m_running) {
        m_running->progress->cancel();
        m_running.reset();
        m_ticker->stop();
        releaseOnWorker(std::move(m_before));
        Q_EMIT scanningChanged();
    }
    // An export has no folder here to walk, and the empty root also keeps putBack() from starting
    // a scan afterwards.
    m_root.clear();
    m_cancelled = false;
    m_error.clear();
    m_fromExport = true;
    setTree(std::move(tree));
}

// A running scan goes on while the file is read; open() stops it only once a tree has come out. A
// failed read changes nothing but to emit openFailed.
void DiskUsageStore::openFile(const Path& file) {
    struct Read {
        std::shared_ptr<const Tree> tree;
        QString error;
    };
    Pools::whenFinished(
        this,
        Pools::runUserInitiated(Pools::guarded(
            [file] {
                Read read;
                std::ifstream in(file, std::ios::binary);
                if (!in) {
                    read.error = QCoreApplication::translate("DiskUsageStore", "The file could not be opened.");
                    return read;
                }
                read.tree = DiskUsage::readNcdu(in, &read.error);
                // Fills in a general message when the reader gives neither a tree nor a reason, so
                // openFailed has something to say.
                if (!read.tree && read.error.isEmpty())
                    read.error =
                        QCoreApplication::translate("DiskUsageStore", "The file is not a scan this program can read.");
                return read;
            },
            [] {
                return Read{nullptr, QCoreApplication::translate("DiskUsageStore", "The file could not be read.")};
            })),
        [this](const Read& read) {
            if (read.tree) {
                open(read.tree);
                Q_EMIT fileOpened();
            } else {
                Q_EMIT openFailed(read.error);
            }
        });
}

void DiskUsageStore::setTree(std::shared_ptr<const Tree> tree) {
    // The new tree is in place before the signal, and `old` keeps the previous one alive until the
    // listeners called directly have returned.
    std::shared_ptr<const Tree> old = std::exchange(m_tree, std::move(tree));
    Q_EMIT treeChanged();
    // The views have let go of the old tree by now: this is likely its last holder.
    releaseOnWorker(std::move(old));
}

void DiskUsageStore::releaseOnWorker(std::shared_ptr<const Tree> tree) {
    // Freeing a tree of a million entries takes tens of milliseconds: not on the window's thread.
    if (tree)
        (void)Pools::runUtility([tree = std::move(tree)]() mutable { tree.reset(); });
}

FoundFile DiskUsageStore::itemFor(const Tree& tree, Node node) {
    FoundFile item;
    item.url = tree.path(node);
    item.size = tree.diskBytes(node);
    // NodeKind::other keeps this starting value.
    FileSystem::Kind kind = FileSystem::Kind::other;
    switch (tree.kind(node)) {
    case NodeKind::folder:
        kind = FileSystem::Kind::directory;
        break;
    case NodeKind::file:
        kind = FileSystem::Kind::regular;
        break;
    case NodeKind::link:
        kind = FileSystem::Kind::symlink;
        break;
    case NodeKind::other:
        break;
    }
    // Compared before the move: whatever holds the name by then must be the entry that was scanned.
    item.found = FileSystem::EntryIdentity{{tree.device(node), tree.inode(node)}, kind};
    return item;
}

bool DiskUsageStore::moveToTrash(Node node) {
    // Refused during a scan, whose next partial tree would replace the one the node was chosen in.
    // The range is checked before removed(), which looks the node up.
    if (m_removing || m_running || m_fromExport || !m_tree || node == kNoNode || node >= m_tree->nodeCount() ||
        node == m_tree->root() || m_tree->removed(node))
        return false;
    const std::vector<FoundFile> selected{itemFor(*m_tree, node)};
    m_removing = true;
    Q_EMIT busyChanged();
    Pools::whenFinished(this,
                        Pools::runStandard(Pools::guarded([selected] { return moveIfUnchanged(selected.front()); },
                                                          [selected] { return Pools::noneRemoved(selected); })),
                        [this, node, tree = m_tree](const RemovalResult& result) {
                            m_removing = false;
                            m_outcome = Outcome::from(result, false);
                            // The node leaves a copy of the tree it was chosen in, when that is still the one shown.
                            if (!result.removed.empty() && m_tree == tree) {
                                // Views may still be reading the shared snapshot, so the node is
                                // taken out of a copy.
                                auto smaller = std::make_shared<Tree>(*tree);
                                smaller->remove(node);
                                setTree(std::move(smaller));
                            }
                            Q_EMIT outcomeChanged();
                            Q_EMIT busyChanged();
                            if (!result.removed.empty())
                                Q_EMIT movedToTrash();
                        });
    return true;
}

bool DiskUsageStore::putBack() {
    if (m_puttingBack || !m_outcome || !m_outcome->canPutBack())
        return false;
    std::vector<FoundFile> items;
    // Only the location in the Trash is known here, so size and identity stay blank.
    for (const Path& location : m_outcome->trashed)
        items.push_back(FoundFile{location, 0, QString(), std::nullopt});
    m_puttingBack = true;
    Q_EMIT busyChanged();
    Pools::whenFinished(this,
                        Pools::runStandard(Pools::guarded([items] { return Remover::putBack(items); },
                                                          [items] { return Pools::noneRestored(items); })),
                        [this](const PutBackResult& result) {
                            m_puttingBack = false;
                            // The new outcome has no `trashed` locations, so the items just
                            // handled are not offered again.
                            m_outcome = Outcome::fromPutBack(result);
                            Q_EMIT outcomeChanged();
                            Q_EMIT busyChanged();
                            // What came back is shown by walking the folder again.
                            if (!result.restored.empty() && !m_root.empty())
                                scan(m_root);
                        });
    return true;
}
