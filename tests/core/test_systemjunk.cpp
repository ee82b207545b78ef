#include "PkexecStandIn.h"
#include "Sandbox.h"
#include "base/Preferences.h"
#include "cleanup/CleanupScanner.h"
#include "cleanup/SystemJunk.h"
#include "cleanup/linux/SystemJunkHooks.h"
#include "trash/Trash.h"

#include <QTest>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using SystemJunk::Actor;
using SystemJunk::Failure;

namespace {

// Paths on the real machine, not below the sandbox's root. haveTool() looks for the programs
// there, and the commands handed to pkexec are expected to begin with exactly these.
const QString kAptGet = QStringLiteral("/usr/bin/apt-get");
const QString kJournalctl = QStringLiteral("/usr/bin/journalctl");
// The journal keeps its files in a folder named after the machine's ID, which is 32 hexadecimal
// digits.
constexpr char kMachine[] = "0123456789abcdef0123456789abcdef";

// Decides whether a test can run at all. It asks about the real system, so the same test may run
// on one machine and be skipped on another.
bool haveTool(const QString& program) {
    return ::access(program.toLocal8Bit().constData(), X_OK) == 0;
}

QString text(const Path& path) {
    return QString::fromStdString(path.native());
}

// The pointer leads into `items`, so it is good only while that vector lives and is not changed.
// Gives nullptr when nothing was listed at the location.
const FoundFile* itemAt(const std::vector<FoundFile>& items, const Path& location) {
    for (const FoundFile& item : items) {
        if (item.url == location)
            return &item;
    }
    return nullptr;
}

// An archived journal file's name, as journald names it: its first entry's time in microseconds.
std::string archivedJournal(std::chrono::system_clock::time_point firstEntry, int sequence) {
    // The age is carried by the name alone: the test files are all created just now, and only this
    // number makes one of them old. It is written as 16 hexadecimal digits, like the sequence
    // before it. The whole name is 81 characters and fits the buffer.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(firstEntry.time_since_epoch()).count();
    char name[128];
    std::snprintf(name, sizeof name, "system@00112233445566778899aabbccddeeff-%016x-%016llx.journal", sequence,
                  static_cast<unsigned long long>(micros));
    return name;
}

} // namespace

// The System category against a made-up system root, with pkexec replaced by a stand-in that records
// what it was asked to run.
class TestSystemJunk final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init() before and cleanup() after each test function, and for data-driven ones
    // around each row. No row sees files or recorded calls of another.
    void init();
    void cleanup();

    void scanListsWhatTheToolsTake();
    void commands_data();
    void commands();
    void realToolsEmptyTheMadeUpSystem_data();
    void realToolsEmptyTheMadeUpSystem();
    void refusalLeavesEverything_data();
    void refusalLeavesEverything();
    void ownCrashReportGoesToTheTrash();
    void othersCrashReportsThroughPkexec();
    void changedItemsStay_data();
    void changedItemsStay();
    void managersActOnWhatTheyListAgain_data();
    void managersActOnWhatTheyListAgain();
    void missingPkexecAsksNothing();
    void diskUsageAnswer_data();
    void diskUsageAnswer();

private:
    // This and the three paths built on it read m_sandbox, so they can be used only between init()
    // and cleanup(), not in the _data functions.
    Path root() const { return m_sandbox->systemRoot(); }
    Path archives() const { return root() / "var/cache/apt/archives"; }
    Path journal() const { return root() / "var/log/journal"; }
    Path crash() const { return root() / "var/crash"; }

    // Downloaded packages; returns the bytes apt-get clean takes (the .deb files and partial/).
    std::int64_t makePackageCache() const;
    // Archived journals (one older than three months, one from now) and the active one; returns the
    // bytes of the archived ones. `old` receives the old one.
    std::int64_t makeJournal(Path* old = nullptr) const;
    // A crash report; another user's (nobody's) when `other`.
    Path makeCrashReport(const char* name, std::int64_t bytes, bool other = false) const;
    // The System items at the given locations, from a fresh scan.
    std::vector<FoundFile> scanned(const std::vector<Path>& wanted) const;

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<PkexecStandIn> m_pkexec;
};

void TestSystemJunk::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    m_pkexec = std::make_unique<PkexecStandIn>(*m_sandbox);
    QVERIFY(m_pkexec->isValid());
    // No flatpak installation or snapd in the sandbox: the managers list nothing unless a test says so.
    SystemJunk::detail::setManagers(SystemJunk::detail::Managers{
        [] { return std::vector<SystemPackages::UnusedRef>(); },
        [](const SystemPackages::UnusedRef&) { return SystemPackages::Outcome{}; },
        [] { return std::vector<SystemPackages::SnapRevision>(); },
        [](const SystemPackages::SnapRevision&) { return SystemPackages::Outcome{}; },
    });
}

void TestSystemJunk::cleanup() {
    // The hooks outlive the test function unless they are taken back. Those of
    // managersActOnWhatTheyListAgain() refer to its local variables, which no longer exist once it
    // has returned.
    SystemJunk::detail::setManagers(std::nullopt);
    m_pkexec.reset();
    m_sandbox.reset();
}

// Sizes are the space taken on disk, not the length of the files: with blocks of 4096 bytes,
// 40'000 bytes take ten blocks, 40960. The tests compare with Sandbox::allocated() for that
// reason.
std::int64_t TestSystemJunk::makePackageCache() const {
    const Path a = Sandbox::makeFile(archives() / "editor_1.2-1_amd64.deb", 40'000);
    const Path b = Sandbox::makeFile(archives() / "libfoo_3.0_all.deb", 25'000);
    const Path partial = Sandbox::makeFile(archives() / "partial/viewer_2.0_amd64.deb", 9'000);
    // Left out of the total returned, since it is not a package.
    Sandbox::makeFile(archives() / "lock", 0);
    return Sandbox::allocated(a) + Sandbox::allocated(b) + Sandbox::allocated(partial);
}

std::int64_t TestSystemJunk::makeJournal(Path* old) const {
    const Path folder = journal() / kMachine;
    const auto now = std::chrono::system_clock::now();
    // 200 days is older than every limit used in these tests (14, 30 and 90 days), while one hour
    // is younger than all of them.
    const Path oldFile = Sandbox::makeFile(folder / archivedJournal(now - std::chrono::hours(24 * 200), 1), 60'000);
    const Path recent = Sandbox::makeFile(folder / archivedJournal(now - std::chrono::hours(1), 2), 30'000);
    Sandbox::makeFile(folder / "system.journal", 20'000); // the active one: a vacuum never takes it
    if (old != nullptr)
        *old = oldFile;
    // The sum covers both archived files, as the scan does. A real vacuum takes only the old one,
    // so what it frees is less than this; `old` lets a test work out that share.
    return Sandbox::allocated(oldFile) + Sandbox::allocated(recent);
}

Path TestSystemJunk::makeCrashReport(const char* name, std::int64_t bytes, bool other) const {
    const Path report = Sandbox::makeFile(crash() / name, bytes);
    // Giving a file away needs root. When it fails, the empty path tells the caller so, but the
    // file stays and still belongs to the user running the tests.
    if (other && ::chown(report.c_str(), 65534, 65534) != 0)
        return {};
    return report;
}

// The result follows the order of `wanted`, not the scan's own order by size, so a test can choose
// the order in which items reach remove(). A location that was not listed is left out without a
// word, which is why callers compare the count first.
std::vector<FoundFile> TestSystemJunk::scanned(const std::vector<Path>& wanted) const {
    std::vector<FoundFile> picked;
    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::system);
    for (const Path& location : wanted) {
        // Copied, because `items` ends with this function and the pointer would lead nowhere.
        if (const FoundFile* item = itemAt(items, location))
            picked.push_back(*item);
    }
    return picked;
}

void TestSystemJunk::scanListsWhatTheToolsTake() {
    if (!haveTool(kAptGet) || !haveTool(kJournalctl))
        QSKIP("apt-get or journalctl is not installed");
    const std::int64_t packageBytes = makePackageCache();
    Sandbox::makeText(archives() / "README", "not a package"); // apt-get takes it, but it is not counted
    const std::int64_t journalBytes = makeJournal();
    // "Own" goes by the file's owner and not by the number in its name. As root this file belongs
    // to user 0 and still counts as own, while the ".0." report below, given to nobody, counts as
    // another user's.
    const Path own = makeCrashReport("_usr_bin_editor.1000.crash", 12'000);
    // Not crash reports: a hidden lock, a companion marker, a link named like one.
    Sandbox::makeFile(crash() / ".lock", 4'000);
    Sandbox::makeFile(crash() / "_usr_bin_editor.1000.upload", 4'000);
    Sandbox::makeSymlink(own, crash() / "link.crash");
    const bool asRoot = ::geteuid() == 0;
    const Path other = asRoot ? makeCrashReport("_usr_sbin_daemon.0.crash", 16'000, true) : Path();

    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::system);
    // One item for the whole package cache, one for the whole journal and one for each crash
    // report: three, or four when another user's report could be made.
    QCOMPARE(items.size(), std::size_t(asRoot ? 4 : 3));
    // Largest first. Equal sizes are allowed, since small files can take the same number of
    // blocks.
    for (std::size_t i = 1; i < items.size(); ++i)
        QVERIFY(items[i - 1].size >= items[i].size);

    const FoundFile* packages = itemAt(items, archives());
    QVERIFY(packages != nullptr);
    // The README is not part of this figure, so the size shown can be a little less than what
    // apt-get really takes.
    QCOMPARE(packages->size, packageBytes);
    QCOMPARE(packages->group, SystemJunk::packageDownloadsGroup());
    QCOMPARE(*packages->note, QStringLiteral("Emptied by apt-get · Needs the administrator's permission"));
    QVERIFY(packages->needsPermission);

    const FoundFile* journalItem = itemAt(items, journal());
    QVERIFY(journalItem != nullptr);
    QCOMPARE(journalItem->size, journalBytes); // the archived files only, not the active one
    // No limit is stored in this test, so the note names the default. It is the same limit that
    // commands() expects as 30d when nothing was chosen.
    QCOMPARE(*journalItem->note,
             QStringLiteral("journalctl keeps the last 1 month · Needs the administrator's permission"));
    QVERIFY(journalItem->needsPermission);

    const FoundFile* ownItem = itemAt(items, own);
    QVERIFY(ownItem != nullptr);
    QCOMPARE(ownItem->size, Sandbox::allocated(own));
    QCOMPARE(*ownItem->note, QStringLiteral("Moved to the Trash"));
    QVERIFY(!ownItem->needsPermission);

    // What needs permission starts unticked, the user's own report ticked.
    QVERIFY(!CleanupScanner::tickedByDefault(CleanCategory::system, *packages));
    QVERIFY(!CleanupScanner::tickedByDefault(CleanCategory::system, *journalItem));
    QVERIFY(CleanupScanner::tickedByDefault(CleanCategory::system, *ownItem));

    if (asRoot) {
        const FoundFile* otherItem = itemAt(items, other);
        QVERIFY(otherItem != nullptr);
        QCOMPARE(*otherItem->note, QStringLiteral("Another user's · Needs the administrator's permission"));
        QVERIFY(otherItem->needsPermission);
        QVERIFY(!CleanupScanner::tickedByDefault(CleanCategory::system, *otherItem));
    }
    // Scanning asked nobody for anything.
    QVERIFY(m_pkexec->calls().isEmpty());
}

void TestSystemJunk::commands_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("keepDays"); // stored journalKeepDays; 0 for nothing stored
    QTest::addColumn<QStringList>("expected");
    // A placeholder, because QtTest calls the _data function before init(), when there is no
    // sandbox yet. commands() puts the real root in its place.
    const QString r = QStringLiteral("<root>");
    // Dir::Cache points apt-get at the made-up cache. Without it the command would empty the cache
    // of the machine running the tests.
    QTest::addRow("package cache") << "packages" << 0
                                   << QStringList{kAptGet, QStringLiteral("-o"),
                                                  QStringLiteral("Dir::Cache=") + r + "/var/cache/apt",
                                                  QStringLiteral("clean")};
    QTest::addRow("journal, nothing chosen")
        << "journal" << 0
        << QStringList{kJournalctl, QStringLiteral("--directory=") + r + "/var/log/journal",
                       QStringLiteral("--vacuum-time=30d")};
    QTest::addRow("journal, 2 weeks") << "journal" << 14
                                      << QStringList{kJournalctl,
                                                     QStringLiteral("--directory=") + r + "/var/log/journal",
                                                     QStringLiteral("--vacuum-time=14d")};
    QTest::addRow("journal, 3 months") << "journal" << 90
                                       << QStringList{kJournalctl,
                                                      QStringLiteral("--directory=") + r + "/var/log/journal",
                                                      QStringLiteral("--vacuum-time=90d")};
    // The "--" ends the options, so whatever follows it is taken as a file, even if its name
    // begins with a dash.
    QTest::addRow("another user's crash report")
        << "crash" << 0
        << QStringList{QStringLiteral("/usr/bin/rm"), QStringLiteral("--"), r + "/var/crash/_usr_sbin_daemon.0.crash"};
}

// The exact command pkexec is handed: an absolute program, its arguments pointed at the made-up root,
// the journal's limit as chosen in the settings.
void TestSystemJunk::commands() {
    QFETCH(QString, which);
    QFETCH(int, keepDays);
    QFETCH(QStringList, expected);
    if (which == QLatin1String("packages") && !haveTool(kAptGet))
        QSKIP("apt-get is not installed");
    if (which == QLatin1String("journal") && !haveTool(kJournalctl))
        QSKIP("journalctl is not installed");
    if (which == QLatin1String("crash") && ::geteuid() != 0)
        QSKIP("another user's file can only be made as root");
    // Stored before the scan, so the listing and the removal both see it. With 0 the setting stays
    // absent and the default is what gets tested.
    if (keepDays > 0)
        m_sandbox->setSetting(Preferences::journalKeepDays.name, QString::number(keepDays));
    // All three kinds are made in every row, but only the chosen one is scanned for and handed
    // over. A call about another kind would show up as a second call or a different command.
    makePackageCache();
    makeJournal();
    const Path other = makeCrashReport("_usr_sbin_daemon.0.crash", 16'000, true);
    const Path location = which == QLatin1String("packages")  ? archives()
                          : which == QLatin1String("journal") ? journal()
                                                              : other;
    const std::vector<FoundFile> items = scanned({location});
    QCOMPARE(items.size(), std::size_t(1));

    const SystemJunk::Removal removal = SystemJunk::remove(items);
    for (QString& argument : expected)
        argument.replace(QStringLiteral("<root>"), text(root()));
    const QList<QStringList> calls = m_pkexec->calls();
    QCOMPARE(calls.size(), 1);
    // The list is compared whole, so an added option or another order of the arguments fails, not
    // just a wrong program.
    QCOMPARE(calls.front(), expected);
    // The stand-in ran nothing: a cleaning it said was done freed nothing; a file still there failed.
    if (which == QLatin1String("crash")) {
        QCOMPARE(removal.result.failed, std::vector<Path>{other});
        QVERIFY(fs::exists(other));
    } else {
        QCOMPARE(removal.result.removed, std::vector<Path>{location});
        // 0 and not the scanned size: the amount freed has to be measured, and nothing got smaller
        // here. The item is still listed as removed, since the command said it had succeeded.
        QCOMPARE(removal.result.freed, 0);
    }
}

void TestSystemJunk::realToolsEmptyTheMadeUpSystem_data() {
    QTest::addColumn<QString>("which");
    QTest::addRow("apt-get clean") << "packages";
    QTest::addRow("journalctl vacuum") << "journal";
    QTest::addRow("rm") << "crash";
}

// pkexec's stand-in runs the real tools (as root in CI) against the made-up root: they take what
// they should there and nothing else.
void TestSystemJunk::realToolsEmptyTheMadeUpSystem() {
    QFETCH(QString, which);
    if (::geteuid() != 0)
        QSKIP("the real tools run as the administrator only when the tests run as root");
    if ((which == QLatin1String("packages") && !haveTool(kAptGet)) ||
        (which == QLatin1String("journal") && !haveTool(kJournalctl)))
        QSKIP("the tool is not installed");
    m_pkexec->runCommands();
    const std::int64_t packageBytes = makePackageCache();
    Path old;
    makeJournal(&old);
    // Measured now because the file will be gone when the figure is needed.
    const std::int64_t oldBytes = Sandbox::allocated(old);
    const Path other = makeCrashReport("_usr_sbin_daemon.0.crash", 16'000, true);
    // Lies in the cache folder beside apt's, so a command aimed one level too high would take it
    // as well.
    const Path kept = Sandbox::makeFile(root() / "var/cache/unrelated/keep.bin", 5'000);

    const Path location = which == QLatin1String("packages")  ? archives()
                          : which == QLatin1String("journal") ? journal()
                                                              : other;
    const std::vector<FoundFile> items = scanned({location});
    QCOMPARE(items.size(), std::size_t(1));
    const SystemJunk::Removal removal = SystemJunk::remove(items);
    // The location counts as removed although for the package cache and the journal it is a folder
    // that was emptied, not taken away.
    QCOMPARE(removal.result.removed, std::vector<Path>{location});
    QVERIFY(removal.failures.empty());
    QVERIFY(fs::exists(kept));

    if (which == QLatin1String("packages")) {
        QVERIFY(!fs::exists(archives() / "editor_1.2-1_amd64.deb"));
        QVERIFY(!fs::exists(archives() / "libfoo_3.0_all.deb"));
        QVERIFY(!fs::exists(archives() / "partial/viewer_2.0_amd64.deb"));
        // The measured amount equals the three packages, the unfinished one in partial/ among
        // them. That matches what the scan had promised.
        QCOMPARE(removal.result.freed, packageBytes);
        // The rest of the made-up system is as it was.
        QVERIFY(fs::exists(old));
        QVERIFY(fs::exists(other));
    } else if (which == QLatin1String("journal")) {
        // Older than the month kept: gone; the recent archive and the active journal stay.
        QVERIFY(!fs::exists(old));
        QVERIFY(fs::exists(journal() / kMachine / "system.journal"));
        // Less than the scanned size, which also counted the recent archive. A figure copied from
        // the listing would fail here.
        QCOMPARE(removal.result.freed, oldBytes);
        QVERIFY(fs::exists(archives() / "editor_1.2-1_amd64.deb"));
    } else {
        QVERIFY(!fs::exists(other));
        // The file is taken whole, so here the freed amount and the scanned size are the same.
        QCOMPARE(removal.result.freed, items.front().size);
        QVERIFY(fs::exists(archives() / "editor_1.2-1_amd64.deb"));
    }
}

void TestSystemJunk::refusalLeavesEverything_data() {
    // Both exit codes belong to pkexec itself, not to the tool it would have run, and both have to
    // end as a refusal rather than as a failed command.
    QTest::addColumn<int>("status");
    QTest::addRow("declined (126)") << 126;
    QTest::addRow("not authorised (127)") << 127;
}

// polkit says no: nothing that needs permission moves, nobody is asked twice, and the user's own
// crash report still goes to the Trash.
void TestSystemJunk::refusalLeavesEverything() {
    QFETCH(int, status);
    if (!haveTool(kAptGet) || !haveTool(kJournalctl))
        QSKIP("apt-get or journalctl is not installed");
    m_pkexec->exitWith(status);
    makePackageCache();
    Path old;
    makeJournal(&old);
    const Path own = makeCrashReport("_usr_bin_editor.1000.crash", 12'000);
    const bool asRoot = ::geteuid() == 0;
    const Path other = asRoot ? makeCrashReport("_usr_sbin_daemon.0.crash", 16'000, true) : Path();
    // The items that need permission come before the user's own report, so the own report is
    // reached after the refusal and shows that the refusal does not end the whole removal.
    std::vector<Path> wanted{archives(), journal(), own};
    if (asRoot)
        wanted.push_back(other);
    const std::vector<FoundFile> items = scanned(wanted);
    QCOMPARE(items.size(), wanted.size());

    const SystemJunk::Removal removal = SystemJunk::remove(items);
    // As root three items need permission, otherwise two. The first refusal answers for the rest,
    // which are reported as refused without being asked about.
    QCOMPARE(m_pkexec->calls().size(), 1); // the first question only
    QCOMPARE(removal.result.removed, std::vector<Path>{own});
    QCOMPARE(removal.movedToTrash, 1);
    // All but the own report: three of four items as root, two of three otherwise.
    QCOMPARE(removal.result.failed.size(), wanted.size() - 1);
    for (const SystemJunk::ItemFailure& failure : removal.failures)
        QCOMPARE(failure.failure, Failure::refused);
    // Refusals are kept apart from other failures, so an item must not turn up in both.
    QVERIFY(removal.result.failedOtherwise.empty());
    QVERIFY(fs::exists(archives() / "editor_1.2-1_amd64.deb"));
    QVERIFY(fs::exists(archives() / "partial/viewer_2.0_amd64.deb"));
    QVERIFY(fs::exists(old));
    if (asRoot)
        QVERIFY(fs::exists(other));
}

void TestSystemJunk::ownCrashReportGoesToTheTrash() {
    const Path own = makeCrashReport("_usr_bin_editor.1000.crash", 12'000);
    const std::vector<FoundFile> items = scanned({own});
    QCOMPARE(items.size(), std::size_t(1));
    const SystemJunk::Removal removal = SystemJunk::remove(items);
    QCOMPARE(removal.result.removed, std::vector<Path>{own});
    // Moving to the Trash counts with the size that was listed.
    QCOMPARE(removal.result.freed, items.front().size);
    QCOMPARE(removal.movedToTrash, 1);
    // Every removed item went to the Trash: Put Back knows where.
    QCOMPARE(removal.result.trashed.size(), std::size_t(1));
    QVERIFY(fs::exists(removal.result.trashed.front()));
    // The Trash is the sandbox's too, so the file has to be in its files folder, not merely
    // somewhere else.
    QVERIFY(removal.result.trashed.front().parent_path() == FileSystem::homeTrashFiles());
    QVERIFY(!fs::exists(own));
    QVERIFY(m_pkexec->calls().isEmpty());
}

void TestSystemJunk::othersCrashReportsThroughPkexec() {
    if (::geteuid() != 0)
        QSKIP("another user's file can only be made as root");
    m_pkexec->runCommands();
    const Path own = makeCrashReport("_usr_bin_editor.1000.crash", 12'000);
    const Path first = makeCrashReport("_usr_sbin_daemon.0.crash", 16'000, true);
    const Path second = makeCrashReport("_usr_sbin_other.0.crash", 8'000, true);
    // The user's own report stands between the two others on purpose: the two are not neighbours,
    // yet they have to go into one command.
    const std::vector<FoundFile> items = scanned({first, own, second});
    QCOMPARE(items.size(), std::size_t(3));
    const SystemJunk::Removal removal = SystemJunk::remove(items);
    // One question for both, the user's own never in it.
    QCOMPARE(m_pkexec->calls(),
             (QList<QStringList>{{QStringLiteral("/usr/bin/rm"), QStringLiteral("--"), text(first), text(second)}}));
    // The result keeps the order in which the items were given, although the two reports of the
    // other user were taken together and the own one separately.
    QCOMPARE(removal.result.removed, (std::vector<Path>{first, own, second}));
    QCOMPARE(removal.movedToTrash, 1);
    // In ownCrashReportGoesToTheTrash() this list had one entry. A single item removed for good is
    // enough to leave it empty, while movedToTrash still counts the one that was moved.
    QVERIFY(removal.result.trashed.empty()); // not all of them are in the Trash
    QVERIFY(!fs::exists(first) && !fs::exists(second) && !fs::exists(own));
    QVERIFY(fs::exists(FileSystem::homeTrashFiles() / own.filename()));
    QVERIFY(!fs::exists(FileSystem::homeTrashFiles() / first.filename()));
}

void TestSystemJunk::changedItemsStay_data() {
    QTest::addColumn<QString>("which");
    QTest::addRow("own crash report replaced") << "own";
    QTest::addRow("another user's crash report replaced") << "other";
    QTest::addRow("own crash report now another user's") << "given away";
    QTest::addRow("package cache folder replaced") << "packages";
}

// What holds the name after the scan is not what the user chose: it stays, and nobody is asked.
void TestSystemJunk::changedItemsStay() {
    QFETCH(QString, which);
    if ((which == QLatin1String("other") || which == QLatin1String("given away")) && ::geteuid() != 0)
        QSKIP("another user's file can only be made as root");
    if (which == QLatin1String("packages") && !haveTool(kAptGet))
        QSKIP("apt-get is not installed");
    m_pkexec->runCommands();
    makePackageCache();
    const Path own = makeCrashReport("_usr_bin_editor.1000.crash", 12'000);
    const Path other = ::geteuid() == 0 ? makeCrashReport("_usr_sbin_daemon.0.crash", 16'000, true) : Path();
    const Path location = which == QLatin1String("other")      ? other
                          : which == QLatin1String("packages") ? archives()
                                                               : own;
    // The scan comes before the change below, so the items describe what was there when the user
    // chose. remove() has to compare them with what is there now.
    const std::vector<FoundFile> items = scanned({location});
    QCOMPARE(items.size(), std::size_t(1));

    if (which == QLatin1String("packages")) {
        // The new package below brings a folder of the same name into being. Path and kind match
        // the scanned item; only the folder itself is another one.
        fs::rename(archives(), root() / "var/cache/apt/archives.old");
        Sandbox::makeFile(archives() / "new_1.0_amd64.deb", 4'000);
    } else if (which == QLatin1String("given away")) {
        // Same file, same name, same content: only the owner differs. Comparing the file's
        // identity alone would not notice, and the report would be handled as the user's own.
        QCOMPARE(::chown(own.c_str(), 65534, 65534), 0);
    } else {
        // Made while the listed one still exists, so that it cannot get the listed one's inode back.
        const std::string spare = location.filename().native() + ".new";
        QVERIFY(!makeCrashReport(spare.c_str(), 12'000, which == QLatin1String("other")).empty());
        // The rename puts the new report in the old one's place in one step. For the own report
        // the length is the same as before, 12'000 bytes, so the size gives nothing away.
        fs::rename(crash() / spare, location);
    }
    const SystemJunk::Removal removal = SystemJunk::remove(items);
    QVERIFY(removal.result.removed.empty());
    QCOMPARE(removal.result.failed, std::vector<Path>{location});
    // A changed item is in both lists: among all that failed, and among those that failed because
    // they changed.
    QCOMPARE(removal.result.failedChanged, std::vector<Path>{location});
    QCOMPARE(removal.failures.size(), std::size_t(1));
    QCOMPARE(removal.failures.front().failure, Failure::changed);
    QVERIFY(m_pkexec->calls().isEmpty());
    QVERIFY(fs::exists(location));
    if (which == QLatin1String("packages"))
        QVERIFY(fs::exists(archives() / "new_1.0_amd64.deb"));
    // A replaced report of the user's own must not be moved to the Trash either.
    QVERIFY(FileSystem::trashItems().empty());
}

void TestSystemJunk::managersActOnWhatTheyListAgain_data() {
    QTest::addColumn<QString>("story");
    QTest::addRow("all removed") << "removed";
    QTest::addRow("system ref gone from the fresh listing") << "gone";
    QTest::addRow("flatpak's helper refused") << "refused";
}

// The flatpak refs and snap revisions are listed by their managers, and removed only when a fresh
// listing still holds them; the user's own installation goes first, and after a refusal nothing more
// is asked.
void TestSystemJunk::managersActOnWhatTheyListAgain() {
    QFETCH(QString, story);
    const Path data = m_sandbox->dataHome();
    // The sizes differ on purpose: 70'000 here, 90'000 for the system ref and 50'000 for the snap.
    // The scan thus lists the system ref first, while removal has to begin with this one, so the
    // two orders cannot be confused.
    SystemPackages::UnusedRef user{QStringLiteral("runtime/org.example.Platform/x86_64/23.08"),
                                   QStringLiteral("org.example.Platform"),
                                   QStringLiteral("user"),
                                   false,
                                   data / "flatpak",
                                   data / "flatpak/runtime/org.example.Platform/x86_64/23.08/aaaa",
                                   70'000};
    SystemPackages::UnusedRef system{QStringLiteral("runtime/org.example.Sdk/x86_64/22.08"),
                                     QStringLiteral("org.example.Sdk"),
                                     QStringLiteral("default"),
                                     true,
                                     root() / "var/lib/flatpak",
                                     root() / "var/lib/flatpak/runtime/org.example.Sdk/x86_64/22.08/bbbb",
                                     90'000};
    SystemPackages::SnapRevision snap{QStringLiteral("example-app"), QStringLiteral("42"), QStringLiteral("1.4"),
                                      root() / "snap/example-app/42", 50'000};
    // Counts how often the flatpak refs are listed: once for the scan, then again when remove()
    // looks afresh.
    int listings = 0;
    std::vector<QString> asked;
    // Replaces the empty hooks from init(). The lambdas refer to this function's variables, so
    // they may be called only until it returns, and cleanup() takes them back right after.
    SystemJunk::detail::setManagers(SystemJunk::detail::Managers{
        [&] {
            ++listings;
            // The second listing is the fresh one a removal makes.
            if (story == QLatin1String("gone") && listings > 1)
                return std::vector<SystemPackages::UnusedRef>{user};
            return std::vector<SystemPackages::UnusedRef>{user, system};
        },
        [&](const SystemPackages::UnusedRef& ref) {
            // Noted before the outcome is decided, so `asked` also holds a request that is then
            // refused.
            asked.push_back(ref.ref);
            if (story == QLatin1String("refused") && ref.systemInstallation)
                return SystemPackages::Outcome{false, true, QStringLiteral("Not authorized")};
            // The first value says that it was done, the second that permission was refused, and
            // the third is the message to pass on.
            return SystemPackages::Outcome{true, false, {}};
        },
        [&] { return std::vector<SystemPackages::SnapRevision>{snap}; },
        [&](const SystemPackages::SnapRevision& revision) {
            asked.push_back(revision.name + QLatin1Char('/') + revision.revision);
            return SystemPackages::Outcome{true, false, {}};
        },
    });

    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::system);
    QCOMPARE(items.size(), std::size_t(3));
    QCOMPARE(items[0].url, system.deployPath); // largest first
    QCOMPARE(*items[0].note,
             QStringLiteral("org.example.Sdk · Removed by Flatpak · Needs the administrator's permission"));
    QVERIFY(items[0].needsPermission);
    QCOMPARE(items[1].url, user.deployPath);
    QCOMPARE(*items[1].note, QStringLiteral("org.example.Platform · Removed by Flatpak"));
    QVERIFY(!items[1].needsPermission);
    QCOMPARE(items[2].url, snap.mountPath);
    QCOMPARE(*items[2].note,
             QStringLiteral("example-app 1.4, revision 42 · Removed by snapd · Needs the administrator's permission"));
    QVERIFY(items[2].needsPermission);
    // No file was made at any of these locations, so the size can come only from the manager's
    // listing.
    QCOMPARE(items[2].size, 50'000);

    const SystemJunk::Removal removal = SystemJunk::remove(items);
    QVERIFY(m_pkexec->calls().isEmpty()); // the managers ask for themselves
    if (story == QLatin1String("removed")) {
        // The order of asking differs from the order of the items: the user's ref comes first
        // although the system ref is listed above it. The result on the next line is in the items'
        // order again.
        QCOMPARE(asked, (std::vector<QString>{user.ref, system.ref, QStringLiteral("example-app/42")}));
        QCOMPARE(removal.result.removed, (std::vector<Path>{system.deployPath, user.deployPath, snap.mountPath}));
        // The listed sizes added up: 90'000 + 70'000 + 50'000.
        QCOMPARE(removal.result.freed, 210'000);
        QVERIFY(removal.failures.empty());
    } else if (story == QLatin1String("gone")) {
        // The system ref is missing from the second listing, so its manager is never asked about
        // it. Unlike a refusal, this does not stop what follows: the snap is still removed.
        QCOMPARE(asked, (std::vector<QString>{user.ref, QStringLiteral("example-app/42")}));
        QCOMPARE(removal.failures.size(), std::size_t(1));
        QCOMPARE(removal.failures.front(),
                 (SystemJunk::ItemFailure{system.deployPath, Actor::flatpak, Failure::changed, {}}));
    } else {
        // The snap is not in this list: after flatpak's refusal snapd is not asked any more.
        QCOMPARE(asked, (std::vector<QString>{user.ref, system.ref}));
        QCOMPARE(removal.result.removed, std::vector<Path>{user.deployPath});
        QCOMPARE(removal.failures.size(), std::size_t(2));
        QCOMPARE(removal.failures[0], (SystemJunk::ItemFailure{system.deployPath, Actor::flatpak, Failure::refused,
                                                               QStringLiteral("Not authorized")}));
        // Reported as refused like the system ref, but without a message, because nobody was asked
        // and there are no words to pass on.
        QCOMPARE(removal.failures[1], (SystemJunk::ItemFailure{snap.mountPath, Actor::snapd, Failure::refused, {}}));
    }
}

void TestSystemJunk::missingPkexecAsksNothing() {
    if (!haveTool(kAptGet))
        QSKIP("apt-get is not installed");
    makePackageCache();
    const std::vector<FoundFile> items = scanned({archives()});
    QCOMPARE(items.size(), std::size_t(1));
    // Taken away only after the scan, so the item is listed as usual and the removal is the first
    // to notice.
    fs::remove(root() / "usr/bin/pkexec");
    const SystemJunk::Removal removal = SystemJunk::remove(items);
    QCOMPARE(removal.result.failed, std::vector<Path>{archives()});
    // "Unavailable" is kept apart from "refused": nobody said no, there was just no way to ask.
    // The message has to name the missing program.
    QCOMPARE(removal.failures.front().failure, Failure::unavailable);
    QVERIFY(removal.failures.front().message.contains(QLatin1String("pkexec")));
    QVERIFY(fs::exists(archives() / "editor_1.2-1_amd64.deb"));
}

void TestSystemJunk::diskUsageAnswer_data() {
    QTest::addColumn<QByteArray>("output");
    // -1 can stand for "no figure" because a real amount is never negative.
    QTest::addColumn<qint64>("bytes"); // -1: no figure
    // 3.9 x 1024 x 1024 x 1024 is 4187593113.6. The cast drops the fraction, so the parser has to
    // cut it off as well rather than round up.
    QTest::addRow("gigabytes") << QByteArray("Archived and active journals take up 3.9G in the file system.\n")
                               << qint64(3.9 * 1024 * 1024 * 1024);
    // The figure is not on the first line, so the parser has to get past the hint.
    QTest::addRow("megabytes, after a hint")
        << QByteArray("Hint: You are currently not seeing messages from other users.\n"
                      "Archived and active journals take up 512.0M in the file system.\n")
        << qint64(512) * 1024 * 1024;
    // The number has no decimal point here: 8 x 1024 = 8192.
    QTest::addRow("whole kilobytes") << QByteArray("Journals take up 8K in the file system.") << qint64(8192);
    QTest::addRow("bytes") << QByteArray("Archived and active journals take up 120B in the file system.")
                           << qint64(120);
    // A number without a unit is taken as bytes.
    QTest::addRow("no unit") << QByteArray("Journals take up 4096 in the file system.") << qint64(4096);
    QTest::addRow("no figure") << QByteArray("No journal files were found.") << qint64(-1);
    QTest::addRow("empty") << QByteArray() << qint64(-1);
    // 99 x 2^60 is about 1.1 x 10^20, while a signed 64-bit count ends near 9.2 x 10^18. The
    // answer has to be no figure at all instead of an overflowed one.
    QTest::addRow("beyond a byte count") << QByteArray("Journals take up 99.0E in the file system.") << qint64(-1);
}

// The one figure read from journalctl's words on a real system.
void TestSystemJunk::diskUsageAnswer() {
    QFETCH(QByteArray, output);
    QFETCH(qint64, bytes);
    const std::optional<std::int64_t> parsed = SystemJunk::detail::parseDiskUsage(output);
    // Turning a missing value into -1 lets one comparison serve the rows with a figure and those
    // without.
    QCOMPARE(parsed.value_or(-1), bytes);
}

QTEST_GUILESS_MAIN(TestSystemJunk)
#include "test_systemjunk.moc"
