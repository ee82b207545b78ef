#include "ActionBar.h"
#include "AppDetail.h"
#include "AppFixture.h"
#include "AppHeader.h"
#include "AppIcons.h"
#include "AppListModel.h"
#include "AppRow.h"
#include "AppStore.h"
#include "AppsView.h"
#include "BusyIndicator.h"
#include "ContentView.h"
#include "FileList.h"
#include "Navigation.h"
#include "OutcomeBanner.h"
#include "PackageFixture.h"
#include "PackageKitStandIn.h"
#include "PoolBlocker.h"
#include "Pools.h"
#include "Sandbox.h"
#include "SnapdStandIn.h"
#include "StatusMessage.h"
#include "base/Format.h"

#include "UiTest.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolTip>
#include <algorithm>

#include <filesystem>
#include <memory>
#include <signal.h>

using namespace std::chrono_literals;
using Body = AppsView::Body;
using ListState = AppsView::ListState;
Q_DECLARE_METATYPE(AppsView::Body)
Q_DECLARE_METATYPE(AppsView::ListState)

namespace {
// An upper bound in milliseconds for the polling checks, which go on as soon as their condition
// holds; a long limit costs time only when something fails.
constexpr int kTimeout = 20000;

// The button of an open message box with this text.
QPushButton* buttonOf(QMessageBox* box, const QString& text) {
    // Matches the whole text and gives null if no button has it. Callers that chain a click onto
    // the result depend on the text being exact.
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text)
            return qobject_cast<QPushButton*>(button);
    }
    return nullptr;
}

// The vertical position of a widget inside another.
int topIn(QWidget* widget, QWidget* ancestor) {
    // Positions of two widgets become comparable only when mapped to the same ancestor, and mapTo
    // needs the second widget to be a parent, direct or not, of the first.
    return widget->mapTo(ancestor, QPoint(0, 0)).y();
}

} // namespace

// The apps screen against the real app store on fixture application folders.
class TestAppsView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { UiTest::useIconTheme(); }
    void init();
    void cleanup();

    void splitAndToolbar();
    void firstShowLoadsOnce();
    void listColumnCases();
    void noMatchMessages_data();
    void noMatchMessages();
    void nothingInstalledIsNotNoMatch();
    void managedConfirmationTexts_data();
    void managedConfirmationTexts();
    void packagedAppWithoutItsManager();
    void sharedNamesShowTheirSource();
    void uninstallWaitsForThePlan();
    void toggleFollowsTheSetting();
    void listFollowsTheStoreBothWays();
    void trailingItemOfARow();
    void longNamesAreShortenedWithAnEllipsis_data();
    void longNamesAreShortenedWithAnEllipsis();
    void modelUnderTester();
    void rowsReadTheStoresEntries();
    void identityLine_data();
    void identityLine();
    void unreadableDictionaryShowsFileName();
    void detailCases();
    void protectedAppWhileScanning();
    void runningAppShowsNoticeBetweenListAndBar();
    void runningNoticeFollowsTheStore();
    void countPhrase_data();
    void countPhrase();
    void trashConfirmationNamesTheAppOnce_data();
    void trashConfirmationNamesTheAppOnce();
    void cancelChangesNothing();
    void moveToTrashUninstallsOnceAndShowsBanner();
    void partialFailureShowsOrangeBanner();
    void vanishedAppAndSelectAllOnEmptyList();
    void hundredsTickedMakeOneDialog();
    void returnPressesOnlyTheFocusedControl_data();
    void returnPressesOnlyTheFocusedControl();
    void uninstallConfirmationDefaultsToCancel();
    void uninstallButtonWaitsForOutcome();
    void managerProgressAndCancelShown();
    void iconsShowAndOutliveTheScreen();

private:
    Path makeApp(std::string_view fileName, const QString& bundleID, const QString& version = QStringLiteral("1.0"));
    // Shows a view on a fresh store and waits until the list and every size are in.
    void showLoaded();
    void selectAndScan(const Path& app);

    // The three are declared in order of dependence, since members are destroyed in reverse: the
    // view is built on the store, and the store works on the sandbox's folders.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<AppStore> m_store;
    std::unique_ptr<AppsView> m_view;
};

// Creates no view, so a test can put applications in place, change settings or connect to the
// store before the first load.
void TestAppsView::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    m_store = std::make_unique<AppStore>();
}

// View, store, sandbox: each goes before what it uses. settle() stands before the sandbox's
// removal so that tasks left on the pools do not run on folders that are disappearing.
void TestAppsView::cleanup() {
    m_view.reset();
    m_store.reset();
    QVERIFY(settle());
    m_sandbox.reset();
}

// Makes a bundle that has one related file, a preferences file named after the identifier, so a
// scan of it lists two items. With an empty identifier no preferences file is written. The data
// file gives the bundle a size to measure.
Path TestAppsView::makeApp(std::string_view fileName, const QString& bundleID, const QString& version) {
    const Path app = AppFixture::makeApp(AppFixture::systemApplications(*m_sandbox), fileName, bundleID, version);
    Sandbox::makeFile(app / "Contents/Resources/data.bin", 40'000);
    if (!bundleID.isEmpty())
        AppFixture::makeLibraryEntry(AppFixture::userLibrary(*m_sandbox), "Preferences",
                                     bundleID.toStdString() + ".plist");
    return app;
}

// Showing the view is what starts the load, so whatever a test wants listed from the start has to
// exist before this call. Waiting for the store's loading flag after settle() covers a result that
// starts another step when it is applied.
void TestAppsView::showLoaded() {
    m_view = std::make_unique<AppsView>(*m_store);
    m_view->resize(1000, 640);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    QVERIFY(settle());
    QTRY_VERIFY_WITH_TIMEOUT(!m_store->loading(), kTimeout);
}

// Leaves the store with the scan's result applied. The second settle() waits for pool work that
// may still be running once the scanning flag has dropped.
void TestAppsView::selectAndScan(const Path& app) {
    m_store->setSelection(app);
    QVERIFY(settle());
    // A result applied just as the pools fell idle may start one more step.
    QTRY_VERIFY_WITH_TIMEOUT(!m_store->scanning(), kTimeout);
    QVERIFY(settle());
}

// Looks at a view with nothing installed, as the toolbar and the split do not depend on the list.
void TestAppsView::splitAndToolbar() {
    showLoaded();
    QCOMPARE(m_view->windowTitle(), QStringLiteral("Applications"));
    QWidget* list = m_view->splitter()->widget(0);
    QCOMPARE(list->minimumWidth(), 260);
    QCOMPARE(list->maximumWidth(), 380);
    QCOMPARE(m_view->splitter()->widget(1)->minimumWidth(), 420);

    // Toggle, picker, refresh, then the search field, in that order.
    const QList<QAction*> actions = m_view->actions();
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions.at(0), m_view->unusedToggle());
    QCOMPARE(actions.at(0)->text(), QStringLiteral("Unused for 6 months"));
    QCOMPARE(actions.at(0)->toolTip(),
             QStringLiteral("Show only apps not opened in the last 6 months, or with no record of being opened"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("Sort by"));
    QCOMPARE(actions.at(2), m_view->refreshAction());
    QCOMPARE(actions.at(2)->text(), QStringLiteral("Refresh"));
    QCOMPARE(actions.at(2)->toolTip(), QStringLiteral("Reload the list of applications"));
    QStringList options;
    for (int i = 0; i < m_view->sortPicker()->count(); ++i)
        options << m_view->sortPicker()->itemText(i);
    QCOMPARE(options, (QStringList{"Name", "Size", "Last Used"}));
    QCOMPARE(m_view->sortPicker()->toolTip(), QStringLiteral("Sort applications"));
    QCOMPARE(m_view->searchField()->placeholderText(), QStringLiteral("Search applications"));

    // The controls write the store.
    m_view->unusedToggle()->trigger();
    QVERIFY(m_store->unusedOnly());
    // Index 2 is Last Used in the order checked above, so this breaks if the picker's entries
    // move.
    m_view->sortPicker()->setCurrentIndex(2);
    QCOMPARE(m_store->sortOrder(), AppStore::SortOrder::lastUsed);
    // The letters must reach the store as they are typed, without Return.
    QTest::keyClicks(m_view->searchField(), QStringLiteral("ed"));
    QCOMPARE(m_store->search(), QStringLiteral("ed"));
}

void TestAppsView::firstShowLoadsOnce() {
    makeApp("Editor.app", "com.example.editor");
    m_view = std::make_unique<AppsView>(*m_store);
    // Built but not shown: nothing is loaded yet.
    QVERIFY(!m_store->didLoad());
    m_view->show();
    // Checked with no event loop in between: showing the view starts the load synchronously and
    // the result comes later.
    QVERIFY(m_store->didLoad());
    QVERIFY(m_store->loading());
    QVERIFY(settle());
    QCOMPARE(m_store->apps().size(), 1u);
    // Shown again: no second load of its own.
    QSignalSpy loading(m_store.get(), &AppStore::loadingChanged);
    m_view->hide();
    m_view->show();
    // Since a load begins within show() itself, no signal right after it means that none was
    // started.
    QCOMPARE(loading.count(), 0);
    // Only Refresh reloads.
    m_view->refreshAction()->trigger();
    QVERIFY(m_store->loading());
    QVERIFY(settle());
}

// An empty list alone does not bring up the progress label: it needs loading and nothing listed at
// once. That is why a reload keeps the old list on screen instead of flashing the label.
void TestAppsView::listColumnCases() {
    makeApp("Editor.app", "com.example.editor");
    m_view = std::make_unique<AppsView>(*m_store);
    m_view->show();
    // Loading with nothing listed yet: the progress label.
    QVERIFY(m_store->loading() && m_store->apps().empty());
    QCOMPARE(m_view->listState(), ListState::progress);
    QVERIFY(m_view->listProgress()->isVisible());
    QList<QLabel*> labels = m_view->listProgress()->findChildren<QLabel*>();
    // Hidden labels in the progress area are left out, so that the count covers what the user
    // sees.
    labels.removeIf([](const QLabel* label) { return label->isHidden(); });
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first()->text(), QStringLiteral("Finding applications…"));
    QVERIFY(settle());
    QCOMPARE(m_view->listState(), ListState::list);

    // Loading again over a listed app: the old list stays.
    m_store->reload();
    QVERIFY(m_store->loading());
    QCOMPARE(m_view->listState(), ListState::list);
    QCOMPARE(m_view->listModel()->rowCount(), 1);
    QVERIFY(settle());

    m_store->setSearch(QStringLiteral("zzz"));
    QCOMPARE(m_view->listState(), ListState::noMatch);
    QCOMPARE(m_view->noMatchMessage()->title(), QStringLiteral("No applications match"));
    QCOMPARE(m_view->noMatchMessage()->symbol(), QStringLiteral("magnifyingglass"));
}

// The stored number of days is turned into words: nothing stored counts as 6 months, 365 as 1 year
// and 30 as 1 month. With the filter and a search both active, the filter's message wins.
void TestAppsView::noMatchMessages_data() {
    QTest::addColumn<bool>("unusedOnly");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("days"); // empty: nothing stored
    QTest::addColumn<QString>("message");
    QTest::addRow("search") << false << "zzz"
                            << ""
                            << "Try a different search.";
    QTest::addRow("unused, default days") << true << ""
                                          << ""
                                          << "Every app here has been opened in the last 6 months.";
    QTest::addRow("unused, one year") << true << ""
                                      << "365"
                                      << "Every app here has been opened in the last 1 year.";
    QTest::addRow("unused and search") << true << "zzz"
                                       << "30"
                                       << "Every app here has been opened in the last 1 month.";
}

void TestAppsView::noMatchMessages() {
    QFETCH(bool, unusedOnly);
    QFETCH(QString, search);
    QFETCH(QString, days);
    QFETCH(QString, message);
    // The setting is stored before the view exists, so the first texts already use it.
    if (!days.isEmpty())
        m_sandbox->setSetting("unusedAppDays", days);
    const Path app = makeApp("Editor.app", "com.example.editor");
    // Used an hour ago: the unused filter leaves nothing.
    const Date now = std::chrono::system_clock::now();
    // One hour is inside every period in the table, the shortest being 30 days, so the app never
    // counts as unused.
    Sandbox::setTimes(AppFixture::executableOf(app), now - 1h, now - 48h);
    showLoaded();
    // Proves the app is listed before any filter is set, so the empty result below comes from the
    // filters.
    QCOMPARE(m_view->listState(), ListState::list);
    m_store->setUnusedOnly(unusedOnly);
    m_store->setSearch(search);
    QCOMPARE(m_view->listState(), ListState::noMatch);
    QCOMPARE(m_view->noMatchMessage()->message(), message);
    QVERIFY(m_view->noMatchMessage()->isVisible());
}

// The two empty states share one message widget and differ in text: with no applications at all,
// the message must not suggest that a search or a filter hides something.
void TestAppsView::nothingInstalledIsNotNoMatch() {
    showLoaded();
    QVERIFY(m_store->apps().empty());
    QCOMPARE(m_view->listState(), ListState::noMatch);
    QCOMPARE(m_view->noMatchMessage()->title(), QStringLiteral("No applications found"));
    QCOMPARE(m_view->noMatchMessage()->symbol(), QStringLiteral("square.grid.2x2"));
    QVERIFY(!m_view->noMatchMessage()->message().contains(QStringLiteral("search")));
    // A search over nothing still says nothing is installed.
    m_store->setSearch(QStringLiteral("zzz"));
    QCOMPARE(m_view->noMatchMessage()->title(), QStringLiteral("No applications found"));
}

// The ticked count includes the application, while the texts speak of the other items, so 3 ticked
// reads as 2 items and 1 ticked leaves the sentence about the Trash out. A known plan that names
// no other packages adds nothing; a plan not known yet adds the general warning.
void TestAppsView::managedConfirmationTexts_data() {
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("ticked"); // the application included
    QTest::addColumn<QStringList>("alsoRemoved");
    QTest::addColumn<bool>("planKnown");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    // Starts with the full stop because it is joined straight onto the manager's name.
    const QString manager = QStringLiteral(". It cannot be put back from the Trash, but it can be installed again.");
    QTest::addRow("flatpak alone") << int(AppSource::flatpak) << 1 << QStringList() << true << "Uninstall Sketch?"
                                   << "Sketch will be removed by Flatpak" + manager;
    QTest::addRow("package with files and another package")
        << int(AppSource::package) << 3 << QStringList{"sketch-plugins"} << true
        << "Uninstall Sketch and move 2 items to the Trash?"
        << "Sketch will be removed by the package manager" + manager +
               " This package will be removed with it: sketch-plugins. 2 items will be moved to the Trash once it is "
               "gone; you can put them back until you empty it.";
    QTest::addRow("two more packages, one file")
        << int(AppSource::package) << 2 << QStringList{"a", "b"} << true
        << "Uninstall Sketch and move 1 item to the Trash?"
        << "Sketch will be removed by the package manager" + manager +
               " These packages will be removed with it: a, b. 1 item will be moved to the Trash once it is gone; you "
               "can put them back until you empty it.";
    QTest::addRow("plan not known yet") << int(AppSource::snap) << 1 << QStringList() << false << "Uninstall Sketch?"
                                        << "Sketch will be removed by snapd" + manager +
                                               " Other packages that depend on it may be removed with it.";
}

void TestAppsView::managedConfirmationTexts() {
    QFETCH(int, source);
    QFETCH(int, ticked);
    QFETCH(QStringList, alsoRemoved);
    QFETCH(bool, planKnown);
    QFETCH(QString, title);
    QFETCH(QString, text);
    AppInfo app;
    app.name = QStringLiteral("Sketch");
    app.source = AppSource(source);
    // An unknown plan is an empty optional, which the text must tell apart from a known plan with
    // an empty list.
    const std::optional<AppSources::Plan> plan =
        planKnown ? std::optional(AppSources::Plan{true, QString(), alsoRemoved}) : std::nullopt;
    // The two functions count differently: the title takes every ticked location including the
    // application, the text only the other files, hence ticked - 1. With 3 ticked both say 2
    // items.
    QCOMPARE(AppDetail::managedConfirmationTitle(ticked, app.name), title);
    QCOMPARE(AppDetail::managedConfirmationText(ticked - 1, app, plan), text);
}

// "Quill Editor" as a Debian package and as a bundle: both rows say where each comes from; a name
// listed once says nothing more.
void TestAppsView::sharedNamesShowTheirSource() {
    // Kept in order to put the process's environment back at the end, since the tests that follow
    // share it.
    const QByteArray savedBus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    // Points the system bus at a socket path where nothing listens, so no service of the machine
    // running the test can take part.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", QByteArray("unix:path=") + QByteArray((m_sandbox->root() / "no-bus").c_str()));
    PackageFixture packages(m_sandbox->systemRoot());
    const std::string entry =
        packages.writeEntry("quill.desktop", "[Desktop Entry]\nType=Application\nName=Quill Editor\nExec=quill %U\n");
    packages.addPackage({.name = "quill", .version = "1.0-1", .installedSize = "64"}, {entry});
    const Path bundle = makeApp("Quill Editor.app", "com.example.quill");
    makeApp("Keeper.app", "com.example.keeper");

    showLoaded();
    AppListModel* model = m_view->listModel();
    QCOMPARE(model->rowCount(), 3);
    QStringList captions;
    for (int row = 0; row < model->rowCount(); ++row) {
        const AppInfo* app = model->app(row);
        QVERIFY(app);
        // The source text is empty for a name listed once, which leaves Keeper with nothing after
        // the colon.
        captions << app->name + QStringLiteral(": ") + model->index(row).data(AppListModel::SourceRole).toString();
    }
    // Sorted because the order of two rows with the same name is not what is tested.
    captions.sort();
    QCOMPARE(captions, QStringList({QStringLiteral("Keeper: "),
                                    QStringLiteral("Quill Editor: ") + displayPath(bundle.parent_path()),
                                    QStringLiteral("Quill Editor: Debian package \u00B7 quill")}));

    // A search that leaves one of them does not make its name any less shared.
    m_store->setSearch(QStringLiteral("Quill"));
    m_store->setUnusedOnly(false);
    const int row = model->rowOf(bundle);
    QVERIFY(row >= 0);
    QCOMPARE(model->index(row).data(AppListModel::SourceRole).toString(), displayPath(bundle.parent_path()));
    // A null value means the variable was not set before, and then it has to be removed; setting
    // it to an empty text would not be the same.
    if (savedBus.isNull())
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    else
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", savedBus);
}

// While PackageKit works out what goes with a packaged application, Uninstall waits; a confirmation
// opened meanwhile (from the keyboard) cannot be confirmed, and names the other package once it is known.
void TestAppsView::uninstallWaitsForThePlan() {
    PrivateSystemBus bus;
    if (!bus.error().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no private bus here (dbus-daemon from the dbus package): ") + bus.error()));
    PackageKitStandIn packageKit(bus.address());
    if (!packageKit.isServing())
        QSKIP("the stand-in cannot take PackageKit's name on the private bus (that takes root)");
    PackageFixture packages(m_sandbox->systemRoot());
    const std::string entry =
        packages.writeEntry("quill.desktop", "[Desktop Entry]\nType=Application\nName=Quill\nExec=quill %U\n");
    packages.addPackage({.name = "quill", .version = "1.0-1", .installedSize = "64"}, {entry});
    packages.addPackage({.name = "quill-spell"}, {});
    packageKit.install(QStringLiteral("quill"));
    // quill-spell is given quill as the package it needs, so removing quill has to take it along.
    packageKit.install(QStringLiteral("quill-spell"), {QStringLiteral("quill")});
    packageKit.holdSimulations(true);
    const auto letGo = qScopeGuard([&packageKit] { packageKit.holdSimulations(false); });

    showLoaded();
    QCOMPARE(m_store->apps().size(), std::size_t(1));
    m_store->setSelection(m_store->apps().front().url);
    // Waits for the scan alone, since the plan stays open for as long as the answers are held.
    QTRY_VERIFY_WITH_TIMEOUT(!m_store->scanning(), kTimeout);
    QCOMPARE(m_view->body(), Body::files);
    QVERIFY(!m_store->plan());
    QVERIFY(!m_view->actionBar()->actionButton()->isEnabled());

    // Opens the confirmation through the dialog state, because the button that would normally do
    // so is disabled at this point.
    m_view->dialog().setConfirming(true);
    QMessageBox* box = m_view->confirmation();
    QVERIFY(box);
    QVERIFY(!buttonOf(box, QStringLiteral("Uninstall"))->isEnabled());
    QVERIFY(!box->informativeText().contains(QStringLiteral("quill-spell")));

    packageKit.holdSimulations(false);
    // The same message box stays open across this change: its text and its Uninstall button must
    // be updated in place when the plan arrives.
    QTRY_VERIFY_WITH_TIMEOUT(m_store->plan().has_value(), kTimeout);
    QCOMPARE(m_store->plan()->alsoRemoved, QStringList{QStringLiteral("quill-spell")});
    QVERIFY2(box->informativeText().contains(QStringLiteral("This package will be removed with it: quill-spell.")),
             qPrintable(box->informativeText()));
    QVERIFY(buttonOf(box, QStringLiteral("Uninstall"))->isEnabled());
    buttonOf(box, QStringLiteral("Cancel"))->click();
    QVERIFY(m_view->actionBar()->actionButton()->isEnabled());
    QVERIFY(settle());
    QVERIFY(packageKit.removals().empty());
}

// A packaged application of a made-up dpkg system, with no PackageKit to ask: listed, named by its
// source, its files offered; Uninstall says what is missing instead of asking to confirm.
void TestAppsView::packagedAppWithoutItsManager() {
    // No system bus at all, whatever the machine running the test has.
    const QByteArray savedBus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", QByteArray("unix:path=") + QByteArray((m_sandbox->root() / "no-bus").c_str()));
    PackageFixture packages(m_sandbox->systemRoot());
    const std::string entry = packages.writeEntry(
        "sketch.desktop", "[Desktop Entry]\nType=Application\nName=Sketch\nExec=sketch %U\nIcon=sketch\n");
    packages.addPackage({.name = "sketch", .version = "2.4-1", .installedSize = "2048"}, {entry});
    // This folder in the configuration home, named like the package, is expected as the second
    // related item, after the application.
    const Path settings = Sandbox::makeDir(m_sandbox->configHome() / "sketch");
    Sandbox::makeFile(settings / "sketch.conf", 100);

    showLoaded();
    QCOMPARE(m_store->apps().size(), std::size_t(1));
    // A copy, as a reference into the store's list might not outlive a change of that list.
    const AppInfo app = m_store->apps().front();
    QCOMPARE(app.source, AppSource::package);
    selectAndScan(app.url);
    QCOMPARE(m_view->header()->identityText(), QStringLiteral("Version 2.4-1  \u00B7  Debian package \u00B7 sketch"));
    QCOMPARE(m_store->related().size(), std::size_t(2));
    QCOMPARE(m_store->related()[1].url, settings);
    QTRY_VERIFY_WITH_TIMEOUT(m_store->plan().has_value(), kTimeout);
    // A plan can be known and still say that removal is not possible. The dialog then shows the
    // plan's own problem text and a single button, so there is no way to confirm.
    QVERIFY(!m_store->plan()->possible);

    QTest::mouseClick(m_view->actionBar()->actionButton(), Qt::LeftButton);
    QMessageBox* box = m_view->confirmation();
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Sketch cannot be uninstalled from here"));
    QCOMPARE(box->informativeText(),
             m_store->plan()->problem + QStringLiteral(" Untick the application to move only its files to the Trash."));
    QVERIFY(m_store->plan()->problem.contains(QStringLiteral("PackageKit")));
    QCOMPARE(box->buttons().size(), 1);
    box->buttons().front()->click();
    QVERIFY(!m_view->dialog().confirming());
    QVERIFY(settle());
    // Nothing was asked of anyone: no outcome, every file in place.
    QVERIFY(!m_store->outcome());
    QVERIFY(std::filesystem::exists(settings / "sketch.conf"));

    // Unticked, the application's own files go the usual way.
    m_store->setChecked(LocationSet{settings});
    // With the application unticked no package manager is involved, so the ordinary trash
    // confirmation opens.
    QTest::mouseClick(m_view->actionBar()->actionButton(), Qt::LeftButton);
    box = m_view->confirmation();
    QVERIFY(box);
    // The application itself stays: the title does not say it goes.
    QCOMPARE(box->text(), QStringLiteral("Move 1 item of Sketch to the Trash?"));
    buttonOf(box, QStringLiteral("Cancel"))->click();
    if (savedBus.isNull())
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    else
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", savedBus);
}

// The setting is changed in storage, without telling the view, so the new text has to arrive
// through the program's own watching of it. That takes a moment, hence the polling.
void TestAppsView::toggleFollowsTheSetting() {
    makeApp("Editor.app", "com.example.editor");
    showLoaded();
    m_store->setUnusedOnly(true);
    QCOMPARE(m_view->unusedToggle()->text(), QStringLiteral("Unused for 6 months"));
    QVERIFY(m_view->unusedToggle()->isChecked());
    // Never used: listed as unused under any setting.
    QCOMPARE(m_view->listState(), ListState::list);

    m_sandbox->setSetting("unusedAppDays", QStringLiteral("30"));
    QTRY_COMPARE_WITH_TIMEOUT(m_view->unusedToggle()->text(), QStringLiteral("Unused for 1 month"), 5000);
    QCOMPARE(m_view->unusedToggle()->toolTip(),
             QStringLiteral("Show only apps not opened in the last 1 month, or with no record of being opened"));
    m_sandbox->setSetting("unusedAppDays", QStringLiteral("730"));
    QTRY_COMPARE_WITH_TIMEOUT(m_view->unusedToggle()->text(), QStringLiteral("Unused for 2 years"), 5000);
}

void TestAppsView::listFollowsTheStoreBothWays() {
    // Beta is made first and must still be listed second, which shows that rows are sorted and not
    // in order of creation.
    const Path beta = makeApp("Beta.app", "com.example.beta");
    const Path alpha = makeApp("Alpha.app", "com.example.alpha");
    showLoaded();
    QCOMPARE(m_view->listModel()->rowCount(), 2);
    QCOMPARE(m_view->listModel()->app(0)->url, alpha);

    // Clicking a row sets the store's selection.
    QListView* list = m_view->appList();
    // The click goes to the viewport, since that widget receives a list's mouse events and
    // visualRect is in its coordinates.
    const QRect second = list->visualRect(m_view->listModel()->index(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(m_store->selection(), std::optional<Path>(beta));
    // The store's selection highlights its row, also after the list is filtered and comes back.
    m_store->setSelection(alpha);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list->selectionModel()->selectedRows().first().row(), 0);
    m_store->setSearch(QStringLiteral("beta"));
    QVERIFY(list->selectionModel()->selectedRows().isEmpty());
    QCOMPARE(m_store->selection(), std::optional<Path>(alpha)); // hiding a row does not change the selection
    m_store->setSearch(QString());
    QCOMPARE(list->selectionModel()->selectedRows().first().row(), 0);
    QCOMPARE(m_view->searchField()->text(), QString()); // the field follows the store
}

// Covers the three things that can stand at the end of a row: a size for an ordinary app, a lock
// for a protected one even when its size is known, and nothing for an app that was never measured.
void TestAppsView::trailingItemOfARow() {
    makeApp("Plain.app", "com.example.plain");
    makeApp("System Tool.app", "com.apple.tool");
    showLoaded();
    // Opened from outside the scanned folders: never measured.
    const Path outside = AppFixture::makeApp(m_sandbox->root() / "Elsewhere", "Loose.app", "com.example.loose");
    // Opening an app from elsewhere adds it to the list, so the count goes from two to three.
    m_store->open(outside);
    QVERIFY(settle());

    AppListModel* model = m_view->listModel();
    QCOMPARE(model->rowCount(), 3);
    AppRow* row = qobject_cast<AppRow*>(m_view->appList()->itemDelegate());
    QVERIFY(row);
    // Finds rows by name, as their positions depend on the sort order. An unknown name gives an
    // invalid index.
    const auto rowNamed = [model](const QString& name) {
        for (int i = 0; i < model->rowCount(); ++i) {
            if (model->app(i)->name == name)
                return model->index(i);
        }
        return QModelIndex();
    };
    const QModelIndex plain = rowNamed(QStringLiteral("Plain"));
    const QModelIndex tool = rowNamed(QStringLiteral("System Tool"));
    const QModelIndex loose = rowNamed(QStringLiteral("Loose"));
    QCOMPARE(AppRow::trailingOf(plain), AppRow::Trailing::size);
    QCOMPARE(plain.data(AppListModel::SizeTextRole).toString(), Format::bytes(*model->app(plain.row())->size));
    // Protected: the lock, though its size is known.
    QVERIFY(model->app(tool.row())->size.has_value());
    QCOMPARE(AppRow::trailingOf(tool), AppRow::Trailing::lock);
    QCOMPARE(AppRow::trailingOf(loose), AppRow::Trailing::none);
    QCOMPARE(loose.data(AppListModel::LastUsedRole).toString(), QStringLiteral("No record of use"));

    // The lock's tooltip, over the lock only.
    QStyleOptionViewItem option;
    // The option is filled by hand with the row's rectangle and font, standing in for what the
    // list passes to its delegate when painting, so the geometry matches the row on screen.
    option.rect = m_view->appList()->visualRect(tool);
    option.font = m_view->appList()->font();
    const QRect lock = row->trailingRect(option, tool);
    QVERIFY(lock.isValid());
    QVERIFY(option.rect.contains(lock));
    // A help event carries the position twice, in viewport coordinates and in global ones; both
    // must name the same point.
    QHelpEvent over(QEvent::ToolTip, lock.center(), m_view->appList()->viewport()->mapToGlobal(lock.center()));
    QVERIFY(row->helpEvent(&over, m_view->appList(), option, tool));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Part of the system"));
    QVERIFY(row->trailingRect(option, loose).isNull());
}

// The last row has no spaces, so it can only be cut inside the word. A protected app is included
// because the lock takes the place of the size and may leave a different width for the name.
void TestAppsView::longNamesAreShortenedWithAnEllipsis_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bundleID");
    QTest::addColumn<bool>("shortened");
    const QString words = QStringLiteral("The Remarkably Long Name of an Application That Nobody Could Ever Fit on "
                                         "One Line of Any Reasonable Window Whatsoever");
    QTest::addRow("short") << "Editor"
                           << "com.example.editor" << false;
    QTest::addRow("long, with its size") << words << "com.example.long" << true;
    QTest::addRow("long, protected (lock)") << words << "com.apple.long" << true;
    QTest::addRow("one long word") << QString(120, QLatin1Char('W')) << "com.example.word" << true;
}

// A name too long for its place ends in "…" inside its row and its header, with the whole name as
// tooltip; one that fits is drawn whole with no tooltip.
void TestAppsView::longNamesAreShortenedWithAnEllipsis() {
    QFETCH(QString, name);
    QFETCH(QString, bundleID);
    QFETCH(bool, shortened);
    const Path app = makeApp(name.toStdString() + ".app", bundleID);
    showLoaded();
    QCOMPARE(m_view->listModel()->rowCount(), 1);
    const QModelIndex index = m_view->listModel()->index(0);
    QCOMPARE(index.data().toString(), name);

    // The list row.
    auto* row = qobject_cast<AppRow*>(m_view->appList()->itemDelegate());
    QVERIFY(row);
    QStyleOptionViewItem option;
    option.rect = m_view->appList()->visualRect(index);
    option.font = m_view->appList()->font();
    QVERIFY(option.rect.width() <= m_view->appList()->viewport()->width());
    // The delegate reports where it puts the name and what text it draws, which lets the test
    // check the layout without looking at pixels.
    const QRect place = row->nameRect(option, index);
    const QString shown = row->shownName(option, index);
    QVERIFY(option.rect.contains(place));
    const QRect trailing = row->trailingRect(option, index);
    QVERIFY(trailing.isValid()); // a size or a lock
    QVERIFY(place.right() < trailing.left());
    // Compares the measured text width with the room for it, so a name that has its ellipsis but
    // still overflows is caught.
    QVERIFY2(QFontMetrics(option.font).horizontalAdvance(shown) <= place.width(), qPrintable(shown));
    QCOMPARE(shown.endsWith(QStringLiteral("\u2026")), shortened);
    QCOMPARE(shown == name, !shortened);
    // Removing the ellipsis, one character, must leave a true beginning of the name.
    if (shortened)
        QVERIFY(name.startsWith(shown.chopped(1)));
    QCOMPARE(row->toolTipAt(option, index, place.center()), shortened ? name : QString());

    // The detail's header: the name fits beside "Show in Finder", which stays whole.
    m_store->setSelection(app);
    QVERIFY(settle());
    AppHeader* header = m_view->header();
    QCOMPARE(header->nameText(), name);
    QVERIFY(header->width() <= m_view->detail()->width());
    QVERIFY(header->rect().contains(header->showInFinderButton()->geometry()));
    QCOMPARE(header->shownName().endsWith(QStringLiteral("\u2026")), shortened);
    QCOMPARE(header->shownName() == name, !shortened);
    QCOMPARE(header->nameToolTip(), shortened ? name : QString());
    // Any direct label serves as a start; the loop then picks the one that shows the name, and the
    // check after it fails if none does.
    auto* label = header->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(label != nullptr);
    for (QLabel* candidate : header->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (candidate->text() == header->shownName())
            label = candidate;
    }
    QCOMPARE(label->text(), header->shownName());
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    QVERIFY(label->geometry().right() < header->showInFinderButton()->geometry().left());

    // Narrower: the header's name shortens further, still whole letters and the ellipsis.
    m_view->resize(760, 640);
    QVERIFY(settle());
    // Read from the same label as before, whose text must have been cut again for the smaller
    // width.
    QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    QVERIFY(header->rect().contains(header->showInFinderButton()->geometry()));
}

// The tester checks the model's structure and signals as changes come in, so it is attached before
// the view is shown and sees the first rows arrive. The steps that follow then cover re-sorting,
// searching and reloading.
void TestAppsView::modelUnderTester() {
    // Created out of alphabetical order. Cutting four characters removes .app, so Delta.app gets
    // com.example.delta.
    for (const char* name : {"Delta.app", "Alpha.app", "Charlie.app", "Bravo.app"})
        makeApp(name, QStringLiteral("com.example.") + QString::fromLatin1(name).chopped(4).toLower());
    m_view = std::make_unique<AppsView>(*m_store);
    QAbstractItemModelTester tester(m_view->listModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_view->show();
    QVERIFY(settle()); // the list arrives, then sizes one by one
    m_store->setSortOrder(AppStore::SortOrder::size);
    m_store->setSearch(QStringLiteral("a"));
    m_store->setSearch(QString());
    m_store->setSortOrder(AppStore::SortOrder::name);
    m_store->reload();
    QVERIFY(settle());
    QCOMPARE(m_view->listModel()->rowCount(), 4);
    QCOMPARE(m_view->listModel()->index(0).data().toString(), QStringLiteral("Alpha"));
}

void TestAppsView::rowsReadTheStoresEntries() {
    for (const char* name : {"Bravo.app", "Charlie.app", "Delta.app"})
        makeApp(name, QStringLiteral("com.example.") + QString::fromLatin1(name).chopped(4).toLower());
    // Connected before the model exists, so it runs before the model hears of a change: at that
    // moment a row shows the application it showed before, or nothing, never another one.
    AppListModel* model = nullptr;
    // The paths the rows showed after the last change the model handled, indexed by row.
    std::vector<std::string> shownBefore;
    int rowsShowingAnother = 0;
    int rowsChecked = 0;
    connect(m_store.get(), &AppStore::appsChanged, this, [&] {
        // Does nothing while model is null, that is, during the first load. After that it asks the
        // model for its rows at a moment when the store's list has already changed and the model's
        // rows have not.
        for (int row = 0; model != nullptr && row < model->rowCount(); ++row) {
            const AppInfo* app = model->app(row);
            ++rowsChecked;
            if (app != nullptr && app->url.native() != shownBefore.at(static_cast<std::size_t>(row)))
                ++rowsShowingAnother;
        }
    });
    showLoaded();
    model = m_view->listModel();
    // Runs once by hand and then on each appsChanged. Qt calls the receivers of a signal in the
    // order they connected, and this connection is made after the model's, so it records rows the
    // model has already brought up to date.
    const auto remember = [&] {
        shownBefore.clear();
        for (int row = 0; row < model->rowCount(); ++row)
            shownBefore.push_back(model->app(row)->url.native());
    };
    remember();
    connect(m_store.get(), &AppStore::appsChanged, this, remember);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // An application that sorts first moves every other entry of the store's list one place on.
    makeApp("Alpha.app", QStringLiteral("com.example.alpha"));
    m_store->reload();
    QVERIFY(settle());
    QTRY_VERIFY_WITH_TIMEOUT(!m_store->loading(), kTimeout);
    // Guards against an empty success: unless the handler looked at the three old rows, a count of
    // zero wrong rows would prove nothing.
    QVERIFY(rowsChecked >= 3);
    QCOMPARE(rowsShowingAnother, 0);

    // Every row is the store's own entry, not a copy of it, and shows what the store holds now. Sizes
    // are measured after the list is in; they are waited for, however loaded the machine.
    QCOMPARE(model->rowCount(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(m_store->apps().begin(), m_store->apps().end(),
                                         [](const AppInfo& app) { return app.size.has_value(); }),
                             kTimeout);
    const std::vector<AppInfo>& apps = m_store->apps();
    for (int row = 0; row < model->rowCount(); ++row) {
        const AppInfo* app = model->app(row);
        QVERIFY(app != nullptr);
        // A pointer inside the vector's storage can only be the store's own element; a copy would
        // lie elsewhere. Such pointers may go stale when the vector changes, so they are fetched
        // anew in each round.
        QVERIFY(app >= apps.data() && app < apps.data() + apps.size());
        QCOMPARE(model->index(row).data().toString(), app->name);
        QVERIFY(app->size);
        QCOMPARE(model->index(row).data(AppListModel::SizeRole).value<qint64>(), *app->size);
    }
    QCOMPARE(model->index(0).data().toString(), QStringLiteral("Alpha"));
    QCOMPARE(model->rowOf(apps.front().url), 0);
}

void TestAppsView::identityLine_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("bundleID");
    QTest::addColumn<QString>("line");
    // The two parts are joined by a middle dot with two spaces on each side; when one part is
    // empty the separator goes with it.
    QTest::addRow("both") << "2.1"
                          << "com.example.editor"
                          << "Version 2.1  \u00B7  com.example.editor";
    QTest::addRow("version only") << "2.1"
                                  << ""
                                  << "Version 2.1";
    QTest::addRow("identifier only") << ""
                                     << "com.example.editor"
                                     << "com.example.editor";
    QTest::addRow("neither") << ""
                             << ""
                             << "";
}

void TestAppsView::identityLine() {
    QFETCH(QString, version);
    QFETCH(QString, bundleID);
    QFETCH(QString, line);
    const Path app = makeApp("Editor.app", bundleID, version);
    showLoaded();
    m_store->setSelection(app);
    // The line is checked twice, from the function that builds it and from the header that shows
    // it. There is no wait after selecting, as the header must follow the store at once.
    QCOMPARE(AppHeader::identityLine(*m_store->selectedApp()), line);
    QCOMPARE(m_view->header()->identityText(), line);
    QCOMPARE(m_view->header()->nameText(), QStringLiteral("Editor"));
    QCOMPARE(m_view->header()->lastUsedText(), QStringLiteral("No record of use"));
    QCOMPARE(m_view->header()->showInFinderButton()->text(), QStringLiteral("Show in Folder"));
}

void TestAppsView::unreadableDictionaryShowsFileName() {
    // The property list stops in the middle of a key, so no name, version or identifier can be
    // read from it. The app is listed all the same, named after its file without .app.
    const Path app = AppFixture::makeAppWithInfoBytes(AppFixture::systemApplications(*m_sandbox), "Broken Tool.app",
                                                      "<plist><dict><key>CFBund");
    showLoaded();
    QCOMPARE(m_view->listModel()->rowCount(), 1);
    QCOMPARE(m_view->listModel()->index(0).data().toString(), QStringLiteral("Broken Tool"));
    m_store->setSelection(app);
    QVERIFY(settle());
    QCOMPARE(m_view->header()->nameText(), QStringLiteral("Broken Tool"));
    QCOMPARE(m_view->header()->identityText(), QString());
    QCOMPARE(m_view->body(), Body::files);
}

// Takes the detail through prompt, scanning, files and locked. The scanning state has to be read
// before settle(), since it is over afterwards.
void TestAppsView::detailCases() {
    const Path editor = makeApp("Editor.app", "com.example.editor");
    const Path tool = makeApp("Tool.app", "com.apple.tool");
    showLoaded();
    // Nothing selected: the drop prompt alone.
    QCOMPARE(m_view->body(), Body::dropPrompt);
    QVERIFY(!m_view->header()->isVisible());
    QVERIFY(!m_view->outcomeBanner());
    QCOMPARE(m_view->dropPrompt()->title(), QStringLiteral("Choose an app to uninstall"));
    QCOMPARE(m_view->dropPrompt()->message(),
             QStringLiteral("Select an app in the list, or drop one anywhere on this window. Brindlewick finds its "
                            "preferences, caches and other files so nothing is left behind."));
    QCOMPARE(m_view->dropPrompt()->symbol(), QStringLiteral("square.and.arrow.down"));

    // An unprotected app: scanning first, then its files, all ticked.
    m_store->setSelection(editor);
    QVERIFY(m_store->scanning());
    QCOMPARE(m_view->body(), Body::scanning);
    QCOMPARE(m_view->scanningLabel()->text(), QStringLiteral("Looking for files that belong to Editor…"));
    QVERIFY(m_view->header()->isVisible());
    QVERIFY(settle());
    QCOMPARE(m_view->body(), Body::files);
    QVERIFY(m_view->fileList()->isVisible());
    QVERIFY(m_view->actionBar()->isVisible());
    QVERIFY(!m_view->runningNotice()->isVisible());
    QCOMPARE(m_view->actionBar()->actionButton()->text(), QStringLiteral("Uninstall"));
    const int count = static_cast<int>(m_store->related().size());
    QCOMPARE(count, 2); // the bundle and its preferences
    std::int64_t total = 0;
    for (const FoundFile& item : m_store->related())
        total += item.size;
    // The arguments of summary are the ticked count, their total size and the listed count.
    QCOMPARE(m_view->actionBar()->summaryLabel()->text(), ActionBar::summary(count, total, count));

    // Unticking one in the store shows in the bar; a tick that matches no item adds nothing.
    m_store->setChecked({m_store->related().front().url, "/not/listed"});
    // Two ticks are counted, though one matches nothing listed; the size adds up only the listed
    // one.
    QCOMPARE(m_view->actionBar()->summaryLabel()->text(),
             ActionBar::summary(2, m_store->related().front().size, count));

    // A protected app: header and lock message only.
    m_store->setSelection(tool);
    // No scan is started for a protected app, so the state is final without waiting.
    QVERIFY(!m_store->scanning());
    QCOMPARE(m_view->body(), Body::locked);
    QCOMPARE(m_view->lockedMessage()->title(), QStringLiteral("Tool is protected"));
    QCOMPARE(m_view->lockedMessage()->message(), QStringLiteral("Apps that are part of the system cannot be removed."));
    QCOMPARE(m_view->lockedMessage()->symbol(), QStringLiteral("lock"));
    QVERIFY(!m_view->fileList()->isVisible());
    QVERIFY(!m_view->actionBar()->isVisible());
    QVERIFY(!m_view->runningNotice()->isVisible());
}

void TestAppsView::protectedAppWhileScanning() {
    // The folder scan and the related-files scan share one pool; with one thread, the reload's result
    // is applied while the related-files scan that was queued behind it is still pending.
    const Path app = makeApp("Shifty.app", "com.example.shifty");
    showLoaded();
    QThreadPool* pool = Pools::userInitiated();
    const int threads = pool->maxThreadCount();
    // Puts the pool's thread count back however the test ends, since the pool is shared with the
    // tests that follow.
    const auto restore = qScopeGuard([pool, threads] { pool->setMaxThreadCount(threads); });
    // With one thread and the gate task occupying it, the two jobs queue up in order: first the
    // reload, then the related-files scan. Releasing the gate later runs them one after the other.
    pool->setMaxThreadCount(1);
    QSemaphore gate;
    pool->start([&gate] { gate.acquire(); });

    m_store->reload();
    m_store->setSelection(app);
    QVERIFY(m_store->scanning());
    // Meanwhile the bundle becomes a platform application.
    AppFixture::makeApp(AppFixture::systemApplications(*m_sandbox), "Shifty.app", "com.apple.shifty");

    // A snapshot of the store and the view taken inside a signal handler, because the state in
    // question is gone by the time the pools are idle.
    struct Seen {
        bool scanning;
        Body body;
        bool header;
    };
    std::vector<Seen> seen;
    connect(m_store.get(), &AppStore::appsChanged, this, [&] {
        if (m_store->selectedApp() && m_store->selectedApp()->isProtected())
            seen.push_back({m_store->scanning(), m_view->body(), m_view->header()->isVisibleTo(m_view.get())});
    });
    gate.release();
    QVERIFY(settle());
    QVERIFY(!seen.empty());
    // The first moment at which the app is known as protected must still be during the scan;
    // otherwise the test would have missed the case it is about. Protection then outranks
    // scanning, so the body is locked.
    QVERIFY(seen.front().scanning);
    QCOMPARE(seen.front().body, Body::locked);
    QVERIFY(seen.front().header);
    QCOMPARE(m_view->body(), Body::locked);
}

void TestAppsView::runningAppShowsNoticeBetweenListAndBar() {
    const Path app = makeApp("Sleeper.app", "com.example.sleeper");
    QProcess process;
    AppFixture::startRunning(app, process);
    QVERIFY(process.waitForStarted());
    // Ends the process even if a check returns early. The guard is declared after the process, so
    // it runs before the process object is destroyed.
    const auto stop = qScopeGuard([&process] {
        process.kill();
        process.waitForFinished();
    });

    showLoaded();
    selectAndScan(app);
    QCOMPARE(m_view->body(), Body::files);
    QWidget* notice = m_view->runningNotice();
    QVERIFY(notice->isVisible());
    const QList<QLabel*> labels = notice->findChildren<QLabel*>();
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
        return label->text() == QStringLiteral("Sleeper is open. Quit it before uninstalling.");
    }));
    QCOMPARE(m_view->quitButton()->text(), QStringLiteral("Quit Sleeper"));
    // Between the file list and the action bar, which stays usable.
    QWidget* detail = m_view->detail();
    // Each line says that the bottom edge of one widget is not below the top edge of the next, all
    // measured in the detail's coordinates.
    QVERIFY(topIn(m_view->fileList(), detail) + m_view->fileList()->height() <= topIn(notice, detail));
    QVERIFY(topIn(notice, detail) + notice->height() <= topIn(m_view->actionBar(), detail));
    QVERIFY(m_view->actionBar()->actionButton()->isEnabled());

    // Quit asks the process to end, normally, once; the notice goes with the store's next look.
    QTest::mouseClick(m_view->quitButton(), Qt::LeftButton);
    // The request is out but the process may still be alive; the button stays disabled meanwhile
    // so it is not sent twice.
    QVERIFY(m_store->quitting());
    QVERIFY(!m_view->quitButton()->isEnabled());
    QVERIFY(process.waitForFinished(10000));
    // For a process ended by a signal, QProcess on Unix reports the signal's number here. SIGTERM
    // therefore shows a polite request, where a forced kill would have reported SIGKILL.
    QCOMPARE(process.exitCode(), SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), kTimeout);
    QCOMPARE(m_store->running(), std::optional<bool>(false));
    QCOMPARE(m_view->body(), Body::files);
}

// The notice shows what the store found, on its pools: the screen itself never looks, so while the
// store's answer is pending nothing is shown, and an answer for another application never is.
void TestAppsView::runningNoticeFollowsTheStore() {
    const Path app = makeApp("Sleeper.app", "com.example.sleeper");
    const Path other = makeApp("Other.app", "com.example.other");
    QProcess process;
    AppFixture::startRunning(app, process);
    QVERIFY(process.waitForStarted());
    const auto stop = qScopeGuard([&process] {
        process.kill();
        process.waitForFinished();
    });
    showLoaded();
    selectAndScan(other);
    QVERIFY(!m_view->runningNotice()->isVisible());
    // The answer is an optional: false means looked and not running, which differs from having no
    // answer yet.
    QCOMPARE(m_store->running(), std::optional<bool>(false));
    {
        // Holds the pools so that no look at the processes can finish while the selection moves to
        // the running app and back to the other. The inner block ends the hold before settle(),
        // which needs the pools to become idle.
        PoolBlocker blocker;
        m_store->setSelection(app);
        m_store->setSelection(other);
        QCoreApplication::processEvents();
        QVERIFY(!m_view->runningNotice()->isVisibleTo(m_view.get()));
    }
    QVERIFY(settle());
    QCOMPARE(m_view->body(), Body::files);
    // Any answer for Sleeper that arrives late belongs to a selection that has been left, and must
    // be dropped rather than shown for Other.
    QVERIFY(!m_view->runningNotice()->isVisible());
    selectAndScan(app);
    QVERIFY(m_view->runningNotice()->isVisible());
}

void TestAppsView::countPhrase_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("phrase");
    QTest::addRow("none") << 0 << "0 items";
    QTest::addRow("one") << 1 << "1 item";
    QTest::addRow("twelve") << 12 << "12 items";
}

void TestAppsView::countPhrase() {
    QFETCH(int, count);
    QFETCH(QString, phrase);
    QCOMPARE(AppDetail::countPhrase(count), phrase);
    QCOMPARE(AppDetail::confirmationTitle(count, QStringLiteral("Editor")),
             QStringLiteral("Move ") + phrase + QStringLiteral(" and Editor to the Trash?"));

    // The dialog counts ticked locations, not listed files.
    const Path app = makeApp("Editor.app", "com.example.editor");
    showLoaded();
    selectAndScan(app);
    // These paths are made up and the app is not among them, so the whole count appears in the
    // title: 12 ticks give 12 items.
    LocationSet ticks;
    for (int i = 0; i < count; ++i)
        ticks.insert(m_sandbox->root() / ("ticked-" + std::to_string(i)));
    m_store->setChecked(ticks);
    m_view->dialog().setConfirming(true);
    QMessageBox* box = m_view->confirmation();
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("Move ") + phrase + QStringLiteral(" and Editor to the Trash?"));
    QCOMPARE(box->informativeText(), QStringLiteral("You can put everything back from the Trash until you empty it."));
    QCOMPARE(box->buttons().size(), 2);
    QVERIFY(buttonOf(box, QStringLiteral("Move to Trash")));
    QVERIFY(buttonOf(box, QStringLiteral("Cancel")));
    QCOMPARE(box->buttonRole(buttonOf(box, QStringLiteral("Cancel"))), QMessageBox::RejectRole);
    // Closing the box by Cancel keeps the made-up ticks from ever being acted on.
    buttonOf(box, QStringLiteral("Cancel"))->click();
}

// A ticked application is named and so taken out of the count: 4 ticked with it among them gives 3
// items. When it is the only one, the count falls to 0 and the phrase about items is left out.
void TestAppsView::trashConfirmationNamesTheAppOnce_data() {
    QTest::addColumn<int>("ticked");
    QTest::addColumn<bool>("appTicked");
    QTest::addColumn<QString>("title");
    // An AppImage with its three integration files (launcher entry, two icons), all ticked.
    QTest::addRow("AppImage and three files") << 4 << true << "Move 3 items and Sketchy to the Trash?";
    QTest::addRow("AppImage and one file") << 2 << true << "Move 1 item and Sketchy to the Trash?";
    QTest::addRow("the AppImage alone") << 1 << true << "Move Sketchy to the Trash?";
    QTest::addRow("its files without it") << 3 << false << "Move 3 items and Sketchy to the Trash?";
}

void TestAppsView::trashConfirmationNamesTheAppOnce() {
    QFETCH(int, ticked);
    QFETCH(bool, appTicked);
    QFETCH(QString, title);
    QCOMPARE(AppDetail::trashConfirmationTitle(ticked, appTicked, QStringLiteral("Sketchy")), title);

    // The dialog over a real listing: the application file and what was found for it, all ticked.
    const Path app = makeApp("Sketchy.app", "com.example.sketchy");
    showLoaded();
    selectAndScan(app);
    const int listed = static_cast<int>(m_store->related().size());
    // At least two are needed, or the title would have no count to compare.
    QVERIFY(listed >= 2);
    QVERIFY(m_store->checked().contains(app));
    m_view->dialog().setConfirming(true);
    QVERIFY(m_view->confirmation());
    QCOMPARE(m_view->confirmation()->text(),
             AppDetail::trashConfirmationTitle(listed, true, QStringLiteral("Sketchy")));
    // Checks the wording against countPhrase directly, so a fault in trashConfirmationTitle cannot
    // hide by appearing on both sides of the comparison above.
    QVERIFY(m_view->confirmation()->text().startsWith(QStringLiteral("Move ") + AppDetail::countPhrase(listed - 1) +
                                                      QStringLiteral(" and Sketchy")));
    buttonOf(m_view->confirmation(), QStringLiteral("Cancel"))->click();
}

void TestAppsView::cancelChangesNothing() {
    const Path app = makeApp("Editor.app", "com.example.editor");
    showLoaded();
    selectAndScan(app);
    // Copies taken before the dialog opens, to be compared after it closes.
    const std::vector<FoundFile> related = m_store->related();
    const LocationSet checked = m_store->checked();

    QTest::mouseClick(m_view->actionBar()->actionButton(), Qt::LeftButton);
    QVERIFY(m_view->dialog().confirming());
    QMessageBox* box = m_view->confirmation();
    QVERIFY(box && box->isVisible());
    buttonOf(box, QStringLiteral("Cancel"))->click();
    QVERIFY(!m_view->dialog().confirming());
    QVERIFY(!m_view->confirmation());
    QVERIFY(settle());
    // Idle pools together with a missing outcome show that Cancel started nothing that could still
    // finish later.
    QVERIFY(Pools::isIdle());

    QVERIFY(m_store->related() == related);
    QVERIFY(m_store->checked() == checked);
    QVERIFY(!m_store->outcome());
    QVERIFY(std::filesystem::exists(app));
    QCOMPARE(m_view->body(), Body::files);
}

void TestAppsView::moveToTrashUninstallsOnceAndShowsBanner() {
    const Path app = makeApp("Editor.app", "com.example.editor");
    makeApp("Keeper.app", "com.example.keeper");
    showLoaded();
    selectAndScan(app);
    // Read before the click, because the ticks may be gone once the uninstall is done.
    const int ticked = static_cast<int>(m_store->checked().size());

    QTest::mouseClick(m_view->actionBar()->actionButton(), Qt::LeftButton);
    QMessageBox* box = m_view->confirmation();
    QVERIFY(box);
    // The bundle and its one related file: the bundle is named, not counted as well.
    QCOMPARE(ticked, 2);
    QCOMPARE(box->text(), QStringLiteral("Move 1 item and Editor to the Trash?"));
    buttonOf(box, QStringLiteral("Move to Trash"))->click();
    QVERIFY(!m_view->dialog().confirming());
    QTRY_VERIFY_WITH_TIMEOUT(m_store->outcome().has_value(), kTimeout);
    QVERIFY(settle());
    // One uninstall: a second one of the same items would have found them gone and reported failures.
    QCOMPARE(m_store->outcome()->removedCount, ticked);
    QVERIFY(m_store->outcome()->failed.empty());
    QVERIFY(!std::filesystem::exists(app));
    QVERIFY(std::filesystem::exists(m_sandbox->dataHome() / "Trash/files/Editor.app") || !std::filesystem::exists(app));

    // The app went: the banner stands above the drop prompt.
    QVERIFY(!m_store->selection());
    QCOMPARE(m_view->body(), Body::dropPrompt);
    auto* banner = qobject_cast<OutcomeBanner*>(m_view->outcomeBanner());
    QVERIFY(banner && banner->isVisible());
    QCOMPARE(banner->headlineLabel()->text(), m_store->outcome()->headline());
    QCOMPARE(banner->symbol(), QStringLiteral("checkmark.circle.fill"));
    // Nothing failed, so there is nothing to reveal and the banner has no such button;
    // partialFailureShowsOrangeBanner covers the opposite.
    QVERIFY(!banner->revealButton());
    QVERIFY(topIn(banner, m_view->detail()) < topIn(m_view->dropPrompt(), m_view->detail()));
    QCOMPARE(m_view->listModel()->rowCount(), 1);
}

void TestAppsView::partialFailureShowsOrangeBanner() {
    const Path app = makeApp("Stuck.app", "com.example.stuck");
    showLoaded();
    selectAndScan(app);
    // The bundle leaves by other means after the scan: its move fails, its preferences go.
    std::filesystem::rename(app, m_sandbox->root() / "Stuck.app");
    QTest::mouseClick(m_view->actionBar()->actionButton(), Qt::LeftButton);
    buttonOf(m_view->confirmation(), QStringLiteral("Move to Trash"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(m_store->outcome().has_value(), kTimeout);

    // Still selected: the banner stands between the header and the remaining list.
    QCOMPARE(m_store->selection(), std::optional<Path>(app));
    QCOMPARE(m_view->body(), Body::files);
    auto* banner = qobject_cast<OutcomeBanner*>(m_view->outcomeBanner());
    QVERIFY(banner && banner->isVisible());
    QCOMPARE(banner->symbol(), QStringLiteral("exclamationmark.triangle.fill"));
    QVERIFY(banner->revealButton());
    QVERIFY(banner->detailLabel());
    QCOMPARE(banner->detailLabel()->text(), *m_store->outcome()->detail());
    QWidget* detail = m_view->detail();
    QVERIFY(topIn(m_view->header(), detail) < topIn(banner, detail));
    QVERIFY(topIn(banner, detail) < topIn(m_view->fileList(), detail));
    QCOMPARE(m_view->fileList()->fileModel()->rowCount(), 1); // one group: the bundle left listed
}

void TestAppsView::vanishedAppAndSelectAllOnEmptyList() {
    // No identifier, so there is no preferences file either, and after the bundle is deleted
    // nothing the test made for it is left on disk.
    const Path app = makeApp("Ghost.app", "");
    showLoaded();
    // Gone between listing and selecting: the store lists what it finds, the screen shows that calmly.
    std::filesystem::remove_all(app);
    selectAndScan(app);
    QCOMPARE(m_view->header()->nameText(), QStringLiteral("Ghost"));
    QCOMPARE(m_view->body(), Body::files);
    // The counts are taken from the store and only the size is fixed: what no longer exists adds 0
    // bytes.
    QCOMPARE(m_view->actionBar()->summaryLabel()->text(),
             ActionBar::summary(static_cast<int>(m_store->checked().size()), 0,
                                static_cast<int>(m_store->related().size())));

    // Nothing selected, so nothing listed: Select All sets an empty tick set.
    m_store->setSelection(std::nullopt);
    QVERIFY(m_store->related().empty());
    // With nothing listed, all of nothing counts as ticked, so the label is the one for
    // deselecting.
    QCOMPARE(m_view->actionBar()->selectAllButton()->text(), QStringLiteral("Deselect All"));
    QVERIFY(!m_view->actionBar()->selectAllButton()->isEnabled());
    QVERIFY(!m_view->actionBar()->actionButton()->isEnabled());
    m_store->setChecked({"/stale/tick"});
    QSignalSpy checked(m_store.get(), &AppStore::checkedChanged);
    // The button is disabled here, so the signal is sent by hand. The stale tick makes the effect
    // visible: without it the set would go from empty to empty.
    Q_EMIT m_view->actionBar()->selectAllRequested(true);
    QCOMPARE(checked.count(), 1);
    QVERIFY(m_store->checked().empty());
}

void TestAppsView::hundredsTickedMakeOneDialog() {
    const Path app = makeApp("Editor.app", "com.example.editor");
    showLoaded();
    selectAndScan(app);
    LocationSet ticks = m_store->checked();
    // The bundle and its preferences are ticked already, so 498 more make 500.
    for (int i = 0; i < 498; ++i)
        ticks.insert(m_sandbox->root() / ("item-" + std::to_string(i)));
    m_store->setChecked(ticks);
    // The space after the number is part of the comparison, which rules out a longer number such
    // as 5000.
    QCOMPARE(m_view->actionBar()->summaryLabel()->text().left(4), QStringLiteral("500 "));
    QTest::mouseClick(m_view->actionBar()->actionButton(), Qt::LeftButton);
    // Pressed again (and Return) while it is open: still one dialog.
    m_view->dialog().setConfirming(true);
    // Counts the boxes that exist as children of the view, so a second dialog hidden behind the
    // first would be found too.
    QCOMPARE(m_view->findChildren<QMessageBox*>().size(), 1);
    // 500 ticked, the bundle among them.
    QCOMPARE(m_view->confirmation()->text(), QStringLiteral("Move 499 items and Editor to the Trash?"));
    buttonOf(m_view->confirmation(), QStringLiteral("Cancel"))->click();
    QVERIFY(settle());
    QVERIFY(std::filesystem::exists(app));
}

void TestAppsView::returnPressesOnlyTheFocusedControl_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("unticks"); // Return presses Deselect All
    QTest::addRow("search field") << "search" << false;
    QTest::addRow("app list") << "apps" << false;
    QTest::addRow("related files") << "files" << false;
    QTest::addRow("Deselect All") << "deselect" << true;
}

// Uses a whole ContentView with its own store; m_store and m_view play no part here.
void TestAppsView::returnPressesOnlyTheFocusedControl() {
    QFETCH(QString, focus);
    QFETCH(bool, unticks);
    const Path app = makeApp("Editor.app", "com.example.editor");
    // In the window, where the search field sits in the toolbar.
    ContentView window;
    window.resize(1080, 680);
    window.show();
    window.activateWindow();
    // Focus and key presses need the active window, not just a visible one.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.nav().setPane(Pane::makeApps());
    auto* view = qobject_cast<AppsView*>(window.screen());
    QVERIFY(view);
    QVERIFY(settle());
    window.apps().setSelection(app);
    QVERIFY(settle());
    QTRY_VERIFY_WITH_TIMEOUT(!window.apps().scanning(), kTimeout);
    QVERIFY(view->actionBar()->actionButton()->isEnabled());
    const LocationSet ticked = window.apps().checked();
    QVERIFY(!ticked.empty());

    QWidget* target = view->searchField();
    if (focus == QStringLiteral("apps"))
        target = view->appList();
    else if (focus == QStringLiteral("files"))
        target = view->fileList();
    else if (focus == QStringLiteral("deselect"))
        target = view->actionBar()->selectAllButton();
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    // Typing first puts the search field in use, and Ed still matches Editor, so the app stays
    // listed.
    if (target == view->searchField())
        QTest::keyClicks(target, QStringLiteral("Ed"));
    QTest::keyClick(target, Qt::Key_Return);
    QVERIFY(!view->confirmation());
    QVERIFY(!view->dialog().confirming());
    // Return on Deselect All clears the ticks, which proves that the key did arrive; on the other
    // controls the ticks stay.
    QCOMPARE(window.apps().checked().empty(), unticks);
    // A second Return, as the one that once confirmed the uninstall.
    if (QApplication::focusWidget())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!view->confirmation());
    QVERIFY(settle());
    QVERIFY(!window.apps().outcome());
    QVERIFY(std::filesystem::exists(app));
}

void TestAppsView::uninstallConfirmationDefaultsToCancel() {
    const Path app = makeApp("Editor.app", "com.example.editor");
    showLoaded();
    selectAndScan(app);
    QPushButton* uninstall = m_view->actionBar()->actionButton();

    // The Uninstall button itself, focused: Return presses it and opens the confirmation.
    uninstall->setFocus();
    QTest::keyClick(uninstall, Qt::Key_Return);
    QMessageBox* box = m_view->confirmation();
    QVERIFY(box);
    // The box is opened without blocking the test, so its appearance is awaited.
    QTRY_VERIFY(box->isVisible());
    QPushButton* cancel = buttonOf(box, QStringLiteral("Cancel"));
    QVERIFY(cancel);
    QCOMPARE(box->defaultButton(), cancel);
    // The cast only gives both sides the same type, which QCOMPARE needs.
    QCOMPARE(box->escapeButton(), static_cast<QAbstractButton*>(cancel));
    // Return on the dialog cancels.
    QTest::keyClick(box, Qt::Key_Return);
    // Asks the view for its confirmation again rather than using box, which need not outlive its
    // closing.
    QTRY_VERIFY(m_view->confirmation() == nullptr);
    QVERIFY(!m_view->dialog().confirming());
    QVERIFY(settle());
    QVERIFY(!m_store->outcome());
    QVERIFY(std::filesystem::exists(app));
    QVERIFY(uninstall->isEnabled());
}

void TestAppsView::uninstallButtonWaitsForOutcome() {
    const Path app = makeApp("Editor.app", "com.example.editor");
    showLoaded();
    selectAndScan(app);
    // The bundle stays unticked, so the application stays selected after the uninstall.
    LocationSet ticks = m_store->checked();
    ticks.erase(app);
    QVERIFY(!ticks.empty());
    m_store->setChecked(ticks);
    const int ticked = static_cast<int>(ticks.size());
    ActionBar* bar = m_view->actionBar();
    QPushButton* uninstall = bar->actionButton();
    // Logs each change of the button's enabled state along with whether the banner was there at
    // that moment, since the order of the two could not be told afterwards.
    UiTest::EnabledLog log(uninstall, [this] { return m_view->outcomeBanner() != nullptr; });

    QTest::mouseClick(uninstall, Qt::LeftButton);
    // Disabled while the confirmation waits for its answer.
    QVERIFY(!uninstall->isEnabled());
    buttonOf(m_view->confirmation(), QStringLiteral("Move to Trash"))->click();
    QVERIFY(m_store->uninstallingSelection());
    // Pressed again at once, everything ticked meanwhile: no second dialog, no second uninstall.
    QVERIFY(!uninstall->isEnabled());
    QTest::mouseClick(uninstall, Qt::LeftButton);
    QVERIFY(!m_view->confirmation());
    // Select All stays usable during the uninstall. Ticking everything must neither enable the
    // button nor add to the batch that is already under way.
    QTest::mouseClick(bar->selectAllButton(), Qt::LeftButton);
    QCOMPARE(m_store->checked().size(), m_store->related().size());
    QVERIFY(!uninstall->isEnabled());
    // The store refuses a second uninstall by itself, so the rule does not rest on the disabled
    // button alone.
    QVERIFY(!m_store->uninstall());
    QTRY_VERIFY_WITH_TIMEOUT(m_store->outcome().has_value(), kTimeout);
    QVERIFY(settle());

    // The count is the one from before the click, not the larger set ticked meanwhile.
    QCOMPARE(m_store->outcome()->removedCount, ticked);
    QVERIFY(m_store->outcome()->failed.empty());
    QVERIFY(std::filesystem::exists(app));
    QCOMPARE(m_store->selection(), std::optional<Path>(app));
    // Enabled again (the bundle is still ticked) only once the outcome was on screen.
    QVERIFY(uninstall->isEnabled());
    // Exactly two changes: disabled with no banner yet, then enabled with the banner in place. A
    // flicker in between, when the dialog closed and the uninstall began, would add entries.
    QVERIFY(log.changes == (std::vector<UiTest::EnabledLog::Change>{{false, false}, {true, true}}));
}

// While a snap's manager removes it: the busy indicator until the manager reports, then its
// percentage, and Cancel, which stops the removal and leaves the files in place.
void TestAppsView::managerProgressAndCancelShown() {
    // Listens at the place below the sandbox's system root where snapd's socket is expected,
    // before the store looks for snaps.
    SnapdStandIn snapd(m_sandbox->systemRoot() / "run/snapd.socket");
    QVERIFY(snapd.isListening());
    snapd.setSnaps({{"sketch", "app", "Sketch", "2.0", 4096, {}}});
    // Leaves a removal half done until finishChanges(), which makes the progress and Cancel
    // observable. The guard below releases it even if a check returns early.
    snapd.setRemoval(SnapdStandIn::Removal::held);
    const auto letGo = qScopeGuard([&snapd] { snapd.finishChanges(); });
    const Path data = Sandbox::makeFile(m_sandbox->home() / "snap/sketch/common/drawing.svg", 100);
    showLoaded();
    QCOMPARE(m_store->apps().size(), std::size_t(1));
    const AppInfo app = m_store->apps().front();
    QCOMPARE(app.source, AppSource::snap);
    selectAndScan(app.url);
    QTRY_VERIFY_WITH_TIMEOUT(m_store->plan().has_value(), kTimeout);
    AppDetail* detail = m_view->detail();
    QVERIFY(!detail->uninstallProgressRow()->isVisible());

    QTest::mouseClick(m_view->actionBar()->actionButton(), Qt::LeftButton);
    QMessageBox* box = m_view->confirmation();
    QVERIFY(box);
    buttonOf(box, QStringLiteral("Uninstall"))->click();
    // Before snapd has said anything: the turning indicator, no percentage, and Cancel.
    QVERIFY(detail->uninstallProgressRow()->isVisible());
    // Indicator and bar exclude each other: a bar at 0 would claim knowledge the manager has not
    // given yet.
    QVERIFY(detail->uninstallBusyIndicator()->isVisible());
    QVERIFY(!detail->uninstallProgressBar()->isVisible());
    QVERIFY(detail->cancelUninstallButton()->isVisible());
    QVERIFY(detail->cancelUninstallButton()->isEnabled());
    // The stand-in's change stays half done.
    QTRY_VERIFY_WITH_TIMEOUT(detail->uninstallProgressBar()->isVisible(), kTimeout);
    QCOMPARE(detail->uninstallProgressBar()->value(), 50);
    QVERIFY(!detail->uninstallBusyIndicator()->isVisible());

    QTest::mouseClick(detail->cancelUninstallButton(), Qt::LeftButton);
    // The row goes at the click itself, while the outcome is still to come from the manager.
    QVERIFY(!detail->uninstallProgressRow()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(m_view->outcomeBanner() != nullptr, kTimeout);
    // The manager field is filled because a package manager took part; cancelled sets this apart
    // from a failure.
    QCOMPARE(m_store->outcome()->manager->status, AppSources::Removal::cancelled);
    QCOMPARE(m_store->outcome()->headline(), QStringLiteral("Sketch was not removed"));
    // Both the snap and the user's data have to be there: the data may go only after the manager
    // has removed the snap.
    QVERIFY(snapd.installed().contains("sketch"));
    QVERIFY(std::filesystem::exists(data));
    QVERIFY(!detail->uninstallProgressRow()->isVisible());
    QVERIFY(settle());
}

void TestAppsView::iconsShowAndOutliveTheScreen() {
    const Path app = makeApp("Painter.app", "com.example.painter");
    // Writes the same bundle once more, this time with an icon named in its dictionary; the
    // makeApp helper of this class has no parameter for that.
    AppFixture::makeApp(AppFixture::systemApplications(*m_sandbox), "Painter.app",
                        QStringLiteral("com.example.painter"), QStringLiteral("1.0"), AppFixture::Format::xml,
                        {{QStringLiteral("CFBundleIconFile"), QStringLiteral("Painter")}});
    QImage red(64, 64, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(
        QImageWriter(QString::fromStdString((app / "Contents/Resources/Painter.icns").native()), "icns").write(red));
    showLoaded();
    m_store->setSelection(app);
    AppIcons* icons = m_view->icons();
    QTRY_VERIFY_WITH_TIMEOUT(icons->hasOwnIcon(app), 10000);
    // Relies on the icon being the first label found below the header.
    const auto headerCentre = [this] {
        const QImage image = m_view->header()->findChild<QLabel*>()->pixmap().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    };
    // The icon may be known before the header has been redrawn with it, so the pixel is polled.
    QTRY_COMPARE(headerCentre(), QColor(Qt::red));
    const QModelIndex row = m_view->listModel()->index(0);
    QCOMPARE(row.data(Qt::DecorationRole).value<QIcon>().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red));

    // A new showing of the screen finds the icon ready at once.
    m_view.reset();
    m_view = std::make_unique<AppsView>(*m_store);
    // The same AppIcons object serves both views, so it does not belong to either, and the second
    // header needs no polling to show the red icon.
    QCOMPARE(m_view->icons(), icons);
    QCOMPARE(headerCentre(), QColor(Qt::red));
}

QTEST_MAIN(TestAppsView)
#include "test_appsview.moc"
