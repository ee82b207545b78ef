// The flatpak source of applications on real installations the flatpak command made offline: what it lists
// of the user's and the system-wide installation (names from AppStream data, else the desktop entry, else
// the id; icons; the current branch), finding one, telling whether one runs, and removing one.
// The module's error mapping is read directly; its GLib headers come before any Qt header.
#include "apps/linux/FlatpakErrors.h"
#include "apps/linux/GLibOwned.h"

#include "FlatpakFixture.h"
#include "Process.h"
#include "Sandbox.h"
#include "apps/linux/FlatpakHooks.h"
#include "apps/linux/ModuleSources.h"
#include "apps/linux/Sources.h"
#include "fs/Entries.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>

using AppSources::Removal;

// QVariant carries the table's values from addColumn to QFETCH, and it needs the enum registered
// as a metatype before the first use of Removal as a column type.
Q_DECLARE_METATYPE(Removal)

namespace {

constexpr const char* kEditor = "org.fixture.Editor"; // AppStream data, a desktop entry, every icon
constexpr const char* kViewer = "org.fixture.Viewer"; // AppStream data, PNG icons only
constexpr const char* kDesk = "org.fixture.Desk";     // a desktop entry only
constexpr const char* kBare = "org.fixture.Bare";     // nothing but its command
constexpr const char* kTwoBranches = "org.fixture.Branched";

// Each entry leaves out something different, so a wrong fallback shows up in the listing. The icon
// orders are mixed too: the Editor has "scalable" in the middle and the Viewer has its largest PNG
// first, so neither taking the first icon nor taking the last would give the icons the listing
// test expects.
const std::vector<FlatpakFixture::App> kApps = {
    {.id = kEditor,
     .name = "Fixture Editor",
     .version = "3.1",
     .desktopName = "Editor From Entry",
     .wmClass = "editor-window",
     .iconSizes = {"64x64", "scalable", "128x128"}},
    {.id = kViewer, .name = "Fixture Viewer", .version = "0.9", .iconSizes = {"128x128", "64x64"}},
    {.id = kDesk, .desktopName = "Desk From Entry"},
    {.id = kBare},
    {.id = kTwoBranches, .name = "Two Branches", .branches = {"stable", "beta"}},
};

// Flatpak keeps the user's installation in the flatpak folder of the data home. This builds the
// path and creates nothing, which lets a test name an installation that does not exist.
Path userInstallation(const Sandbox& sandbox) {
    return sandbox.dataHome() / "flatpak";
}

// The default system-wide location, moved below the sandbox's own root so that the machine's real
// /var/lib/flatpak is not the one meant.
Path systemInstallation(const Sandbox& sandbox) {
    return sandbox.systemRoot() / "var/lib/flatpak";
}

// Indexes a listing so that rows can be checked without relying on their order. emplace keeps the
// first entry when an id comes twice, so the map's size counts distinct ids and not rows.
std::map<QString, AppInfo> byId(const std::vector<AppInfo>& apps) {
    std::map<QString, AppInfo> map;
    for (const AppInfo& app : apps)
        map.emplace(app.bundleID, app);
    return map;
}

// Where a removal is asked for, relative to where the application really is.
enum class Asked { anotherAppsInstallation, noInstallation, unknownInstallation };

// Whose error a table row makes.
enum class Domain { flatpak, io, dbus, remote };

// Sets the source and the id alone; the installation, the url and the ref stay at their defaults.
// A question asked with this value has to be answered from the id.
AppInfo flatpakNamed(const QString& id) {
    AppInfo app;
    app.source = AppSource::flatpak;
    app.bundleID = id;
    return app;
}

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, after the anonymous
// namespace is closed and before a data function uses the type as a column.
Q_DECLARE_METATYPE(Asked)
Q_DECLARE_METATYPE(Domain)

class TestFlatpakApps final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listsEveryInstallation();
    void nameFallsBack_data();
    void nameFallsBack();
    void unreadableInstallationContributesNothing_data();
    void unreadableInstallationContributesNothing();
    void listsTheCurrentBranchOnly_data();
    void listsTheCurrentBranchOnly();
    void findsByIdOrRef_data();
    void findsByIdOrRef();
    void runsWhileAnInstanceOfItRuns_data();
    void runsWhileAnInstanceOfItRuns();
    void planAllowsWhatWeCanChange_data();
    void planAllowsWhatWeCanChange();
    void uninstallRemovesThatAppAlone();
    void listingGoesOnWhileARemovalRuns();
    void uninstallElsewhereRemovesNothing_data();
    void uninstallElsewhereRemovesNothing();
    void uninstallReportsProgress();
    void cancelledBeforeItRunsRemovesNothing();
    void cancelDuringTheRemovalLeavesAWholeState_data();
    void cancelDuringTheRemovalLeavesAWholeState();
    void errorsMapByDomainAndCode_data();
    void errorsMapByDomainAndCode();

private:
    // Builds a full ref, for example app/org.fixture.Editor/x86_64/stable on a 64-bit PC. The
    // architecture is empty until initTestCase has run; Qt Test calls that before any data
    // function, so tables may use this as well.
    QString refOf(const char* id, const char* branch = "stable") const {
        return QStringLiteral("app/%1/%2/%3").arg(QLatin1String(id), m_arch, QLatin1String(branch));
    }

    // Built once in initTestCase and shared by the tests, which install from it into a Sandbox of
    // their own. What one test installs or removes is therefore not seen by the next.
    std::unique_ptr<FlatpakFixture> m_flatpaks;
    QString m_arch;
    // Lives as long as the test object because the path GLib remembers must stay valid for the
    // whole process. Sharing it between rows means that whoever writes instances here has to clear
    // them again.
    QTemporaryDir m_runtimeDir; // XDG_RUNTIME_DIR, where flatpak keeps its running instances
};

void TestFlatpakApps::initTestCase() {
    // GLib reads XDG_RUNTIME_DIR once per process: set before anything asks.
    QVERIFY(m_runtimeDir.isValid());
    ::setenv("XDG_RUNTIME_DIR", m_runtimeDir.path().toUtf8().constData(), 1);
    // Refs contain the architecture, so it is asked of the flatpak command instead of being
    // written down. The output ends in a newline, which would break every ref if it were not
    // trimmed. A failure here fails initTestCase, and Qt Test then runs none of the tests.
    const ProcessRun arch = runProcess(QStringLiteral("flatpak"), {QStringLiteral("--default-arch")});
    QCOMPARE(arch.exitCode, 0);
    m_arch = QString::fromUtf8(arch.out).trimmed();
    m_flatpaks = std::make_unique<FlatpakFixture>(kApps);
    QVERIFY2(m_flatpaks->error().isEmpty(), qPrintable(m_flatpaks->error()));
}

// Two applications for the user and one system-wide, with everything the listing reads.
void TestFlatpakApps::listsEveryInstallation() {
    // Comes first because both installation paths are derived from it, and it has to outlive
    // everything installed below them.
    Sandbox sandbox;
    const Path user = userInstallation(sandbox);
    const Path system = systemInstallation(sandbox);
    QVERIFY(m_flatpaks->installInto(user, kEditor));
    QVERIFY(m_flatpaks->installInto(user, kViewer));
    QVERIFY(m_flatpaks->installInto(system, kDesk));

    // The listing is given no paths: it has to find both installations by itself, and the count of
    // three shows that nothing from outside the sandbox came in.
    const std::map<QString, AppInfo> apps = byId(Flatpaks::apps());
    QCOMPARE(apps.size(), std::size_t(3));
    struct Expected {
        const char* id;
        Path installation;
        const char* name;
        const char* version;
        Path icon; // relative to the installation's exported hicolor theme; empty: none
        QStringList aliases;
    };
    // The Editor's scalable icon wins over its 128x128 PNG, and the Viewer's 128x128 wins over its
    // 64x64. The window class comes before "start" in the aliases, and the order counts because
    // the string lists are compared element by element. The Desk has no AppStream data and no
    // icons, so its version and icon are expected empty.
    const Expected expected[] = {
        {kEditor, user, "Fixture Editor", "3.1", "scalable/apps/org.fixture.Editor.svg", {"editor-window", "start"}},
        {kViewer, user, "Fixture Viewer", "0.9", "128x128/apps/org.fixture.Viewer.png", {"start"}},
        {kDesk, system, "Desk From Entry", "", Path(), {"start"}},
    };
    for (const Expected& row : expected) {
        const QString id = QLatin1String(row.id);
        // Checked before at(), which would throw on a missing id; this way the failure message
        // names the application that was not listed.
        QVERIFY2(apps.contains(id), row.id);
        const AppInfo& app = apps.at(id);
        QCOMPARE(app.source, AppSource::flatpak);
        // The url is the application's folder, app/<id>, which sits above its architectures and
        // branches. It is not the folder of one deployed branch.
        QCOMPARE(app.url, row.installation / "app" / row.id);
        QVERIFY(FileSystem::isDirectory(app.url));
        QCOMPARE(app.installation, row.installation);
        QCOMPARE(app.managerID, refOf(row.id));
        QCOMPARE(app.name, QString::fromUtf8(row.name));
        QCOMPARE(app.version, QString::fromUtf8(row.version));
        // The exact size is left open; it has to be known and more than nothing.
        QVERIFY(app.size.has_value());
        QVERIFY(*app.size > 0);
        // "No icon" has to stay an empty path. Joining an empty path to the theme folder would
        // give the folder itself, and the comparison would then expect a folder as the icon.
        const Path icon = row.icon.empty() ? Path() : row.installation / "exports/share/icons/hicolor" / row.icon;
        QCOMPARE(app.icon, icon);
        // A well-formed path is not enough: the exported icon has to be there on disk.
        QVERIFY(icon.empty() || FileSystem::info(icon).has_value());
        QCOMPARE(app.aliases, row.aliases);
        QVERIFY(!app.lastUsed.has_value());
        QVERIFY(!app.required);
    }
}

void TestFlatpakApps::nameFallsBack_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    // The Editor has both names, "Fixture Editor" and "Editor From Entry", so this row fails if
    // the desktop entry is asked first. The next two rows take away one source at a time, and the
    // version goes with the AppStream data.
    QTest::addRow("AppStream name before the desktop entry's") << kEditor << "Fixture Editor"
                                                               << "3.1";
    QTest::addRow("no AppStream data: the desktop entry's") << kDesk << "Desk From Entry"
                                                            << "";
    QTest::addRow("neither: the id") << kBare << kBare << "";
}

void TestFlatpakApps::nameFallsBack() {
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, version);
    Sandbox sandbox;
    QVERIFY(m_flatpaks->installInto(userInstallation(sandbox), id.toStdString()));
    const std::vector<AppInfo> apps = Flatpaks::apps();
    // With one application installed there is exactly one row. The check also guards front(),
    // which is undefined on an empty vector.
    QCOMPARE(apps.size(), std::size_t(1));
    QCOMPARE(apps.front().bundleID, id);
    QCOMPARE(apps.front().name, name);
    QCOMPARE(apps.front().version, version);
}

// The first two rows break one installation and leave the other whole, so they show that a failure
// on one side does not hide the applications on the other. The last row expects an empty list, not
// an error.
void TestFlatpakApps::unreadableInstallationContributesNothing_data() {
    QTest::addColumn<bool>("userBroken");
    QTest::addColumn<bool>("systemBroken");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("user installation unreadable") << true << false << QStringList{kDesk};
    QTest::addRow("system-wide installation unreadable") << false << true << QStringList{kEditor};
    QTest::addRow("both unreadable") << true << true << QStringList{};
}

void TestFlatpakApps::unreadableInstallationContributesNothing() {
    QFETCH(bool, userBroken);
    QFETCH(bool, systemBroken);
    QFETCH(QStringList, expected);
    Sandbox sandbox;
    // The side that is not broken gets a real application. Otherwise an empty listing would
    // satisfy the rows about a single failure too.
    if (userBroken)
        FlatpakFixture::makeBroken(userInstallation(sandbox));
    else
        QVERIFY(m_flatpaks->installInto(userInstallation(sandbox), kEditor));
    if (systemBroken)
        FlatpakFixture::makeBroken(systemInstallation(sandbox));
    else
        QVERIFY(m_flatpaks->installInto(systemInstallation(sandbox), kDesk));
    QStringList ids;
    for (const AppInfo& app : Flatpaks::apps())
        ids.append(app.bundleID);
    // No row expects more than one id, so the order of the two installations plays no part here.
    QCOMPARE(ids, expected);
    // The broken repository is left as it was: listing sets nothing up.
    if (userBroken)
        QVERIFY(!FileSystem::isDirectory(userInstallation(sandbox) / "repo"));
    if (systemBroken)
        QVERIFY(!FileSystem::isDirectory(systemInstallation(sandbox) / "repo"));
}

void TestFlatpakApps::listsTheCurrentBranchOnly_data() {
    QTest::addColumn<QString>("current");
    QTest::addRow("stable") << "stable";
    QTest::addRow("beta") << "beta";
}

void TestFlatpakApps::listsTheCurrentBranchOnly() {
    QFETCH(QString, current);
    Sandbox sandbox;
    // Both branches are installed in both rows and makeCurrent alone differs. The answer therefore
    // has to follow what is marked current, since a fixed choice such as the first branch or
    // "stable" would fail one of the rows.
    QVERIFY(m_flatpaks->installInto(userInstallation(sandbox), kTwoBranches));
    QVERIFY(m_flatpaks->makeCurrent(userInstallation(sandbox), kTwoBranches, current.toStdString()));
    const std::vector<AppInfo> apps = Flatpaks::apps();
    // Two deployed branches still make one row: an application is listed once, not once for each
    // branch.
    QCOMPARE(apps.size(), std::size_t(1));
    // The branch shows in the ref, for example app/org.fixture.Branched/<arch>/beta. The url
    // checked next is the same for both rows because the application's folder holds all its
    // branches.
    QCOMPARE(apps.front().managerID, refOf(kTwoBranches, current.toUtf8().constData()));
    QCOMPARE(apps.front().url, userInstallation(sandbox) / "app" / kTwoBranches);
    QCOMPARE(apps.front().name, QStringLiteral("Two Branches"));
}

void TestFlatpakApps::findsByIdOrRef_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found"); // its id; empty: none
    QTest::addRow("id of the user's") << kEditor << kEditor;
    QTest::addRow("id of a system-wide one") << kDesk << kDesk;
    QTest::addRow("full ref") << refOf(kEditor) << kEditor;
    // The id matches but the stable branch is what is installed. A ref has to match as a whole and
    // does not fall back to the id inside it.
    QTest::addRow("ref of another branch") << refOf(kEditor, "beta") << "";
    QTest::addRow("unknown id") << "org.fixture.Missing"
                                << "";
    // An id has to match in full: "org.fixture" begins both installed ids and must still find
    // neither. The display name in the next row is no key either.
    QTest::addRow("part of an id") << "org.fixture"
                                   << "";
    QTest::addRow("its name") << "Fixture Editor"
                              << "";
    QTest::addRow("empty") << ""
                           << "";
}

void TestFlatpakApps::findsByIdOrRef() {
    QFETCH(QString, text);
    QFETCH(QString, found);
    Sandbox sandbox;
    QVERIFY(m_flatpaks->installInto(userInstallation(sandbox), kEditor));
    QVERIFY(m_flatpaks->installInto(systemInstallation(sandbox), kDesk));
    const std::optional<AppInfo> app = Flatpaks::find(text);
    // An empty expectation means that nothing may be found, so presence is compared first and the
    // optional is read only when it holds a value.
    QCOMPARE(app.has_value(), !found.isEmpty());
    if (app) {
        QCOMPARE(app->bundleID, found);
        QCOMPARE(app->source, AppSource::flatpak);
        // The very row the listing has.
        QCOMPARE(*app, byId(Flatpaks::apps()).at(found));
    }
}

// flatpak keeps one folder a running sandbox in $XDG_RUNTIME_DIR/.flatpak: its info (the application)
// and the pid of its outermost process. Without a .ref lock file libflatpak never tidies one away.
// The pid counts only when the process it names sees that instance's .flatpak-info at its root, as a
// sandbox does: a pid file left behind names whatever process took the number next.
void TestFlatpakApps::runsWhileAnInstanceOfItRuns_data() {
    QTest::addColumn<QString>("instanceApp"); // empty: no instance
    QTest::addColumn<QString>("pid");         // the pid file's content; empty: no pid file
    QTest::addColumn<bool>("running");
    // The test's own pid: certainly alive, but with no .flatpak-info of this instance at its root.
    // It shows that being alive is not enough to count as running.
    const QString alive = QString::number(::getpid());
    // "sandbox" is a marker, not a pid. The test replaces it with the number of a process it
    // starts for this row.
    QTest::addRow("its instance runs") << kEditor << "sandbox" << true;
    QTest::addRow("its instance names a live process that is no sandbox") << kEditor << alive << false;
    QTest::addRow("no instance") << "" << alive << false;
    QTest::addRow("another application's instance") << kViewer << "sandbox" << false;
    // Linux hands out pids up to 4194304 at most, so INT_MAX, 2147483647, is a number no process
    // can have.
    QTest::addRow("its instance has ended") << kEditor << QString::number(INT_MAX) << false;
    QTest::addRow("its instance has no pid") << kEditor << "" << false;
}

void TestFlatpakApps::runsWhileAnInstanceOfItRuns() {
    QFETCH(QString, instanceApp);
    QFETCH(QString, pid);
    QFETCH(bool, running);
    // A stand-in for a sandbox: a process whose root is a folder of its own, holding the instance's
    // .flatpak-info and the system's /usr, bound in a private mount namespace.
    QTemporaryDir rootDir;
    // Declared after rootDir and so destroyed before it: should the test return early, the process
    // is ended before the folder it uses as its root is removed.
    QProcess sandboxed;
    if (pid == u"sandbox") {
        // Mounting and chroot need privileges. The skip ends this row alone; the rows that need no
        // sandbox still run for an ordinary user.
        if (::geteuid() != 0)
            QSKIP("needs root: a stand-in sandbox is a process in a root folder of its own (chroot)");
        const std::string root = rootDir.path().toStdString();
        // The file has to be in place before the process is offered as a sandbox, and its
        // instance-id has to agree with the instance folder "1234" made further down.
        Sandbox::makeText(Path(root) / ".flatpak-info",
                          "[Application]\nname=" + QString(kEditor).toStdString() + "\n[Instance]\ninstance-id=1234\n");
        // Each step replaces itself by exec, from unshare through sh and chroot to sleep, so the
        // pid QProcess knows is the one whose root has changed. The bind mount exists in the
        // private namespace alone: removing rootDir later meets an empty usr folder, not the
        // system's. The second "sh" fills $0, which makes the folder $1. A missing /lib64 does not
        // end the script, since set -e ignores a failed test on the left of &&.
        sandboxed.start(QStringLiteral("unshare"),
                        {QStringLiteral("-m"), QStringLiteral("sh"), QStringLiteral("-c"),
                         QStringLiteral("set -e; mkdir -p \"$1/usr\"; mount --bind /usr \"$1/usr\"; "
                                        "for d in bin lib lib64 sbin; do [ -e /$d ] && ln -s usr/$d \"$1/$d\"; done; "
                                        "exec chroot \"$1\" /usr/bin/sh -c 'echo ready; exec sleep 600'"),
                         QStringLiteral("sh"), rootDir.path()});
        // This tells no more than that unshare was started. Mounting and changing the root come
        // after it and can still fail.
        QVERIFY(sandboxed.waitForStarted());
        // "ready" comes from inside the new root.
        QByteArray said;
        // Output may arrive in pieces, so it is gathered until a newline. The loop also ends when
        // the process exits or stays silent for a minute, and the comparison after it then turns
        // the row into a skip.
        while (!said.contains('\n') && sandboxed.waitForReadyRead(60000))
            said += sandboxed.readAllStandardOutput();
        if (said != "ready\n")
            QSKIP("cannot make a process with a root of its own here");
        pid = QString::number(sandboxed.processId());
    }
    const Path instances = Path(m_runtimeDir.path().toStdString()) / ".flatpak";
    // The runtime folder is shared by all rows, so an instance left by an earlier one would
    // otherwise answer for this one.
    std::filesystem::remove_all(instances);
    // With no instance application nothing is written at all, not even the folder, and the row's
    // pid goes unused.
    if (!instanceApp.isEmpty()) {
        const Path instance = instances / "1234";
        Sandbox::makeText(instance / "info", "[Application]\nname=" + instanceApp.toStdString() +
                                                 "\nruntime=runtime/org.fixture.Platform/x86_64/1\n");
        // An empty pid leaves the file out, which is the case of an instance that has no pid, and
        // not one whose pid file is empty.
        if (!pid.isEmpty())
            Sandbox::makeText(instance / "pid", pid.toStdString());
    }
    // The answer is kept and compared last. QCOMPARE returns from the function on failure, and the
    // instance folder would then stay behind.
    const bool answer = Flatpaks::isRunning(flatpakNamed(kEditor));
    std::filesystem::remove_all(instances);
    // Rows without a sandbox never started the process, so there is nothing to stop. Waiting after
    // the kill makes sure it is gone before its root folder is removed.
    if (sandboxed.state() != QProcess::NotRunning) {
        sandboxed.kill();
        sandboxed.waitForFinished();
    }
    QCOMPARE(answer, running);
}

void TestFlatpakApps::planAllowsWhatWeCanChange_data() {
    QTest::addColumn<bool>("systemWide");
    QTest::addRow("user installation") << false;
    // Under a system root its stand-in is changed directly, never through the real system helper.
    QTest::addRow("system-wide under a system root") << true;
}

void TestFlatpakApps::planAllowsWhatWeCanChange() {
    QFETCH(bool, systemWide);
    Sandbox sandbox;
    QVERIFY(m_flatpaks->installInto(systemWide ? systemInstallation(sandbox) : userInstallation(sandbox), kEditor));
    const std::optional<AppInfo> app = Flatpaks::find(kEditor);
    QVERIFY(app.has_value());
    // A default Plan is the plain yes: possible, with no problem to report. Comparing the whole
    // value catches any condition added to it.
    QCOMPARE(Flatpaks::plan(*app), AppSources::Plan{});
    // Anything else is not a flatpak it can remove.
    AppInfo bundle = *app;
    // Only the source differs from the plan that was just allowed, so the refusal can rest on
    // nothing else. It has to come with words to show.
    bundle.source = AppSource::bundle;
    const AppSources::Plan refused = Flatpaks::plan(bundle);
    QVERIFY(!refused.possible);
    QVERIFY(!refused.problem.isEmpty());
}

void TestFlatpakApps::uninstallRemovesThatAppAlone() {
    Sandbox sandbox;
    const Path user = userInstallation(sandbox);
    const Path system = systemInstallation(sandbox);
    QVERIFY(m_flatpaks->installInto(user, kEditor));
    QVERIFY(m_flatpaks->installInto(user, kViewer));
    QVERIFY(m_flatpaks->installInto(system, kDesk));
    // The value is kept beyond the removal on purpose: the second uninstall below is asked with
    // the same, by then outdated, details.
    const std::optional<AppInfo> editor = Flatpaks::find(kEditor);
    QVERIFY(editor.has_value());

    QCOMPARE(Flatpaks::uninstall(*editor), (AppSources::ManagerResult{Removal::removed, QString()}));
    QStringList ids;
    for (const AppInfo& app : Flatpaks::apps())
        ids.append(app.bundleID);
    // Sorted because the two remaining applications come from different installations, and the
    // order between those is not what is tested.
    ids.sort();
    QCOMPARE(ids, (QStringList{kDesk, kViewer}));
    // The flatpak command agrees, for both installations.
    QCOMPARE(m_flatpaks->listedBy(user), std::optional<QStringList>(QStringList{kViewer}));
    QCOMPARE(m_flatpaks->listedBy(system), std::optional<QStringList>(QStringList{kDesk}));
    // The exports have to follow the application: its icon leaves the shared theme while the
    // Viewer's, in the same theme, stays.
    QVERIFY(!FileSystem::exists(user / "exports/share/icons/hicolor/scalable/apps/org.fixture.Editor.svg"));
    QVERIFY(FileSystem::exists(user / "exports/share/icons/hicolor/128x128/apps/org.fixture.Viewer.png"));

    // A second time there is nothing left to remove.
    const AppSources::ManagerResult again = Flatpaks::uninstall(*editor);
    // Removing what is no longer there gives "gone" and not "failed", so a repeated request can be
    // told from one that went wrong.
    QCOMPARE(again.status, Removal::gone);
    QCOMPARE(m_flatpaks->listedBy(user), std::optional<QStringList>(QStringList{kViewer}));
}

// A removal may wait on the administrator's password for as long as the prompt stays open: from the
// moment its transaction runs, the listings (every app list, the Leftovers scan) go on without it.
void TestFlatpakApps::listingGoesOnWhileARemovalRuns() {
    Sandbox sandbox;
    const Path user = userInstallation(sandbox);
    QVERIFY(m_flatpaks->installInto(user, kEditor));
    QVERIFY(m_flatpaks->installInto(user, kViewer));
    const std::optional<AppInfo> editor = Flatpaks::find(kEditor);
    QVERIFY(editor.has_value());

    int operations = 0;
    bool lockFree = false;
    QStringList listedMeanwhile;
    // The hook is shared state and holds references to this function's locals. It has to be
    // cleared before they go out of scope, and this is done right after the removal, ahead of any
    // check that could return early.
    Flatpaks::setOperationStartedHook([&] {
        ++operations;
        // Asked from another thread, as the overview's scans ask, while this one is inside the
        // transaction. The lock is tried, never waited for: held, the test fails instead of hanging.
        std::thread other([&] {
            lockFree = Flatpaks::queryLock().try_lock();
            if (!lockFree)
                return;
            // Given back before the listing, so that apps() starts with the lock free, as it would
            // for any other caller.
            Flatpaks::queryLock().unlock();
            for (const AppInfo& app : Flatpaks::apps())
                listedMeanwhile.append(app.bundleID);
        });
        // Joining inside the hook holds the transaction at this point until the listing is
        // complete. It also makes the thread's writes to lockFree and listedMeanwhile visible to
        // the checks below without a lock of their own.
        other.join();
    });
    const AppSources::ManagerResult result = Flatpaks::uninstall(*editor);
    Flatpaks::setOperationStartedHook({});

    QCOMPARE(result, (AppSources::ManagerResult{Removal::removed, QString()}));
    // Had the hook never been called, nothing would have been listed meanwhile. One application
    // removed means one operation started.
    QCOMPARE(operations, 1);
    QVERIFY(lockFree);
    // The other application was listed, whatever the state of the one being removed.
    QVERIFY2(listedMeanwhile.contains(QString::fromLatin1(kViewer)), qPrintable(listedMeanwhile.join(u", ")));
    QCOMPARE(m_flatpaks->listedBy(user), std::optional<QStringList>(QStringList{kViewer}));
}

void TestFlatpakApps::uninstallElsewhereRemovesNothing_data() {
    QTest::addColumn<Asked>("asked");
    QTest::addColumn<Removal>("status");
    QTest::addRow("in an installation without it") << Asked::anotherAppsInstallation << Removal::gone;
    QTest::addRow("where no installation is") << Asked::noInstallation << Removal::gone;
    // A folder flatpak does not name is never changed, even with the application in it.
    QTest::addRow("in an installation flatpak does not know") << Asked::unknownInstallation << Removal::failed;
}

void TestFlatpakApps::uninstallElsewhereRemovesNothing() {
    QFETCH(Asked, asked);
    QFETCH(Removal, status);
    Sandbox sandbox;
    const Path system = systemInstallation(sandbox);
    QVERIFY(m_flatpaks->installInto(system, kDesk));
    std::optional<AppInfo> desk = Flatpaks::find(kDesk);
    QVERIFY(desk.has_value());
    // For noInstallation this path is used as it is, with nothing created there. The other two
    // cases put an application at the path or choose another one.
    Path elsewhere = userInstallation(sandbox);
    if (asked == Asked::anotherAppsInstallation)
        QVERIFY(m_flatpaks->installInto(elsewhere, kViewer));
    if (asked == Asked::unknownInstallation) {
        // A complete installation with the application really in it, but at neither of the two
        // places flatpak knows about. The refusal therefore cannot come from the application being
        // absent.
        elsewhere = sandbox.root() / "elsewhere/flatpak";
        QVERIFY(m_flatpaks->installInto(elsewhere, kDesk));
    }
    // The location alone is falsified, in both fields that carry it; the id and the ref remain
    // those of the real system-wide Desk. A removal that went by the ref and ignored the
    // installation would take the wrong copy, which the listing of the system installation would
    // show.
    desk->installation = elsewhere;
    desk->url = elsewhere / "app" / kDesk;

    const AppSources::ManagerResult result = Flatpaks::uninstall(*desk);
    QCOMPARE(result.status, status);
    if (status == Removal::failed)
        QVERIFY(!result.detail.isEmpty()); // what went wrong, in words
    // Nothing was touched, and no installation was set up where there was none.
    QCOMPARE(m_flatpaks->listedBy(system), std::optional<QStringList>(QStringList{kDesk}));
    switch (asked) {
    case Asked::anotherAppsInstallation:
        QCOMPARE(m_flatpaks->listedBy(elsewhere), std::optional<QStringList>(QStringList{kViewer}));
        break;
    case Asked::noInstallation:
        // The uninstall has to answer without creating the folder it was pointed to.
        QVERIFY(!FileSystem::exists(elsewhere));
        break;
    case Asked::unknownInstallation:
        QCOMPARE(m_flatpaks->listedBy(elsewhere), std::optional<QStringList>(QStringList{kDesk}));
        break;
    }
}

// The removal's share done, as the screen follows it: nothing before libflatpak reports, a share below
// the whole while the operation runs, all of it once removed.
void TestFlatpakApps::uninstallReportsProgress() {
    Sandbox sandbox;
    const Path user = userInstallation(sandbox);
    QVERIFY(m_flatpaks->installInto(user, kEditor));
    QVERIFY(m_flatpaks->installInto(user, kViewer));
    const std::optional<AppInfo> editor = Flatpaks::find(kEditor);
    QVERIFY(editor.has_value());

    AppSources::UninstallProgress progress;
    // -1 stands for "nothing reported yet" and is kept apart from 0, which is already a share.
    QCOMPARE(progress.percent.load(), -1);
    std::vector<int> seen;
    // Reads the share at the moment the operation starts, the one point during the removal where
    // the test can look. The value has already left -1 by then and lies from 0 to 99.
    Flatpaks::setOperationStartedHook([&] { seen.push_back(progress.percent.load()); });
    // Goes through the source's interface because the progress is passed there by pointer. The
    // object has to outlive the call, which reports into it and reads the cancel request from it.
    const AppSources::ManagerResult result = AppSources::flatpakSource().uninstall(*editor, &progress);
    Flatpaks::setOperationStartedHook({});

    QCOMPARE(result, (AppSources::ManagerResult{Removal::removed, QString()}));
    // Checked before front() is read, and it shows that the hook ran once.
    QCOMPARE(seen.size(), std::size_t(1));
    QVERIFY2(seen.front() >= 0 && seen.front() < 100, qPrintable(QString::number(seen.front())));
    QCOMPARE(progress.percent.load(), 100);
    QCOMPARE(m_flatpaks->listedBy(user), std::optional<QStringList>(QStringList{kViewer}));
}

void TestFlatpakApps::cancelledBeforeItRunsRemovesNothing() {
    Sandbox sandbox;
    const Path user = userInstallation(sandbox);
    QVERIFY(m_flatpaks->installInto(user, kEditor));
    const std::optional<AppInfo> editor = Flatpaks::find(kEditor);
    QVERIFY(editor.has_value());

    AppSources::UninstallProgress progress;
    // Set before the call, so the request is already there when the removal first looks. The
    // hook's count of 0 further down shows that no operation was even started.
    progress.cancelRequested = true;
    int operations = 0;
    Flatpaks::setOperationStartedHook([&] { ++operations; });
    const AppSources::ManagerResult result = AppSources::flatpakSource().uninstall(*editor, &progress);
    Flatpaks::setOperationStartedHook({});

    QCOMPARE(result.status, Removal::cancelled);
    QCOMPARE(operations, 0);
    QCOMPARE(m_flatpaks->listedBy(user), std::optional<QStringList>(QStringList{kEditor}));
    // Asked again without the request, it goes.
    QCOMPARE(AppSources::flatpakSource().uninstall(*editor, nullptr).status, Removal::removed);
}

void TestFlatpakApps::cancelDuringTheRemovalLeavesAWholeState_data() {
    QTest::addColumn<bool>("systemWide");
    QTest::addRow("the user's installation") << false;
    QTest::addRow("system-wide under a system root") << true;
}

// Asked to stop once its operation has started, libflatpak either stops (nothing removed) or finishes
// (the application gone): whichever it does, the answer says which, and nothing is half removed.
void TestFlatpakApps::cancelDuringTheRemovalLeavesAWholeState() {
    QFETCH(bool, systemWide);
    Sandbox sandbox;
    const Path installation = systemWide ? systemInstallation(sandbox) : userInstallation(sandbox);
    QVERIFY(m_flatpaks->installInto(installation, kEditor));
    QVERIFY(m_flatpaks->installInto(installation, kViewer));
    const std::optional<AppInfo> editor = Flatpaks::find(kEditor);
    QVERIFY(editor.has_value());

    AppSources::UninstallProgress progress;
    // Raises the request at the start of the operation. Whether it still arrives in time depends
    // on timing, which is why two answers are accepted below and each is held against what is
    // really installed.
    Flatpaks::setOperationStartedHook([&] { progress.cancelRequested = true; });
    const AppSources::ManagerResult result = AppSources::flatpakSource().uninstall(*editor, &progress);
    Flatpaks::setOperationStartedHook({});

    const std::optional<QStringList> listed = m_flatpaks->listedBy(installation);
    QVERIFY(listed.has_value());
    switch (result.status) {
    case Removal::cancelled:
        // "Cancelled" promises that nothing changed, so both applications have to be listed and
        // the Editor's folder has to exist.
        QCOMPARE(*listed, (QStringList{kEditor, kViewer}));
        QVERIFY(FileSystem::exists(installation / "app" / kEditor));
        break;
    case Removal::removed:
        QCOMPARE(*listed, QStringList{kViewer});
        break;
    default:
        // Any other answer fails the test, "failed" included: a cancel request is no error. The
        // message carries the status, the detail and the listing, because a result that depends on
        // timing may be hard to repeat.
        QFAIL(qPrintable(QStringLiteral("Unexpected answer %1: %2, listed: %3")
                             .arg(int(result.status))
                             .arg(result.detail, listed->join(u", "))));
    }
    // The other application is untouched either way.
    QVERIFY(FileSystem::exists(installation / "exports/share/icons/hicolor/128x128/apps/org.fixture.Viewer.png"));
}

void TestFlatpakApps::errorsMapByDomainAndCode_data() {
    QTest::addColumn<Domain>("domain");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("remoteName"); // for Domain::remote: the D-Bus error's name
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<Removal>("status");

    // libflatpak's own.
    QTest::addRow("not installed") << Domain::flatpak << int(FLATPAK_ERROR_NOT_INSTALLED) << QByteArray()
                                   << QByteArray("org.fixture.Editor is not installed") << Removal::gone;
    // Flatpak's own permission error is a refusal. The GIO error of the same name further down is
    // a plain failure, so the domain has to be looked at before the code.
    QTest::addRow("flatpak's permission denied") << Domain::flatpak << int(FLATPAK_ERROR_PERMISSION_DENIED)
                                                 << QByteArray() << QByteArray("nope") << Removal::refused;
    QTest::addRow("aborted before any change") << Domain::flatpak << int(FLATPAK_ERROR_ABORTED) << QByteArray()
                                               << QByteArray("Aborted by user") << Removal::cancelled;
    // A flatpak error without a meaning of its own falls to "failed", the answer for whatever is
    // not recognised.
    QTest::addRow("another of flatpak's") << Domain::flatpak << int(FLATPAK_ERROR_ALREADY_INSTALLED) << QByteArray()
                                          << QByteArray("already") << Removal::failed;
    // GIO's.
    QTest::addRow("cancelled") << Domain::io << int(G_IO_ERROR_CANCELLED) << QByteArray()
                               << QByteArray("Operation was cancelled") << Removal::cancelled;
    QTest::addRow("a folder it may not write") << Domain::io << int(G_IO_ERROR_PERMISSION_DENIED) << QByteArray()
                                               << QByteArray("Permission denied") << Removal::failed;
    QTest::addRow("the bus refuses the connection") << Domain::io << int(G_IO_ERROR_CONNECTION_REFUSED) << QByteArray()
                                                    << QByteArray("refused") << Removal::unavailable;
    QTest::addRow("the connection closed") << Domain::io << int(G_IO_ERROR_CONNECTION_CLOSED) << QByteArray()
                                           << QByteArray("closed") << Removal::unavailable;
    // Not the same as "not installed": here the installation itself could not be found, which says
    // nothing about the application being gone.
    QTest::addRow("no installation there") << Domain::io << int(G_IO_ERROR_NOT_FOUND) << QByteArray()
                                           << QByteArray("No flatpak installation") << Removal::failed;
    // D-Bus's, from the system helper or the bus.
    QTest::addRow("access denied") << Domain::dbus << int(G_DBUS_ERROR_ACCESS_DENIED) << QByteArray()
                                   << QByteArray("not allowed for user") << Removal::refused;
    QTest::addRow("authentication failed")
        << Domain::dbus << int(G_DBUS_ERROR_AUTH_FAILED) << QByteArray() << QByteArray("auth") << Removal::refused;
    QTest::addRow("no helper") << Domain::dbus << int(G_DBUS_ERROR_SERVICE_UNKNOWN) << QByteArray()
                               << QByteArray("unknown") << Removal::unavailable;
    QTest::addRow("the helper left") << Domain::dbus << int(G_DBUS_ERROR_NAME_HAS_NO_OWNER) << QByteArray()
                                     << QByteArray("no owner") << Removal::unavailable;
    QTest::addRow("no reply") << Domain::dbus << int(G_DBUS_ERROR_NO_REPLY) << QByteArray() << QByteArray("late")
                              << Removal::unavailable;
    // The service answered but does not know the call. That is a failure and not "unavailable",
    // which the rows above keep for a service that cannot be reached.
    QTest::addRow("an unknown method") << Domain::dbus << int(G_DBUS_ERROR_UNKNOWN_METHOD) << QByteArray()
                                       << QByteArray("what") << Removal::failed;
    // Sent by name over D-Bus.
    QTest::addRow("polkit's refusal") << Domain::remote << 0
                                      << QByteArray("org.freedesktop.PolicyKit1.Error.NotAuthorized")
                                      << QByteArray("Not authorized") << Removal::refused;
    // Closing the password prompt counts as a refusal although the error's name ends in
    // "Cancelled". The status "cancelled" is left to the codes for an aborted or cancelled
    // operation.
    QTest::addRow("polkit's prompt dismissed")
        << Domain::remote << 0 << QByteArray("org.freedesktop.PolicyKit1.Error.Cancelled") << QByteArray("dismissed")
        << Removal::refused;
    QTest::addRow("the helper's not installed")
        << Domain::remote << 0 << QByteArray("org.freedesktop.Flatpak.Error.NotInstalled") << QByteArray("gone already")
        << Removal::gone;
    QTest::addRow("the bus's access denied")
        << Domain::remote << 0 << QByteArray("org.freedesktop.DBus.Error.AccessDenied") << QByteArray("denied")
        << Removal::refused;
    // The message is the same as in the row on polkit's refusal, and only the error name differs.
    // The answer has to change with the name.
    QTest::addRow("a name nobody knows") << Domain::remote << 0 << QByteArray("org.example.Error.Strange")
                                         << QByteArray("Not authorized") << Removal::failed;
    // The words never decide: translated ones, or ones that say something the code does not.
    QTest::addRow("denied in other words") << Domain::dbus << int(G_DBUS_ERROR_ACCESS_DENIED) << QByteArray()
                                           << QByteArray("Nicht berechtigt") << Removal::refused;
    QTest::addRow("words of a refusal, code of a failure")
        << Domain::flatpak << int(FLATPAK_ERROR_ALREADY_INSTALLED) << QByteArray() << QByteArray("Not authorized")
        << Removal::failed;
    // The counterpart for "unavailable": a text about an unreachable bus under the general
    // G_IO_ERROR_FAILED code remains a failure.
    QTest::addRow("words of no bus, code of a failure")
        << Domain::io << int(G_IO_ERROR_FAILED) << QByteArray() << QByteArray("Unable to connect to system bus")
        << Removal::failed;
}

void TestFlatpakApps::errorsMapByDomainAndCode() {
    QFETCH(Domain, domain);
    QFETCH(int, code);
    QFETCH(QByteArray, remoteName);
    QFETCH(QByteArray, message);
    QFETCH(Removal, status);
    // libflatpak names its errors for D-Bus when its domain is first asked for, as the helper's client does.
    (void)FLATPAK_ERROR;
    // Every value of Domain has a branch below that fills this, so it is not null when it is
    // handed over.
    GError* error = nullptr;
    switch (domain) {
    case Domain::flatpak:
        error = g_error_new_literal(FLATPAK_ERROR, code, message.constData());
        break;
    case Domain::io:
        error = g_error_new_literal(G_IO_ERROR, code, message.constData());
        break;
    case Domain::dbus:
        error = g_error_new_literal(G_DBUS_ERROR, code, message.constData());
        break;
    // GLib looks the name up among the registered errors. A known one gets its own domain and
    // code, while an unknown one becomes a general GIO D-Bus error. The name is also put in front
    // of the message, and that prefix has to be gone from the result. The row's code is not used
    // here.
    case Domain::remote:
        error = g_dbus_error_new_for_dbus_error(remoteName.constData(), message.constData());
        break;
    }
    // Takes over the error and frees it on every way out, including a comparison that fails and
    // returns early. The mapping functions are lent the pointer.
    const Owned<GError> owned(error);
    QCOMPARE(FlatpakLibrary::statusOf(owned.get()), status);
    // The manager's words, without GLib's D-Bus prefix.
    QCOMPARE(FlatpakLibrary::resultOf(owned.get()), (AppSources::ManagerResult{status, QString::fromUtf8(message)}));
    // A failed call may leave no error behind. A null pointer then has to read as a failure and
    // must neither crash nor pass for a removal.
    QCOMPARE(FlatpakLibrary::statusOf(nullptr), Removal::failed);
}

// Runs with a QCoreApplication, which is enough for QProcess and needs no display. The moc output
// is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestFlatpakApps)
#include "test_flatpakapps.moc"
