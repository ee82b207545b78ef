#include "CommandLineMode.h"
#include "FileSystem.h"
#include "Models.h"
#include "Sandbox.h"

#include <QProcess>
#include <QTest>

#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const QByteArray kHealthy = "moveToTrash removed=1 failed=0 originalGone=true testFileDeletedFromTrash=true\n";

// Everything below a folder, as paths relative to it.
QStringList contentsOf(const Path& folder) {
    QStringList found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        found << QString::fromStdString(fs::relative(it->path(), folder).native());
    found.sort();
    return found;
}

// Runs the real program headless: no display of any kind, so a window would make it fail.
struct Run {
    int exitCode = -1;
    QByteArray out;
};

Run runProgram(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BRINDLEWICK_BINARY), arguments);
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    return run;
}

QProcessEnvironment headless() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    return environment;
}

} // namespace

class TestCommandLine final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void selfTestLeavesNothing_data();
    void selfTestLeavesNothing();
    void selfTestWithUnwritableHome();
    void switchesMatchInOrder_data();
    void switchesMatchInOrder();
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
    const Path trash = defaultDataHome ? sandbox.home() / ".local" / "share" / "Trash" : sandbox.dataHome() / "Trash";

    const Run run = runProgram({QStringLiteral("--self-test")}, environment);

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, kHealthy);
    // The test file went through the Trash and is gone from everywhere, record included.
    QStringList expectedHome;
    if (defaultDataHome)
        expectedHome = QStringList{".local", ".local/share", ".local/share/Trash", ".local/share/Trash/files",
                                   ".local/share/Trash/info"};
    QCOMPARE(contentsOf(sandbox.home()), expectedHome);
    QCOMPARE(contentsOf(trash), (QStringList{"files", "info"}));
}

void TestCommandLine::selfTestWithUnwritableHome() {
    if (::geteuid() == 0)
        QSKIP("root may write into a read-only home folder");
    Sandbox sandbox;
    ::chmod(sandbox.home().c_str(), 0555);

    const Run run = runProgram({QStringLiteral("--self-test")}, headless());

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("moveToTrash removed=0 failed=1 originalGone=true testFileDeletedFromTrash=false\n"));
    QVERIFY(contentsOf(sandbox.home()).isEmpty());
}

void TestCommandLine::switchesMatchInOrder_data() {
    QTest::addColumn<QStringList>("arguments"); // argument 0 included
    QTest::addColumn<QString>("mode");          // "", "self-test", "app" or "cleanup"

    const QString app = QStringLiteral("/no/such/Thing.app");
    QTest::addRow("nothing") << QStringList{"brindlewick"} << "";
    QTest::addRow("unknown argument") << QStringList{"brindlewick", "--help"} << "";
    QTest::addRow("self-test") << QStringList{"brindlewick", "--self-test"} << "self-test";
    QTest::addRow("self-test as argument 0") << QStringList{"--self-test"} << "self-test";
    QTest::addRow("capital letter") << QStringList{"brindlewick", "--Self-test"} << "";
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
    QTest::addRow("cleanup") << QStringList{"brindlewick", "x", "--scan-cleanup", "y"} << "cleanup";
}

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
    QCOMPARE(handled, !mode.isEmpty());
    if (mode.isEmpty()) {
        QVERIFY(text.empty());
    } else if (mode == QLatin1String("self-test")) {
        QCOMPARE(QByteArray::fromStdString(text), kHealthy);
    } else if (mode == QLatin1String("app")) {
        // The report names the application asked for, and only one mode runs.
        QVERIFY2(text.find("/no/such/Thing.app") != std::string::npos, text.c_str());
        QVERIFY(text.find("moveToTrash") == std::string::npos);
    } else {
        const std::string firstTitle = CleanCategory(CleanCategory::caches).title().toStdString() + ": ";
        QVERIFY2(text.starts_with(firstTitle), text.c_str());
        QVERIFY(text.find("moveToTrash") == std::string::npos);
    }
}

void TestCommandLine::withoutDisplaySaysSo() {
    Sandbox sandbox;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString()); // set but empty counts as absent
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(BRINDLEWICK_BINARY), QStringList{});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 1);
    QVERIFY(process.readAllStandardOutput().isEmpty());
    const QByteArray error = process.readAllStandardError();
    // One line, naming what is missing and what works without it.
    QCOMPARE(error.count('\n'), 1);
    QVERIFY2(error.contains("needs a graphical display"), error.constData());
    QVERIFY(error.contains("--scan-cleanup"));
    // The headless switches still run there.
    const Run cleanup = runProgram({QStringLiteral("--scan-cleanup")}, environment);
    QCOMPARE(cleanup.exitCode, 0);
    QVERIFY(cleanup.out.startsWith("App Caches: "));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
