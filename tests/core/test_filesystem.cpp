/*
 * Checks the FileSystem functions against real files, folders, links and pipes built in a Sandbox,
 * which the tests that touch the disk create afresh. The tables in the _data functions feed rows
 * to the test of the same name, and several checks compare with an independent source such as
 * readdir, the password database or QStorageInfo. The larger half is about walk(): the helper
 * walked() turns a traversal into sorted text and checks its order on the way, while other tests
 * pass their own callback to count, measure or disturb the tree in mid-walk. Tests that depend on
 * permissions set up modes and owners first and only then take another user's identity.
 */
#include "FileChecks.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "fs/Entries.h"
#include "fs/Paths.h"
#include "fs/Reading.h"
#include "fs/Sizes.h"
#include "fs/Volumes.h"
#include "fs/Walk.h"

#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace FileSystem;

namespace {

// Where to build a very deep tree: memory-backed when the machine offers it, because removing
// ten thousand nested folders from a journaled disk takes the better part of a minute.
QString deepTreeTemplate(const Sandbox& sandbox) {
    // Creating folders inside a directory takes both write and search permission, so its mere
    // existence is not enough. The fallback lies inside the sandbox.
    if (::access("/dev/shm", W_OK | X_OK) == 0)
        return QStringLiteral("/dev/shm/brindlewick-deep-XXXXXX");
    return QString::fromStdString((sandbox.root() / "deep-XXXXXX").native());
}

// Counts the entries of /proc/self/fd, including "." and ".." and the descriptor opened here for
// the listing itself. The result is therefore three too high, but by the same amount each time, so
// only the difference between two calls means anything.
int openDescriptors() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir) != nullptr)
            ++count;
        ::closedir(dir);
    }
    // Stays 0 when the listing cannot be opened.
    return count;
}

// Cuts the root and the slash after it off the front: with root "/t/root" (7 bytes),
// "/t/root/docs/a" loses 8 bytes and gives "docs/a". The path must lie below the root, and the
// root must not end in a slash; passing the root itself makes substr throw.
std::string relativeTo(const Path& root, const Path& path) {
    return path.native().substr(root.native().size() + 1);
}

// Walks and returns "level relative-path" for every entry, checking on the way that each entry
// comes right inside the entry last reported one level up (depth-first, parents before children).
QStringList walked(const Path& root, const WalkOptions& options, const std::string& skipName = {}) {
    // Problems become extra lines in the result instead of failing here, so the caller's
    // comparison with the expected list fails and shows what went wrong.
    QStringList result;
    // Index is the level: slot 0 holds the root, slot n the entry last reported at level n. Its
    // size is one more than the level of the latest entry.
    std::vector<Path> lastAtLevel{root};
    const bool started = walk(root, options, [&](const WalkEntry& entry) {
        const Path path = entry.path();
        // The two range tests come first because they guard the index in the third. A level may
        // rise by at most one per step: after "docs" at level 1 the list holds two paths, so level
        // 2 is accepted and level 3 is reported as out of order.
        if (entry.level() < 1 || static_cast<std::size_t>(entry.level()) > lastAtLevel.size() ||
            path.parent_path() != lastAtLevel[entry.level() - 1])
            result << QStringLiteral("out of order: %1").arg(QString::fromStdString(path));
        // Forgets this level's previous entry and everything deeper. Going from "docs/a/b.txt"
        // (level 3) to "top.txt" (level 1) cuts the list back to the root alone before "top.txt"
        // is added, so a late child of "docs" would no longer find its parent.
        lastAtLevel.resize(entry.level());
        lastAtLevel.push_back(path);
        result << QStringLiteral("%1 %2").arg(entry.level()).arg(QString::fromStdString(relativeTo(root, path)));
        // Entry names are not empty, so the default skipName matches nothing and the whole tree is
        // walked.
        return entry.name() == skipName ? WalkControl::skipDescendants : WalkControl::proceed;
    });
    if (!started)
        result << QStringLiteral("did not start");
    // Siblings come in whatever order the file system lists them, so the result is sorted to be
    // comparable. The order of parents and children has already been checked in the callback.
    result.sort();
    return result;
}

} // namespace

// Qt Test runs the private slots as tests in the order declared here. A slot ending in _data is
// not a test itself: it fills the table, and the slot without the suffix then runs once for each
// row.
class TestFileSystem final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void homeFolder_data();
    void homeFolder();
    void systemPathPrefix_data();
    void systemPathPrefix();
    void names_data();
    void names();
    void plainNames_data();
    void plainNames();
    void itemInfo();
    void childrenListing();
    void deletable_data();
    void deletable();
    void volumeFigures();
    void writing();
    void walkOptions_data();
    void walkOptions();
    void walkRootThatCannotStart_data();
    void walkRootThatCannotStart();
    void walkOddEntries();
    void walkUnreadableFolder();
    void walkVanishingEntries();
    void walkDeepTree();
    void walkReturnsToClosedFolders();
    void walkNeverMistakesAReplacedFolder();
    void walksOnSeveralThreads();
};

void TestFileSystem::homeFolder_data() {
    QTest::addColumn<QByteArray>("home");
    QTest::addColumn<QByteArray>("expected");
    QTest::addRow("plain") << QByteArrayLiteral("/home/someone") << QByteArrayLiteral("/home/someone");
    QTest::addRow("trailing slashes") << QByteArrayLiteral("/home/someone//") << QByteArrayLiteral("/home/someone");
    QTest::addRow("root folder") << QByteArrayLiteral("/") << QByteArrayLiteral("/");
    // The expected value is read from the password database at run time because it depends on who
    // runs the tests. A user without an entry is expected to get "/".
    passwd* entry = ::getpwuid(::getuid());
    QByteArray fromDatabase = entry != nullptr ? QByteArray(entry->pw_dir) : QByteArray("/");
    // The expected folder follows the same rule as the rows above: trailing slashes go, but a lone
    // "/" stays.
    while (fromDatabase.size() > 1 && fromDatabase.endsWith('/'))
        fromDatabase.chop(1);
    QTest::addRow("empty falls back to the password database") << QByteArray() << fromDatabase;
}

void TestFileSystem::homeFolder() {
    QFETCH(QByteArray, home);
    QFETCH(QByteArray, expected);
    Sandbox sandbox;
    ::setenv("HOME", home.constData(), 1);
    // In the empty row HOME is set to an empty string at this point, which is not the same as
    // being unset.
    QCOMPARE(QByteArray::fromStdString(FileSystem::home().native()), expected);
    ::unsetenv("HOME");
    // The empty row also covers a HOME that does not exist at all; both states must lead to the
    // password database.
    if (home.isEmpty())
        QCOMPARE(QByteArray::fromStdString(FileSystem::home().native()), expected);
}

void TestFileSystem::systemPathPrefix_data() {
    // A separate flag is needed because an empty byte array alone could not tell a variable that
    // is unset from one that is set to nothing. Both must leave the path without a prefix.
    QTest::addColumn<bool>("set");
    QTest::addColumn<QByteArray>("root");
    QTest::addColumn<QByteArray>("expected");
    QTest::addRow("unset") << false << QByteArray() << QByteArrayLiteral("/Library/Caches");
    QTest::addRow("empty") << true << QByteArray() << QByteArrayLiteral("/Library/Caches");
    QTest::addRow("set") << true << QByteArrayLiteral("/tmp/fake") << QByteArrayLiteral("/tmp/fake/Library/Caches");
    // The slash ending the root and the one starting the path must merge into one, not give
    // "/tmp/fake//Library/Caches".
    QTest::addRow("trailing slash") << true << QByteArrayLiteral("/tmp/fake/")
                                    << QByteArrayLiteral("/tmp/fake/Library/Caches");
}

void TestFileSystem::systemPathPrefix() {
    QFETCH(bool, set);
    QFETCH(QByteArray, root);
    QFETCH(QByteArray, expected);
    Sandbox sandbox; // restores the variable afterwards
    if (set)
        ::setenv("BRINDLEWICK_SYSTEM_ROOT", root.constData(), 1);
    else
        ::unsetenv("BRINDLEWICK_SYSTEM_ROOT");
    QCOMPARE(QByteArray::fromStdString(systemPath("/Library/Caches").native()), expected);
}

void TestFileSystem::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<bool>("package");
    QTest::addRow("application") << "Safari.app" << false << "app" << true;
    // The extension is returned with its own spelling, while the test for a package ignores case.
    QTest::addRow("upper-case extension") << "Tool.FrameWork" << false << "FrameWork" << true;
    // Only what follows the last dot decides, so an archived application is a plain file.
    QTest::addRow("last extension counts") << "old.app.zip" << false << "zip" << false;
    QTest::addRow("several dots") << "My.Photos.photoslibrary" << false << "photoslibrary" << true;
    QTest::addRow("plain file") << "notes.txt" << false << "txt" << false;
    QTest::addRow("no extension") << "app" << false << "" << false;
    QTest::addRow("trailing dot") << "file." << false << "" << false;
    // A dot at the very start marks a hidden name and does not begin an extension. In
    // ".Hidden.bundle" below, the second dot does begin one, so a name can be both hidden and a
    // package.
    QTest::addRow("hidden, not an extension") << ".app" << true << "" << false;
    QTest::addRow("hidden package") << ".Hidden.bundle" << true << "bundle" << true;
    QTest::addRow("near miss") << "x.apps" << false << "apps" << false;
}

void TestFileSystem::names() {
    QFETCH(QString, name);
    QFETCH(bool, hidden);
    QFETCH(QString, ext);
    QFETCH(bool, package);
    const std::string bytes = name.toStdString();
    QCOMPARE(isHiddenName(bytes), hidden);
    QCOMPARE(QString::fromStdString(std::string(extension(bytes))), ext);
    QCOMPARE(hasPackageExtension(bytes), package);
}

void TestFileSystem::plainNames_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("plain");
    const QByteArray accent = "\xc3\xa9"; // é, two bytes
    QTest::addRow("word") << QByteArray("notes") << true;
    QTest::addRow("hidden") << QByteArray(".config") << true;
    QTest::addRow("three dots") << QByteArray("...") << true;
    QTest::addRow("dots around") << QByteArray("..a..") << true;
    QTest::addRow("spaces") << QByteArray(" a b ") << true;
    QTest::addRow("reverse-domain id") << QByteArray("org.example.App") << true;
    QTest::addRow("accented") << QByteArray("R" + accent + "sum" + accent) << true;
    // Names are judged as bytes: a sequence that is not valid UTF-8 is still a legal file name on
    // Linux and has to be accepted.
    QTest::addRow("not UTF-8") << QByteArray("\xff\xfe") << true;
    QTest::addRow("empty") << QByteArray() << false;
    QTest::addRow("dot") << QByteArray(".") << false;
    QTest::addRow("dot dot") << QByteArray("..") << false;
    QTest::addRow("slash") << QByteArray("/") << false;
    QTest::addRow("two components") << QByteArray("a/b") << false;
    QTest::addRow("way out") << QByteArray("../etc") << false;
    QTest::addRow("trailing slash") << QByteArray("name/") << false;
    // The length is given explicitly, since QByteArray would otherwise stop at the first NUL and
    // the row would test just "a".
    QTest::addRow("NUL inside") << QByteArray("a\0b", 3) << false;
    QTest::addRow("NUL at end") << QByteArray("a\0", 2) << false;
    QTest::addRow("newline") << QByteArray("line\nbreak") << false;
    QTest::addRow("carriage return") << QByteArray("name\r") << false;
    QTest::addRow("tab") << QByteArray("\tname") << false;
    QTest::addRow("escape") << QByteArray("\x1b[31m") << false;
    QTest::addRow("delete") << QByteArray("name\x7f") << false;
    // The limit itself is allowed and one more byte is not. NAME_MAX is 255 on Linux, so 127
    // two-byte accents and an "x" make 254 + 1 = 255 bytes and pass.
    QTest::addRow("NAME_MAX bytes") << QByteArray(NAME_MAX, 'a') << true;
    QTest::addRow("one byte over") << QByteArray(NAME_MAX + 1, 'a') << false;
    // Counted in bytes, not characters: 128 two-byte characters are 256 bytes.
    QTest::addRow("NAME_MAX bytes of two-byte characters") << accent.repeated(NAME_MAX / 2) + 'x' << true;
    QTest::addRow("over in bytes, not in characters") << accent.repeated(NAME_MAX / 2 + 1) << false;
}

void TestFileSystem::plainNames() {
    QFETCH(QByteArray, name);
    QFETCH(bool, plain);
    // The view is built from pointer and size so that an embedded NUL reaches the function instead
    // of ending the name early.
    QCOMPARE(isPlainName(std::string_view(name.constData(), static_cast<std::size_t>(name.size()))), plain);
    // Rejected names stop here, because some of them, such as "../etc" or "a/b", would not name an
    // entry directly inside the folder created below.
    if (!plain)
        return;
    // What the rule promises: the name, put below a folder, is one entry of that very folder.
    Sandbox sandbox;
    const Path folder = Sandbox::makeDir(sandbox.root() / "folder");
    const Path file = Sandbox::makeFile(folder / name.toStdString(), 1);
    QVERIFY(present(file));
    QCOMPARE(FileSystem::children(folder, false), std::vector<Path>{file});
}

void TestFileSystem::itemInfo() {
    Sandbox sandbox;
    const Path file = Sandbox::makeFile(sandbox.home() / "file", 20000);
    // Two different times, with the access after the modification, so that mixing up the two
    // fields would be noticed.
    const Date modified = Date(std::chrono::seconds(1600000000));
    const Date accessed = Date(std::chrono::seconds(1700000000));
    Sandbox::setTimes(file, accessed, modified);
    const auto fileInfo = info(file);
    QVERIFY(fileInfo.has_value());
    QCOMPARE(fileInfo->kind, Kind::regular);
    QCOMPARE(fileInfo->allocatedBytes, Sandbox::allocated(file));
    // Guards the comparison above: two allocation figures could agree and still both be zero.
    QVERIFY(fileInfo->allocatedBytes >= 20000);
    QVERIFY(fileInfo->modified == modified);
    QVERIFY(fileInfo->lastUsed == accessed);
    // The change time is "now" (set by the file's creation and setTimes).
    QVERIFY(fileInfo->added.has_value());
    QVERIFY(std::chrono::abs(*fileInfo->added - std::chrono::system_clock::now()) < std::chrono::minutes(5));
    // Not every file system records a creation time, so its absence is accepted, but a value that
    // is given must be recent.
    if (fileInfo->created.has_value())
        QVERIFY(std::chrono::abs(*fileInfo->created - std::chrono::system_clock::now()) < std::chrono::minutes(5));

    const Path folder = Sandbox::makeDir(sandbox.home() / "folder");
    const Path linkToFolder = Sandbox::makeSymlink(folder, sandbox.home() / "linkToFolder");
    const Path dangling = Sandbox::makeSymlink(sandbox.home() / "gone", sandbox.home() / "dangling");
    const Path fifo = sandbox.home() / "fifo";
    QCOMPARE(::mkfifo(fifo.c_str(), 0644), 0);

    // An empty kind stands for a path where nothing exists, for which info() must return nothing
    // and exists() false.
    struct Case {
        Path path;
        std::optional<Kind> kind;
        bool directory;
    };
    // Links are described as themselves and not as what they point to. A link to a folder is
    // therefore no directory, and a dangling link still counts as existing although its target
    // "gone" does not.
    const Case cases[] = {{folder, Kind::directory, true},
                          {linkToFolder, Kind::symlink, false},
                          {dangling, Kind::symlink, false},
                          {fifo, Kind::other, false},
                          {sandbox.home() / "gone", {}, false}};
    for (const Case& c : cases) {
        const auto got = info(c.path);
        QCOMPARE(got.has_value(), c.kind.has_value());
        if (got)
            QCOMPARE(got->kind, *c.kind);
        QCOMPARE(FileSystem::exists(c.path), c.kind.has_value());
        QCOMPARE(isDirectory(c.path), c.directory);
    }
}

void TestFileSystem::childrenListing() {
    Sandbox sandbox;
    const Path folder = sandbox.home() / "folder";
    // Declared after the sandbox and so destroyed before it.
    const RemovedAtEnd cleanUp(folder);
    // The names cover a hidden entry, a line break and bytes that are not UTF-8. The last of these
    // is built with an explicit length of 5.
    const std::vector<std::string> names = {"plain", ".hidden", "line\nbreak", std::string("bad\xff\xfe", 5), "sub"};
    for (const std::string& name : names)
        Sandbox::makeText(folder / name, "x");
    // The loop made "sub" as a file like the others; it is replaced by a folder so that the
    // listing holds both kinds.
    std::filesystem::remove(folder / "sub");
    Sandbox::makeDir(folder / "sub");

    // Directory order is the file system's own: compare with what readdir gives.
    std::vector<Path> expected;
    DIR* dir = ::opendir(folder.c_str());
    QVERIFY(dir != nullptr);
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..")
            expected.push_back(folder / name);
    }
    ::closedir(dir);
    // Makes sure that the reference list is complete before anything is compared with it: five
    // names were created, so five must have been read.
    QCOMPARE(expected.size(), names.size());
    QVERIFY(FileSystem::children(folder, false) == expected);

    // Only ".hidden" starts with a dot, so one entry goes and the others keep their order, which
    // the next comparison relies on.
    std::erase_if(expected, [](const Path& p) { return p.filename().native().front() == '.'; });
    QVERIFY(FileSystem::children(folder, true) == expected);
    QCOMPARE(expected.size(), names.size() - 1);

    // A folder that is missing and a path that is a file both give an empty list, just as an empty
    // folder would; canList() tells these cases apart.
    QVERIFY(FileSystem::children(sandbox.home() / "missing", false).empty());
    QVERIFY(FileSystem::children(folder / "plain", false).empty());
    QVERIFY(canList(folder));
    QVERIFY(!canList(sandbox.home() / "missing"));
    QVERIFY(!canList(folder / "plain"));

    const Path locked = Sandbox::makeDir(sandbox.home() / "locked");
    Sandbox::makeText(locked / "inside", "x");
    ::chmod(locked.c_str(), 0);
    // Mode 0 does not stop root, so the checks below need an ordinary user's identity. It is taken
    // after the folder was filled and locked, which needs the owner's rights.
    AsOtherUser other(sandbox);
    if (!other.effective())
        QSKIP("running as root and cannot take another user's ids: permissions cannot be checked");
    QVERIFY(!canList(locked));
    QVERIFY(FileSystem::children(locked, false).empty());
}

void TestFileSystem::deletable_data() {
    // Owners: "me" is the user the check runs as, "other" someone else (root when the tests run as
    // root, which check as "nobody").
    QTest::addColumn<int>("parentMode");
    // Whether an entry can be deleted depends on the folder holding it, not on the entry's own
    // mode, which is why the table has a mode for the parent only. Ownership of the entry matters
    // solely under the sticky bit.
    QTest::addColumn<bool>("parentMine");
    QTest::addColumn<bool>("entryMine");
    QTest::addColumn<bool>("expected");
    QTest::addRow("writable folder") << 0755 << true << true << true;
    QTest::addRow("someone else's file in my folder") << 0755 << true << false << true;
    QTest::addRow("read-only folder") << 0555 << true << true << false;
    // Mode 0666 has the write bits but no search bit, and removing an entry needs both.
    QTest::addRow("folder without search") << 0666 << true << true << false;
    QTest::addRow("someone else's folder") << 0755 << false << true << false;
    QTest::addRow("shared folder") << 0777 << false << false << true;
    // With the sticky bit, write permission is no longer enough: the user must also own the entry
    // or the folder. Of these three rows only the last, where neither is the case, is refused.
    QTest::addRow("sticky, my file") << 01777 << false << true << true;
    QTest::addRow("sticky, my folder") << 01777 << true << false << true;
    QTest::addRow("sticky, neither mine") << 01777 << false << false << false;
}

void TestFileSystem::deletable() {
    QFETCH(int, parentMode);
    QFETCH(bool, parentMine);
    QFETCH(bool, entryMine);
    QFETCH(bool, expected);
    Sandbox sandbox;
    // Decides both how "mine" is arranged and which rows can run: without root, only rows where
    // everything belongs to the current user can be set up.
    const bool root = ::geteuid() == 0;
    if (!root && (!parentMine || !entryMine))
        QSKIP("only root can make items owned by another user");
    // The entry is put in while the folder still has its initial mode; with 0555 in place, an
    // ordinary user could no longer create it.
    const Path parent = Sandbox::makeDir(sandbox.home() / "parent");
    const Path entry = Sandbox::makeText(parent / "entry", "x");
    // Items that are not handed over here stay with root and so belong to "someone else" once the
    // identity changes.
    if (root) {
        // The check runs as nobody: "mine" means owned by nobody.
        if (parentMine)
            QCOMPARE(::chown(parent.c_str(), AsOtherUser::kNobody, AsOtherUser::kNobody), 0);
        if (entryMine)
            QCOMPARE(::chown(entry.c_str(), AsOtherUser::kNobody, AsOtherUser::kNobody), 0);
    }
    ::chmod(parent.c_str(), static_cast<mode_t>(parentMode));
    // The switch comes after the chown and chmod calls, since the other user could not make them
    // on root's items.
    AsOtherUser other(sandbox);
    if (!other.effective())
        QSKIP("running as root and cannot take another user's ids: permissions cannot be checked");
    QCOMPARE(isDeletable(entry), expected);
    // Holds in each row, even where the folder's permissions alone would allow a deletion.
    QVERIFY(!isDeletable(parent / "missing"));
}

void TestFileSystem::volumeFigures() {
    Sandbox sandbox;
    const auto usage = volumeUsage(sandbox.home());
    QVERIFY(usage.has_value());
    const QStorageInfo storage(QString::fromStdString(sandbox.home().native()));
    QCOMPARE(usage->total, storage.bytesTotal());
    QVERIFY(usage->free > 0 && usage->free <= usage->total);
    // The total must match exactly, but free space can change between the two readings when other
    // programs write, so a difference below 64 MiB is accepted.
    QVERIFY(std::llabs(usage->free - storage.bytesAvailable()) < 64 * 1024 * 1024);
    QVERIFY(!volumeUsage(sandbox.home() / "missing").has_value());
}

void TestFileSystem::writing() {
    Sandbox sandbox;
    const Path file = sandbox.home() / "note.txt";
    QVERIFY(writeFile(file, "a longer first text"));
    // The second text is shorter than the first and contains a NUL. Leftovers of the longer text
    // would show that the file was not cut, and a result of "sec" that the length was ignored.
    QVERIFY(writeFile(file, std::string_view("sec\0nd", 6)));
    std::ifstream in(file, std::ios::binary);
    // Reads byte by byte to the end of the file, so the NUL does not cut the content short.
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    QCOMPARE(content, std::string("sec\0nd", 6));

    // Missing parent folders are not created; the write fails instead.
    QVERIFY(!writeFile(sandbox.home() / "no" / "such" / "folder", "x"));
    // A link in place of the file is not followed: its target stays untouched.
    const Path target = Sandbox::makeText(sandbox.home() / "target", "keep");
    const Path link = Sandbox::makeSymlink(target, sandbox.home() / "link");
    QVERIFY(!writeFile(link, "overwritten"));
    std::ifstream targetIn(target);
    QCOMPARE(std::string((std::istreambuf_iterator<char>(targetIn)), std::istreambuf_iterator<char>()),
             std::string("keep"));
}

void TestFileSystem::walkOptions_data() {
    QTest::addColumn<bool>("skipHidden");
    QTest::addColumn<bool>("skipPackages");
    QTest::addColumn<QString>("skipName");
    QTest::addColumn<QStringList>("expected");
    // The number is the level, with the root's direct children at 1; the root itself is not
    // reported. The lists need no order here, because the test sorts them.
    const QStringList everything = {"1 .cache",       "2 .cache/data",       "1 .profile",
                                    "1 Tool.APP",     "2 Tool.APP/Contents", "3 Tool.APP/Contents/tool",
                                    "1 docs",         "2 docs/.hiddenNote",  "2 docs/a",
                                    "3 docs/a/b.txt", "2 docs/link",         "1 top.txt"};
    QTest::addRow("everything") << false << false << QString() << everything;
    // A hidden folder disappears together with its content: ".cache/data" is gone too, although
    // "data" itself is not hidden.
    QTest::addRow("skip hidden") << true << false << QString() << QStringList{"1 Tool.APP",
                                                                              "2 Tool.APP/Contents",
                                                                              "3 Tool.APP/Contents/tool",
                                                                              "1 docs",
                                                                              "2 docs/a",
                                                                              "3 docs/a/b.txt",
                                                                              "2 docs/link",
                                                                              "1 top.txt"};
    // A package is still listed, but not entered. "Tool.APP" stays and its two descendants go,
    // which also shows that the upper-case extension is recognised.
    QTest::addRow("skip packages") << false << true << QString()
                                   << QStringList{"1 .cache",    "2 .cache/data",      "1 .profile", "1 Tool.APP",
                                                  "1 docs",      "2 docs/.hiddenNote", "2 docs/a",   "3 docs/a/b.txt",
                                                  "2 docs/link", "1 top.txt"};
    QTest::addRow("skip descendants of docs") << false << false << "docs" << QStringList{"1 .cache",
                                                                                         "2 .cache/data",
                                                                                         "1 .profile",
                                                                                         "1 Tool.APP",
                                                                                         "2 Tool.APP/Contents",
                                                                                         "3 Tool.APP/Contents/tool",
                                                                                         "1 docs",
                                                                                         "1 top.txt"};
    // All three filters at once: skipHidden drops ".cache", ".profile" and "docs/.hiddenNote",
    // skipPackages the content of "Tool.APP", and the callback's answer for "docs/a" the file
    // "b.txt". Its sibling "docs/link" must still appear, so skipping "a" does not end the listing
    // of "docs".
    QTest::addRow("skip descendants one level down")
        << true << true << "a" << QStringList{"1 Tool.APP", "1 docs", "2 docs/a", "2 docs/link", "1 top.txt"};
}

void TestFileSystem::walkOptions() {
    QFETCH(bool, skipHidden);
    QFETCH(bool, skipPackages);
    QFETCH(QString, skipName);
    QFETCH(QStringList, expected);
    Sandbox sandbox;
    const Path root = sandbox.home() / "root";
    Sandbox::makeText(root / "top.txt", "x");
    Sandbox::makeText(root / ".profile", "x");
    Sandbox::makeText(root / ".cache" / "data", "x");
    Sandbox::makeText(root / "Tool.APP" / "Contents" / "tool", "x");
    Sandbox::makeText(root / "docs" / ".hiddenNote", "x");
    Sandbox::makeText(root / "docs" / "a" / "b.txt", "x");
    // A link to a folder is listed, never entered.
    Sandbox::makeSymlink(root / "docs", root / "docs" / "link");
    WalkOptions options;
    options.skipHidden = skipHidden;
    options.skipPackages = skipPackages;
    // walked() returns sorted text, so the expected list has to be sorted in the same way.
    expected.sort();
    QCOMPARE(walked(root, options, skipName.toStdString()), expected);
}

void TestFileSystem::walkRootThatCannotStart_data() {
    QTest::addColumn<QString>("kind");
    QTest::addRow("missing") << "missing";
    QTest::addRow("regular file") << "file";
    QTest::addRow("link to a folder") << "link";
    QTest::addRow("fifo") << "fifo";
}

void TestFileSystem::walkRootThatCannotStart() {
    QFETCH(QString, kind);
    Sandbox sandbox;
    const Path folder = Sandbox::makeDir(sandbox.home() / "folder");
    // Gives the folder some content, so that a walk which followed the link would report a visit.
    Sandbox::makeText(folder / "inside", "x");
    const Path root = sandbox.home() / "root";
    // The "missing" row matches none of the branches, so nothing is created at the root path.
    if (kind == "file")
        Sandbox::makeText(root, "x");
    else if (kind == "link")
        Sandbox::makeSymlink(folder, root);
    else if (kind == "fifo")
        QCOMPARE(::mkfifo(root.c_str(), 0644), 0);
    int visits = 0;
    // Failure is told by the return value alone, without a call to the callback. For the pipe, an
    // ordinary blocking open for reading would wait for a writer and hang the test.
    QVERIFY(!walk(root, {}, [&visits](const WalkEntry&) {
        ++visits;
        return WalkControl::proceed;
    }));
    QCOMPARE(visits, 0);
}

void TestFileSystem::walkOddEntries() {
    Sandbox sandbox;
    const Path root = sandbox.home() / "root";
    const RemovedAtEnd cleanUp(root);
    // Begins a two-byte UTF-8 character but follows it with a byte that cannot continue one, so
    // converting the name to text and back would change it.
    const std::string badUtf8("bad\xc3\x28\xff", 6);
    const Path odd = Sandbox::makeFile(root / "line\nbreak" / badUtf8, 5000);
    const Path fifo = root / "pipe";
    QCOMPARE(::mkfifo(fifo.c_str(), 0644), 0);
    // Links that would loop forever if they were followed.
    Sandbox::makeSymlink(".", root / "self");
    Sandbox::makeSymlink(root / "loopB", root / "loopA");
    Sandbox::makeSymlink(root / "loopA", root / "loopB");
    Sandbox::makeSymlink(root, root / "line\nbreak" / "up");

    WalkOptions options;
    options.stat = WalkStat::all;
    // The keys are relative paths, so following a link would show up as additional keys such as
    // "self/pipe", and the comparison of the whole map would fail.
    std::map<std::string, Kind> kinds;
    Path oddSeen;
    // Starts at a value no file can have, so an entry that was never met cannot pass for an empty
    // one.
    std::int64_t oddBytes = -1;
    QVERIFY(walk(root, options, [&](const WalkEntry& entry) {
        kinds[relativeTo(root, entry.path())] = entry.kind();
        if (entry.name() == badUtf8) {
            oddSeen = entry.path();
            oddBytes = entry.info().allocatedBytes;
        }
        return WalkControl::proceed;
    }));
    const std::map<std::string, Kind> expected = {
        {"line\nbreak", Kind::directory},  {"line\nbreak/" + badUtf8, Kind::regular},
        {"line\nbreak/up", Kind::symlink}, {"pipe", Kind::other},
        {"self", Kind::symlink},           {"loopA", Kind::symlink},
        {"loopB", Kind::symlink}};
    QVERIFY(kinds == expected);
    // The path built by the walk finds the very same file again.
    QCOMPARE(oddSeen.native(), odd.native());
    QCOMPARE(oddBytes, Sandbox::allocated(odd));
}

void TestFileSystem::walkUnreadableFolder() {
    Sandbox sandbox;
    const Path root = sandbox.home() / "root";
    Sandbox::makeText(root / "before" / "one", "x");
    Sandbox::makeText(root / "locked" / "secret", "x");
    Sandbox::makeText(root / "locked" / "inner" / "deeper", "x");
    Sandbox::makeText(root / "after" / "two", "x");
    ::chmod((root / "locked").c_str(), 0);
    // Root could read the locked folder in spite of its mode, so the walk has to run as another
    // user.
    AsOtherUser other(sandbox);
    if (!other.effective())
        QSKIP("running as root and cannot take another user's ids: an unreadable folder cannot be made");
    WalkOptions options;
    options.stat = WalkStat::regularFiles;
    // The locked folder is reported itself, but nothing below it. The walk neither fails nor stops
    // there: both of its siblings are listed with their content.
    const QStringList expected = {"1 after", "1 before", "1 locked", "2 after/two", "2 before/one"};
    QCOMPARE(walked(root, options), expected);
}

void TestFileSystem::walkVanishingEntries() {
    Sandbox sandbox;
    const Path root = sandbox.home() / "root";
    for (int i = 0; i < 20; ++i) {
        Sandbox::makeFile(root / ("file" + std::to_string(i)), 100);
        Sandbox::makeText(root / ("dir" + std::to_string(i)) / "inside", "x");
    }
    // The first entry met removes everything else; the walk still reports the names it had
    // already read, with their attributes marked unreadable, and enters no vanished folder.
    WalkOptions options;
    options.stat = WalkStat::regularFiles;
    int seen = 0;
    int validAfter = 0;
    int enteredAfter = 0;
    std::string first;
    QVERIFY(walk(root, options, [&](const WalkEntry& entry) {
        ++seen;
        // An empty name means that no entry has been met yet. The first entry itself is kept, and
        // if it is a folder, its content is skipped so that it cannot be counted as entered below.
        if (first.empty()) {
            first = entry.name();
            for (const auto& item : std::filesystem::directory_iterator(root))
                if (item.path().filename() != first)
                    std::filesystem::remove_all(item.path());
            return WalkControl::skipDescendants;
        }
        // Every folder but the first is gone by now and the first was skipped, so any entry below
        // level 1 would come from a folder that should not have been entered.
        if (entry.level() > 1)
            ++enteredAfter;
        else if (entry.kind() == Kind::regular && entry.infoValid())
            ++validAfter;
        return WalkControl::proceed;
    }));
    // With only one entry seen, the two zeros below would prove nothing. At least one name must
    // have been reported after the removal.
    QVERIFY(seen >= 2);
    QCOMPARE(validAfter, 0);
    QCOMPARE(enteredAfter, 0);
}

void TestFileSystem::walkDeepTree() {
    Sandbox sandbox;
    // Declared after the sandbox because its folder may lie inside it: it is then destroyed first.
    QTemporaryDir deepDir(deepTreeTemplate(sandbox));
    QVERIFY(deepDir.isValid());
    const Path root = deepDir.path().toStdString();
    constexpr int depth = 10000;
    // Builds a chain of 10000 nested folders with a single file of 3000 bytes at the bottom, as
    // the counts checked below show.
    QVERIFY(makeDeepTree(root, depth, 3000) >= 0);
    // Taken after the tree is built and directly before the walk, so that the later counts differ
    // only by what the walk holds open.
    const int descriptorsBefore = openDescriptors();
    int folders = 0;
    int files = 0;
    int deepest = 0;
    int maxDescriptors = 0;
    std::size_t longestPath = 0;
    std::int64_t bytes = 0;
    WalkOptions options;
    options.stat = WalkStat::regularFiles;
    const bool started = walk(root, options, [&](const WalkEntry& entry) {
        folders += entry.kind() == Kind::directory;
        if (entry.kind() == Kind::regular) {
            ++files;
            bytes += entry.info().allocatedBytes;
            // There is only one regular file, at the very bottom, so its path is the longest of
            // all.
            longestPath = entry.path().native().size();
        }
        deepest = std::max(deepest, entry.level());
        // Counting means listing a folder, so it is done only every 500 levels, which makes 20
        // samples on the way down.
        if (entry.level() % 500 == 0)
            maxDescriptors = std::max(maxDescriptors, openDescriptors());
        return WalkControl::proceed;
    });
    const int descriptorsAfter = openDescriptors();
    // Removed before the results are checked, because a failing QVERIFY or QCOMPARE leaves the
    // function at once and would skip the removal.
    removeDeepTree(root);
    QVERIFY(started);
    QCOMPARE(folders, depth);
    QCOMPARE(files, 1);
    // The folders fill levels 1 to 10000, and the file inside the last one is at 10001.
    QCOMPARE(deepest, depth + 1);
    // The full path is longer than a system call accepts in one piece, so the walk cannot have
    // reached the file by opening it under that path.
    QVERIFY(longestPath > PATH_MAX);
    QVERIFY(bytes >= 3000);
    // Descriptors stay bounded however deep the tree, and none is left open.
    QVERIFY2(maxDescriptors - descriptorsBefore < 600, qPrintable(QString::number(maxDescriptors)));
    QCOMPARE(descriptorsAfter, descriptorsBefore);
}

void TestFileSystem::walkReturnsToClosedFolders() {
    // Each level holds files on both sides of its subfolder, so after coming back from deep below
    // the walk must still read the remaining files of folders it had to let go of.
    Sandbox sandbox;
    const Path root = sandbox.home() / "root";
    constexpr int depth = 150;
    Path folder = root;
    std::int64_t expectedBytes = 0;
    for (int level = 0; level < depth; ++level) {
        // The expected sum is built from the space the files really occupy, because the file
        // system rounds the sizes of 100 to 249 bytes in its own way.
        for (int i = 0; i < 4; ++i)
            expectedBytes += Sandbox::allocated(Sandbox::makeFile(folder / ("f" + std::to_string(i)), 100 + level));
        folder /= "d";
    }
    // Ends the chain with an empty folder, so that the last level with files has a subfolder like
    // the others.
    Sandbox::makeDir(folder);
    WalkOptions options;
    options.stat = WalkStat::regularFiles;
    int files = 0;
    int invalid = 0;
    std::int64_t bytes = 0;
    QVERIFY(walk(root, options, [&](const WalkEntry& entry) {
        if (entry.kind() == Kind::regular) {
            ++files;
            // Counts files whose attributes could not be read. A file reached through the wrong
            // folder, or not at all, would show up here or in the totals.
            invalid += !entry.infoValid();
            bytes += entry.info().allocatedBytes;
        }
        return WalkControl::proceed;
    }));
    // 150 levels with 4 files each make 600; fewer would mean that files listed after a subfolder
    // were lost on the way back up.
    QCOMPARE(files, 4 * depth);
    QCOMPARE(invalid, 0);
    QCOMPARE(bytes, expectedBytes);
}

void TestFileSystem::walkNeverMistakesAReplacedFolder() {
    // Deep down, the walk lets go of shallow folders and comes back to them by name. When one of
    // them was replaced meanwhile, the files of the replacement must not pass for the original's.
    Sandbox sandbox;
    const Path root = sandbox.home() / "root";
    constexpr int depth = 100;
    Path folder = root;
    Path swapped;
    for (int level = 1; level <= depth; ++level) {
        folder /= "d";
        // Only the fifth folder gets files. It is far enough from the bottom at level 100 for the
        // walk to have let go of it by then.
        if (level == 5) {
            swapped = folder;
            for (int i = 0; i < 20; ++i)
                Sandbox::makeFile(folder / ("f" + std::to_string(i)), 100);
        }
    }
    Sandbox::makeDir(folder);
    // The check only means something when some files come after the subfolder in listing order.
    const auto listed = FileSystem::children(swapped, false);
    QVERIFY(listed.back().filename() != "d");

    WalkOptions options;
    options.stat = WalkStat::regularFiles;
    bool replaced = false;
    int impostors = 0;
    int deepest = 0;
    QVERIFY(walk(root, options, [&](const WalkEntry& entry) {
        deepest = std::max(deepest, entry.level());
        // Level 100 holds a single entry, the innermost folder. Reaching it means that the walk is
        // as deep as it gets and still has to return to level 5.
        if (entry.level() == depth && !replaced) {
            // The original is moved aside, not deleted, and a new folder with the same file names
            // takes its place. Only the size differs: 256 KiB instead of 100 bytes, which is how
            // the files of the replacement are recognised below.
            std::filesystem::rename(swapped, swapped.parent_path() / "moved");
            for (int i = 0; i < 20; ++i)
                Sandbox::makeFile(swapped / ("f" + std::to_string(i)), 256 * 1024);
            replaced = true;
        }
        if (entry.kind() == Kind::regular && entry.info().allocatedBytes >= 256 * 1024)
            ++impostors;
        return WalkControl::proceed;
    }));
    // Without the swap, finding no impostors would say nothing.
    QVERIFY(replaced);
    QCOMPARE(deepest, depth);
    QCOMPARE(impostors, 0);
}

void TestFileSystem::walksOnSeveralThreads() {
    Sandbox sandbox;
    const Path root = sandbox.home() / "root";
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            Sandbox::makeText(root / std::to_string(i) / std::to_string(j) / "leaf", "x");
    // Counts the threads that got a wrong result. The threads only add to this number and the main
    // thread does the check, since a failing QCOMPARE inside a thread would merely return from its
    // lambda.
    std::atomic<int> wrong = 0;
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t) {
        // Leaf count and path flag are local to each thread. What the threads share is the root
        // path, which they only read, and the atomic counter; both outlive the threads because
        // these are joined below.
        threads.emplace_back([&root, &wrong] {
            int leaves = 0;
            bool pathsGood = true;
            walk(root, {}, [&](const WalkEntry& entry) {
                if (entry.name() == "leaf") {
                    ++leaves;
                    pathsGood = pathsGood && FileSystem::exists(entry.path());
                }
                return WalkControl::proceed;
            });
            // Ten folders with ten subfolders each give 100 leaves, and each thread must find all
            // of them, however the walks overlap.
            if (leaves != 100 || !pathsGood)
                ++wrong;
        });
    }
    // Joining comes before the counter is read, so that all results are in. A std::thread
    // destroyed while still joinable would also end the program.
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(wrong.load(), 0);
}

// Starts the tests with a QCoreApplication, so no display is needed. The include after it brings
// in the meta-object code for the Q_OBJECT class, which is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestFileSystem)
#include "test_filesystem.moc"
