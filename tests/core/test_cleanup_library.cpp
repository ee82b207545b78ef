// The scan frame and the searches that list one folder each: caches, logs, developer folders,
// device backups and the Trash.
#include "AppFixture.h"
#include "HomeFixture.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "base/Format.h"
#include "cleanup/CleanupScanner.h"

#include <QTest>

#include <algorithm>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixture sizes are written as multiples of this unit, so the expected order by size can be read
// off the factors: 8 * kBlock comes before 2 * kBlock, and equal factors tie.
constexpr std::int64_t kBlock = 4096;

// Keeps the order of the items, which the tie test needs when it compares a raw listing with a
// sorted one.
std::vector<std::string> names(const std::vector<FoundFile>& items) {
    std::vector<std::string> result;
    result.reserve(items.size());
    for (const FoundFile& item : items)
        result.push_back(item.url.filename().native());
    return result;
}

// Compares the whole path, so an item of the same name in another folder does not count as a
// match.
bool contains(const std::vector<FoundFile>& items, const Path& location) {
    return std::any_of(items.begin(), items.end(), [&](const FoundFile& item) { return item.url == location; });
}

} // namespace

// Each test builds its own Sandbox and fills it through HomeFixture before it scans. The scanner
// is handed a category and no folder, so it finds the home through what the Sandbox sets up for
// the process; a scan made before the Sandbox exists would look elsewhere. The detail functions
// give a search's raw list, and scan drops the empty items from it and sorts the rest by size,
// largest first.
class TestCleanupLibrary final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cachesTakesAndSkips_data();
    void cachesTakesAndSkips();
    void logsListsDirectChildrenButNotHidden();
    void developerKeepsOrderAndLabelsAndDropsLinks();
    void scanDropsEmptyItemsAndSortsStably();
    void unreadableFolderGivesNothing();
    void homeIsReadAfreshOnEveryScan();
    void backupsCarryTheirDate();
    void trashTakesEverythingButDsStore();
    void canReadTrash_data();
    void canReadTrash();
    void concurrentScansAgreeWithSequentialOnes();
};

// The rows sit on the edges of the exclusions. The platform prefix counts with its final dot, so
// "com.apple" and "com.applesauce" are listed. Developer names match exactly and by case, so
// "homebrew" is listed while "Homebrew" is left to the developer category.
void TestCleanupLibrary::cachesTakesAndSkips_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    QTest::addRow("ordinary app cache") << "com.example.editor" << true;
    QTest::addRow("platform cache") << "com.apple.Safari" << false;
    QTest::addRow("no dot after com.apple") << "com.applesauce" << true;
    QTest::addRow("bare com.apple") << "com.apple" << true;
    QTest::addRow("Homebrew is developer junk") << "Homebrew" << false;
    QTest::addRow("pip is developer junk") << "pip" << false;
    QTest::addRow("swiftpm is developer junk") << "org.swift.swiftpm" << false;
    QTest::addRow("developer name differs in case") << "homebrew" << true;
    QTest::addRow("hidden") << ".hidden-cache" << false;
}

void TestCleanupLibrary::cachesTakesAndSkips() {
    QFETCH(QString, name);
    QFETCH(bool, listed);
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    // Without this ordinary cache, the rows that expect false would also pass if the scan found
    // nothing at all.
    const Path witness = home.cache("Witness", kBlock);
    const Path candidate = home.cache(name.toStdString(), kBlock);

    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::caches);
    QVERIFY(contains(items, witness));
    QCOMPARE(contains(items, candidate), listed);
    for (const FoundFile& item : items) {
        QCOMPARE(item.group, QStringLiteral("App Caches"));
        QVERIFY(!item.note);
    }
}

void TestCleanupLibrary::logsListsDirectChildrenButNotHidden() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    const Path file = home.log("app.log", 3 * kBlock);
    const Path folder = HomeFixture::folderWithFile(home.library("Logs") / "DiagnosticReports", 2 * kBlock);
    // Raises the folder from 2 blocks to 5, above the 3 of app.log. It can come first only if both
    // of its files are summed; with data.bin alone it would come second.
    Sandbox::makeFile(folder / "second.crash", 3 * kBlock);
    // One block rather than none, so its absence shows that the name was skipped and not that the
    // item was dropped as empty.
    home.log(".hidden.log", kBlock);
    // A name that is not valid UTF-8 is found and kept byte for byte.
    const Path odd = home.log(std::string("bad\xff\xfe") + ".log", kBlock);

    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::logs);
    QCOMPARE(items.size(), std::size_t(3));
    QCOMPARE(items[0].url, folder); // measured as a whole: 5 blocks, nested file included
    QCOMPARE(items[0].size, Sandbox::allocated(folder / "data.bin") + Sandbox::allocated(folder / "second.crash"));
    QCOMPARE(items[1].url, file);
    QCOMPARE(items[1].size, Sandbox::allocated(file));
    // Compares the native bytes, so a round trip through text that replaced the two invalid bytes
    // would show here.
    QCOMPARE(items[2].url.native(), odd.native());
    for (const FoundFile& item : items)
        QCOMPARE(item.group, QStringLiteral("Logs"));
}

void TestCleanupLibrary::developerKeepsOrderAndLabelsAndDropsLinks() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    const std::vector<CleanupScanner::DeveloperPath> paths = CleanupScanner::developerPaths();
    // The count and the entries at 0, 4, 11 and the end pin the table without repeating it. A new
    // entry changes the count and shifts the indexes after it, so these lines must change with the
    // table.
    QCOMPARE(paths.size(), std::size_t(14));
    QCOMPARE(paths.front().path, sandbox.home() / "Library/Developer/Xcode/DerivedData");
    QCOMPARE(paths.front().label, QStringLiteral("Xcode build output"));
    QCOMPARE(paths[4].path, sandbox.home() / "Library/Caches/Homebrew");
    QCOMPARE(paths[11].path, sandbox.home() / ".npm/_cacache");
    QCOMPARE(paths.back().path, sandbox.home() / ".cargo/registry/cache");
    QCOMPARE(paths.back().label, QStringLiteral("Cargo crate cache"));

    // Same size for all, so the sorted list must keep the table's order.
    const Path npm = home.developerFolder(".npm/_cacache", kBlock);
    // The three folders are made in the reverse of the table's order (npm is entry 11, Homebrew 4,
    // DerivedData 0), so a list in order of creation would fail below.
    const Path homebrew = home.developerFolder("Library/Caches/Homebrew", kBlock);
    const Path derived = home.developerFolder("Library/Developer/Xcode/DerivedData", kBlock);
    // A link is something at the path: it is found, measures 0 and is dropped.
    const Path target = HomeFixture::folderWithFile(sandbox.root() / "elsewhere", 10 * kBlock);
    const Path cargo = Sandbox::makeSymlink(target, sandbox.home() / ".cargo/registry/cache");

    // The raw search still holds the link with size 0. That shows it is scan that drops it, which
    // is why the count goes from 4 here to 3 below.
    const std::vector<FoundFile> raw = CleanupScanner::detail::developer();
    QCOMPARE(raw.size(), std::size_t(4));
    // The Cargo cache is the table's last entry, so the link must end the raw list.
    QCOMPARE(raw.back().url, cargo);
    QCOMPARE(raw.back().size, 0);

    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::developer);
    QCOMPARE(items.size(), std::size_t(3));
    QCOMPARE(items[0].url, derived);
    QCOMPARE(items[0].note, std::optional<QString>(QStringLiteral("Xcode build output")));
    QCOMPARE(items[1].url, homebrew);
    QCOMPARE(items[1].note, std::optional<QString>(QStringLiteral("Homebrew downloads")));
    QCOMPARE(items[2].url, npm);
    QCOMPARE(items[2].note, std::optional<QString>(QStringLiteral("npm cache")));
    for (const FoundFile& item : items) {
        QCOMPARE(item.group, QStringLiteral("Developer Junk"));
        QCOMPARE(item.size, Sandbox::allocated(item.url / "data.bin"));
    }
}

void TestCleanupLibrary::scanDropsEmptyItemsAndSortsStably() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    home.cache("Empty", 0);
    // Four caches of 2 blocks lie between Big with 8 and Small with 1, so they must take positions
    // 1 to 4 of the sorted list.
    for (const char* name : {"TieA", "TieB", "TieC", "TieD"})
        home.cache(name, 2 * kBlock);
    const Path big = home.cache("Big", 8 * kBlock);
    const Path small = home.cache("Small", kBlock);

    const std::vector<FoundFile> raw = CleanupScanner::detail::caches();
    // Empty, the four ties, Big and Small make 7; scan then drops Empty and leaves 6.
    QCOMPARE(raw.size(), std::size_t(7));
    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::caches);
    QCOMPARE(items.size(), std::size_t(6));
    QCOMPARE(items.front().url, big);
    QCOMPARE(items.back().url, small);
    // The four ties keep the order in which the folder listing produced them.
    std::vector<std::string> rawTies;
    for (const std::string& name : names(raw)) {
        if (name.starts_with("Tie"))
            rawTies.push_back(name);
    }
    const std::vector<std::string> sorted = names(items);
    // The raw list and the scan read the same unchanged folder one after the other, so the ties
    // arrive in the same order both times and a stable sort must keep it. The range from 1 up to
    // but not including 5 leaves out Big and Small.
    QCOMPARE(std::vector<std::string>(sorted.begin() + 1, sorted.begin() + 5), rawTies);
}

void TestCleanupLibrary::unreadableFolderGivesNothing() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    home.cache("Locked", kBlock);
    home.log("kept.log", kBlock);
    // The sandbox is opened first and Caches closed afterwards, so that Caches ends up as the one
    // folder the other user cannot list. The home above it must stay reachable, or the logs scan
    // would come back empty too.
    AsOtherUser::openToEveryone(sandbox.root());
    ::chmod(home.library("Caches").c_str(), 0);
    // Declared after the sandbox and therefore destroyed before it, so the other user's rights end
    // before the sandbox is taken down.
    const AsOtherUser unprivileged;
    if (!unprivileged.effective())
        QSKIP("cannot give up root's rights, which no permission stops");

    QVERIFY(CleanupScanner::scan(CleanCategory::caches).empty());
    // The refusal must stay within its own category: the readable log beside the locked folder is
    // still found.
    QCOMPARE(CleanupScanner::scan(CleanCategory::logs).size(), std::size_t(1));
}

void TestCleanupLibrary::homeIsReadAfreshOnEveryScan() {
    Path first;
    {
        // The inner scope ends the first sandbox before the second one is made, so the two homes
        // never exist together.
        Sandbox sandbox;
        first = HomeFixture(sandbox).log("first.log", kBlock);
        QCOMPARE(CleanupScanner::scan(CleanCategory::logs).front().url, first);
    }
    Sandbox sandbox;
    const Path second = HomeFixture(sandbox).log("second.log", kBlock);
    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::logs);
    // A home remembered from the first scan would give first.log or nothing here, not exactly this
    // one file.
    QCOMPARE(items.size(), std::size_t(1));
    QCOMPARE(items.front().url, second);
}

void TestCleanupLibrary::backupsCarryTheirDate() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    using namespace std::chrono;
    const Date march = sys_days{2024y / March / 3} + 12h;
    const Date july = sys_days{2025y / July / 20} + 8h;
    // The older backup is the larger one, so the expected order follows size and a list sorted by
    // newest date would fail.
    const Path older = home.backup("00008030-000A", 2 * kBlock, march);
    const Path newer = home.backup("00008110-000B", kBlock, july);
    // At 4 blocks this would be the first item if hidden folders were listed.
    home.backup(".hidden-backup", 4 * kBlock, july);

    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::iosBackups);
    QCOMPARE(items.size(), std::size_t(2));
    QCOMPARE(items[0].url, older);
    // The expected text comes from the same formatter, so the test does not depend on how a locale
    // writes a date.
    QCOMPARE(items[0].note, std::optional<QString>(QStringLiteral("Backed up ") + Format::mediumDate(march)));
    QCOMPARE(items[1].url, newer);
    QCOMPARE(items[1].note, std::optional<QString>(QStringLiteral("Backed up ") + Format::mediumDate(july)));
    // Guards against a formatter or a scan that gives the same date for both, which the two
    // comparisons above could let through.
    QVERIFY(items[0].note != items[1].note);
    for (const FoundFile& item : items)
        QCOMPARE(item.group, QStringLiteral("iPhone Backups"));
}

void TestCleanupLibrary::trashTakesEverythingButDsStore() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    QCOMPARE(CleanupScanner::trashPath(), home.trashFiles());
    // Hidden names count in the Trash, unlike in the caches and logs searches, because the user
    // put them there.
    const Path hidden = home.trashFile(".config-backup", kBlock);
    home.trashFile(".DS_Store", kBlock);
    const Path folder = HomeFixture::folderWithFile(home.trashFiles() / "Project", 2 * kBlock);
    Sandbox::makeFile(folder / "nested/inner.bin", 3 * kBlock);
    HomeFixture::folderWithFile(home.trashFiles() / "EmptyFolder", 0);
    // A link to a huge folder measures 0 and is dropped; the folder is not counted.
    const Path huge = HomeFixture::folderWithFile(sandbox.root() / "huge", 50 * kBlock);
    Sandbox::makeSymlink(huge, home.trashFiles() / "link-to-huge");

    const std::vector<FoundFile> raw = CleanupScanner::detail::trash();
    // The raw list holds .config-backup, Project, EmptyFolder and the link. The search itself
    // skips .DS_Store, which has a block of its own; scan then drops the two items of size 0 and
    // leaves 2.
    QCOMPARE(raw.size(), std::size_t(4));
    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::trash);
    QCOMPARE(items.size(), std::size_t(2));
    QCOMPARE(items[0].url, folder);
    QCOMPARE(items[0].size, Sandbox::allocated(folder / "data.bin") + Sandbox::allocated(folder / "nested/inner.bin"));
    QCOMPARE(items[1].url, hidden);
    for (const FoundFile& item : items) {
        QCOMPARE(item.group, QStringLiteral("Trash"));
        QVERIFY(!item.note);
    }
    QVERIFY(CleanupScanner::canReadTrash());
}

void TestCleanupLibrary::canReadTrash_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("readable");
    // Marks the rows that rely on a refused permission. They are skipped when root's rights cannot
    // be given up, while the other rows run either way.
    QTest::addColumn<bool>("needsPermissions");
    QTest::addRow("never used") << "none" << true << false;
    QTest::addRow("Trash without files/") << "trash-only" << true << false;
    QTest::addRow("empty files/") << "empty" << true << false;
    QTest::addRow("files/ cannot be listed") << "locked-files" << false << true;
    QTest::addRow("Trash itself cannot be read") << "locked-trash" << false << true;
    // Unreadable because of what it is and not because of a permission, so this row gives the same
    // answer to root.
    QTest::addRow("files/ is a file") << "files-is-file" << false << false;
}

void TestCleanupLibrary::canReadTrash() {
    QFETCH(QString, setup);
    QFETCH(bool, readable);
    QFETCH(bool, needsPermissions);
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    const Path trash = home.trashFiles().parent_path();
    // "none" matches no branch, so that row makes nothing in the Trash.
    if (setup == "trash-only") {
        Sandbox::makeDir(trash);
    } else if (setup == "empty") {
        Sandbox::makeDir(home.trashFiles());
    } else if (setup == "locked-files" || setup == "locked-trash") {
        // With a file inside, the empty scan at the end comes from the refused folder and not from
        // an empty one.
        home.trashFile("secret", kBlock);
    } else if (setup == "files-is-file") {
        Sandbox::makeFile(home.trashFiles(), kBlock);
    }
    // Root may list anything: the permission cases run with the rights of "nobody".
    AsOtherUser::openToEveryone(sandbox.root());
    // The permissions are taken away after the sandbox has been opened to everyone, so that the
    // closed folder stays closed.
    if (setup == "locked-files")
        ::chmod(home.trashFiles().c_str(), 0);
    else if (setup == "locked-trash")
        ::chmod(trash.c_str(), 0);
    const AsOtherUser unprivileged;
    if (needsPermissions && !unprivileged.effective())
        QSKIP("cannot give up root's rights, which no permission stops");

    QCOMPARE(CleanupScanner::canReadTrash(), readable);
    // Whether readable or not, nothing is listed here.
    QVERIFY(CleanupScanner::scan(CleanCategory::trash).empty());
}

void TestCleanupLibrary::concurrentScansAgreeWithSequentialOnes() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    using namespace std::chrono;
    // Within each category the sizes run from 1 to 6 blocks without a tie, so the order is settled
    // by size and does not hang on the order of a folder listing.
    for (int i = 1; i <= 6; ++i) {
        home.cache("Cache" + std::to_string(i), i * kBlock);
        home.log("log" + std::to_string(i), i * kBlock);
        home.trashFile("trashed" + std::to_string(i), i * kBlock);
        home.userFile("Downloads", "setup" + std::to_string(i) + ".dmg", i * kBlock);
    }
    home.developerFolder("Library/Caches/pip", 3 * kBlock);
    home.backup("device", kBlock, sys_days{2025y / May / 1});
    // One time is taken for both passes, so that they share the same age limit. It lies 400 days
    // ahead to make the new downloads count as old.
    const Date now = system_clock::now() + days(400);

    std::vector<std::vector<FoundFile>> sequential;
    for (const CleanCategory category : CleanCategory::allCases())
        sequential.push_back(CleanupScanner::scan(category, now));
    std::vector<std::future<std::vector<FoundFile>>> running;
    // Each scan gets std::launch::async because the default policy may put the work off until
    // get() is called, which would run the scans one after another.
    for (const CleanCategory category : CleanCategory::allCases())
        running.push_back(
            std::async(std::launch::async, [category, now] { return CleanupScanner::scan(category, now); }));
    // If a comparison fails, the function returns early. The futures left over wait for their
    // scans when they are destroyed, and they are destroyed before the sandbox, so no scan
    // outlives its home.
    for (std::size_t i = 0; i < running.size(); ++i)
        QCOMPARE(running[i].get(), sequential[i]);
    // Indexing by category needs a category's value to equal its position in allCases(), the order
    // in which the lists were pushed. The six caches do not include pip, which went to the
    // developer category.
    QCOMPARE(sequential[CleanCategory::caches].size(), std::size_t(6));
    QCOMPARE(sequential[CleanCategory::oldDownloads].size(), std::size_t(0)); // all six are installers
    QCOMPARE(sequential[CleanCategory::installers].size(), std::size_t(6));
}

QTEST_GUILESS_MAIN(TestCleanupLibrary)
#include "test_cleanup_library.moc"
