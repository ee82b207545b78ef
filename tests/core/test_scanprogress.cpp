// A scan's progress object: the walks count exactly the regular files and bytes they measure, once
// per folder, and a cancel (before the scan, from inside a walk, from another thread) stops them.
#include "Sandbox.h"
#include "base/ScanProgress.h"
#include "cleanup/CleanupScanner.h"
#include "fs/Sizes.h"
#include "fs/Walk.h"
#include "fs/WalkerPool.h"
#include "trash/Trash.h"

#include <QStringList>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

Q_DECLARE_METATYPE(CleanCategory::Value)

namespace {

using Counts = ScanProgress::Counts;

} // namespace

// How QCOMPARE shows counts that differ.
char* toString(const ScanProgress::Counts& counts) {
    return QTest::toString(QStringLiteral("%1 files, %2 bytes").arg(counts.files).arg(counts.bytes));
}

namespace {

std::int64_t sumOfSizes(const std::vector<FoundFile>& items) {
    std::int64_t total = 0;
    for (const FoundFile& item : items)
        total += item.size;
    return total;
}

// Files "relative/path:bytes" below the home; the regular files made and their allocated bytes.
Counts makeFiles(const Path& home, const QStringList& files) {
    Counts made;
    for (const QString& entry : files) {
        const qsizetype colon = entry.lastIndexOf(QLatin1Char(':'));
        const Path path = Sandbox::makeFile(home / entry.left(colon).toStdString(), entry.mid(colon + 1).toLongLong());
        ++made.files;
        made.bytes += Sandbox::allocated(path);
    }
    return made;
}

// `folders` folders of `files` empty files each below `root`, made quickly (no contents).
void makeWideTree(const Path& root, int folders, int files) {
    for (int folder = 0; folder < folders; ++folder) {
        const Path dir = Sandbox::makeDir(root / ("d" + std::to_string(folder)));
        for (int i = 0; i < files; ++i) {
            const int fd = ::open((dir / ("f" + std::to_string(i))).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd >= 0)
                ::close(fd);
        }
    }
}

} // namespace

class TestScanProgress final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void countsWhatTheWalksMeasure_data();
    void countsWhatTheWalksMeasure();
    void cancelledBeforeItStarts_data();
    void cancelledBeforeItStarts();
    void walkStopsBeforeTheNextFolder();
    void sizeWalkCancelledFromAnotherThread();
    void scanCancelledFromAnotherThreadMidWalk();

private:
    std::unique_ptr<Sandbox> m_sandbox;
};

void TestScanProgress::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
}

void TestScanProgress::cleanup() {
    m_sandbox.reset();
}

void TestScanProgress::countsWhatTheWalksMeasure_data() {
    QTest::addColumn<CleanCategory::Value>("category");
    QTest::addColumn<QStringList>("files");
    // Whether the result holds every byte counted (Large Files lists only the large ones it looked through).
    QTest::addColumn<bool>("measured");
    QTest::addRow("caches: folders, nested folders, a loose file, an empty file")
        << CleanCategory::caches
        << QStringList{"Library/Caches/com.a/one:5000",
                       "Library/Caches/com.a/deep/er/two:12000",
                       "Library/Caches/com.a/deep/empty:0",
                       "Library/Caches/com.b/blob:70000",
                       "Library/Caches/loose.db:9000",
                       ".cache/tool/x/y/z:3000",
                       ".cache/tool/x/w:100"}
        << true;
    QTest::addRow("logs") << CleanCategory::logs
                          << QStringList{"Library/Logs/app/a.log:2000", "Library/Logs/app/old/b.log:40000",
                                         "Library/Logs/single.log:700"}
                          << true;
    QTest::addRow("backups") << CleanCategory::iosBackups
                             << QStringList{"Library/Application Support/MobileSync/Backup/dev1/Manifest.db:8000",
                                            "Library/Application Support/MobileSync/Backup/dev1/00/aa:50000"}
                             << true;
    QTest::addRow("large files: everything looked through")
        << CleanCategory::largeFiles << QStringList{"Downloads/a.pdf:6000", "Documents/w/x.txt:300", "Desktop/y:9000"}
        << false;
}

void TestScanProgress::countsWhatTheWalksMeasure() {
    QFETCH(CleanCategory::Value, category);
    QFETCH(QStringList, files);
    QFETCH(bool, measured);
    const Counts made = makeFiles(m_sandbox->home(), files);
    // A link is met by the walk but is no regular file: it counts nothing.
    Sandbox::makeSymlink(m_sandbox->home() / files.front().section(QLatin1Char(':'), 0, 0).toStdString(),
                         m_sandbox->home() /
                             files.front().section(QLatin1Char(':'), 0, 0).toStdString().append("-link"));

    ScanProgress progress;
    const Date now = std::chrono::system_clock::now();
    const std::vector<FoundFile> counted = CleanupScanner::scan(category, now, &progress);
    QCOMPARE(progress.counts(), made);
    if (measured) {
        QVERIFY(!counted.empty());
        QCOMPARE(sumOfSizes(counted), made.bytes);
    }
    // Counting changes nothing of the result.
    QCOMPARE(counted, CleanupScanner::scan(category, now));
    QVERIFY(!progress.isCancelled());
}

void TestScanProgress::cancelledBeforeItStarts_data() {
    QTest::addColumn<CleanCategory::Value>("category");
    QTest::addRow("caches") << CleanCategory::caches;
    QTest::addRow("developer, with a tagged project") << CleanCategory::developer;
    QTest::addRow("installers (the callback walk)") << CleanCategory::installers;
    QTest::addRow("large files (the search)") << CleanCategory::largeFiles;
    QTest::addRow("trash") << CleanCategory::trash;
}

void TestScanProgress::cancelledBeforeItStarts() {
    QFETCH(CleanCategory::Value, category);
    const Path home = m_sandbox->home();
    makeFiles(home, {"Library/Caches/com.a/blob:5000", ".npm/_cacache/x:5000", "src/proj/target/out.o:5000",
                     "Downloads/setup.dmg:5000", "Downloads/film.mkv:2000000"});
    Sandbox::makeFile(FileSystem::homeTrashFiles() / "old", 5000);
    Sandbox::makeDir(FileSystem::homeTrash() / "info");
    Sandbox::makeText(home / "src/proj/target/CACHEDIR.TAG", "Signature: 8a477f597d28d172789f06886806bc55\n");
    Sandbox::makeText(home / "src/proj/Cargo.toml", "[package]\n"); // a project's: build output
    m_sandbox->setSetting("largeFileMB", QStringLiteral("1"));
    const Date now = std::chrono::system_clock::now();
    // Not cancelled, the category finds something here: an empty answer below is the cancel's doing.
    QVERIFY(!CleanupScanner::scan(category, now).empty());

    ScanProgress progress;
    progress.cancel();
    QVERIFY(CleanupScanner::scan(category, now, &progress).empty());
    QCOMPARE(progress.counts(), Counts{});
}

void TestScanProgress::walkStopsBeforeTheNextFolder() {
    const Path root = m_sandbox->root() / "tree";
    makeWideTree(root, 20, 5);
    int all = 0;
    QVERIFY(FileSystem::walk(root, {}, [&all](const FileSystem::WalkEntry&) {
        ++all;
        return FileSystem::WalkControl::proceed;
    }));
    QCOMPARE(all, 20 + 20 * 5);

    ScanProgress progress;
    FileSystem::WalkOptions options;
    options.progress = &progress;
    int visited = 0;
    QVERIFY(FileSystem::walk(root, options, [&](const FileSystem::WalkEntry&) {
        ++visited;
        progress.cancel();
        return FileSystem::WalkControl::proceed;
    }));
    // The root's own entries were read before the cancel; no folder below it is.
    QVERIFY2(visited >= 1 && visited <= 20, qPrintable(QString::number(visited)));
}

void TestScanProgress::sizeWalkCancelledFromAnotherThread() {
    const Path root = m_sandbox->root() / "tree";
    makeWideTree(root, 20, 5);
    const Counts own = makeFiles(root, {"r1:4000", "r2:9000", "r3:100"});
    FileSystem::LargeFileSearch search;
    search.limit = 10;

    ScanProgress whole;
    QCOMPARE(FileSystem::largestFiles({root}, search, &whole).size(), std::size_t{10});
    QCOMPARE(whole.counts(), (Counts{own.files + 100, own.bytes}));

    // The walk reaches the root's first subfolder and waits there until another thread has cancelled.
    ScanProgress progress;
    std::mutex mutex;
    std::condition_variable changed;
    bool reached = false;
    std::thread canceller([&] {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return reached; });
        progress.cancel();
        changed.notify_all();
    });
    search.skipFolder = [&](std::size_t, const Path&) {
        std::unique_lock lock(mutex);
        reached = true;
        changed.notify_all();
        changed.wait(lock, [&] { return progress.isCancelled(); });
        return false;
    };
    const std::vector<FileSystem::LargeFile> found = FileSystem::largestFiles({root}, search, &progress);
    canceller.join();
    // The root's listing was finished and counted; not one of the 20 folders below it was read.
    QCOMPARE(progress.counts(), own);
    QCOMPARE(found.size(), std::size_t{3});
    // Cancelled before it starts, a measurement reads nothing at all.
    QCOMPARE(FileSystem::allocatedBytes({root, root / "r1"}, &progress), (std::vector<std::int64_t>{0, 0}));
    QCOMPARE(progress.counts(), own);
}

void TestScanProgress::scanCancelledFromAnotherThreadMidWalk() {
    constexpr int kEntries = 200, kFolders = 10, kFiles = 10;
    const Path caches = m_sandbox->home() / "Library/Caches";
    for (int entry = 0; entry < kEntries; ++entry)
        makeWideTree(caches / ("com.entry" + std::to_string(entry)), kFolders, kFiles);
    constexpr std::int64_t kTotal = std::int64_t{kEntries} * kFolders * kFiles;
    // After the flag is set, every thread of the walk finishes at most the folder it is reading.
    const std::int64_t slack = std::int64_t{FileSystem::WalkerPool::walkerCount() + 1} * kFiles;

    // The cancel lands once the walk has counted something and before it has counted everything;
    // should the whole walk slip in before the other thread runs, it is tried again.
    bool landed = false;
    for (int attempt = 0; attempt < 5 && !landed; ++attempt) {
        ScanProgress progress;
        Counts atCancel;
        std::atomic<bool> done = false;
        std::thread canceller([&] {
            while (progress.counts().files == 0 && !done.load())
                std::this_thread::yield();
            progress.cancel();
            atCancel = progress.counts();
        });
        const std::vector<FoundFile> items =
            CleanupScanner::scan(CleanCategory::caches, std::chrono::system_clock::now(), &progress);
        done = true;
        canceller.join();
        if (atCancel.files >= kTotal)
            continue;
        landed = true;
        QVERIFY(items.empty());
        const Counts end = progress.counts();
        QVERIFY2(
            end.files <= atCancel.files + slack,
            qPrintable(QStringLiteral("%1 counted at the cancel, %2 in the end").arg(atCancel.files).arg(end.files)));
        QVERIFY(end.files < kTotal);
    }
    QVERIFY(landed);
}

QTEST_GUILESS_MAIN(TestScanProgress)
#include "test_scanprogress.moc"
