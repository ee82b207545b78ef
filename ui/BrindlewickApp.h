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
