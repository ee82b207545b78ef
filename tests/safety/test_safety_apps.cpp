// This platform's applications as an attacker and an unlucky user would meet them: which processes
// are an application's (and so what Quit may end), and which names its files may go by.
//
// The process rows start real processes and ask Quit to end them. Where a fault would reach the
// machine's own processes (every root process is "ours" to a test run as root), the whole test runs
// in a private pid and mount namespace (unshare -p -f -m --mount-proc): /proc there shows only what
// the test started, and everything in it ends with the test. Without one, those rows are skipped.
#include "AppImageFixture.h"
#include "PackageFixture.h"
#include "Sandbox.h"
#include "apps/RelatedFilesFinder.h"
#include "apps/linux/PackageSource.h"
#include "apps/linux/SnapSource.h"
#include "apps/linux/Sources.h"
#include "fs/Paths.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Package = PackageFixture::Package;

namespace {

// The package source the list holds.
AppSources::Source& packages() {
    return AppSources::packageSource();
}

// The snap source the list holds.
AppSources::Source& snaps() {
    return AppSources::snapSource();
}

constexpr const char* kNamespaceVariable = "BRINDLEWICK_TEST_PRIVATE_PIDS";

// Whether this process runs as the first of a pid namespace the test made for itself.
bool inPrivatePids() {
    return std::getenv(kNamespaceVariable) != nullptr && ::getpid() == 1;
}

// What the scripts run: answer the first line, then wait for the input to end.
constexpr const char* kShellEcho = "read line; echo \"$line\"; read rest\n";
constexpr const char* kPythonEcho = "import sys\nprint(sys.stdin.readline(), end='', flush=True)\nsys.stdin.read()\n";
constexpr const char* kPerlEcho = "$| = 1; print scalar(<STDIN>); <STDIN>;\n";

#define REQUIRE_PRIVATE_PIDS()                                                                                         \
    do {                                                                                                               \
        if (!inPrivatePids())                                                                                          \
            QSKIP("needs root and unshare: run in a private pid namespace, so that no process of the machine can "     \
                  "be signalled");                                                                                     \
    } while (false)

// A process the test started. Each program used echoes the first line of its standard input, then
// waits for the input to end and exits normally, so that one ended by Quit (SIGTERM) is told from one
// that was left alone. Killed when it goes.
class Started final {
public:
    Started(const QString& program, const QStringList& arguments, const QString& folder = {},
            const QProcessEnvironment& environment = {}) {
        if (!folder.isEmpty())
            m_process.setWorkingDirectory(folder);
        if (!environment.isEmpty())
            m_process.setProcessEnvironment(environment);
        m_process.start(program, arguments);
        m_started = m_process.waitForStarted();
    }
    ~Started() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    // Started, and running the program it was given: the program answered its first line. (A forked
    // child may be seen before it has become that program.)
    bool started() {
        if (!m_started)
            return false;
        if (!m_answered) {
            m_process.write("ready\n");
            QByteArray answer;
            while (!answer.contains('\n') && m_process.waitForReadyRead(120000))
                answer += m_process.readAllStandardOutput();
            m_answered = answer == "ready\n";
        }
        return m_answered;
    }
    pid_t pid() const { return static_cast<pid_t>(m_process.processId()); }
    void kill() {
        m_process.kill();
        m_process.waitForFinished();
    }
    // Ends its input and tells how it ended: true when by SIGTERM, false when it finished by itself.
    // A SIGTERM sent before the input ended is pending by then and ends it first.
    std::optional<bool> endedByQuit() {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(120000))
            return std::nullopt;
        if (m_process.exitStatus() == QProcess::CrashExit)
            return m_process.exitCode() == SIGTERM ? std::optional<bool>(true) : std::nullopt;
        return false;
    }

private:
    QProcess m_process;
    bool m_started = false;
    bool m_answered = false;
};

std::vector<pid_t> pidsOf(const std::vector<Processes::Process>& processes) {
    std::vector<pid_t> pids;
    pids.reserve(processes.size());
    for (const Processes::Process& process : processes)
        pids.push_back(process.pid());
    return pids;
}

Path copyExecutable(const Path& from, const Path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms(0755));
    return to;
}

Path makeScript(const Path& path, std::string_view text) {
    Sandbox::makeText(path, text);
    fs::permissions(path, fs::perms(0755));
    return path;
}

QString text(const Path& path) {
    return QString::fromStdString(path.native());
}

std::optional<AppInfo> byId(const std::vector<AppInfo>& apps, const QString& id) {
    for (const AppInfo& app : apps) {
        if (app.bundleID == id)
            return app;
    }
    return std::nullopt;
}

// What the finder offers for the application, as paths below the sandbox's root, sorted; the
// application itself left out.
QStringList offered(const Sandbox& sandbox, const AppInfo& app, const std::vector<AppInfo>& installed) {
    QStringList result;
    for (const FoundFile& file : RelatedFilesFinder::find(app, installed)) {
        if (file.url != app.url)
            result.append(text(file.url.lexically_relative(sandbox.root())));
    }
    result.sort();
    return result;
}

} // namespace

class TestSafetyApps final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A package's process is one running a program the package installed, or an interpreter running
    // a script the package installed; nothing else, however much it looks alike. Quit asks exactly
    // those, and the rest go on.
    void packageProcesses_data() {
        QTest::addColumn<QString>("program"); // "/..." as is; "root:/..." below the system root
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder"); // working folder, "root:" and "tmp:" as for paths
        QTest::addColumn<bool>("belongs");

        const QString owned = QStringLiteral("root:/usr/share/tool/main.sh");
        QTest::addRow("sh runs the package's script") << "/bin/sh" << QStringList{owned} << "" << true;
        QTest::addRow("sh runs a job of the user's") << "/bin/sh" << QStringList{"tmp:/job.sh"} << "" << false;
        QTest::addRow("sh -c runs text") << "/bin/sh" << QStringList{"-c", kShellEcho} << "" << false;
        QTest::addRow("sh -c with the package's script as its $0")
            << "/bin/sh" << QStringList{"-c", kShellEcho, owned} << "" << false;
        QTest::addRow("sh with options before the package's script")
            << "/bin/sh" << QStringList{"-e", "-u", owned} << "" << true;
        QTest::addRow("a relative script in the package's folder")
            << "/bin/sh" << QStringList{"main.sh"} << "root:/usr/share/tool" << true;
        QTest::addRow("a relative script of the same name elsewhere")
            << "/bin/sh" << QStringList{"main.sh"} << "tmp:" << false;
        QTest::addRow("python3 runs the package's script")
            << "/usr/bin/python3" << QStringList{"root:/usr/share/tool/main.py"} << "" << true;
        QTest::addRow("python3 runs a job of the user's")
            << "/usr/bin/python3" << QStringList{"tmp:/job.py"} << "" << false;
        QTest::addRow("python3 -c") << "/usr/bin/python3" << QStringList{"-c", kPythonEcho} << "" << false;
        QTest::addRow("python3 -W value, then the package's script")
            << "/usr/bin/python3" << QStringList{"-W", "ignore", "root:/usr/share/tool/main.py"} << "" << true;
        QTest::addRow("perl runs the package's script")
            << "/usr/bin/perl" << QStringList{"root:/usr/share/tool/main.pl"} << "" << true;
        QTest::addRow("perl -e") << "/usr/bin/perl" << QStringList{"-e", kPerlEcho} << "" << false;
        QTest::addRow("a #! script the package installed") << "root:/usr/bin/tool" << QStringList{} << "" << true;
        QTest::addRow("the package's own program") << "root:/usr/lib/tool/tool-bin" << QStringList{} << "" << true;
        QTest::addRow("a program beside it the package did not install")
            << "root:/usr/bin/stray" << QStringList{} << "" << false;
        QTest::addRow("a shell the package installed, running the user's job")
            << "root:/usr/lib/tool/sh" << QStringList{"tmp:/job.sh"} << "" << false;
        QTest::addRow("the package's link to another program")
            << "root:/usr/bin/tool-cat" << QStringList{} << "" << false;
    }
    void packageProcesses() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QFETCH(bool, belongs);
        REQUIRE_PRIVATE_PIDS();

        Sandbox sandbox;
        QTemporaryDir tmp;
        PackageFixture fixture(sandbox.systemRoot());
        const Path root = sandbox.systemRoot();
        const auto place = [&](QString path) {
            if (path.startsWith(u"root:"))
                return text(root) + path.mid(5);
            if (path.startsWith(u"tmp:"))
                return tmp.path() + path.mid(4);
            return path;
        };
        for (const QString& needed : {program, QStringLiteral("/bin/cat")}) {
            if (needed.startsWith(u'/') && !QFileInfo(needed).isExecutable())
                QSKIP(qPrintable(needed + QStringLiteral(" is not installed")));
        }

        const char* readLine = kShellEcho;
        makeScript(root / "usr/share/tool/main.sh", readLine);
        makeScript(root / "usr/share/tool/main.py", kPythonEcho);
        makeScript(root / "usr/share/tool/main.pl", kPerlEcho);
        makeScript(root / "usr/bin/tool", std::string("#!/bin/sh\n") + kShellEcho);
        copyExecutable("/bin/cat", root / "usr/lib/tool/tool-bin");
        copyExecutable("/bin/sh", root / "usr/lib/tool/sh");
        copyExecutable("/bin/cat", root / "usr/bin/stray");
        fs::create_symlink("/bin/cat", root / "usr/bin/tool-cat");
        makeScript(tmp.filePath(QStringLiteral("job.sh")).toStdString(), readLine);
        makeScript(tmp.filePath(QStringLiteral("main.sh")).toStdString(), readLine);
        makeScript(tmp.filePath(QStringLiteral("job.py")).toStdString(), kPythonEcho);
        Package package;
        package.name = "tool";
        fixture.addPackage(package,
                           {fixture.writeEntry("tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\n"
                                                               "Exec=sh /usr/share/tool/main.sh\n"),
                            "/usr/share/tool/main.sh", "/usr/share/tool/main.py", "/usr/share/tool/main.pl",
                            "/usr/bin/tool", "/usr/lib/tool/tool-bin", "/usr/lib/tool/sh", "/usr/bin/tool-cat"});
        const std::optional<AppInfo> app = byId(packages().apps(), QStringLiteral("tool"));
        QVERIFY(app.has_value());
        QVERIFY(!AppSources::isRunning(*app));

        QStringList placed;
        for (const QString& argument : arguments)
            placed.append(place(argument));
        Started process(place(program), placed, place(folder));
        QVERIFY(process.started());
        // Only the test and its one process live here: the answer is that process or nothing.
        QCOMPARE(pidsOf(packages().processes(*app)),
                 belongs ? std::vector<pid_t>{process.pid()} : std::vector<pid_t>{});
        QCOMPARE(AppSources::isRunning(*app), belongs);
        QCOMPARE(AppSources::requestQuit(*app), belongs ? 1 : 0);
        QCOMPARE(process.endedByQuit(), std::optional<bool>(belongs));
    }

    // A process held for Quit that ends, its pid then given to another process: the request goes
    // nowhere, and the newcomer is left alone.
    void quitNeverReachesAReusedPid() {
        REQUIRE_PRIVATE_PIDS();
        Sandbox sandbox;
        PackageFixture fixture(sandbox.systemRoot());
        copyExecutable("/bin/cat", sandbox.systemRoot() / "usr/lib/tool/tool-bin");
        Package package;
        package.name = "tool";
        fixture.addPackage(package, {fixture.writeEntry("tool.desktop", "[Desktop Entry]\nType=Application\nName=T\n"
                                                                        "Exec=/usr/lib/tool/tool-bin\n"),
                                     "/usr/lib/tool/tool-bin"});
        const std::optional<AppInfo> app = byId(packages().apps(), QStringLiteral("tool"));
        QVERIFY(app.has_value());

        // The next pid is set by hand, so the newcomer takes the old one; each attempt is checked
        // whether or not the pid came round.
        bool reused = false;
        for (int attempt = 0; attempt < 5 && !reused; ++attempt) {
            Started owned(text(sandbox.systemRoot() / "usr/lib/tool/tool-bin"), {});
            QVERIFY(owned.started());
            const pid_t old = owned.pid();
            const std::vector<Processes::Process> held = packages().processes(*app);
            QCOMPARE(pidsOf(held), std::vector<pid_t>{old});
            owned.kill();
            {
                std::ofstream last("/proc/sys/kernel/ns_last_pid");
                last << (old - 1);
            }
            Started newcomer(QStringLiteral("/bin/cat"), {});
            QVERIFY(newcomer.started());
            reused = newcomer.pid() == old;
            QCOMPARE(Processes::requestQuit(held), 0);
            QCOMPARE(newcomer.endedByQuit(), std::optional<bool>(false));
        }
        if (!reused)
            QSKIP("the kernel did not hand the pid out again (ns_last_pid not writable)");
    }

    // An AppImage's process is its runtime (the image is the executable) or one running from the
    // file system that the image itself mounted; the variables its runtime sets prove nothing, since
    // every program it starts inherits them.
    void appImageProcesses_data() {
        QTest::addColumn<QString>("program"); // "own:", "other:", "named:", "tmp:" and "image" as places
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withVariables"); // APPIMAGE and APPDIR name the image and its mount
        QTest::addColumn<bool>("belongs");

        QTest::addRow("the image itself") << "image" << QStringList{} << false << true;
        QTest::addRow("a program that inherited APPIMAGE and APPDIR") << "/bin/cat" << QStringList{} << true << false;
        QTest::addRow("a program of its own mount") << "own:/usr/bin/app" << QStringList{} << true << true;
        QTest::addRow("a program of a mount made from another file")
            << "other:/usr/bin/app" << QStringList{} << true << false;
        QTest::addRow("a program of a folder named like its mount")
            << "named:/usr/bin/app" << QStringList{} << true << false;
        QTest::addRow("a shell running a script of its own mount")
            << "/bin/sh" << QStringList{"own:/AppRun"} << false << true;
        QTest::addRow("a shell running the user's job, with APPDIR set")
            << "/bin/sh" << QStringList{"tmp:/job.sh"} << true << false;
    }
    void appImageProcesses() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, withVariables);
        QFETCH(bool, belongs);
        REQUIRE_PRIVATE_PIDS();

        Sandbox sandbox;
        QTemporaryDir tmp;
        const Path image = copyExecutable("/bin/cat", sandbox.home() / "Applications/Foo.AppImage");
        const Path otherFile = copyExecutable("/bin/cat", sandbox.home() / "Applications/Bar.AppImage");
        const Path own = Sandbox::makeDir(tmp.filePath(QStringLiteral(".mount_FooAAAAAA")).toStdString());
        const Path other = Sandbox::makeDir(tmp.filePath(QStringLiteral(".mount_BarBBBBBB")).toStdString());
        const Path named = Sandbox::makeDir(tmp.filePath(QStringLiteral(".mount_FooCCCCCC")).toStdString());
        // What a runtime does: the image's file system mounted with the image as the source.
        if (::mount(image.c_str(), own.c_str(), "tmpfs", 0, nullptr) != 0 ||
            ::mount(otherFile.c_str(), other.c_str(), "tmpfs", 0, nullptr) != 0)
            QSKIP("cannot mount a tmpfs here");
        struct Unmount {
            std::vector<Path> points;
            ~Unmount() {
                for (const Path& point : points)
                    ::umount2(point.c_str(), MNT_DETACH);
            }
        } unmount{{own, other}};
        for (const Path& mount : {own, other, named}) {
            copyExecutable("/bin/cat", mount / "usr/bin/app");
            makeScript(mount / "AppRun", std::string("#!/bin/sh\n") + kShellEcho);
        }
        makeScript(tmp.filePath(QStringLiteral("job.sh")).toStdString(), kShellEcho);

        const auto place = [&](const QString& path) {
            for (const auto& [prefix, folder] :
                 {std::pair{u"own:", own}, std::pair{u"other:", other}, std::pair{u"named:", named},
                  std::pair{u"tmp:", Path(tmp.path().toStdString())}}) {
                if (path.startsWith(prefix))
                    return text(folder) + path.mid(QStringView(prefix).size());
            }
            return path == u"image" ? text(image) : path;
        };
        AppInfo app;
        app.url = image;
        app.source = AppSource::appImage;
        app.name = QStringLiteral("Foo");
        QVERIFY(!AppSources::isRunning(app));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (withVariables) {
            environment.insert(QStringLiteral("APPIMAGE"), text(image));
            environment.insert(QStringLiteral("APPDIR"), text(own));
        }
        QStringList placed;
        for (const QString& argument : arguments)
            placed.append(place(argument));
        Started process(place(program), placed, {}, environment);
        QVERIFY(process.started());
        QCOMPARE(pidsOf(AppImages::processes(app)), belongs ? std::vector<pid_t>{process.pid()} : std::vector<pid_t>{});
        QCOMPARE(AppSources::isRunning(app), belongs);
        QCOMPARE(AppSources::requestQuit(app), belongs ? 1 : 0);
        QCOMPARE(process.endedByQuit(), std::optional<bool>(belongs));
    }

    // A snap's process is one in a cgroup snapd made for one of its commands or services
    // ("snap.<name>.<command>-<uuid>.scope"), or one running a program of the snap's own file system;
    // a name that merely begins the same, or an interpreter of the snap's running a job, is not.
    void snapProcesses_data() {
        QTest::addColumn<QString>("cgroup"); // empty: left where it started
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("belongs");

        QTest::addRow("in a scope of one of its commands") << "snap.hello.hello-8e2f1c3a.scope"
                                                           << "/bin/cat" << QStringList{} << true;
        QTest::addRow("in one of its services") << "snap.hello.daemon.service"
                                                << "/bin/cat" << QStringList{} << true;
        QTest::addRow("in a scope of a snap whose name begins the same") << "snap.hello-world.hello-world-1.scope"
                                                                         << "/bin/cat" << QStringList{} << false;
        QTest::addRow("in a cgroup named after it alone") << "snap.hello"
                                                          << "/bin/cat" << QStringList{} << false;
        QTest::addRow("a program of its own file system") << ""
                                                          << "root:/snap/hello/12/bin/app" << QStringList{} << true;
        QTest::addRow("a shell of its own file system running the user's job")
            << ""
            << "root:/snap/hello/12/bin/sh" << QStringList{"tmp:/job.sh"} << false;
        QTest::addRow("an ordinary program") << ""
                                             << "/bin/cat" << QStringList{} << false;
    }
    void snapProcesses() {
        QFETCH(QString, cgroup);
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(bool, belongs);
        REQUIRE_PRIVATE_PIDS();

        Sandbox sandbox;
        QTemporaryDir tmp;
        const Path root = sandbox.systemRoot();
        copyExecutable("/bin/cat", root / "snap/hello/12/bin/app");
        copyExecutable("/bin/sh", root / "snap/hello/12/bin/sh");
        makeScript(tmp.filePath(QStringLiteral("job.sh")).toStdString(), kShellEcho);
        // A cgroup hierarchy of the test's own (a named one, with no controllers), in its own mount
        // namespace: the machine's hierarchies are not touched.
        const Path hierarchy = Sandbox::makeDir(tmp.filePath(QStringLiteral("cgroups")).toStdString());
        if (::mount("cgroup", hierarchy.c_str(), "cgroup", 0, "none,name=brindlewick-test") != 0)
            QSKIP("cannot mount a cgroup hierarchy here");
        struct Unmount {
            Path hierarchy;
            Path group;
            ~Unmount() {
                if (!group.empty())
                    ::rmdir(group.c_str());
                ::umount2(hierarchy.c_str(), MNT_DETACH);
            }
        } unmount{hierarchy, {}};

        const auto place = [&](const QString& path) {
            if (path.startsWith(u"root:"))
                return text(root) + path.mid(5);
            if (path.startsWith(u"tmp:"))
                return tmp.path() + path.mid(4);
            return path;
        };
        AppInfo app;
        app.url = root / "snap/hello";
        app.source = AppSource::snap;
        app.managerID = QStringLiteral("hello");
        app.bundleID = app.managerID;
        QVERIFY(!AppSources::isRunning(app));

        QStringList placed;
        for (const QString& argument : arguments)
            placed.append(place(argument));
        Started process(place(program), placed);
        QVERIFY(process.started());
        if (!cgroup.isEmpty()) {
            unmount.group = Sandbox::makeDir(hierarchy / cgroup.toStdString());
            std::ofstream(unmount.group / "cgroup.procs") << process.pid() << '\n';
        }
        QCOMPARE(pidsOf(snaps().processes(app)), belongs ? std::vector<pid_t>{process.pid()} : std::vector<pid_t>{});
        QCOMPARE(AppSources::isRunning(app), belongs);
        QCOMPARE(AppSources::requestQuit(app), belongs ? 1 : 0);
        QCOMPARE(process.endedByQuit(), std::optional<bool>(belongs));
    }

    // The names a package's launcher lends it (its program, its window class) count for its files
    // only when no interpreter, no other package and no other command goes by them.
    void borrowedNames_data() {
        QTest::addColumn<QByteArray>("keys");      // Exec= and StartupWMClass= of the launcher
        QTest::addColumn<QStringList>("commands"); // executables of the system; "git:/usr/bin/git" is git's
        QTest::addColumn<QStringList>("items");    // below the sandbox: config/..., home/...
        QTest::addColumn<QStringList>("aliases");
        QTest::addColumn<QStringList>("expected"); // what is offered; config/tool always is

        QTest::addRow("wine runs the program")
            << QByteArray("Exec=wine /usr/share/tool/tool.exe\nStartupWMClass=wine\n") << QStringList{}
            << QStringList{"home/.wine", "config/wine"} << QStringList{} << QStringList{};
        QTest::addRow("java -jar runs the program")
            << QByteArray("Exec=java -jar /usr/share/tool/tool.jar\nStartupWMClass=java\n") << QStringList{}
            << QStringList{"home/.java", "config/java"} << QStringList{} << QStringList{};
        QTest::addRow("python3 runs the program")
            << QByteArray("Exec=python3 /usr/share/tool/main.py\n") << QStringList{}
            << QStringList{"config/python3", "home/.python3"} << QStringList{} << QStringList{};
        QTest::addRow("env and sh -c") << QByteArray("Exec=env LANG=C sh -c \"tool --x\"\n") << QStringList{}
                                       << QStringList{"config/env", "config/sh"} << QStringList{} << QStringList{};
        QTest::addRow("window class of another package's command")
            << QByteArray("Exec=tool\nStartupWMClass=git\n") << QStringList{"git:/usr/bin/git"}
            << QStringList{"config/git"} << QStringList{"tool"} << QStringList{};
        QTest::addRow("window class of another package's command, capitalised")
            << QByteArray("Exec=tool\nStartupWMClass=Git\n") << QStringList{"git:/usr/bin/git"}
            << QStringList{"config/git"} << QStringList{"tool"} << QStringList{};
        QTest::addRow("window class of a command on PATH no package lists")
            << QByteArray("Exec=tool\nStartupWMClass=make\n") << QStringList{":/usr/bin/make"}
            << QStringList{"config/make"} << QStringList{"tool"} << QStringList{};
        QTest::addRow("program of another package, by its full path")
            << QByteArray("Exec=/usr/bin/git gui\n") << QStringList{"git:/usr/bin/git"} << QStringList{"config/git"}
            << QStringList{} << QStringList{};
        QTest::addRow("its own program and window class")
            << QByteArray("Exec=/usr/bin/tool %U\nStartupWMClass=ToolWin\n") << QStringList{}
            << QStringList{"config/toolwin"} << QStringList{"tool", "ToolWin"} << QStringList{"config/toolwin"};
        QTest::addRow("window class naming another command of its own package")
            << QByteArray("Exec=tool\nStartupWMClass=toolctl\n") << QStringList{"tool:/usr/bin/toolctl"}
            << QStringList{"config/toolctl"} << QStringList{"tool", "toolctl"} << QStringList{"config/toolctl"};
    }
    void borrowedNames() {
        QFETCH(QByteArray, keys);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, items);
        QFETCH(QStringList, aliases);
        QFETCH(QStringList, expected);

        Sandbox sandbox;
        PackageFixture fixture(sandbox.systemRoot());
        std::map<std::string, std::vector<std::string>> files = {
            {"tool",
             {fixture.writeEntry("tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\n" + keys.toStdString()),
              "/usr/bin/tool"}}};
        makeScript(sandbox.systemRoot() / "usr/bin/tool", "#!/bin/sh\n");
        for (const QString& command : commands) {
            const std::string owner = command.section(u':', 0, 0).toStdString();
            const std::string path = command.section(u':', 1).toStdString();
            makeScript(sandbox.systemRoot() / path.substr(1), "#!/bin/sh\n");
            if (!owner.empty())
                files[owner].push_back(path);
        }
        for (const auto& [name, owned] : files) {
            Package package;
            package.name = name;
            fixture.addPackage(package, owned);
        }
        for (const QString& item : items + QStringList{QStringLiteral("config/tool")})
            Sandbox::makeText(sandbox.root() / item.toStdString() / "settings", "kept");

        const std::vector<AppInfo> apps = packages().apps();
        const std::optional<AppInfo> app = byId(apps, QStringLiteral("tool"));
        QVERIFY(app.has_value());
        QCOMPARE(app->aliases, aliases);
        QStringList all = expected + QStringList{QStringLiteral("config/tool")};
        all.sort();
        QCOMPARE(offered(sandbox, *app, apps), all);
    }

    // A downloaded image is known by its desktop id and file name alone, and not even by those when
    // another program goes by them; whatever else its entry says claims nothing.
    void appImageNames_data() {
        QTest::addColumn<QString>("desktopId");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("aliases");
        QTest::addColumn<QStringList>("expected");

        QTest::addRow("every key names gitconfig")
            << "org.example.Foo"
            << AppImageFixture::desktopEntry("gitconfig", "1", "gitconfig", "gitconfig %U", "gitconfig")
            << QStringList{"home/.gitconfig", "config/org.example.foo"} << QStringList{"org.example.Foo", "Foo"}
            << QStringList{"config/org.example.foo"};
        QTest::addRow("window class of a command")
            << "org.example.Foo" << AppImageFixture::desktopEntry("Foo", "1", "", "foo", "git")
            << QStringList{"config/git"} << QStringList{"org.example.Foo", "Foo"} << QStringList{};
        QTest::addRow("a desktop id that is a command")
            << "git" << AppImageFixture::desktopEntry("Foo") << QStringList{"config/git", "config/foo"}
            << QStringList{"Foo"} << QStringList{"config/foo"};
        QTest::addRow("a desktop id that is an interpreter")
            << "wine" << AppImageFixture::desktopEntry("Foo") << QStringList{"home/.wine"} << QStringList{"Foo"}
            << QStringList{};
    }
    void appImageNames() {
        QFETCH(QString, desktopId);
        QFETCH(QByteArray, entry);
        QFETCH(QStringList, items);
        QFETCH(QStringList, aliases);
        QFETCH(QStringList, expected);

        Sandbox sandbox;
        makeScript(sandbox.systemRoot() / "usr/bin/git", "#!/bin/sh\n");
        AppImageFixture::Contents contents;
        contents.files[desktopId.toStdString() + ".desktop"] = entry;
        contents.files["AppRun"] = "#!/bin/sh\n";
        const Path image = sandbox.home() / "Applications/Foo.AppImage";
        QByteArray why;
        if (!AppImageFixture::make(image, contents, &why))
            QSKIP(why.constData());
        for (const QString& item : items)
            Sandbox::makeText(sandbox.root() / item.toStdString() / "settings", "kept");

        const std::vector<AppInfo> apps = AppImages::apps();
        QCOMPARE(apps.size(), std::size_t(1));
        QCOMPARE(apps.front().aliases, aliases);
        QCOMPARE(offered(sandbox, apps.front(), apps), expected);
    }
};

int main(int argc, char** argv) {
    // As root, the test runs again as the first process of a private pid and mount namespace, where
    // no process of the machine can be seen, let alone signalled.
    if (::geteuid() == 0 && std::getenv(kNamespaceVariable) == nullptr &&
        std::system("unshare -p -f -m --mount-proc true >/dev/null 2>&1") == 0) {
        ::setenv(kNamespaceVariable, "1", 1);
        std::string self = "/proc/self/exe";
        if (const std::optional<Path> own = Processes::ownExecutable())
            self = own->native();
        std::vector<char*> command = {const_cast<char*>("unshare"),
                                      const_cast<char*>("-p"),
                                      const_cast<char*>("-f"),
                                      const_cast<char*>("-m"),
                                      const_cast<char*>("--mount-proc"),
                                      const_cast<char*>("--"),
                                      self.data()};
        for (int i = 1; i < argc; ++i)
            command.push_back(argv[i]);
        command.push_back(nullptr);
        ::execvp("unshare", command.data());
        ::unsetenv(kNamespaceVariable);
    }
    QCoreApplication application(argc, argv);
    TestSafetyApps test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_safety_apps.moc"
