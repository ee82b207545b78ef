/*
 * Runs the built program as a child process over small folder trees made in a Sandbox and checks
 * the disk usage report in its text and JSON forms, along with exit codes and error output. Each
 * test fills its own Sandbox, calls runProgram and judges the captured result. The JSON test goes
 * a step further: it loads the output back with readNcdu and compares the tree with what the file
 * system allocated. Qt Test calls exitStatuses_data first and runs exitStatuses once for each of
 * its rows.
 */
#include "Process.h"
#include "Sandbox.h"
#include "disk/DiskTree.h"
#include "disk/NcduFormat.h"

#include <QProcess>
#include <QTest>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Takes the display away and names a Qt platform that does not exist. A GUI application object
// could not start under these settings, so a normal exit shows that the report needs none.
ProcessRun runProgram(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    return runProcess(QStringLiteral(BRINDLEWICK_BINARY), arguments, environment);
}

QString text(const Path& path) {
    return QString::fromStdString(path.native());
}

} // namespace

class TestDiskUsageCli final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textListsTheLargest();
    void jsonIsTheWholeTree();
    void exitStatuses_data();
    void exitStatuses();
};

void TestDiskUsageCli::textListsTheLargest() {
    Sandbox sandbox;
    const Path root = sandbox.root() / "scanned";
    // 25 folders of growing size, each with one file: the report keeps the 20 largest of each.
    for (int i = 1; i <= 25; ++i)
        Sandbox::makeFile(root / ("folder" + std::to_string(i)) / ("file" + std::to_string(i) + ".bin"), i * 8192);
    // 300 * 1024 is 307200 bytes, more than the 204800 of file25.bin, so this file must head the
    // list of files. It also brings the items to 51: 25 folders and 26 files.
    Sandbox::makeFile(root / "folder25" / std::string("esc\x1b[31m\xff.bin"), 300 * 1024);
    const ProcessRun run = runProgram({QStringLiteral("--disk-usage"), text(root)});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    const QList<QByteArray> lines = run.out.split('\n');
    QVERIFY2(lines.size() > 3, run.out.constData());
    QVERIFY2(lines[0].startsWith("Total: ") && lines[0].endsWith(" in 51 items"), lines[0].constData());
    QCOMPARE(lines[1], "Folder: " + QByteArray::fromStdString(root.native()));
    const qsizetype folders = lines.indexOf("Largest folders:");
    const qsizetype files = lines.indexOf("Largest files:");
    QVERIFY(folders >= 0 && files > folders);
    QCOMPARE(files - folders - 1, 20);
    QCOMPARE(lines.size() - files - 2, 20); // the last line is empty: every line ends in a line feed
    QVERIFY2(lines[folders + 1].endsWith(QByteArray::fromStdString((root / "folder25").native())),
             lines[folders + 1].constData());
    // Twenty folders counted down from folder25 end at folder6.
    QVERIFY2(lines[folders + 20].endsWith(QByteArray::fromStdString((root / "folder6").native())),
             lines[folders + 20].constData());
    // The largest file's name holds an escape sequence and a byte that is not UTF-8: both shown escaped.
    QVERIFY2(lines[files + 1].endsWith("/folder25/esc\\x1b[31m\\xff.bin"), lines[files + 1].constData());
    QVERIFY(!run.out.contains('\x1b'));
    QVERIFY2(lines[files + 2].endsWith("/folder25/file25.bin"), lines[files + 2].constData());
}

void TestDiskUsageCli::jsonIsTheWholeTree() {
    Sandbox sandbox;
    const Path root = sandbox.root() / "scanned";
    Sandbox::makeFile(root / "a" / "b" / "c.bin", 50000);
    Sandbox::makeFile(root / "d.bin", 7000);
    Sandbox::makeDir(root / "empty");
    const ProcessRun run = runProgram({QStringLiteral("--json"), QStringLiteral("--disk-usage"), text(root)});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY(run.err.isEmpty());
    QVERIFY(run.out.startsWith("[1,2,{"));
    // Reading the output back checks the whole document, not just its opening, and gives a tree
    // whose figures can be compared.
    std::istringstream in(run.out.toStdString());
    QString error;
    const std::shared_ptr<DiskUsage::Tree> tree = DiskUsage::readNcdu(in, &error);
    QVERIFY2(tree, qPrintable(error));
    QCOMPARE(tree->path(tree->root()), root);
    // The root is not counted among its entries: a, a/b, c.bin, d.bin and empty make 5.
    QCOMPARE(tree->entryCount(tree->root()), 5u);
    // The root's total does include its own blocks and those of the folders, so six paths are
    // summed here against five entries.
    std::int64_t expected = 0;
    for (const Path& path :
         {root, root / "a", root / "a" / "b", root / "a" / "b" / "c.bin", root / "d.bin", root / "empty"})
        expected += Sandbox::allocated(path);
    QCOMPARE(tree->diskBytes(tree->root()), expected);
}

void TestDiskUsageCli::exitStatuses_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("oneErrorLine");
    QTest::addRow("a folder") << QStringList{"--disk-usage", "@"} << 0 << false;
    // The argument after --disk-usage is taken as the path, whatever it looks like. Status 1
    // stands for a path that cannot be reported on, status 2 for a path left out.
    QTest::addRow("a path that looks like a switch") << QStringList{"--disk-usage", "--json"} << 1 << true;
    QTest::addRow("missing path") << QStringList{"--disk-usage"} << 2 << true;
    QTest::addRow("missing path, JSON") << QStringList{"--json", "--disk-usage"} << 2 << true;
    QTest::addRow("no such folder") << QStringList{"--disk-usage", "@/missing"} << 1 << true;
    QTest::addRow("a file") << QStringList{"--disk-usage", "@/file"} << 1 << true;
    QTest::addRow("a file, JSON") << QStringList{"--disk-usage", "@/file", "--json"} << 1 << true;
}

void TestDiskUsageCli::exitStatuses() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(bool, oneErrorLine);
    Sandbox sandbox;
    Sandbox::makeFile(sandbox.root() / "file", 10);
    // The rows are built before the sandbox exists, so "@" holds the place of its root until here.
    for (QString& argument : arguments)
        argument.replace(QLatin1Char('@'), text(sandbox.root()));
    const ProcessRun run = runProgram(arguments);
    QCOMPARE(run.exitCode, status);
    if (oneErrorLine) {
        QVERIFY(run.out.isEmpty());
        // One line feed, and that at the end, means exactly one complete line.
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY(run.err.endsWith('\n'));
    } else {
        QVERIFY(run.err.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestDiskUsageCli)
#include "test_diskusage_cli.moc"
