#pragma once

#include "Outcome.h"
#include "base/ScanProgress.h"
#include "base/Types.h"
#include "disk/DiskTree.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
namespace DiskUsage {
class Scan;
}

// The disk map's state: which folder was scanned (or which export was opened), the tree, the scan
// under way with its figures, and the last removal's outcome. Main thread; the scan and removals run
// on the pools. The tree is published as an immutable snapshot: a removal makes a new one (the old
// one may still be drawn on a worker), so readers never see it change under them.
class DiskUsageStore final : public QObject {
    Q_OBJECT

public:
    using Counts = ScanProgress::Counts;
    // How often a running scan's figures and partial tree are read, in milliseconds.
    static constexpr int kPollInterval = 250;

    explicit DiskUsageStore(QObject* parent = nullptr);
    ~DiskUsageStore() override;

    // The folder scanned last (or being scanned); empty before the first scan and for an opened export.
    const Path& root() const { return m_root; }
    // The finished tree, or while a scan runs what it has walked so far; null before either.
    const std::shared_ptr<const DiskUsage::Tree>& tree() const { return m_tree; }
    bool isScanning() const { return m_running != nullptr; }
    // True once a scan was cancelled and nothing replaced what was shown before it.
    bool wasCancelled() const { return m_cancelled; }
    // Why the last scan or open gave no tree ("" when it did).
    const QString& error() const { return m_error; }
    Counts progress() const;
    // Where the shown tree came from: a file of another scan rather than this machine's disk now.
    bool isFromExport() const { return m_fromExport; }

    // Scans a folder, replacing a scan under way. The tree shown so far stays until partial trees of
    // the new scan arrive.
    void scan(const Path& folder);
    // Stops the scan: nothing of it is published after this, and the tree from before it comes back.
    void cancel();
    // Shows a tree read from an export (cancels a scan).
    void open(std::shared_ptr<const DiskUsage::Tree> tree);
    // Reads an export file (ncdu's format) on a worker, then shows it as open() does, or announces
    // why it could not be read (openFailed). The tree shown meanwhile stays.
    void openFile(const Path& file);

    // Moves the node to the Trash through the remover, which applies every safety rule, once its name
    // is seen to still lead to the entry scanned; refuses the root, a node of an export, and a second
    // removal while one runs (false). On success the node
    // leaves the tree and every folder above loses its size, without a rescan.
    bool moveToTrash(DiskUsage::Node node);
    bool isRemoving() const { return m_removing; }
    // Puts back what the last removal moved; the folder is scanned again to show it.
    bool putBack();
    bool isPuttingBack() const { return m_puttingBack; }
    const std::optional<Outcome>& outcome() const { return m_outcome; }

    // What a removal hands the remover for a node: its path, size and the identity it had when scanned.
    static FoundFile itemFor(const DiskUsage::Tree& tree, DiskUsage::Node node);

Q_SIGNALS:
    // The tree was replaced (a partial or finished scan, an export, a removal).
    void treeChanged();
    // Scanning began or ended, or the figures moved.
    void scanningChanged();
    void progressChanged();
    void outcomeChanged();
    void busyChanged();
    // Something went to the Trash: the cleanup screens' Trash figure follows.
    void movedToTrash();
    // openFile() read its file, and the tree is shown.
    void fileOpened();
    // openFile() could not read the file: what to tell the user.
    void openFailed(const QString& why);

private:
    struct Running;
    void poll();
    void finishScan(std::uint64_t generation, std::shared_ptr<const DiskUsage::Tree> tree);
    void setTree(std::shared_ptr<const DiskUsage::Tree> tree);
    static void releaseOnWorker(std::shared_ptr<const DiskUsage::Tree> tree);

    Path m_root;
    std::shared_ptr<const DiskUsage::Tree> m_tree;
    // What was shown before the scan under way, for Cancel.
    std::shared_ptr<const DiskUsage::Tree> m_before;
    Path m_rootBefore;
    bool m_fromExport = false;
    std::shared_ptr<Running> m_running;
    std::uint64_t m_generation = 0;
    bool m_cancelled = false;
    QString m_error;
    std::optional<Outcome> m_outcome;
    bool m_removing = false;
    bool m_puttingBack = false;
    QTimer* m_ticker;
};
