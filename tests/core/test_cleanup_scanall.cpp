// scanAll: the nine searches with their items measured together. Each category gets what scan() gives
// it, and a folder that two categories list is walked once yet reported whole in both.
#include "HomeFixture.h"
#include "Sandbox.h"
#include "base/ScanProgress.h"
#include "cleanup/CleanupScanner.h"

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>

Q_DECLARE_METATYPE(CleanCategory::Value)

namespace {

constexpr std::int64_t kBlock = 4096;

QString describe(const std::vector<FoundFile>& items) {
    QStringList lines;
    for (const FoundFile& item : items)
        lines << QStringLiteral("%1 %2 [%3] %4")
                     .arg(QString::fromStdString(item.url.native()))
                     .arg(item.size)
                     .arg(item.group, item.note.value_or(QStringLiteral("-")));
    return lines.join(QLatin1Char('\n'));
}

// Regular files of `bytes` bytes each below `folder`; their allocated bytes.
std::int64_t makeFiles(const Path& folder, int count, std::int64_t bytes) {
    std::int64_t total = 0;
    for (int i = 0; i < count; ++i)
        total += Sandbox::allocated(Sandbox::makeFile(folder / ("f" + std::to_string(i)), bytes));
    return total;
}

} // namespace

class TestCleanupScanAll final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void eachCategoryAsScanGivesIt_data();
    void eachCategoryAsScanGivesIt();
    void folderListedTwiceIsMeasuredOnce_data();
    void folderListedTwiceIsMeasuredOnce();
    void cancelledScanGivesNothing();

private:
    std::unique_ptr<Sandbox> m_sandbox;
    Date m_now;
    CleanupScanner::AllItems m_all;
};

// A home with both layouts, something in every category, and an orphan's cache that App Caches and
// Leftovers both list.
void TestCleanupScanAll::initTestCase() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    const HomeFixture home(*m_sandbox);
    const Path h = home.home();
    m_sandbox->setSetting("largeFileMB", "1");
    using namespace std::chrono;
    // The files' change and birth times cannot be set back: "now" is moved on instead, so that the
    // downloads are old.
    m_now = system_clock::now() + days(400);
    const Date longAgo = system_clock::now() - days(400);

    home.cache("org.gone.tool", 5 * kBlock);
    home.cache("com.example.kept", 2 * kBlock);
    home.log("app.log", 3 * kBlock);
    home.developerFolder(".npm/_cacache", 4 * kBlock);
    home.libraryFile("Preferences", "org.gone.tool.plist", kBlock);
    home.userFile("Downloads", "Tool.dmg", 6 * kBlock);
    home.userFile("Downloads", "old report.pdf", 7 * kBlock, longAgo);
    HomeFixture::reservedFile(h / "Movies/film.mkv", 2'000'000);
    home.backup("00008110-0001", 2 * kBlock, longAgo);
    home.trashFile("notes.txt", kBlock);
    // The Linux layout: XDG caches (one a tool's), an orphaned flatpak's data, the session log, build output.
    HomeFixture::folderWithFile(h / ".cache/app-one", 8 * kBlock);
    HomeFixture::folderWithFile(h / ".cache/pip", 9 * kBlock);
    HomeFixture::folderWithFile(h / ".var/app/io.gone.App/cache", 10 * kBlock);
    HomeFixture::folderWithFile(h / ".var/app/io.gone.App/data", 11 * kBlock);
    Sandbox::makeFile(h / ".xsession-errors", 12 * kBlock);
    Sandbox::makeText(h / "src/project/target/CACHEDIR.TAG",
                      "Signature: 8a477f597d28d172789f06886806bc55\n# This file is a cache directory tag created by "
                      "cargo.\n");
    Sandbox::makeFile(h / "src/project/target/debug/app", 13 * kBlock);
    Sandbox::makeText(h / "src/project/Cargo.toml", "[package]\n");
    // System: the user's own crash report.
    Sandbox::makeFile(m_sandbox->systemRoot() / "var/crash/_usr_bin_app.1000.crash", 14 * kBlock);

    m_all = CleanupScanner::scanAll(m_now);
}

void TestCleanupScanAll::cleanupTestCase() {
    m_sandbox.reset();
}

void TestCleanupScanAll::eachCategoryAsScanGivesIt_data() {
    QTest::addColumn<CleanCategory::Value>("category");
    for (const CleanCategory category : CleanCategory::allCases())
        QTest::addRow("%s", category.rawValue().data()) << CleanCategory::Value(category);
}

void TestCleanupScanAll::eachCategoryAsScanGivesIt() {
    QFETCH(CleanCategory::Value, category);
    const std::vector<FoundFile>& together = m_all[CleanCategory(category).index()];
    const std::vector<FoundFile> alone = CleanupScanner::scan(category, m_now);
    QVERIFY2(!alone.empty(), "the fixture should give every category something");
    QCOMPARE(describe(together), describe(alone));
    // The same items, sizes, groups and notes, in the same order.
    QVERIFY(together == alone);
}

void TestCleanupScanAll::folderListedTwiceIsMeasuredOnce_data() {
    QTest::addColumn<bool>("linkedCaches");
    QTest::addRow("by the same path") << false;
    // App Caches searches the caches folder at its target, Leftovers through the link: two paths.
    QTest::addRow("through a linked caches folder") << true;
}

void TestCleanupScanAll::folderListedTwiceIsMeasuredOnce() {
    QFETCH(bool, linkedCaches);
    const Sandbox sandbox;
    const HomeFixture home(sandbox);
    Path caches = home.library("Caches");
    if (linkedCaches) {
        caches = Sandbox::makeDir(sandbox.home() / ".real-caches");
        Sandbox::makeSymlink(caches, home.library("Caches"));
    }
    const Path orphan = caches / "org.gone.tool";
    const std::int64_t bytes = makeFiles(orphan, 5, 3 * kBlock);

    // Each category scanned alone walks the folder once per category that lists it.
    ScanProgress separately;
    for (const CleanCategory category : CleanCategory::allCases())
        CleanupScanner::scan(category, std::chrono::system_clock::now(), &separately);
    QCOMPARE(separately.counts().files, std::int64_t(10));

    ScanProgress progress;
    const CleanupScanner::AllItems all = CleanupScanner::scanAll(std::chrono::system_clock::now(), &progress);
    QCOMPARE(progress.counts().files, std::int64_t(5));
    QCOMPARE(progress.counts().bytes, bytes);
    const std::vector<FoundFile>& cachesItems = all[CleanCategory(CleanCategory::caches).index()];
    const std::vector<FoundFile>& leftoverItems = all[CleanCategory(CleanCategory::leftovers).index()];
    QCOMPARE(cachesItems.size(), std::size_t(1));
    QCOMPARE(leftoverItems.size(), std::size_t(1));
    QCOMPARE(cachesItems.front().url, orphan);
    QCOMPARE(leftoverItems.front().url, home.library("Caches") / "org.gone.tool");
    QCOMPARE(cachesItems.front().size, bytes);
    QCOMPARE(leftoverItems.front().size, bytes);
}

void TestCleanupScanAll::cancelledScanGivesNothing() {
    ScanProgress progress;
    progress.cancel();
    const CleanupScanner::AllItems all = CleanupScanner::scanAll(m_now, &progress);
    for (const std::vector<FoundFile>& items : all)
        QVERIFY(items.empty());
    QCOMPARE(progress.counts(), ScanProgress::Counts{});
    // The home is not empty: uncancelled, the same call finds items.
    const CleanupScanner::AllItems found = CleanupScanner::scanAll(m_now);
    QVERIFY(std::any_of(found.begin(), found.end(), [](const auto& items) { return !items.empty(); }));
}

QTEST_GUILESS_MAIN(TestCleanupScanAll)
#include "test_cleanup_scanall.moc"
