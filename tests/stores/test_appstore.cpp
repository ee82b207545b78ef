#include "AppFixture.h"
#include "AppStore.h"
#include "PoolBlocker.h"
#include "Pools.h"
#include "Sandbox.h"
#include "Settle.h"
#include "SnapdStandIn.h"
#include "TestGuards.h"
#include "fs/Disk.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using SortOrder = AppStore::SortOrder;
Q_DECLARE_METATYPE(AppStore::SortOrder::Value)

namespace {
constexpr int kTimeout = 20000;
constexpr auto kDay = 24h;

LocationSet locationsOf(const std::vector<FoundFile>& items) {
    LocationSet set;
    for (const FoundFile& item : items)
        set.insert(item.url);
    return set;
}

// Records the names of the published changes, in the order they came.
struct ChangeLog final {
    explicit ChangeLog(AppStore& store) {
        const auto record = [this, &store](auto signal, const char* name) {
            QObject::connect(&store, signal, &store, [this, name] { changes << QString::fromLatin1(name); });
        };
        record(&AppStore::appsChanged, "apps");
        record(&AppStore::loadingChanged, "loading");
        record(&AppStore::selectionChanged, "selection");
        record(&AppStore::relatedChanged, "related");
        record(&AppStore::checkedChanged, "checked");
        record(&AppStore::scanningChanged, "scanning");
        record(&AppStore::outcomeChanged, "outcome");
    }
    QStringList changes;
};
} // namespace

using AppFixture::namesOf;

// The app store against the real app scanner, related files finder, disk measurement and remover.
class TestAppStore final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sortOrderRawValues();
    void reloadPublishesThenMeasures();
    void reloadKeepsExtras();
    void visibleApps_data();
    void visibleApps();
    void sizeOrderWhileMeasuring();
    void selectionScansRelated();
    void staleRelatedResultDropped_data();
    void staleRelatedResultDropped();
    void uninstallRemovingBundle();
    void uninstallKeepingBundle_data();
    void uninstallKeepingBundle();
    void uninstallWithNothingTicked();
    void putBackBringsTheUninstalledBundleBack();
    void secondUninstallOfSameAppRefused();
    void quickSuccessionNeverSticks();
    void destroyedWhileWorking();
    void destroyedMidUninstall_data();
    void destroyedMidUninstall();
    void managerProgressAndCancel_data();
    void managerProgressAndCancel();
    void runningIsLookedAtOnThePools();
    void quitAsksThenLooksAgain();
    void staleRunningResultDropped_data();
    void staleRunningResultDropped();

private:
    // An application in the system folder, padded to roughly `bytes`, last used at `lastUsed`
    // (never used when absent), with one preferences file in the user's Library.
    Path makeApp(const char* fileName, const char* bundleID, std::int64_t bytes = 0,
                 std::optional<Date> lastUsed = std::nullopt, const Path& folder = {});
    void reloadAndMeasure(AppStore& store);
    // An application whose program is a copy of sleep(1), with that program started (and ended with
    // the test).
    Path makeRunningApp(const char* fileName, const char* bundleID, QProcess& process);
    void selectAndScan(AppStore& store, const Path& app);

    std::unique_ptr<Sandbox> m_sandbox;
    Date m_now;
};

void TestAppStore::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    // Whole seconds, so that a date set on a file compares equal to one worked out from `now`.
    m_now = Date(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()));
}

void TestAppStore::cleanup() {
    // Background work still running must not outlive the sandbox it reads.
    QVERIFY(settle());
    m_sandbox.reset();
}

Path TestAppStore::makeApp(const char* fileName, const char* bundleID, std::int64_t bytes, std::optional<Date> lastUsed,
                           const Path& folder) {
    const Path where = folder.empty() ? AppFixture::systemApplications(*m_sandbox) : folder;
    const Path bundle = AppFixture::makeApp(where, fileName, QString::fromLatin1(bundleID));
    if (bytes > 0)
        Sandbox::makeFile(bundle / "Contents/Resources/payload", bytes);
    // Last use is the executable's access time when it is later than its modification time.
    const Date modified = m_now - 3000 * kDay;
    Sandbox::setTimes(AppFixture::executableOf(bundle), lastUsed.value_or(modified), modified);
    AppFixture::makeLibraryEntry(AppFixture::userLibrary(*m_sandbox), "Preferences", std::string(bundleID) + ".plist");
    return bundle;
}

void TestAppStore::reloadAndMeasure(AppStore& store) {
    store.reload();
    QVERIFY(settle());
    QVERIFY(!store.loading());
    // Idle pools can be seen between two measurements of the chain, so wait for what must arrive:
    // a size for every application the folder scan finds.
    const Path folder = AppFixture::systemApplications(*m_sandbox);
    const auto measured = [&store, &folder] {
        return std::all_of(store.apps().begin(), store.apps().end(), [&folder](const AppInfo& app) {
            return app.size || app.url.parent_path() != folder || !std::filesystem::exists(app.url);
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(measured(), kTimeout);
    QVERIFY(settle());
}

void TestAppStore::selectAndScan(AppStore& store, const Path& app) {
    store.setSelection(app);
    QTRY_VERIFY_WITH_TIMEOUT(!store.scanning(), kTimeout);
    QVERIFY(!store.related().empty());
    // The look at whether it runs, started beside the scan, may still be out.
    QVERIFY(settle());
}

void TestAppStore::sortOrderRawValues() {
    const auto& all = SortOrder::allCases();
    QCOMPARE(all.size(), 3u);
    const QStringList raw{"Name", "Size", "Last Used"};
    for (std::size_t i = 0; i < all.size(); ++i) {
        QCOMPARE(all[i].rawValue(), raw[static_cast<qsizetype>(i)]);
        QCOMPARE(all[i].id(), all[i].rawValue());
        QCOMPARE(SortOrder::fromRawValue(raw[static_cast<qsizetype>(i)]), std::optional<SortOrder>(all[i]));
    }
    QCOMPARE(all[0], SortOrder(SortOrder::name));
    QCOMPARE(all[2], SortOrder(SortOrder::lastUsed));
    QVERIFY(!SortOrder::fromRawValue(QStringLiteral("name")));
    QVERIFY(!SortOrder::fromRawValue(QStringLiteral("LastUsed")));
    QVERIFY(!SortOrder::fromRawValue(QString()));
}

void TestAppStore::reloadPublishesThenMeasures() {
    makeApp("gamma.app", "com.example.gamma", 30'000);
    makeApp("Beta.app", "com.example.beta", 20'000);
    makeApp("alpha.app", "com.example.alpha", 10'000, std::nullopt, AppFixture::userApplications(*m_sandbox));

    AppStore store;
    QVERIFY(!store.didLoad());
    ChangeLog log(store);
    // Every publication of the list, as it was at that moment.
    std::vector<std::vector<AppInfo>> published;
    connect(&store, &AppStore::appsChanged, this, [&] { published.push_back(store.apps()); });

    store.reload();
    QVERIFY(store.loading());
    QVERIFY(store.didLoad());
    store.reload(); // ignored while the folder scan is pending
    QCOMPARE(log.changes, QStringList{"loading"});

    QTRY_VERIFY_WITH_TIMEOUT(!store.loading(), kTimeout);
    // The list is published before `loading` turns false, in name order, no size known yet.
    QCOMPARE(log.changes.mid(0, 3), (QStringList{"loading", "apps", "loading"}));
    QCOMPARE(namesOf(published.front()), (QStringList{"alpha", "Beta", "gamma"}));
    for (const AppInfo& app : published.front())
        QVERIFY(!app.size);

    // One publication per measurement, filling in one application after the other in name order.
    QTRY_COMPARE_WITH_TIMEOUT(published.size(), 4u, kTimeout);
    QVERIFY(settle());
    QCOMPARE(published.size(), 4u);
    for (std::size_t step = 1; step < published.size(); ++step) {
        for (std::size_t i = 0; i < published[step].size(); ++i)
            QCOMPARE(published[step][i].size.has_value(), i < step);
    }
    for (const AppInfo& app : store.apps())
        QCOMPARE(app.size, std::optional<std::int64_t>(Disk::size(app.url)));
    QVERIFY(store.didLoad());
}

void TestAppStore::reloadKeepsExtras() {
    makeApp("Mail Robot.app", "com.example.robot", 10'000);
    const Path doomed = makeApp("Doomed.app", "com.example.doomed", 40'000);
    const Path outside =
        makeApp("Aardvark.app", "com.example.aardvark", 10'000, std::nullopt, m_sandbox->root() / "Elsewhere");

    AppStore store;
    reloadAndMeasure(store);
    QCOMPARE(namesOf(store.apps()), (QStringList{"Doomed", "Mail Robot"}));
    const std::optional<std::int64_t> doomedSize = store.apps().front().size;
    QVERIFY(doomedSize.value_or(0) > 40'000);

    // Added from outside the application folders: appended, not measured.
    store.open(outside);
    QCOMPARE(namesOf(store.apps()), (QStringList{"Doomed", "Mail Robot", "Aardvark"}));
    QCOMPARE(*store.selection(), outside);
    QCOMPARE(store.selectedApp()->url, outside);

    // Deleted by other means: still listed after the next reload, with its old size.
    std::filesystem::remove_all(doomed);
    reloadAndMeasure(store);
    QCOMPARE(namesOf(store.apps()), (QStringList{"Aardvark", "Doomed", "Mail Robot"}));
    QVERIFY(!store.apps()[0].size);
    QCOMPARE(store.apps()[1].size, doomedSize);
    QVERIFY(store.apps()[2].size.has_value());

    // Opening a listed application only selects it.
    QSignalSpy apps(&store, &AppStore::appsChanged);
    store.open(doomed);
    QCOMPARE(apps.count(), 0);
    QCOMPARE(*store.selection(), doomed);
}

void TestAppStore::visibleApps_data() {
    QTest::addColumn<QString>("unusedAppDays"); // empty: nothing stored
    QTest::addColumn<QString>("search");
    QTest::addColumn<bool>("unusedOnly");
    QTest::addColumn<SortOrder::Value>("order");
    QTest::addColumn<QStringList>("expected");

    const QStringList all{"alpha", "Beta", "Delta", "Echo", "gamma", "Tide Chart"};
    QTest::addRow("everything by name") << ""
                                        << "" << false << SortOrder::name << all;
    // Protected applications never count as unused; never-used ones always do.
    QTest::addRow("unused, nothing stored: 180 days") << ""
                                                      << "" << true << SortOrder::name << QStringList{"Beta", "Delta"};
    QTest::addRow("unused, 0 stored: 180 days") << "0"
                                                << "" << true << SortOrder::name << QStringList{"Beta", "Delta"};
    // Tide Chart was last used exactly at the 30-day cutoff: not earlier, so not unused.
    QTest::addRow("unused, 30 days") << "30"
                                     << "" << true << SortOrder::name << QStringList{"Beta", "Delta", "Echo"};
    QTest::addRow("search ignores case") << ""
                                         << "chart" << false << SortOrder::name << QStringList{"Tide Chart"};
    QTest::addRow("search is not trimmed") << ""
                                           << "chart " << false << SortOrder::name << QStringList{};
    QTest::addRow("identifier is not searched") << ""
                                                << "com.example" << false << SortOrder::name << QStringList{};
    QTest::addRow("largest first") << ""
                                   << "" << false << SortOrder::size
                                   << QStringList{"gamma", "alpha", "Delta", "Echo", "Beta", "Tide Chart"};
    QTest::addRow("never used first, then oldest use")
        << ""
        << "" << false << SortOrder::lastUsed << QStringList{"Beta", "gamma", "Delta", "Echo", "Tide Chart", "alpha"};
    QTest::addRow("all three together") << "30"
                                        << "E" << true << SortOrder::lastUsed << QStringList{"Beta", "Delta", "Echo"};
}

void TestAppStore::visibleApps() {
    QFETCH(QString, unusedAppDays);
    QFETCH(QString, search);
    QFETCH(bool, unusedOnly);
    QFETCH(SortOrder::Value, order);
    QFETCH(QStringList, expected);

    makeApp("alpha.app", "com.example.alpha", 300'000, m_now - 10 * kDay);
    makeApp("Beta.app", "com.example.beta", 100'000);
    makeApp("gamma.app", "com.apple.gamma", 500'000, m_now - 400 * kDay);
    makeApp("Delta.app", "com.example.delta", 200'000, m_now - 200 * kDay);
    makeApp("Echo.app", "com.example.echo", 150'000, m_now - 60 * kDay);
    makeApp("Tide Chart.app", "com.example.tides", 50'000, m_now - 30 * kDay);

    AppStore store;
    reloadAndMeasure(store);
    store.setSearch(search);
    store.setUnusedOnly(unusedOnly);
    store.setSortOrder(order);
    // The setting is read at every evaluation: an evaluation before it changes must not stick.
    store.visibleApps(m_now);
    if (!unusedAppDays.isEmpty())
        m_sandbox->setSetting("unusedAppDays", unusedAppDays);
    QCOMPARE(namesOf(store.visibleApps(m_now)), expected);
    // The list itself stays in name order.
    QCOMPARE(namesOf(store.apps()), (QStringList{"alpha", "Beta", "Delta", "Echo", "gamma", "Tide Chart"}));
}

void TestAppStore::sizeOrderWhileMeasuring() {
    makeApp("Small.app", "com.example.small", 10'000);
    makeApp("Large.app", "com.example.large", 90'000);
    const Path outside = m_sandbox->root() / "Elsewhere";
    const Path zulu = makeApp("Zulu.app", "com.example.zulu", 50'000, std::nullopt, outside);
    const Path yak = makeApp("Yak.app", "com.example.yak", 50'000, std::nullopt, outside);

    AppStore store;
    reloadAndMeasure(store);
    // Opened applications are never measured: their sizes stay absent and count as 0.
    store.open(zulu);
    store.open(yak);
    store.setSortOrder(SortOrder::size);
    QCOMPARE(namesOf(store.visibleApps()), (QStringList{"Large", "Small", "Zulu", "Yak"}));
}

void TestAppStore::selectionScansRelated() {
    const Path alpha = makeApp("Alpha.app", "com.example.alpha", 10'000);
    const Path system = makeApp("Finder Helper.app", "com.apple.helper", 10'000);
    const Path preferences = AppFixture::userLibrary(*m_sandbox) / "Preferences/com.example.alpha.plist";
    AppStore store;
    reloadAndMeasure(store);

    ChangeLog log(store);
    store.setSelection(alpha);
    QVERIFY(store.scanning());
    QTRY_VERIFY_WITH_TIMEOUT(!store.scanning(), kTimeout);
    QCOMPARE(log.changes,
             (QStringList{"selection", "outcome", "related", "checked", "scanning", "related", "checked", "scanning"}));
    // The bundle first, and everything found ticked.
    QCOMPARE(store.related().front().url, alpha);
    QVERIFY(locationsOf(store.related()).contains(preferences));
    QCOMPARE(store.checked(), locationsOf(store.related()));

    // The same selection again does not rescan; a reload with a selection does.
    log.changes.clear();
    store.setSelection(alpha);
    QCOMPARE(log.changes, QStringList{"selection"});
    store.setChecked({alpha});
    reloadAndMeasure(store);
    QVERIFY(log.changes.contains(QStringLiteral("related")));
    QCOMPARE(store.checked(), locationsOf(store.related()));

    // A protected application clears everything and is never scanned.
    log.changes.clear();
    store.setSelection(system);
    QCOMPARE(log.changes, (QStringList{"selection", "outcome", "related", "checked"}));
    QVERIFY(store.related().empty() && store.checked().empty() && !store.scanning());
    QCOMPARE(store.selectedApp()->url, system);

    // A location that is not an application becomes the selection and matches no entry.
    const Path notAnApp = Sandbox::makeFile(m_sandbox->root() / "notes.txt", 100);
    selectAndScan(store, alpha);
    store.open(notAnApp);
    QCOMPARE(*store.selection(), notAnApp);
    QVERIFY(!store.selectedApp());
    QVERIFY(store.related().empty() && store.checked().empty() && !store.scanning());
    QCOMPARE(store.apps().size(), 2u);
}

void TestAppStore::staleRelatedResultDropped_data() {
    QTest::addColumn<QString>("then"); // what the selection moves to while the first scan runs
    QTest::addRow("another application") << "other";
    QTest::addRow("a protected application") << "protected";
    QTest::addRow("nothing") << "nothing";
    QTest::addRow("away and back") << "back";
}

void TestAppStore::staleRelatedResultDropped() {
    QFETCH(QString, then);
    const Path first = makeApp("First.app", "com.example.first", 20'000);
    const Path other = makeApp("Other.app", "com.example.other", 20'000);
    const Path system = makeApp("System Tool.app", "com.apple.tool", 20'000);
    AppStore store;
    reloadAndMeasure(store);
    // Every related list that was published.
    std::vector<std::vector<FoundFile>> published;
    connect(&store, &AppStore::relatedChanged, this, [&] {
        if (!store.related().empty())
            published.push_back(store.related());
    });

    store.setSelection(first);
    if (then == QLatin1String("other"))
        store.setSelection(other);
    else if (then == QLatin1String("protected"))
        store.setSelection(system);
    else if (then == QLatin1String("nothing"))
        store.setSelection(std::nullopt);
    else {
        store.setSelection(std::nullopt);
        store.setSelection(first);
    }

    QVERIFY(settle());
    // Nothing is left spinning, and only a result for the current selection was published, once.
    QVERIFY(!store.scanning());
    const Path expected = then == QLatin1String("other") ? other : first;
    const bool scanned = then == QLatin1String("other") || then == QLatin1String("back");
    QCOMPARE(published.size(), scanned ? 1u : 0u);
    if (scanned)
        QCOMPARE(published.front().front().url, expected);
    QCOMPARE(store.related().empty(), !scanned);
}

void TestAppStore::uninstallRemovingBundle() {
    const Path doomed = makeApp("Doomed.app", "com.example.doomed", 20'000);
    makeApp("Keeper.app", "com.example.keeper", 20'000);
    AppStore store;
    reloadAndMeasure(store);
    selectAndScan(store, doomed);
    const std::size_t related = store.related().size();
    QVERIFY(related >= 2);

    ChangeLog log(store);
    store.uninstall();
    QTRY_VERIFY_WITH_TIMEOUT(store.outcome().has_value(), kTimeout);
    // The clearing caused by the change of selection comes before the outcome, which survives it.
    QCOMPARE(log.changes,
             (QStringList{"related", "checked", "apps", "selection", "outcome", "related", "checked", "outcome"}));
    QCOMPARE(namesOf(store.apps()), QStringList{"Keeper"});
    QVERIFY(!store.selection());
    QVERIFY(store.related().empty() && store.checked().empty());
    QCOMPARE(store.outcome()->removedCount, static_cast<int>(related));
    QVERIFY(store.outcome()->failed.empty());
    QVERIFY(!store.outcome()->permanent);
    QVERIFY(!std::filesystem::exists(doomed));
}

void TestAppStore::uninstallKeepingBundle_data() {
    QTest::addColumn<bool>("locked"); // else the bundle vanished after the scan
    QTest::addRow("bundle vanished") << false;
    QTest::addRow("bundle in a locked folder") << true;
}

void TestAppStore::uninstallKeepingBundle() {
    QFETCH(bool, locked);
    const Path folder = AppFixture::userApplications(*m_sandbox) / "Locked";
    const Path app = makeApp("Stuck.app", "com.example.stuck", 20'000, std::nullopt, folder);
    const Path preferences = AppFixture::userLibrary(*m_sandbox) / "Preferences/com.example.stuck.plist";
    AppStore store;
    reloadAndMeasure(store);
    selectAndScan(store, app);
    QCOMPARE(store.checked(), (LocationSet{app, preferences}));
    if (locked) {
        AsOtherUser::openToEveryone(m_sandbox->root());
        ::chmod(folder.c_str(), 0555);
    } else {
        std::filesystem::rename(app, m_sandbox->root() / "Stuck.app");
    }

    {
        // Root may remove anything: the removal runs with the rights of "nobody" then.
        const std::optional<AsOtherUser> user = locked ? std::make_optional<AsOtherUser>() : std::nullopt;
        if (user && !user->effective())
            QSKIP("cannot drop root's rights here");
        store.uninstall();
        QTRY_VERIFY_WITH_TIMEOUT(store.outcome().has_value(), kTimeout);
    }
    ::chmod(folder.c_str(), 0755);
    // The application stays listed and selected; what did go leaves the list and the ticks.
    QCOMPARE(store.apps().size(), 1u);
    QCOMPARE(*store.selection(), app);
    QCOMPARE(locationsOf(store.related()), LocationSet{app});
    QCOMPARE(store.checked(), LocationSet{app});
    QCOMPARE(store.outcome()->removedCount, 1);
    QVERIFY(store.outcome()->failed == std::vector<Path>{app});
    QVERIFY(!std::filesystem::exists(preferences));
}

// The banner's Put Back after an uninstall: the bundle and its files return where they were, the
// list has the application again, and nothing else in the Trash moves.
void TestAppStore::putBackBringsTheUninstalledBundleBack() {
    const Path doomed = makeApp("Doomed.app", "com.example.doomed", 20'000);
    AppStore store;
    reloadAndMeasure(store);
    QVERIFY(!store.putBackLastUninstall()); // nothing was uninstalled yet
    selectAndScan(store, doomed);
    const std::vector<FoundFile> related = store.related();
    QVERIFY(store.uninstall());
    QTRY_VERIFY_WITH_TIMEOUT(store.outcome().has_value(), kTimeout);
    QVERIFY(settle());
    QCOMPARE(store.outcome()->trashed.size(), related.size());
    QVERIFY(!std::filesystem::exists(doomed));

    QSignalSpy trashChanged(&store, &AppStore::movedToTrash);
    QVERIFY(store.putBackLastUninstall());
    QVERIFY(!store.putBackLastUninstall()); // one at a time
    QTRY_VERIFY_WITH_TIMEOUT(store.outcome() && store.outcome()->putBack.has_value(), kTimeout);
    QVERIFY(settle());
    QCOMPARE(store.outcome()->removedCount, static_cast<int>(related.size()));
    QVERIFY(store.outcome()->failed.empty());
    for (const FoundFile& item : related)
        QVERIFY2(std::filesystem::exists(item.url), item.url.c_str());
    QCOMPARE(namesOf(store.apps()), QStringList{"Doomed"});
    QCOMPARE(trashChanged.count(), 1);
    // What was put back cannot be put back twice.
    QVERIFY(!store.putBackLastUninstall());
}

void TestAppStore::uninstallWithNothingTicked() {
    const Path app = makeApp("Alpha.app", "com.example.alpha", 20'000);
    AppStore store;
    reloadAndMeasure(store);
    selectAndScan(store, app);
    store.setChecked({"/not/listed"});
    QSignalSpy outcome(&store, &AppStore::outcomeChanged);
    store.uninstall();
    QVERIFY(Pools::isIdle());
    QCoreApplication::processEvents();
    QCOMPARE(outcome.count(), 0);
    QVERIFY(std::filesystem::exists(app));
}

void TestAppStore::secondUninstallOfSameAppRefused() {
    const Path doomed = makeApp("Doomed.app", "com.example.doomed", 20'000);
    const Path keeper = makeApp("Keeper.app", "com.example.keeper", 20'000);
    AppStore store;
    reloadAndMeasure(store);
    selectAndScan(store, doomed);
    const std::size_t related = store.related().size();
    QVERIFY(related >= 2);
    QVERIFY(!store.uninstallingSelection());
    // The bundle unticked at first, so the second press has an item that no uninstall holds.
    LocationSet withoutBundle = store.checked();
    withoutBundle.erase(doomed);
    store.setChecked(withoutBundle);

    QSignalSpy uninstalling(&store, &AppStore::uninstallingChanged);
    QSignalSpy outcome(&store, &AppStore::outcomeChanged);
    QVERIFY(store.uninstall());
    QVERIFY(store.isUninstalling(doomed));
    QVERIFY(store.uninstallingSelection());
    QVERIFY(!store.isUninstalling(keeper));
    QCOMPARE(uninstalling.count(), 1);
    // Pressed again while the first runs: refused, even with the ticks written again.
    QVERIFY(!store.uninstall());
    store.setChecked(locationsOf(store.related()));
    QVERIFY(!store.uninstall());
    QCOMPARE(uninstalling.count(), 1);

    QVERIFY(settle());
    QCOMPARE(uninstalling.count(), 2);
    QVERIFY(!store.isUninstalling(doomed));
    // One outcome, counting every item it took once; the bundle stayed, and so did the selection.
    QCOMPARE(outcome.count(), 1);
    QVERIFY(store.outcome().has_value());
    QCOMPARE(store.outcome()->removedCount, static_cast<int>(related) - 1);
    QVERIFY(store.outcome()->failed.empty());
    QVERIFY(std::filesystem::exists(doomed));
    QCOMPARE(locationsOf(store.related()), LocationSet{doomed});

    // Once the outcome is in, the application takes an uninstall again.
    QVERIFY(store.uninstall());
    QVERIFY(settle());
    QCOMPARE(store.outcome()->removedCount, 1);
    QVERIFY(store.outcome()->failed.empty());
    QCOMPARE(namesOf(store.apps()), QStringList{"Keeper"});
    QVERIFY(!std::filesystem::exists(doomed));
    QVERIFY(std::filesystem::exists(keeper));
}

void TestAppStore::quickSuccessionNeverSticks() {
    const Path alpha = makeApp("Alpha.app", "com.example.alpha", 20'000);
    const Path beta = makeApp("Beta.app", "com.example.beta", 20'000);
    const Path system = makeApp("System Tool.app", "com.apple.tool", 20'000);
    AppStore store;
    reloadAndMeasure(store);

    for (int round = 0; round < 5; ++round) {
        store.setSelection(alpha);
        store.reload();
        store.setSelection(beta);
        store.uninstall(); // nothing found yet: does nothing
        store.reload();
        store.setSelection(round % 2 ? system : alpha);
        QCoreApplication::processEvents();
    }
    QVERIFY(settle());
    QVERIFY(!store.loading() && !store.scanning());
    // The last selection (alpha) got its own related items.
    QCOMPARE(store.related().front().url, alpha);
    QCOMPARE(store.apps().size(), 3u);
}

void TestAppStore::destroyedWhileWorking() {
    const Path alpha = makeApp("Alpha.app", "com.example.alpha", 20'000);
    auto store = std::make_unique<AppStore>();
    reloadAndMeasure(*store);
    selectAndScan(*store, alpha);
    int published = 0;
    for (auto signal : {&AppStore::appsChanged, &AppStore::relatedChanged, &AppStore::outcomeChanged})
        connect(store.get(), signal, this, [&published] { ++published; });

    store->uninstall();
    store->reload();
    store->open(alpha);
    store.reset();
    // The results arrive with nobody to take them: no crash, and nothing is applied.
    QVERIFY(settle());
    QCOMPARE(published, 0);
}

void TestAppStore::destroyedMidUninstall_data() {
    QTest::addColumn<bool>("queued"); // else it may be anywhere in its work
    QTest::addRow("still queued") << true;
    QTest::addRow("under way") << false;
}

// Closing the window during an uninstall: the store asks the work to stop and waits for it a
// bounded while. Every item is then either where it was, or wholly in the Trash with its record;
// work that had not started moves nothing.
void TestAppStore::destroyedMidUninstall() {
    QFETCH(bool, queued);
    const Path trash = m_sandbox->dataHome() / "Trash";
    const auto trashedNow = [&trash] {
        std::vector<Path> entries;
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(trash / "files", error);
             !error && it != std::filesystem::directory_iterator(); it.increment(error))
            entries.push_back(it->path());
        return entries;
    };
    // Several tries of the race; each outcome is checked, whatever the timing gave.
    const int attempts = queued ? 1 : 5;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::string id = "com.example.doomed" + std::to_string(attempt);
        const Path doomed = makeApp(("Doomed" + std::to_string(attempt) + ".app").c_str(), id.c_str(), 20'000);
        for (const char* folder : {"Caches", "Application Support", "Logs"})
            AppFixture::makeLibraryEntry(AppFixture::userLibrary(*m_sandbox), folder, id);
        auto store = std::make_unique<AppStore>();
        reloadAndMeasure(*store);
        selectAndScan(*store, doomed);
        const std::vector<FoundFile> items = store->related();
        QVERIFY(items.size() >= 4);
        const std::size_t trashedBefore = trashedNow().size();
        {
            std::optional<PoolBlocker> blocker;
            if (queued)
                blocker.emplace(Pools::standard());
            QVERIFY(store->uninstall());
            store.reset();
        }
        QVERIFY(settle());
        std::size_t inPlace = 0;
        for (const FoundFile& item : items)
            inPlace += std::filesystem::exists(item.url) ? 1 : 0;
        // What left its place is in the Trash, each with its record and whole.
        const std::vector<Path> trashed = trashedNow();
        for (const Path& entry : trashed) {
            const Path record = trash / "info" / (entry.filename().native() + ".trashinfo");
            QVERIFY2(std::filesystem::exists(record), record.c_str());
        }
        QCOMPARE(trashed.size() - trashedBefore, items.size() - inPlace);
        if (std::filesystem::exists(trash / "files" / doomed.filename()))
            QVERIFY(std::filesystem::exists(trash / "files" / doomed.filename() / "Contents/Resources/payload"));
        if (queued)
            QCOMPARE(inPlace, items.size());
    }
}

void TestAppStore::managerProgressAndCancel_data() {
    QTest::addColumn<bool>("cancel");
    QTest::addRow("followed to the end") << false;
    QTest::addRow("cancelled") << true;
}

// A snap removed by (a stand-in for) snapd: its manager's progress is published, and Cancel stops it
// before anything was removed, its files staying in place.
void TestAppStore::managerProgressAndCancel() {
    QFETCH(bool, cancel);
    SnapdStandIn snapd(m_sandbox->systemRoot() / "run/snapd.socket");
    QVERIFY(snapd.isListening());
    snapd.setSnaps({{"sketch", "app", "Sketch", "2.0", 4096, {}}});
    snapd.setRemoval(SnapdStandIn::Removal::held);
    const auto letGo = qScopeGuard([&snapd] { snapd.finishChanges(); });
    const Path data = Sandbox::makeFile(m_sandbox->home() / "snap/sketch/common/drawing.svg", 100);
    AppStore store;
    reloadAndMeasure(store);
    const auto snap = std::find_if(store.apps().begin(), store.apps().end(),
                                   [](const AppInfo& app) { return app.source == AppSource::snap; });
    QVERIFY(snap != store.apps().end());
    const AppInfo app = *snap;
    selectAndScan(store, app.url);
    QTRY_VERIFY_WITH_TIMEOUT(store.plan().has_value(), kTimeout);
    QVERIFY(store.checked().contains(app.url));
    QCOMPARE(store.uninstallPercent(), -1);
    QVERIFY(!store.uninstallCancellable());
    QVERIFY(!store.cancelUninstall());

    QSignalSpy progressChanges(&store, &AppStore::uninstallProgressChanged);
    QVERIFY(store.uninstall());
    // Offered from the start, before the manager says anything.
    QVERIFY(store.uninstallCancellable());
    QCOMPARE(store.uninstallPercent(), -1);
    // The stand-in's change stays half done until let go or aborted.
    QTRY_COMPARE_WITH_TIMEOUT(store.uninstallPercent(), 50, kTimeout);
    QVERIFY(progressChanges.size() >= 2);
    if (cancel) {
        QVERIFY(store.cancelUninstall());
        QVERIFY(!store.uninstallCancellable());
        QVERIFY(!store.cancelUninstall());
    } else {
        snapd.finishChanges();
    }
    QTRY_VERIFY_WITH_TIMEOUT(store.outcome().has_value(), kTimeout);
    QVERIFY(store.outcome()->manager);
    QCOMPARE(store.outcome()->manager->status, cancel ? AppSources::Removal::cancelled : AppSources::Removal::removed);
    QCOMPARE(snapd.installed().contains("sketch"), cancel);
    // Its data moves only once it has gone.
    QCOMPARE(std::filesystem::exists(data), cancel);
    QCOMPARE(store.uninstallPercent(), -1);
    QVERIFY(!store.uninstallCancellable());
}

Path TestAppStore::makeRunningApp(const char* fileName, const char* bundleID, QProcess& process) {
    const Path app = makeApp(fileName, bundleID, 10'000);
    AppFixture::startRunning(app, process);
    return app;
}

void TestAppStore::runningIsLookedAtOnThePools() {
    QProcess process;
    const Path sleeper = makeRunningApp("Sleeper.app", "com.example.sleeper", process);
    const auto stop = qScopeGuard([&process] {
        process.kill();
        process.waitForFinished();
    });
    QVERIFY(process.waitForStarted());
    const Path idle = makeApp("Idle.app", "com.example.idle", 10'000);
    const Path system = makeApp("System Tool.app", "com.apple.tool", 10'000);
    AppStore store;
    reloadAndMeasure(store);
    QVERIFY(!store.running());

    {
        // The pool's threads are held: the answer cannot come from anywhere else.
        PoolBlocker blocker;
        store.setSelection(sleeper);
        QCoreApplication::processEvents();
        QVERIFY(!store.running());
    }
    QSignalSpy changes(&store, &AppStore::runningChanged);
    QVERIFY(changes.wait(kTimeout));
    QCOMPARE(store.running(), std::optional<bool>(true));
    QVERIFY(settle());

    // Another application: the answer for the first goes at once, its own follows.
    store.setSelection(idle);
    QVERIFY(!store.running());
    QVERIFY(settle());
    QCOMPARE(store.running(), std::optional<bool>(false));
    // A protected application, nothing and a location that is no application are not looked at.
    for (const std::optional<Path>& selection :
         {std::optional<Path>(system), std::optional<Path>(), std::optional<Path>(m_sandbox->root() / "nothing")}) {
        store.setSelection(idle);
        QVERIFY(settle());
        store.setSelection(selection);
        QVERIFY(!store.running());
        store.checkRunning();
        QVERIFY(settle());
        QVERIFY(!store.running());
        QVERIFY(!store.quitSelection());
    }

    // A reload keeps the answer for the same selection while it looks again.
    store.setSelection(sleeper);
    QVERIFY(settle());
    QCOMPARE(store.running(), std::optional<bool>(true));
    store.reload();
    QVERIFY(settle());
    QCOMPARE(store.running(), std::optional<bool>(true));
    QCOMPARE(process.state(), QProcess::Running); // looking asks nothing of it
}

void TestAppStore::quitAsksThenLooksAgain() {
    QProcess process;
    QProcess other;
    const Path sleeper = makeRunningApp("Sleeper.app", "com.example.sleeper", process);
    const Path napper = makeRunningApp("Napper.app", "com.example.napper", other);
    const auto stop = qScopeGuard([&] {
        for (QProcess* each : {&process, &other}) {
            each->kill();
            each->waitForFinished();
        }
    });
    QVERIFY(process.waitForStarted() && other.waitForStarted());
    AppStore store;
    reloadAndMeasure(store);
    store.setSelection(sleeper);
    QVERIFY(settle());
    QCOMPARE(store.running(), std::optional<bool>(true));

    QSignalSpy changes(&store, &AppStore::runningChanged);
    QVERIFY(store.quitSelection());
    QCOMPARE(changes.size(), 1);
    QVERIFY(store.quitting());
    // Asked once: a second press, and a look meanwhile, wait for the answer of the first.
    QVERIFY(!store.quitSelection());
    store.checkRunning();
    QVERIFY(process.waitForFinished(kTimeout));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QCOMPARE(process.exitCode(), SIGTERM); // asked, not killed
    QTRY_VERIFY_WITH_TIMEOUT(!store.quitting(), kTimeout);
    QCOMPARE(store.running(), std::optional<bool>(false));
    QVERIFY(settle());
    QCOMPARE(store.running(), std::optional<bool>(false));
    QCOMPARE(other.state(), QProcess::Running); // only that application was asked

    // Selected away while it quits: its answer is not published for the other application, and the
    // quit still counts when it is selected again.
    store.setSelection(napper);
    QVERIFY(settle());
    QVERIFY(store.quitSelection());
    store.setSelection(sleeper);
    QVERIFY(!store.quitting());
    store.setSelection(napper);
    QVERIFY(store.quitting());
    QVERIFY(other.waitForFinished(kTimeout));
    QTRY_VERIFY_WITH_TIMEOUT(!store.quitting(), kTimeout);
    QVERIFY(settle());
    QCOMPARE(store.running(), std::optional<bool>(false));
}

void TestAppStore::staleRunningResultDropped_data() {
    QTest::addColumn<QString>("then");     // what the selection moves to while the first look waits
    QTest::addColumn<QString>("expected"); // "yes", "no" or "" (absent)
    QTest::addRow("another application") << "other"
                                         << "no";
    QTest::addRow("a protected application") << "protected"
                                             << "";
    QTest::addRow("nothing") << "nothing"
                             << "";
    QTest::addRow("no application") << "elsewhere"
                                    << "";
    QTest::addRow("away and back") << "back"
                                   << "yes";
}

void TestAppStore::staleRunningResultDropped() {
    QFETCH(QString, then);
    QFETCH(QString, expected);
    QProcess process;
    const Path sleeper = makeRunningApp("Sleeper.app", "com.example.sleeper", process);
    const auto stop = qScopeGuard([&process] {
        process.kill();
        process.waitForFinished();
    });
    QVERIFY(process.waitForStarted());
    const Path other = makeApp("Other.app", "com.example.other", 10'000);
    const Path system = makeApp("System Tool.app", "com.apple.tool", 10'000);
    AppStore store;
    reloadAndMeasure(store);
    // Every answer published, with the selection it was published under.
    std::vector<std::pair<std::optional<Path>, std::optional<bool>>> published;
    connect(&store, &AppStore::runningChanged, this,
            [&] { published.emplace_back(store.selection(), store.running()); });

    {
        // Both looks wait in the queue and then run side by side, finishing in either order.
        PoolBlocker blocker;
        store.setSelection(sleeper);
        if (then == u"other")
            store.setSelection(other);
        else if (then == u"protected")
            store.setSelection(system);
        else if (then == u"nothing")
            store.setSelection(std::nullopt);
        else if (then == u"elsewhere")
            store.setSelection(m_sandbox->root() / "nothing");
        else {
            store.setSelection(std::nullopt);
            store.setSelection(sleeper);
        }
        QVERIFY(!store.running());
    }
    QVERIFY(settle());
    const std::optional<bool> wanted = expected.isEmpty() ? std::nullopt : std::optional<bool>(expected == u"yes");
    QCOMPARE(store.running(), wanted);
    // Only the running application was ever said to run.
    for (const auto& [selection, running] : published) {
        if (running.value_or(false))
            QCOMPARE(selection, std::optional<Path>(sleeper));
    }
}

QTEST_GUILESS_MAIN(TestAppStore)
#include "test_appstore.moc"
