/*
 * Checks the command line switches on two levels. Which switch wins is tested inside this process,
 * by handing argument lists to CommandLineMode::runIfRequested and reading what it writes to a
 * string stream. The rest starts the built program with an edited environment and looks at its
 * exit code, its output and what it leaves on disk. Each test creates its Sandbox first, since
 * both the calls in this process and the environment copied for a child depend on the folders it
 * sets.
 */
#include "CommandLineMode.h"
#include "Process.h"
#include "Sandbox.h"
#include "base/Models.h"
#include "fs/Paths.h"

#include <QProcess>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The self-test's whole output when everything worked. It is compared both with the program's
// output and with the text written in this process.
const QByteArray kHealthy = "moveToTrash removed=1 failed=0 originalGone=true testFileDeletedFromTrash=true\n";

// Everything below a folder, as paths relative to it.
QStringList contentsOf(const Path& folder) {
    // A folder that cannot be opened sets the error code and gives an empty list, so an empty
    // result does not tell a missing folder from an empty one.
    QStringList found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        found << QString::fromStdString(fs::relative(it->path(), folder).native());
    // Directory order is unspecified; sorting lets callers compare with a fixed list, in which a
    // parent such as ".local" comes before ".local/share".
    found.sort();
    return found;
}

// Runs the real program headless: no display of any kind, so a window would make it fail.
ProcessRun runProgram(const QStringList& arguments, const QProcessEnvironment& environment) {
    return runProcess(QStringLiteral(BRINDLEWICK_BINARY), arguments, environment);
}

// Copies this process's environment at the time of the call, so call it after the Sandbox exists
// or the child would get the real home folder.
QProcessEnvironment headless() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Removing the display variables alone would still leave Qt free to pick a platform that needs
    // none. An unknown name makes any attempt to start the GUI fail.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    return environment;
}

} // namespace

// Qt Test runs a slot once for each row its _data partner adds, so the column names and types in
// the two must agree.
class TestCommandLine final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void selfTestLeavesNothing_data();
    void selfTestLeavesNothing();
    void selfTestWithUnwritableHome();
    void switchesMatchInOrder_data();
    void switchesMatchInOrder();
    void helpAndVersionThroughTheProgram_data();
    void helpAndVersionThroughTheProgram();
    void withoutDisplaySaysSo_data();
    void withoutDisplaySaysSo();
};

void TestCommandLine::selfTestLeavesNothing_data() {
    QTest::addColumn<bool>("defaultDataHome");
    QTest::addRow("XDG_DATA_HOME set") << false;
    QTest::addRow("default data folder") << true;
}

void TestCommandLine::selfTestLeavesNothing() {
    QFETCH(bool, defaultDataHome);
    Sandbox sandbox;
    QProcessEnvironment environment = headless();
    if (defaultDataHome)
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
    // With XDG_DATA_HOME unset, the data folder falls back to .local/share under the home folder,
    // so the Trash then lies inside the home that is checked below.
    const Path trash = defaultDataHome ? sandbox.home() / ".local" / "share" / "Trash" : sandbox.dataHome() / "Trash";

    const ProcessRun run = runProgram({QStringLiteral("--self-test")}, environment);

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, kHealthy);
    // The test file went through the Trash and is gone from everywhere, record included.
    QStringList expectedHome;
    // Stays empty when XDG_DATA_HOME is set: the home folder must then be untouched. In the
    // default case the Trash's own folders are all that may appear.
    if (defaultDataHome)
        expectedHome = QStringList{".local", ".local/share", ".local/share/Trash", ".local/share/Trash/files",
                                   ".local/share/Trash/info"};
    QCOMPARE(contentsOf(sandbox.home()), expectedHome);
    // The listing is recursive, so a leftover file or record would show up as a further entry such
    // as "files/...".
    QCOMPARE(contentsOf(trash), (QStringList{"files", "info"}));
}

void TestCommandLine::selfTestWithUnwritableHome() {
    // Permission bits do not stop root, so the move to the Trash would succeed and the expected
    // failure would not occur.
    if (::geteuid() == 0)
        QSKIP("root may write into a read-only home folder");
    Sandbox sandbox;
    ::chmod(sandbox.home().c_str(), 0555);

    // Mode 0555 takes away writing but keeps reading and entering, so the folder can still be
    // listed afterwards.
    const ProcessRun run = runProgram({QStringLiteral("--self-test")}, headless());

    // The exit code is 0 although the move failed; the failure shows only in the printed counts.
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("moveToTrash removed=0 failed=1 originalGone=true testFileDeletedFromTrash=false\n"));
    QVERIFY(contentsOf(sandbox.home()).isEmpty());
}

// Taken together, the rows fix one order of precedence: app report, self-test, cleanup, help,
// version. Where a switch stands in the list does not change this, except when another switch
// takes it as its value.
void TestCommandLine::switchesMatchInOrder_data() {
    QTest::addColumn<QStringList>("arguments"); // argument 0 included
    QTest::addColumn<QString>("mode"); // "", "self-test", "app", "cleanup", "help", "version" or "none" (refused)

    const QString app = QStringLiteral("/no/such/Thing.app");
    QTest::addRow("nothing") << QStringList{"brindlewick"} << "";
    // Unknown words are not refused here: the call reports that it handled nothing and writes
    // nothing.
    QTest::addRow("unknown argument") << QStringList{"brindlewick", "--frobnicate"} << "";
    QTest::addRow("help") << QStringList{"brindlewick", "--help"} << "help";
    QTest::addRow("short help") << QStringList{"brindlewick", "-h"} << "help";
    QTest::addRow("version") << QStringList{"brindlewick", "--version"} << "version";
    QTest::addRow("short version") << QStringList{"brindlewick", "-V"} << "version";
    // Switches match exactly, capitals included, so neither "--Help" nor "-v" counts.
    QTest::addRow("help capitalised") << QStringList{"brindlewick", "--Help"} << "";
    QTest::addRow("short version in lower case") << QStringList{"brindlewick", "-v"} << "";
    QTest::addRow("help wins over version") << QStringList{"brindlewick", "-V", "--help"} << "help";
    // The three reports keep their order; help and the version come only when none of them runs.
    QTest::addRow("self-test wins over help") << QStringList{"brindlewick", "--self-test", "-h"} << "self-test";
    QTest::addRow("self-test wins over version")
        << QStringList{"brindlewick", "--self-test", "--version"} << "self-test";
    QTest::addRow("app report wins over version")
        << QStringList{"brindlewick", "--scan-app", app, "--version"} << "app";
    QTest::addRow("app report wins over help") << QStringList{"brindlewick", "--help", "--scan-app", app} << "app";
    QTest::addRow("cleanup wins over version") << QStringList{"brindlewick", "--scan-cleanup", "-V"} << "cleanup";
    QTest::addRow("cleanup wins over help") << QStringList{"brindlewick", "-h", "--scan-cleanup"} << "cleanup";
    // The word after --scan-app is its path whatever it looks like, so --help is not seen as a
    // switch in this row.
    QTest::addRow("help as the app path") << QStringList{"brindlewick", "--scan-app", "--help"} << "app";
    QTest::addRow("version as the app path, then help")
        << QStringList{"brindlewick", "--scan-app", "-V", "--help"} << "app";
    QTest::addRow("self-test as the app path") << QStringList{"brindlewick", "--scan-app", "--self-test"} << "app";
    QTest::addRow("cleanup as the app path, then version")
        << QStringList{"brindlewick", "--scan-app", "--scan-cleanup", "--version"} << "app";
    // As the last argument --scan-app has no path and does not count, so the other switches
    // decide; alone, it leaves nothing to run.
    QTest::addRow("scan-app last, with version") << QStringList{"brindlewick", "--version", "--scan-app"} << "version";
    QTest::addRow("scan-app last, with help and self-test")
        << QStringList{"brindlewick", "-h", "--self-test", "--scan-app"} << "self-test";
    QTest::addRow("json does not stop help") << QStringList{"brindlewick", "--json", "-h"} << "help";
    QTest::addRow("self-test") << QStringList{"brindlewick", "--self-test"} << "self-test";
    // The search starts at argument 0 and does not skip it as the program's name.
    QTest::addRow("self-test as argument 0") << QStringList{"--self-test"} << "self-test";
    QTest::addRow("capital letter") << QStringList{"brindlewick", "--Self-test"} << "";
    // The text must equal the switch as a whole: neither an attached "=1" nor a shortened form is
    // accepted.
    QTest::addRow("with a value") << QStringList{"brindlewick", "--self-test=1"} << "";
    QTest::addRow("abbreviated") << QStringList{"brindlewick", "--self"} << "";
    QTest::addRow("scan-app last alone") << QStringList{"brindlewick", "--scan-app"} << "";
    QTest::addRow("scan-app last, with cleanup")
        << QStringList{"brindlewick", "--scan-cleanup", "--scan-app"} << "cleanup";
    QTest::addRow("scan-app last, with self-test")
        << QStringList{"brindlewick", "--self-test", "--scan-app"} << "self-test";
    QTest::addRow("app report wins over self-test")
        << QStringList{"brindlewick", "--scan-app", app, "--self-test"} << "app";
    QTest::addRow("app report wins over cleanup")
        << QStringList{"brindlewick", "--scan-cleanup", "--scan-app", app} << "app";
    QTest::addRow("self-test wins over cleanup")
        << QStringList{"brindlewick", "--scan-cleanup", "--self-test"} << "self-test";
    // Words that are no switch, before or after, do not disturb the match.
    QTest::addRow("cleanup") << QStringList{"brindlewick", "x", "--scan-cleanup", "y"} << "cleanup";
    // The reports that only look win over the switches that change anything.
    QTest::addRow("cleanup wins over clean")
        << QStringList{"brindlewick", "--clean", "caches", "--scan-cleanup"} << "cleanup";
    QTest::addRow("cleanup wins over put back")
        << QStringList{"brindlewick", "--put-back", "x", "--scan-cleanup"} << "cleanup";
    QTest::addRow("self-test wins over clean")
        << QStringList{"brindlewick", "--clean", "trash", "--self-test"} << "self-test";
    QTest::addRow("app report wins over clean")
        << QStringList{"brindlewick", "--clean", "caches", "--scan-app", app} << "app";
    // --clean takes the next word as its ids, so --scan-cleanup is used up and does not run.
    // "none" differs from an empty mode: the call counts as handled but writes nothing.
    QTest::addRow("clean's ids are its own") << QStringList{"brindlewick", "--clean", "--scan-cleanup"} << "none";
    QTest::addRow("help after --clean is its ids") << QStringList{"brindlewick", "--clean", "--help"} << "none";
}

// Runs each list in this process. The Sandbox is needed here as well, because the self-test rows
// really move a file to the Trash.
void TestCommandLine::switchesMatchInOrder() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, mode);
    Sandbox sandbox;
    std::vector<std::string> argv;
    for (const QString& argument : arguments)
        argv.push_back(argument.toStdString());
    std::ostringstream out;

    const bool handled = CommandLineMode::runIfRequested(argv, out);

    const std::string text = out.str();
    // True for each named mode, "none" included; only an empty mode means that the arguments were
    // left alone.
    QCOMPARE(handled, !mode.isEmpty());
    if (mode == QLatin1String("none")) {
        // Taken for --clean's ids, which name no category: nothing runs, nothing is written.
        QVERIFY(text.empty());
    } else if (mode.isEmpty()) {
        QVERIFY(text.empty());
    } else if (mode == QLatin1String("self-test")) {
        QCOMPARE(QByteArray::fromStdString(text), kHealthy);
    } else if (mode == QLatin1String("help")) {
        QVERIFY2(text.starts_with("Usage: brindlewick"), text.c_str());
        // The self-test's output contains this word, so its absence shows that the self-test did
        // not run alongside.
        QVERIFY(text.find("moveToTrash") == std::string::npos);
    } else if (mode == QLatin1String("version")) {
        // The version macro must expand to a string literal, as it is joined to its neighbours at
        // compile time.
        QCOMPARE(QByteArray::fromStdString(text), QByteArray("Brindlewick " BRINDLEWICK_PROJECT_VERSION "\n"));
    } else if (mode == QLatin1String("app")) {
        // The report names what follows the first --scan-app, even a word that looks like a switch,
        // taken from the working directory; only one mode runs.
        const auto scanApp = std::find(argv.begin(), argv.end(), "--scan-app");
        // Guards the next line, which reads the element after --scan-app and would run past the
        // end if there were none.
        QVERIFY(scanApp != argv.end() && std::next(scanApp) != argv.end());
        // Joining with an absolute path drops the left side, so "/no/such/Thing.app" stays as it
        // is, while "--help" becomes that name inside the working directory.
        const Path asked = std::filesystem::current_path() / *std::next(scanApp);
        QCOMPARE(QByteArray::fromStdString(text), "Not an application: " + QByteArray::fromStdString(asked) + "\n");
    } else {
        // What remains is the cleanup mode, whose dump opens with the heading of the caches
        // category.
        const std::string firstTitle = CleanCategory(CleanCategory::caches).title().toStdString() + ": ";
        QVERIFY2(text.starts_with(firstTitle), text.c_str());
        QVERIFY(text.find("moveToTrash") == std::string::npos);
    }
}

void TestCommandLine::helpAndVersionThroughTheProgram_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("defaultFolders"); // XDG_CONFIG_HOME and XDG_DATA_HOME unset
    QTest::addColumn<bool>("help");

    QTest::addRow("--help") << QStringList{"--help"} << false << true;
    QTest::addRow("-h, default folders") << QStringList{"-h"} << true << true;
    QTest::addRow("help with --scan-app last") << QStringList{"--help", "--scan-app"} << false << true;
    QTest::addRow("--version") << QStringList{"--version"} << false << false;
    QTest::addRow("-V") << QStringList{"-V"} << false << false;
    QTest::addRow("version with --json") << QStringList{"--json", "-V"} << false << false;
}

void TestCommandLine::helpAndVersionThroughTheProgram() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, defaultFolders);
    QFETCH(bool, help);
    Sandbox sandbox;
    QProcessEnvironment environment = headless();
    // Without the two variables the program has to fall back to .config and .local/share under the
    // sandbox's home, which the expected locations below follow.
    if (defaultFolders) {
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
        environment.remove(QStringLiteral("XDG_DATA_HOME"));
    }

    // No display at all: a window would fail, so exit status 0 also says none was tried.
    const ProcessRun run = runProgram(arguments, environment);

    QCOMPARE(run.exitCode, 0);
    if (!help) {
        // The version the build was configured with, not a copy kept in the code.
        QCOMPARE(run.out, QByteArray("Brindlewick " BRINDLEWICK_PROJECT_VERSION "\n"));
        return;
    }
    // Splitting into lines lets the checks below ask for whole lines, so a longer line that merely
    // contains the text does not count.
    const QList<QByteArray> lines = run.out.split('\n');
    QVERIFY2(lines.first().startsWith("Usage: brindlewick"), run.out.constData());
    // One line for each headless switch, and the locations this environment really uses.
    for (const char* flag : {"--scan-cleanup", "--scan-app PATH", "--self-test", "-h, --help", "-V, --version",
                             "--only ID[,ID...]", "--list-apps", "--clean ID[,ID...]", "--dry-run", "--yes",
                             "--put-back SOURCE", "--json", "--disk-usage PATH"}) {
        // Two spaces before and one after enclose the switch, as in "  --yes ", so it must stand
        // at the start of its line and a longer word does not match.
        const QByteArray start = "  " + QByteArray(flag) + " ";
        const auto described = [&](const QByteArray& line) { return line.startsWith(start); };
        // Exactly one: a switch described twice fails just like one left out.
        QVERIFY2(std::count_if(lines.begin(), lines.end(), described) == 1, flag);
    }
    // The category ids --clean and --only take (the shell completions read them from this line).
    QByteArray categories = "Categories:";
    // The first id follows the colon after a space and the others after a comma and a space,
    // giving the form "Categories: a, b, c" in the order of allCases().
    for (const CleanCategory category : CleanCategory::allCases())
        categories += (category == CleanCategory::allCases().front() ? " " : ", ") +
                      QByteArray::fromStdString(std::string(category.rawValue()));
    QVERIFY2(lines.contains(categories), run.out.constData());
    const Path config = defaultFolders ? sandbox.home() / ".config" : sandbox.configHome();
    const Path trash = defaultFolders ? sandbox.home() / ".local" / "share" / "Trash" : sandbox.dataHome() / "Trash";
    QVERIFY2(lines.contains("Settings: " + QByteArray::fromStdString(config / "Brindlewick" / "Brindlewick.conf")),
             run.out.constData());
    // Four spaces pad "Trash:" to the ten characters of "Settings: ", so the two paths line up.
    // The whole line is compared, so this spacing counts.
    QVERIFY2(lines.contains("Trash:    " + QByteArray::fromStdString(trash)), run.out.constData());
    // Asking for help created nothing.
    QVERIFY(contentsOf(sandbox.home()).isEmpty());
}

// Each row sets at most one variable, so a failure points to a single cause.
void TestCommandLine::withoutDisplaySaysSo_data() {
    QTest::addColumn<QString>("variable"); // empty: nothing set
    QTest::addColumn<QString>("value");
    QTest::addRow("nothing set") << QString() << QString();
    QTest::addRow("empty WAYLAND_DISPLAY") << QStringLiteral("WAYLAND_DISPLAY") << QString();
    // No X server listens there: the toolkit would abort (status 134).
    QTest::addRow("DISPLAY that does not answer") << QStringLiteral("DISPLAY") << QStringLiteral(":4711");
    QTest::addRow("unknown platform") << QStringLiteral("QT_QPA_PLATFORM") << QStringLiteral("no-such-platform");
}

void TestCommandLine::withoutDisplaySaysSo() {
    QFETCH(QString, variable);
    QFETCH(QString, value);
    Sandbox sandbox;
    // headless() is not used here, because the platform name it sets would decide the outcome in
    // every row.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // All three are cleared first, so that a display of the machine running the tests cannot reach
    // the child.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (!variable.isEmpty())
        environment.insert(variable, value); // set but empty counts as absent
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BRINDLEWICK_BINARY), QStringList{});
    QVERIFY(process.waitForFinished(60000));
    // Checked before the exit code, which means something only after a normal exit. An abort in
    // the toolkit would be a crash exit instead.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    // The message belongs on standard error; standard output stays empty for whoever reads reports
    // from it.
    QVERIFY(process.readAllStandardOutput().isEmpty());
    const QByteArray error = process.readAllStandardError();
    // One line, naming what is missing and what works without it; none of the toolkit's own messages.
    QCOMPARE(error.count('\n'), 1);
    QVERIFY2(error.startsWith("Brindlewick needs a graphical display"), error.constData());
    QVERIFY(error.contains("--scan-cleanup"));
    // The headless switches still run there.
    const ProcessRun cleanup = runProgram({QStringLiteral("--scan-cleanup")}, environment);
    QCOMPARE(cleanup.exitCode, 0);
    QVERIFY(cleanup.out.startsWith("App Caches: "));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
