#pragma once

#include "CleanupStore.h"
#include "fs/Volumes.h"

#include <QWidget>

#include <array>
#include <functional>

class BusyIndicator;
class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class OverviewRow;

// The overview: the startup disk's fill, "Scan This Mac" and the ten categories in two groups,
// each with its state. Redraws from the store on every change. While anything scans, the files and
// bytes counted over all scanning categories stand beside the busy indicator, under "Scanning…", and
// "Cancel" beside the scan button stops every scan.
class OverviewView final : public QWidget {
    Q_OBJECT

public:
    OverviewView(CleanupStore& store, std::function<void(CleanCategory)> open, QWidget* parent = nullptr);

    // The bar's maximum: the total, or 1 below 2 bytes.
    static std::int64_t barMaximum(const FileSystem::VolumeUsage& volume);
    // The bar turns red strictly above 90 % used.
    static bool nearlyFull(const FileSystem::VolumeUsage& volume);

    QPushButton* scanButton() const { return m_scan; }
    // Shown only while something scans.
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* statusLabel() const { return m_status; }
    // Under the status while scanning: what the scans counted so far, all categories together.
    QLabel* countsLabel() const { return m_counts; }
    QProgressBar* diskBar() const { return m_bar; }
    // The scan button's and Cancel's work in the menus, on F5 and Ctrl+R, and on Escape.
    QAction* scanAction() const { return m_scanAction; }
    QAction* cancelAction() const { return m_cancelAction; }
    QWidget* header() const { return m_volumeBlock; }
    // nullptr while the Trash can be read.
    QWidget* notice() const { return m_notice; }
    // The category's row: a button that opens the category.
    QWidget* row(CleanCategory category) const;
    // What a row's status shows: "" (nothing), "busy", "No access", "Clean" or a size.
    QString rowStatus(CleanCategory category) const;

private:
    void refresh();
    void refreshVolume();
    void refreshStatus();

    CleanupStore& m_store;
    std::function<void(CleanCategory)> m_open;
    QWidget* m_volumeBlock;
    QLabel* m_free;
    QLabel* m_total;
    QProgressBar* m_bar;
    QPushButton* m_scan;
    QPushButton* m_cancel;
    BusyIndicator* m_busy;
    QLabel* m_status;
    QLabel* m_counts;
    QWidget* m_notice = nullptr;
    QWidget* m_noticeDivider = nullptr;
    class QVBoxLayout* m_column;
    std::array<OverviewRow*, CleanCategory::count> m_rows{};
    QAction* m_scanAction;
    QAction* m_cancelAction;
};
