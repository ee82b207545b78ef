/*
 * Drives the application's window with synthetic keys and clicks and checks the result from two
 * sides: where the focus lands and is drawn, and what Qt's accessibility tree reports. A test
 * usually puts files into a fixture home, opens a pane through the content view, waits for
 * background work to settle, then acts on the widgets of the screen it gets back. Announcements
 * reach a shared list through a listener installed once for the run, and the list is emptied
 * before each test. Window, fixture and sandbox are rebuilt around each data row, so the files a
 * test relies on must exist before it opens the pane that scans them.
 */
#include "Accessibility.h"
#include "ActionBar.h"
#include "AppListModel.h"
#include "AppStore.h"
#include "AppsView.h"
#include "BrindlewickApp.h"
#include "BusyIndicator.h"
#include "CategoryView.h"
#include "CleanupStore.h"
#include "ContentView.h"
#include "FileList.h"
#include "FileListModel.h"
#include "Focus.h"
#include "HomeFixture.h"
#include "OutcomeBanner.h"
#include "OverviewView.h"
#include "Sandbox.h"
#include "Sidebar.h"
#include "UiTest.h"
#include "base/Format.h"
#include "base/PlatformWords.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>
#include <memory>

using Category = CleanCategory;
using namespace UiTest;

namespace {

// Every accessible object under `root`, depth first, the root included.
void collect(QAccessibleInterface* root, QList<QAccessibleInterface*>& into) {
    // Qt may hand back a null or dead interface for a child, and asking that for childCount()
    // would crash. Such a branch ends here and its siblings are still visited.
    if (root == nullptr || !root->isValid())
        return;
    into.append(root);
    for (int index = 0; index < root->childCount(); ++index)
        collect(root->child(index), into);
}

// The pointers belong to Qt's accessibility cache, not to the caller, and the list is a snapshot.
// Build it again after the widgets or the model change instead of keeping it. An object without an
// interface gives an empty list.
QList<QAccessibleInterface*> tree(QObject* root) {
    QList<QAccessibleInterface*> all;
    collect(QAccessible::queryAccessibleInterface(root), all);
    return all;
}

// Keeps tree order and keeps empty names, so an entry can be matched with the interface at the
// same position.
QStringList names(const QList<QAccessibleInterface*>& interfaces) {
    QStringList result;
    for (QAccessibleInterface* interface : interfaces)
        result << interface->text(QAccessible::Name);
    return result;
}

// The accessible row of a list whose name starts with `prefix`, or nullptr.
QAccessibleInterface* rowNamed(QObject* list, const QString& prefix) {
    // The first match in depth-first order wins, and the list itself is a candidate too. Callers
    // therefore often end the prefix with a comma and a space, so that "atlas-maps, " cannot match
    // a longer item name that merely begins the same way.
    for (QAccessibleInterface* interface : tree(list)) {
        if (interface->text(QAccessible::Name).startsWith(prefix))
            return interface;
    }
    return nullptr;
}

// What was announced, by which widget.
struct Heard {
    // Not owned, and left dangling once the window is destroyed. Compare it with a live widget
    // during the same test, and do not dereference it later.
    QObject* source;
    QString text;
};
// A function-local static, so the listener and the tests share one list that exists from its first
// use. It grows across the run unless cleared, which init() does.
std::vector<Heard>& heard() {
    static std::vector<Heard> events;
    return events;
}

} // namespace

// The keyboard and the screen reader: every action on a key and in a menu, Tab in the order drawn,
// the focus drawn, and what assistive technology is told of rows, controls and outcomes.
class TestAccess final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the private slots by name. initTestCase() runs once, init() and cleanup() run
    // around each data row, and a slot ending in _data supplies the rows for the test it is named
    // after.
    void initTestCase();
    void init();
    void cleanup();

    void actionsHaveMenusAndKeys_data();
    void actionsHaveMenusAndKeys();
    void refreshKeysScanAndEscapeCancels_data();
    void refreshKeysScanAndEscapeCancels();
    void deleteAsksThenFocusGoesToTheBanner_data();
    void deleteAsksThenFocusGoesToTheBanner();
    void sortOrderIsInTheViewMenu();
    void deleteAsksToUninstallThenFocusGoesToTheBanner();
    void ctrlFFocusesTheSearch();
    void menuKeysOpenTheRowMenu_data();
    void menuKeysOpenTheRowMenu();
    void tabFollowsTheToolbarAndTheScreen();
    void trashBarTabsLeftToRight();
    void bannerComesBeforeTheList();
    void focusIsDrawn();
    void overviewHasNoBlindStop();
    void rowsSayWhatTheyShow();
    void figuresAreSpoken();
    void appRowsSaySourceSizeAndLock_data();
    void appRowsSaySourceSizeAndLock();
    void everyControlIsNamedAndNoPictureIsEmpty_data();
    void everyControlIsNamedAndNoPictureIsEmpty();
    void busyIndicatorIsAProgressBar();
    void outcomeIsAnnouncedOnce();

private:
    // Shows a pane in the window and waits for its work.
    QWidget* open(const Pane& pane);
    // A reference into the window, so it is valid from init() until cleanup() resets m_window.
    ContentView& content() const { return *m_window->content(); }
    // The widgets Tab reaches from `start`, in order, until it comes back or `limit` presses.
    QList<QWidget*> tabbing(QWidget* start, int limit = 60);

    // The order matters: members are destroyed in reverse, so the window goes before the fixture,
    // and the fixture before the sandbox it was built on. cleanup() resets them in the same
    // sequence.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<HomeFixture> m_home;
    std::unique_ptr<BrindlewickApp> m_window;
};

// The listener captures nothing and writes to the shared list, so one installation serves every
// window the later tests create.
void TestAccess::initTestCase() {
    useIconTheme();
    Accessibility::setAnnouncementListener([](QWidget* source, const QString& text) {
        heard().push_back({source, text});
    });
}

void TestAccess::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    m_home = std::make_unique<HomeFixture>(*m_sandbox);
    m_window = std::make_unique<BrindlewickApp>();
    m_window->show();
    m_window->activateWindow();
    // Without an active window QApplication::focusWidget() is null, and the focus checks would
    // fail for a reason that has nothing to do with the code under test.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Cleared last, so that anything announced by the previous test or while this window came up
    // is not counted. Tests that expect exactly one announcement depend on it.
    heard().clear();
}

// The window goes first, then outstanding work is waited for while the files are still there, and
// the directories are removed at the end. Removing them earlier could pull files from under a scan
// that is still running.
void TestAccess::cleanup() {
    m_window.reset();
    QVERIFY(settle());
    m_home.reset();
    m_sandbox.reset();
}

// Returns the screen now shown, which callers cast to the view they expect. Opening another pane
// can replace it, so take the view again from the new call.
QWidget* TestAccess::open(const Pane& pane) {
    content().nav().setPane(pane);
    // The Qt Test macros leave on failure with a bare return, which would not compile in a
    // function that returns a pointer, so they sit in a lambda returning void. After a failure the
    // test is marked failed, but this function still returns the current screen.
    [&] {
        // The applications list gets up to 20 seconds to load, where the macro's default is 5.
        if (pane.kind() == Pane::apps)
            QTRY_VERIFY_WITH_TIMEOUT(!content().apps().loading(), 20000);
        QVERIFY(settle());
    }();
    return content().screen();
}

// Presses real Tab keys on whatever has the focus, so the result is the chain a user would walk.
// The start widget is not in the result. The limit ends the walk when the chain never returns to
// the start, for instance when one widget keeps Tab for itself.
QList<QWidget*> TestAccess::tabbing(QWidget* start, int limit) {
    start->setFocus(Qt::TabFocusReason);
    QList<QWidget*> reached;
    for (int press = 0; press < limit; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == nullptr || now == start)
            break;
        reached << now;
    }
    return reached;
}

// A key list is written as QKeySequence joins it in portable form, for example "F5; Ctrl+R". The
// order counts: the same two shortcuts registered the other way round would fail the comparison.
void TestAccess::actionsHaveMenusAndKeys_data() {
    QTest::addColumn<int>("pane"); // -1 overview, -2 applications, else a category
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("keys");
    QTest::addRow("overview cancel") << -1 << "Cancel Scan"
                                     << "View"
                                     << "Esc";
    QTest::addRow("category scan again") << int(Category::caches) << "Scan Again"
                                         << "View"
                                         << "F5; Ctrl+R";
    QTest::addRow("category cancel") << int(Category::caches) << "Cancel Scan"
                                     << "View"
                                     << "Esc";
    // Del stands for both category removals, but the menu text differs: the caches move to the
    // Trash, while the Trash itself is emptied.
    QTest::addRow("category removal") << int(Category::caches) << "Move to Trash…"
                                      << "Edit"
                                      << "Del";
    QTest::addRow("trash removal") << int(Category::trash) << "Empty Trash…"
                                   << "Edit"
                                   << "Del";
    QTest::addRow("apps refresh") << -2 << "Refresh"
                                  << "View"
                                  << "F5; Ctrl+R";
    QTest::addRow("apps unused filter") << -2 << "Unused for 6 months"
                                        << "View"
                                        << "";
    QTest::addRow("apps find") << -2 << "Find…"
                               << "Edit"
                               << "Ctrl+F";
    QTest::addRow("apps uninstall") << -2 << "Uninstall…"
                                    << "Edit"
                                    << "Del";
}

void TestAccess::actionsHaveMenusAndKeys() {
    QFETCH(int, pane);
    QFETCH(QString, text);
    QFETCH(QString, menu);
    QFETCH(QString, keys);
    open(pane == -1   ? Pane::makeOverview()
         : pane == -2 ? Pane::makeApps()
                      : Pane::makeCategory(static_cast<Category::Value>(pane)));
    // Any menu name other than "Edit" selects the View menu, so a misspelt name in a row shows up
    // as an action that is not found.
    QMenu* shown = menu == QStringLiteral("Edit") ? m_window->editMenu() : m_window->viewMenu();
    QAction* found = nullptr;
    for (QAction* action : shown->actions()) {
        if (action->text() == text)
            found = action;
    }
    QVERIFY2(found != nullptr, qPrintable(text + QStringLiteral(" in ") + menu));
    QCOMPARE(QKeySequence::listToString(found->shortcuts(), QKeySequence::PortableText), keys);
    // The menus hold the shown screen's actions only: a category's are not on the apps screen.
    for (QMenu* other : {m_window->editMenu(), m_window->viewMenu()}) {
        // An action may belong to the screen directly or to one of its children. A submenu's
        // menuAction() is owned by its QMenu, so the sort menu's entry on the applications screen
        // passes by the second half of the test.
        for (QAction* action : other->actions())
            QVERIFY(action->parent() == content().screen() || action->parent()->parent() == content().screen());
    }
}

void TestAccess::refreshKeysScanAndEscapeCancels_data() {
    QTest::addColumn<int>("pane"); // -1 overview, else a category
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addRow("overview F5") << -1 << int(Qt::Key_F5) << 0;
    QTest::addRow("overview Ctrl+R") << -1 << int(Qt::Key_R) << int(Qt::ControlModifier);
    QTest::addRow("category F5") << int(Category::caches) << int(Qt::Key_F5) << 0;
    QTest::addRow("category Ctrl+R") << int(Category::caches) << int(Qt::Key_R) << int(Qt::ControlModifier);
}

void TestAccess::refreshKeysScanAndEscapeCancels() {
    QFETCH(int, pane);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    // Written before the pane opens, so that the scans started below have a file to find.
    m_home->cache("atlas-maps", 40'000);
    QWidget* screen = open(pane < 0 ? Pane::makeOverview() : Pane::makeCategory(static_cast<Category::Value>(pane)));
    // Reads the store afresh on each call. The overview counts a scan of any category, while a
    // category row looks at caches alone.
    const auto scanning = [&] {
        return pane < 0 ? content().cleanup().isScanningAny() : content().cleanup().record(Category::caches).scanning;
    };
    // Opening a pane waits for its work, so nothing may be running here. If something were, the
    // check after the key press would prove nothing.
    QVERIFY(!scanning());
    // May be null on the overview, which does not use it: the sidebar is the target there. On a
    // category the key goes to the list's parent, so the shortcut has to work without the list
    // handling it.
    const auto* fileList = screen->findChild<FileList*>();
    // From wherever the focus is in the window.
    QWidget* target = pane < 0 ? static_cast<QWidget*>(content().sidebar()) : fileList->parentWidget();
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The scan runs until the loop applies its result: Escape, pressed before, cancels it.
    QVERIFY(scanning());
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!scanning());
    // Lets any late result of the cancelled scan arrive, then checks that it did not switch the
    // scanning state back on.
    QVERIFY(settle());
    QVERIFY(!scanning());
    // Escape with nothing running does nothing.
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!scanning());
}

void TestAccess::deleteAsksThenFocusGoesToTheBanner_data() {
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("yes");
    QTest::addRow("caches") << int(Category::caches) << "Move 1 item to the Trash?"
                            << "Move to Trash";
    QTest::addRow("trash") << int(Category::trash) << "Permanently delete 1 item from the Trash?"
                           << "Empty Trash";
}

// One window goes through both answers. With confirm false, Cancel is clicked, the item still
// exists and there is no banner. With confirm true, the named button is clicked, the item is gone
// and the banner is up. Cancel must come first, since the second pass removes the item.
void TestAccess::deleteAsksThenFocusGoesToTheBanner() {
    QFETCH(int, category);
    QFETCH(QString, question);
    QFETCH(QString, yes);
    const Category shown = static_cast<Category::Value>(category);
    const Path item =
        shown == Category::trash ? m_home->trashFile("atlas-maps", 40'000) : m_home->cache("atlas-maps", 40'000);
    auto* view = qobject_cast<CategoryView*>(open(Pane::makeCategory(shown)));
    QVERIFY(view != nullptr);
    // A copy of the stored state in which just the ticks are replaced before it is written back,
    // so the scanned items stay. With exactly one item ticked, the question must say "1 item".
    CleanupStore::State state = content().cleanup().state(shown);
    state.checked = LocationSet{item};
    content().cleanup().setState(shown, state);
    view->fileList()->setFocus(Qt::TabFocusReason);

    for (const bool confirm : {false, true}) {
        // Back from the question, the window is the active one again.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::keyClick(view->fileList(), Qt::Key_Delete);
        // The box is already there when keyClick() returns, so the question must be opened without
        // blocking. A nested exec() would stop the test before this line.
        QMessageBox* box = view->confirmation();
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), question);
        // Return keeps everything: the default is Cancel.
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("Cancel"));
        QVERIFY(std::filesystem::exists(item));
        // Buttons are found by their text. If none matches, nothing is clicked and the wait below
        // runs into its timeout, which is how a renamed button shows up.
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == (confirm ? yes : QStringLiteral("Cancel")))
                button->click();
        }
        QTRY_VERIFY(view->confirmation() == nullptr);
        QVERIFY(settle());
        QCOMPARE(std::filesystem::exists(item), !confirm);
        QCOMPARE(view->banner() != nullptr, confirm);
    }
    // The outcome takes the focus: Put Back where it offers one, else the banner itself.
    QWidget* expected = view->banner()->putBackButton() != nullptr
                            ? static_cast<QWidget*>(view->banner()->putBackButton())
                            : view->banner();
    // Ties the outcome to the category in both directions: emptying the Trash offers no Put Back,
    // and moving caches to the Trash does.
    QCOMPARE(shown == Category::trash, expected == view->banner());
    // The window remembers its focus widget even while it is not active, so this check needs no
    // activation. The application-wide check further down does.
    QCOMPARE(m_window->focusWidget(), expected);
    // Where the keyboard is once the question's window has gone.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(QApplication::focusWidget(), expected);
    if (expected == view->banner())
        QVERIFY(Focus::ringShown(view->banner()));
}

void TestAccess::sortOrderIsInTheViewMenu() {
    auto* view = qobject_cast<AppsView*>(open(Pane::makeApps()));
    QVERIFY(view != nullptr);
    QVERIFY(m_window->viewMenu()->actions().contains(view->sortMenu()->menuAction()));
    const QList<QAction*> choices = view->sortMenu()->actions();
    // The menu and the picker must list the same orders in the same sequence, because the checks
    // below match them by position: the last of n menu entries has to select picker index n - 1
    // and the last of the store's cases.
    QCOMPARE(choices.size(), view->sortPicker()->count());
    // Chosen in the menu: the store and the picker follow; chosen in the picker: the menu follows.
    choices.last()->trigger();
    QCOMPARE(view->sortPicker()->currentIndex(), int(choices.size()) - 1);
    QVERIFY(content().apps().sortOrder() == AppStore::SortOrder::allCases().back());
    view->sortPicker()->setCurrentIndex(0);
    // Both ends are checked, because a menu that ticked the new choice without clearing the old
    // one would pass the first check alone.
    QVERIFY(choices.first()->isChecked());
    QVERIFY(!choices.last()->isChecked());
}

void TestAccess::deleteAsksToUninstallThenFocusGoesToTheBanner() {
    const Path app = m_home->installApp("Editor", "com.example.editor");
    auto* view = qobject_cast<AppsView*>(open(Pane::makeApps()));
    QVERIFY(view != nullptr);
    content().apps().setSelection(app);
    // Selecting an application starts a scan of it. The Delete key is meaningful only after that,
    // once the action button is enabled, so the test waits here and checks the button before
    // pressing.
    QTRY_VERIFY_WITH_TIMEOUT(!content().apps().scanning(), 20000);
    QVERIFY(settle());
    QVERIFY(view->actionBar()->actionButton()->isEnabled());
    view->appList()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view->appList(), Qt::Key_Delete);
    // Asked first, as the button asks; nothing is gone yet.
    QMessageBox* box = view->confirmation();
    QVERIFY(box != nullptr);
    QCOMPARE(box->defaultButton()->text(), QStringLiteral("Cancel"));
    QVERIFY(std::filesystem::exists(app));
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QStringLiteral("Move to Trash"))
            button->click();
    }
    QTRY_VERIFY(view->confirmation() == nullptr);
    QVERIFY(settle());
    QVERIFY(!std::filesystem::exists(app));
    auto* banner = qobject_cast<OutcomeBanner*>(view->outcomeBanner());
    QVERIFY(banner != nullptr && banner->putBackButton() != nullptr);
    // Asked of the window and not of the application, since the test does not activate the window
    // again after the question has closed.
    QCOMPARE(m_window->focusWidget(), banner->putBackButton());
    // One removal gives one announcement, and it comes from the banner itself. The count is exact
    // because init() emptied the list.
    QCOMPARE(heard().size(), std::size_t(1));
    QCOMPARE(heard().front().source, banner);
}

void TestAccess::ctrlFFocusesTheSearch() {
    auto* view = qobject_cast<AppsView*>(open(Pane::makeApps()));
    QVERIFY(view != nullptr);
    view->searchField()->setText(QStringLiteral("quill"));
    // The focus starts in the sidebar, outside the applications view, so the shortcut has to work
    // across the whole window.
    content().sidebar()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(content().sidebar(), Qt::Key_F, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), view->searchField());
    // Typing replaces what was there.
    QCOMPARE(view->searchField()->selectedText(), QStringLiteral("quill"));
}

void TestAccess::menuKeysOpenTheRowMenu_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addRow("Menu") << int(Qt::Key_Menu) << 0;
    QTest::addRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
}

void TestAccess::menuKeysOpenTheRowMenu() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    m_home->cache("atlas-maps", 40'000);
    auto* view = qobject_cast<CategoryView*>(open(Pane::makeCategory(Category::caches)));
    FileList* list = view->fileList();
    list->setFocus(Qt::TabFocusReason);
    // The model has two levels: groups at the top and files beneath them. Row 0 under group 0 is
    // therefore the first file, here the only one created.
    const QModelIndex group = list->model()->index(0, 0);
    list->setCurrentIndex(list->model()->index(0, 0, group));
    QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The menu is open when keyClick() returns, so it is shown as a popup and does not block. It
    // is found through the application because it is a window of its own.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << action->text();
    // The expected wording goes through PlatformWords as well, so the comparison follows whatever
    // term the platform uses in place of Finder.
    QCOMPARE(entries,
             (QStringList{PlatformWords::say(QStringLiteral("Reveal in Finder")), QStringLiteral("Copy Path")}));
    menu->close();
    // The first menu must be gone before the key is pressed again, or it would be mistaken for a
    // menu opened by the group row.
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    // A group row has no menu.
    list->setCurrentIndex(group);
    QTest::keyClick(list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(QApplication::activePopupWidget() == nullptr);
}

void TestAccess::tabFollowsTheToolbarAndTheScreen() {
    const Path app = m_home->installApp("Editor", "com.example.editor");
    auto* view = qobject_cast<AppsView*>(open(Pane::makeApps()));
    QVERIFY(view != nullptr);
    const QList<QWidget*> reached = tabbing(content().sidebar());
    // The toolbar as drawn, left to right, then the list below it.
    const auto button = [&](QAction* action) { return content().toolbar()->widgetForAction(action); };
    QList<QWidget*> expected;
    expected << button(view->unusedToggle()) << view->sortPicker() << button(view->refreshAction())
             << view->searchField() << view->appList();
    // Only the start of the walk is fixed. Widgets reached after the list may change without
    // breaking this test.
    QVERIFY(reached.size() >= expected.size());
    QCOMPARE(reached.mid(0, expected.size()), expected);
    // Each toolbar button shows when it has the focus.
    button(view->refreshAction())->setFocus(Qt::TabFocusReason);
    QVERIFY(Focus::ringShown(button(view->refreshAction())));
    // The second check makes sure the ring marks one button and is not simply drawn on the whole
    // toolbar.
    QVERIFY(!Focus::ringShown(button(view->unusedToggle())));
}

void TestAccess::trashBarTabsLeftToRight() {
    m_home->trashFile("atlas-maps", 40'000);
    auto* view = qobject_cast<CategoryView*>(open(Pane::makeCategory(Category::trash)));
    QVERIFY(view != nullptr);
    ActionBar* bar = view->actionBar();
    // Tab skips disabled widgets, so both the order and the two-press limit below depend on this
    // button being enabled.
    QVERIFY(bar->actionButton()->isEnabled());
    // Pins the drawn positions first. The Tab order is then compared with what is on the screen
    // and not merely with the order of construction.
    QVERIFY(bar->secondActionButton()->x() < bar->actionButton()->x());
    const QList<QWidget*> reached = tabbing(bar->selectAllButton(), 2);
    QCOMPARE(reached, (QList<QWidget*>{bar->secondActionButton(), bar->actionButton()}));
}

void TestAccess::bannerComesBeforeTheList() {
    const Path first = m_home->cache("atlas-maps", 40'000);
    m_home->cache("blue-tiles", 40'000);
    auto* view = qobject_cast<CategoryView*>(open(Pane::makeCategory(Category::caches)));
    CleanupStore::State state = content().cleanup().state(Category::caches);
    // Just one of the two items is ticked, so the other remains after the removal. That keeps the
    // list on the screen beside the banner, which the order check needs.
    state.checked = LocationSet{first};
    content().cleanup().setState(Category::caches, state);
    QTest::mouseClick(view->actionBar()->actionButton(), Qt::LeftButton);
    QVERIFY(settle());
    QVERIFY(view->banner() != nullptr && view->banner()->putBackButton() != nullptr);
    QVERIFY(view->content() == CategoryView::Content::list);
    // Drawn above the list, reached before it; the list and the bar after it.
    const QList<QWidget*> reached = tabbing(content().sidebar());
    const qsizetype putBack = reached.indexOf(view->banner()->putBackButton());
    const qsizetype list = reached.indexOf(view->fileList());
    const qsizetype selectAll = reached.indexOf(view->actionBar()->selectAllButton());
    // indexOf() gives -1 for a widget Tab did not reach. Without this line a missing Put Back
    // would pass the next check, since -1 is less than any real position.
    QVERIFY(putBack >= 0 && list >= 0 && selectAll >= 0);
    QVERIFY(putBack < list);
    QVERIFY(list < selectAll);
    // The toolbar's Scan Again comes before the screen too.
    const qsizetype scanAgain = reached.indexOf(content().toolbar()->widgetForAction(view->scanAgainAction()));
    QVERIFY(scanAgain >= 0 && scanAgain < putBack);
}

void TestAccess::focusIsDrawn() {
    m_home->cache("atlas-maps", 40'000);
    auto* view = qobject_cast<CategoryView*>(open(Pane::makeCategory(Category::caches)));
    QPushButton* action = view->actionBar()->actionButton();
    QVERIFY(action->isEnabled());
    // The focus is parked on a neighbouring button first, so that the two pictures of the action
    // button are taken in the same active window and should differ by the focus alone.
    view->actionBar()->selectAllButton()->setFocus(Qt::TabFocusReason);
    const QImage unfocused = action->grab().toImage();
    QVERIFY(!Focus::ringShown(action));
    action->setFocus(Qt::TabFocusReason);
    QVERIFY(Focus::ringShown(action));
    // The ring's flag says it should be shown; comparing the pictures shows that something was
    // really painted.
    QVERIFY(action->grab().toImage() != unfocused);

    // A list entered by Tab has a current row, and draws it.
    FileList* list = view->fileList();
    // The test depends on there being no current row yet. Otherwise the checks after Tab could
    // pass on a row that was current all along.
    QVERIFY(!list->currentIndex().isValid());
    const QImage before = list->viewport()->grab().toImage();
    list->setFocus(Qt::TabFocusReason);
    QVERIFY(list->currentIndex().isValid());
    // Made current, not selected: Tab selects nothing.
    QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());
    QVERIFY(list->viewport()->grab().toImage() != before);
}

void TestAccess::overviewHasNoBlindStop() {
    auto* view = qobject_cast<OverviewView*>(open(Pane::makeOverview()));
    QVERIFY(view != nullptr);
    const QList<QWidget*> reached = tabbing(content().sidebar());
    // These two checks also keep the loop below from passing on an empty list of stops.
    QVERIFY(reached.contains(view->scanButton()));
    QVERIFY(reached.contains(view->row(Category::caches)));
    for (QWidget* widget : reached) {
        // A scroll area accepts the focus by default in Qt, which adds a stop where a keyboard
        // user sees and hears nothing. The class name in the message tells which widget failed.
        QVERIFY2(qobject_cast<QScrollArea*>(widget) == nullptr, widget->metaObject()->className());
        QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(interface != nullptr);
        QVERIFY2(!interface->text(QAccessible::Name).isEmpty(), widget->metaObject()->className());
    }
}

void TestAccess::rowsSayWhatTheyShow() {
    const Path atlas = m_home->cache("atlas-maps", 700'000);
    const Path other = m_home->cache("blue-tiles", 40'000);
    auto* view = qobject_cast<CategoryView*>(open(Pane::makeCategory(Category::caches)));
    FileList* list = view->fileList();
    const CleanupStore::State& state = content().cleanup().record(Category::caches);
    // Both items must be in the record before the expected texts are built from it. Sizes are read
    // from the scan and not from the numbers given to the fixture, so the test does not depend on
    // how the two relate.
    QCOMPARE(state.items.size(), std::size_t(2));
    std::int64_t total = 0;
    std::int64_t atlasSize = 0;
    QString group;
    for (const FoundFile& item : state.items) {
        total += item.size;
        if (item.url == atlas)
            atlasSize = item.size;
        group = item.group;
    }
    const QString folder = FileListModel::abbreviatedParent(atlas);
    QVERIFY(folder.startsWith(QStringLiteral("~/")));

    // The spoken order is name, size, place and tick, separated by commas. The tick is added at
    // each comparison because it is the one part that changes in this test.
    const QString atlasName =
        QStringLiteral("atlas-maps, ") + Format::bytes(atlasSize) + QStringLiteral(", in ") + folder;
    QAccessibleInterface* row = rowNamed(list, QStringLiteral("atlas-maps, "));
    QVERIFY(row != nullptr);
    QCOMPARE(row->text(QAccessible::Name), atlasName + QStringLiteral(", ticked"));
    // The tick must be in the state flags as well as in the text, since a screen reader may use
    // either of them.
    QVERIFY(row->state().checkable);
    QVERIFY(row->state().checked);
    QAccessibleActionInterface* actions = row->actionInterface();
    QVERIFY(actions != nullptr);
    QVERIFY(!actions->actionNames().isEmpty());
    QAccessibleInterface* groupRow = rowNamed(list, group + QStringLiteral(", "));
    QVERIFY(groupRow != nullptr);
    QCOMPARE(groupRow->text(QAccessible::Name),
             group + QStringLiteral(", ") + Format::bytes(total) + QStringLiteral(", ticked"));

    // Unticked, it says so, and the group is partly ticked.
    CleanupStore::State changed = content().cleanup().state(Category::caches);
    // Leaves blue-tiles ticked and atlas-maps not. The group must then say "partly ticked" while
    // its size stays the total of both items, so that figure counts what the group holds and not
    // what is ticked.
    changed.checked = LocationSet{other};
    content().cleanup().setState(Category::caches, changed);
    // Looked up again, since the earlier pointer may not have outlived the change of state.
    row = rowNamed(list, QStringLiteral("atlas-maps, "));
    QCOMPARE(row->text(QAccessible::Name), atlasName + QStringLiteral(", not ticked"));
    QVERIFY(!row->state().checked);
    QCOMPARE(rowNamed(list, group + QStringLiteral(", "))->text(QAccessible::Name),
             group + QStringLiteral(", ") + Format::bytes(total) + QStringLiteral(", partly ticked"));
    // No two rows say the same, and no header says a bare number.
    const QStringList said = names(tree(list));
    // A model that supplies no header text gets Qt's default, the section number, so the first
    // column would be read out as "1".
    for (const QString& name : said)
        QVERIFY2(name != QStringLiteral("1"), qPrintable(said.join(QStringLiteral(" | "))));
    QStringList rows;
    for (const QString& name : said) {
        if (name.contains(QStringLiteral("ticked")))
            rows << name;
    }
    // Two files and one group. "ticked" is also part of "not ticked" and "partly ticked", so the
    // filter catches all three states. The count must still be 3 once duplicates are removed.
    QCOMPARE(rows.size(), 3);
    rows.removeDuplicates();
    QCOMPARE(rows.size(), 3);
}

void TestAccess::figuresAreSpoken() {
    m_home->cache("atlas-maps", 700'000);
    open(Pane::makeCategory(Category::caches));
    // The fixture wrote a single file, so the first item's size is the category's total.
    const std::int64_t total = content().cleanup().record(Category::caches).items.front().size;
    const QString title = CleanCategory(Category::caches).title();
    const QString figure = title + QStringLiteral(", ") + Format::bytes(total);
    // The sidebar's row.
    QCOMPARE(rowNamed(content().sidebar(), title)->text(QAccessible::Name), figure);
    // No log files were created, so the row says the title alone, with no figure for a size of
    // nothing.
    QCOMPARE(rowNamed(content().sidebar(), CleanCategory(Category::logs).title())->text(QAccessible::Name),
             CleanCategory(Category::logs).title());
    // The overview's row: title and figure, then the blurb.
    auto* overview = qobject_cast<OverviewView*>(open(Pane::makeOverview()));
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(overview->row(Category::caches));
    QCOMPARE(row->text(QAccessible::Name), figure);
    QCOMPARE(row->text(QAccessible::Description), CleanCategory(Category::caches).blurb());
    // While it scans, it says so.
    content().cleanup().scan(Category::caches);
    // The same interface as above is asked again without a new lookup, so its name has to be
    // worked out when asked. The scanning state must show at once, before the event loop has run.
    QCOMPARE(row->text(QAccessible::Name), title + QStringLiteral(", scanning"));
    QCOMPARE(rowNamed(content().sidebar(), title)->text(QAccessible::Name), title + QStringLiteral(", scanning"));
    // Waits for the scan started above, so that it is not still running when cleanup() takes the
    // window down.
    QVERIFY(settle());
}

void TestAccess::appRowsSaySourceSizeAndLock_data() {
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("sized");
    QTest::addColumn<bool>("required");
    QTest::addColumn<QString>("spoken");
    // The expected size and lock texts come from the same helpers the application has, so number
    // format and platform wording are not fixed here.
    const QString size = Format::bytes(2'100'000);
    const QString lock = PlatformWords::say(QStringLiteral("Part of macOS"));
    QTest::addRow("package") << int(AppSource::package) << true << false << "Quill Editor, Debian package, " + size;
    // The application has a size, yet the lock text takes its place: a required application is
    // announced as locked and not by how large it is.
    QTest::addRow("package, locked") << int(AppSource::package) << true << true
                                     << "Quill Editor, Debian package, " + lock;
    // With no size known yet the row says the name alone. Unlike a package, a bundle does not name
    // its source in either of its rows.
    QTest::addRow("bundle, measuring") << int(AppSource::bundle) << false << false << "Quill Editor";
    QTest::addRow("bundle") << int(AppSource::bundle) << true << false << "Quill Editor, " + size;
}

void TestAccess::appRowsSaySourceSizeAndLock() {
    QFETCH(int, source);
    QFETCH(bool, sized);
    QFETCH(bool, required);
    QFETCH(QString, spoken);
    // Built by hand, so nothing has to be installed and any mix of source, size and lock can be
    // tried. The size is left unset for the measuring row, which is not the same as a size of
    // zero.
    AppInfo app;
    app.name = QStringLiteral("Quill Editor");
    app.url = Path("/opt/quill/Quill Editor.app");
    app.required = required;
    app.source = static_cast<AppSource>(source);
    app.managerID = QStringLiteral("quill");
    if (sized)
        app.size = 2'100'000;
    QCOMPARE(AppListModel::spokenText(app), spoken);
}

void TestAccess::everyControlIsNamedAndNoPictureIsEmpty_data() {
    QTest::addColumn<int>("pane"); // -1 overview, -2 applications, else a category
    QTest::addRow("overview") << -1;
    QTest::addRow("applications") << -2;
    QTest::addRow("caches") << int(Category::caches);
    QTest::addRow("empty trash") << int(Category::trash);
}

void TestAccess::everyControlIsNamedAndNoPictureIsEmpty() {
    QFETCH(int, pane);
    m_home->cache("atlas-maps", 40'000);
    const Path app = m_home->installApp("Editor", "com.example.editor");
    open(pane == -1   ? Pane::makeOverview()
         : pane == -2 ? Pane::makeApps()
                      : Pane::makeCategory(static_cast<Category::Value>(pane)));
    // Without a selection, whatever the screen shows for a chosen application would not be in the
    // tree. The scan must finish so that its results are checked too.
    if (pane == -2) {
        content().apps().setSelection(app);
        QTRY_VERIFY_WITH_TIMEOUT(!content().apps().scanning(), 20000);
        QVERIFY(settle());
    }
    // Roles a user can act on or read values from. A visible object with one of these must have a
    // name; other roles are held just to the picture and "1" checks.
    const QList<QAccessible::Role> controls{QAccessible::EditableText, QAccessible::ComboBox, QAccessible::List,
                                            QAccessible::Tree,         QAccessible::Table,    QAccessible::ProgressBar,
                                            QAccessible::PushButton,   QAccessible::Button,   QAccessible::CheckBox,
                                            QAccessible::ListItem,     QAccessible::TreeItem};
    int named = 0;
    for (QAccessibleInterface* interface : tree(m_window.get())) {
        const QString name = interface->text(QAccessible::Name);
        // The failure message: the role in hexadecimal, as Qt documents roles, and the class, for
        // example "2b QPushButton". Item view cells may have no QObject behind them and are called
        // "cell".
        const QString where = QString::number(interface->role(), 16) + QStringLiteral(" ") +
                              (interface->object() ? interface->object()->metaObject()->className() : "cell");
        // Hidden widgets remain in the accessibility tree, but nobody reaches them, so a missing
        // name there does no harm.
        if (interface->state().invisible)
            continue;
        QVERIFY2(!(interface->role() == QAccessible::Graphic && name.isEmpty()), qPrintable(where));
        if (controls.contains(interface->role())) {
            QVERIFY2(!name.isEmpty(), qPrintable(where));
            ++named;
        }
        QVERIFY2(name != QStringLiteral("1"), qPrintable(where));
    }
    // Guards against an empty or nearly empty tree, in which the loop would have passed without
    // checking much.
    QVERIFY(named > 5);
    if (pane == -2) {
        auto* view = qobject_cast<AppsView*>(content().screen());
        // Checked once more by widget, because the loop above would pass over any of these that
        // reported an unlisted role or was invisible.
        for (QWidget* widget :
             std::initializer_list<QWidget*>{view->searchField(), view->appList(), view->sortPicker()})
            QVERIFY(!QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name).isEmpty());
    }
}

void TestAccess::busyIndicatorIsAProgressBar() {
    // Stands alone without the window and is not shown: the interface has to answer from the
    // widget itself.
    BusyIndicator busy;
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(&busy);
    QCOMPARE(interface->role(), QAccessible::ProgressBar);
    QCOMPARE(interface->text(QAccessible::Name), QStringLiteral("In progress"));
    QAccessibleValueInterface* value = interface->valueInterface();
    QVERIFY(value != nullptr);
    // Not known: no range, as Qt's own busy progress bar says.
    QCOMPARE(value->minimumValue().toInt(), 0);
    QCOMPARE(value->maximumValue().toInt(), 0);
}

void TestAccess::outcomeIsAnnouncedOnce() {
    const Path item = m_home->cache("atlas-maps", 40'000);
    auto* view = qobject_cast<CategoryView*>(open(Pane::makeCategory(Category::caches)));
    // Opening the pane and scanning it must be silent, so that the single announcement counted
    // below can come only from the removal.
    QVERIFY(heard().empty());
    // No ticks are set here: those the scan leaves behind are enough for the button to remove the
    // item.
    QTest::mouseClick(view->actionBar()->actionButton(), Qt::LeftButton);
    QVERIFY(settle());
    QVERIFY(!std::filesystem::exists(item));
    OutcomeBanner* banner = view->banner();
    QVERIFY(banner != nullptr);
    QAccessibleInterface* interface = QAccessible::queryAccessibleInterface(banner);
    QCOMPARE(interface->role(), QAccessible::AlertMessage);
    QCOMPARE(interface->text(QAccessible::Name), banner->headlineLabel()->text());
    QCOMPARE(heard().size(), std::size_t(1));
    QCOMPARE(heard().front().source, banner);
    const QString said = heard().front().text;
    // The announcement begins with the headline and, where there is a detail line, ends with it.
    // What joins the two is left open.
    QVERIFY2(said.startsWith(banner->headlineLabel()->text()), qPrintable(said));
    if (banner->detailLabel() != nullptr)
        QVERIFY2(said.endsWith(banner->detailLabel()->text()), qPrintable(said));
    // Shown again on another visit, the same outcome is not news.
    open(Pane::makeOverview());
    // The view is fetched anew, since leaving the pane may have replaced the first one. The banner
    // is up again while the count stays at 1, so the announcement belongs to the outcome and not
    // to showing the widget.
    auto* again = qobject_cast<CategoryView*>(open(Pane::makeCategory(Category::caches)));
    QVERIFY(again->banner() != nullptr);
    QCOMPARE(heard().size(), std::size_t(1));
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestAccess)
#include "test_access.moc"
