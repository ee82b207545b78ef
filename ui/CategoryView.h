#pragma once

#include "CleanupStore.h"
#include "ProgressPage.h"

#include <QWidget>

class ActionBar;
class BusyIndicator;
class FileList;
class Navigation;
class OutcomeBanner;
class QAction;
class QLabel;
class QMessageBox;
class QStackedWidget;
class QVBoxLayout;
class StatusMessage;

// The screen of one cleanup category: its blurb, the last removal's banner, and then progress,
// the locked Trash, the grouped checklist with its action bar, or "Nothing to clean here". Scans
// the category the first time it is shown; "Scan Again" sits in the toolbar (its actions()).
// While it scans, the progress page counts the files and bytes met so far and offers "Cancel", which
// puts the category back as it was before the scan (a first scan cancelled says so, and is not
// started again by itself). Emptying the Trash is confirmed first; every other removal starts
// at once from its button, and after a confirmation from the Delete key. The Trash's "Put Back" restores the ticked
// items, and the banner of a move to the Trash puts back what it moved.
class CategoryView final : public QWidget {
    Q_OBJECT

public:
    // `cancelled`: a scan was cancelled before the category was ever scanned.
    enum class Content { progress, locked, list, empty, cancelled };

    CategoryView(CleanupStore& store, CleanCategory category, QWidget* parent = nullptr);

    CleanCategory category() const { return m_category; }
    Content content() const;
    QAction* scanAgainAction() const { return m_scanAgain; }
    // Escape: cancels the running scan. Delete: asks to move the ticked items to the Trash (or to
    // empty it), then does. Both are in the menus, not the toolbar.
    QAction* cancelScanAction() const { return m_cancelScan; }
    QAction* moveToTrashAction() const { return m_moveToTrash; }
    QLabel* blurbLabel() const { return m_blurb; }
    QLabel* progressLabel() const { return m_progress->caption(); }
    ProgressPage* progressPage() const { return m_progress; }
    FileList* fileList() const { return m_list; }
    ActionBar* actionBar() const { return m_bar; }
    // nullptr while the category has no outcome.
    OutcomeBanner* banner() const { return m_banner; }
    StatusMessage* lockedMessage() const { return m_locked; }
    StatusMessage* emptyMessage() const { return m_empty; }
    StatusMessage* cancelledMessage() const { return m_cancelled; }
    // The open confirmation, or nullptr.
    QMessageBox* confirmation() const { return m_confirmation; }
    Navigation& dialog() const { return *m_dialog; }

    // "Permanently delete 3 items from the Trash?" and "This frees 1.2 GB and cannot be undone."
    static QString confirmationTitle(std::size_t count);
    static QString confirmationMessage(std::int64_t bytes);
    // "Move 3 items to the Trash?", asked when the key starts a removal elsewhere than in the Trash.
    static QString moveConfirmationTitle(std::size_t count);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // `itemsChanged`: the list must be rebuilt; else only its ticks are repainted.
    void refresh(bool itemsChanged, bool listCurrent = false);
    // The action buttons wait while the removal is being confirmed or runs, and the Trash's and the
    // banner's Put Back while a put back runs.
    void updateBusy();
    // The progress page's count line and Cancel button, from the store.
    void showProgress();
    void showConfirmation();
    const CleanupStore::State& state() const { return m_store.record(m_category); }

    CleanupStore& m_store;
    CleanCategory m_category;
    Navigation* m_dialog;
    QVBoxLayout* m_column;
    QLabel* m_blurb;
    QWidget* m_bannerBlock = nullptr;
    OutcomeBanner* m_banner = nullptr;
    std::optional<Outcome> m_shownOutcome;
    QStackedWidget* m_pages;
    ProgressPage* m_progress;
    StatusMessage* m_locked;
    FileList* m_list;
    ActionBar* m_bar;
    StatusMessage* m_empty;
    StatusMessage* m_cancelled;
    QAction* m_scanAgain;
    QAction* m_cancelScan;
    QAction* m_moveToTrash;
    // The user started a removal here: its banner takes the focus when it comes.
    bool m_focusBanner = false;
    // The first refresh is over: a banner built from now on is a new outcome, and is announced.
    bool m_built = false;
    // A scan of the category was seen running: from then on an unscanned record means it was cancelled.
    bool m_scanSeen = false;
    QMessageBox* m_confirmation = nullptr;
};
