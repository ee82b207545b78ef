#pragma once

#include "AppSources.h"
#include "Models.h"
#include "Outcome.h"
#include "ProgressPage.h"

#include <QWidget>

#include <optional>

class ActionBar;
class AppHeader;
class AppIcons;
class AppListModel;
class AppStore;
class FileList;
class Navigation;
class QAction;
class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QListView;
class QMessageBox;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;
class StatusMessage;

// The apps screen: the application list beside the selected application's detail. A view of the
// app store: everything it shows is read from the store on each change the store announces, and
// the user's choices are written straight back. Its only state of its own is the confirmation flag.
// Its title is its windowTitle and its toolbar items are its actions().
class AppsView final : public QWidget {
    Q_OBJECT

public:
    explicit AppsView(AppStore& store, QWidget* parent = nullptr);
    ~AppsView() override;

    // "1 item", otherwise the count in digits and " items".
    static QString countPhrase(int count);
    // "Move 3 items and Editor to the Trash?"
    static QString confirmationTitle(int count, const QString& appName);
    // The same when the application's manager removes it; `count` includes the application itself.
    static QString managedConfirmationTitle(int count, const QString& appName);
    // What each part of an uninstall by a manager will do, `files` being the other ticked items.
    static QString managedConfirmationText(int files, const AppInfo& app, const std::optional<AppSources::Plan>& plan);
    static QString managerName(AppSource source);

    // What the list column shows.
    enum class ListState { progress, list, noMatch };
    ListState listState() const;
    // What the detail's body shows.
    enum class Body { none, locked, scanning, files, dropPrompt };
    Body body() const;

    QSplitter* splitter() const { return m_splitter; }
    QListView* appList() const { return m_list; }
    AppListModel* listModel() const { return m_model; }
    AppIcons* icons() const { return m_icons; }
    QWidget* listProgress() const { return m_listProgress; }
    StatusMessage* noMatchMessage() const { return m_noMatch; }
    QWidget* detail() const { return m_detail; }
    AppHeader* header() const { return m_header; }
    // The banner of the store's outcome; nullptr while there is none.
    QWidget* outcomeBanner() const { return m_banner; }
    StatusMessage* lockedMessage() const { return m_locked; }
    QLabel* scanningLabel() const { return m_scanningPage->caption(); }
    FileList* fileList() const { return m_files; }
    ActionBar* actionBar() const { return m_actionBar; }
    QWidget* runningNotice() const { return m_runningNotice; }
    QPushButton* quitButton() const { return m_quitButton; }
    StatusMessage* dropPrompt() const { return m_dropPrompt; }
    // The uninstall confirmation while it is open, else nullptr.
    QMessageBox* confirmation() const { return m_confirmation; }
    Navigation& dialog() const { return *m_dialog; }

    QAction* unusedToggle() const { return m_unusedToggle; }
    QComboBox* sortPicker() const { return m_sortPicker; }
    QAction* refreshAction() const { return m_refresh; }
    QLineEdit* searchField() const { return m_search; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildToolbar();
    QWidget* buildListColumn();
    QWidget* buildDetail();
    // Re-reads the setting and the store and updates the toolbar texts and the list column.
    void updateSettingTexts();
    void updateListColumn();
    void selectStoreSelection();
    void updateDetail();
    void updateBanner();
    void updateActionBar();
    void updateRunningNotice(const std::optional<AppInfo>& app);
    void openConfirmation();
    void watchSettings();

    AppStore& m_store;
    Navigation* m_dialog;
    AppIcons* m_icons;
    AppListModel* m_model;

    QSplitter* m_splitter = nullptr;
    QStackedWidget* m_listStack = nullptr;
    ProgressPage* m_listProgress = nullptr;
    QListView* m_list = nullptr;
    StatusMessage* m_noMatch = nullptr;
    QWidget* m_noMatchHolder = nullptr;

    QWidget* m_detail = nullptr;
    QVBoxLayout* m_detailLayout = nullptr;
    AppHeader* m_header = nullptr;
    QWidget* m_headerDivider = nullptr;
    QWidget* m_banner = nullptr;
    QWidget* m_bannerDivider = nullptr;
    QStackedWidget* m_bodyStack = nullptr;
    QWidget* m_lockedHolder = nullptr;
    StatusMessage* m_locked = nullptr;
    ProgressPage* m_scanningPage = nullptr;
    QWidget* m_filesPage = nullptr;
    FileList* m_files = nullptr;
    QWidget* m_runningNotice = nullptr;
    QLabel* m_runningText = nullptr;
    QPushButton* m_quitButton = nullptr;
    QWidget* m_noticeDivider = nullptr;
    ActionBar* m_actionBar = nullptr;
    StatusMessage* m_dropPrompt = nullptr;
    QMessageBox* m_confirmation = nullptr;

    QAction* m_unusedToggle = nullptr;
    QComboBox* m_sortPicker = nullptr;
    QAction* m_refresh = nullptr;
    QLineEdit* m_search = nullptr;
    QFileSystemWatcher* m_settingsWatcher = nullptr;

    // The application the detail shows, as last drawn; a redraw is skipped when nothing it shows changed.
    std::optional<AppInfo> m_shownApp;
    // The outcome the banner shows, so that a redraw of the detail keeps the same banner.
    std::optional<Outcome> m_bannerOutcome;
    bool m_selecting = false;
};
