#pragma once

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

class ContentView;
class QDialog;

// The program's one main window: the content view, the menus (Settings…, Quit, About Brindlewick;
// nothing that opens a second main window) and the settings window, opened without blocking and raised again when
// already open.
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

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ContentView* m_content;
    QPointer<QDialog> m_settings;
};
