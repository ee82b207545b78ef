// The searches over the user's own folders: installers, old downloads and large files.
#include "HomeFixture.h"
#include "Sandbox.h"
#include "base/Format.h"
#include "cleanup/CleanupScanner.h"
#include "fs/Walk.h"

#include <QTest>

#include <algorithm>

namespace {

constexpr std::int64_t kBlock = 4096;
constexpr qint64 kDay = 24 * 3600;

bool contains(const std::vector<FoundFile>& items, const Path& location) {
    return std::any_of(items.begin(), items.end(), [&](const FoundFile& item) { return item.url == location; });
}

// The smallest whole number of blocks holding at least `bytes`.
std::int64_t blocksFor(std::int64_t bytes) {
    return (bytes + kBlock - 1) / kBlock * kBlock;
}

// A moment on a whole second, so that times written to the disk come back unchanged.
Date wholeSecondNow() {
    return std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
}

} // namespace

class TestCleanupDownloads final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void installersTakeLevelsOneAndTwo_data();
    void installersTakeLevelsOneAndTwo();
    void installerPackageFolderIsMeasuredWhole();
    void oldDownloadsCutoff_data();
    void oldDownloadsCutoff();
    void oldDownloadsTakesAndSkips();
    void largeFilesThreshold_data();
    void largeFilesThreshold();
    void largeFilesSkipsHiddenPackagesLinksAndFolders();
    void largeFilesKeepsTheFirst300Largest();
};

void TestCleanupDownloads::installersTakeLevelsOneAndTwo_data() {
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("listed");
    QTest::addRow("capital extension on Desktop") << "Desktop/Tool.DMG" << true;
    QTest::addRow("zip is no installer") << "Downloads/archive.zip" << false;
    QTest::addRow("iso") << "Downloads/disk.iso" << true;
    QTest::addRow("xip") << "Downloads/Tools.xip" << true;
    QTest::addRow("mpkg") << "Downloads/Suite.mpkg" << true;
    QTest::addRow("depth 2 in Documents") << "Documents/sub/b.pkg" << true;
    QTest::addRow("depth 3 in Documents") << "Documents/sub/deeper/c.dmg" << false;
    QTest::addRow("hidden file") << "Downloads/.hidden.dmg" << false;
    QTest::addRow("inside a hidden folder") << "Downloads/.stash/x.dmg" << false;
    QTest::addRow("inside a package") << "Downloads/Big.app/x.dmg" << false;
    QTest::addRow("folder not searched") << "Movies/film.dmg" << false;
    QTest::addRow("extension elsewhere in the name") << "Downloads/notes.dmg.txt" << false;
    QTest::addRow("name is only the extension") << "Downloads/dmg" << false;
}

void TestCleanupDownloads::installersTakeLevelsOneAndTwo() {
    QFETCH(QString, relative);
    QFETCH(bool, listed);
    Sandbox sandbox;
    const Path witness = Sandbox::makeFile(sandbox.home() / "Downloads/witness.pkg", kBlock);
    const Path candidate = Sandbox::makeFile(sandbox.home() / relative.toStdString(), 2 * kBlock);

    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::installers);
    QVERIFY(contains(items, witness));
    QCOMPARE(contains(items, candidate), listed);
    for (const FoundFile& item : items) {
        // Labelled with the searched folder it was found under.
        const Path folder = *item.url.lexically_relative(sandbox.home()).begin();
        QCOMPARE(item.group, QString::fromStdString(folder.native()));
        QVERIFY(!item.note);
    }
}

void TestCleanupDownloads::installerPackageFolderIsMeasuredWhole() {
    Sandbox sandbox;
    const Path package = HomeFixture::folderWithFile(sandbox.home() / "Downloads/Installer.pkg", 2 * kBlock);
    Sandbox::makeFile(package / "Contents/Archive.pax", 3 * kBlock);

    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::installers);
    QCOMPARE(items.size(), std::size_t(1));
    QCOMPARE(items[0].url, package);
    QCOMPARE(items[0].size,
             Sandbox::allocated(package / "data.bin") + Sandbox::allocated(package / "Contents/Archive.pax"));
    QCOMPARE(items[0].group, QStringLiteral("Downloads"));
}

void TestCleanupDownloads::oldDownloadsCutoff_data() {
    QTest::addColumn<QString>("setting"); // "" leaves it unset
    QTest::addColumn<qint64>("ageSeconds");
    QTest::addColumn<bool>("old");
    QTest::addRow("unset, 91 days") << "" << 91 * kDay << true;
    QTest::addRow("unset, 89 days") << "" << 89 * kDay << false;
    QTest::addRow("unset, exactly 90 days is not old") << "" << 90 * kDay << false;
    QTest::addRow("unset, 90 days and a second") << "" << 90 * kDay + 1 << true;
    QTest::addRow("abc means 90, 91 days") << "abc" << 91 * kDay << true;
    QTest::addRow("abc means 90, 89 days") << "abc" << 89 * kDay << false;
    QTest::addRow("-5 means 90, 91 days") << "-5" << 91 * kDay << true;
    QTest::addRow("0 means 90, 89 days") << "0" << 89 * kDay << false;
    QTest::addRow("30, 31 days") << "30" << 31 * kDay << true;
    QTest::addRow("30, 29 days") << "30" << 29 * kDay << false;
    QTest::addRow("365, 300 days") << "365" << 300 * kDay << false;
}

void TestCleanupDownloads::oldDownloadsCutoff() {
    QFETCH(QString, setting);
    QFETCH(qint64, ageSeconds);
    QFETCH(bool, old);
    Sandbox sandbox;
    if (!setting.isEmpty())
        sandbox.setSetting("oldDownloadDays", setting);
    // The change and birth times are the real present and cannot be set; the last use is put ten
    // days later so that it is the newest date, and the present moment is passed in after it.
    const Date created = wholeSecondNow();
    const Path file = Sandbox::makeFile(sandbox.home() / "Downloads/report.pdf", kBlock);
    const Date lastUsed = created + std::chrono::seconds(10 * kDay);
    Sandbox::setTimes(file, lastUsed, created - std::chrono::seconds(400 * kDay));
    const Date now = lastUsed + std::chrono::seconds(ageSeconds);

    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::oldDownloads, now);
    QCOMPARE(items.size(), std::size_t(old ? 1 : 0));
    if (old) {
        QCOMPARE(items[0].url, file);
        QCOMPARE(items[0].group, QStringLiteral("Downloads"));
        QCOMPARE(items[0].note,
                 std::optional<QString>(QStringLiteral("Last touched ") + Format::relativeAge(lastUsed, now)));
        // The moment the note tells of, for the reports that write it as a date.
        QVERIFY(items[0].notedDate == std::optional<Date>(lastUsed));
    }
}

void TestCleanupDownloads::oldDownloadsTakesAndSkips() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    const Path report = home.userFile("Downloads", "report.pdf", kBlock);
    const Path project = HomeFixture::folderWithFile(sandbox.home() / "Downloads/Project", 2 * kBlock);
    Sandbox::makeFile(project / "nested/inner.txt", 2 * kBlock);
    const Path installer = home.userFile("Downloads", "Setup.DMG", 8 * kBlock);
    home.userFile("Downloads", ".hidden", kBlock);
    const Path dangling = Sandbox::makeSymlink(sandbox.root() / "gone", sandbox.home() / "Downloads/dangling");
    const Path opened = home.userFile("Downloads", "opened.txt", kBlock);
    const Date now = wholeSecondNow() + std::chrono::seconds(1000 * kDay);
    // Opened yesterday: not old, however old its other dates.
    Sandbox::setTimes(opened, now - std::chrono::seconds(kDay), now - std::chrono::seconds(5000 * kDay));

    const std::vector<FoundFile> raw = CleanupScanner::detail::oldDownloads(now);
    QCOMPARE(raw.size(), std::size_t(3));
    QVERIFY(contains(raw, dangling)); // old, but it measures 0
    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::oldDownloads, now);
    QCOMPARE(items.size(), std::size_t(2));
    QCOMPARE(items[0].url, project);
    QCOMPARE(items[0].size,
             Sandbox::allocated(project / "data.bin") + Sandbox::allocated(project / "nested/inner.txt"));
    QCOMPARE(items[1].url, report);
    // The untouched installer belongs to the installers only.
    QVERIFY(contains(CleanupScanner::scan(CleanCategory::installers, now), installer));
}

void TestCleanupDownloads::largeFilesThreshold_data() {
    QTest::addColumn<QString>("setting"); // "" leaves it unset
    QTest::addColumn<qint64>("thresholdMB");
    QTest::addColumn<bool>("exact"); // the listed file's allocated size equals the threshold
    QTest::addRow("unset") << "" << qint64(200) << false;
    QTest::addRow("abc") << "abc" << qint64(200) << false;
    QTest::addRow("-5") << "-5" << qint64(200) << false;
    QTest::addRow("0") << "0" << qint64(200) << false;
    // 64 MB is a whole number of blocks, so a file can sit exactly on the threshold.
    QTest::addRow("64, equal counts") << "64" << qint64(64) << true;
}

void TestCleanupDownloads::largeFilesThreshold() {
    QFETCH(QString, setting);
    QFETCH(qint64, thresholdMB);
    QFETCH(bool, exact);
    Sandbox sandbox;
    if (!setting.isEmpty())
        sandbox.setSetting("largeFileMB", setting);
    const std::int64_t threshold = thresholdMB * 1'000'000;
    // A big file may take a block more than its length (extent metadata); what counts is what the
    // file system reports, so the two files are checked to sit on either side of the threshold.
    const Path at = HomeFixture::reservedFile(sandbox.home() / "Documents/at.bin", blocksFor(threshold));
    const Path below = HomeFixture::reservedFile(sandbox.home() / "Documents/below.bin", threshold - 16 * kBlock);
    const std::int64_t atBytes = Sandbox::allocated(at);
    QVERIFY(atBytes >= threshold);
    QVERIFY(Sandbox::allocated(below) < threshold);
    if (exact && atBytes != threshold)
        QSKIP("this file system cannot make a file of exactly the threshold");

    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::largeFiles);
    QCOMPARE(items.size(), std::size_t(1));
    QCOMPARE(items[0].url, at);
    QCOMPARE(items[0].size, atBytes);
    QCOMPARE(items[0].group, QStringLiteral("Documents"));
    QVERIFY(!items[0].note);
}

void TestCleanupDownloads::largeFilesSkipsHiddenPackagesLinksAndFolders() {
    Sandbox sandbox;
    sandbox.setSetting("largeFileMB", "1");
    const Path home = sandbox.home();
    const std::int64_t big = 2'000'000;
    const Path deep = HomeFixture::reservedFile(home / "Documents/a/b/c/d/deep.mov", big);
    const Path movie = HomeFixture::reservedFile(home / "Movies/film.mkv", big + kBlock);
    const Path download = HomeFixture::reservedFile(home / "Downloads/image.iso", big + 2 * kBlock);
    HomeFixture::reservedFile(home / "Movies/.hidden.mkv", 3 * big);
    HomeFixture::reservedFile(home / "Desktop/.stash/inner.bin", 3 * big);
    HomeFixture::reservedFile(home / "Downloads/Big.app/Contents/blob", 3 * big);
    HomeFixture::reservedFile(home / "Music/song.flac", 3 * big);
    Sandbox::makeSymlink(movie, home / "Desktop/link-to-film.mkv");
    // Many small files that add up to more than the threshold: the folder never qualifies.
    for (int i = 0; i < 4; ++i)
        HomeFixture::reservedFile(home / "Desktop/folder" / ("part" + std::to_string(i)), big / 4);

    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::largeFiles);
    QCOMPARE(items.size(), std::size_t(3));
    QCOMPARE(items[0].url, download);
    QCOMPARE(items[0].group, QStringLiteral("Downloads"));
    QCOMPARE(items[1].url, movie);
    QCOMPARE(items[1].group, QStringLiteral("Movies"));
    QCOMPARE(items[2].url, deep);
    QCOMPARE(items[2].group, QStringLiteral("Documents"));
    for (const FoundFile& item : items)
        QCOMPARE(item.size, Sandbox::allocated(item.url));
}

void TestCleanupDownloads::largeFilesKeepsTheFirst300Largest() {
    Sandbox sandbox;
    sandbox.setSetting("largeFileMB", "1");
    const Path home = sandbox.home();
    const std::int64_t size = 1'003'520; // a whole number of blocks, above 1 MB
    // 310 equal files, Downloads walked first: the 299 kept beside the biggest must be Downloads'
    // first 299 in walk order, whatever order the candidates were held in meanwhile.
    for (int i = 0; i < 300; ++i)
        HomeFixture::reservedFile(home / "Downloads" / ("d" + std::to_string(i)), size);
    for (int i = 0; i < 10; ++i)
        HomeFixture::reservedFile(home / "Documents" / ("c" + std::to_string(i)), size);
    const Path biggest = HomeFixture::reservedFile(home / "Movies/biggest.mkv", 2 * size);
    // 90 smaller qualifying files in Desktop never make it.
    for (int i = 0; i < 90; ++i)
        HomeFixture::reservedFile(home / "Desktop" / ("s" + std::to_string(i)), size - kBlock);

    std::vector<Path> downloadsOrder;
    FileSystem::walk(home / "Downloads", {}, [&](const FileSystem::WalkEntry& entry) {
        downloadsOrder.push_back(entry.path());
        return FileSystem::WalkControl::proceed;
    });

    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::largeFiles);
    QCOMPARE(items.size(), std::size_t(300));
    QCOMPARE(items[0].url, biggest);
    for (std::size_t i = 1; i < items.size(); ++i) {
        QCOMPARE(items[i].url, downloadsOrder[i - 1]);
        QCOMPARE(items[i].size, size);
    }
}

QTEST_GUILESS_MAIN(TestCleanupDownloads)
#include "test_cleanup_downloads.moc"
