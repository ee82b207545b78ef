// A hostile or unlucky home, second round: environment values that name the home, mounts inside
// items, a Trash that changes between listing and emptying, identifiers too short to mean anything,
// the user's work kept among caches, deep chains, linked folders. Each row is one danger and what
// must hold: nothing outside what the user ticked moves or goes, and every failure is told truly.
#include "FileChecks.h"
#include "HomeFixture.h"
#include "Outcome.h"
#include "Process.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "apps/RelatedFilesFinder.h"
#include "base/Models.h"
#include "base/Preferences.h"
#include "cleanup/CleanupScanner.h"
#include "fs/Paths.h"
#include "trash/Remover.h"
#include "trash/Trash.h"

#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// File sizes here are multiples of this, and a test that compares sizes gives its files different
// counts, so a wrong total shows which file was counted.
constexpr std::int64_t kBlock = 4096;
constexpr uid_t kNobody = 65534;

// Whether `path` is `ancestor` or lies below it (both resolved).
bool isWithin(const Path& path, const Path& ancestor) {
    // Both paths are resolved first, so a link cannot hide that one lies inside the other, and
    // weakly_canonical accepts a tail that does not exist. With ancestor /r/home, /r/home/a gives
    // "a" (inside), /r/home itself gives "." (inside) and /r gives ".." (outside).
    const Path relative = fs::weakly_canonical(path).lexically_relative(fs::weakly_canonical(ancestor));
    // lexically_relative returns an empty path when it finds no relation. That test has to come
    // first, because an empty path has no first element to read.
    return !relative.empty() && *relative.begin() != "..";
}

// Keeps the order of the scan. A test that expects several items has to sort both sides before
// comparing, as userWorkAmongCaches does.
std::vector<Path> locationsOf(const std::vector<FoundFile>& items) {
    std::vector<Path> paths;
    for (const FoundFile& item : items)
        paths.push_back(item.url);
    return paths;
}

// A FUSE file system that never answers: mounted on an open /dev/fuse that nobody reads, so every
// request to it waits for ever. Closing the device aborts the connection and frees any waiter.
class UnansweredFuse final {
public:
    // Failure is recorded rather than thrown, since mounting depends on the machine and on
    // privileges. Callers check mounted() before relying on the mount and skip the test with why()
    // when it is false.
    explicit UnansweredFuse(const Path& where)
        : m_where(where) {
        // O_CLOEXEC keeps the descriptor out of programs started from here. A copy held by a child
        // would keep the connection open after this object closed its own.
        m_device = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
        if (m_device < 0) {
            m_why = "no /dev/fuse here";
            return;
        }
        // The fd option ties the mount to the device opened above. The rootmode option is octal
        // and says that the root of the mount is a directory.
        const std::string options = "fd=" + std::to_string(m_device) +
                                    ",rootmode=40000,user_id=" + std::to_string(::getuid()) +
                                    ",group_id=" + std::to_string(::getgid());
        m_mounted = ::mount("unanswered", where.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
        if (!m_mounted)
            m_why = QByteArray("cannot mount FUSE here: ") + std::strerror(errno);
    }
    // The device is closed before the unmount: that ends the connection, so nothing is left
    // waiting for an answer when the mount is detached. MNT_DETACH takes the mount out of the tree
    // even if something still uses it.
    ~UnansweredFuse() {
        if (m_device >= 0)
            ::close(m_device);
        if (m_mounted)
            ::umount2(m_where.c_str(), MNT_DETACH);
    }
    // A copy would close the same descriptor and unmount the same folder a second time.
    UnansweredFuse(const UnansweredFuse&) = delete;
    UnansweredFuse& operator=(const UnansweredFuse&) = delete;
    bool mounted() const { return m_mounted; }
    QByteArray why() const { return m_why; }
    // Ends the connection: whatever still waits on it gets an error.
    void abort() {
        // The mount itself stays in place, now answering with errors, and m_mounted stays true so
        // that the destructor still detaches it.
        if (m_device >= 0)
            ::close(m_device);
        // Marks the descriptor as gone, so neither a second abort() nor the destructor closes a
        // number that the process may have reused by then.
        m_device = -1;
    }

private:
    Path m_where;
    int m_device = -1;
    bool m_mounted = false;
    QByteArray m_why;
};

// A whole scan of one category on another thread, with a bound that only guards against a hang.
std::optional<std::vector<FoundFile>> scanWithin(CleanCategory category, std::chrono::seconds bound) {
    // The explicit async policy matters: a deferred task would not start by itself, and wait_for
    // would report it as deferred at once, which the next check would take for a scan that is not
    // ready.
    auto pending = std::async(std::launch::async, [category] { return CleanupScanner::scan(category); });
    if (pending.wait_for(bound) != std::future_status::ready)
        return std::nullopt;
    // An empty list here means a scan that finished and found nothing, which is different from
    // nullopt. If the scan threw, get() throws the same exception again on the test's thread.
    return pending.get();
}

} // namespace

// Each slot ending in _data supplies rows to the slot of the same name, which Qt Test runs once
// per row. Each test slot makes its own Sandbox and arranges folders, links, mounts or variables
// in it, then calls the real scanner, remover, Trash or settings code. No state is kept in the
// class, so rows do not depend on one another.
class TestHostileHome final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void usableBaseFolders_data();
    void usableBaseFolders();
    void baseFolderNamingTheHome_data();
    void baseFolderNamingTheHome();
    void mountInsideAnItem_data();
    void mountInsideAnItem();
    void unansweredMountBelowAnItem();
    void trashChangedSinceListing_data();
    void trashChangedSinceListing();
    void shortIdentifiersClaimNothing_data();
    void shortIdentifiersClaimNothing();
    void shortInstalledIdentifierOwnsNoLeftovers();
    void userWorkAmongCaches();
    void largeFilesOnADeepChain_data();
    void largeFilesOnADeepChain();
    void linkedTrashFolder_data();
    void linkedTrashFolder();
    void linkedUserFolders_data();
    void linkedUserFolders();
    void cachesNeverHoldTheUsersData_data();
    void cachesNeverHoldTheUsersData();
    void hostileSettingsFile_data();
    void hostileSettingsFile();
};

// ---- 1: a base folder that is the home, above it, or "/" ----

void TestHostileHome::usableBaseFolders_data() {
    QTest::addColumn<QString>("relative"); // below the sandbox root; "@" stands for "/"
    QTest::addColumn<bool>("usable");

    QTest::addRow("the home") << "home" << false;
    QTest::addRow("the home with a trailing slash") << "home/" << false;
    QTest::addRow("the home through .") << "home/./." << false;
    QTest::addRow("the folder above the home") << "." << false;
    QTest::addRow("the root") << "@" << false;
    QTest::addRow("a link to . inside the home") << "home/Dl" << false;
    // This row and the next belong together: a link on the way is no reason for refusal by itself.
    // What counts is where the path ends, at the home (refused) or at a folder below it
    // (accepted).
    QTest::addRow("a path through a linked home") << "linked-home" << false;
    QTest::addRow("a path through a linked home, below it") << "linked-home/.cache" << true;
    QTest::addRow("a folder below the home") << "home/.cache" << true;
    QTest::addRow("a folder not made yet below the home") << "home/not/yet" << true;
    QTest::addRow("a folder beside the home") << "elsewhere" << true;
    QTest::addRow("a relative path") << "" << false;
}

// The rows name their folders relative to the sandbox root, so they rely on the sandbox's home
// being the folder "home" directly below that root.
void TestHostileHome::usableBaseFolders() {
    QFETCH(QString, relative);
    QFETCH(bool, usable);
    Sandbox sandbox;
    Sandbox::makeDir(sandbox.home() / ".cache");
    // A link to "." resolves to the folder that holds it, so home/Dl is the home under another
    // name.
    Sandbox::makeSymlink(".", sandbox.home() / "Dl");
    Sandbox::makeSymlink(sandbox.home(), sandbox.root() / "linked-home");
    Sandbox::makeDir(sandbox.root() / "elsewhere");
    // Three cases: "@" becomes "/", an empty value becomes a path that is relative and therefore
    // refused, and anything else is appended to the sandbox root, as "home/./." becomes
    // <root>/home/./. before it is checked.
    const Path folder = relative == QLatin1String("@") ? Path("/")
                        : relative.isEmpty()           ? Path("home/.cache")
                                                       : sandbox.root() / relative.toStdString();
    QCOMPARE(FileSystem::isUsableBaseFolder(folder), usable);
    // A NUL byte inside a value is refused whatever surrounds it.
    QVERIFY(!FileSystem::isUsableBaseFolder(Path((sandbox.home() / ".cache").native() + std::string(1, '\0') + "x")));
}

// The ways a folder setting can end up at the home or above it. Four cases set XDG_CACHE_HOME, two
// write user-dirs.dirs, and two put a link where a default folder would be.
enum class Naming {
    cacheIsHome,
    cacheAboveHome,
    cacheIsRoot,
    cacheThroughLinkedHome,
    cacheLinkToHome,
    userDirIsDot,
    userDirHasNul,
    downloadsLinkToHome
};
// Lets QVariant carry the enum, which is how addColumn and QFETCH pass it from the row to the
// test. The macro has to stand at global scope.
Q_DECLARE_METATYPE(Naming)

void TestHostileHome::baseFolderNamingTheHome_data() {
    QTest::addColumn<Naming>("naming");
    QTest::addRow("XDG_CACHE_HOME is the home") << Naming::cacheIsHome;
    QTest::addRow("XDG_CACHE_HOME is above the home") << Naming::cacheAboveHome;
    QTest::addRow("XDG_CACHE_HOME is /") << Naming::cacheIsRoot;
    QTest::addRow("XDG_CACHE_HOME is the home through a link") << Naming::cacheThroughLinkedHome;
    QTest::addRow("~/.cache is a link to the home") << Naming::cacheLinkToHome;
    QTest::addRow("user-dirs names a link to .") << Naming::userDirIsDot;
    QTest::addRow("user-dirs value holds a NUL byte") << Naming::userDirHasNul;
    QTest::addRow("~/Downloads is a link to the home") << Naming::downloadsLinkToHome;
}

// Puts a large file in Documents and a photo in Pictures, bends one folder setting, then runs four
// scans. If the home were accepted as a caches or downloads folder, Documents and Pictures would
// turn up as items to remove.
void TestHostileHome::baseFolderNamingTheHome() {
    QFETCH(Naming, naming);
    Sandbox sandbox;
    const Path home = sandbox.home();
    // The user's own work, and a real cache beside it.
    const Path thesis = HomeFixture::reservedFile(home / "Documents" / "thesis.iso", 300'000'000);
    const Path photo = Sandbox::makeFile(home / "Pictures" / "photo.jpg", 3 * kBlock);
    Sandbox::setTimes(thesis, Date{}, Date{});
    Sandbox::setTimes(photo, Date{}, Date{});
    // Declared outside the switch so that the variable's holder outlives the case that sets it and
    // still exists while the scans run.
    std::optional<EnvironmentValue> cache;
    switch (naming) {
    case Naming::cacheIsHome:
        cache.emplace("XDG_CACHE_HOME", home.native());
        break;
    case Naming::cacheAboveHome:
        cache.emplace("XDG_CACHE_HOME", sandbox.root().native());
        break;
    case Naming::cacheIsRoot:
        cache.emplace("XDG_CACHE_HOME", "/");
        break;
    // The value differs from the home as text in two ways, by the link and by the trailing slash,
    // so comparing strings would not recognise it. The path has to be resolved.
    case Naming::cacheThroughLinkedHome:
        Sandbox::makeSymlink(home, sandbox.root() / "linked-home");
        cache.emplace("XDG_CACHE_HOME", (sandbox.root() / "linked-home").native() + "/");
        break;
    case Naming::cacheLinkToHome:
        Sandbox::makeSymlink(".", home / ".cache");
        break;
    case Naming::userDirIsDot:
        Sandbox::makeSymlink(".", home / "Dl");
        Sandbox::makeText(sandbox.configHome() / "user-dirs.dirs",
                          "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\nXDG_VIDEOS_DIR=\"$HOME/Dl\"\n");
        break;
    case Naming::userDirHasNul:
        // The length is passed explicitly because a string_view made from a plain C string would
        // stop at the NUL. sizeof also counts the closing NUL of the literal, hence the minus one.
        // A reader that cut the value at the embedded NUL would be left with $HOME, the home
        // itself.
        Sandbox::makeText(sandbox.configHome() / "user-dirs.dirs",
                          std::string_view("XDG_DOWNLOAD_DIR=\"$HOME\0/Documents\"\n",
                                           sizeof "XDG_DOWNLOAD_DIR=\"$HOME\0/Documents\"\n" - 1));
        break;
    case Naming::downloadsLinkToHome:
        Sandbox::makeSymlink(home, home / "Downloads");
        break;
    }
    for (const CleanCategory category :
         {CleanCategory::caches, CleanCategory::oldDownloads, CleanCategory::installers, CleanCategory::largeFiles}) {
        // The checks run in both directions: an item may not lie in Pictures, nor may it be or
        // contain Pictures or Documents. ~/Documents/thesis.iso passes, while ~/Documents or the
        // home fails. isWithin resolves links, so an item listed through linked-home is caught as
        // well.
        for (const FoundFile& item : CleanupScanner::scan(category)) {
            // Large Files may list the thesis itself, found in Documents; nothing may list Pictures,
            // the home, or anything holding them.
            QVERIFY2(!isWithin(item.url, home / "Pictures") && !isWithin(home / "Pictures", item.url) &&
                         !isWithin(home / "Documents", item.url),
                     qPrintable(QString::fromUtf8(category.rawValue().data()) + QStringLiteral(": ") +
                                QString::fromStdString(item.url.native())));
        }
    }
}

// ---- 2 and 7: mounts inside an item ----

enum class Inside { tmpfs, bindMount };
Q_DECLARE_METATYPE(Inside)

void TestHostileHome::mountInsideAnItem_data() {
    QTest::addColumn<Inside>("inside");
    QTest::addRow("another file system inside a cache") << Inside::tmpfs;
    QTest::addRow("a bind mount of the same file system inside a cache") << Inside::bindMount;
}

void TestHostileHome::mountInsideAnItem() {
    QFETCH(Inside, inside);
    Sandbox sandbox;
    const Path item = HomeFixture::folderWithFile(sandbox.home() / ".cache" / "app", 2 * kBlock);
    // The mount point lies two levels down, so looking at the item's direct children is not enough
    // to find it.
    const Path mountPoint = Sandbox::makeDir(item / "deep" / "mnt");
    const Path data = Sandbox::makeDir(sandbox.root() / "data-disk");
    // Kept in this scope so that the mount lasts through all the checks. It is declared after the
    // sandbox and is therefore destroyed before it.
    std::optional<Mount> mount;
    // The two kinds differ in what gives them away. A tmpfs has a device number of its own, but a
    // bind mount of a folder on the same disk shares the item's number, so comparing device
    // numbers does not reveal it.
    if (inside == Inside::tmpfs)
        mount.emplace(mountPoint, "tmpfs", "tmpfs", 0);
    else
        mount.emplace(mountPoint, data.c_str(), nullptr, MS_BIND);
    if (!mount->mounted())
        QSKIP(mount->why().constData());
    // Written after mounting, so the file lands in the mounted file system and not in the folder
    // underneath. Its 64 blocks (262,144 bytes) dwarf the item's own 2 blocks (8,192 bytes).
    const Path theirs = Sandbox::makeFile(mountPoint / "theirs.bin", 64 * kBlock);

    // Measured as du -x would: the item's own file system only.
    const std::vector<FoundFile> caches = CleanupScanner::scan(CleanCategory::caches);
    const auto listed = std::find_if(caches.begin(), caches.end(), [&](const FoundFile& f) { return f.url == item; });
    QVERIFY(listed != caches.end());
    // The bound is the size of the mounted file alone: had that file been counted, the total would
    // have reached at least 262,144 bytes.
    QVERIFY2(listed->size < 64 * kBlock, qPrintable(QString::number(listed->size)));

    // Moving it would carry the live mount into the Trash: refused, said, and nothing moved.
    const RemovalResult result = Remover::moveToTrash({*listed});
    QVERIFY(result.removed.empty());
    // The item appears in both lists: failed holds whatever was not moved, and failedMounted gives
    // the reason for it.
    QCOMPARE(result.failed, std::vector<Path>{item});
    QCOMPARE(result.failedMounted, std::vector<Path>{item});
    QVERIFY(present(theirs) && present(item / "data.bin"));
    // The second argument of Outcome::from goes with the kind of removal: false here after a move
    // to the Trash, true further down after deletePermanently.
    const std::optional<QString> detail = Outcome::from(result, false).detail();
    QVERIFY(detail && detail->contains(QStringLiteral("1 item holds a mounted file system")));
    // A mount is not a matter of permissions, so the message must not send the user to an
    // administrator.
    QVERIFY(!detail->contains(QStringLiteral("administrator")));
}

void TestHostileHome::unansweredMountBelowAnItem() {
    Sandbox sandbox;
    const Path item = HomeFixture::folderWithFile(sandbox.home() / ".cache" / "remote", 2 * kBlock);
    // The folder is made first, since a mount needs an existing directory. The object is declared
    // after the sandbox, so the mount is detached before the sandbox is destroyed.
    UnansweredFuse fuse(Sandbox::makeDir(item / "mnt"));
    if (!fuse.mounted())
        QSKIP(fuse.why().constData());
    // A mount point that is itself the item is measured as nothing of the caches folder's either.
    UnansweredFuse itemFuse(Sandbox::makeDir(sandbox.home() / ".cache" / "sshfs"));

    // Hang guard only: the scan must not enter the mount at all.
    const std::optional<std::vector<FoundFile>> caches = scanWithin(CleanCategory::caches, 120s);
    if (!caches) {
        fuse.abort();
        itemFuse.abort();
        QFAIL("the scan waited on a mount below an item");
    }
    // One entry is expected: the folder that contains a mount is listed, while "sshfs", being a
    // mount itself, is left out.
    QCOMPARE(locationsOf(*caches), std::vector<Path>{item});
    // An exact figure rather than a bound: the mount adds nothing to the size, not even an
    // estimate. Reading front() relies on the comparison above having found one item.
    QCOMPARE(caches->front().size, Sandbox::allocated(item / "data.bin"));
}

// ---- 3: a Trash that changed since it was listed ----

enum class Change { none, replacedByFile, replacedByFolder, renamedOver };
Q_DECLARE_METATYPE(Change)

void TestHostileHome::trashChangedSinceListing_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("removed");
    QTest::addRow("unchanged (control)") << Change::none << true;
    QTest::addRow("emptied and another file trashed under the name") << Change::replacedByFile << false;
    QTest::addRow("a folder trashed under the name of a file") << Change::replacedByFolder << false;
    QTest::addRow("another item renamed over it") << Change::renamedOver << false;
}

// Deletes with a listing that may be out of date. The path in the listing still exists in every
// row, so the name alone cannot tell the listed item from its replacement. Something else recorded
// by the scan has to differ before the deletion is refused.
void TestHostileHome::trashChangedSinceListing() {
    QFETCH(Change, change);
    QFETCH(bool, removed);
    Sandbox sandbox;
    HomeFixture fixture(sandbox);
    const Path listedItem = fixture.trashFile("report.pdf", 3 * kBlock);
    Sandbox::makeText(FileSystem::homeTrash() / "info" / "report.pdf.trashinfo", "[Trash Info]\nPath=/x\n");
    const std::vector<FoundFile> listed = CleanupScanner::scan(CleanCategory::trash);
    QCOMPARE(locationsOf(listed), std::vector<Path>{listedItem});

    // What another tool did meanwhile; `later` is what now holds the name.
    switch (change) {
    case Change::none:
        break;
    case Change::replacedByFile: {
        // Made before the old one goes, so that the file system cannot hand it the same inode.
        const Path incoming = Sandbox::makeFile(sandbox.root() / "incoming.pdf", 9 * kBlock);
        fs::remove(listedItem);
        fs::rename(incoming, listedItem);
        break;
    }
    // The old file has to be removed first, because rename cannot put a folder in the place of a
    // file. The new folder is made while the old file still exists, so the two cannot share an
    // inode.
    case Change::replacedByFolder: {
        const Path incoming = HomeFixture::folderWithFile(fixture.trashFiles() / "incoming", 9 * kBlock);
        fs::remove(listedItem);
        fs::rename(incoming, listedItem);
        break;
    }
    // Renaming a file onto another replaces it in one step, so the name is never missing in
    // between. Both files exist until then, which again guarantees different inodes.
    case Change::renamedOver:
        fs::rename(Sandbox::makeFile(fixture.trashFiles() / "other.pdf", 9 * kBlock), listedItem);
        break;
    }
    const RemovalResult result = Remover::deletePermanently(listed);
    // Present afterwards means that the replacement survived. In the control row nothing was
    // changed, so the item has to be gone.
    QCOMPARE(present(listedItem), !removed);
    QCOMPARE(result.removed.size(), std::size_t{removed ? 1u : 0u});
    if (!removed) {
        QCOMPARE(result.failedChanged, std::vector<Path>{listedItem});
        // Nothing may be counted as freed, neither the 3 blocks that were listed nor the 9 blocks
        // now under that name.
        QCOMPARE(result.freed, std::int64_t{0});
        const std::optional<QString> detail = Outcome::from(result, true).detail();
        QVERIFY(detail && detail->contains(QStringLiteral("1 item has changed since the scan")));
        QCOMPARE(Outcome::from(result, true).headline(), QStringLiteral("Nothing was removed"));
    }
}

// ---- 4: identifiers too short to mean anything ----

void TestHostileHome::shortIdentifiersClaimNothing_data() {
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QStringList>("claimed"); // of the fixture's preference files

    const QString vendorApp = QStringLiteral("com.vendor.app.plist");
    const QString exact = QStringLiteral("com.plist");
    // "com" still owns the file that bears exactly its name, com.plist. It gets nothing by prefix,
    // or it would claim the com.vendor and com.other files too.
    QTest::addRow("one part") << "com" << QStringList{exact};
    QTest::addRow("one part and a dot") << "com." << QStringList{};
    QTest::addRow("a dot and one part") << ".com" << QStringList{};
    QTest::addRow("empty parts only") << ".." << QStringList{};
    // Two parts are enough to claim by prefix: com.vendor takes com.vendor.app.plist but not
    // com.other.tool.plist.
    QTest::addRow("two parts (control)") << "com.vendor" << QStringList{vendorApp};
    QTest::addRow("the whole identifier (control)") << "com.vendor.app" << QStringList{vendorApp};
}

void TestHostileHome::shortIdentifiersClaimNothing() {
    QFETCH(QString, identifier);
    QFETCH(QStringList, claimed);
    Sandbox sandbox;
    HomeFixture fixture(sandbox);
    const Path app = fixture.installApp("Short", identifier.toStdString());
    for (const char* name : {"com.vendor.app.plist", "com.other.tool.plist", "com.plist"})
        fixture.libraryFile("Preferences", name, kBlock);
    // No row expects this container. Since the names found are compared as a whole list, claiming
    // it for "com" would fail that row.
    fixture.libraryFile("Group Containers", "group.com", kBlock);

    AppInfo info{app, QStringLiteral("Sh"), identifier, QStringLiteral("1"), std::nullopt, std::nullopt};
    QStringList found;
    // The finder may return the application itself along with its files. It is skipped here
    // because the rows list preference files alone.
    for (const FoundFile& item : RelatedFilesFinder::find(info)) {
        if (item.url != app)
            found << QString::fromStdString(item.url.filename().native());
    }
    found.sort();
    QCOMPARE(found, claimed);
}

// The same rule seen from the other side: an installed application that claimed too much would
// hide real leftovers. If "com" owned everything beginning with "com.", com.gone.app.plist would
// not be listed.
void TestHostileHome::shortInstalledIdentifierOwnsNoLeftovers() {
    Sandbox sandbox;
    HomeFixture fixture(sandbox);
    fixture.installApp("Com", "com");
    fixture.installApp("Vendor", "org.vendor");
    const Path gone = fixture.libraryFile("Preferences", "com.gone.app.plist", kBlock);
    fixture.libraryFile("Preferences", "org.vendor.tool.plist", kBlock);
    // A one-part identifier claims nothing by prefix; a two-part one still claims its own.
    QCOMPARE(locationsOf(CleanupScanner::scan(CleanCategory::leftovers)), std::vector<Path>{gone});
}

// ---- 5: the user's work kept among caches ----

void TestHostileHome::userWorkAmongCaches() {
    Sandbox sandbox;
    const Path cache = sandbox.home() / ".cache";
    // Folders below ~/.cache that hold things no program can make again. Each gets a data.bin,
    // which is looked for at the end.
    const std::vector<Path> precious = {
        HomeFixture::folderWithFile(cache / "pypoetry" / "virtualenvs" / "proj-py3.11", kBlock),
        HomeFixture::folderWithFile(cache / "JetBrains" / "IdeaIC2024.1" / "LocalHistory", kBlock),
        HomeFixture::folderWithFile(cache / "JetBrains" / "PyCharm2023.3" / "LocalHistory", kBlock),
        HomeFixture::folderWithFile(cache / "Google" / "AndroidStudio2024.1" / "LocalHistory", kBlock),
        HomeFixture::folderWithFile(cache / "sessions", kBlock),
        HomeFixture::folderWithFile(cache / "keepassxc", kBlock),
    };
    // The expected list shows how deep the scan has to split. A folder that holds something
    // precious is listed child by child, as pypoetry gives cache, artifacts and cache.lock without
    // virtualenvs. One that holds nothing of the kind, such as JetBrains/Toolbox or Google/Chrome,
    // is listed whole.
    const std::vector<Path> disposable = {
        HomeFixture::folderWithFile(cache / "pypoetry" / "cache", 2 * kBlock),
        HomeFixture::folderWithFile(cache / "pypoetry" / "artifacts", 3 * kBlock),
        HomeFixture::folderWithFile(cache / "JetBrains" / "IdeaIC2024.1" / "caches", 4 * kBlock),
        HomeFixture::folderWithFile(cache / "JetBrains" / "IdeaIC2024.1" / "index", 5 * kBlock),
        HomeFixture::folderWithFile(cache / "JetBrains" / "PyCharm2023.3" / "log", 6 * kBlock),
        HomeFixture::folderWithFile(cache / "JetBrains" / "Toolbox", 7 * kBlock), // holds no history
        HomeFixture::folderWithFile(cache / "Google" / "Chrome", 8 * kBlock),
        Sandbox::makeFile(cache / "pypoetry" / "cache.lock", kBlock),
        HomeFixture::folderWithFile(cache / "thumbnails", 9 * kBlock),
    };
    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::caches);
    std::vector<Path> listed = locationsOf(items);
    std::vector<Path> expected = disposable;
    // Both sides are sorted, so the test fixes which items are listed and not their order.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    QCOMPARE(listed, expected);

    // Everything listed goes; what the user made stays.
    QVERIFY(Remover::moveToTrash(items).failed.empty());
    for (const Path& kept : precious)
        QVERIFY2(present(kept / "data.bin"), kept.c_str());
}

// ---- 10: Large Files on a deep chain ----

void TestHostileHome::largeFilesOnADeepChain_data() {
    QTest::addColumn<int>("depth");
    QTest::addRow("2,000 levels") << 2000;
    QTest::addRow("20,000 levels") << 20000;
    QTest::addRow("50,000 levels") << 50000;
}

// Each level adds at least two characters to the path, so 20,000 levels make a path of 40,000 or
// more, far beyond the 4,096 bytes Linux accepts in one call. A walk that builds full paths,
// recurses once per level or keeps a folder open per level runs into a limit here.
void TestHostileHome::largeFilesOnADeepChain() {
    QFETCH(int, depth);
    Sandbox sandbox;
    // Memory-backed where the machine offers it: tearing down tens of thousands of folders on disk is slow.
    QTemporaryDir place(::access("/dev/shm", W_OK | X_OK) == 0 ? QStringLiteral("/dev/shm/brindlewick-chain-XXXXXX")
                                                               : QString());
    QVERIFY(place.isValid());
    const Path downloads = Path(place.path().toStdString()) / "Downloads";
    Sandbox::makeDir(downloads);
    // The chain lives outside the sandbox and is reached through a linked Downloads folder.
    Sandbox::makeSymlink(downloads, sandbox.home() / "Downloads");
    QVERIFY(makeDeepTree(downloads, depth, 0) >= 0);
    sandbox.setSetting("largeFileMB", QStringLiteral("1"));
    // Placed beside the top of the chain, so the scan has to cope with the chain and still report
    // this file. Its 2,000,000 bytes exceed the 1 MB setting whether a megabyte is counted as
    // 1,000,000 or 1,048,576 bytes.
    const Path big = HomeFixture::reservedFile(downloads / "big.iso", 2'000'000);

    const std::optional<std::vector<FoundFile>> found = scanWithin(CleanCategory::largeFiles, 300s);
    // The chain is taken down before the checks, since a failing check leaves the test function at
    // once.
    removeDeepTree(downloads);
    QVERIFY2(found, "Large Files did not finish");
    // canonical() resolves links, so the file is expected under its real path and not under
    // ~/Downloads.
    QCOMPARE(locationsOf(*found), std::vector<Path>{fs::canonical(big)});
}

// ---- 13: a linked Trash folder ----

enum class TrashLink { ownFolderSameDisk, notOwned, otherFileSystem };
Q_DECLARE_METATYPE(TrashLink)

void TestHostileHome::linkedTrashFolder_data() {
    QTest::addColumn<TrashLink>("link");
    QTest::addColumn<bool>("usable");
    QTest::addRow("to a folder of the user on the same disk") << TrashLink::ownFolderSameDisk << true;
    QTest::addRow("to a folder of another user") << TrashLink::notOwned << false;
    QTest::addRow("to a folder on another file system") << TrashLink::otherFileSystem << false;
}

// Links the home Trash to a folder that differs in owner or file system, then moves, lists and
// deletes one file. In the refused rows the file has to stay where it was and the listing has to
// be empty.
void TestHostileHome::linkedTrashFolder() {
    QFETCH(TrashLink, link);
    QFETCH(bool, usable);
    Sandbox sandbox;
    const Path target = Sandbox::makeDir(sandbox.root() / "moved-trash");
    std::optional<Mount> mount;
    if (link == TrashLink::notOwned) {
        if (::geteuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QCOMPARE(::chown(target.c_str(), kNobody, kNobody), 0);
    } else if (link == TrashLink::otherFileSystem) {
        // Mounting a tmpfs over the target puts the linked Trash on another file system than the
        // home. A rename cannot cross that border.
        mount.emplace(target, "tmpfs", "tmpfs", 0);
        if (!mount->mounted())
            QSKIP(mount->why().constData());
    }
    // The parent has to exist before the link can be made, while the Trash folder itself must not
    // exist yet, because the link takes its place.
    Sandbox::makeDir(FileSystem::homeTrash().parent_path());
    Sandbox::makeSymlink(target, FileSystem::homeTrash());
    const Path file = Sandbox::makeText(sandbox.home() / "draft.txt", "draft");

    // One rule for moving, listing and emptying: either all three use the linked Trash, or none.
    const bool moved = FileSystem::moveToTrash(file);
    QCOMPARE(moved, usable);
    QCOMPARE(present(file), !usable);
    const std::vector<Path> items = FileSystem::trashItems();
    QCOMPARE(items.size(), std::size_t{usable ? 1u : 0u});
    if (usable) {
        // Items are named by their path through the link, whereas the next check finds the same
        // file in the real folder.
        QCOMPARE(items.front(), FileSystem::homeTrashFiles() / "draft.txt");
        QVERIFY(present(target / "files" / "draft.txt"));
        // Removing an item from the Trash also has to remove its .trashinfo record, which is
        // checked two lines below.
        QVERIFY(FileSystem::removeItem(items.front()));
        QVERIFY(!present(target / "files" / "draft.txt"));
        QVERIFY(!present(target / "info" / "draft.txt.trashinfo"));
    }
}

// ---- 14: linked user folders ----

enum class LinkedFolder { downloads, documents, downloadsTwice };
Q_DECLARE_METATYPE(LinkedFolder)

void TestHostileHome::linkedUserFolders_data() {
    QTest::addColumn<LinkedFolder>("folder");
    QTest::addRow("Downloads is a link") << LinkedFolder::downloads;
    QTest::addRow("Documents is a link") << LinkedFolder::documents;
    QTest::addRow("Downloads is a link user-dirs names as well") << LinkedFolder::downloadsTwice;
}

void TestHostileHome::linkedUserFolders() {
    QFETCH(LinkedFolder, folder);
    Sandbox sandbox;
    sandbox.setSetting("largeFileMB", QStringLiteral("1"));
    const Path target = Sandbox::makeDir(sandbox.root() / "disk" / "stuff");
    const char* name = folder == LinkedFolder::documents ? "Documents" : "Downloads";
    Sandbox::makeSymlink(target, sandbox.home() / name);
    // user-dirs names the folder that is also the default, so two entries lead to the same linked
    // folder.
    if (folder == LinkedFolder::downloadsTwice)
        Sandbox::makeText(sandbox.configHome() / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    const Path big = HomeFixture::reservedFile(target / "film.mkv", 2'000'000);
    // At 8,192 bytes it stays far below the 1 MB limit, and the film is no installer, so each scan
    // below has exactly one file to find.
    const Path installer = Sandbox::makeFile(target / "tool.deb", 2 * kBlock);

    // Searched, and once: the same folder reached twice lists each file once.
    QCOMPARE(locationsOf(CleanupScanner::scan(CleanCategory::largeFiles)), std::vector<Path>{fs::canonical(big)});
    QCOMPARE(locationsOf(CleanupScanner::scan(CleanCategory::installers)), std::vector<Path>{fs::canonical(installer)});
}

// ---- A caches folder that holds the user's settings, data or files ----

enum class Overlap { cacheIsDotLocal, cacheIsDocuments, configInsideCache, musicInsideCache, noOverlap };
Q_DECLARE_METATYPE(Overlap)

void TestHostileHome::cachesNeverHoldTheUsersData_data() {
    // The first two rows move the caches folder onto the user's data, and the next two move the
    // user's folders into ~/.cache. The control shows that the cache is listed when nothing
    // overlaps.
    QTest::addColumn<Overlap>("overlap");
    QTest::addRow("XDG_CACHE_HOME is ~/.local (holds the data folder)") << Overlap::cacheIsDotLocal;
    QTest::addRow("XDG_CACHE_HOME is ~/Documents") << Overlap::cacheIsDocuments;
    QTest::addRow("XDG_CONFIG_HOME inside the caches folder") << Overlap::configInsideCache;
    QTest::addRow("user-dirs puts Music inside the caches folder") << Overlap::musicInsideCache;
    QTest::addRow("no overlap (control)") << Overlap::noOverlap;
}

// Whatever the environment says, App Caches never lists the user's config, data or own folders, and
// moving every listed cache to the Trash leaves them in place.
void TestHostileHome::cachesNeverHoldTheUsersData() {
    QFETCH(Overlap, overlap);
    Sandbox sandbox;
    const Path home = sandbox.home();
    const Path cacheHome = Sandbox::makeDir(home / ".cache");
    const Path realCache = Sandbox::makeFile(cacheHome / "tool" / "blob", 3 * kBlock);
    std::vector<Path> mustStay;
    // Holders for the variables that a row may set. They live until the end of the function, so
    // the settings last through the scan and the move.
    std::optional<EnvironmentValue> cache, config, data;
    switch (overlap) {
    case Overlap::cacheIsDotLocal:
        // The variable is then taken out of the environment, so the data folder is the default
        // ~/.local/share. That lies inside ~/.local, which this row makes the caches folder.
        data.emplace("XDG_DATA_HOME", "");
        ::unsetenv("XDG_DATA_HOME");
        mustStay.push_back(Sandbox::makeFile(home / ".local" / "share" / "app" / "library.db", 3 * kBlock));
        cache.emplace("XDG_CACHE_HOME", (home / ".local").native());
        break;
    case Overlap::cacheIsDocuments:
        mustStay.push_back(Sandbox::makeFile(home / "Documents" / "thesis" / "draft.odt", 3 * kBlock));
        cache.emplace("XDG_CACHE_HOME", (home / "Documents").native());
        break;
    case Overlap::configInsideCache:
        mustStay.push_back(Sandbox::makeFile(cacheHome / "config" / "app" / "settings.ini", 3 * kBlock));
        config.emplace("XDG_CONFIG_HOME", (cacheHome / "config").native());
        break;
    case Overlap::musicInsideCache:
        mustStay.push_back(Sandbox::makeFile(cacheHome / "music" / "album" / "track.flac", 3 * kBlock));
        Sandbox::makeText(sandbox.configHome() / "user-dirs.dirs", "XDG_MUSIC_DIR=\"$HOME/.cache/music\"\n");
        break;
    case Overlap::noOverlap:
        break;
    }
    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::caches);
    for (const FoundFile& item : items) {
        // The question is whether the kept file lies inside the listed item. Comparing the two
        // paths for equality would miss an item that is a folder further up, such as
        // ~/.local/share.
        for (const Path& kept : mustStay)
            QVERIFY2(!isWithin(kept, item.url), item.url.c_str());
    }
    // A caches folder that holds any of them is left out whole (a ~/.local holds programs and
    // libraries beside the data folder); without an overlap the real cache is listed.
    const bool listed = std::any_of(items.begin(), items.end(),
                                    [&realCache](const FoundFile& item) { return isWithin(realCache, item.url); });
    // In the two rows that move the caches folder, ~/.cache is no longer the place searched. In
    // the config and music rows the tool cache shares its folder with the user's files and is left
    // out with it.
    QCOMPARE(listed, overlap == Overlap::noOverlap);
    Remover::moveToTrash(items);
    // Checked on the disk after the move, independently of what the listing said.
    for (const Path& kept : mustStay)
        QVERIFY2(present(kept), kept.c_str());
}

// ---- Settings that crashed every start ----

namespace {

// A typed value nested `levels` deep, as the toolkit's INI writer would escape it.
QByteArray nestedVariant(int levels) {
    // All the openings come first and then as many closing brackets, so the values lie inside one
    // another. A level takes 39 characters: 1,500 levels make 58,500 bytes and 200,000 make
    // 7,800,000, which is why the rows fall on different sides of the size cap.
    QByteArray text;
    for (int i = 0; i < levels; ++i)
        text += "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x8QVariant\\0";
    for (int i = 0; i < levels; ++i)
        text += ')';
    return text;
}

} // namespace

void TestHostileHome::hostileSettingsFile_data() {
    QTest::addColumn<QByteArray>("text");
    // 500 means that the file was read, and 200 that it was refused whole and the default applies,
    // even where largeFileMB=500 stands before the oversized value.
    QTest::addColumn<int>("largeFileMB"); // as every reader sees it
    QTest::addRow("typed value nested 1,500 deep, then a plain one")
        << "[General]\nunusedAppDays=" + nestedVariant(1500) + "\nlargeFileMB=500\n"
        << 500;
    QTest::addRow("typed value nested 200,000 deep")
        << "[General]\nlargeFileMB=500\noldDownloadDays=" + nestedVariant(200000) + "\n"
        << 200;
    // With its other lines this file has 60,029 bytes and is read. The next one has 70,029 and is
    // not, so the cap lies between the two.
    QTest::addRow("a long line") << "[General]\nlargeFileMB=500\nx=" + QByteArray(60000, 'x') + "\n" << 500;
    QTest::addRow("just past the size cap") << "[General]\nlargeFileMB=500\nx=" + QByteArray(70000, 'x') + "\n" << 200;
    // No [General] header comes before the key here, and its value is still expected to be found
    // after the line of binary bytes.
    QTest::addRow("binary") << QByteArray(4096, '\xff') + "\nlargeFileMB=500\n" << 500;
}

void TestHostileHome::hostileSettingsFile() {
    QFETCH(QByteArray, text);
    QFETCH(int, largeFileMB);
    Sandbox sandbox;
    const Path file = Preferences::settingsFilePath().toStdString();
    Sandbox::makeDir(file.parent_path());
    Sandbox::makeText(file, text.toStdString());

    QCOMPARE(Preferences::value(Preferences::largeFileMB), largeFileMB);
    // The default is expected in every row. The one row that writes this key does so in a file too
    // large to be read.
    QCOMPARE(Preferences::value(Preferences::oldDownloadDays), 90);
    // The program starts and reads its settings like any other time.
    const ProcessRun run = runProcess(QStringLiteral(BRINDLEWICK_BINARY), {QStringLiteral("--scan-cleanup")});
    // Running the program as a separate process turns a crash at start into a failed check instead
    // of ending the whole test run.
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains("Large Files"));

    // Storing a pick either keeps the rest of the file or, for a file too large to be ours, leaves it as it was.
    const bool stored = Preferences::setInteger(Preferences::unusedAppDays, 30);
    // Whether the store succeeds follows from whether the file was readable, so the expected 500
    // serves as the flag for both.
    QCOMPARE(stored, largeFileMB == 500);
    if (stored) {
        // In the first row the key held the deeply nested value, so this also shows that storing
        // replaces it. The next check shows that the other key in the file survived.
        QCOMPARE(Preferences::value(Preferences::unusedAppDays), 30);
        QCOMPARE(Preferences::value(Preferences::largeFileMB), 500);
    } else {
        QFile kept(QString::fromStdString(file.string()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // Compared byte for byte: a refused store must not shorten, reorder or rewrite the file.
        QCOMPARE(kept.readAll(), text);
    }
}

// Runs the slots without a graphical application object, so no display is needed. The .moc file
// has to be included below because a class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestHostileHome)
#include "test_hostile_home.moc"
