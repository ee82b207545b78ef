#pragma once

#include "Outcome.h"
#include "ProgressPage.h"
#include "apps/AppSources.h"
#include "base/Models.h"

#include <QWidget>

#include <optional>

class ActionBar;
class AppHeader;
class AppIcons;
class AppStore;
class BusyIndicator;
class FileList;
class Navigation;
class QLabel;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class StatusMessage;

// The apps screen's right-hand pane: the selected application's header, the banner of the last
// uninstall, and then the body (protected, looking for files, the files with the running notice and
// the action bar, or the prompt to choose an application), and the uninstall confirmation. A view
// of the app store like the screen that holds it: it redraws from the store on each change the store
// announces and writes the user's choices straight back. Its only state of its own is the
// confirmation flag (dialog()).
class AppDetail final : public QWidget {
    Q_OBJECT

public:
    AppDetail(AppStore& store, AppIcons* icons, QWidget* parent = nullptr);
    ~AppDetail() override;

    // "1 item", otherwise the count in digits and " items".
    static QString countPhrase(int count);
    // "Move 3 items and Editor to the Trash?"
    static QString confirmationTitle(int count, const QString& appName);
    // The title for an application that goes to the Trash like a file (a bundle, an AppImage): `ticked`
    // counts every ticked item, the application itself among them when `appTicked`, which is named and
    // not counted again ("Move 3 items and Sketchy to the Trash?", "Move Sketchy to the Trash?").
    static QString trashConfirmationTitle(int ticked, bool appTicked, const QString& appName);
    // The same when the application's manager removes it; `count` includes the application itself.
    static QString managedConfirmationTitle(int count, const QString& appName);
    // What each part of an uninstall by a manager will do, `files` being the other ticked items.
    static QString managedConfirmationText(int files, const AppInfo& app, const std::optional<AppSources::Plan>& plan);

    // What the body shows.
    enum class Body { none, locked, scanning, files, dropPrompt };
    Body body() const;

    AppHeader* header() const { return m_header; }
    // The banner of the store's outcome; nullptr while there is none.
    QWidget* outcomeBanner() const { return m_banner; }
    StatusMessage* lockedMessage() const { return m_locked; }
    QLabel* scanningLabel() const { return m_scanningPage->caption(); }
    FileList* fileList() const { return m_files; }
    ActionBar* actionBar() const { return m_actionBar; }
    QWidget* runningNotice() const { return m_runningNotice; }
    QPushButton* quitButton() const { return m_quitButton; }
    // The row shown while the selection's manager removes it: the progress bar where the manager
    // reports a percentage, the busy indicator otherwise, and Cancel.
    QWidget* uninstallProgressRow() const { return m_uninstallRow; }
    QProgressBar* uninstallProgressBar() const { return m_uninstallBar; }
    BusyIndicator* uninstallBusyIndicator() const { return m_uninstallBusy; }
    QPushButton* cancelUninstallButton() const { return m_cancelUninstallButton; }
    StatusMessage* dropPrompt() const { return m_dropPrompt; }
    // The uninstall confirmation while it is open, else nullptr.
    QMessageBox* confirmation() const { return m_confirmation; }
    Navigation& dialog() const { return *m_dialog; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildFilesPage();
    void buildRunningNotice(QVBoxLayout* files);
    void buildUninstallProgress(QVBoxLayout* files);
    void updateUninstallProgress();
    void updateDetail();
    void updateBanner();
    void updateActionBar();
    void updateRunningNotice(const std::optional<AppInfo>& app);
    void openConfirmation();
    void followPlan();

    AppStore& m_store;
    Navigation* m_dialog;
    QVBoxLayout* m_layout;
    AppHeader* m_header;
    QWidget* m_headerDivider;
    QWidget* m_banner = nullptr;
    QWidget* m_bannerDivider;
    QStackedWidget* m_bodyStack;
    QWidget* m_lockedHolder;
    StatusMessage* m_locked = nullptr;
    ProgressPage* m_scanningPage;
    QWidget* m_filesPage = nullptr;
    FileList* m_files = nullptr;
    QWidget* m_runningNotice = nullptr;
    QLabel* m_runningText = nullptr;
    QPushButton* m_quitButton = nullptr;
    QWidget* m_noticeDivider = nullptr;
    QWidget* m_uninstallRow = nullptr;
    QLabel* m_uninstallText = nullptr;
    BusyIndicator* m_uninstallBusy = nullptr;
    QProgressBar* m_uninstallBar = nullptr;
    QPushButton* m_cancelUninstallButton = nullptr;
    QWidget* m_uninstallDivider = nullptr;
    ActionBar* m_actionBar = nullptr;
    StatusMessage* m_dropPrompt = nullptr;
    QMessageBox* m_confirmation = nullptr;

    // The application the detail shows, as last drawn; a redraw is skipped when nothing it shows changed.
    std::optional<AppInfo> m_shownApp;
    // The outcome the banner shows, so that a redraw of the detail keeps the same banner.
    std::optional<Outcome> m_bannerOutcome;
    // The user confirmed an uninstall here: its banner takes the focus when it comes.
    bool m_focusBanner = false;
    // The first drawing is over: a banner built from now on is a new outcome, and is announced.
    bool m_built = false;
};
