/*
 * Takes items to the Trash and back through a CleanupStore, on real files in a sandbox made anew
 * for each test. The store's scans, removals and put backs finish after the call that starts them,
 * so the tests wait for a state or a signal before they read the result. They then compare both
 * sides, what lies on disk and what the store lists. The table of outcome sentences needs no
 * store: it fills a PutBackResult by hand and checks the text made from it.
 */
#include "CleanupStore.h"
#include "FileChecks.h"
#include "Sandbox.h"
#include "Settle.h"
#include "trash/Trash.h"

#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <memory>

using Category = CleanCategory;
namespace fs = std::filesystem;

namespace {
// In milliseconds, and only an upper bound: the waits end as soon as their condition holds.
constexpr int kTimeout = 20000;

bool lists(const CleanupStore::State& state, const Path& location) {
    return std::any_of(state.items.begin(), state.items.end(),
                       [&location](const FoundFile& item) { return item.url == location; });
}
} // namespace

// Put Back through the cleanup store, against the real scanner, remover and Trash.
class TestPutBackStore final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void outcomeSentences_data();
    void outcomeSentences();
    void bannerPutsBackExactlyWhatWasMoved();
    void secondPutBackRefusedWhileRunning();
    void trashTicksPutBackOrStay();

private:
    Path home() const { return m_sandbox->home(); }
    // Returns the folder that holds data.bin, not the file, because the folder is what the scan
    // lists and what gets ticked.
    Path cache(const char* name, std::int64_t bytes) const {
        return Sandbox::makeFile(home() / "Library/Caches" / name / "data.bin", bytes).parent_path();
    }
    void scanAndWait(CleanupStore& store, Category category);
    // Puts back and waits until the result is written.
    void putBackAndWait(CleanupStore& store, Category category, const std::vector<Path>& items);

    std::unique_ptr<Sandbox> m_sandbox;
};

void TestPutBackStore::init() {
    // QTest calls init() before each test function and each table row, so no Trash or cache is
    // carried from one to the next.
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
}

void TestPutBackStore::cleanup() {
    // Work still running in the background must end before the sandbox it uses is taken away.
    QVERIFY(settle());
    m_sandbox.reset();
}

void TestPutBackStore::scanAndWait(CleanupStore& store, Category category) {
    // The category counts as scanning as soon as this call returns, so the wait below cannot pass
    // on the state from before it.
    store.scan(category);
    QTRY_VERIFY_WITH_TIMEOUT(!store.state(category).scanning, kTimeout);
}

void TestPutBackStore::putBackAndWait(CleanupStore& store, Category category, const std::vector<Path>& items) {
    // Has to exist before putBack(), which sends the first signal, the start, before it returns.
    // The wait further down is then for the second one, the end.
    QSignalSpy ended(&store, &CleanupStore::puttingBackChanged);
    QVERIFY(store.putBack(category, items));
    QCOMPARE(ended.count(), 1);
    QVERIFY(store.isPuttingBack());
    QVERIFY(ended.wait(kTimeout));
    QVERIFY(!store.isPuttingBack());
}

void TestPutBackStore::outcomeSentences_data() {
    QTest::addColumn<int>("restored");
    QTest::addColumn<int>("occupied");
    QTest::addColumn<int>("noRecord");
    QTest::addColumn<int>("otherDisk");
    QTest::addColumn<int>("unexplained");
    QTest::addColumn<QList<int>>("more"); // into a Trash, through a link, no rights, gone
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("detail"); // empty: none

    // Each row must give four numbers, since outcomeSentences reads more[0] to more[3]
    // unconditionally.
    const QList<int> none{0, 0, 0, 0};
    QTest::addRow("all back") << 3 << 0 << 0 << 0 << 0 << none << "Put back 3 items from the Trash"
                              << "";
    // With one item the sentence says "its place"; the row below has two and says "their places".
    QTest::addRow("one occupied") << 1 << 1 << 0 << 0 << 0 << none << "Put back 1 item from the Trash"
                                  << "1 item stayed in the Trash because something else is at its place.";
    // The causes keep a fixed order whatever their counts, and items without a known cause come
    // last: 2 + 1 + 2 + 1 make the 6 failed items.
    QTest::addRow("every cause")
        << 0 << 2 << 1 << 2 << 1 << none << "Nothing was put back"
        << "2 items stayed in the Trash because something else is at their places. "
           "1 item stayed in the Trash because nothing records where it came from. "
           "2 items stayed in the Trash because their places are on another disk. 1 item could not be put back.";
    QTest::addRow("one of each named cause")
        << 0 << 0 << 0 << 0 << 0 << QList<int>{1, 1, 1, 1} << "Nothing was put back"
        << "1 item stayed in the Trash because its place is inside a Trash. "
           "1 item stayed in the Trash because the way to its place goes through a link that is not yours or "
           "leads elsewhere. 1 item stayed in the Trash because its place cannot be written to. "
           "1 item is no longer in the Trash.";
    QTest::addRow("several of each named cause")
        << 1 << 0 << 0 << 0 << 0 << QList<int>{2, 3, 2, 2} << "Put back 1 item from the Trash"
        << "2 items stayed in the Trash because their places are inside a Trash. "
           "3 items stayed in the Trash because the way to their places goes through links that are not yours or "
           "lead elsewhere. 2 items stayed in the Trash because their places cannot be written to. "
           "2 items are no longer in the Trash.";
}

void TestPutBackStore::outcomeSentences() {
    QFETCH(int, restored);
    QFETCH(int, occupied);
    QFETCH(int, noRecord);
    QFETCH(int, otherDisk);
    QFETCH(int, unexplained);
    QFETCH(QList<int>, more);
    QFETCH(QString, headline);
    QFETCH(QString, detail);
    PutBackResult result;
    // Shared by all the calls of add, so no path appears twice: "every cause" uses /t/files/0 to
    // /t/files/5.
    int next = 0;
    // Puts each item in failed and, when a cause is given, in that cause's list as well. A null
    // cause leaves it in failed alone, which is what makes it unexplained.
    const auto add = [&](int count, std::vector<Path>* cause) {
        for (int i = 0; i < count; ++i) {
            const Path item = "/t/files/" + std::to_string(next++);
            result.failed.push_back(item);
            if (cause != nullptr)
                cause->push_back(item);
        }
    };
    // restored and restoredTo are filled in step: the same index holds the item in the Trash and
    // the place it went back to.
    for (int i = 0; i < restored; ++i) {
        result.restored.emplace_back("/t/files/r" + std::to_string(i));
        result.restoredTo.emplace_back("/home/r" + std::to_string(i));
    }
    add(occupied, &result.failedOccupied);
    add(noRecord, &result.failedNoRecord);
    add(otherDisk, &result.failedOtherFileSystem);
    add(unexplained, nullptr);
    // The order of these four follows the comment on the "more" column; swapping two would give a
    // row the wrong sentences.
    add(more[0], &result.failedIntoTrash);
    add(more[1], &result.failedLink);
    add(more[2], &result.failedNoRights);
    add(more[3], &result.failedGone);

    const Outcome outcome = Outcome::fromPutBack(result);
    QCOMPARE(outcome.headline(), headline);
    QCOMPARE(outcome.detail().value_or(QString()), detail);
    // A put back is never offered for putting back, and never says to empty the Trash.
    QVERIFY(!outcome.canPutBack());
}

void TestPutBackStore::bannerPutsBackExactlyWhatWasMoved() {
    // The sizes differ on purpose: the list puts the larger item first, so the one put back must
    // return to the front.
    const Path kept = cache("org.example.kept", 20'000);
    const Path moved = cache("org.example.moved", 40'000);
    const Path unrelated = Sandbox::makeText(home() / "notes.txt", "notes");
    // Already in the Trash before the store exists, to show that a put back takes only what its
    // own removal moved.
    QVERIFY(FileSystem::moveToTrash(unrelated));
    CleanupStore store;
    scanAndWait(store, Category::caches);
    scanAndWait(store, Category::trash);
    QVERIFY(lists(store.state(Category::caches), moved) && lists(store.state(Category::caches), kept));
    // A scan of the caches ticks all it finds, so the ticks are cut down to one item here;
    // otherwise the kept cache would go too.
    store.setChecked(Category::caches, {moved});

    QSignalSpy removing(&store, &CleanupStore::removingChanged);
    QVERIFY(store.remove(Category::caches));
    // Two signals: one when the removal starts and one when it ends.
    QTRY_COMPARE_WITH_TIMEOUT(removing.count(), 2, kTimeout);
    QVERIFY(settle()); // the Trash's rescan
    // A copy, because the put back replaces the category's outcome while its trashed paths are
    // still needed below.
    const std::optional<Outcome> removal = store.state(Category::caches).outcome;
    QVERIFY(removal && removal->canPutBack());
    QCOMPARE(removal->trashed.size(), std::size_t(1));
    // trashed holds the paths inside the Trash, not the former places, so they can be looked up in
    // the Trash's list and handed to putBack().
    QVERIFY(lists(store.state(Category::trash), removal->trashed.front()));
    // The notes trashed at the start and the cache just moved.
    QCOMPARE(store.state(Category::trash).items.size(), std::size_t(2));
    QVERIFY(!fs::exists(moved));

    // The category is the one whose banner is used, not the Trash, so the new outcome is written
    // to the caches.
    putBackAndWait(store, Category::caches, removal->trashed);

    // Back in place with its contents; the other item of the Trash and the unticked cache untouched.
    QCOMPARE(readBytes(moved / "data.bin").size(), std::size_t(40'000));
    QVERIFY(fs::exists(kept));
    QVERIFY(!fs::exists(unrelated));
    const CleanupStore::State caches = store.state(Category::caches);
    QVERIFY(caches.outcome && caches.outcome->putBack);
    QCOMPARE(caches.outcome->headline(), QStringLiteral("Put back 1 item from the Trash"));
    // Listed again where it was removed from, unticked, before the smaller item.
    QCOMPARE(caches.items.size(), std::size_t(2));
    QCOMPARE(caches.items.front().url, moved);
    QVERIFY(!caches.checked.contains(moved));
    // The caches are up to date when the put back ends, but the Trash's list is read only after
    // the remaining work is done.
    QVERIFY(settle());
    const CleanupStore::State trash = store.state(Category::trash);
    QCOMPARE(trash.items.size(), std::size_t(1));
    QVERIFY(!lists(trash, removal->trashed.front()));
}

void TestPutBackStore::secondPutBackRefusedWhileRunning() {
    for (const char* name : {"a.txt", "b.txt"}) {
        // Each file contains its own name, so the check at the end works whichever of the two is
        // listed first.
        const Path item = Sandbox::makeText(home() / "docs" / name, name);
        QVERIFY(FileSystem::moveToTrash(item));
    }
    CleanupStore store;
    scanAndWait(store, Category::trash);
    const std::vector<FoundFile> listed = store.state(Category::trash).items;
    QCOMPARE(listed.size(), std::size_t(2));
    // Both are ticked, so only the running put back can keep the first one out of the removal
    // below.
    store.setChecked(Category::trash, {listed[0].url, listed[1].url});

    QSignalSpy changes(&store, &CleanupStore::puttingBackChanged);
    QVERIFY(store.putBack(Category::trash, {listed[0].url}));
    // The same or other items: refused until the first has written its result.
    QVERIFY(!store.putBack(Category::trash, {listed[0].url}));
    QVERIFY(!store.putBack(Category::trash, {listed[1].url}));
    // Emptying the Trash leaves out what the put back holds.
    QSignalSpy removing(&store, &CleanupStore::removingChanged);
    // Accepted although a put back is running, since the second ticked item is still free to be
    // deleted.
    QVERIFY(store.remove(Category::trash));
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 2, kTimeout);
    QTRY_COMPARE_WITH_TIMEOUT(removing.count(), 2, kTimeout);
    QVERIFY(settle());

    // The first came back once; the second was deleted from the Trash, not put back.
    const Path docs = home() / "docs";
    // The name in the Trash is also the expected content, so this shows that the right file came
    // back whole.
    QCOMPARE(readBytes(docs / listed[0].url.filename()), listed[0].url.filename().native());
    QVERIFY(!fs::exists(docs / listed[1].url.filename()));
    QVERIFY(!fs::exists(listed[0].url) && !fs::exists(listed[1].url));
    QVERIFY(store.state(Category::trash).items.empty());
    QVERIFY(!store.isPuttingBack());
}

void TestPutBackStore::trashTicksPutBackOrStay() {
    const Path free = Sandbox::makeText(home() / "docs" / "free.txt", "free");
    const Path taken = Sandbox::makeText(home() / "docs" / "taken.txt", "old");
    QVERIFY(FileSystem::moveToTrash(free));
    QVERIFY(FileSystem::moveToTrash(taken));
    // Takes the place of the trashed file, so that one of the two put backs must fail as occupied.
    Sandbox::makeText(taken, "new");
    CleanupStore store;
    scanAndWait(store, Category::trash);
    const std::vector<FoundFile> listed = store.state(Category::trash).items;
    QCOMPARE(listed.size(), std::size_t(2));
    // putBack() is given its paths directly, so nothing has to be ticked in the store.
    std::vector<Path> ticked;
    ticked.reserve(listed.size());
    for (const FoundFile& item : listed)
        ticked.push_back(item.url);

    putBackAndWait(store, Category::trash, ticked);

    QCOMPARE(readBytes(free), std::string("free"));
    // The newer file was not overwritten by the one that wanted its place back.
    QCOMPARE(readBytes(taken), std::string("new"));
    const CleanupStore::State trash = store.state(Category::trash);
    QVERIFY(trash.outcome.has_value());
    QCOMPARE(trash.outcome->headline(), QStringLiteral("Put back 1 item from the Trash"));
    QCOMPARE(trash.outcome->detail().value_or(QString()),
             QStringLiteral("1 item stayed in the Trash because something else is at its place."));
    // The one that stayed is still listed; the outcome is not wiped by a rescan.
    QCOMPARE(trash.items.size(), std::size_t(1));
    // The sandbox's Trash held no other item of that name, so the file kept its own there.
    QCOMPARE(trash.items.front().url.filename(), Path("taken.txt"));
    QVERIFY(settle());
    QVERIFY(store.state(Category::trash).outcome.has_value());
}

QTEST_GUILESS_MAIN(TestPutBackStore)
#include "test_putback_store.moc"
