#include "Sandbox.h"
#include "TestGuards.h"
#include "fs/Disk.h"
#include "fs/Entries.h"
#include "fs/Paths.h"
#include "fs/Sizes.h"
#include "fs/Walk.h"
#include "fs/WalkerPool.h"

#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace FileSystem;

namespace {

// Builds a tree below root and returns what it holds: the allocated bytes of its regular files,
// each hard link each time, as the file system itself reports them.
using Shape = std::function<std::int64_t(const Path& root)>;

class Tree final {
public:
    std::int64_t expected = 0;
    void file(const Path& path, std::int64_t bytes) {
        Sandbox::makeFile(path, bytes);
        expected += Sandbox::allocated(path);
    }
};

std::int64_t oneHugeFolder(const Path& root) {
    Tree tree;
    for (int i = 0; i < 6000; ++i)
        tree.file(root / ("f" + std::to_string(i)), i % 7 == 0 ? 9000 : 10);
    for (int i = 0; i < 40; ++i)
        tree.file(root / ("sub" + std::to_string(i)) / "inside", 5000);
    return tree.expected;
}

// Crosses the walkers' window of open folders many times, with files on both sides of each
// subfolder so that folders given up must be read on after coming back.
std::int64_t longChain(const Path& root) {
    Tree tree;
    Path folder = root;
    for (int level = 0; level < 300; ++level) {
        tree.file(folder / "a", 100 + level);
        tree.file(folder / "z", 5000);
        if (level % 50 == 0)
            tree.file(folder / "side" / "s", 7000);
        folder /= "d";
    }
    Sandbox::makeDir(folder);
    return tree.expected;
}

std::int64_t manyTinyFolders(const Path& root) {
    Tree tree;
    for (int a = 0; a < 30; ++a)
        for (int b = 0; b < 30; ++b) {
            const Path folder = root / std::to_string(a) / std::to_string(b);
            if ((a + b) % 5 == 0)
                Sandbox::makeDir(folder / "empty");
            else
                tree.file(folder / "f", 1 + a * b);
        }
    return tree.expected;
}

std::int64_t hardLinks(const Path& root) {
    Tree tree;
    for (int i = 0; i < 20; ++i) {
        const Path original = root / "originals" / std::to_string(i);
        tree.file(original, 4096 * (i + 1));
        for (int copy = 0; copy < 3; ++copy) {
            const Path link = root / ("links" + std::to_string(copy)) / std::to_string(i);
            Sandbox::makeDir(link.parent_path());
            if (::link(original.c_str(), link.c_str()) == 0)
                tree.expected += Sandbox::allocated(link);
        }
    }
    return tree.expected;
}

// Links (to folders, to files, dangling) and special files add nothing and are never opened: a
// FIFO opened for reading would hang the walk.
std::int64_t linksAndSpecialFiles(const Path& root) {
    Tree tree;
    tree.file(root / "big" / "data", 300000);
    const Path inner = Sandbox::makeDir(root / "inner");
    tree.file(inner / "plain", 2000);
    Sandbox::makeSymlink(root / "big", inner / "toBig");
    Sandbox::makeSymlink(root / "big" / "data", inner / "toData");
    Sandbox::makeSymlink(root / "nowhere", inner / "dangling");
    Sandbox::makeSymlink(inner, inner / "loop");
    ::mkfifo((inner / "fifo").c_str(), 0644);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (inner / "socket").native();
    if (socketPath.size() < sizeof(address.sun_path)) {
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
        (void)::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    }
    ::close(sock);
    return tree.expected;
}

// A tree of every shape at once, for the tests that are about load rather than shape.
std::int64_t mixed(const Path& root) {
    return longChain(root / "chain") + manyTinyFolders(root / "tiny") + hardLinks(root / "links");
}

// The mixed tree cut into many pieces that hold all its bytes between them: its chain and its links,
// and each of the 900 folders two levels below its tiny folders.
std::vector<Path> piecesOfMixed(const Path& mixed) {
    std::vector<Path> pieces{mixed / "chain", mixed / "links"};
    for (int a = 0; a < 30; ++a)
        for (int b = 0; b < 30; ++b)
            pieces.push_back(mixed / "tiny" / std::to_string(a) / std::to_string(b));
    return pieces;
}

std::int64_t sumOf(const std::vector<std::int64_t>& sizes) {
    std::int64_t total = 0;
    for (const std::int64_t size : sizes)
        total += size;
    return total;
}

// Roots for a file search: equal sizes everywhere (ties broken only by the walk's order), large files
// hidden, in hidden folders, inside packages, behind links and in a folder the search skips, and a
// chain deeper than the walkers' window of open folders.
std::vector<Path> searchRoots(const Path& base) {
    std::vector<Path> roots;
    for (int r = 0; r < 3; ++r) {
        const Path root = base / ("root" + std::to_string(r));
        for (int a = 0; a < 12; ++a)
            for (int b = 0; b < 6; ++b) {
                const Path folder = root / ("a" + std::to_string(a)) / ("b" + std::to_string(b));
                Sandbox::makeFile(folder / "big", 60000 + 20000 * ((a + b) % 3));
                Sandbox::makeFile(folder / "small", 100);
                if (b == 2)
                    Sandbox::makeFile(folder / ".hiddenBig", 200000);
            }
        Sandbox::makeFile(root / ".hidden" / "huge", 300000);
        Sandbox::makeFile(root / "Tool.app" / "Contents" / "huge", 300000);
        Sandbox::makeFile(root / "skipped" / "huge", 300000);
        Sandbox::makeSymlink(root / ".hidden" / "huge", root / "linkToHuge");
        Path deep = root / "deep";
        for (int level = 0; level < 40; ++level) {
            Sandbox::makeFile(deep / "big", 60000);
            deep /= "d";
        }
        roots.push_back(root);
    }
    return roots;
}

// The one-thread reference of a file search: walk() over each root in turn, sorted stably by size.
std::vector<LargeFile> oneThreadLargest(const std::vector<Path>& roots, const LargeFileSearch& search) {
    std::vector<LargeFile> all;
    WalkOptions options;
    options.skipHidden = true;
    options.skipPackages = true;
    options.stat = WalkStat::regularFiles;
    for (std::size_t root = 0; root < roots.size(); ++root) {
        walk(roots[root], options, [&](const WalkEntry& entry) {
            if (entry.kind() == Kind::directory && search.skipFolder && search.skipFolder(root, entry.path()))
                return WalkControl::skipDescendants;
            if (entry.kind() == Kind::regular && entry.infoValid() && entry.info().allocatedBytes >= search.threshold)
                all.push_back({entry.path(), entry.info().allocatedBytes, root});
            return WalkControl::proceed;
        });
    }
    std::stable_sort(all.begin(), all.end(),
                     [](const LargeFile& a, const LargeFile& b) { return a.allocatedBytes > b.allocatedBytes; });
    if (all.size() > search.limit)
        all.resize(search.limit);
    return all;
}

QStringList describe(const std::vector<LargeFile>& files) {
    QStringList lines;
    for (const LargeFile& file : files)
        lines << QStringLiteral("%1 %2 %3")
                     .arg(file.allocatedBytes)
                     .arg(file.root)
                     .arg(QString::fromStdString(file.path.native()));
    return lines;
}

// The one-thread reference: the callback walk's sum over regular files.
std::int64_t oneThreadSum(const Path& root) {
    std::int64_t total = 0;
    WalkOptions options;
    options.stat = WalkStat::regularFiles;
    walk(root, options, [&total](const WalkEntry& entry) {
        if (entry.kind() == Kind::regular && entry.infoValid())
            total += entry.info().allocatedBytes;
        return WalkControl::proceed;
    });
    return total;
}

int countEntries(const char* folder) {
    int count = 0;
    if (DIR* dir = ::opendir(folder)) {
        while (const dirent* entry = ::readdir(dir))
            count += entry->d_name[0] != '.';
        ::closedir(dir);
    }
    return count;
}

int openDescriptors() {
    return countEntries("/proc/self/fd");
}

int threadCount() {
    return countEntries("/proc/self/task");
}

// Lowers this process's limit on open descriptors so that exactly `headroom` more can be opened,
// until destroyed.
class DescriptorLimit final {
public:
    explicit DescriptorLimit(int headroom) {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        std::vector<bool> used;
        if (DIR* dir = ::opendir("/proc/self/fd")) {
            const int own = ::dirfd(dir);
            while (const dirent* entry = ::readdir(dir)) {
                if (entry->d_name[0] == '.')
                    continue;
                const int fd = std::atoi(entry->d_name);
                if (fd == own)
                    continue;
                if (used.size() <= static_cast<std::size_t>(fd))
                    used.resize(fd + 1, false);
                used[fd] = true;
            }
            ::closedir(dir);
        }
        rlim_t limit = 0;
        for (int free = 0; free < headroom || (limit < used.size() && used[limit]); ++limit)
            free += limit >= used.size() || !used[limit];
        rlimit lowered = m_saved;
        lowered.rlim_cur = limit;
        m_lowered = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;
    bool lowered() const { return m_lowered; }

private:
    rlimit m_saved{};
    bool m_lowered = false;
};

// Runs `count` measurements at once on a pool of the stores' kind, all starting together (with only
// `headroom` descriptors free, when given); returns each result.
std::vector<std::int64_t> measureAtOnce(const std::function<std::int64_t()>& measure, int count,
                                        const std::function<void()>& meanwhile = {}, std::optional<int> headroom = {}) {
    QThreadPool pool;
    pool.setMaxThreadCount(count);
    std::vector<std::int64_t> results(static_cast<std::size_t>(count), -1);
    std::atomic<int> started = 0;
    std::atomic<bool> go = false;
    for (int i = 0; i < count; ++i)
        pool.start([&results, &started, &go, &measure, i] {
            ++started;
            while (!go.load())
                std::this_thread::yield();
            results[static_cast<std::size_t>(i)] = measure();
        });
    while (started.load() < count)
        std::this_thread::yield();
    // The pool's threads exist now: lowering the limit cannot keep them from starting.
    std::optional<DescriptorLimit> limit;
    if (headroom)
        limit.emplace(*headroom);
    go = true;
    if (meanwhile)
        while (!pool.waitForDone(1))
            meanwhile();
    pool.waitForDone();
    return results;
}

} // namespace

class TestParallelWalk final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void sameTotalAsOneThread_data();
    void sameTotalAsOneThread();
    void manyLocationsAtOnceEachAsAlone();
    void largestFilesInTheWalksOrder_data();
    void largestFilesInTheWalksOrder();
    void unreadableBranchesAddNothing();
    void folderReplacedMidWalk();
    void nineWalksAtOnceFromPoolThreads();
    void walkFromEveryKindOfThread_data();
    void walkFromEveryKindOfThread();
    void descriptorsStayBoundedUnderLoad();
    void runningOutOfDescriptorsNeverUndercounts_data();
    void runningOutOfDescriptorsNeverUndercounts();

private:
    // One tree of every shape, shared by the tests about load.
    std::unique_ptr<Sandbox> m_sandbox;
    Path m_mixed;
    std::int64_t m_mixedBytes = 0;
};

void TestParallelWalk::initTestCase() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    m_mixed = m_sandbox->home() / "mixed";
    m_mixedBytes = mixed(m_mixed);
    QVERIFY(m_mixedBytes > 0);
}

void TestParallelWalk::cleanupTestCase() {
    m_sandbox.reset();
}

void TestParallelWalk::sameTotalAsOneThread_data() {
    QTest::addColumn<Shape>("shape");
    QTest::addRow("one huge folder") << Shape(oneHugeFolder);
    QTest::addRow("long chain") << Shape(longChain);
    QTest::addRow("many tiny folders") << Shape(manyTinyFolders);
    QTest::addRow("hard links") << Shape(hardLinks);
    QTest::addRow("links and special files") << Shape(linksAndSpecialFiles);
}

void TestParallelWalk::sameTotalAsOneThread() {
    QFETCH(Shape, shape);
    Sandbox sandbox;
    const Path root = sandbox.home() / "root";
    const std::int64_t expected = shape(root);
    QVERIFY(expected > 0);
    QCOMPARE(oneThreadSum(root), expected);
    // Several times: the hand-overs fall differently each time.
    for (int round = 0; round < 5; ++round) {
        QCOMPARE(allocatedBytesBelow(root), expected);
        QCOMPARE(Disk::size(root), expected);
    }
}

void TestParallelWalk::manyLocationsAtOnceEachAsAlone() {
    // Measured together, every location still gets its own total, in its own place of the list.
    Sandbox sandbox;
    const Path base = sandbox.home();
    std::vector<Path> locations;
    std::vector<std::int64_t> expected;
    const auto add = [&](const Path& location, std::int64_t bytes) {
        locations.push_back(location);
        expected.push_back(bytes);
    };
    const std::pair<const char*, Shape> shapes[] = {{"huge", oneHugeFolder},
                                                    {"chain", longChain},
                                                    {"tiny", manyTinyFolders},
                                                    {"hardlinks", hardLinks},
                                                    {"special", linksAndSpecialFiles}};
    for (const auto& [name, shape] : shapes)
        add(base / name, shape(base / name));
    Tree file;
    file.file(base / "file", 70000);
    add(base / "file", file.expected);
    add(base / "missing", 0);
    add(Sandbox::makeDir(base / "empty"), 0);
    add(Sandbox::makeSymlink(base / "huge", base / "linkToFolder"), 0);
    ::mkfifo((base / "fifo").c_str(), 0644);
    add(base / "fifo", 0);
    add(base / "chain", expected[1]); // listed twice, counted twice
    for (int i = 0; i < 300; ++i) {
        Tree small;
        small.file(base / "small" / std::to_string(i) / "f", 100 * i);
        add(base / "small" / std::to_string(i), small.expected);
    }
    for (int round = 0; round < 3; ++round)
        QCOMPARE(Disk::sizes(locations), expected);
    for (std::size_t i = 0; i < locations.size(); ++i)
        QCOMPARE(Disk::size(locations[i]), expected[i]);
    QCOMPARE(Disk::sizes({}), std::vector<std::int64_t>{});
}

void TestParallelWalk::largestFilesInTheWalksOrder_data() {
    QTest::addColumn<qint64>("threshold");
    QTest::addColumn<int>("limit");
    QTest::addRow("every qualifying file") << qint64(60000) << 100000;
    QTest::addRow("cut inside a run of equal sizes") << qint64(60000) << 61;
    QTest::addRow("threshold between the sizes") << qint64(70000) << 100000;
    QTest::addRow("a few") << qint64(1) << 5;
    QTest::addRow("none kept") << qint64(1) << 0;
    QTest::addRow("nothing that large") << qint64(10'000'000) << 300;
}

void TestParallelWalk::largestFilesInTheWalksOrder() {
    // Whichever walker finds a file, the kept files and their order are those of walk() one root
    // after the other: largest first, equal sizes in the order walk() meets them.
    QFETCH(qint64, threshold);
    QFETCH(int, limit);
    Sandbox sandbox;
    const std::vector<Path> roots = searchRoots(sandbox.home());
    LargeFileSearch search;
    search.threshold = threshold;
    search.limit = static_cast<std::size_t>(limit);
    search.skipFolder = [&roots](std::size_t root, const Path& folder) { return folder == roots[root] / "skipped"; };
    const QStringList expected = describe(oneThreadLargest(roots, search));
    QVERIFY(expected.size() <= limit);
    QVERIFY(!expected.join(QLatin1Char('\n')).contains(QLatin1String("huge")));
    QVERIFY(!expected.join(QLatin1Char('\n')).contains(QLatin1String("hidden")));
    for (int round = 0; round < 5; ++round)
        QCOMPARE(describe(largestFiles(roots, search)), expected);
}

void TestParallelWalk::unreadableBranchesAddNothing() {
    Sandbox sandbox;
    const Path root = sandbox.home() / "root";
    const std::int64_t readable = manyTinyFolders(root / "open");
    Tree locked;
    for (int i = 0; i < 10; ++i) {
        locked.file(root / ("locked" + std::to_string(i)) / "inner" / "secret", 50000);
        locked.file(root / "open" / "7" / ("half" + std::to_string(i)) / "deep" / "secret", 50000);
        ::chmod((root / ("locked" + std::to_string(i))).c_str(), 0);
        ::chmod((root / "open" / "7" / ("half" + std::to_string(i)) / "deep").c_str(), 0300); // enter, no listing
    }
    AsOtherUser other(sandbox);
    if (!other.effective())
        QSKIP("running as root and cannot take another user's ids: an unreadable folder cannot be made");
    QCOMPARE(oneThreadSum(root), readable);
    for (int round = 0; round < 5; ++round)
        QCOMPARE(Disk::size(root), readable);
}

void TestParallelWalk::folderReplacedMidWalk() {
    // While the tree is measured, a folder is swapped again and again with an impostor kept outside
    // it. Whichever of the two a walker opened, it must read that one only: files of one with the
    // subfolders of the other would be a total that no moment of the tree ever had. A folder that
    // was let go of and replaced before the walk came back to it is not read on (its pending
    // subfolder "b" then adds nothing).
    Sandbox sandbox;
    const Path root = sandbox.home() / "root";
    const std::int64_t rest = manyTinyFolders(root / "rest");
    auto build = [](const Path& folder, std::int64_t fileBytes, std::int64_t& chainBytes, std::int64_t& sideBytes) {
        Tree chain;
        Tree side;
        Path level = folder / "a";
        for (int i = 0; i < 80; ++i, level /= "d")
            chain.file(level / "f", fileBytes);
        for (int i = 0; i < 20; ++i)
            side.file(folder / "b" / ("f" + std::to_string(i)), fileBytes);
        chain.file(folder / "top", fileBytes);
        chainBytes = chain.expected;
        sideBytes = side.expected;
    };
    std::int64_t originalChain = 0, originalSide = 0, impostorChain = 0, impostorSide = 0;
    const Path swapped = root / "swapped";
    const Path impostor = sandbox.home() / "impostor";
    build(swapped, 4096, originalChain, originalSide);
    build(impostor, 65536, impostorChain, impostorSide);
    const std::vector<std::int64_t> allowed = {rest + originalChain + originalSide, rest + impostorChain + impostorSide,
                                               rest + originalChain, rest + impostorChain};

    std::atomic<bool> stop = false;
    std::atomic<int> swaps = 0;
    std::thread swapper([&] {
        while (!stop.load()) {
            if (::renameat2(AT_FDCWD, swapped.c_str(), AT_FDCWD, impostor.c_str(), RENAME_EXCHANGE) == 0)
                ++swaps;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    QStringList wrong;
    for (int round = 0; round < 30; ++round) {
        const std::int64_t total = Disk::size(root);
        if (std::find(allowed.begin(), allowed.end(), total) == allowed.end())
            wrong << QString::number(total);
    }
    stop = true;
    swapper.join();
    if (swaps.load() == 0)
        QSKIP("this file system cannot exchange two folders atomically");
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
}

void TestParallelWalk::nineWalksAtOnceFromPoolThreads() {
    const Path& root = m_mixed;
    const std::int64_t expected = m_mixedBytes;
    QCOMPARE(Disk::size(root), expected); // the walker pool exists from here on
    const int threadsBefore = threadCount();
    int mostThreads = 0;
    const std::vector<std::int64_t> results =
        measureAtOnce([&root] { return Disk::size(root); }, 9,
                      [&mostThreads] { mostThreads = std::max(mostThreads, threadCount()); });
    for (const std::int64_t result : results)
        QCOMPARE(result, expected);
    // Nine callers and the pool's walkers, nothing more: no walk starts threads of its own.
    QVERIFY2(mostThreads <= threadsBefore + 9,
             qPrintable(QStringLiteral("%1 threads, %2 before the nine callers").arg(mostThreads).arg(threadsBefore)));
    QVERIFY(WalkerPool::walkerCount() >= 1);
}

void TestParallelWalk::walkFromEveryKindOfThread_data() {
    QTest::addColumn<int>("callers");
    QTest::addColumn<bool>("lowered");
    QTest::addColumn<bool>("pieces");
    QTest::addRow("one pool thread") << 1 << false << false;
    QTest::addRow("more callers than walkers") << WalkerPool::walkerCount() + 3 << false << false;
    QTest::addRow("a lowered thread") << 1 << true << false;
    QTest::addRow("more callers than walkers, many pieces each") << WalkerPool::walkerCount() + 3 << false << true;
    QTest::addRow("a lowered thread, many pieces") << 1 << true << true;
}

void TestParallelWalk::walkFromEveryKindOfThread() {
    // A caller always works on its own walk, so a walk finishes even when every walker is busy with
    // other walks, and a thread at a lowered priority (which lends no walker) still gets its total.
    QFETCH(int, callers);
    QFETCH(bool, lowered);
    QFETCH(bool, pieces);
    const Path& root = m_mixed;
    const std::vector<Path> all = piecesOfMixed(root);
    const std::int64_t expected = m_mixedBytes;
    QThreadPool pool;
    pool.setMaxThreadCount(callers);
    std::vector<std::int64_t> results(static_cast<std::size_t>(callers), -1);
    for (int i = 0; i < callers; ++i)
        pool.start([&, i] {
            if (lowered)
                ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
            results[static_cast<std::size_t>(i)] = pieces ? sumOf(Disk::sizes(all)) : Disk::size(root);
        });
    QVERIFY(pool.waitForDone(120000));
    for (const std::int64_t result : results)
        QCOMPARE(result, expected);
}

void TestParallelWalk::descriptorsStayBoundedUnderLoad() {
    const Path& root = m_mixed;
    const std::int64_t expected = m_mixedBytes;
    QCOMPARE(Disk::size(root), expected);
    const int before = openDescriptors();
    int most = before;
    const std::vector<std::int64_t> results =
        measureAtOnce([&root] { return Disk::size(root); }, 9, [&most] { most = std::max(most, openDescriptors()); });
    for (const std::int64_t result : results)
        QCOMPARE(result, expected);
    // Each walker holds its window of folders plus an anchor per window below it (about 45 for
    // this tree), and a queued piece holds one.
    const int bound = (WalkerPool::walkerCount() + 9) * 48;
    QVERIFY2(most - before <= bound,
             qPrintable(QStringLiteral("%1 more open, bound %2").arg(most - before).arg(bound)));
    QCOMPARE(openDescriptors(), before);
}

void TestParallelWalk::runningOutOfDescriptorsNeverUndercounts_data() {
    QTest::addColumn<int>("headroom");
    QTest::addColumn<int>("callers");
    QTest::addColumn<bool>("pieces");
    QTest::addRow("one free descriptor") << 1 << 1 << false;
    QTest::addRow("two free descriptors") << 2 << 1 << false;
    QTest::addRow("a few, walkers competing") << 6 << 1 << false;
    QTest::addRow("a few, nine walks competing") << 8 << 9 << false;
    QTest::addRow("forty, nine walks competing") << 40 << 9 << false;
    QTest::addRow("one free descriptor, many pieces") << 1 << 1 << true;
    QTest::addRow("a few, nine walks of many pieces competing") << 8 << 9 << true;
}

void TestParallelWalk::runningOutOfDescriptorsNeverUndercounts() {
    // Running out of descriptors is not an unreadable folder: the walks give back what they can
    // open again later and wait for the rest, and every one still measures every byte.
    QFETCH(int, headroom);
    QFETCH(int, callers);
    QFETCH(bool, pieces);
    const Path& root = m_mixed;
    const std::int64_t expected = m_mixedBytes;
    const std::vector<Path> all = piecesOfMixed(root);
    const std::function<std::int64_t()> measure = [&] { return pieces ? sumOf(Disk::sizes(all)) : Disk::size(root); };
    std::vector<std::int64_t> results;
    std::int64_t sequential = -1;
    if (callers == 1) {
        const DescriptorLimit limit(headroom);
        QVERIFY(limit.lowered());
        results.push_back(measure());
        sequential = oneThreadSum(root);
    } else {
        results = measureAtOnce(measure, callers, {}, headroom);
    }
    for (const std::int64_t result : results)
        QCOMPARE(result, expected);
    if (sequential >= 0)
        QCOMPARE(sequential, expected);
}

QTEST_GUILESS_MAIN(TestParallelWalk)
#include "test_parallelwalk.moc"
