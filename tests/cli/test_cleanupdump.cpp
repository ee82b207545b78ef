// The --scan-cleanup dump, run through the real program over a fixture home.
#include "AppFixture.h"
#include "FileSystem.h"
#include "Format.h"
#include "HomeFixture.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "TrashInfo.h"

#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::int64_t kBlock = 4096;

struct Run {
    int exitCode = -1;
    QByteArray out;
};

// The sandbox has already pointed HOME and the XDG folders at itself; the child inherits them.
Run runDump(const QString& program = QStringLiteral(BRINDLEWICK_BINARY)) {
    QProcess process;
    process.start(program, {QStringLiteral("--scan-cleanup")});
    if (!process.waitForFinished(120'000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput()};
}

std::string bytes(std::int64_t count) {
    return Format::bytes(count).toStdString();
}

std::string itemLine(std::int64_t size, const Path& path, const std::string& note = {}) {
    std::string text = bytes(size);
    text.resize(10, ' ');
    return "    " + text + " " + path.native() + (note.empty() ? "" : "  (" + note + ")") + "\n";
}

} // namespace

class TestCleanupDump final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printsEveryCategoryInOrder();
    void unreadableTrashCountsZero();
    void trashLineHasNoNote();
    void ownCachesFolderIsLeftOut();
};

void TestCleanupDump::printsEveryCategoryInOrder() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    sandbox.setSetting("largeFileMB", "1");

    const Path cache = home.cache("AppCache", 3 * kBlock);
    // Seven logs: only the four largest are printed, the first with a name that is not UTF-8.
    std::vector<Path> logs;
    for (int i = 1; i <= 6; ++i)
        logs.push_back(home.log("log" + std::to_string(i) + ".txt", i * kBlock));
    const Path oddLog = home.log(std::string("bad\xff\xfe.log"), 9 * kBlock);
    const Path npm = home.developerFolder(".npm/_cacache", 2 * kBlock);
    const Path installer = home.userFile("Downloads", "Tool.dmg", kBlock);
    const Path film = HomeFixture::reservedFile(sandbox.home() / "Movies/film.mkv", 2'000'000);
    using namespace std::chrono;
    const Date backedUp = sys_days{2025y / June / 14} + 10h;
    const Path backup = home.backup("00008110-0001", 2 * kBlock, backedUp);
    const Path trashed = home.trashFile("old notes.txt", kBlock);

    // The fixture's folders hold one file each; the folder's own entry adds nothing.
    const auto allocated = [](const Path& folder) { return Sandbox::allocated(folder / "data.bin"); };
    std::int64_t logTotal = Sandbox::allocated(oddLog);
    for (const Path& log : logs)
        logTotal += Sandbox::allocated(log);

    std::string expected;
    expected += "App Caches: 1 items, " + bytes(allocated(cache)) + "\n";
    expected += itemLine(allocated(cache), cache);
    expected += "Logs: 7 items, " + bytes(logTotal) + "\n";
    expected += itemLine(Sandbox::allocated(oddLog), oddLog);
    for (int i = 5; i >= 3; --i)
        expected += itemLine(Sandbox::allocated(logs[i]), logs[i]);
    expected += "Developer Junk: 1 items, " + bytes(allocated(npm)) + "\n";
    expected += itemLine(allocated(npm), npm, "npm cache");
    expected += "Leftovers: 0 items, " + bytes(0) + "\n";
    expected += "Installers: 1 items, " + bytes(Sandbox::allocated(installer)) + "\n";
    expected += itemLine(Sandbox::allocated(installer), installer);
    expected += "Old Downloads: 0 items, " + bytes(0) + "\n";
    expected += "Large Files: 1 items, " + bytes(Sandbox::allocated(film)) + "\n";
    expected += itemLine(Sandbox::allocated(film), film);
    expected += "iPhone Backups: 1 items, " + bytes(allocated(backup)) + "\n";
    expected += itemLine(allocated(backup), backup, "Backed up " + Format::mediumDate(backedUp).toStdString());
    expected += "Trash: 1 items, " + bytes(Sandbox::allocated(trashed)) + "\n";
    expected += itemLine(Sandbox::allocated(trashed), trashed);

    const Run run = runDump();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray::fromStdString(expected));
}

void TestCleanupDump::trashLineHasNoNote() {
    // An item trashed with its record (where it came from, when it went): its line is the path alone.
    Sandbox sandbox;
    const Path original = Sandbox::makeFile(sandbox.home() / "Documents" / "report.txt", kBlock);
    Path trashed;
    QVERIFY(FileSystem::moveToTrash(original, nullptr, &trashed));
    QVERIFY(FileSystem::trashRecords({trashed}).front().has_value());

    const Run run = runDump();
    QCOMPARE(run.exitCode, 0);
    const std::string expected =
        "Trash: 1 items, " + bytes(Sandbox::allocated(trashed)) + "\n" + itemLine(Sandbox::allocated(trashed), trashed);
    QVERIFY2(run.out.endsWith(QByteArray::fromStdString(expected)), run.out.constData());
}

void TestCleanupDump::unreadableTrashCountsZero() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    home.trashFile("secret", 4 * kBlock);
    AsOtherUser::openToEveryone(sandbox.root());
    ::chmod(home.trashFiles().c_str(), 0);
    // The program inherits the rights of "nobody" when the test runs as root.
    const AsOtherUser unprivileged;
    if (!unprivileged.effective())
        QSKIP("cannot give up root's rights, which no permission stops");

    const Run run = runDump();
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.endsWith(QByteArray::fromStdString("\nTrash: 0 items, " + bytes(0) + "\n")));
}

void TestCleanupDump::ownCachesFolderIsLeftOut() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    // A copy of the program inside a bundle carries that bundle's identifier.
    const Path bundle = AppFixture::makeApp(sandbox.root() / "Bundles", "Brindlewick.app", "org.example.brindlewick");
    const Path program = bundle / "Contents/MacOS/brindlewick";
    std::filesystem::copy_file(BRINDLEWICK_BINARY, program);
    home.cache("org.example.brindlewick", 4 * kBlock);
    const Path other = home.cache("Other", kBlock);

    const Run run = runDump(QString::fromStdString(program.native()));
    QCOMPARE(run.exitCode, 0);
    const std::int64_t size = Sandbox::allocated(other / "data.bin");
    QVERIFY(run.out.startsWith(
        QByteArray::fromStdString("App Caches: 1 items, " + bytes(size) + "\n" + itemLine(size, other) + "Logs: ")));
}

QTEST_GUILESS_MAIN(TestCleanupDump)
#include "test_cleanupdump.moc"
