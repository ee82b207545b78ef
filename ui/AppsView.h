#pragma once

#include "AppDetail.h"
#include "ProgressPage.h"

#include <QWidget>

class AppIcons;
class AppListModel;
class AppStore;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QListView;
class QSplitter;
class QStackedWidget;
class StatusMessage;

// The apps screen: the application list beside the selected application's detail (an AppDetail).
// A view of the app store: everything it shows is read from the store on each change the store
// announces, and the user's choices are written straight back. Its title is its windowTitle and its
// toolbar items are its actions(). The detail's parts are reachable from here as well.
class AppsView final : public QWidget {
    Q_OBJECT

public:
    explicit AppsView(AppStore& store, QWidget* parent = nullptr);
    ~AppsView() override;

    // What the list column shows.
    enum class ListState { progress, list, noMatch };
    ListState listState() const;
    // What the detail's body shows.
    using Body = AppDetail::Body;
    Body body() const { return m_detail->body(); }

    QSplitter* splitter() const { return m_splitter; }
    QListView* appList() const { return m_list; }
    AppListModel* listModel() const { return m_model; }
    AppIcons* icons() const { return m_icons; }
    QWidget* listProgress() const { return m_listProgress; }
    StatusMessage* noMatchMessage() const { return m_noMatch; }
    AppDetail* detail() const { return m_detail; }
    AppHeader* header() const { return m_detail->header(); }
    // The banner of the store's outcome; nullptr while there is none.
    QWidget* outcomeBanner() const { return m_detail->outcomeBanner(); }
    StatusMessage* lockedMessage() const { return m_detail->lockedMessage(); }
    QLabel* scanningLabel() const { return m_detail->scanningLabel(); }
    FileList* fileList() const { return m_detail->fileList(); }
    ActionBar* actionBar() const { return m_detail->actionBar(); }
    QWidget* runningNotice() const { return m_detail->runningNotice(); }
    QPushButton* quitButton() const { return m_detail->quitButton(); }
    StatusMessage* dropPrompt() const { return m_detail->dropPrompt(); }
    // The uninstall confirmation while it is open, else nullptr.
    QMessageBox* confirmation() const { return m_detail->confirmation(); }
    Navigation& dialog() const { return m_detail->dialog(); }

    QAction* unusedToggle() const { return m_unusedToggle; }
    QComboBox* sortPicker() const { return m_sortPicker; }
    QAction* refreshAction() const { return m_refresh; }
    QLineEdit* searchField() const { return m_search; }
    // Ctrl+F: the search field takes the focus. Delete: asks to uninstall, as the button does.
    QAction* findAction() const { return m_find; }
    QAction* uninstallAction() const { return m_uninstall; }
    // View → Sort By: the picker's choices.
    QMenu* sortMenu() const { return m_sortMenu; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildToolbar();
    QWidget* buildListColumn();
    // Re-reads the setting and the store and updates the toolbar texts and the list column.
    void updateSettingTexts();
    void updateListColumn();
    void selectStoreSelection();

    AppStore& m_store;
    AppIcons* m_icons;
    AppListModel* m_model;

    QSplitter* m_splitter = nullptr;
    QStackedWidget* m_listStack = nullptr;
    ProgressPage* m_listProgress = nullptr;
    QListView* m_list = nullptr;
    StatusMessage* m_noMatch = nullptr;
    QWidget* m_noMatchHolder = nullptr;

    AppDetail* m_detail = nullptr;

    QAction* m_unusedToggle = nullptr;
    QComboBox* m_sortPicker = nullptr;
    QAction* m_refresh = nullptr;
    QLineEdit* m_search = nullptr;
    QMenu* m_sortMenu = nullptr;
    QAction* m_find = nullptr;
    QAction* m_uninstall = nullptr;

    bool m_selecting = false;
};
