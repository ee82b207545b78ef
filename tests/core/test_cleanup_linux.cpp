// The cleanup searches on a home laid out the Linux way: XDG caches, flatpak data, X logs, tool caches,
// Linux installers, the desktop's (localised) user folders; access times left alone; read-only module
// caches removable; flatpaks found in every installation libflatpak knows.
#include "AppFixture.h"
#include "FlatpakFixture.h"
#include "HomeFixture.h"
#include "Process.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "cleanup/CleanupLocations.h"
#include "cleanup/CleanupScanner.h"
#include "fs/Disk.h"
#include "fs/Entries.h"
#include "fs/Reading.h"
#include "trash/Remover.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The unit of the fixture sizes; the factors in the table below give the order of the items within
// a category.
constexpr std::int64_t kBlock = 4096;

// The sandbox folder that a table's path is joined to; placeOf does the joining.
enum class Base { home, data, config, system };
// Decides how buildLinuxHome reads an Entry: folders and files use `bytes`, a link uses `target`.
enum class Kind { folder, file, link };

// One entry of the fixture home: where, what, how big. A folder holds one file of `bytes` bytes; a link
// leads to `target` (relative to the link's folder).
struct Entry {
    Base base;
    // Relative to the folder that `base` stands for. Missing parent folders need no rows of their
    // own.
    const char* path;
    Kind kind;
    // With 0 a folder measures nothing, so a scan must drop it, as with .cache/empty. Not used for
    // a link.
    std::int64_t bytes;
    // Written into the link as it stands. From snap/firefox/4213, "../../Dokumente" climbs past
    // firefox and snap and so leads to ~/Dokumente.
    const char* target = nullptr;
};

// A well-used Linux home. Sizes differ enough that no two items of one category tie.
constexpr Entry kLinuxHome[] = {
    // Caches: application caches, our own, a hidden one, an empty one, and tool caches that are developer junk.
    {Base::home, ".cache/mozilla", Kind::folder, 9 * kBlock},
    {Base::home, ".cache/thumbnails", Kind::folder, 8 * kBlock},
    {Base::home, ".cache/fontconfig", Kind::folder, 2 * kBlock},
    {Base::home, ".cache/Brindlewick", Kind::folder, kBlock},
    {Base::home, ".cache/.hidden-cache", Kind::folder, kBlock},
    {Base::home, ".cache/empty", Kind::folder, 0},
    {Base::home, ".cache/pip", Kind::folder, 3 * kBlock},
    {Base::home, ".cache/yarn", Kind::folder, 4 * kBlock},
    {Base::home, ".cache/go-build", Kind::folder, 5 * kBlock},
    {Base::home, ".cache/ms-playwright", Kind::folder, 6 * kBlock},
    {Base::home, ".cache/node-gyp", Kind::folder, 7 * kBlock},
    {Base::home, ".cache/Homebrew", Kind::folder, 10 * kBlock},
    // Flatpak: installed system-wide, installed for the user, gone, gone but of an installed vendor, gone and
    // of a desktop project another of whose applications is installed (a project is no vendor).
    {Base::home, ".var/app/org.gnome.Calculator/cache", Kind::folder, 3 * kBlock},
    {Base::home, ".var/app/org.gnome.Calculator/config", Kind::folder, kBlock},
    {Base::home, ".var/app/com.spotify.Client/cache", Kind::folder, 11 * kBlock},
    {Base::home, ".var/app/com.spotify.Client/data", Kind::folder, kBlock},
    {Base::home, ".var/app/io.gone.Viewer/cache", Kind::folder, 4 * kBlock},
    {Base::home, ".var/app/io.gone.Viewer/data", Kind::folder, 2 * kBlock},
    {Base::home, ".var/app/com.spotify.Lyrics/cache", Kind::folder, 5 * kBlock},
    {Base::home, ".var/app/org.gnome.Maps/cache", Kind::folder, 7 * kBlock},
    {Base::home, ".var/app/Toolbox", Kind::folder, kBlock},
    {Base::home, ".var/app/.hidden.gone.app", Kind::folder, kBlock},
    // Library entries judged against the flatpaks too.
    {Base::home, "Library/Preferences/com.spotify.client.plist", Kind::file, kBlock},
    {Base::home, "Library/Preferences/org.gnome.weather.plist", Kind::file, 2 * kBlock},
    {Base::home, "Library/Preferences/net.gone.tool.plist", Kind::file, kBlock},
    // Logs.
    {Base::home, ".xsession-errors", Kind::file, 3 * kBlock},
    {Base::home, ".xsession-errors.old", Kind::file, 2 * kBlock},
    {Base::data, "xorg/Xorg.0.log", Kind::file, 4 * kBlock},
    {Base::data, "xorg/Xorg.0.log.old", Kind::file, kBlock},
    {Base::data, "xorg/notes.txt", Kind::file, kBlock},
    // Developer folders, each beside something that must stay.
    {Base::home, ".m2/repository", Kind::folder, 12 * kBlock},
    {Base::home, ".m2/settings.xml", Kind::file, kBlock},
    {Base::home, "go/pkg/mod/example.com/lib@v1.0.0", Kind::folder, 13 * kBlock},
    {Base::home, "go/src/myproject", Kind::folder, 20 * kBlock},
    {Base::home, ".cargo/registry/src", Kind::folder, 14 * kBlock},
    {Base::home, ".cargo/registry/cache", Kind::folder, 15 * kBlock},
    {Base::home, ".cargo/git", Kind::folder, 16 * kBlock},
    {Base::home, ".cargo/bin", Kind::folder, 20 * kBlock},
    {Base::home, ".gradle/wrapper/dists", Kind::folder, 17 * kBlock},
    {Base::home, ".android/cache", Kind::folder, 18 * kBlock},
    {Base::home, ".android/avd", Kind::folder, 20 * kBlock},
    {Base::home, ".yarn/berry/cache", Kind::folder, 19 * kBlock},
    {Base::data, "pnpm/store", Kind::folder, 21 * kBlock},
    // The user's folders under localised names, and the first layout's Downloads beside them.
    {Base::home, "Downloads/setup.flatpakref", Kind::file, kBlock},
    {Base::home, "Downloads/notes.pdf", Kind::file, 2 * kBlock},
    {Base::home, "Téléchargements/tool_1.0_amd64.deb", Kind::file, 3 * kBlock},
    {Base::home, "Téléchargements/App.AppImage", Kind::file, 4 * kBlock},
    {Base::home, "Téléchargements/report.odt", Kind::file, 5 * kBlock},
    {Base::home, "Dokumente/sub/tool.RPM", Kind::file, 6 * kBlock},
    {Base::home, "Dokumente/sub/deeper/too-deep.snap", Kind::file, kBlock},
    {Base::home, "Desktop/driver.run", Kind::file, 7 * kBlock},
    {Base::home, "Videos/holiday.mkv", Kind::file, 300 * kBlock},
    {Base::home, "Dokumente/thesis.pdf", Kind::file, 260 * kBlock},
    // A snap's shared cache, and two revisions that are links: one to the documents (whose .cache is the
    // user's), one to the home (whose caches are listed by their own rows already). Neither is a revision.
    {Base::home, "snap/firefox/common/.cache/mozilla", Kind::folder, 22 * kBlock},
    {Base::home, "Dokumente/.cache/drafts", Kind::folder, 23 * kBlock},
    {Base::home, "snap/firefox/4213", Kind::link, 0, "../../Dokumente"},
    {Base::home, "snap/firefox/4214", Kind::link, 0, "../.."},
    // npm's log folder linked to a folder of the user's, which holds .log files of their own.
    {Base::home, "Dokumente/build-notes/run.log", Kind::file, 24 * kBlock},
    {Base::home, ".npm/_logs", Kind::link, 0, "../Dokumente/build-notes"},
    // A flatpak's data folder (of an installed vendor) linked to a folder of the user's holding a "cache".
    {Base::home, "Dokumente/sandboxed/cache", Kind::folder, 25 * kBlock},
    {Base::home, ".var/app/com.spotify.Linked", Kind::link, 0, "../../Dokumente/sandboxed"},
};

// The flatpaks installed in the Linux home's world: system-wide and for the user.
struct InstalledFlatpak {
    Base base;
    // Starts with a slash for Base::system, where placeOf cuts it off, and is relative for the
    // other bases.
    const char* installation;
    const char* appId;
};
// These two decide what becomes of the flatpak data in the home. Calculator and Client are
// installed themselves, Client also vouches for other data of the vendor com.spotify, and
// Calculator does not vouch for org.gnome.Maps.
constexpr InstalledFlatpak kLinuxFlatpaks[] = {
    {Base::system, "/var/lib/flatpak", "org.gnome.Calculator"},
    {Base::data, "flatpak", "com.spotify.Client"},
};
// Every application the flatpak fixture makes.
const std::vector<std::string> kFixtureFlatpaks = {"org.gnome.Calculator", "com.spotify.Client", "org.example.Game"};

// The letter c after the second é is written as \x63 because a hex escape takes in every hex digit
// that follows: "\xA9c" would be read as one number too large for a char. The l after the first é
// is no hex digit and can stand as it is.
constexpr const char* kUserDirs = "# written by xdg-user-dirs-update\n"
                                  "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                  "XDG_DOWNLOAD_DIR=\"$HOME/T\xC3\xA9l\xC3\xA9\x63hargements\"\n"
                                  "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                                  "XDG_MUSIC_DIR=\"$HOME/Musik\"\n"
                                  "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n";

Path placeOf(const Sandbox& sandbox, Base base, const char* path) {
    switch (base) {
    case Base::home:
        return sandbox.home() / path;
    case Base::data:
        return sandbox.dataHome() / path;
    case Base::config:
        return sandbox.configHome() / path;
    case Base::system:
        // The leading slash has to go, because joining an absolute path replaces the left side:
        // systemRoot / "/var/lib/flatpak" would be the machine's own /var/lib/flatpak, outside the
        // sandbox.
        return sandbox.systemRoot() / (path + 1);
    }
    // Reached by no named value of Base; it gives the function a result on every path.
    return {};
}

// Builds the Linux home; the Go module is made read-only as the go command leaves it. False when a
// flatpak could not be installed.
bool buildLinuxHome(const Sandbox& sandbox, const FlatpakFixture& flatpaks) {
    // The installations come first, so a failure returns before any of the home is made. The
    // callers verify the result for that reason.
    for (const InstalledFlatpak& installed : kLinuxFlatpaks) {
        if (!flatpaks.installInto(placeOf(sandbox, installed.base, installed.installation), installed.appId))
            return false;
    }
    for (const Entry& entry : kLinuxHome) {
        const Path path = placeOf(sandbox, entry.base, entry.path);
        if (entry.kind == Kind::folder)
            HomeFixture::folderWithFile(path, entry.bytes);
        else if (entry.kind == Kind::link)
            Sandbox::makeSymlink(entry.target, path);
        else
            Sandbox::makeFile(path, entry.bytes);
    }
    Sandbox::makeText(sandbox.configHome() / "user-dirs.dirs", kUserDirs);
    const Path module = sandbox.home() / "go/pkg/mod/example.com/lib@v1.0.0";
    // Adds 1 block to the 13 of data.bin, so the Go module cache measures 14 blocks. It also puts
    // a read-only folder inside a read-only folder.
    Sandbox::makeFile(module / "sub/inner.go", kBlock);
    // The permissions come after all files have been made, since nothing can be created in a
    // folder without its write right.
    for (const Path& path : {module / "sub/inner.go", module / "data.bin"})
        ::chmod(path.c_str(), 0444);
    // These are the permissions that get in the way of deleting: removing a file needs the write
    // right on its folder, not on the file itself. Mode 0555 still lets the folders be listed and
    // entered.
    for (const Path& path : {module / "sub", module})
        ::chmod(path.c_str(), 0555);
    return true;
}

struct Expected {
    QString group;
    std::optional<QString> note;
};
using ExpectedItems = std::map<Path, Expected>;

// A null note becomes "no note" and not an empty text, since an optional holding "" differs from
// an empty optional in the comparison.
std::optional<QString> noteOf(const char* note) {
    return note == nullptr ? std::nullopt : std::optional<QString>(QString::fromUtf8(note));
}

// What each category must find in the Linux home, keyed by location.
ExpectedItems expectedFor(CleanCategory category, const Sandbox& sandbox) {
    // The same shape as Entry's place, with plain C strings so that the rows stay short; they are
    // turned into paths and QStrings at the end.
    struct Row {
        Base base;
        const char* path;
        const char* group;
        const char* note;
    };
    std::vector<Row> rows;
    switch (category) {
    case CleanCategory::caches:
        // The tool caches in .cache are missing here because the developer rows claim them. The
        // caches of io.gone.Viewer and org.gnome.Maps are missing because they go with their
        // leftover folders. The snap is listed by its whole .cache folder, with the snap's name as
        // the note.
        rows = {{Base::home, ".cache/mozilla", "App Caches", nullptr},
                {Base::home, ".cache/thumbnails", "App Caches", nullptr},
                {Base::home, ".cache/fontconfig", "App Caches", nullptr},
                {Base::home, ".var/app/org.gnome.Calculator/cache", "App Caches", "org.gnome.Calculator"},
                {Base::home, ".var/app/com.spotify.Client/cache", "App Caches", "com.spotify.Client"},
                {Base::home, ".var/app/com.spotify.Lyrics/cache", "App Caches", "com.spotify.Lyrics"},
                {Base::home, "snap/firefox/common/.cache", "App Caches", "firefox"}};
        break;
    case CleanCategory::logs:
        // xorg/notes.txt stays out because it is no log, and run.log because it is reached through
        // the link at .npm/_logs, which leads into the user's documents.
        rows = {{Base::home, ".xsession-errors", "Logs", nullptr},
                {Base::home, ".xsession-errors.old", "Logs", nullptr},
                {Base::data, "xorg/Xorg.0.log", "Logs", nullptr},
                {Base::data, "xorg/Xorg.0.log.old", "Logs", nullptr}};
        break;
    case CleanCategory::developer:
        // Each row names the cache folder itself and not the tool's folder above it, so
        // .m2/settings.xml, go/src, .cargo/bin and .android/avd lie outside all of them.
        rows = {{Base::home, ".cargo/registry/cache", "Developer Junk", "Cargo crate cache"},
                {Base::home, ".cache/Homebrew", "Developer Junk", "Homebrew downloads"},
                {Base::home, ".cache/pip", "Developer Junk", "pip cache"},
                {Base::home, ".cache/yarn", "Developer Junk", "Yarn cache"},
                {Base::home, ".cache/go-build", "Developer Junk", "Go build cache"},
                {Base::home, ".cache/ms-playwright", "Developer Junk", "Playwright browsers"},
                {Base::home, ".cache/node-gyp", "Developer Junk", "node-gyp cache"},
                {Base::home, ".yarn/berry/cache", "Developer Junk", "Yarn cache"},
                {Base::home, ".m2/repository", "Developer Junk", "Maven repository"},
                {Base::home, "go/pkg/mod", "Developer Junk", "Go module cache"},
                {Base::home, ".cargo/registry/src", "Developer Junk", "Cargo sources"},
                {Base::home, ".cargo/git", "Developer Junk", "Cargo sources"},
                {Base::home, ".gradle/wrapper/dists", "Developer Junk", "Gradle distributions"},
                {Base::home, ".android/cache", "Developer Junk", "Android tools cache"},
                {Base::data, "pnpm/store", "Developer Junk", "pnpm store"}};
        break;
    case CleanCategory::leftovers:
        // A leftover flatpak is listed as its whole application folder, so the cache and the data
        // of io.gone.Viewer make one item. com.spotify.Lyrics is absent because another
        // application of that vendor is installed, and com.spotify.Linked because it is a link
        // into the user's documents.
        rows = {{Base::home, "Library/Preferences/net.gone.tool.plist", "Preferences", "net.gone.tool"},
                {Base::home, "Library/Preferences/org.gnome.weather.plist", "Preferences", "org.gnome.weather"},
                {Base::home, ".var/app/io.gone.Viewer", "Flatpak Data", "io.gone.Viewer"},
                {Base::home, ".var/app/org.gnome.Maps", "Flatpak Data", "org.gnome.Maps"}};
        break;
    case CleanCategory::installers:
        // The group is the name of the folder searched, localised where the folder is. tool.RPM
        // shows that the case of the suffix does not matter. too-deep.snap lies one level below
        // tool.RPM and is beyond the search's depth.
        rows = {{Base::home, "Downloads/setup.flatpakref", "Downloads", nullptr},
                {Base::home, "Desktop/driver.run", "Desktop", nullptr},
                {Base::home, "Téléchargements/tool_1.0_amd64.deb", "Téléchargements", nullptr},
                {Base::home, "Dokumente/sub/tool.RPM", "Dokumente", nullptr}};
        break;
    case CleanCategory::oldDownloads:
        // Both download folders share the group "Downloads", unlike the installers above. The
        // .flatpakref and .deb files are left to the installers category, while the AppImage
        // counts as a download.
        rows = {{Base::home, "Downloads/notes.pdf", "Downloads", nullptr},
                {Base::home, "Téléchargements/App.AppImage", "Downloads", nullptr},
                {Base::home, "Téléchargements/report.odt", "Downloads", nullptr}};
        break;
    case CleanCategory::largeFiles:
        rows = {{Base::home, "Videos/holiday.mkv", "Videos", nullptr},
                {Base::home, "Dokumente/thesis.pdf", "Dokumente", nullptr}};
        break;
    // Device backups and the Trash have no rows, and an empty map is what the home holds for them.
    default:
        break;
    }
    ExpectedItems items;
    for (const Row& row : rows)
        items[placeOf(sandbox, row.base, row.path)] = {QString::fromUtf8(row.group), noteOf(row.note)};
    return items;
}

// Scans far in the future, so that every download counts as old (its change time cannot be set back).
Date farFuture() {
    // 400 days is the same distance that the concurrent scan test uses, and it comfortably
    // outlasts the age limit for downloads.
    return std::chrono::system_clock::now() + std::chrono::days(400);
}

// Every entry below root, root included. Listing reads the folders, so it comes before the times are set.
std::vector<Path> everything(const Path& root) {
    std::vector<Path> paths{root};
    // A root that is not a folder gives just itself, since the iterator throws when it is started
    // on a plain file. The iterator does not follow links to folders, so the link from
    // snap/firefox/4214 back to the home cannot send it round in circles.
    if (std::filesystem::is_directory(root)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            paths.push_back(entry.path());
    }
    return paths;
}

// Sets the access times to a month ago, past relatime's one-day grace and later than the modification
// time, so that any plain read would move them.
void ageAccessTimes(const std::vector<Path>& paths) {
    const timespec monthAgo{::time(nullptr) - 30 * 24 * 3600, 0};
    const timespec twoMonthsAgo{::time(nullptr) - 60 * 24 * 3600, 0};
    // utimensat takes the access time first and the modification time second; swapped, the access
    // time would be the older of the two.
    const timespec times[2] = {monthAgo, twoMonthsAgo};
    // Links are not followed, so a link gets a time of its own and its target is not set twice.
    for (const Path& path : paths)
        ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The access times of the entries (links not followed), read without reading any folder.
std::vector<std::pair<std::int64_t, std::int64_t>> accessTimes(const std::vector<Path>& paths) {
    // Seconds and nanoseconds are both kept, in the order of `paths`, so that entry i of two calls
    // speaks of the same path.
    std::vector<std::pair<std::int64_t, std::int64_t>> times;
    for (const Path& path : paths) {
        // Zeroed first, so an entry that has vanished reads as 0 and differs from the aged time
        // recorded before.
        struct stat st {};
        ::lstat(path.c_str(), &st);
        times.emplace_back(st.st_atim.tv_sec, st.st_atim.tv_nsec);
    }
    return times;
}

// Whole seconds are enough for the witness, whose access time would jump by a month. A failed
// lstat gives 0.
std::int64_t accessSeconds(const Path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_atim.tv_sec : 0;
}

bool within(const Path& path, const Path& ancestor) {
    // Goes by path components and not by characters, so ".cache/pip-tools" is not within
    // ".cache/pip". The mismatch stops at the end of the shorter path; if that end is the
    // ancestor's, all of its components matched. A path is within itself.
    const auto [a, b] = std::mismatch(ancestor.begin(), ancestor.end(), path.begin(), path.end());
    return a == ancestor.end();
}

} // namespace

// A test makes a fresh Sandbox, lays out a home (by buildLinuxHome or by hand), scans, and
// compares with tables that name the same places. The flatpak fixture is the one thing the tests
// share: they install from it into folders of their own. Several tests set environment variables
// after making the Sandbox and before the scan, since the searches read them when they run.
class TestCleanupLinux final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void linuxHomeGivesEachCategoryItsItems_data();
    void linuxHomeGivesEachCategoryItsItems();
    void noFolderInTwoCategories();
    void firstLayoutComesFirst_data();
    void firstLayoutComesFirst();
    void cacheHomeFollowsTheVariable();
    void cacheHomeOnTheFirstLayoutsCachesCountsOnce();
    void parseUserDirs_data();
    void parseUserDirs();
    void userFolderRefusesWhatIsNoFolderOfItsOwn_data();
    void userFolderRefusesWhatIsNoFolderOfItsOwn();
    void userFolderReachedTwiceIsSearchedOnce_data();
    void userFolderReachedTwiceIsSearchedOnce();
    void scanLeavesAccessTimesAlone();
    void foreignFoldersAreStillRead();
    void readOnlyModuleCacheIsTrashedAndDeleted();
    void flatpakDataIsALeftoverOnlyWhenInstalledNowhere_data();
    void flatpakDataIsALeftoverOnlyWhenInstalledNowhere();
    void libflatpakFindsEveryInstallation_data();
    void libflatpakFindsEveryInstallation();

private:
    // Built once: making the repository and installing from it takes a few seconds.
    std::unique_ptr<FlatpakFixture> m_flatpaks;
};

// Qt Test runs this before the other tests and runs none of them if it fails, so the tests may use
// m_flatpaks without checking it.
void TestCleanupLinux::initTestCase() {
    m_flatpaks = std::make_unique<FlatpakFixture>(kFixtureFlatpaks);
    QVERIFY2(m_flatpaks->error().isEmpty(), qPrintable(m_flatpaks->error()));
}

void TestCleanupLinux::linuxHomeGivesEachCategoryItsItems_data() {
    // The column holds the position in allCases(), from which the test gets its category back.
    QTest::addColumn<int>("index");
    const auto& categories = CleanCategory::allCases();
    for (std::size_t i = 0; i < categories.size(); ++i) {
        // The Linux home holds neither device backups nor a Trash, so rows for them would compare
        // nothing with nothing.
        if (categories[i] != CleanCategory::iosBackups && categories[i] != CleanCategory::trash)
            QTest::addRow("%s", qPrintable(categories[i].title())) << static_cast<int>(i);
    }
}

void TestCleanupLinux::linuxHomeGivesEachCategoryItsItems() {
    QFETCH(int, index);
    Sandbox sandbox;
    QVERIFY(buildLinuxHome(sandbox, *m_flatpaks));
    // Lowers the limit so that the fixture can stay small. The film has 300 * 4096 = 1,228,800
    // bytes and the thesis 260 * 4096 = 1,064,960, both above one megabyte whether it is counted
    // as 1,000,000 or 1,048,576 bytes. The next largest entry has 25 blocks.
    sandbox.setSetting("largeFileMB", QStringLiteral("1"));
    const CleanCategory which = CleanCategory::allCases()[static_cast<std::size_t>(index)];
    const ExpectedItems expected = expectedFor(which, sandbox);

    // The later time matters to the old downloads; the same call serves all categories, so one
    // test body is enough.
    const std::vector<FoundFile> items = CleanupScanner::scan(which, farFuture());
    std::vector<Path> found;
    for (const FoundFile& item : items) {
        found.push_back(item.url);
        const auto row = expected.find(item.url);
        // An item that no row expects ends the test with its path in the message.
        QVERIFY2(row != expected.end(), item.url.c_str());
        QCOMPARE(item.group, row->second.group);
        // The note of an old download holds a time that depends on when the test runs, so only its
        // beginning is compared.
        if (which == CleanCategory::oldDownloads)
            QVERIFY(item.note && item.note->startsWith(QStringLiteral("Last touched ")));
        else
            QCOMPARE(item.note, row->second.note);
        // Measured again on its own, so the size in the item must agree with what Disk::size says
        // of the same path.
        QCOMPARE(item.size, Disk::size(item.url));
    }
    // The loop has shown that each item found is expected. Equal counts, together with no path
    // found twice, then mean that nothing expected is missing. Without the check for duplicates,
    // one item listed twice could hide another one missing.
    QCOMPARE(found.size(), expected.size());
    QCOMPARE(std::set<Path>(found.begin(), found.end()).size(), found.size());
}

void TestCleanupLinux::noFolderInTwoCategories() {
    Sandbox sandbox;
    QVERIFY(buildLinuxHome(sandbox, *m_flatpaks));
    // The folder categories never share a folder, nor hold one another's items.
    std::vector<std::pair<CleanCategory, Path>> all;
    // These categories offer folders for removal as a whole. If one lay inside another of a
    // different category, its bytes would be counted twice and removing one would take the other
    // with it.
    for (const CleanCategory category :
         {CleanCategory::caches, CleanCategory::logs, CleanCategory::developer, CleanCategory::leftovers}) {
        for (const FoundFile& item : CleanupScanner::scan(category))
            all.emplace_back(category, item.url);
    }
    // The tables above expect 7 + 4 + 15 + 4 = 30 items. The check keeps the pairwise loop from
    // passing on a nearly empty list.
    QVERIFY(all.size() > 20);
    // Both orders of a pair come up, so asking in one direction is enough to catch either path
    // inside the other, and equal paths as well.
    for (const auto& [category, path] : all) {
        for (const auto& [other, otherPath] : all) {
            if (category != other)
                QVERIFY2(!within(path, otherPath), (path.native() + " within " + otherPath.native()).c_str());
        }
    }
}

void TestCleanupLinux::firstLayoutComesFirst_data() {
    // A position in allCases(): 0 for caches, 1 for logs, 2 for developer and 4 for installers.
    // The rows break if that order changes.
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("files");        // the items are files, else folders
    QTest::addColumn<QStringList>("paths"); // below the home, all of one size, in the order expected
    QTest::addRow("caches") << 0 << false
                            << QStringList{"Library/Caches/b", "Library/Caches/a", ".cache/b", ".cache/a"};
    QTest::addRow("logs") << 1 << true << QStringList{"Library/Logs/z.log", ".xsession-errors"};
    QTest::addRow("developer") << 2 << false
                               << QStringList{"Library/Caches/pip", ".npm/_cacache", ".cache/pip", ".m2/repository"};
    QTest::addRow("installers") << 4 << true << QStringList{"Desktop/a.dmg", "Documents/b.iso", "Dokumente/c.deb"};
}

void TestCleanupLinux::firstLayoutComesFirst() {
    QFETCH(int, index);
    QFETCH(bool, files);
    QFETCH(QStringList, paths);
    Sandbox sandbox;
    // Names the documents folder only, so the installers row can hold both ~/Documents from the
    // first layout and ~/Dokumente from this file.
    Sandbox::makeText(sandbox.configHome() / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    std::vector<Path> expected;
    for (const QString& relative : paths) {
        const Path path = sandbox.home() / relative.toStdString();
        // All items have one block, so sorting by size leaves the searches' own order in place,
        // and that order is what is tested.
        if (files)
            Sandbox::makeFile(path, kBlock);
        else
            HomeFixture::folderWithFile(path, kBlock);
        expected.push_back(path);
    }
    const CleanCategory category = CleanCategory::allCases()[static_cast<std::size_t>(index)];
    std::vector<Path> found;
    for (const FoundFile& item : CleanupScanner::scan(category))
        found.push_back(item.url);
    // Within one folder the listing order is the file system's; across folders it is the tables'.
    const auto folderOf = [](const std::vector<Path>& list) {
        // Runs of neighbours with the same parent shrink to one entry. Library/Caches/b,
        // Library/Caches/a, .cache/b, .cache/a gives two folders; had the two folders been mixed,
        // a parent would appear again and the lists would differ.
        std::vector<Path> folders;
        for (const Path& path : list) {
            if (folders.empty() || folders.back() != path.parent_path())
                folders.push_back(path.parent_path());
        }
        return folders;
    };
    // The set compares which items were found, whatever their order; the next line compares the
    // order of their folders.
    QCOMPARE(std::set<Path>(found.begin(), found.end()), std::set<Path>(expected.begin(), expected.end()));
    QCOMPARE(folderOf(found), folderOf(expected));
}

void TestCleanupLinux::cacheHomeFollowsTheVariable() {
    Sandbox sandbox;
    const Path moved = sandbox.root() / "elsewhere-cache";
    const Path app = HomeFixture::folderWithFile(moved / "someapp", kBlock);
    const Path pip = HomeFixture::folderWithFile(moved / "pip", 2 * kBlock);
    // Present during all three scans. The first two must not see it while the variable points
    // elsewhere, and the last must find it once the default applies again.
    const Path ignored = HomeFixture::folderWithFile(sandbox.home() / ".cache/default-place", kBlock);
    ::setenv("XDG_CACHE_HOME", moved.c_str(), 1);
    // Both categories have to follow the variable: the moved folder is split between them just as
    // ~/.cache would be, someapp to the caches and pip to the developer folders.
    const std::vector<FoundFile> caches = CleanupScanner::scan(CleanCategory::caches);
    const std::vector<FoundFile> developer = CleanupScanner::scan(CleanCategory::developer);
    // A relative value is invalid and means the default.
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
    // The moved folder still exists at this point, so a scan that had remembered the earlier value
    // would find someapp again.
    const std::vector<FoundFile> fallback = CleanupScanner::scan(CleanCategory::caches);

    QCOMPARE(caches.size(), std::size_t(1));
    QCOMPARE(caches[0].url, app);
    QCOMPARE(developer.size(), std::size_t(1));
    QCOMPARE(developer[0].url, pip);
    QCOMPARE(fallback.size(), std::size_t(1));
    QCOMPARE(fallback[0].url, ignored);
}

void TestCleanupLinux::cacheHomeOnTheFirstLayoutsCachesCountsOnce() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    // With the variable set to ~/Library/Caches, both layouts name the same folder, and each of
    // these two items could be reached by two routes.
    const Path app = home.cache("someapp", kBlock);
    const Path pip = home.developerFolder("Library/Caches/pip", 2 * kBlock);
    ::setenv("XDG_CACHE_HOME", home.library("Caches").c_str(), 1);

    const std::vector<FoundFile> caches = CleanupScanner::scan(CleanCategory::caches);
    QCOMPARE(caches.size(), std::size_t(1));
    QCOMPARE(caches[0].url, app);
    const std::vector<FoundFile> developer = CleanupScanner::scan(CleanCategory::developer);
    QCOMPARE(developer.size(), std::size_t(1));
    // Two table entries now lead to this one path, one for each layout, and the item must come out
    // once with its label.
    QCOMPARE(developer[0].url, pip);
    QCOMPARE(developer[0].note, std::optional<QString>(QStringLiteral("pip cache")));
}

void TestCleanupLinux::parseUserDirs_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected"); // "-" for none; "~" stands for the home
    QTest::addRow("home-relative") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n") << "XDG_DOWNLOAD_DIR"
                                   << "~/Downloads";
    QTest::addRow("localised, no final line feed")
        << QByteArray("XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"") << "XDG_DOCUMENTS_DIR"
        << "~/Dokumente";
    QTest::addRow("absolute") << QByteArray("XDG_VIDEOS_DIR=\"/srv/media/Videos\"\n") << "XDG_VIDEOS_DIR"
                              << "/srv/media/Videos";
    QTest::addRow("escaped quote, backslash and dollar")
        << QByteArray("XDG_DESKTOP_DIR=\"$HOME/My \\\"Desk\\\" \\\\ \\$5\"\n") << "XDG_DESKTOP_DIR"
        << R"(~/My "Desk" \ $5)";
    QTest::addRow("blanks before, CR after")
        << QByteArray("  \tXDG_DESKTOP_DIR=\"$HOME/Bureau\"\r\n") << "XDG_DESKTOP_DIR"
        << "~/Bureau";
    QTest::addRow("later line wins") << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/A\"\nXDG_DOWNLOAD_DIR=\"$HOME/B\"\n")
                                     << "XDG_DOWNLOAD_DIR"
                                     << "~/B";
    // A line that cannot be read is passed over as if it were not there, so the value before it
    // stands; "later line wins" holds for valid lines.
    QTest::addRow("bad line does not undo a good one")
        << QByteArray("XDG_DOWNLOAD_DIR=\"$HOME/A\"\nXDG_DOWNLOAD_DIR=\"$(true)\"\n") << "XDG_DOWNLOAD_DIR"
        << "~/A";
    QTest::addRow("comment") << QByteArray("# XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n") << "XDG_DOWNLOAD_DIR"
                             << "-";
    QTest::addRow("relative") << QByteArray("XDG_VIDEOS_DIR=\"Videos\"\n") << "XDG_VIDEOS_DIR"
                              << "-";
    QTest::addRow("unquoted") << QByteArray("XDG_VIDEOS_DIR=$HOME/Videos\n") << "XDG_VIDEOS_DIR"
                              << "-";
    QTest::addRow("unterminated") << QByteArray("XDG_VIDEOS_DIR=\"$HOME/Videos\n") << "XDG_VIDEOS_DIR"
                                  << "-";
    // $HOME counts only when a slash or the closing quote follows, so a longer variable name that
    // starts with HOME is refused and not cut in two.
    QTest::addRow("other variable") << QByteArray("XDG_VIDEOS_DIR=\"$HOMEDIR/Videos\"\n") << "XDG_VIDEOS_DIR"
                                    << "-";
    QTest::addRow("braces") << QByteArray("XDG_VIDEOS_DIR=\"${HOME}/Videos\"\n") << "XDG_VIDEOS_DIR"
                            << "-";
    // The text is read and never run: a value that would need a shell to work out is refused as a
    // whole.
    QTest::addRow("command substitution") << QByteArray("XDG_VIDEOS_DIR=\"$HOME/`id`\"\n") << "XDG_VIDEOS_DIR"
                                          << "-";
    QTest::addRow("text after the quotes") << QByteArray("XDG_VIDEOS_DIR=\"$HOME/Videos\"; rm x\n") << "XDG_VIDEOS_DIR"
                                           << "-";
    QTest::addRow("blank around =") << QByteArray("XDG_VIDEOS_DIR = \"$HOME/Videos\"\n") << "XDG_VIDEOS_DIR"
                                    << "-";
    // The parser accepts the bare home. Turning it down as "unset" is left to userFolder, which
    // the next test covers.
    QTest::addRow("home alone parses") << QByteArray("XDG_MUSIC_DIR=\"$HOME\"\n") << "XDG_MUSIC_DIR"
                                       << "~";
}

void TestCleanupLinux::parseUserDirs() {
    QFETCH(QByteArray, text);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // The parser gets the text and the home as arguments, so this test needs no Sandbox and no
    // such folder on the disk.
    const Path home("/home/user");
    const std::map<std::string, Path> folders =
        CleanupLocations::parseUserDirs(std::string_view(text.constData(), text.size()), home);
    const auto found = folders.find(key.toStdString());
    // A refused line must leave no entry for its key; an entry with an empty path would fail here.
    if (expected == "-") {
        QVERIFY(found == folders.end());
        return;
    }
    QVERIFY(found != folders.end());
    // mid(1) drops the "~", so "~/Downloads" becomes /home/user/Downloads and "~" alone becomes
    // /home/user.
    const std::string want =
        expected.startsWith('~') ? home.native() + expected.mid(1).toStdString() : expected.toStdString();
    // Compares the text of the paths, since comparing path objects would overlook doubled slashes.
    QCOMPARE(found->second.native(), want);
}

void TestCleanupLinux::userFolderRefusesWhatIsNoFolderOfItsOwn_data() {
    QTest::addColumn<QByteArray>("line");  // empty: no user-dirs.dirs at all
    QTest::addColumn<QString>("expected"); // relative to the home; "-" for none
    // Videos is used in all rows, so they differ in the value alone. A refused value gives no
    // folder at all; it does not fall back to the default name, which belongs to the row without a
    // file.
    QTest::addRow("named") << QByteArray("XDG_VIDEOS_DIR=\"$HOME/Filme\"") << "Filme";
    QTest::addRow("no file: the default name") << QByteArray() << "Videos";
    QTest::addRow("home means unset") << QByteArray("XDG_VIDEOS_DIR=\"$HOME\"") << "-";
    QTest::addRow("home with a slash") << QByteArray("XDG_VIDEOS_DIR=\"$HOME/\"") << "-";
    QTest::addRow("the root") << QByteArray("XDG_VIDEOS_DIR=\"/\"") << "-";
    QTest::addRow("above the home") << QByteArray("XDG_VIDEOS_DIR=\"$HOME/..\"") << "-";
    // The value starts with the home and yet leads out of it, so looking at the beginning of the
    // text alone would let it through.
    QTest::addRow("out through ..") << QByteArray("XDG_VIDEOS_DIR=\"$HOME/../other/Videos\"") << "-";
    QTest::addRow("trailing slash dropped") << QByteArray("XDG_VIDEOS_DIR=\"$HOME/Filme/\"") << "Filme";
}

void TestCleanupLinux::userFolderRefusesWhatIsNoFolderOfItsOwn() {
    QFETCH(QByteArray, line);
    QFETCH(QString, expected);
    Sandbox sandbox;
    // An empty line leaves the file unwritten, which is a different case from a file that lacks
    // the key.
    if (!line.isEmpty())
        Sandbox::makeText(sandbox.configHome() / "user-dirs.dirs", line.toStdString() + "\n");
    const std::optional<Path> folder = CleanupLocations::userFolder(CleanupLocations::UserFolder::videos);
    if (expected == "-") {
        QVERIFY2(!folder, folder ? folder->c_str() : "");
        return;
    }
    QVERIFY(folder);
    // Compared as text so that the slash at the end of "$HOME/Filme/" must really be gone.
    QCOMPARE(folder->native(), (sandbox.home() / expected.toStdString()).native());
}

void TestCleanupLinux::userFolderReachedTwiceIsSearchedOnce_data() {
    // In the rows the folder from the file equals ~/Documents, links to it, lies inside it, or
    // contains it. Each time the same files could be reached by two routes.
    QTest::addColumn<QByteArray>("documents"); // the value of XDG_DOCUMENTS_DIR
    QTest::addColumn<QString>("makeLink");     // a link to ~/Documents made under this name, or ""
    QTest::addColumn<QString>("group");        // of the installer in ~/Documents/nested/
    QTest::addRow("the first layout's name") << QByteArray("$HOME/Documents") << ""
                                             << "Documents";
    QTest::addRow("through a link") << QByteArray("$HOME/Docs") << "Docs"
                                    << "Documents";
    // The file lies in both folders, and the inner one gives the group its name.
    QTest::addRow("a folder inside Documents") << QByteArray("$HOME/Documents/nested") << ""
                                               << "nested";
    // The home itself is refused as a user folder, so ~/Documents is left as the one route to the
    // files.
    QTest::addRow("Documents inside it") << QByteArray("$HOME") << ""
                                         << "Documents";
}

void TestCleanupLinux::userFolderReachedTwiceIsSearchedOnce() {
    QFETCH(QByteArray, documents);
    QFETCH(QString, makeLink);
    QFETCH(QString, group);
    Sandbox sandbox;
    sandbox.setSetting("largeFileMB", QStringLiteral("1"));
    const Path installer = Sandbox::makeFile(sandbox.home() / "Documents/nested/setup.deb", kBlock);
    // 2,000,000 bytes is above the limit of 1 MB set here. The name ends in .part, so the file is
    // no installer, and it lies deeper than the installer, where the large file search must still
    // reach.
    const Path large = HomeFixture::reservedFile(sandbox.home() / "Documents/nested/deep/er/big.iso.part", 2'000'000);
    const Path download = Sandbox::makeFile(sandbox.home() / "Downloads/old.txt", kBlock);
    // The link has to exist before the scans, or ~/Docs would be a missing folder and the row
    // would test nothing.
    if (!makeLink.isEmpty())
        Sandbox::makeSymlink(sandbox.home() / "Documents", sandbox.home() / makeLink.toStdString());
    // The download folder named twice, the second time through its full path.
    Sandbox::makeText(sandbox.configHome() / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + documents.toStdString() +
                                                                   "\"\nXDG_DOWNLOAD_DIR=\"" + sandbox.home().native() +
                                                                   "/Downloads\"\n");

    const std::vector<FoundFile> installers = CleanupScanner::scan(CleanCategory::installers);
    // One item and not two: the folder was searched once, or its second finding was left out.
    QCOMPARE(installers.size(), std::size_t(1));
    QCOMPARE(installers[0].url, installer);
    QCOMPARE(installers[0].group, group);
    const std::vector<FoundFile> largeFiles = CleanupScanner::scan(CleanCategory::largeFiles);
    QCOMPARE(largeFiles.size(), std::size_t(1));
    QCOMPARE(largeFiles[0].url, large);
    QCOMPARE(largeFiles[0].group, group);
    // Needs the later time to count old.txt as old. The download folder named in the file and the
    // first layout's are the same path, so the file must come up once.
    const std::vector<FoundFile> old = CleanupScanner::scan(CleanCategory::oldDownloads, farFuture());
    QCOMPARE(old.size(), std::size_t(1));
    QCOMPARE(old[0].url, download);
}

void TestCleanupLinux::scanLeavesAccessTimesAlone() {
    Sandbox sandbox;
    QVERIFY(buildLinuxHome(sandbox, *m_flatpaks));
    sandbox.setSetting("largeFileMB", QStringLiteral("1"));
    HomeFixture home(sandbox);
    home.installApp("Editor", "com.example.Editor"); // its Info.plist is read by the leftovers search
    // Gives the leftovers search an application container to look into, besides the flatpak data
    // and the preferences.
    home.container("0B1E5C1A-8D4E-4F6A-9C3B-2A7E1F0D9E11", "com.gone.Sandboxed", kBlock);
    home.cache("com.example.editor", kBlock);
    home.userFile("Downloads", "folder/inside.txt", kBlock);
    home.trashFile("trashed.txt", kBlock);
    // System's: a crash report of the user's, downloaded packages, an archived journal.
    Sandbox::makeFile(sandbox.systemRoot() / "var/crash/_usr_bin_app.1000.crash", kBlock);
    Sandbox::makeFile(sandbox.systemRoot() / "var/cache/apt/archives/tool_1.0_all.deb", kBlock);
    Sandbox::makeFile(sandbox.systemRoot() / "var/log/journal/0123456789abcdef0123456789abcdef/"
                                             "system@00112233445566778899aabbccddeeff-0000000000000001-"
                                             "0005c0ffee000000.journal",
                      kBlock);
    // Only meaningful where a plain read moves the access time: check on a witness outside the home.
    const Path witness = Sandbox::makeFile(sandbox.root() / "witness", kBlock);
    // The witness is aged like the rest, so that a plain read is due to move its time.
    ageAccessTimes({witness});
    const std::int64_t witnessBefore = accessSeconds(witness);
    {
        // Opens without O_NOATIME and really reads a byte, since opening alone does not move the
        // access time.
        char byte = 0;
        const int fd = ::open(witness.c_str(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0 && ::read(fd, &byte, 1) == 1);
        ::close(fd);
    }
    // On a mount that does not record reads, the comparison at the end would hold whatever the
    // searches did, so the test is skipped there.
    if (accessSeconds(witness) == witnessBefore)
        QSKIP("this file system does not record access times on reading");

    // Our own settings file is read through Qt's settings class; no search ever looks at it. libflatpak
    // reads the installations' own files to list them; no search measures them either.
    std::vector<Path> paths = everything(sandbox.root());
    // Counted before any path is taken out of the list, because it is compared with a full listing
    // after the scans.
    const std::size_t entries = paths.size();
    std::erase(paths, sandbox.configHome() / "Brindlewick/Brindlewick.conf");
    // Takes out an installation's folder together with all that lies below it; the rest of the
    // sandbox stays under watch.
    std::erase_if(paths, [&](const Path& path) {
        return std::any_of(std::begin(kLinuxFlatpaks), std::end(kLinuxFlatpaks), [&](const InstalledFlatpak& flatpak) {
            return within(path, placeOf(sandbox, flatpak.base, flatpak.installation));
        });
    });
    // Has to come after the listing, which reads the folders and would move the times just set.
    ageAccessTimes(paths);
    const auto before = accessTimes(paths);
    // Every search runs and finds something (the home holds no device backups).
    for (const CleanCategory category : CleanCategory::allCases())
        QCOMPARE(CleanupScanner::scan(category, farFuture()).empty(), category == CleanCategory::iosBackups);
    // Taken before everything() runs again on the next line, since that listing reads the folders
    // itself.
    const auto after = accessTimes(paths);
    // The scans must have neither made nor removed an entry.
    QCOMPARE(everything(sandbox.root()).size(), entries);
    // The two lists run parallel to `paths`, so the message can name the entry whose time has
    // moved.
    for (std::size_t i = 0; i < paths.size(); ++i)
        QVERIFY2(after[i] == before[i], paths[i].c_str());
}

void TestCleanupLinux::foreignFoldersAreStillRead() {
    // O_NOATIME is refused on what belongs to someone else; reading must go on without it.
    Sandbox sandbox;
    const Path folder = HomeFixture::folderWithFile(sandbox.home() / "shared", 2 * kBlock);
    Sandbox::makeFile(folder / "sub/more.bin", kBlock);
    const Path plist = AppFixture::writePropertyList(folder / "Info.plist", {{"CFBundleIdentifier", "com.x.y"}},
                                                     AppFixture::Format::xml);
    AsOtherUser::openToEveryone(sandbox.root());
    // Measured while the test still has its own rights, so the expected size does not depend on
    // what the other user may read.
    const std::int64_t expected = Sandbox::allocated(folder / "data.bin") +
                                  Sandbox::allocated(folder / "sub/more.bin") + Sandbox::allocated(plist);
    if (::geteuid() != 0)
        QSKIP("needs root to make files that belong to someone else");
    const AsOtherUser unprivileged;
    // Verified and not skipped: as root, which the check above has established, the change of user
    // is expected to work.
    QVERIFY(unprivileged.effective());
    // data.bin, sub and Info.plist; the file inside sub is not a direct child.
    QCOMPARE(FileSystem::children(folder, true).size(), std::size_t(3));
    QCOMPARE(Disk::size(folder), expected);
    // The limit of 1 << 20 = 1,048,576 bytes is far above the size of this small property list.
    QVERIFY(FileSystem::readFile(plist, 1 << 20).has_value());
}

void TestCleanupLinux::readOnlyModuleCacheIsTrashedAndDeleted() {
    Sandbox sandbox;
    QVERIFY(buildLinuxHome(sandbox, *m_flatpaks));
    const Path modules = sandbox.home() / "go/pkg/mod";
    // As the owner without root's rights, which no permission stops.
    if (::geteuid() == 0) {
        ::chown(sandbox.root().c_str(), AsOtherUser::kNobody, AsOtherUser::kNobody);
        // The iterator does not visit the root itself, which is why that is handed over
        // separately. lchown changes a link and not its target.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox.root()))
            ::lchown(entry.path().c_str(), AsOtherUser::kNobody, AsOtherUser::kNobody);
    }
    std::vector<FoundFile> items;
    // The scan gives all developer folders of the home; the test goes on with the module cache
    // alone, so the others stay where they are.
    for (const FoundFile& item : CleanupScanner::scan(CleanCategory::developer)) {
        if (item.url == modules)
            items.push_back(item);
    }
    QCOMPARE(items.size(), std::size_t(1));
    // 13 blocks of data.bin and 1 of sub/inner.go.
    QVERIFY(items[0].size >= 14 * kBlock);

    const HomeFixture home(sandbox);
    const Path trashed = home.trashFiles() / "mod";
    // The results are declared outside the block so that they can be checked once the rights have
    // been returned.
    RemovalResult moved;
    RemovalResult deleted;
    {
        // An optional, so that the rights can be handed back by reset() at a chosen point and not
        // only at the end of the block.
        std::optional<AsOtherUser> owner;
        owner.emplace();
        if (!owner->effective())
            QSKIP("cannot give up root's rights");
        moved = Remover::moveToTrash(items);
        // Has to be read between the two steps, because the deletion below removes the trashed
        // folder again. It is kept in a variable and verified after the rights are back.
        const bool movedAway = !FileSystem::exists(modules) && FileSystem::isDirectory(trashed);
        // The item is built by hand with its place in the Trash, since moving gave it a new path
        // while `items` still holds the old one.
        deleted =
            Remover::deletePermanently({FoundFile{trashed, items[0].size, QStringLiteral("Trash"), std::nullopt}});
        owner.reset();
        QVERIFY(movedAway);
    }
    // The result names the path the folder was moved from, and for the deletion the path in the
    // Trash.
    QCOMPARE(moved.removed, std::vector<Path>{modules});
    QVERIFY(moved.failed.empty());
    QCOMPARE(deleted.removed, std::vector<Path>{trashed});
    QVERIFY(deleted.failed.empty());
    QVERIFY(!FileSystem::exists(trashed));
    // Deleting a trashed item has to take its .trashinfo file along, or the Trash would keep a
    // record of something that is gone.
    QVERIFY(!FileSystem::exists(home.trashFiles().parent_path() / "info/mod.trashinfo"));
    // The user's source code beside the module cache, under the same go folder, must come through
    // both steps.
    QVERIFY(FileSystem::exists(sandbox.home() / "go/src/myproject/data.bin"));
}

// Where the game's flatpak is installed, as a row of the tests below says.
enum class Placed {
    userInstallation,       // $XDG_DATA_HOME/flatpak
    flatpakUserDir,         // $FLATPAK_USER_DIR
    systemInstallation,     // the default system-wide installation
    extraInstallation,      // a folder that an installations.d file names
    userDirHidesDefault,    // $XDG_DATA_HOME/flatpak while $FLATPAK_USER_DIR names another folder
    nowhere,                // only some other application is installed
    permissionStoreOnly,    // no installation: the user's flatpak folder holds only the permission store
    brokenUserInstallation, // nothing: the user's installation cannot be opened
    // The leftovers test breaks the default system-wide installation, while the probe test breaks
    // the extra one from installations.d.
    brokenSystemInstallation,
};

void TestCleanupLinux::flatpakDataIsALeftoverOnlyWhenInstalledNowhere_data() {
    QTest::addColumn<Placed>("placed");
    // False means the game's data must be kept, either because the game is installed or because it
    // cannot be told whether it is.
    QTest::addColumn<bool>("gameIsLeftover");
    QTest::addColumn<bool>("toolIsLeftover"); // installed nowhere, unless libflatpak cannot say
    QTest::addRow("user installation") << Placed::userInstallation << false << true;
    QTest::addRow("FLATPAK_USER_DIR") << Placed::flatpakUserDir << false << true;
    QTest::addRow("system-wide") << Placed::systemInstallation << false << true;
    // The game is installed in a folder that is no longer looked at, so it counts as not installed
    // and its data as a leftover.
    QTest::addRow("FLATPAK_USER_DIR replaces the default") << Placed::userDirHidesDefault << true << true;
    QTest::addRow("installed nowhere") << Placed::nowhere << true << true;
    QTest::addRow("no installation at all") << Placed::permissionStoreOnly << true << true;
    // When one installation cannot be opened, the list of installed applications may be
    // incomplete. No flatpak data is then called a leftover, not even that of the tool, which is
    // installed nowhere.
    QTest::addRow("user installation unreadable") << Placed::brokenUserInstallation << false << false;
    QTest::addRow("system installation unreadable") << Placed::brokenSystemInstallation << false << false;
}

void TestCleanupLinux::flatpakDataIsALeftoverOnlyWhenInstalledNowhere() {
    QFETCH(Placed, placed);
    QFETCH(bool, gameIsLeftover);
    QFETCH(bool, toolIsLeftover);
    Sandbox sandbox;
    const Path game = sandbox.home() / ".var/app/org.example.Game";
    HomeFixture::folderWithFile(game / "data", 2 * kBlock); // its saves
    const Path gameCache = HomeFixture::folderWithFile(game / "cache", kBlock);
    // The tool has no cache folder, so it can turn up among the leftovers but not in the caches
    // scan below.
    const Path tool = HomeFixture::folderWithFile(sandbox.home() / ".var/app/io.other.Tool/config", kBlock);
    const Path userInstallation = sandbox.dataHome() / "flatpak";
    const Path systemInstallation = sandbox.systemRoot() / "var/lib/flatpak";
    const Path elsewhere = sandbox.root() / "elsewhere/flatpak";
    // Stays true for the layouts that install nothing; the others overwrite it and are verified
    // once after the switch.
    bool installed = true;
    switch (placed) {
    case Placed::userInstallation:
        installed = m_flatpaks->installInto(userInstallation, "org.example.Game");
        break;
    case Placed::flatpakUserDir:
        installed = m_flatpaks->installInto(elsewhere, "org.example.Game");
        ::setenv("FLATPAK_USER_DIR", elsewhere.c_str(), 1);
        break;
    case Placed::systemInstallation:
        installed = m_flatpaks->installInto(systemInstallation, "org.example.Game");
        break;
    case Placed::userDirHidesDefault:
        installed = m_flatpaks->installInto(userInstallation, "org.example.Game") &&
                    m_flatpaks->installInto(elsewhere, "org.gnome.Calculator");
        ::setenv("FLATPAK_USER_DIR", elsewhere.c_str(), 1);
        break;
    case Placed::nowhere:
        // Both installations exist and answer, but with other applications. This differs from
        // having no installation at all, which is the next case.
        installed = m_flatpaks->installInto(userInstallation, "org.gnome.Calculator") &&
                    m_flatpaks->installInto(systemInstallation, "com.spotify.Client");
        break;
    case Placed::permissionStoreOnly:
        // The flatpak folder exists and holds no repository, so it must be taken for "nothing
        // installed" and not for an installation that cannot be opened.
        Sandbox::makeDir(userInstallation / "db");
        break;
    case Placed::brokenUserInstallation:
        installed = m_flatpaks->installInto(systemInstallation, "org.gnome.Calculator");
        FlatpakFixture::makeBroken(userInstallation);
        break;
    case Placed::brokenSystemInstallation:
        installed = m_flatpaks->installInto(userInstallation, "org.gnome.Calculator");
        FlatpakFixture::makeBroken(systemInstallation);
        break;
    // No row uses this value here; the probe test does. The case keeps the switch complete.
    case Placed::extraInstallation:
        break;
    }
    QVERIFY(installed);
    // Recorded after the set-up, which may itself have made a repository, and before the first
    // scan.
    const bool hadUserRepo = FileSystem::exists(userInstallation / "repo");
    const bool hadSystemRepo = FileSystem::exists(systemInstallation / "repo");

    std::set<Path> expectedLeftovers;
    if (gameIsLeftover)
        expectedLeftovers.insert(game);
    // `tool` points at the config folder, and what is expected is the application folder above it.
    if (toolIsLeftover)
        expectedLeftovers.insert(tool.parent_path());
    std::set<Path> leftovers;
    for (const FoundFile& item : CleanupScanner::scan(CleanCategory::leftovers)) {
        QCOMPARE(item.group, QStringLiteral("Flatpak Data"));
        leftovers.insert(item.url);
    }
    // Compared as sets, because the order of the leftovers is not what this test is about.
    QCOMPARE(leftovers, expectedLeftovers);
    // The cache of an application still installed is a cache; a leftover's goes with its data.
    std::vector<Path> caches;
    for (const FoundFile& item : CleanupScanner::scan(CleanCategory::caches))
        caches.push_back(item.url);
    // The two scans must complement each other: gameCache is listed either on its own or as part
    // of the game's leftover folder, but not in both ways. In the unreadable rows it still counts
    // as a cache, since the game is not known to be gone.
    QCOMPARE(caches, gameIsLeftover ? std::vector<Path>{} : std::vector<Path>{gameCache});
    // Asking set up no installation where there was none.
    QCOMPARE(FileSystem::exists(userInstallation / "repo"), hadUserRepo);
    // A mere question to libflatpak must not create a repository in the user's or the system's
    // place.
    QCOMPARE(FileSystem::exists(systemInstallation / "repo"), hadSystemRepo);
}

void TestCleanupLinux::libflatpakFindsEveryInstallation_data() {
    QTest::addColumn<Placed>("placed");
    // An empty output means that the question was answered and nothing is installed, whereas "no
    // answer" means that it could not be answered. The leftovers search depends on that
    // difference.
    QTest::addColumn<QByteArray>("expected"); // the probe's whole output
    QTest::addRow("FLATPAK_USER_DIR") << Placed::flatpakUserDir << QByteArray("org.example.Game\n");
    QTest::addRow("default user installation") << Placed::userInstallation << QByteArray("org.example.Game\n");
    QTest::addRow("default system installation") << Placed::systemInstallation << QByteArray("org.example.Game\n");
    QTest::addRow("installations.d") << Placed::extraInstallation << QByteArray("org.example.Game\n");
    QTest::addRow("FLATPAK_USER_DIR replaces the default")
        << Placed::userDirHidesDefault << QByteArray("org.gnome.Calculator\n");
    // The game is installed in `elsewhere` and no variable points there, so it must not be found.
    QTest::addRow("installed where nothing names") << Placed::nowhere << QByteArray("");
    QTest::addRow("no user installation") << Placed::permissionStoreOnly << QByteArray("");
    QTest::addRow("user installation unreadable") << Placed::brokenUserInstallation << QByteArray("no answer\n");
    // libflatpak leaves out a system-wide installation it cannot open (it says so on standard error), as
    // flatpak list does; the other installations still answer.
    QTest::addRow("extra installation unreadable")
        << Placed::brokenSystemInstallation << QByteArray("org.example.Game\n");
}

// The program's own way, without a system root: libflatpak's system-wide installations (the default one
// and installations.d) and the user's, in a fresh process whose every location lies in a temporary folder.
void TestCleanupLinux::libflatpakFindsEveryInstallation() {
    QFETCH(Placed, placed);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Path root(dir.path().toStdString());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removed in case the calling environment has them; otherwise the probe could look in places
    // that this test did not set up.
    environment.remove(QStringLiteral("BRINDLEWICK_SYSTEM_ROOT"));
    environment.remove(QStringLiteral("FLATPAK_USER_DIR"));
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR",
                             "FLATPAK_SYSTEM_DIR", "FLATPAK_CONFIG_DIR"}) {
        // Each variable gets a folder of its own, named after the variable, so that two locations
        // cannot fall together by accident.
        std::filesystem::create_directories(root / name);
        environment.insert(QString::fromLatin1(name), QString::fromStdString((root / name).native()));
    }
    // No bus: a system-wide installation is never set up through flatpak's system helper.
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + dir.filePath("no-bus"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + dir.filePath("no-bus"));
    const Path userInstallation = root / "XDG_DATA_HOME/flatpak";
    // The variable names the installation itself, so nothing is added to it, unlike the user's
    // data folder, where "flatpak" follows.
    const Path systemInstallation = root / "FLATPAK_SYSTEM_DIR";
    const Path extra = root / "games";
    const Path elsewhere = root / "elsewhere";
    // One extra installation named by a file of installations.d, as administrators add them.
    Sandbox::makeText(root / "FLATPAK_CONFIG_DIR/installations.d/games.conf",
                      "[Installation \"games\"]\nPath=" + extra.native() + "\nDisplayName=Games\n");
    bool installed = true;
    switch (placed) {
    case Placed::flatpakUserDir:
        installed = m_flatpaks->installInto(elsewhere, "org.example.Game");
        // The variables go into the environment prepared for the probe and not into that of the
        // test process, so nothing has to be undone afterwards.
        environment.insert(QStringLiteral("FLATPAK_USER_DIR"), QString::fromStdString(elsewhere.native()));
        break;
    case Placed::userInstallation:
        installed = m_flatpaks->installInto(userInstallation, "org.example.Game");
        break;
    case Placed::systemInstallation:
        installed = m_flatpaks->installInto(systemInstallation, "org.example.Game");
        break;
    case Placed::extraInstallation:
        installed = m_flatpaks->installInto(extra, "org.example.Game");
        break;
    case Placed::userDirHidesDefault:
        // Two different applications, so the output shows which of the two user installations was
        // asked.
        installed = m_flatpaks->installInto(userInstallation, "org.example.Game") &&
                    m_flatpaks->installInto(elsewhere, "org.gnome.Calculator");
        environment.insert(QStringLiteral("FLATPAK_USER_DIR"), QString::fromStdString(elsewhere.native()));
        break;
    case Placed::nowhere:
        installed = m_flatpaks->installInto(elsewhere, "org.example.Game");
        break;
    case Placed::permissionStoreOnly:
        Sandbox::makeDir(userInstallation / "db");
        break;
    case Placed::brokenUserInstallation:
        // The extra installation works and holds the game, and still the broken user installation
        // makes the whole answer fail.
        installed = m_flatpaks->installInto(extra, "org.example.Game");
        FlatpakFixture::makeBroken(userInstallation);
        break;
    case Placed::brokenSystemInstallation:
        // The game goes into the user's installation so that the probe has something to report
        // although the extra one is broken.
        installed = m_flatpaks->installInto(userInstallation, "org.example.Game");
        FlatpakFixture::makeBroken(extra);
        break;
    }
    QVERIFY(installed);

    // The probe is a separate program whose path the build supplies. A fresh process is needed so
    // that libflatpak reads these variables from the start and holds nothing over from the test.
    const ProcessRun probe = runProcess(QStringLiteral(BRINDLEWICK_FLATPAK_PROBE), {}, environment);
    // The exit code is 0 even for "no answer"; anything else means that the probe itself failed to
    // run through.
    QCOMPARE(probe.exitCode, 0);
    QCOMPARE(probe.out, expected);
    // The permission store alone must not lead libflatpak to set up a repository beside it.
    if (placed == Placed::permissionStoreOnly)
        QVERIFY(!FileSystem::exists(userInstallation / "repo"));
}

QTEST_GUILESS_MAIN(TestCleanupLinux)
#include "test_cleanup_linux.moc"
