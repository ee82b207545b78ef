#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

class ContentView;
class QDialog;
class QMenu;

// The program's one main window: the content view, the menus (Settings…, Quit, About Brindlewick;
// nothing that opens a second main window; Edit and View with the shown screen's actions) and the settings window,
// opened without blocking and raised again when already open.
class BrindlewickApp final : public QMainWindow {
    Q_OBJECT

public:
    explicit BrindlewickApp(QWidget* parent = nullptr);
    ~BrindlewickApp() override;

    ContentView* content() const { return m_content; }
    // The size a window that wants `wanted` takes on a screen whose free area is `available` when
    // the desktop's frame around it takes `frame`: never more than the area holds. An invalid area
    // (no screen) leaves it as wanted.
    static QSize fittedSize(const QSize& wanted, const QRect& available, const QMargins& frame);
    // Opens the settings window, or raises it when it is open; returns it.
    QDialog* openSettings();
    QDialog* settingsWindow() const { return m_settings; }
    // Edit and View: the shown screen's actions.
    QMenu* editMenu() const { return m_edit; }
    QMenu* viewMenu() const { return m_view; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillScreenMenus();

    ContentView* m_content;
    QMenu* m_edit = nullptr;
    QMenu* m_view = nullptr;
    QPointer<QDialog> m_settings;
};
