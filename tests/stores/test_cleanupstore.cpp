#include "CleanupStore.h"
#include "PkexecStandIn.h"
#include "Pools.h"
#include "Sandbox.h"
#include "Settle.h"
#include "base/Format.h"
#include "trash/Trash.h"
#include "trash/TrashInfo.h"

#include <QScopeGuard>
#include <QSemaphore>

#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

using Category = CleanCategory;
Q_DECLARE_METATYPE(CleanCategory::Value)

namespace {
constexpr int kTimeout = 20000;

// A category carried by a signal argument (the type has no default value, so QVariant::value cannot make one).
CleanCategory categoryOf(const QVariant& argument) {
    return *static_cast<const CleanCategory*>(argument.constData());
}

LocationSet locationsOf(const std::vector<FoundFile>& items) {
    LocationSet set;
    for (const FoundFile& item : items)
        set.insert(item.url);
    return set;
}

bool lists(const CleanupStore::State& state, const Path& location) {
    return locationsOf(state.items).contains(location);
}

// Records the record of one category every time `states` changes, to check what was published in which order.
struct StateLog final {
    StateLog(CleanupStore& store, Category category) {
        QObject::connect(&store, &CleanupStore::statesChanged, &store,
                         [this, &store, category] { records.push_back(store.state(category)); });
    }
    std::vector<CleanupStore::State> records;
};
} // namespace

// The cleanup store against the real scanner and remover, on small homes made for each test.
class TestCleanupStore final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsEmptyWithVolume();
    void derivedValuesFromRecords();
    void perCategorySignalSaysWhetherItemsChanged();
    void scanAllTicksBySafety();
    void scanLifecycle();
    void removalLeavesEveryList();
    void removalOfVanishedItemFails();
    void removalWithNothingTickedDoesNothing();
    void twoRemovalsApplyTheirOwnResults();
    void secondRemovalOfSameCategoryRefused();
    void removalLeavesOutItemsAnotherHolds();
    void trashRescanRule_data();
    void trashRescanRule();
    void systemRemovalGoesThroughItsTools_data();
    void systemRemovalGoesThroughItsTools();
    void destroyedWhileWorking();
    void emptyingTheTrashCountsAndStops();

private:
    Path home() const { return m_sandbox->home(); }
    Path trashFiles() const { return FileSystem::homeTrashFiles(); }
    Path cache(const char* name, std::int64_t bytes) const {
        return Sandbox::makeFile(home() / "Library/Caches" / name / "data.bin", bytes).parent_path();
    }
    void scanAndWait(CleanupStore& store, Category category);

    std::unique_ptr<Sandbox> m_sandbox;
};

void TestCleanupStore::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
}

void TestCleanupStore::cleanup() {
    // Background work still running must not outlive the sandbox it reads.
    QVERIFY(settle());
    m_sandbox.reset();
}

void TestCleanupStore::scanAndWait(CleanupStore& store, Category category) {
    store.scan(category);
    QTRY_VERIFY_WITH_TIMEOUT(!store.state(category).scanning, kTimeout);
}

void TestCleanupStore::startsEmptyWithVolume() {
    CleanupStore store;
    QVERIFY(store.states().empty());
    QVERIFY(store.volume().has_value());
    QVERIFY(store.volume()->total > 0);
    QVERIFY(store.volume()->free <= store.volume()->total);
    QVERIFY(!store.hasScanned());
    QVERIFY(!store.isScanningAny());
    QCOMPARE(store.safeTotal(), 0);
    for (const CleanCategory category : CleanCategory::allCases())
        QVERIFY(store.state(category) == CleanupStore::State{});
}

void TestCleanupStore::derivedValuesFromRecords() {
    CleanupStore store;
    QSignalSpy changed(&store, &CleanupStore::statesChanged);

    CleanupStore::State caches;
    caches.items = {{"/c/a", 10, "App Caches", {}}, {"/c/b", 20, "App Caches", {}}};
    caches.checked = {"/c/a", "/c/ghost"}; // a tick matching nothing adds nothing
    QCOMPARE(caches.checkedSize(), 10);
    store.setState(Category::caches, caches);

    CleanupStore::State large;
    large.items = {{"/d/big", 1000, "Downloads", {}}};
    large.checked = {"/d/big"};
    large.scanning = true;
    store.setState(Category::largeFiles, large);

    CleanupStore::State trash;
    trash.scanned = true;
    trash.items = {{"/t/x", 5, "Trash", {}}};
    store.setState(Category::trash, trash);

    // Every write notifies, even one that changes nothing.
    store.setState(Category::trash, trash);
    QCOMPARE(changed.count(), 4);

    QVERIFY(store.state(Category::caches) == caches);
    // Unticked items of safe categories count; nothing of the other five.
    QCOMPARE(store.safeTotal(), 35);
    QVERIFY(store.hasScanned());
    QVERIFY(store.isScanningAny());
    large.scanning = false;
    store.setState(Category::largeFiles, large);
    QVERIFY(!store.isScanningAny());
}

void TestCleanupStore::perCategorySignalSaysWhetherItemsChanged() {
    const Path kept = cache("org.example.kept", 40'000);
    const Path gone = cache("org.example.gone", 20'000);
    CleanupStore store;
    QVERIFY(store.record(Category::logs) == CleanupStore::State{});
    QSignalSpy changed(&store, &CleanupStore::stateChanged);
    const auto last = [&changed] {
        const QList<QVariant> arguments = changed.takeLast();
        return std::pair(categoryOf(arguments.at(0)), arguments.at(1).toBool());
    };

    store.scan(Category::caches);
    QCOMPARE(last(), std::pair(CleanCategory(Category::caches), false)); // only the scanning flag
    QTRY_VERIFY_WITH_TIMEOUT(!store.record(Category::caches).scanning, kTimeout);
    QCOMPARE(last(), std::pair(CleanCategory(Category::caches), true));
    const CleanupStore::State& record = store.record(Category::caches);
    QVERIFY(record == store.state(Category::caches));
    QCOMPARE(record.items.size(), 2u);

    CleanupStore::State untick = store.state(Category::caches);
    untick.checked = {kept};
    store.setState(Category::caches, untick);
    QCOMPARE(last(), std::pair(CleanCategory(Category::caches), false));
    untick.items.pop_back();
    store.setState(Category::caches, untick);
    QCOMPARE(last(), std::pair(CleanCategory(Category::caches), true));
    untick.items.back().size += 1; // same location, another size: a changed list
    store.setState(Category::caches, untick);
    QCOMPARE(last(), std::pair(CleanCategory(Category::caches), true));
    QSignalSpy states(&store, &CleanupStore::statesChanged);
    store.setChecked(Category::caches, {});
    QCOMPARE(last(), std::pair(CleanCategory(Category::caches), false));
    QCOMPARE(states.count(), 1);
    QVERIFY(store.record(Category::caches).checked.empty());
    QCOMPARE(store.record(Category::caches).items, untick.items);
    store.setChecked(Category::caches, {kept});

    // A removal announces every record it rewrote, with a changed list only where an item left it.
    CleanupStore::State logs;
    logs.scanned = true;
    store.setState(Category::logs, logs);
    changed.clear();
    store.remove(Category::caches);
    QTRY_VERIFY_WITH_TIMEOUT(store.record(Category::caches).outcome.has_value(), kTimeout);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(categoryOf(changed.at(0).at(0)), CleanCategory(Category::caches));
    QCOMPARE(changed.at(0).at(1).toBool(), true);
    QCOMPARE(categoryOf(changed.at(1).at(0)), CleanCategory(Category::logs));
    QCOMPARE(changed.at(1).at(1).toBool(), false);
    QVERIFY(!std::filesystem::exists(kept));
    QVERIFY(std::filesystem::exists(gone));
}

void TestCleanupStore::scanAllTicksBySafety() {
    m_sandbox->setSetting("largeFileMB", QStringLiteral("1"));
    const Path caches = cache("org.example.viewer", 40'000);
    const Path log = Sandbox::makeFile(home() / "Library/Logs/viewer.log", 20'000);
    const Path developer = Sandbox::makeFile(home() / ".npm/_cacache/index", 30'000).parent_path();
    const Path installer = Sandbox::makeFile(home() / "Desktop/setup.pkg", 12'000);
    const Path large = Sandbox::makeFile(home() / "Documents/movie.bin", 2'000'000);
    const Path backup =
        Sandbox::makeFile(home() / "Library/Application Support/MobileSync/Backup/device1/Manifest.db", 16'000)
            .parent_path();
    const Path trashed = Sandbox::makeFile(trashFiles() / "old.txt", 8'000);
    const std::map<Category, Path> expected{
        {Category::caches, caches},        {Category::logs, log},         {Category::developer, developer},
        {Category::installers, installer}, {Category::largeFiles, large}, {Category::iosBackups, backup},
        {Category::trash, trashed},
    };

    CleanupStore store;
    QSignalSpy changed(&store, &CleanupStore::statesChanged);
    QSignalSpy volume(&store, &CleanupStore::volumeChanged);
    std::vector<Category> started;
    connect(&store, &CleanupStore::statesChanged, this, [&] {
        if (started.size() < CleanCategory::count)
            started.push_back(static_cast<Category>(store.states().rbegin()->first));
    });

    store.scanAll();
    // All ten started in one turn, in the declared order, before any result arrived.
    QCOMPARE(changed.count(), 10);
    QVERIFY(started == std::vector<Category>(CleanCategory::allCases().begin(), CleanCategory::allCases().end()));
    for (const CleanCategory category : CleanCategory::allCases()) {
        QVERIFY(store.state(category).scanning);
        QVERIFY(!store.state(category).scanned);
    }
    QVERIFY(store.isScanningAny());
    QVERIFY(!store.hasScanned());

    QTRY_VERIFY_WITH_TIMEOUT(!store.isScanningAny(), kTimeout);
    QCOMPARE(changed.count(), 20); // one result each
    QVERIFY(store.hasScanned());
    QCOMPARE(volume.count(), 0); // scans never measure the volume again

    for (const CleanCategory category : CleanCategory::allCases()) {
        const CleanupStore::State state = store.state(category);
        QVERIFY2(state.scanned && !state.scanning, category.rawValue().data());
        QVERIFY(!state.outcome);
        const auto wanted = expected.find(category);
        if (wanted == expected.end())
            continue;
        QVERIFY2(lists(state, wanted->second), category.rawValue().data());
        // Safe categories start all ticked, the others with nothing ticked.
        QCOMPARE(state.checked, category.isSafe() ? locationsOf(state.items) : LocationSet{});
    }
    QCOMPARE(store.safeTotal(),
             store.state(Category::caches).checkedSize() + store.state(Category::logs).checkedSize() +
                 store.state(Category::developer).checkedSize() + store.state(Category::trash).checkedSize());
}

void TestCleanupStore::scanLifecycle() {
    const Path first = cache("org.example.one", 40'000);
    CleanupStore store;
    StateLog log(store, Category::caches);

    store.scan(Category::caches);
    store.scan(Category::caches); // already scanning: ignored
    QCOMPARE(log.records.size(), 1u);
    QVERIFY(log.records[0].scanning && !log.records[0].scanned && log.records[0].items.empty());
    // A second scan publishes no second result.
    QTRY_VERIFY_WITH_TIMEOUT(!store.state(Category::caches).scanning, kTimeout);
    QVERIFY(settle());
    QCOMPARE(log.records.size(), 2u);
    QVERIFY(lists(log.records[1], first));

    // The user unticks everything and a removal leaves an outcome; then a new item appears and the
    // category is scanned again.
    const Path second = cache("org.example.two", 60'000);
    CleanupStore::State edited = store.state(Category::caches);
    edited.checked.clear();
    edited.outcome = Outcome{1, 10, {}, false};
    store.setState(Category::caches, edited);

    store.scan(Category::caches);
    const CleanupStore::State during = store.state(Category::caches);
    QVERIFY(during.scanned && during.scanning);
    QVERIFY(during.items == edited.items); // the old list stays while the scan runs
    QVERIFY(during.checked.empty());       // and so do the ticks
    QVERIFY(!during.outcome);              // the outcome goes at once
    // Ticks made during the scan are dropped by its result.
    edited = during;
    edited.checked = {first};
    store.setState(Category::caches, edited);

    QTRY_VERIFY_WITH_TIMEOUT(!store.state(Category::caches).scanning, kTimeout);
    const CleanupStore::State after = store.state(Category::caches);
    QVERIFY(after.scanned);
    QCOMPARE(after.items.size(), 2u);
    QCOMPARE(after.items.front().url, second); // as the scanner returned it: largest first
    QCOMPARE(after.checked, (LocationSet{first, second}));
}

void TestCleanupStore::systemRemovalGoesThroughItsTools_data() {
    QTest::addColumn<int>("pkexecStatus");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("detail");
    QTest::addRow("permission given") << 0 << "Removed 2 items, freeing %1"
                                      << "1 of them went to the Trash; empty it to free its space.";
    QTest::addRow("administrator declined") << 126 << "Moved 1 item (%1) to the Trash"
                                            << "Empty the Trash to free the space. The administrator declined, so 1 "
                                               "item stayed in place.";
}

// System's items go to its own tools (pkexec, here a stand-in that runs nothing), with what needs
// permission unticked at first; a removal from another category still goes through the Remover alone.
void TestCleanupStore::systemRemovalGoesThroughItsTools() {
    QFETCH(int, pkexecStatus);
    QFETCH(QString, headline);
    QFETCH(QString, detail);
    if (::access("/usr/bin/apt-get", X_OK) != 0)
        QSKIP("apt-get is not installed");
    const PkexecStandIn pkexec(*m_sandbox);
    QVERIFY(pkexec.isValid());
    pkexec.exitWith(pkexecStatus);
    const Path archives = m_sandbox->systemRoot() / "var/cache/apt/archives";
    const Path package = Sandbox::makeFile(archives / "editor_1.2-1_amd64.deb", 40'000);
    const Path report = Sandbox::makeFile(m_sandbox->systemRoot() / "var/crash/_usr_bin_editor.1000.crash", 12'000);
    const Path cached = cache("org.example.one", 30'000);

    CleanupStore store;
    scanAndWait(store, Category::system);
    scanAndWait(store, Category::caches);
    CleanupStore::State system = store.state(Category::system);
    QVERIFY(lists(system, archives) && lists(system, report));
    QCOMPARE(system.checked, LocationSet{report}); // the package cache needs permission
    store.setChecked(Category::system, {archives, report});

    // Another category's removal asks nobody.
    QVERIFY(store.remove(Category::caches));
    QTRY_VERIFY_WITH_TIMEOUT(!store.isRemoving(Category::caches), kTimeout);
    QVERIFY(std::filesystem::exists(trashFiles() / cached.filename()));
    QVERIFY(pkexec.calls().isEmpty());
    QVERIFY(!store.state(Category::caches).outcome->system);

    QVERIFY(store.remove(Category::system));
    QTRY_VERIFY_WITH_TIMEOUT(!store.isRemoving(Category::system), kTimeout);
    const QList<QStringList> calls = pkexec.calls();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.front(),
             (QStringList{"/usr/bin/apt-get", "-o",
                          "Dir::Cache=" + QString::fromStdString(archives.parent_path().native()), "clean"}));
    QVERIFY(std::filesystem::exists(trashFiles() / report.filename())); // the user's own report: to the Trash
    QVERIFY(std::filesystem::exists(package));                          // the stand-in ran nothing
    const CleanupStore::State after = store.state(Category::system);
    QVERIFY(after.outcome && after.outcome->system);
    QCOMPARE(after.outcome->headline(), headline.arg(Format::bytes(after.outcome->freed)));
    QCOMPARE(after.outcome->detail().value_or(QString()), detail);
    QVERIFY(!lists(after, report));
    // What the administrator kept stays listed and ticked.
    QCOMPARE(lists(after, archives), pkexecStatus != 0);
    QCOMPARE(after.checked.contains(archives), pkexecStatus != 0);
}

void TestCleanupStore::removalLeavesEveryList() {
    // A disk image over the large-file threshold is listed both as an installer and as a large file.
    m_sandbox->setSetting("largeFileMB", QStringLiteral("1"));
    const Path image = Sandbox::makeFile(home() / "Downloads/setup.dmg", 2'000'000);
    const Path smallImage = Sandbox::makeFile(home() / "Downloads/tool.dmg", 12'000);
    const Path movie = Sandbox::makeFile(home() / "Movies/film.bin", 3'000'000);

    CleanupStore store;
    scanAndWait(store, Category::installers);
    scanAndWait(store, Category::largeFiles);
    QVERIFY(lists(store.state(Category::installers), image));
    QVERIFY(lists(store.state(Category::largeFiles), image));

    CleanupStore::State installers = store.state(Category::installers);
    installers.checked = {image, smallImage};
    store.setState(Category::installers, installers);
    CleanupStore::State large = store.state(Category::largeFiles);
    large.checked = {image};
    store.setState(Category::largeFiles, large);

    QStringList published;
    connect(&store, &CleanupStore::statesChanged, this, [&] { published << QStringLiteral("states"); });
    connect(&store, &CleanupStore::volumeChanged, this, [&] { published << QStringLiteral("volume"); });
    QSignalSpy volume(&store, &CleanupStore::volumeChanged);
    store.remove(Category::largeFiles);
    QVERIFY(volume.wait(kTimeout));

    // Both records written back in the declared order, then the volume measured again. The Trash
    // was never scanned, so it is not scanned now.
    QCOMPARE(published, (QStringList{"states", "states", "volume"}));
    QVERIFY(store.states().find(Category::trash) == store.states().end());
    QVERIFY(!std::filesystem::exists(image));
    QVERIFY(std::filesystem::exists(trashFiles() / "setup.dmg"));

    const CleanupStore::State installersAfter = store.state(Category::installers);
    const CleanupStore::State largeAfter = store.state(Category::largeFiles);
    QVERIFY(!lists(installersAfter, image) && lists(installersAfter, smallImage));
    QVERIFY(!lists(largeAfter, image) && lists(largeAfter, movie));
    QCOMPARE(installersAfter.checked, LocationSet{smallImage});
    QVERIFY(largeAfter.checked.empty());
    QVERIFY(installersAfter.scanned && largeAfter.scanned);
    // Only the category the removal started from gets the outcome.
    QVERIFY(!installersAfter.outcome);
    QVERIFY(largeAfter.outcome.has_value());
    QCOMPARE(largeAfter.outcome->removedCount, 1);
    QVERIFY(largeAfter.outcome->failed.empty());
    QVERIFY(!largeAfter.outcome->permanent);
    QVERIFY(largeAfter.outcome->freed >= 2'000'000);
}

void TestCleanupStore::removalOfVanishedItemFails() {
    const Path kept = cache("org.example.kept", 40'000);
    const Path vanished = cache("org.example.vanished", 20'000);
    CleanupStore store;
    scanAndWait(store, Category::caches);
    QCOMPARE(store.state(Category::caches).checked, (LocationSet{kept, vanished}));
    std::filesystem::remove_all(vanished);

    store.remove(Category::caches);
    QTRY_VERIFY_WITH_TIMEOUT(store.state(Category::caches).outcome.has_value(), kTimeout);
    const CleanupStore::State after = store.state(Category::caches);
    QCOMPARE(after.outcome->removedCount, 1);
    QVERIFY(after.outcome->failed == std::vector<Path>{vanished});
    // What was not removed stays listed and ticked.
    QCOMPARE(after.items.size(), 1u);
    QCOMPARE(after.items.front().url, vanished);
    QCOMPARE(after.checked, LocationSet{vanished});
    QVERIFY(!std::filesystem::exists(kept));
}

void TestCleanupStore::removalWithNothingTickedDoesNothing() {
    cache("org.example.one", 40'000);
    CleanupStore store;
    scanAndWait(store, Category::caches);
    CleanupStore::State state = store.state(Category::caches);
    state.checked = {"/not/listed"}; // a tick on nothing listed selects nothing
    store.setState(Category::caches, state);

    QSignalSpy changed(&store, &CleanupStore::statesChanged);
    QSignalSpy volume(&store, &CleanupStore::volumeChanged);
    store.remove(Category::caches);
    QVERIFY(Pools::isIdle());
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(volume.count(), 0);
    QVERIFY(store.state(Category::caches) == state);
}

void TestCleanupStore::twoRemovalsApplyTheirOwnResults() {
    cache("org.example.a", 40'000);
    cache("org.example.b", 40'000);
    Sandbox::makeFile(home() / "Library/Logs/one.log", 8'000);
    CleanupStore store;
    scanAndWait(store, Category::caches);
    scanAndWait(store, Category::logs);

    store.remove(Category::caches);
    store.remove(Category::logs);
    QTRY_VERIFY_WITH_TIMEOUT(store.state(Category::caches).outcome && store.state(Category::logs).outcome, kTimeout);
    QCOMPARE(store.state(Category::caches).outcome->removedCount, 2);
    QCOMPARE(store.state(Category::logs).outcome->removedCount, 1);
    QVERIFY(store.state(Category::caches).items.empty());
    QVERIFY(store.state(Category::logs).items.empty());
}

void TestCleanupStore::secondRemovalOfSameCategoryRefused() {
    // Sixty items, as in the report of a double press that counted 47 of them as failed.
    constexpr int kLogs = 60;
    std::vector<Path> logs;
    logs.reserve(kLogs);
    for (int i = 0; i < kLogs; ++i)
        logs.push_back(Sandbox::makeFile(home() / "Library/Logs" / ("app" + std::to_string(i) + ".log"), 4'000));
    CleanupStore store;
    scanAndWait(store, Category::logs);
    QCOMPARE(store.state(Category::logs).checked.size(), 60u);
    // Leave one unticked for a removal after the first has ended.
    store.setChecked(Category::logs, LocationSet(logs.begin(), logs.end() - 1));
    QVERIFY(!store.isRemoving(Category::logs));

    QSignalSpy removing(&store, &CleanupStore::removingChanged);
    QVERIFY(store.remove(Category::logs));
    QVERIFY(store.isRemoving(Category::logs));
    QVERIFY(!store.isRemoving(Category::caches));
    QCOMPARE(removing.count(), 1);
    QCOMPARE(categoryOf(removing.at(0).at(0)), CleanCategory(Category::logs));
    // The second press while the first runs is refused, whatever is ticked by then.
    QVERIFY(!store.remove(Category::logs));
    store.setChecked(Category::logs, LocationSet(logs.begin(), logs.end()));
    QVERIFY(!store.remove(Category::logs));
    QCOMPARE(removing.count(), 1);

    QVERIFY(settle());
    QVERIFY(!store.isRemoving(Category::logs));
    QCOMPARE(removing.count(), 2);
    const CleanupStore::State after = store.state(Category::logs);
    QVERIFY(after.outcome.has_value());
    QCOMPARE(after.outcome->removedCount, 59);
    QVERIFY(after.outcome->failed.empty());
    // Each item went to the Trash once: nothing was counted twice.
    const auto trashed =
        std::distance(std::filesystem::directory_iterator(trashFiles()), std::filesystem::directory_iterator());
    QCOMPARE(trashed, 59);
    QCOMPARE(locationsOf(after.items), LocationSet{logs.back()});

    // Once the outcome is in, the category takes a removal again.
    QVERIFY(store.remove(Category::logs));
    QVERIFY(settle());
    QCOMPARE(store.state(Category::logs).outcome->removedCount, 1);
    QVERIFY(store.state(Category::logs).outcome->failed.empty());
    QVERIFY(!std::filesystem::exists(logs.back()));
}

void TestCleanupStore::removalLeavesOutItemsAnotherHolds() {
    // A disk image over the large-file threshold is listed both as an installer and as a large file.
    m_sandbox->setSetting("largeFileMB", QStringLiteral("1"));
    const Path image = Sandbox::makeFile(home() / "Downloads/setup.dmg", 2'000'000);
    const Path smallImage = Sandbox::makeFile(home() / "Downloads/tool.dmg", 12'000);
    CleanupStore store;
    scanAndWait(store, Category::installers);
    scanAndWait(store, Category::largeFiles);
    store.setChecked(Category::installers, {image, smallImage});
    store.setChecked(Category::largeFiles, {image});

    QVERIFY(store.remove(Category::largeFiles));
    // The image is already on its way: the installers' removal takes only the other one.
    QVERIFY(store.remove(Category::installers));
    // Nothing else ticked in large files, and its own removal still runs.
    QVERIFY(!store.remove(Category::largeFiles));
    QVERIFY(settle());

    const CleanupStore::State large = store.state(Category::largeFiles);
    const CleanupStore::State installers = store.state(Category::installers);
    QCOMPARE(large.outcome->removedCount, 1);
    QVERIFY(large.outcome->failed.empty());
    QCOMPARE(installers.outcome->removedCount, 1);
    QVERIFY(installers.outcome->failed.empty());
    QVERIFY(installers.items.empty() && installers.checked.empty());
    QVERIFY(!std::filesystem::exists(image) && !std::filesystem::exists(smallImage));

    // An item held by another removal and nothing else ticked: refused, nothing announced.
    const Path other = Sandbox::makeFile(home() / "Downloads/other.dmg", 2'000'000);
    scanAndWait(store, Category::installers);
    scanAndWait(store, Category::largeFiles);
    store.setChecked(Category::installers, {other});
    store.setChecked(Category::largeFiles, {other});
    QVERIFY(store.remove(Category::installers));
    QSignalSpy removing(&store, &CleanupStore::removingChanged);
    QVERIFY(!store.remove(Category::largeFiles));
    QCOMPARE(removing.count(), 0);
    QVERIFY(!store.isRemoving(Category::largeFiles));
    QVERIFY(settle());
    QCOMPARE(store.state(Category::installers).outcome->removedCount, 1);
    QVERIFY(!lists(store.state(Category::largeFiles), other));
}

void TestCleanupStore::trashRescanRule_data() {
    QTest::addColumn<CleanCategory::Value>("from");
    QTest::addColumn<bool>("trashScanned");
    QTest::addColumn<bool>("rescanned");

    QTest::addRow("moved, Trash shown") << CleanCategory::caches << true << true;
    QTest::addRow("moved, Trash never shown") << CleanCategory::caches << false << false;
    QTest::addRow("deleted from the Trash") << CleanCategory::trash << true << false;
}

void TestCleanupStore::trashRescanRule() {
    QFETCH(CleanCategory::Value, from);
    QFETCH(bool, trashScanned);
    QFETCH(bool, rescanned);

    const Path cached = cache("org.example.cache", 40'000);
    const Path trashed = Sandbox::makeFile(trashFiles() / "old.txt", 8'000);
    CleanupStore store;
    scanAndWait(store, Category::caches);
    if (trashScanned)
        scanAndWait(store, Category::trash);

    QSignalSpy volume(&store, &CleanupStore::volumeChanged);
    store.remove(from);
    QVERIFY(volume.wait(kTimeout));
    QCOMPARE(store.state(Category::trash).scanning, rescanned);
    if (from == CleanCategory::trash) {
        QVERIFY(store.state(Category::trash).outcome->permanent);
        QVERIFY(!std::filesystem::exists(trashed));
        QVERIFY(store.state(Category::trash).items.empty());
    }
    if (!rescanned)
        return;
    QTRY_VERIFY_WITH_TIMEOUT(!store.state(Category::trash).scanning, kTimeout);
    // The Trash list now shows what was just moved there.
    const CleanupStore::State trash = store.state(Category::trash);
    QVERIFY(lists(trash, trashFiles() / cached.filename()));
    QVERIFY(lists(trash, trashed));
    QVERIFY(!store.state(Category::caches).outcome->permanent);
}

void TestCleanupStore::destroyedWhileWorking() {
    cache("org.example.cache", 40'000);
    Sandbox::makeFile(home() / "Library/Logs/one.log", 8'000);
    auto store = std::make_unique<CleanupStore>();
    scanAndWait(*store, Category::logs);
    int published = 0;
    connect(store.get(), &CleanupStore::statesChanged, this, [&published] { ++published; });

    store->remove(Category::logs);
    store->scanAll();
    const int before = published;
    store.reset();
    // The results arrive with nobody to take them: no crash, and nothing is applied.
    QVERIFY(settle());
    QCOMPARE(published, before);
}

// Emptying the Trash through the store: its figures as it goes, and Cancel during the second of
// three items, which lets that item finish and leaves the third in the Trash, listed and ticked, with
// its record. The deletion waits in its own hook while the test reads and cancels: no timing decides.
void TestCleanupStore::emptyingTheTrashCountsAndStops() {
    // What each item holds, itself included.
    const std::map<std::string, std::int64_t> entries = {{"album", 5}, {"notes.txt", 1}, {"drafts", 3}};
    Sandbox::makeFile(home() / "album" / "1.jpg", 30'000);
    Sandbox::makeFile(home() / "album" / "2.jpg", 30'000);
    Sandbox::makeFile(home() / "album" / "more" / "3.jpg", 30'000);
    Sandbox::makeFile(home() / "notes.txt", 12'000);
    Sandbox::makeFile(home() / "drafts" / "a.txt", 4'000);
    Sandbox::makeFile(home() / "drafts" / "b.txt", 4'000);
    for (const auto& [name, count] : entries)
        QVERIFY(FileSystem::moveToTrash(home() / name));
    CleanupStore store;
    scanAndWait(store, Category::trash);
    const std::vector<FoundFile> listed = store.state(Category::trash).items;
    QCOMPARE(listed.size(), std::size_t(3));
    QCOMPARE(store.state(Category::trash).checked.size(), std::size_t(3));
    QVERIFY(!store.emptyingProgress());

    QSemaphore reached;
    QSemaphore go;
    int started = 0;
    FileSystem::setDeletionHook([&](FileSystem::DeletionStage stage) {
        if (stage == FileSystem::DeletionStage::checked && ++started == 2) {
            reached.release();
            go.acquire();
        }
    });
    // However the test ends, the deletion is let go and has ended before its hook and semaphores go.
    const auto letGo = qScopeGuard([&go] {
        go.release(3);
        settle();
        FileSystem::setDeletionHook({});
    });
    QSignalSpy figures(&store, &CleanupStore::emptyingProgressChanged);
    QVERIFY(store.emptyTrash());
    QVERIFY(store.isRemoving(Category::trash));
    QVERIFY(!store.emptyTrash()); // one at a time
    QVERIFY(reached.tryAcquire(1, kTimeout));

    // The first item is gone, the second is under way.
    const std::optional<CleanupStore::EmptyingCounts> during = store.emptyingProgress();
    QVERIFY(during);
    QCOMPARE(during->entries, entries.at(listed[0].url.filename().native()));
    QCOMPARE(during->bytes, listed[0].size);
    QCOMPARE(during->items, 1);
    QCOMPARE(during->totalItems, 3);
    QCOMPARE(during->totalBytes, listed[0].size + listed[1].size + listed[2].size);
    QVERIFY(!during->cancelling);
    QVERIFY(store.cancelEmptying());
    QVERIFY(!store.cancelEmptying());
    QVERIFY(store.emptyingProgress()->cancelling);
    go.release();
    QTRY_VERIFY_WITH_TIMEOUT(!store.isRemoving(Category::trash), kTimeout);

    QVERIFY(!store.emptyingProgress());
    QVERIFY(figures.count() >= 2);
    const CleanupStore::State trash = store.state(Category::trash);
    QVERIFY(trash.outcome && trash.outcome->permanent);
    QCOMPARE(trash.outcome->removedCount, 2);
    QCOMPARE(trash.outcome->freed, listed[0].size + listed[1].size);
    QVERIFY(trash.outcome->failed.empty());
    // The third stays as it was: in the Trash with its record, listed and ticked.
    QCOMPARE(trash.items.size(), std::size_t(1));
    QCOMPARE(trash.items.front().url, listed[2].url);
    QVERIFY(trash.checked.contains(listed[2].url));
    QVERIFY(std::filesystem::exists(listed[2].url));
    QVERIFY(FileSystem::trashRecords({listed[2].url}).front().has_value());
    QVERIFY(!std::filesystem::exists(listed[0].url));
    QVERIFY(!std::filesystem::exists(listed[1].url));
}

QTEST_GUILESS_MAIN(TestCleanupStore)
#include "test_cleanupstore.moc"
