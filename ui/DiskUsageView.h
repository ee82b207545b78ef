#pragma once

#include "base/Models.h"
#include "disk/DiskTree.h"

#include <QWidget>

#include <memory>
#include <optional>

class DiskMapView;
class DiskUsageModel;
class DiskUsageStore;
namespace DiskUsage {
class MarkIndex;
}
class OutcomeBanner;
class ProgressPage;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMessageBox;
class QPushButton;
class QStackedWidget;
class QTreeView;
class QVBoxLayout;
class StatusMessage;

// The Disk Usage screen: a chooser of what to scan (the home, the mounted volumes, any folder), the
// way down to the folder shown as a breadcrumb, the map of that folder beside the list of its
// children, and actions on the selection (Move to Trash after a confirmation, Show in Folder,
// Open, Copy Path). Map and list select together. While a scan runs, its figures and Cancel show
// above, and the map fills in with what has been walked so far. Scans the home the first time it
// is shown, unless the store already holds a tree.
class DiskUsageView final : public QWidget {
    Q_OBJECT

public:
    // `message`: the last scan was cancelled; `failed`: the folder could not be scanned.
    enum class Content { progress, map, message, failed };

    explicit DiskUsageView(DiskUsageStore& store, QWidget* parent = nullptr);

    Content content() const;
    DiskMapView* map() const { return m_map; }
    QTreeView* list() const { return m_list; }
    DiskUsageModel* model() const { return m_model; }
    QComboBox* chooser() const { return m_chooser; }
    QWidget* breadcrumb() const { return m_breadcrumb; }
    QLabel* scanningLabel() const { return m_scanningLabel; }
    ProgressPage* progressPage() const { return m_progress; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* trashButton() const { return m_trash; }
    QPushButton* revealButton() const { return m_reveal; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* copyButton() const { return m_copy; }
    QLabel* selectionLabel() const { return m_selectionLabel; }
    // What the cleanup engine knows of the selection, with a link to its category; hidden when nothing.
    QLabel* markLabel() const { return m_markLabel; }
    StatusMessage* message() const { return m_message; }
    StatusMessage* failedMessage() const { return m_failed; }
    // nullptr while there is no outcome.
    OutcomeBanner* banner() const { return m_banner; }
    // The open "Move to Trash?" question, or nullptr.
    QMessageBox* confirmation() const { return m_confirmation; }

    // The folder shown and the selected node (kNoNode when none).
    DiskUsage::Node folder() const { return m_folder; }
    DiskUsage::Node selected() const;
    // Shows a folder of the store's tree (the root when kNoNode); the selection goes.
    void enter(DiskUsage::Node folder);
    // Shows the folder above, with the one left selected; nothing at the root.
    void goUp();
    // Selects a node below the folder shown, in the map and in the list.
    void select(DiskUsage::Node node);

Q_SIGNALS:
    // The user followed the link to the cleanup category that would list the selection.
    void categoryRequested(CleanCategory category);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillChooser();
    void treeChanged();
    void showFolder(DiskUsage::Node folder, DiskUsage::Node selection);
    void rebuildBreadcrumb();
    void refresh();
    void updateActions();
    void showOutcome();
    void askToTrash();

    DiskUsageStore& m_store;
    DiskUsage::Node m_folder = DiskUsage::kNoNode;
    // The folder shown, by its path, to find it again in a tree made afresh (partial scans).
    std::optional<std::string> m_folderPath;
    QVBoxLayout* m_column;
    QComboBox* m_chooser;
    QWidget* m_breadcrumb;
    QHBoxLayout* m_crumbs;
    QWidget* m_scanningStrip;
    QLabel* m_scanningLabel;
    QPushButton* m_cancel;
    QWidget* m_bannerBlock = nullptr;
    OutcomeBanner* m_banner = nullptr;
    QStackedWidget* m_pages;
    ProgressPage* m_progress;
    DiskMapView* m_map;
    QTreeView* m_list;
    DiskUsageModel* m_model;
    StatusMessage* m_message;
    StatusMessage* m_failed;
    QLabel* m_selectionLabel;
    QLabel* m_markLabel;
    std::shared_ptr<const DiskUsage::MarkIndex> m_marks;
    QPushButton* m_reveal;
    QPushButton* m_open;
    QPushButton* m_copy;
    QPushButton* m_trash;
    QMessageBox* m_confirmation = nullptr;
    bool m_syncing = false;
    bool m_started = false;
};
