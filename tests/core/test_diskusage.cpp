/*
 * Checks a disk usage scanner, the tree it fills and the ncdu format it reads and writes against
 * outside answers: a plain lstat walk, the ncdu program, and sums worked out by hand. The scan
 * tests build files in a sandbox, run the scanner, look nodes up by relative path and compare
 * sizes and counts. Other tests fill a tree themselves, where finish() has to come after the last
 * add() and before the questions. One shared check of the tree's invariants serves both kinds. The
 * hook called before each entry belongs to no single scan, so the tests that set it clear it
 * straight after the run, before their first check can return.
 */
#include "Process.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "base/ScanProgress.h"
#include "disk/DiskScan.h"
#include "disk/DiskTree.h"
#include "disk/Marks.h"
#include "disk/NcduFormat.h"

#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using DiskUsage::Node;
using DiskUsage::NodeKind;
using DiskUsage::Tree;

namespace {

// Where file systems are mounted, from the kernel's table: the oracle below tells mounts by it,
// not by what the scan asks.
std::set<std::string> mountPoints() {
    std::set<std::string> points;
    std::ifstream table("/proc/self/mountinfo");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, point;
        // The mount point is the fifth field of a mountinfo line. The kernel escapes blanks inside
        // paths, so splitting at white space keeps the fields whole.
        fields >> id >> parent >> device >> root >> point;
        points.insert(point);
    }
    return points;
}

// Totals for a scanned root: the bytes include the root's own blocks, while the entry count leaves
// the root itself out, as the tree's entryCount does.
struct Expected {
    std::int64_t diskBytes = 0;
    std::uint64_t entries = 0;
};

// What the scan must find, worked out the plain way: a recursive walk with lstat, links not followed,
// every inode once, mounts (by the kernel's table) and other devices listed but not entered nor counted.
Expected oracle(const Path& root) {
    const std::set<std::string> mounts = mountPoints();
    // Keyed by device and inode together, since an inode number is unique only within its file
    // system.
    std::set<std::pair<dev_t, ino_t>> seen;
    Expected expected;
    struct stat rootSt {};
    // A root that cannot be read gives zero bytes and zero entries instead of an error.
    if (::lstat(root.c_str(), &rootSt) != 0)
        return expected;
    // st_blocks counts units of 512 bytes whatever the block size of the file system, so this is
    // allocated space and not the file's length.
    expected.diskBytes = rootSt.st_blocks * 512;
    // Folders still to be listed, taken from the back. The order has no effect on the result,
    // because it only adds up and the names of one inode share the same blocks.
    std::vector<Path> pending{root};
    while (!pending.empty()) {
        const Path folder = pending.back();
        pending.pop_back();
        std::error_code error;
        // A folder that cannot be opened sets the error and its loop body never runs. Its own
        // blocks were already added when its parent was listed, so it still counts as an entry
        // with a size.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
            struct stat st {};
            if (::lstat(it->path().c_str(), &st) != 0)
                continue;
            // Counted before the two checks below, so a mount point and a repeated hard link are
            // entries even though they add no bytes.
            ++expected.entries;
            // A bind mount from the same file system has the same st_dev as the root, so the
            // device alone would not show it; the mount table does.
            if (mounts.count(it->path().native()) != 0 || st.st_dev != rootSt.st_dev)
                continue;
            // Folders are left out of the check because their link count commonly exceeds one
            // without a second name. For three names of one 64 KiB file, the first insert succeeds
            // and adds the blocks, the other two fail and add nothing.
            if (st.st_nlink > 1 && !S_ISDIR(st.st_mode) && !seen.insert({st.st_dev, st.st_ino}).second)
                continue;
            expected.diskBytes += st.st_blocks * 512;
            if (S_ISDIR(st.st_mode))
                pending.push_back(it->path());
        }
    }
    return expected;
}

// Searches the children one by one and compares raw bytes, so names that are not UTF-8 are found
// too. Gives kNoNode when no child matches.
Node childNamed(const Tree& tree, Node folder, std::string_view name) {
    for (const Node child : tree.children(folder))
        if (tree.name(child) == name)
            return child;
    return DiskUsage::kNoNode;
}

// Follows a path below the root one component at a time: "inner/bound" looks up "inner" under the
// root, then "bound" under that. An empty path gives the root, and the first missing component
// ends the walk with kNoNode.
Node nodeAt(const Tree& tree, const std::string& relative) {
    Node node = tree.root();
    std::istringstream parts(relative);
    std::string part;
    while (node != DiskUsage::kNoNode && std::getline(parts, part, '/'))
        node = childNamed(tree, node, part);
    return node;
}

// What holds for every finished tree: each folder sums its children (every inode once), counts them,
// and lists them largest first; every path leads back to its node's name.
void checkConsistent(const Tree& tree) {
    // A failing QVERIFY or QCOMPARE returns from this helper only. The test is marked as failed,
    // but its caller carries on with the next line.
    QVERIFY(tree.finished());
    // Nodes are numbered from 0, the root, up to nodeCount(). Removed nodes keep their numbers, so
    // the loop has to step over them.
    for (Node node = 0; node < tree.nodeCount(); ++node) {
        if (tree.removed(node) || tree.kind(node) != NodeKind::folder)
            continue;
        // The sum starts from the folder's own blocks. Children then add diskBytes(), which is 0
        // for a repeated hard link, so an inode with several names is summed once.
        std::int64_t disk = tree.ownDiskBytes(node);
        std::uint64_t entries = 0;
        // The largest possible value lets the first child pass the order check whatever its size.
        std::int64_t previous = std::numeric_limits<std::int64_t>::max();
        for (const Node child : tree.children(node)) {
            QCOMPARE(tree.parent(child), node);
            QVERIFY(!tree.removed(child));
            disk += tree.diskBytes(child);
            // The extra one is the child itself, since entryCount() covers only what lies below a
            // node.
            entries += tree.entryCount(child) + 1;
            QVERIFY2(tree.diskBytes(child) <= previous, "children are listed largest first");
            previous = tree.diskBytes(child);
            QCOMPARE(tree.path(child).filename().native(), std::string(tree.name(child)));
        }
        QCOMPARE(tree.diskBytes(node), disk);
        QCOMPARE(tree.entryCount(node), entries);
    }
}

// A tree's entries by their paths below the root: kind, own disk and apparent bytes.
std::map<std::string, std::tuple<bool, std::int64_t, std::int64_t>> entriesOf(const Tree& tree) {
    // Uses the own sizes and not diskBytes(), so two trees compare equal even if they met the
    // names of a hard-linked file in a different order. An excluded node is given zero sizes.
    std::map<std::string, std::tuple<bool, std::int64_t, std::int64_t>> entries;
    const std::string root = tree.path(tree.root()).native();
    // Starts after node 0, so the root is missing from the map and callers compare its totals
    // separately. Keys keep their leading slash: below "/r", the node "/r/a" becomes "/a".
    for (Node node = 1; node < tree.nodeCount(); ++node)
        entries[tree.path(node).native().substr(root.size())] = {tree.kind(node) == NodeKind::folder,
                                                                 tree.excluded(node) ? 0 : tree.ownDiskBytes(node),
                                                                 tree.excluded(node) ? 0 : tree.ownApparentBytes(node)};
    return entries;
}

// Gives null when the scan produces no tree, so callers check the pointer before using it. The
// tests of cancelling and of partial copies set up their own Scan, with an interval of 1 ms.
std::shared_ptr<const Tree> scan(const Path& root, ScanProgress* progress = nullptr) {
    DiskUsage::Scan scanner(root);
    scanner.setPartialInterval(std::chrono::milliseconds(0));
    return scanner.run(progress);
}

// A failed write comes back as an empty string, which the reader refuses as a document, so a
// failure cannot pass for a valid export.
std::string exported(const Tree& tree) {
    std::ostringstream out;
    const bool written = DiskUsage::writeNcdu(tree, out);
    return written ? out.str() : std::string();
}

// Mounts for the fixtures, undone when the test ends.
class FixtureMount final {
public:
    // Does not throw when the mount fails; the caller has to ask mounted() before relying on it.
    FixtureMount(const char* source, const Path& where, const char* type, unsigned long flags)
        : m_where(where) {
        m_mounted = ::mount(source, where.c_str(), type, flags, nullptr) == 0;
    }
    ~FixtureMount() {
        // Unmounts only what this object mounted. MNT_DETACH takes the mount out of the tree at
        // once, even if something in it is still in use.
        if (m_mounted)
            ::umount2(m_where.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same place a second time, so the object stays where it was made and
    // the test holds it through a unique_ptr.
    FixtureMount(const FixtureMount&) = delete;
    FixtureMount& operator=(const FixtureMount&) = delete;
    bool mounted() const { return m_mounted; }

private:
    Path m_where;
    bool m_mounted = false;
};

// Each value selects the files that scansAsDuDoes builds. Some also select extra checks after the
// scan, and the rest fall to that switch's default branch.
enum class Fixture {
    emptyFolder,
    linksInOneFolder,
    linksAcrossFolders,
    symlink,
    nonUtf8Name,
    manyChildren,
    bindMount,
    tmpfs,
    unreadable,
};

} // namespace

// Lets Qt carry the enum in a test data column. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Fixture)

class TestDiskUsage final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test
    // itself: it supplies the rows for the slot it is named after, which then runs once per row.
    void scansAsDuDoes_data();
    void scansAsDuDoes();
    void vanishingEntriesAreSkipped();
    void cancelPublishesNothing();
    void partialCopiesAreFinished();
    void unreadableRootIsNull_data();
    void unreadableRootIsNull();
    void removeTakesSizesOffEveryFolderAbove();
    void childrenAreLargestFirstThenByName_data();
    void childrenAreLargestFirstThenByName();
    void exportMatchesNcdu();
    void exportReadsBackThroughNcdu();
    void namesRoundTrip_data();
    void namesRoundTrip();
    void hostileFilesAreRefused_data();
    void hostileFilesAreRefused();
    void sizesAreClamped();
    void marksNameWhatTheCleanupKnows_data();
    void marksNameWhatTheCleanupKnows();
};

void TestDiskUsage::scansAsDuDoes_data() {
    QTest::addColumn<Fixture>("fixture");
    // The paths (below the root) that must be listed but not entered, and the unreadable ones.
    QTest::addColumn<QStringList>("excluded");
    // Paths in both lists are relative to the scanned root and divided by slashes, the form
    // nodeAt() takes. The length of this list is also the unreadable count expected at the root.
    QTest::addColumn<QStringList>("unreadable");
    QTest::addRow("empty folder") << Fixture::emptyFolder << QStringList() << QStringList();
    QTest::addRow("hard links in one folder") << Fixture::linksInOneFolder << QStringList() << QStringList();
    QTest::addRow("hard links across folders") << Fixture::linksAcrossFolders << QStringList() << QStringList();
    QTest::addRow("a link is not followed") << Fixture::symlink << QStringList() << QStringList();
    QTest::addRow("a name that is not UTF-8") << Fixture::nonUtf8Name << QStringList() << QStringList();
    QTest::addRow("100,000 children in one folder") << Fixture::manyChildren << QStringList() << QStringList();
    QTest::addRow("a bind mount inside") << Fixture::bindMount << QStringList{"inner/bound"} << QStringList();
    QTest::addRow("a tmpfs inside") << Fixture::tmpfs << QStringList{"inner/ram"} << QStringList();
    QTest::addRow("an unreadable folder") << Fixture::unreadable << QStringList() << QStringList{"inner/closed"};
}

// Builds one fixture, works out the expected totals with oracle(), scans the same files, and
// compares. Checks common to every row come first, then those that make sense for one fixture
// only.
void TestDiskUsage::scansAsDuDoes() {
    QFETCH(Fixture, fixture);
    QFETCH(QStringList, excluded);
    QFETCH(QStringList, unreadable);
    Sandbox sandbox;
    const Path root = sandbox.root() / "scanned";
    Sandbox::makeFile(root / "top.bin", 12000);
    Sandbox::makeFile(root / "inner" / "middle.bin", 5000);
    // Declared after the sandbox on purpose. Locals are destroyed in reverse order, so the other
    // user's guard goes first, then the mounts, and the sandbox last, when nothing is mounted
    // inside it any more.
    std::vector<std::unique_ptr<FixtureMount>> mounts;
    std::optional<AsOtherUser> otherUser;
    switch (fixture) {
    case Fixture::emptyFolder:
        Sandbox::makeDir(root / "inner" / "empty");
        break;
    case Fixture::linksInOneFolder:
        Sandbox::makeFile(root / "inner" / "shared.bin", 64 * 1024);
        fs::create_hard_link(root / "inner" / "shared.bin", root / "inner" / "again.bin");
        fs::create_hard_link(root / "inner" / "shared.bin", root / "inner" / "third.bin");
        break;
    case Fixture::linksAcrossFolders:
        Sandbox::makeFile(root / "a" / "shared.bin", 64 * 1024);
        Sandbox::makeDir(root / "b" / "deeper");
        fs::create_hard_link(root / "a" / "shared.bin", root / "b" / "deeper" / "same.bin");
        break;
    case Fixture::symlink:
        // Lies beside the scanned root, not in it. At 1 MiB it outweighs everything else in this
        // fixture, so following either link would show in the total.
        Sandbox::makeFile(sandbox.root() / "outside" / "big.bin", 1024 * 1024);
        Sandbox::makeSymlink(sandbox.root() / "outside", root / "inner" / "to-folder");
        Sandbox::makeSymlink(sandbox.root() / "outside" / "big.bin", root / "to-file");
        break;
    case Fixture::nonUtf8Name:
        Sandbox::makeFile(root / "inner" / std::string("caf\xe9\xff.txt"), 3000);
        break;
    case Fixture::manyChildren: {
        Sandbox::makeDir(root / "crowd");
        for (int i = 0; i < 100000; ++i) {
            // Opened directly, with the descriptor closed again in the same round, so the loop
            // never holds more than one of the 100,000 files open.
            const int fd =
                ::open((root / "crowd" / ("f" + std::to_string(i))).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            QVERIFY(fd >= 0);
            // One file in a thousand gets a byte, f0 among them; the others stay empty. The folder
            // therefore mixes sizes with long runs of equal ones.
            if (i % 1000 == 0)
                QVERIFY(::write(fd, "x", 1) == 1);
            ::close(fd);
        }
        break;
    }
    case Fixture::bindMount:
    case Fixture::tmpfs: {
        if (::geteuid() != 0)
            QSKIP("mounting needs root");
        const bool bind = fixture == Fixture::bindMount;
        const Path where = root / "inner" / (bind ? "bound" : "ram");
        Sandbox::makeDir(where);
        // The source of the bind mount is outside the scanned root, so its 256 KiB must not turn
        // up in the totals.
        Sandbox::makeFile(sandbox.root() / "elsewhere" / "held.bin", 256 * 1024);
        // A bind mount takes no file system type, hence the null. The temporary source path lives
        // until the end of this statement, long enough for the mount call in the constructor.
        mounts.push_back(
            bind ? std::make_unique<FixtureMount>((sandbox.root() / "elsewhere").c_str(), where, nullptr, MS_BIND)
                 : std::make_unique<FixtureMount>("none", where, "tmpfs", 0));
        QVERIFY2(mounts.back()->mounted(), std::strerror(errno));
        // The bind mount already shows held.bin. The new tmpfs is empty and needs a file of its
        // own, or a scan that entered it would have nothing to find there.
        if (!bind)
            Sandbox::makeFile(where / "in-ram.bin", 256 * 1024);
        break;
    }
    case Fixture::unreadable:
        if (::geteuid() != 0)
            QSKIP("reading as another user needs root"); // as the owner, chmod 000 would do; as root it cannot
        Sandbox::makeFile(root / "inner" / "closed" / "secret.bin", 40000);
        // The order matters: the file is made and the modes are set while still root, the folder
        // is closed after the rest was opened, and the user changes last.
        AsOtherUser::openToEveryone(root);
        ::chmod((root / "inner" / "closed").c_str(), 0);
        // Kept in the optional declared above, so the change of user outlasts the switch and
        // covers both the oracle and the scan. If either ran as root, it would read the closed
        // folder and the totals would differ.
        otherUser.emplace(sandbox);
        QVERIFY(otherUser->effective());
        break;
    }

    // Runs under the same mounts and the same user as the scan below, so both see the same files.
    const Expected expected = oracle(root);
    ScanProgress progress;
    const std::shared_ptr<const Tree> tree = scan(root, &progress);
    QVERIFY(tree);
    checkConsistent(*tree);
    QCOMPARE(tree->path(tree->root()), root);
    QCOMPARE(tree->diskBytes(tree->root()), expected.diskBytes);
    QCOMPARE(tree->entryCount(tree->root()), expected.entries);
    // The closed folder counts as one unreadable entry at the root; what it holds is unknown and
    // adds nothing.
    QCOMPARE(tree->unreadableCount(tree->root()), static_cast<std::uint64_t>(unreadable.size()));
    QVERIFY(progress.counts().files > 0);
    for (const QString& path : excluded) {
        const Node node = nodeAt(*tree, path.toStdString());
        QVERIFY2(node != DiskUsage::kNoNode, qPrintable(path));
        QVERIFY(tree->excluded(node));
        QVERIFY2(tree->children(node).empty(), "a mount is listed, never entered");
        QCOMPARE(tree->diskBytes(node), 0);
    }
    for (const QString& path : unreadable) {
        const Node node = nodeAt(*tree, path.toStdString());
        QVERIFY2(node != DiskUsage::kNoNode, qPrintable(path));
        QVERIFY(tree->unreadable(node));
        QVERIFY(tree->children(node).empty());
    }

    switch (fixture) {
    case Fixture::emptyFolder: {
        const Node empty = nodeAt(*tree, "inner/empty");
        QVERIFY(empty != DiskUsage::kNoNode);
        QCOMPARE(tree->kind(empty), NodeKind::folder);
        QCOMPARE(tree->entryCount(empty), 0u);
        QCOMPARE(tree->diskBytes(empty), Sandbox::allocated(root / "inner" / "empty"));
        break;
    }
    case Fixture::linksInOneFolder:
    case Fixture::linksAcrossFolders: {
        const bool one = fixture == Fixture::linksInOneFolder;
        const std::vector<std::string> names =
            one ? std::vector<std::string>{"inner/shared.bin", "inner/again.bin", "inner/third.bin"}
                : std::vector<std::string>{"a/shared.bin", "b/deeper/same.bin"};
        // Which name is met first depends on the order of listing, so no particular one is
        // expected. With three names, each reports the full own size and a link count of 3, but
        // one alone is the first link, and the three diskBytes() add up to a single file.
        int firsts = 0;
        std::int64_t counted = 0;
        for (const std::string& name : names) {
            const Node node = nodeAt(*tree, name);
            QVERIFY(node != DiskUsage::kNoNode);
            QCOMPARE(tree->linkCount(node), static_cast<std::uint32_t>(names.size()));
            QCOMPARE(tree->ownDiskBytes(node), Sandbox::allocated(root / name));
            firsts += tree->firstLink(node) ? 1 : 0;
            counted += tree->diskBytes(node);
        }
        QCOMPARE(firsts, 1);
        QCOMPARE(counted, Sandbox::allocated(root / names.front()));
        break;
    }
    case Fixture::symlink: {
        const Node link = nodeAt(*tree, "inner/to-folder");
        QVERIFY(link != DiskUsage::kNoNode);
        QCOMPARE(tree->kind(link), NodeKind::link);
        QVERIFY(tree->children(link).empty());
        QCOMPARE(tree->kind(nodeAt(*tree, "to-file")), NodeKind::link);
        // The regular files of this fixture hold 17,000 bytes together, far below 1 MiB, so a
        // total under that limit shows the big file was not counted through a link.
        QVERIFY(tree->diskBytes(tree->root()) < 1024 * 1024);
        break;
    }
    case Fixture::nonUtf8Name: {
        const Node node = nodeAt(*tree, std::string("inner/caf\xe9\xff.txt"));
        QVERIFY(node != DiskUsage::kNoNode);
        QCOMPARE(tree->path(node), root / "inner" / std::string("caf\xe9\xff.txt"));
        break;
    }
    case Fixture::manyChildren: {
        const Node crowd = nodeAt(*tree, "crowd");
        QCOMPARE(tree->entryCount(crowd), 100000u);
        QCOMPARE(tree->children(crowd).size(), std::size_t{100000});
        // Largest first, then by name: f0 is among the files that hold a byte, and its second
        // character sorts before the 1 to 9 that follow the f in the other names.
        QCOMPARE(tree->name(tree->children(crowd).front()), std::string_view("f0"));
        break;
    }
    default:
        break;
    }
}

void TestDiskUsage::vanishingEntriesAreSkipped() {
    Sandbox sandbox;
    const Path root = sandbox.root() / "scanned";
    Sandbox::makeFile(root / "stays.bin", 8000);
    Sandbox::makeFile(root / "sub" / "goes.bin", 8000);
    Sandbox::makeFile(root / "sub" / "folder-goes" / "inside.bin", 8000);
    Sandbox::makeFile(root / "sub" / "stays-too.bin", 8000);
    // Each goes between the listing of its folder and the reading of the entry itself.
    DiskUsage::Testing::setBeforeEntry([&](const char* name) {
        // The hook receives the bare name of an entry, not its path, so the names to act on are
        // unique in this fixture.
        if (std::strcmp(name, "goes.bin") == 0)
            fs::remove(root / "sub" / "goes.bin");
        if (std::strcmp(name, "folder-goes") == 0)
            fs::remove_all(root / "sub" / "folder-goes");
    });
    const std::shared_ptr<const Tree> tree = scan(root);
    // Cleared before the first check, because a failing QVERIFY leaves the function and the hook
    // refers to the local root.
    DiskUsage::Testing::setBeforeEntry({});
    QVERIFY(tree);
    checkConsistent(*tree);
    QCOMPARE(nodeAt(*tree, "sub/goes.bin"), DiskUsage::kNoNode);
    QCOMPARE(nodeAt(*tree, "sub/folder-goes"), DiskUsage::kNoNode);
    QVERIFY(nodeAt(*tree, "sub/stays-too.bin") != DiskUsage::kNoNode);
    // Worked out after the scan, when the entries are gone from the disk. Taken earlier, it would
    // still include them.
    const Expected expected = oracle(root);
    QCOMPARE(tree->diskBytes(tree->root()), expected.diskBytes);
    QCOMPARE(tree->entryCount(tree->root()), expected.entries);
}

void TestDiskUsage::cancelPublishesNothing() {
    Sandbox sandbox;
    const Path root = sandbox.root() / "scanned";
    for (int folder = 0; folder < 20; ++folder)
        for (int file = 0; file < 20; ++file)
            Sandbox::makeFile(root / ("d" + std::to_string(folder)) / ("f" + std::to_string(file)), 100);
    // Sits among 400 other files, so that there is a tree in the making when the cancel arrives.
    Sandbox::makeFile(root / "d7" / "stop-here", 100);
    ScanProgress progress;
    DiskUsage::Scan scanner(root);
    // A short interval gives the scan the chance to make partial copies before it is cancelled,
    // which the last check needs to mean something.
    scanner.setPartialInterval(std::chrono::milliseconds(1));
    DiskUsage::Testing::setBeforeEntry([&](const char* name) {
        if (std::strcmp(name, "stop-here") == 0)
            progress.cancel();
    });
    const std::shared_ptr<const Tree> tree = scanner.run(&progress);
    DiskUsage::Testing::setBeforeEntry({});
    // Shows that the hook met its entry. Without this, a null tree could come from a scan that
    // failed for another reason.
    QVERIFY(progress.isCancelled());
    QVERIFY(!tree);
    QVERIFY2(!scanner.partial(), "a cancelled scan leaves no copy behind");
}

void TestDiskUsage::partialCopiesAreFinished() {
    Sandbox sandbox;
    const Path root = sandbox.root() / "scanned";
    for (int folder = 0; folder < 10; ++folder)
        for (int file = 0; file < 10; ++file)
            Sandbox::makeFile(root / ("d" + std::to_string(folder)) / ("f" + std::to_string(file)), 4096);
    Sandbox::makeFile(root / "d9" / "wait-for-a-copy", 100);
    DiskUsage::Scan scanner(root);
    scanner.setPartialInterval(std::chrono::milliseconds(1));
    std::shared_ptr<const Tree> seen;
    // The walk holds on this entry until a copy exists: made while the walk had not ended.
    DiskUsage::Testing::setBeforeEntry([&](const char* name) {
        if (std::strcmp(name, "wait-for-a-copy") != 0)
            return;
        // Tries up to 60,000 times with a pause of 1 ms, about a minute at least. If no copy
        // appears, the walk goes on and the check on seen fails, where an endless loop would hang
        // the test.
        for (int attempt = 0; attempt < 60000 && !seen; ++attempt) {
            seen = scanner.partial();
            if (!seen)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const std::shared_ptr<const Tree> tree = scanner.run();
    DiskUsage::Testing::setBeforeEntry({});
    QVERIFY(tree);
    QVERIFY2(seen, "a copy is made while the walk runs");
    checkConsistent(*seen);
    // The walk was still held before this entry when the copy was taken, so the copy cannot
    // contain it, while the final tree can.
    QVERIFY(nodeAt(*seen, "d9/wait-for-a-copy") == DiskUsage::kNoNode);
    QVERIFY(seen->nodeCount() < tree->nodeCount());
    QVERIFY(seen->diskBytes(seen->root()) <= tree->diskBytes(tree->root()));
    // Compares the pointers: once the run has ended, partial() hands out the very tree that run()
    // returned, not an older copy.
    QCOMPARE(scanner.partial(), tree);
}

void TestDiskUsage::unreadableRootIsNull_data() {
    QTest::addColumn<QString>("what");
    QTest::addRow("missing") << "missing";
    QTest::addRow("a file") << "file";
    // The root is held to the same rule as the entries below it: a link is not followed, even when
    // it leads to a readable folder.
    QTest::addRow("a link to a folder") << "link";
}

void TestDiskUsage::unreadableRootIsNull() {
    QFETCH(QString, what);
    Sandbox sandbox;
    // The file, the folder and the link exist in every row; only the name "missing" is never
    // created.
    Sandbox::makeFile(sandbox.root() / "file", 10);
    Sandbox::makeDir(sandbox.root() / "folder");
    Sandbox::makeSymlink(sandbox.root() / "folder", sandbox.root() / "link");
    QVERIFY(!scan(sandbox.root() / what.toStdString()));
}

void TestDiskUsage::removeTakesSizesOffEveryFolderAbove() {
    // Built by hand so that the sums are known. Folder a holds 4096 + 4096 + 900000 + 8192 =
    // 916384 bytes, other holds 500000 and the root 4096 of its own, 1420480 in all.
    Tree tree;
    tree.addRoot("/r", 1, 10, 4096, 4096, 2);
    const Node a = tree.add(0, "a", NodeKind::folder, 4096, 4096, 20, 3, 2, true);
    const Node b = tree.add(a, "b", NodeKind::folder, 4096, 4096, 30, 4, 2, true);
    const Node big = tree.add(b, "big", NodeKind::file, 900000, 900000, 40, 5, 1, true);
    const Node small = tree.add(a, "small", NodeKind::file, 8192, 8000, 50, 6, 1, true);
    const Node other = tree.add(0, "other", NodeKind::file, 500000, 500000, 60, 7, 1, true);
    // Has the same inode number as small and is not the first link, so its 8192 bytes stay its own
    // size and add nothing above it.
    const Node link = tree.add(0, "again", NodeKind::file, 8192, 8000, 70, 6, 2, false);
    tree.finish();
    checkConsistent(tree);
    QCOMPARE(tree.diskBytes(link), 0);
    QCOMPARE(tree.diskBytes(0), 4096 * 3 + 900000 + 8192 + 500000);
    QCOMPARE(tree.children(0), (std::vector<Node>{a, other, link}));
    // A folder answers with the newest time below it: the root's own is 10, and the latest entry
    // brings 70.
    QCOMPARE(tree.modified(0), 70);
    // Takes 900000 bytes and one entry off b, a and the root. Folder a drops from 916384 to 16384,
    // so other, with 500000, has to move ahead of it in the root's list.
    tree.remove(big);
    checkConsistent(tree);
    QVERIFY(tree.removed(big));
    QCOMPARE(tree.diskBytes(b), 4096);
    QCOMPARE(tree.diskBytes(a), 4096 * 2 + 8192);
    QCOMPARE(tree.diskBytes(0), 4096 * 3 + 8192 + 500000);
    QCOMPARE(tree.entryCount(0), 5u);
    QCOMPARE(tree.children(0), (std::vector<Node>{other, a, link}));
    // Removing a folder removes what is below it as well: a, b and small leave together, and the
    // root's count goes from 5 to 2.
    tree.remove(a);
    checkConsistent(tree);
    QVERIFY(tree.removed(small) && tree.removed(b));
    QCOMPARE(tree.children(0), (std::vector<Node>{other, link}));
    QCOMPARE(tree.entryCount(0), 2u);
}

void TestDiskUsage::childrenAreLargestFirstThenByName_data() {
    QTest::addColumn<QByteArrayList>("names");
    // Goes in step with the names: the test reads one size for each name, so both lists need the
    // same length.
    QTest::addColumn<QList<qint64>>("sizes");
    // Names of equal size order as strcmp orders their bytes: across the 8th and 16th byte, a
    // prefix before its longer name, bytes above 0x7f after ASCII.
    QTest::newRow("one size") << QByteArrayList{"b", "a", "ab", "abcdefgh", "abcdefg", "abcdefghi"}
                              << QList<qint64>(6, 4096);
    // The third name has exactly 16 bytes and the first two begin with it, so comparing 16 bytes
    // alone could not tell these three apart. Expected order: the 15-byte name, the 16-byte name,
    // then the endings -a and -b.
    QTest::newRow("past sixteen bytes") << QByteArrayList{"entry-0000000001-b", "entry-0000000001-a",
                                                          "entry-0000000001", "entry-000000000"}
                                        << QList<qint64>(4, 0);
    // strcmp compares bytes as unsigned, so the order is Zed, zzz, the accented name, then the
    // single 0xff. Signed bytes would put the last two first.
    QTest::newRow("high bytes") << QByteArrayList{"\xc3\xa9t\xc3\xa9", "zzz", "Zed", "\xff"} << QList<qint64>(4, 512);
    // Gives b with 8192, d with 4096, then a before c, whose 512 bytes tie and leave the choice to
    // the name.
    QTest::newRow("sizes first") << QByteArrayList{"a", "b", "c", "d"} << QList<qint64>{512, 8192, 512, 4096};
}

void TestDiskUsage::childrenAreLargestFirstThenByName() {
    QFETCH(QByteArrayList, names);
    QFETCH(QList<qint64>, sizes);
    DiskUsage::Tree tree;
    const DiskUsage::Node root = tree.addRoot(Path("/made-up"), 1, 0, 0, 0, 1);
    for (qsizetype at = 0; at < names.size(); ++at)
        tree.add(root, names[at].toStdString(), DiskUsage::NodeKind::file, sizes[at], sizes[at], 0,
                 static_cast<std::uint64_t>(at + 2), 1, true);
    tree.finish();
    std::vector<std::pair<std::int64_t, std::string>> expected;
    for (qsizetype at = 0; at < names.size(); ++at)
        expected.emplace_back(sizes[at], names[at].toStdString());
    // States the order independently of the tree: size descending, and for equal sizes strcmp over
    // the whole name.
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : std::strcmp(a.second.c_str(), b.second.c_str()) < 0;
    });
    std::vector<std::pair<std::int64_t, std::string>> actual;
    for (const DiskUsage::Node child : tree.children(root))
        actual.emplace_back(tree.diskBytes(child), std::string(tree.name(child)));
    QCOMPARE(actual, expected);
    QCOMPARE(tree.childCount(root), static_cast<std::size_t>(names.size()));
}

// Scans one folder with both programs and reads both exports with the same reader, so differences
// in layout or field order do not matter, only what the entries say.
void TestDiskUsage::exportMatchesNcdu() {
    const QString ncdu = QStandardPaths::findExecutable(QStringLiteral("ncdu"));
    QVERIFY2(!ncdu.isEmpty(), "ncdu is a test dependency (the Makefile's PACKAGES)");
    Sandbox sandbox;
    const Path root = sandbox.root() / "scanned";
    Sandbox::makeFile(root / "a" / "one.bin", 70000);
    fs::create_hard_link(root / "a" / "one.bin", root / "a" / "linked.bin");
    // Puts a control character, a tab, a quote, a backslash and a byte that is not UTF-8 into one
    // name, so that both writers have to escape it.
    Sandbox::makeFile(root / "b" / "c" / std::string("odd \x01\t\"\\ name\xff"), 3000);
    fs::create_hard_link(root / "a" / "one.bin", root / "b" / "c" / "across.bin");
    Sandbox::makeSymlink(root / "a", root / "b" / "to-a");
    Sandbox::makeDir(root / "empty");
    const std::shared_ptr<const Tree> tree = scan(root);
    QVERIFY(tree);
    const std::string ours = exported(*tree);
    // The options ask ncdu to run without its interface, to stay on one file system as the scan
    // does, and to write the export to standard output.
    const ProcessRun theirs = runProcess(ncdu, {QStringLiteral("-0x"), QStringLiteral("-o"), QStringLiteral("-"),
                                                QString::fromStdString(root.native())});
    QCOMPARE(theirs.exitCode, 0);
    QString error;
    std::istringstream oursIn(ours);
    const std::shared_ptr<Tree> oursRead = DiskUsage::readNcdu(oursIn, &error);
    QVERIFY2(oursRead, qPrintable(error));
    std::istringstream theirsIn(theirs.out.toStdString());
    const std::shared_ptr<Tree> theirsRead = DiskUsage::readNcdu(theirsIn, &error);
    QVERIFY2(theirsRead, qPrintable(error));
    QCOMPARE(entriesOf(*oursRead), entriesOf(*theirsRead));
    // The export is also compared with the tree it came from, so an error shared by both exports
    // would still show.
    QCOMPARE(entriesOf(*oursRead), entriesOf(*tree));
    // Node 0 is not in the maps compared above, so its totals are checked here.
    QCOMPARE(oursRead->diskBytes(0), theirsRead->diskBytes(0));
    QCOMPARE(oursRead->diskBytes(0), tree->diskBytes(0));
    QCOMPARE(oursRead->apparentBytes(0), theirsRead->apparentBytes(0));
    QCOMPARE(oursRead->entryCount(0), theirsRead->entryCount(0));
}

void TestDiskUsage::exportReadsBackThroughNcdu() {
    const QString ncdu = QStandardPaths::findExecutable(QStringLiteral("ncdu"));
    QVERIFY2(!ncdu.isEmpty(), "ncdu is a test dependency (the Makefile's PACKAGES)");
    Sandbox sandbox;
    const Path root = sandbox.root() / "scanned";
    Sandbox::makeFile(root / "x" / "y" / "z.bin", 20000);
    fs::create_hard_link(root / "x" / "y" / "z.bin", root / "x" / "z-again.bin");
    Sandbox::makeFile(root / std::string("bad\xfe name"), 100);
    const std::shared_ptr<const Tree> tree = scan(root);
    QVERIFY(tree);
    const Path file = sandbox.root() / "scan.json";
    {
        // The inner block closes the stream at its end, which flushes the file before ncdu opens
        // it.
        std::ofstream out(file, std::ios::binary);
        QVERIFY(DiskUsage::writeNcdu(*tree, out));
    }
    // ncdu imports the file and exports what it understood.
    const ProcessRun again =
        runProcess(ncdu, {QStringLiteral("-0"), QStringLiteral("-f"), QString::fromStdString(file.native()),
                          QStringLiteral("-o"), QStringLiteral("-")});
    QVERIFY2(again.exitCode == 0, again.err.constData());
    QString error;
    std::istringstream in(again.out.toStdString());
    const std::shared_ptr<Tree> reread = DiskUsage::readNcdu(in, &error);
    QVERIFY2(reread, qPrintable(error));
    // The entries have passed through our writer, ncdu's reader and writer, and our reader, and
    // must still have the same names, kinds and sizes.
    QCOMPARE(entriesOf(*reread), entriesOf(*tree));
    QCOMPARE(reread->diskBytes(0), tree->diskBytes(0));
}

void TestDiskUsage::namesRoundTrip_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addRow("plain") << QByteArray("report.pdf");
    QTest::addRow("quote and backslash") << QByteArray("say \"hi\" \\ bye");
    // Holds control characters with a short JSON escape, such as the tab, and others that can only
    // be written by number.
    QTest::addRow("control characters") << QByteArray("a\x01\x1f\x7f\b\f\n\r\tz");
    QTest::addRow("not UTF-8") << QByteArray("caf\xe9 \xff\xfe");
    QTest::addRow("UTF-8") << QByteArray("\xc3\xa9t\xc3\xa9 \xf0\x9f\x93\x81");
}

void TestDiskUsage::namesRoundTrip() {
    QFETCH(QByteArray, name);
    Tree tree;
    tree.addRoot("/some/where", 5, 0, 4096, 4096, 1);
    tree.add(0, name.toStdString(), NodeKind::file, 4096, 10, 0, 9, 1, true);
    tree.finish();
    const std::string text = exported(tree);
    QVERIFY(!text.empty());
    // The cast matters: where char is signed, bytes above 0x7f are negative and would wrongly fall
    // below 0x20.
    for (const char c : text)
        QVERIFY2(static_cast<unsigned char>(c) >= 0x20 || c == '\n', "control characters are escaped");
    std::istringstream in(text);
    QString error;
    const std::shared_ptr<Tree> read = DiskUsage::readNcdu(in, &error);
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(read->nodeCount(), std::size_t{2});
    // Compared as raw bytes with an explicit length, because a string_view need not end in a NUL.
    QCOMPARE(QByteArray(read->name(1).data(), static_cast<qsizetype>(read->name(1).size())), name);
    QCOMPARE(read->path(0), Path("/some/where"));
}

void TestDiskUsage::hostileFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("document");
    // Opens the document, the version and metadata, and the root folder's array. Rows that add
    // "]]" close the folder and the document, so their one flaw is the entry in between.
    const QByteArray head = "[1,2,{},[{\"name\":\"/r\"},";
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("not JSON") << QByteArray("hello");
    QTest::addRow("wrong major version") << QByteArray("[2,0,{},[{\"name\":\"/r\"}]]");
    QTest::addRow("cut short") << QByteArray(head + "{\"name\":\"a\"");
    QTest::addRow("parent name") << QByteArray(head + "{\"name\":\"..\"}]]");
    // Names become parts of paths, so a slash in one would let an entry point outside the folder
    // that holds it.
    QTest::addRow("a slash in a name") << QByteArray(head + "{\"name\":\"../../etc\"}]]");
    QTest::addRow("empty name") << QByteArray(head + "{\"name\":\"\"}]]");
    QTest::addRow("a NUL in a name") << QByteArray(head + "{\"name\":\"a\\u0000b\"}]]");
    QTest::addRow("no name") << QByteArray(head + "{\"asize\":1}]]");
    // The first half of a surrogate pair without its second half stands for no character, so there
    // are no bytes to make of it.
    QTest::addRow("lone surrogate") << QByteArray(head + "{\"name\":\"\\ud800x\"}]]");
    QTest::addRow("root is a file") << QByteArray("[1,2,{},{\"name\":\"/r\"}]");
    QTest::addRow("garbage after the end") << QByteArray("[1,2,{},[{\"name\":\"/r\"}]] x");
    // The brackets are balanced, so only the depth is unusual. It lies in metadata, which a reader
    // skips, and skipping by plain recursion could use up the stack.
    QTest::addRow("deep metadata") << QByteArray("[1,2," + QByteArray(100000, '[') + QByteArray(100000, ']') +
                                                 ",[{\"name\":\"/r\"}]]");
    QByteArray deep = "[1,2,{},[{\"name\":\"/r\"}";
    for (int i = 0; i < 70000; ++i)
        deep += ",[{\"name\":\"d\"}";
    // 70,001 brackets close the 70,000 nested folders and the root, and one more closes the
    // document. The JSON is complete, so the refusal has to come from the depth.
    QTest::addRow("folders nested past any real tree") << deep + QByteArray(70001, ']') + "]";
}

void TestDiskUsage::hostileFilesAreRefused() {
    QFETCH(QByteArray, document);
    std::istringstream in(document.toStdString());
    QString error;
    QVERIFY(!DiskUsage::readNcdu(in, &error));
    QVERIFY(!error.isEmpty());
    // The message has to fit on one line, whatever the document contained.
    QVERIFY(!error.contains(QLatin1Char('\n')));
}

void TestDiskUsage::sizesAreClamped() {
    // Sizes past what a disk holds are cut so that every sum still fits; negatives count as nothing.
    const std::string document =
        "[1,2,{\"x\":[1,{\"y\":null}]},[{\"name\":\"/r\",\"asize\":-5,\"dsize\":1e3},"
        "{\"name\":\"b\",\"asize\":4.5,\"dsize\":9223372036854775807},"
        "{\"name\":\"a\",\"asize\":99999999999999999999999,\"dsize\":1e400,\"extra\":{\"k\":[true]}}]]";
    std::istringstream in(document);
    QString error;
    const std::shared_ptr<Tree> tree = DiskUsage::readNcdu(in, &error);
    // The nested metadata and the unknown "extra" key must be passed over without failing the
    // document.
    QVERIFY2(tree, qPrintable(error));
    checkConsistent(*tree);
    // The limit holds for the whole tree, not for each entry, and is used up in document order.
    // The root takes 1000, so b is cut to the limit less 1000, and nothing is left for a, whose
    // own size becomes 0.
    constexpr std::int64_t kLimit = std::int64_t{1} << 62;
    QCOMPARE(tree->ownApparentBytes(0), 0);
    QCOMPARE(tree->ownDiskBytes(0), 1000);
    QCOMPARE(tree->ownApparentBytes(nodeAt(*tree, "b")), 4);
    QCOMPARE(tree->ownDiskBytes(nodeAt(*tree, "b")), kLimit - 1000);
    QCOMPARE(tree->ownDiskBytes(nodeAt(*tree, "a")), 0);
    QCOMPARE(tree->diskBytes(0), kLimit);
    // Here the root's -5 counts as 0 and b's 4.5 as 4, so the huge value of a is cut to whatever
    // fills the sum up to the limit.
    QCOMPARE(tree->apparentBytes(0), kLimit);
}

void TestDiskUsage::marksNameWhatTheCleanupKnows_data() {
    QTest::addColumn<QString>("path"); // below the sandbox: home/..., data/... (XDG_DATA_HOME)
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QByteArray>("tagContent"); // a CACHEDIR.TAG inside the folder, when not empty
    QTest::addColumn<int>("category");          // -1: none
    QTest::addColumn<QString>("application");
    const int none = -1;
    QTest::addRow("an application's cache")
        << "home/.cache/someapp" << true << QByteArray() << int(CleanCategory::caches) << QString();
    QTest::addRow("a tool folder") << "home/.cargo/registry/src" << true << QByteArray()
                                   << int(CleanCategory::developer) << QString();
    QTest::addRow("a log") << "home/.npm/_logs/run.log" << false << QByteArray() << int(CleanCategory::logs)
                           << QString();
    // The ending is in capitals, so the match has to ignore case.
    QTest::addRow("an installer") << "home/Downloads/setup.ISO" << false << QByteArray()
                                  << int(CleanCategory::installers) << QString();
    QTest::addRow("tagged build output") << "home/projects/app/target" << true
                                         << QByteArray("Signature: 8a477f597d28d172789f06886806bc55\n")
                                         << int(CleanCategory::developer) << QString();
    // Differs from the row above in the tag's content: a folder named target with a CACHEDIR.TAG
    // is not enough, the signature has to be right.
    QTest::addRow("a tag without its signature")
        << "home/projects/other/target" << true << QByteArray("Signature: nothing\n") << none << QString();
    QTest::addRow("the Trash") << "data/Trash" << true << QByteArray() << int(CleanCategory::trash) << QString();
    // A mark can name an application without a category, so the test checks the two separately.
    QTest::addRow("an application's data")
        << "home/.var/app/org.example.Tool" << true << QByteArray() << none << "org.example.Tool";
    QTest::addRow("the user's document") << "home/Documents/report.pdf" << false << QByteArray() << none << QString();
    QTest::addRow("the caches folder itself") << "home/.cache" << true << QByteArray() << none << QString();
}

void TestDiskUsage::marksNameWhatTheCleanupKnows() {
    QFETCH(QString, path);
    QFETCH(bool, folder);
    QFETCH(QByteArray, tagContent);
    QFETCH(int, category);
    QFETCH(QString, application);
    Sandbox sandbox;
    const Path target = sandbox.root() / path.toStdString();
    // A folder row gets a file inside, which creates the folder and gives the last check a child
    // to ask about.
    if (folder)
        Sandbox::makeFile(target / "content.bin", 5000);
    else
        Sandbox::makeFile(target, 5000);
    if (!tagContent.isEmpty())
        Sandbox::makeText(target / "CACHEDIR.TAG", tagContent.toStdString());
    // Makes sure .cache exists with an entry in every row, including those whose path lies
    // elsewhere.
    Sandbox::makeFile(sandbox.home() / ".cache" / "second" / "x.bin", 100);
    // Scans the whole sandbox, so that the paths in the rows, which begin with home or data, can
    // be looked up from the root.
    const std::shared_ptr<const Tree> tree = scan(sandbox.root());
    QVERIFY(tree);
    const Node node = nodeAt(*tree, path.toStdString());
    QVERIFY(node != DiskUsage::kNoNode);
    const DiskUsage::MarkIndex index;
    const std::optional<DiskUsage::Mark> mark = index.markOf(*tree, node);
    // The free function and the index are two ways to the same answer and have to agree, also when
    // there is no mark.
    QCOMPARE(DiskUsage::markOf(*tree, node), mark);
    // Rows with neither category nor application expect no mark at all, and the return keeps the
    // lines below from reading an empty optional.
    if (category < 0 && application.isEmpty()) {
        QVERIFY2(!mark, "nothing the cleanup engine knows");
        return;
    }
    QVERIFY(mark);
    // A mark without a category is turned into -1, the value the rows use for none.
    QCOMPARE(mark->category ? int(*mark->category) : -1, category);
    QCOMPARE(mark->application, application);
    // The mark goes with the location the category lists, not with what lies inside it.
    if (folder)
        QVERIFY(!index.markOf(*tree, nodeAt(*tree, path.toStdString() + "/content.bin")));
}

// Supplies a main() that needs no display. The moc output is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDiskUsage)
#include "test_diskusage.moc"
