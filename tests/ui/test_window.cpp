/*
 * Drives a real main window inside a sandboxed home folder and checks what it shows after clicks,
 * keys, resizes and scans. QtTest calls init() before each test row and cleanup() after it, so
 * every row starts from a new sandbox and a new window on the overview. Tests reach the window
 * through content(): they act on its sidebar, navigation or stores, then compare the screen, the
 * row texts and the disk. Scans finish later, so settle() or a QTRY macro stands between an action
 * and the check of its result. A slot ending in _data supplies the rows for the test of the same
 * name.
 */
#include "ActionBar.h"
#include "AppStore.h"
#include "AppsView.h"
#include "BrindlewickApp.h"
#include "CategoryView.h"
#include "CleanupStore.h"
#include "ContentView.h"
#include "DropHighlight.h"
#include "FileList.h"
#include "FullDiskAccessNotice.h"
#include "HomeFixture.h"
#include "Outcome.h"
#include "OutcomeBanner.h"
#include "OverviewView.h"
#include "Sandbox.h"
#include "SettingsView.h"
#include "Sidebar.h"
#include "SidebarRow.h"
#include "UiTest.h"
#include "base/Preferences.h"
#include "cleanup/CleanupLocations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <filesystem>
#include <memory>

using Category = CleanCategory;
using namespace UiTest;

// The window as a whole: sizes, menus, the sidebar's rows and statuses, and which screen shows.
class TestWindow final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once for the whole class, unlike init() and cleanup(), which run around every data row.
    void initTestCase() { useIconTheme(); }
    void init();
    void cleanup();

    void startsOnOverview();
    void sizes();
    void menus();
    void sidebarNavigation_data();
    void sidebarNavigation();
    void noSelectionShowsOverview();
    void overviewOpenSelectsRow();
    void eachCategoryGetsAFreshScreen();
    void sidebarStatus_data();
    void sidebarStatus();
    void sidebarStatusFollowsRealScan();
    void sidebarFiguresReachTheRowEnd_data();
    void sidebarFiguresReachTheRowEnd();
    void noPlaceForDeviceBackupsLeavesTheCategoryOut();
    void settingsWindowOpensOnceAndWrites();
    void trashFigureFollowsAnUninstall();
    void speaksThisPlatform();
    void dropHighlightFollowsNavigation();
    void returnIsNeverRemoval_data();
    void returnIsNeverRemoval();
    void toolbarHeightIsTheSameOnEveryScreen_data();
    void toolbarHeightIsTheSameOnEveryScreen();
    void searchFieldStaysInTheToolbarAtMinimumWidth();

private:
    // Declared before the window on purpose: members are destroyed in reverse order, so the
    // sandbox outlives the window even where cleanup() did not run to its end.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<BrindlewickApp> m_window;
    // Valid only between init() and cleanup(), as it dereferences m_window.
    ContentView& content() const { return *m_window->content(); }
};

// The sandbox has to exist before the window is built, because the window lives in that home
// folder from its first moment. A failed check here makes QtTest skip the test body, so tests need
// not check m_window themselves.
void TestWindow::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    m_window = std::make_unique<BrindlewickApp>();
    m_window->show();
    // Geometry, focus and visibility mean little until the window system has really put the window
    // up.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The order counts: the window goes first, settle() then waits, and only after that is the home
// folder released, so nothing still being finished loses its files midway.
void TestWindow::cleanup() {
    m_window.reset();
    QVERIFY(settle());
    m_sandbox.reset();
}

void TestWindow::startsOnOverview() {
    // qobject_cast gives null for any other class, so this names the screen by its type. The other
    // tests use the same trick.
    QVERIFY(qobject_cast<OverviewView*>(content().screen()) != nullptr);
    QCOMPARE(selectedRow(content().sidebar()), QStringLiteral("Overview"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Overview"));
    QVERIFY(content().nav().pane() == Pane::makeOverview());
    // Nothing is scanned or loaded at start.
    QVERIFY(content().cleanup().states().empty());
    QVERIFY(!content().apps().didLoad());
}

void TestWindow::sizes() {
    // These are the sizes of the content widget, not of the window, which also has a menu bar.
    QCOMPARE(content().size(), QSize(1080, 680));
    QCOMPARE(content().minimumSize(), QSize(940, 580));
    // Deliberately below the minimum in both directions: the window must stop where the content is
    // exactly 940 by 580. The resize may take effect only after a round trip to the window system,
    // hence the QTRY.
    m_window->resize(600, 300);
    QTRY_COMPARE(content().size(), QSize(940, 580));
    QListWidget* sidebar = content().sidebar();
    QCOMPARE(sidebar->minimumWidth(), 200);
    QCOMPARE(sidebar->maximumWidth(), 280);
    auto* splitter = qobject_cast<QSplitter*>(sidebar->parentWidget());
    QVERIFY(splitter != nullptr);
    // QSplitter treats the numbers as proportions when they don't add up to its width. 600:400
    // asks for about 60 percent, some 560 of 940, far above the limit of 280; 50:900 below asks
    // for about 50, far under 200. Both limits are therefore really put to the test.
    splitter->setSizes({600, 400});
    QVERIFY(sidebar->width() <= 280);
    splitter->setSizes({50, 900});
    QVERIFY(sidebar->width() >= 200);
}

void TestWindow::menus() {
    QStringList entries;
    QAction* settings = nullptr;
    QAction* quit = nullptr;
    // Looks one level deep, and each entry of the menu bar must carry a menu, since menu() is
    // dereferenced unchecked.
    for (QAction* menu : m_window->menuBar()->actions()) {
        for (QAction* action : menu->menu()->actions()) {
            entries << action->text();
            // The text has to match exactly, with the single ellipsis character and no mnemonic
            // ampersand. An entry named "&Quit" would leave the pointer null and fail the check
            // after the loop.
            if (action->text() == QStringLiteral("Settings…"))
                settings = action;
            if (action->text() == QStringLiteral("Quit"))
                quit = action;
        }
    }
    QVERIFY(settings != nullptr && quit != nullptr);
    QCOMPARE(settings->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    QCOMPARE(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    // The search is case-sensitive and also hits inside longer words. Separators have an empty
    // text and pass.
    for (const QString& entry : entries)
        QVERIFY2(!entry.contains(QStringLiteral("New")), qPrintable(entry));
}

void TestWindow::sidebarNavigation_data() {
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("category"); // -1: not a category screen
    QTest::addRow("applications") << "Applications"
                                  << "Applications" << -1;
    QTest::addRow("logs") << "Logs"
                          << "Logs" << int(Category::logs);
    QTest::addRow("large files") << "Large Files"
                                 << "Large Files" << int(Category::largeFiles);
    QTest::addRow("trash") << "Trash"
                           << "Trash" << int(Category::trash);
}

void TestWindow::sidebarNavigation() {
    QFETCH(QString, row);
    QFETCH(QString, title);
    QFETCH(int, category);
    // One click has to change the selected row, the window title, the navigation pane and the
    // screen together; each is checked on its own, so a failure tells which one lagged behind.
    clickSidebar(content().sidebar(), row);
    QCOMPARE(selectedRow(content().sidebar()), row);
    QCOMPARE(m_window->windowTitle(), title);
    auto* screen = qobject_cast<CategoryView*>(content().screen());
    // A negative number stands for the applications row, where the cast to CategoryView must fail.
    // Otherwise the number is turned back into the enum value it was made from in the data
    // function.
    if (category < 0) {
        QVERIFY(content().nav().pane() == Pane::makeApps());
        QVERIFY(screen == nullptr);
    } else {
        QVERIFY(screen != nullptr);
        QCOMPARE(int(screen->category()), category);
        QVERIFY(content().nav().pane() == Pane::makeCategory(static_cast<Category::Value>(category)));
    }
    // Back to the overview from the sidebar.
    clickSidebar(content().sidebar(), QStringLiteral("Overview"));
    QVERIFY(qobject_cast<OverviewView*>(content().screen()) != nullptr);
    // Section headings are not destinations.
    clickSidebar(content().sidebar(), QStringLiteral("Clean Up"));
    // The step before left Overview selected, so an unchanged selection shows that the click on
    // the heading did nothing.
    QCOMPARE(selectedRow(content().sidebar()), QStringLiteral("Overview"));
}

// Starts from Logs so that both the selection and the screen have to change; from the overview the
// second check would pass without any work.
void TestWindow::noSelectionShowsOverview() {
    clickSidebar(content().sidebar(), QStringLiteral("Logs"));
    // The pane is optional, and an empty one is a legal state: no row is selected, yet a screen
    // still shows.
    content().nav().setPane(std::nullopt);
    QVERIFY(content().sidebar()->selectedItems().isEmpty());
    QVERIFY(qobject_cast<OverviewView*>(content().screen()) != nullptr);
}

// The reverse of sidebarNavigation(): here the click is on the overview, and the sidebar has to
// follow.
void TestWindow::overviewOpenSelectsRow() {
    auto* overview = qobject_cast<OverviewView*>(content().screen());
    QVERIFY(overview != nullptr);
    QWidget* row = overview->row(Category::largeFiles);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    QCOMPARE(selectedRow(content().sidebar()), QStringLiteral("Large Files"));
    auto* screen = qobject_cast<CategoryView*>(content().screen());
    QVERIFY(screen != nullptr);
    QCOMPARE(screen->category(), CleanCategory(Category::largeFiles));
}

void TestWindow::eachCategoryGetsAFreshScreen() {
    clickSidebar(content().sidebar(), QStringLiteral("Logs"));
    // A QPointer turns null when its widget is deleted. The check after the next click thus
    // demands that the old screen is gone, not merely hidden, so no selection or open question can
    // carry over to another category.
    QPointer<QWidget> logs = content().screen();
    clickSidebar(content().sidebar(), QStringLiteral("App Caches"));
    QVERIFY(logs.isNull());
    auto* caches = qobject_cast<CategoryView*>(content().screen());
    QVERIFY(caches != nullptr && caches->category() == CleanCategory(Category::caches));
    QVERIFY(!caches->dialog().confirming());
    // Only the shown screen's toolbar item is in the toolbar.
    const QList<QAction*> items = content().toolbar()->actions();
    // Both category screens have an action of this name. A count of 2 would mean the Logs screen
    // left its own behind, and 0 that the new one was not added.
    QCOMPARE(std::count_if(items.begin(), items.end(), [](QAction* a) { return a->text() == "Scan Again"; }), 1);
}

void TestWindow::sidebarStatus_data() {
    QTest::addColumn<bool>("scanned");
    QTest::addColumn<bool>("scanning");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("status");
    // An empty status covers two cases, never scanned and scanned with nothing found, so no zero
    // size is ever expected. While a scan runs, "busy" wins even over an earlier result of 2
    // items.
    QTest::addRow("never scanned") << false << false << 0 << "";
    QTest::addRow("first scan") << false << true << 0 << "busy";
    QTest::addRow("second scan over a result") << true << true << 2 << "busy";
    QTest::addRow("found nothing") << true << false << 0 << "";
    // 10 + 20, the second unticked: every found item counts.
    QTest::addRow("found items") << true << false << 2 << "30 bytes";
}

void TestWindow::sidebarStatus() {
    QFETCH(bool, scanned);
    QFETCH(bool, scanning);
    QFETCH(int, items);
    QFETCH(QString, status);
    // The state is put straight into the store, so this covers only the way from state to text;
    // sidebarStatusFollowsRealScan() covers the scan itself.
    CleanupStore::State state;
    state.scanned = scanned;
    state.scanning = scanning;
    const std::vector<FoundFile> found{{"/x/a", 10, "G", {}}, {"/x/b", 20, "G", {}}};
    // Takes the first so many entries of the two samples, so the items column may not go above 2.
    state.items.assign(found.begin(), found.begin() + items);
    if (items > 0)
        state.checked = {"/x/a"};
    // With two items only /x/a, 10 bytes, is ticked. A figure built from the ticked items would
    // read 10 bytes, whereas the expected 30 is the sum of both.
    content().cleanup().setState(Category::installers, state);
    QCOMPARE(content().sidebarRow(Category::installers)->statusText(), status);
    // Setting one category's state must not reach another row.
    QCOMPARE(content().sidebarRow(Category::logs)->statusText(), QString());
}

void TestWindow::sidebarFiguresReachTheRowEnd_data() {
    QTest::addColumn<QSize>("size");
    // A default QSize is invalid, which tells the test to leave the window at the size it opened
    // with.
    QTest::addRow("first size") << QSize();
    QTest::addRow("smallest") << QSize(940, 580);
}

// A category's figure is a widget over its row, ending where the row ends; the rows were filled while
// the list was still small, with a scroll bar that the shown window no longer has.
void TestWindow::sidebarFiguresReachTheRowEnd() {
    QFETCH(QSize, size);
    if (size.isValid()) {
        m_window->resize(size);
        QTRY_COMPARE(content().size(), size);
    }
    Sidebar* sidebar = content().sidebar();
    for (const CleanCategory category : CleanCategory::allCases()) {
        if (sidebar->itemFor(Pane::makeCategory(category))->isHidden())
            continue; // left out on this platform: no row to reach
        // visualItemRect() answers in coordinates of the list's viewport and geometry() in those
        // of the figure's parent. The two can be compared only while the figure is a direct child
        // of the viewport.
        const QRect row = sidebar->visualItemRect(sidebar->itemFor(Pane::makeCategory(category)));
        const QRect figure = content().sidebarRow(category)->geometry();
        QVERIFY2(row.contains(figure), qPrintable(category.title()));
        QCOMPARE(figure.right(), row.right());
    }
}

// No Linux desktop keeps device backups at a place of its own: the window shows iPhone Backups nowhere,
// neither in the sidebar nor on the overview, and the overview's sum is that of the categories it shows.
void TestWindow::noPlaceForDeviceBackupsLeavesTheCategoryOut() {
    // The precondition for everything below: on a platform with such a place the category would
    // rightly be shown.
    QVERIFY(!CleanupLocations::hasDeviceBackupPlace());
    Sidebar* sidebar = content().sidebar();
    QStringList shown;
    // Left-out rows stay in the list and are only hidden, so count() includes them and they have
    // to be filtered here.
    for (int index = 0; index < sidebar->count(); ++index) {
        if (!sidebar->item(index)->isHidden())
            shown << sidebar->item(index)->text();
    }
    QVERIFY2(!shown.contains(QStringLiteral("iPhone Backups")), qPrintable(shown.join('|')));
    for (const char* title :
         {"App Caches", "Logs", "Developer Junk", "Leftovers", "Installers", "Old Downloads", "Large Files", "Trash"})
        QVERIFY2(shown.contains(QLatin1String(title)), title);
    auto* overview = qobject_cast<OverviewView*>(content().screen());
    QVERIFY(overview != nullptr);
    QVERIFY(!overview->row(Category::iosBackups)->isVisible());
    // The counterpart to the check before it: isVisible() is also false when a parent is hidden,
    // so a visible neighbour proves that the overview itself is showing.
    QVERIFY(overview->row(Category::largeFiles)->isVisible());
    // A backup found where the first layout keeps them changes nothing the window shows.
    HomeFixture::folderWithFile(m_sandbox->home() / "Library/Application Support/MobileSync/Backup/device", 8192);
    content().cleanup().scanAll();
    QVERIFY(settle());
    QVERIFY(!overview->row(Category::iosBackups)->isVisible());
    QVERIFY(sidebar->itemFor(Pane::makeCategory(Category::iosBackups))->isHidden());
    // Tabbing through the overview's rows never lands on the hidden one.
    m_window->activateWindow();
    // Focus arrives only once the window is active, so the test waits for it before pressing Tab;
    // otherwise the key would start from the wrong place.
    overview->row(Category::largeFiles)->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(overview->row(Category::largeFiles)->hasFocus());
    QTest::keyClick(overview->focusWidget(), Qt::Key_Tab);
    QVERIFY(!overview->row(Category::iosBackups)->hasFocus());
}

void TestWindow::sidebarStatusFollowsRealScan() {
    HomeFixture home(*m_sandbox);
    home.log("one.log", 8192);
    content().cleanup().scan(Category::logs);
    // Read before any event loop turn: scan() has to mark the row busy at once, and the result may
    // come only while settle() waits.
    QCOMPARE(content().sidebarRow(Category::logs)->statusText(), QStringLiteral("busy"));
    QVERIFY(settle());
    // 8192 bytes here and 8'000 bytes in trashFigureFollowsAnUninstall() are both expected to read
    // 8 KB, so small differences in size do not show in this text.
    QCOMPARE(content().sidebarRow(Category::logs)->statusText(), QStringLiteral("8 KB"));
}

void TestWindow::settingsWindowOpensOnceAndWrites() {
    // Goes through the shortcut checked in menus(), so the settings action has to be wired up as
    // well as present.
    QTest::keyClick(m_window.get(), Qt::Key_Comma, Qt::ControlModifier);
    QDialog* settings = m_window->settingsWindow();
    QVERIFY(settings != nullptr);
    QTRY_VERIFY(settings->isVisible());
    QVERIFY(!settings->isModal());
    QCOMPARE(m_window->openSettings(), settings);
    auto* view = settings->findChild<SettingsView*>();
    QVERIFY(view != nullptr);
    QCOMPARE(view->width(), 420);
    // The main window still takes input while the settings are open.
    clickSidebar(content().sidebar(), QStringLiteral("Logs"));
    QCOMPARE(selectedRow(content().sidebar()), QStringLiteral("Logs"));
    // A window of its own, not kept above the main window, and raised again when asked for.
    QVERIFY(settings->isWindow());
    QVERIFY(settings->parentWidget() == nullptr);
    // windowHandle() exists only once the dialog has a native window, hence after the wait for
    // visibility. A transient parent would make window managers keep the dialog above the main
    // window.
    QVERIFY(settings->windowHandle() != nullptr && settings->windowHandle()->transientParent() == nullptr);
    // Activating the main window first means openSettings() has to bring the dialog back to the
    // front itself.
    m_window->activateWindow();
    QCOMPARE(m_window->openSettings(), settings);
    QTRY_VERIFY(settings->isActiveWindow());
    // It goes with the main window.
    const QPointer<QDialog> watched(settings);
    m_window->close();
    // Closing may either delete the dialog or just hide it. The null test comes first because it
    // guards the call behind it.
    QTRY_VERIFY(watched.isNull() || !watched->isVisible());
}

void TestWindow::dropHighlightFollowsNavigation() {
    auto* highlight = content().findChild<DropHighlight*>();
    QVERIFY(highlight != nullptr);
    QVERIFY(!highlight->isVisible());
    // Sets the navigation flag directly, so no real drag is needed.
    content().nav().setDropTargeted(true);
    QVERIFY(highlight->isVisible());
    // geometry() is relative to the parent, so this equality means the highlight covers the
    // content widget from corner to corner.
    QCOMPARE(highlight->geometry(), content().rect());
    QVERIFY(highlight->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Clicks reach the rows below it.
    clickSidebar(content().sidebar(), QStringLiteral("Logs"));
    QCOMPARE(selectedRow(content().sidebar()), QStringLiteral("Logs"));
    // The stroke lies inside the frame inset by 4: the edge and the inset band stay clear.
    const QImage picture = highlight->grab().toImage();
    const QColor accent = highlight->palette().color(QPalette::Highlight);
    // With an inset of 4, columns 0 to 3 stay clear and the stroke begins at 4. Column 5 is
    // therefore on the stroke and column 2 in the clear band. Half the height keeps both samples
    // away from the corners. The numbers are image pixels, equal to widget units at a device pixel
    // ratio of 1.
    const QPoint middleLeft(5, picture.height() / 2);
    QCOMPARE(picture.pixelColor(middleLeft).rgb(), accent.rgb());
    QVERIFY(picture.pixelColor(QPoint(2, picture.height() / 2)).rgb() != accent.rgb());
    content().nav().setDropTargeted(false);
    QVERIFY(!highlight->isVisible());
}

void TestWindow::returnIsNeverRemoval_data() {
    QTest::addColumn<QString>("focus");
    QTest::addRow("sidebar row") << "sidebar";
    QTest::addRow("Deselect All") << "deselect";
    QTest::addRow("file list") << "files";
    QTest::addRow("app list") << "apps";
}

// Sets up files and an app that could be removed, focuses one widget, presses Return, and then
// looks for any trace of a removal: a message box, a missing file or an outcome in either store.
void TestWindow::returnIsNeverRemoval() {
    QFETCH(QString, focus);
    const HomeFixture home(*m_sandbox);
    const Path a = home.log("a.log", 8'000);
    const Path b = home.log("b.log", 8'000);
    const Path app = home.installApp("Editor", "com.example.editor");
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

    const bool apps = focus == QStringLiteral("apps");
    // No scan is started by hand: opening the screen has to do it, or the action button checked
    // below would have nothing to offer.
    clickSidebar(content().sidebar(), apps ? QStringLiteral("Applications") : CleanCategory(Category::logs).title());
    QVERIFY(settle());
    ActionBar* bar = nullptr;
    QWidget* target = content().sidebar();
    if (apps) {
        auto* view = qobject_cast<AppsView*>(content().screen());
        QVERIFY(view);
        content().apps().setSelection(app);
        // Looking through an app's files may take longer than the usual QTRY limit, so it gets 20
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!content().apps().scanning(), 20000);
        QVERIFY(settle());
        bar = view->actionBar();
        target = view->appList();
    } else {
        auto* view = qobject_cast<CategoryView*>(content().screen());
        QVERIFY(view);
        bar = view->actionBar();
        if (focus == QStringLiteral("deselect"))
            target = bar->selectAllButton();
        else if (focus == QStringLiteral("files"))
            target = view->fileList();
    }
    // A removal is on offer: the key has something it could wrongly press.
    QVERIFY(bar->actionButton()->isEnabled());
    // This caption means that items are ticked. It makes the later check on the ticks meaningful,
    // as they start out not empty.
    QCOMPARE(bar->selectAllButton()->text(), QStringLiteral("Deselect All"));

    target->setFocus();
    // Without real focus the key press would prove nothing, so the test stops here if another
    // widget holds it.
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Return);
    // Deselect All, focused, is what Return presses there; nothing else is pressed anywhere.
    if (apps)
        QVERIFY(!content().apps().checked().empty());
    else
        QCOMPARE(content().cleanup().record(Category::logs).checked.empty(), focus == QStringLiteral("deselect"));
    // Sent to whatever has focus now, since the first Return might have opened a dialog with a
    // default button. Deselect All is left out because a second Return would only press the same
    // button again.
    if (focus != QStringLiteral("deselect")) {
        // A second Return, as the one that once confirmed an uninstall.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    // Gives a wrongly started removal time to show itself before the checks below.
    QVERIFY(settle());
    for (QMessageBox* box : m_window->findChildren<QMessageBox*>())
        QVERIFY2(!box->isVisible(), qPrintable(box->text()));
    QVERIFY(std::filesystem::exists(a) && std::filesystem::exists(b) && std::filesystem::exists(app));
    QVERIFY(!content().cleanup().record(Category::logs).outcome);
    QVERIFY(!content().apps().outcome());
}

// The Trash's figure follows an uninstall, which moves files to the Trash from another screen.
void TestWindow::trashFigureFollowsAnUninstall() {
    const HomeFixture home(*m_sandbox);
    home.trashFile("old.txt", 8'000);
    const Path app = home.installApp("Editor", "com.example.editor");
    // Makes the app large enough to change the rounded figure: on top of 8 KB, 400'000 bytes
    // cannot go unseen, while an almost empty app might leave the text the same.
    Sandbox::makeFile(app / "Contents" / "Resources" / "payload.bin", 400'000);
    // The trash needs a finished scan first, so that there is a figure to compare with later.
    content().cleanup().scan(Category::trash);
    QVERIFY(settle());
    const QString before = content().sidebarRow(Category::trash)->statusText();
    QCOMPARE(before, QStringLiteral("8 KB"));

    clickSidebar(content().sidebar(), QStringLiteral("Applications"));
    QVERIFY(settle());
    content().apps().setSelection(app);
    QTRY_VERIFY_WITH_TIMEOUT(!content().apps().scanning(), 20000);
    QVERIFY(settle());
    QVERIFY(content().apps().uninstall());
    QVERIFY(settle());
    QVERIFY(!std::filesystem::exists(app));
    // The figure passes through "busy", which already differs from the old text. Without the
    // second condition the wait could end in the middle of the new scan, and the item count below
    // would be read too early.
    QTRY_VERIFY(content().sidebarRow(Category::trash)->statusText() != before &&
                content().sidebarRow(Category::trash)->statusText() != QStringLiteral("busy"));
    // old.txt and the app: a bundle counts as one item, whatever number of files it holds.
    QCOMPARE(content().cleanup().record(Category::trash).items.size(), std::size_t(2));
}

namespace {

// Every text a person can read in the widget and its children: labels, buttons, actions and their
// tips, placeholders, window titles, list rows.
QStringList visibleTexts(QWidget* root) {
    QStringList texts{root->windowTitle(), root->toolTip()};
    // findChildren() also returns hidden widgets, so texts not on show at the moment are read too.
    // It leaves out the root, which is added by hand.
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets << root;
    for (QWidget* widget : widgets) {
        texts << widget->toolTip() << widget->accessibleName();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            texts << edit->placeholderText();
        // Reads the first column of the top-level rows only. A view may have no model yet, so that
        // is tested before use.
        if (auto* list = qobject_cast<QAbstractItemView*>(widget); list && list->model()) {
            for (int row = 0; row < list->model()->rowCount(); ++row)
                texts << list->model()->index(row, 0).data().toString();
        }
        for (QAction* action : widget->actions())
            texts << action->text() << action->toolTip();
    }
    return texts;
}

} // namespace

// No text shown on this desktop names another platform's things, on any screen, in the menus or
// in the notices and banners the screens show.
void TestWindow::speaksThisPlatform() {
    const HomeFixture home(*m_sandbox);
    home.log("a.log", 8'000);
    const Path app = home.installApp("Editor", "com.example.editor");
    // Only "Mac" is bound to whole words, so "Machine" passes. The other names match anywhere in a
    // text, and all of them are case-sensitive.
    const QRegularExpression firstPlatform(
        QStringLiteral("\\bMac\\b|Finder|macOS|Full Disk Access|System Settings|Privacy|Xcode|Homebrew"));
    QStringList seen;
    // A failed QVERIFY2 in a lambda returns from the lambda only: the test is marked as failed,
    // but the remaining screens are still looked at.
    const auto check = [&](QWidget* widget) {
        for (const QString& text : visibleTexts(widget)) {
            QVERIFY2(!text.contains(firstPlatform), qPrintable(text));
            seen << text;
        }
    };
    content().cleanup().scanAll();
    QVERIFY(settle());
    check(m_window.get());
    for (QAction* menu : m_window->menuBar()->actions()) {
        for (QAction* action : menu->menu()->actions())
            QVERIFY2(!action->text().contains(firstPlatform), qPrintable(action->text()));
    }
    // Panes are set through the navigation instead of the sidebar, which also reaches a category
    // whose row is hidden.
    std::vector<Pane> panes{Pane::makeApps()};
    for (const CleanCategory category : CleanCategory::allCases())
        panes.push_back(Pane::makeCategory(category));
    for (const Pane& pane : panes) {
        content().nav().setPane(pane);
        QVERIFY(settle());
        // The apps screen has its full set of texts only with an app selected and its scan
        // finished.
        if (pane.kind() == Pane::apps) {
            content().apps().setSelection(app);
            QTRY_VERIFY_WITH_TIMEOUT(!content().apps().scanning(), 20000);
            QVERIFY(settle());
        }
        // screen() is asked for again on each turn, because a change of pane replaces the widget.
        check(content().screen());
    }
    // What shows only now and then.
    Outcome failed;
    failed.failed = {"/x"};
    // Built without a parent and never shown; visibleTexts() reads properties, so that is enough.
    OutcomeBanner banner(failed);
    check(&banner);
    FullDiskAccessNotice notice([] {});
    check(&notice);
    // The texts were really read: the replacements are among them.
    QVERIFY(seen.contains(QStringLiteral("Scan Again")) || seen.contains(QStringLiteral("Scan This Computer")));
    QVERIFY(seen.contains(QStringLiteral("Show in Folder")));
}

// The class is declared in a .cpp, so the moc output has to be included here. Test methods defined
// further down still run, as moc works from the declarations in the class.
QTEST_MAIN(TestWindow)
#include "test_window.moc"

void TestWindow::toolbarHeightIsTheSameOnEveryScreen_data() {
    // The negative codes share one column with the category values, so those values must stay at 0
    // or above.
    QTest::addColumn<int>("screen"); // -1 overview, -2 apps, -3 no selection, else a category
    QTest::addRow("overview") << -1;
    QTest::addRow("no selection") << -3;
    QTest::addRow("apps") << -2;
    for (const CleanCategory category : CleanCategory::allCases())
        QTest::addRow("%s", qPrintable(category.title())) << int(category.operator CleanCategory::Value());
}

// Switching screens never moves the content: the toolbar and the top of the screen below it stay put.
void TestWindow::toolbarHeightIsTheSameOnEveryScreen() {
    QFETCH(int, screen);
    // Code -3 matches none of the branches below and leaves the pane empty, which is the state
    // without a selection.
    std::optional<Pane> pane;
    if (screen == -1)
        pane = Pane::makeOverview();
    else if (screen == -2)
        pane = Pane::makeApps();
    else if (screen >= 0)
        pane = Pane::makeCategory(static_cast<Category::Value>(screen));
    // Returns the toolbar's height and the top edge of the screen, in content coordinates. Pending
    // events go first, then the layout is forced, then events caused by that are handled; a
    // reading taken earlier could show the previous screen's layout.
    const auto measure = [this] {
        QApplication::processEvents();
        content().layout()->activate();
        QApplication::processEvents();
        return std::pair(content().toolbar()->height(), content().screen()->mapTo(&content(), QPoint(0, 0)).y());
    };
    // init() leaves the window on the overview, which serves as the yardstick for each row.
    const auto overview = measure();
    QVERIFY(overview.first > 0);
    QVERIFY(overview.second >= overview.first);
    content().nav().setPane(pane);
    const auto shown = measure();
    QCOMPARE(shown.first, overview.first);
    QCOMPARE(shown.second, overview.second);
    // The toolbar holds the screen's items at their full height.
    for (QAction* action : content().screen()->actions()) {
        // A screen's actions are its toolbar items. The result is null if the toolbar does not
        // hold the action, and an item pushed into the overflow fails the visibility check.
        QWidget* item = content().toolbar()->widgetForAction(action);
        QVERIFY(item != nullptr);
        QVERIFY2(item->isVisible(), qPrintable(action->text()));
        QVERIFY2(content().toolbar()->rect().contains(item->geometry()), qPrintable(action->text()));
        QVERIFY2(item->height() >= item->sizeHint().height(), qPrintable(action->text()));
    }
}

// At the smallest window with the widest sidebar, every item of the apps screen stays in the toolbar.
void TestWindow::searchFieldStaysInTheToolbarAtMinimumWidth() {
    m_window->resize(600, 300);
    QTRY_COMPARE(content().size(), QSize(940, 580));
    auto* splitter = qobject_cast<QSplitter*>(content().sidebar()->parentWidget());
    QVERIFY(splitter != nullptr);
    splitter->setSizes({600, 400});
    // The widest sidebar is the hardest case: of 940 at most 660 remain beside it.
    QCOMPARE(content().sidebar()->width(), 280);
    content().nav().setPane(Pane::makeApps());
    auto* apps = qobject_cast<AppsView*>(content().screen());
    QVERIFY(apps != nullptr);
    QApplication::processEvents();
    QToolBar* toolbar = content().toolbar();
    QLineEdit* search = apps->searchField();
    QVERIFY(search->isVisible());
    // The field is reached through the apps screen but must be a child of the toolbar. Only then
    // is its geometry() in toolbar coordinates, which the next check relies on.
    QCOMPARE(search->parentWidget(), toolbar);
    QVERIFY(toolbar->rect().contains(search->geometry()));
    // Wide enough to read a word or two of the prompt.
    QVERIFY(search->width() >= search->fontMetrics().horizontalAdvance(QStringLiteral("Search apps")));
    // Nothing went into the overflow.
    auto* overflow = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    // The object name belongs to Qt's own extension button. The null check makes the test fail,
    // not pass unnoticed, if no button of that name is found.
    QVERIFY(overflow != nullptr);
    QVERIFY(!overflow->isVisible());
    for (QAction* action : apps->actions())
        QVERIFY2(toolbar->widgetForAction(action)->isVisible(), qPrintable(action->text()));
}
