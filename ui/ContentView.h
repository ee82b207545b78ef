#pragma once

#include "Navigation.h"
#include "Sidebar.h"

#include <QWidget>

class AppStore;
class CleanupStore;
class DiskUsageStore;
class DropHighlight;
class DropTarget;
class QAction;
class QLabel;
class QToolBar;
class SidebarRow;

// The window's content: the sidebar beside the detail area. Creates the app store, the cleanup
// store, the disk map's store and the navigation state once and owns them for its whole life. The detail area shows the
// screen for nav().pane(): a new screen each time the pane changes, none kept for later. A screen
// gives its title as its windowTitle and its toolbar items as its actions(); the window's Edit and View
// menus hold every action it owns (its QAction children), those it keeps out of the toolbar too.
class ContentView final : public QWidget {
    Q_OBJECT

public:
    explicit ContentView(QWidget* parent = nullptr);
    ~ContentView() override;

    AppStore& apps() const { return *m_apps; }
    CleanupStore& cleanup() const { return *m_cleanup; }
    DiskUsageStore& diskUsage() const { return *m_diskUsage; }
    Navigation& nav() const { return *m_nav; }

    Sidebar* sidebar() const { return m_sidebar; }
    SidebarRow* sidebarRow(CleanCategory category) const;
    // The screen the detail area shows now.
    QWidget* screen() const { return m_screen; }
    QToolBar* toolbar() const { return m_toolbar; }
    DropTarget* dropTarget() const { return m_drop; }
    DropHighlight* dropHighlight() const { return m_highlight; }

    // File → Open Scan…: asks for an export file and shows it on the Disk Usage screen.
    QAction* openScanAction() const { return m_openScan; }
    // Reads an export file and, once read, shows it on the Disk Usage screen.
    void openScan(const Path& file);

    // The screen for a pane, or for the overview when none is selected.
    QWidget* makeScreen(const std::optional<Pane>& pane);

Q_SIGNALS:
    // The shown screen's title changed ("Overview", a category's title, ...).
    void titleChanged(const QString& title);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showPane();

    AppStore* m_apps;
    CleanupStore* m_cleanup;
    DiskUsageStore* m_diskUsage;
    Navigation* m_nav;
    Sidebar* m_sidebar;
    QWidget* m_detail;
    QToolBar* m_toolbar;
    QLabel* m_title;
    QWidget* m_screen = nullptr;
    // What the screen was built for; the overview when no row is selected.
    Pane m_shown = Pane::makeOverview();
    DropHighlight* m_highlight;
    DropTarget* m_drop = nullptr;
    QAction* m_openScan;
};
