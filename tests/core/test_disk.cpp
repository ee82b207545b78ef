/*
 * Checks what Disk reports for files, folders, links and special files against the allocated bytes
 * the file system itself gives. A test builds a small tree in its own Sandbox, adds up the
 * expected total as the files are made, then measures the tree and compares. Folders, links and
 * special files add nothing to the expected total, so a measurement that followed a link or
 * counted a folder's own blocks would differ. Some tests then measure as another user, because
 * root is not held back by permission bits. The last one compares the home volume's usage with a
 * direct query and with homes that have none.
 */
#include "Sandbox.h"
#include "TestGuards.h"
#include "fs/Disk.h"
#include "fs/Entries.h"
#include "fs/Volumes.h"

#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A file of `length` bytes with only `written` of them really stored (at the end).
Path makeSparseFile(const Path& path, off_t length, std::size_t written) {
    // The file is first stretched to its full length, which leaves a hole, then data goes into the
    // tail. With length 67108864 and written 4096, the write starts at offset 67104768.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string bytes(written, 'x');
    if (fd >= 0) {
        (void)::ftruncate(fd, length);
        (void)::pwrite(fd, bytes.data(), bytes.size(), length - static_cast<off_t>(written));
        ::fsync(fd); // so the blocks reported are the ones really allocated
        ::close(fd);
    }
    return path;
}

// Adds files and remembers what they take on disk, as the file system itself reports it.
class Fixture final {
public:
    // Starts at zero, so a fixture that adds no file expects a measurement of 0.
    std::int64_t expected = 0;
    // Creates the file before asking for its allocated bytes, since the total is in blocks taken
    // and not in the length requested.
    Path file(const Path& path, std::int64_t bytes) {
        Sandbox::makeFile(path, bytes);
        expected += Sandbox::allocated(path);
        return path;
    }
};

} // namespace

class TestDisk final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void size_data();
    void size();
    void linkMeasuresNothingWhereItsTargetMeasuresAll();
    void fileSize_data();
    void fileSize();
    void locationsMeasuredTogetherHoweverWritten_data();
    void locationsMeasuredTogetherHoweverWritten();
    void unreadableSubfolderAddsNothing();
    void deepTree();
    void volumeUsage();
};

// Each name is both the row's label and the string size() branches on. A name added here without a
// branch there fails on the check that the fixture takes some space.
void TestDisk::size_data() {
    QTest::addColumn<QString>("fixture");
    for (const char* name : {"regular file", "empty folder", "missing", "folder tree", "hidden files only", "package",
                             "sparse file", "hard links", "odd names", "special files", "links inside"})
        QTest::addRow("%s", name) << QString::fromLatin1(name);
}

void TestDisk::size() {
    QFETCH(QString, fixture);
    Sandbox sandbox;
    const Path base = sandbox.home() / "item";
    // Declared after the sandbox, so it is destroyed first, while the sandbox still exists.
    const RemovedAtEnd cleanUp(base);
    Fixture f;
    Path measured = base;
    if (fixture == "regular file") {
        f.file(base, 30000);
    } else if (fixture == "empty folder") {
        // Nothing is added to the expected total, so the blocks of the folder itself must not be
        // counted.
        Sandbox::makeDir(base);
    } else if (fixture == "missing") {
        // The base folder is not created either, so the parent of the measured path is missing
        // too.
        measured = base / "nothing";
    } else if (fixture == "folder tree") {
        f.file(base / "a", 5000);
        f.file(base / "sub" / "b", 70000);
        f.file(base / "sub" / "deeper" / "c", 1);
        f.file(base / "sub" / "empty", 0);
    } else if (fixture == "hidden files only") {
        f.file(base / ".one", 9000);
        f.file(base / ".cache" / ".two", 20000);
    } else if (fixture == "package") {
        measured = base / "Tool.app";
        f.file(measured / "Contents" / "MacOS" / "tool", 50000);
        f.file(measured / "Contents" / "Info.plist", 700);
    } else if (fixture == "sparse file") {
        Sandbox::makeDir(base);
        measured = makeSparseFile(base / "sparse", 64 * 1024 * 1024, 4096);
        f.expected = Sandbox::allocated(measured);
        // Without a real hole the length and the allocated bytes would be about the same, and the
        // row could not tell which of them was measured.
        QVERIFY2(f.expected < 1024 * 1024, "the file system did not make the file sparse");
    } else if (fixture == "hard links") {
        const Path original = f.file(base / "original", 40000);
        // The original was added once and the loop adds it twice more. If it takes 40960 bytes on
        // disk, the folder must measure 122880, although the three names share one set of blocks.
        for (const char* name : {"second", "third"}) {
            std::filesystem::create_hard_link(original, base / name);
            f.expected += Sandbox::allocated(original); // each name counts
        }
    } else if (fixture == "odd names") {
        f.file(base / "line\nbreak", 12000);
        // The name holds two bytes that are not valid UTF-8, so a walk that converted names to
        // text and back would lose the file inside.
        f.file(base / std::string("bad\xff\xfe", 5) / "inside", 3000);
    } else if (fixture == "special files") {
        f.file(base / "plain", 8000);
        // Opening a fifo for reading normally blocks until a writer appears, so a walk that opened
        // what it finds could hang here.
        QCOMPARE(::mkfifo((base / "pipe").c_str(), 0644), 0);
        const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string socketPath = (base / "socket").native();
        // A socket address holds a short path only. The strict comparison leaves room for the
        // terminating zero copied below; with a longer path the row goes on without a socket.
        if (socketPath.size() < sizeof(address.sun_path)) {
            std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
            // Binding is what creates the socket's entry in the folder, and closing the descriptor
            // leaves that entry in place for the measurement.
            QCOMPARE(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        }
        ::close(sock);
    } else if (fixture == "links inside") {
        f.file(base / "own", 6000);
        // Kept outside the measured folder and not added to the expected total, so following
        // either link to it would add about 2 MiB. The loop link would lead back into the folder
        // being walked.
        const Path big = Sandbox::makeFile(sandbox.home() / "big" / "data", 2 * 1024 * 1024);
        Sandbox::makeSymlink(big.parent_path(), base / "toBigFolder");
        Sandbox::makeSymlink(big, base / "toBigFile");
        Sandbox::makeSymlink(base, base / "loop");
        Sandbox::makeSymlink(base / "gone", base / "dangling");
    }
    if (fixture != "empty folder" && fixture != "missing")
        QVERIFY2(f.expected > 0, "the fixture should take some space");
    QCOMPARE(Disk::size(measured), f.expected);
}

void TestDisk::linkMeasuresNothingWhereItsTargetMeasuresAll() {
    Sandbox sandbox;
    Fixture f;
    const Path big = sandbox.home() / "big";
    f.file(big / "one", 1024 * 1024);
    f.file(big / "inner" / "two", 512 * 1024);
    const Path link = Sandbox::makeSymlink(big, sandbox.home() / "link");
    // The real path must give the full total, which shows that the zeros below come from the links
    // and not from an empty target.
    QCOMPARE(Disk::size(big), f.expected);
    QCOMPARE(Disk::size(link), std::int64_t(0));
    QCOMPARE(Disk::size(Sandbox::makeSymlink(big / "one", sandbox.home() / "fileLink")), std::int64_t(0));
}

void TestDisk::fileSize_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("counts");
    QTest::addRow("regular file") << "file" << true;
    QTest::addRow("folder") << "folder" << false;
    QTest::addRow("link to a file") << "link" << false;
    QTest::addRow("fifo") << "fifo" << false;
    QTest::addRow("missing") << "missing" << false;
}

void TestDisk::fileSize() {
    QFETCH(QString, kind);
    QFETCH(bool, counts);
    Sandbox sandbox;
    const Path file = Sandbox::makeFile(sandbox.home() / "file", 25000);
    const Path folder = Sandbox::makeDir(sandbox.home() / "folder");
    // Gives the folder something to count, so its expected 0 shows that fileSize does not add up
    // contents.
    Sandbox::makeFile(folder / "inside", 25000);
    // The "missing" row has no branch below and keeps this path, which is never created.
    Path location = sandbox.home() / "missing";
    if (kind == "file")
        location = file;
    else if (kind == "folder")
        location = folder;
    else if (kind == "link")
        location = Sandbox::makeSymlink(file, sandbox.home() / "link");
    else if (kind == "fifo")
        QCOMPARE(::mkfifo((location = sandbox.home() / "fifo").c_str(), 0644), 0);
    // If the file took no blocks, the rows that count and those that do not would both expect 0.
    QVERIFY(Sandbox::allocated(file) > 0);
    QCOMPARE(Disk::fileSize(location), counts ? Sandbox::allocated(file) : std::int64_t(0));
    // A single item outside a folder measures the same either way.
    if (kind != "folder")
        QCOMPARE(Disk::size(location), Disk::fileSize(location));
}

void TestDisk::locationsMeasuredTogetherHoweverWritten_data() {
    QTest::addColumn<QString>("written");  // below the fixture's base folder
    QTest::addColumn<QString>("measures"); // "folder", "sub", "file" or "nothing"
    QTest::addColumn<bool>("otherUser");   // measured as a user who may search the folder but not list it
    QTest::addRow("folder") << "folder"
                            << "folder" << false;
    QTest::addRow("file") << "folder/a"
                          << "file" << false;
    QTest::addRow("subfolder") << "folder/sub"
                               << "sub" << false;
    // A link as the last component is not followed, whereas the "link/sub" and "link/a" rows pass
    // through the same link on the way and measure what lies behind it.
    QTest::addRow("link to the folder") << "link"
                                        << "nothing" << false;
    QTest::addRow("fifo") << "folder/fifo"
                          << "nothing" << false;
    QTest::addRow("missing") << "folder/gone"
                             << "nothing" << false;
    QTest::addRow("in a folder that is gone") << "gone/a"
                                              << "nothing" << false;
    QTest::addRow("subfolder through a linked folder") << "link/sub"
                                                       << "sub" << false;
    QTest::addRow("file through a linked folder") << "link/a"
                                                  << "file" << false;
    // Resolves to the folder itself, so it measures the file "a" and the subfolder together, not
    // the subfolder alone.
    QTest::addRow("dot-dot at the end") << "folder/sub/.."
                                        << "folder" << false;
    QTest::addRow("file in a folder that can be searched only") << "folder/a"
                                                                << "file" << true;
    QTest::addRow("subfolder in a folder that can be searched only") << "folder/sub"
                                                                     << "sub" << true;
}

void TestDisk::locationsMeasuredTogetherHoweverWritten() {
    // Locations of one folder are measured from that folder; each still measures what its own path
    // leads to, alone or among others of the same folder.
    QFETCH(QString, written);
    QFETCH(QString, measures);
    QFETCH(bool, otherUser);
    Sandbox sandbox;
    const Path base = sandbox.home() / "base";
    const Path folder = base / "folder";
    Fixture file;
    file.file(folder / "a", 5000);
    Fixture sub;
    sub.file(folder / "sub" / "b", 7000);
    sub.file(folder / "sub" / "deeper" / "c", 9000);
    QCOMPARE(::mkfifo((folder / "fifo").c_str(), 0644), 0);
    Sandbox::makeSymlink(folder, base / "link");
    // The folder's total is its direct file plus both files below "sub"; the fifo in it adds
    // nothing.
    const std::int64_t expected = measures == "folder" ? file.expected + sub.expected
                                  : measures == "sub"  ? sub.expected
                                  : measures == "file" ? file.expected
                                                       : 0;
    // The text is joined as written, so a trailing dot-dot or a link in the middle reaches Disk
    // unresolved.
    const Path location = base.native() + "/" + written.toStdString();
    // Neighbours in the same folder, so that the location is measured with others.
    const std::vector<Path> together{folder / "sub", location, folder / "a", folder / "fifo"};
    // Filled only for the rows that need it, and after the fixture has been built under the
    // original user.
    std::optional<AsOtherUser> other;
    if (otherUser) {
        // The folder's mode is set after this call so that 0711 is what stands: others may reach
        // entries by name but not list them.
        AsOtherUser::openToEveryone(sandbox.root());
        ::chmod(folder.c_str(), 0711);
        other.emplace(sandbox);
        if (!other->effective())
            QSKIP("running as root and cannot take another user's ids");
        // Confirms that listing really fails; otherwise these rows would repeat the ordinary ones.
        QVERIFY(!FileSystem::canList(folder));
    }
    // Results come back in the order of the input, with the location at index 1. In rows such as
    // "folder/a" it repeats a neighbour, and both must still get the full size.
    const std::vector<std::int64_t> sizes = Disk::sizes(together);
    QCOMPARE(sizes[1], expected);
    QCOMPARE(sizes[0], sub.expected);
    QCOMPARE(sizes[2], file.expected);
    QCOMPARE(sizes[3], std::int64_t(0));
    // The same location measured alone must agree with its result in the group.
    QCOMPARE(Disk::size(location), expected);
}

void TestDisk::unreadableSubfolderAddsNothing() {
    Sandbox sandbox;
    const Path base = sandbox.home() / "item";
    Fixture f;
    f.file(base / "first", 10000);
    f.file(base / "zlast" / "file", 20000);
    // Made without the fixture's counter, so its bytes are not expected. The readable names sort
    // on both sides of "locked", so failing to enter it must not end the walk.
    const Path locked = Sandbox::makeFile(base / "locked" / "secret", 300000).parent_path();
    Sandbox::makeFile(locked / "inner" / "more", 300000);
    ::chmod(locked.c_str(), 0);
    AsOtherUser other(sandbox);
    if (!other.effective())
        QSKIP("running as root and cannot take another user's ids: an unreadable folder cannot be made");
    QCOMPARE(Disk::size(base), f.expected);
}

void TestDisk::deepTree() {
    Sandbox sandbox;
    // Memory-backed when possible: removing ten thousand nested folders from a journaled disk is slow.
    QTemporaryDir deepDir(::access("/dev/shm", W_OK | X_OK) == 0
                              ? QStringLiteral("/dev/shm/brindlewick-deep-XXXXXX")
                              : QString::fromStdString((sandbox.root() / "deep-XXXXXX").native()));
    QVERIFY(deepDir.isValid());
    const Path root = deepDir.path().toStdString();
    // Ten thousand nested folders make a path longer than Linux's 4096-byte limit for one call, so
    // the tree cannot be walked by handing full paths to the system.
    const std::int64_t expected = makeDeepTree(root, 10000, 10000);
    const std::int64_t measured = Disk::size(root);
    // Removed before the checks, because a failed check returns from the function at once and
    // would leave the tree to the other cleanup.
    removeDeepTree(root);
    QVERIFY(expected > 0);
    QCOMPARE(measured, expected);
}

void TestDisk::volumeUsage() {
    Sandbox sandbox;
    const auto usage = Disk::volumeUsage();
    QVERIFY(usage.has_value());
    QVERIFY(usage->total > 0);
    QVERIFY(usage->free >= 0 && usage->free <= usage->total);
    const auto ofHome = FileSystem::volumeUsage(sandbox.home());
    QVERIFY(ofHome.has_value());
    // Only the totals are compared, since free space can change between the two calls.
    QCOMPARE(usage->total, ofHome->total);

    // A home folder that is not there has no volume to report, nor has one on a volume that
    // reports no capacity (the process information file system reports 0 blocks).
    for (const Path& home : {sandbox.root() / "no-such-home", Path("/proc")}) {
        ::setenv("HOME", home.c_str(), 1);
        // The call takes no path, so changing HOME is what points it at each folder. The path is
        // the failure message, to show which of the two was reported.
        QVERIFY2(!Disk::volumeUsage().has_value(), home.c_str());
    }
}

// Runs the slots with a core application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestDisk)
#include "test_disk.moc"
