// The cleanup store's scan progress and cancel, against the real scanner on homes made for each test:
// figures announced while a scan runs end at its result, and a cancelled scan leaves its category as
// it was and publishes nothing, however late its result comes.
#include "CleanupStore.h"
#include "PoolBlocker.h"
#include "Pools.h"
#include "Sandbox.h"
#include "Settle.h"
#include "cleanup/CleanupScanner.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>

using Category = CleanCategory;
Q_DECLARE_METATYPE(CleanCategory::Value)

namespace {
constexpr int kTimeout = 20000;

CleanCategory categoryOf(const QVariant& argument) {
    return *static_cast<const CleanCategory*>(argument.constData());
}

std::int64_t sumOfSizes(const std::vector<FoundFile>& items) {
    std::int64_t total = 0;
    for (const FoundFile& item : items)
        total += item.size;
    return total;
}

} // namespace

class TestScanProgressStore final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void progressArrivesWhileScanningAndEndsAtTheResult();
    void cancelPutsBackThePreviousRecord_data();
    void cancelPutsBackThePreviousRecord();
    void scanAgainAfterCancelPublishesOnlyTheNewScan();
    void cancelAllPutsBackEveryCategory();
    void queuedScanAnnouncesNothingUntilItCounts();

private:
    // Caches of `entries` folders, each of four folders of ten files: the files made.
    std::int64_t makeCaches(int entries) const;
    void scanAndWait(CleanupStore& store, Category category) const;

    std::unique_ptr<Sandbox> m_sandbox;
};

void TestScanProgressStore::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
}

void TestScanProgressStore::cleanup() {
    // A cancelled scan may still be walking: it must not outlive the sandbox it reads.
    QVERIFY(settle());
    m_sandbox.reset();
}

std::int64_t TestScanProgressStore::makeCaches(int entries) const {
    std::int64_t made = 0;
    for (int entry = 0; entry < entries; ++entry) {
        for (int folder = 0; folder < 4; ++folder) {
            for (int file = 0; file < 10; ++file, ++made) {
                Sandbox::makeFile(m_sandbox->home() / "Library/Caches" / ("com.app" + std::to_string(entry)) /
                                      ("f" + std::to_string(folder)) / ("blob" + std::to_string(file)),
                                  1000 + file * 700);
            }
        }
    }
    return made;
}

void TestScanProgressStore::scanAndWait(CleanupStore& store, Category category) const {
    store.scan(category);
    QTRY_VERIFY_WITH_TIMEOUT(!store.state(category).scanning, kTimeout);
}

void TestScanProgressStore::progressArrivesWhileScanningAndEndsAtTheResult() {
    const std::int64_t files = makeCaches(150);
    CleanupStore store;
    std::vector<CleanupStore::Counts> seen;
    bool alwaysScanning = true;
    bool onlyCaches = true;
    connect(&store, &CleanupStore::progressChanged, this, [&](CleanCategory category) {
        onlyCaches = onlyCaches && category == Category::caches;
        alwaysScanning = alwaysScanning && store.state(Category::caches).scanning;
        seen.push_back(store.progress(Category::caches));
    });
    scanAndWait(store, Category::caches);

    QVERIFY(!seen.empty());
    QVERIFY(onlyCaches);
    QVERIFY(alwaysScanning); // announced while the scan ran, never after its result
    for (std::size_t i = 1; i < seen.size(); ++i) {
        // Only what moved is announced, and counts only grow.
        QVERIFY(seen[i] != seen[i - 1]);
        QVERIFY(seen[i].files >= seen[i - 1].files && seen[i].bytes >= seen[i - 1].bytes);
    }
    const CleanupStore::State& result = store.record(Category::caches);
    QCOMPARE(result.items.size(), std::size_t{150});
    QCOMPARE(seen.back().files, files);
    QCOMPARE(seen.back().bytes, sumOfSizes(result.items));
    // Over: nothing is counting for the category any more.
    QCOMPARE(store.progress(Category::caches), CleanupStore::Counts{});
    QCOMPARE(store.progressTotal(), CleanupStore::Counts{});
}

void TestScanProgressStore::cancelPutsBackThePreviousRecord_data() {
    QTest::addColumn<bool>("scannedBefore");
    QTest::addRow("never scanned before") << false;
    QTest::addRow("scanned, some ticks taken off, an outcome shown") << true;
}

void TestScanProgressStore::cancelPutsBackThePreviousRecord() {
    QFETCH(bool, scannedBefore);
    makeCaches(40);
    CleanupStore store;
    if (scannedBefore) {
        scanAndWait(store, Category::caches);
        CleanupStore::State ticked = store.state(Category::caches);
        ticked.checked.erase(ticked.items.front().url);
        Outcome outcome;
        outcome.removedCount = 2;
        outcome.freed = 12345;
        ticked.outcome = outcome;
        store.setState(Category::caches, ticked);
    }
    const CleanupStore::State before = store.state(Category::caches);
    const bool hadRecord = store.states().contains(Category::caches);
    // Something for the late result to differ by, were it published.
    Sandbox::makeFile(m_sandbox->home() / "Library/Caches/com.late/blob", 50000);

    QSignalSpy changed(&store, &CleanupStore::stateChanged);
    store.scan(Category::caches);
    QVERIFY(store.state(Category::caches).scanning);
    QVERIFY(!store.state(Category::caches).outcome); // a scan clears the outcome while it runs
    store.cancel(Category::caches);

    QCOMPARE(changed.size(), 2); // scanning, then the record put back
    QCOMPARE(categoryOf(changed.back().at(0)), CleanCategory(Category::caches));
    QVERIFY(!changed.back().at(1).toBool());
    QVERIFY(store.state(Category::caches) == before);
    QCOMPARE(store.states().contains(Category::caches), hadRecord);
    QVERIFY(!store.isScanningAny());
    QCOMPARE(store.progress(Category::caches), CleanupStore::Counts{});

    // The scan's result comes back to a store that no longer waits for it: nothing is written.
    changed.clear();
    QSignalSpy progress(&store, &CleanupStore::progressChanged);
    QVERIFY(settle());
    QCOMPARE(changed.size(), 0);
    QCOMPARE(progress.size(), 0);
    QVERIFY(store.state(Category::caches) == before);
    // Cancelling what does not scan does nothing.
    store.cancel(Category::caches);
    QCOMPARE(changed.size(), 0);
}

void TestScanProgressStore::scanAgainAfterCancelPublishesOnlyTheNewScan() {
    makeCaches(40);
    CleanupStore store;
    store.scan(Category::caches);
    store.cancel(Category::caches);
    // The cancelled scan's task may still run while the new one starts: only the new one may publish.
    int published = 0;
    connect(&store, &CleanupStore::stateChanged, this, [&](CleanCategory category, bool) {
        if (category == Category::caches && store.state(Category::caches).scanned)
            ++published;
    });
    scanAndWait(store, Category::caches);
    QVERIFY(settle());
    QCOMPARE(published, 1);
    const CleanupStore::State& result = store.record(Category::caches);
    QVERIFY(result.scanned && !result.scanning);
    QCOMPARE(result.items, CleanupScanner::scan(Category::caches));
    QCOMPARE(result.checked.size(), result.items.size()); // a safe category starts all ticked
}

void TestScanProgressStore::cancelAllPutsBackEveryCategory() {
    makeCaches(20);
    Sandbox::makeFile(m_sandbox->home() / "Library/Logs/app/a.log", 3000);
    CleanupStore store;
    scanAndWait(store, Category::logs);
    const CleanupStore::States before = store.states();

    store.scanAll();
    for (const CleanCategory category : CleanCategory::allCases())
        QVERIFY(store.state(category).scanning);
    QSignalSpy changed(&store, &CleanupStore::stateChanged);
    store.cancelAll();
    QCOMPARE(changed.size(), qsizetype(CleanCategory::count));
    QVERIFY(!store.isScanningAny());
    QVERIFY(store.states() == before); // the logs as they were, no record for the nine others
    QCOMPARE(store.progressTotal(), CleanupStore::Counts{});

    changed.clear();
    QVERIFY(settle());
    QCOMPARE(changed.size(), 0);
    QVERIFY(store.states() == before);
}

void TestScanProgressStore::queuedScanAnnouncesNothingUntilItCounts() {
    makeCaches(20);
    CleanupStore store;
    QSignalSpy progress(&store, &CleanupStore::progressChanged);
    {
        PoolBlocker blocker;
        store.scan(Category::caches);
        store.scan(Category::logs);
        // Several readings go by while the scans wait for a thread: their figures never moved.
        QTest::qWait(4 * CleanupStore::kProgressInterval);
        QCOMPARE(progress.size(), 0);
        QCOMPARE(store.progressTotal(), CleanupStore::Counts{});
        // Cancelled before its task starts: the task finds the flag and counts nothing.
        store.cancel(Category::logs);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!store.isScanningAny(), kTimeout);
    QVERIFY(settle());
    QVERIFY(!progress.isEmpty());
    for (const QList<QVariant>& arguments : progress)
        QCOMPARE(categoryOf(arguments.at(0)), CleanCategory(Category::caches));
    QVERIFY(!store.states().contains(Category::logs));
}

QTEST_GUILESS_MAIN(TestScanProgressStore)
#include "test_scanprogress_store.moc"
