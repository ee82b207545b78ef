#include "BrindlewickApp.h"

#include "AppIdentity.h"
#include "ContentView.h"
#include "SettingsView.h"
#include "ThemeIconStyle.h"

#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <algorithm>

namespace {
// Before any widget of the window is built, so that each takes the style's themed icons.
QWidget* withThemeIcons(QWidget* parent) {
    ThemeIconStyle::install();
    return parent;
}
} // namespace

BrindlewickApp::BrindlewickApp(QWidget* parent)
    : QMainWindow(withThemeIcons(parent))
    , m_content(new ContentView(this)) {
    setWindowTitle(QStringLiteral("Brindlewick"));
    setCentralWidget(m_content);

    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(m_content->openScanAction());
    QAction* settings = file->addAction(tr("Settings…"), this, [this] { openSettings(); });
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settings->setMenuRole(QAction::PreferencesRole);
    file->addSeparator();
    QAction* quit = file->addAction(tr("Quit"), qApp, &QApplication::quit);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
    // The shown screen's own actions, with their keys: Find and the removal under Edit, scanning,
    // cancelling and the filters under View.
    m_edit = menuBar()->addMenu(tr("&Edit"));
    m_view = menuBar()->addMenu(tr("&View"));
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* about = help->addAction(tr("About Brindlewick"), this, [this] { AppIdentity::showAbout(this); });
    about->setMenuRole(QAction::AboutRole);

    // The minimum and first sizes are the content's; the menu bar comes on top. Neither is more than
    // the screen's free area holds (a small laptop screen at 125 %), less a title bar's worth for the
    // desktop's frame, which is not known before the window shows.
    const int menuHeight = menuBar()->sizeHint().height();
    const QRect available = screen() != nullptr ? screen()->availableGeometry() : QRect();
    const QMargins frame(0, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this) + 8, 0, 0);
    const QSize minimum = fittedSize(QSize(940, 580 + menuHeight), available, frame);
    if (minimum.height() < 580 + menuHeight || minimum.width() < 940)
        m_content->setMinimumSize(minimum.width(), std::max(0, minimum.height() - menuHeight));
    setMinimumSize(minimum);
    resize(fittedSize(QSize(1080, 680 + menuHeight), available, frame));

    // The window title names the screen; the desktop adds the program's name after it.
    connect(m_content, &ContentView::titleChanged, this, [this](const QString& title) {
        setWindowTitle(title);
        fillScreenMenus();
    });
    setWindowTitle(m_content->screen()->windowTitle());
    fillScreenMenus();
}

void BrindlewickApp::fillScreenMenus() {
    // Every action the screen owns, its toolbar's and those it keeps for the menus alone, in the
    // order it made them; a submenu it owns goes under View. The keys of an action work while it is
    // in a menu of the menu bar. They belong to the screen and leave the menus when it goes.
    m_edit->clear();
    m_view->clear();
    for (QObject* child : m_content->screen()->children()) {
        if (auto* submenu = qobject_cast<QMenu*>(child)) {
            m_view->addMenu(submenu);
            continue;
        }
        auto* action = qobject_cast<QAction*>(child);
        // A field or a picker placed in the toolbar is no menu item.
        if (action == nullptr || qobject_cast<QWidgetAction*>(action) != nullptr)
            continue;
        (action->property("menu").toString() == QLatin1String("edit") ? m_edit : m_view)->addAction(action);
    }
}

QSize BrindlewickApp::fittedSize(const QSize& wanted, const QRect& available, const QMargins& frame) {
    if (!available.isValid())
        return wanted;
    const QSize room = available.size().shrunkBy(frame).expandedTo(QSize(1, 1));
    return wanted.boundedTo(room);
}

BrindlewickApp::~BrindlewickApp() {
    delete m_settings;
}

void BrindlewickApp::closeEvent(QCloseEvent* event) {
    if (m_settings)
        m_settings->close();
    QMainWindow::closeEvent(event);
}

QDialog* BrindlewickApp::openSettings() {
    if (m_settings == nullptr) {
        // A window of its own, not one kept above the main window: the desktop stacks the two as the
        // user chooses. It goes when the main window goes.
        m_settings = new QDialog(nullptr, Qt::Window);
        m_settings->setWindowTitle(tr("Settings"));
        m_settings->setWindowIcon(windowIcon());
        m_settings->setAttribute(Qt::WA_DeleteOnClose);
        m_settings->setModal(false);
        auto* layout = new QVBoxLayout(m_settings);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(new SettingsView(m_settings));
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
    return m_settings;
}
