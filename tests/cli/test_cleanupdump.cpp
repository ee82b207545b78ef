// The --scan-cleanup dump, run through the real program over a fixture home.
#include "AppFixture.h"
#include "HomeFixture.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "base/Format.h"
#include "trash/Trash.h"
#include "trash/TrashInfo.h"

#include <QProcess>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Most fixture files are whole multiples of this, but the expected figures are read back with
// Sandbox::allocated, so they follow what the disk really gave each file.
constexpr std::int64_t kBlock = 4096;

// The exit code starts at -1, so a run that never finished cannot pass a test's comparison with 0.
struct Run {
    int exitCode = -1;
    QByteArray out;
};

// The sandbox has already pointed HOME and the XDG folders at itself; the child inherits them.
Run runDump(const QString& program = QStringLiteral(BRINDLEWICK_BINARY)) {
    QProcess process;
    process.start(program, {QStringLiteral("--scan-cleanup")});
    // False covers both a program that did not start and one still running after 120 seconds.
    // Either way the caller gets the default Run and fails on its exit code.
    if (!process.waitForFinished(120'000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput()};
}

// Sizes go through Format::bytes, so the expected texts follow its wording instead of fixing one
// here.
std::string bytes(std::int64_t count) {
    return Format::bytes(count).toStdString();
}

// An item's line; `shown` is how the path is written when it needs escapes.
std::string itemLine(std::int64_t size, const Path& path, const std::string& note = {}, const std::string& shown = {}) {
    // The size is padded to a column of ten characters: a text of seven gets three spaces, then
    // the separating one. The resize would also cut a text longer than ten.
    std::string text = bytes(size);
    text.resize(10, ' ');
    return "    " + text + " " + (shown.empty() ? path.native() : shown) + (note.empty() ? "" : "  (" + note + ")") +
           "\n";
}

} // namespace

// Each test builds its Sandbox before it starts the program, because the child takes its folders
// from the environment as it stands at that moment.
class TestCleanupDump final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void printsEveryCategoryInOrder();
    void unreadableTrashCountsZero();
    void trashLineHasNoNote();
    void ownCachesFolderIsLeftOut();
    void namesAreEscaped_data();
    void namesAreEscaped();
};

// Fills most categories, leaves two empty, and compares the whole output, so a missing, extra or
// misplaced line fails.
void TestCleanupDump::printsEveryCategoryInOrder() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    // With the limit at 1 MB the film of 2,000,000 bytes is large, while the biggest other file,
    // nine blocks or 36,864 bytes, stays far below it.
    sandbox.setSetting("largeFileMB", "1");

    const Path cache = home.cache("AppCache", 3 * kBlock);
    // Seven logs: only the four largest are printed, the first with a name that is not UTF-8, whose
    // bytes are written as escapes.
    std::vector<Path> logs;
    // Log i holds i blocks and sits at index i - 1, so logs[5] is the largest of these six.
    for (int i = 1; i <= 6; ++i)
        logs.push_back(home.log("log" + std::to_string(i) + ".txt", i * kBlock));
    // Nine blocks put this log ahead of the six others, hence first in the list.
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
    // The heading counts all seven logs, not just the four printed: 9 + 1 + 2 + 3 + 4 + 5 + 6 = 30
    // blocks asked for, against 24 in the lines below it.
    std::int64_t logTotal = Sandbox::allocated(oddLog);
    for (const Path& log : logs)
        logTotal += Sandbox::allocated(log);

    std::string expected;
    expected += "App Caches: 1 items, " + bytes(allocated(cache)) + "\n";
    expected += itemLine(allocated(cache), cache);
    expected += "Logs: 7 items, " + bytes(logTotal) + "\n";
    expected += itemLine(Sandbox::allocated(oddLog), oddLog, {}, (oddLog.parent_path() / "bad\\xff\\xfe.log").native());
    // Indexes 5, 4 and 3 are the logs of six, five and four blocks. With the odd one above they
    // make the four lines; the three smallest logs get none.
    for (int i = 5; i >= 3; --i)
        expected += itemLine(Sandbox::allocated(logs[i]), logs[i]);
    expected += "Developer Junk: 1 items, " + bytes(allocated(npm)) + "\n";
    expected += itemLine(allocated(npm), npm, "npm cache");
    // A category that found nothing still prints its heading, with zero items and no lines under
    // it.
    expected += "Leftovers: 0 items, " + bytes(0) + "\n";
    expected += "Installers: 1 items, " + bytes(Sandbox::allocated(installer)) + "\n";
    expected += itemLine(Sandbox::allocated(installer), installer);
    // Tool.dmg lies in Downloads too, yet it is expected under Installers alone.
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
    // Without a record the test would prove nothing, so its presence is checked before the program
    // runs.
    QVERIFY(FileSystem::trashRecords({trashed}).front().has_value());

    const Run run = runDump();
    QCOMPARE(run.exitCode, 0);
    const std::string expected =
        "Trash: 1 items, " + bytes(Sandbox::allocated(trashed)) + "\n" + itemLine(Sandbox::allocated(trashed), trashed);
    // Trash is the last category, so comparing the end of the output leaves the earlier ones out
    // of this test.
    QVERIFY2(run.out.endsWith(QByteArray::fromStdString(expected)), run.out.constData());
}

void TestCleanupDump::unreadableTrashCountsZero() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    // The item is made while the folder is still open. Only then is the folder closed and root
    // given up, and the program must run while that guard is alive.
    home.trashFile("secret", 4 * kBlock);
    AsOtherUser::openToEveryone(sandbox.root());
    ::chmod(home.trashFiles().c_str(), 0);
    // The program inherits the rights of "nobody" when the test runs as root.
    const AsOtherUser unprivileged;
    if (!unprivileged.effective())
        QSKIP("cannot give up root's rights, which no permission stops");

    const Run run = runDump();
    QCOMPARE(run.exitCode, 0);
    // The leading line feed ties the heading to the start of a line, and ending there shows that
    // no item line follows. The four blocks inside must not reach the total.
    QVERIFY(run.out.endsWith(QByteArray::fromStdString("\nTrash: 0 items, " + bytes(0) + "\n")));
}

void TestCleanupDump::ownCachesFolderIsLeftOut() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    // A copy of the program inside a bundle carries that bundle's identifier.
    const Path bundle = AppFixture::makeApp(sandbox.root() / "Bundles", "Brindlewick.app", "org.example.brindlewick");
    const Path program = bundle / "Contents/MacOS/brindlewick";
    std::filesystem::copy_file(BRINDLEWICK_BINARY, program);
    // This folder is named after the bundle's identifier. If it were counted, the heading would
    // say 2 items and a larger size.
    home.cache("org.example.brindlewick", 4 * kBlock);
    const Path other = home.cache("Other", kBlock);

    const Run run = runDump(QString::fromStdString(program.native()));
    QCOMPARE(run.exitCode, 0);
    const std::int64_t size = Sandbox::allocated(other / "data.bin");
    // "Logs: " directly after the one item line shows that no second cache was listed.
    QVERIFY(run.out.startsWith(
        QByteArray::fromStdString("App Caches: 1 items, " + bytes(size) + "\n" + itemLine(size, other) + "Logs: ")));
}

void TestCleanupDump::namesAreEscaped_data() {
    QTest::addColumn<QByteArray>("cacheName"); // empty: a trashed item instead
    QTest::addColumn<QByteArray>("shown");
    QTest::addRow("cache named with ESC") << QByteArray("App\x1b[2JCache") << QByteArray("App\\x1b[2JCache");
    QTest::addRow("cache named with a line feed") << QByteArray("two\nlines") << QByteArray("two\\x0alines");
    // The backslash is doubled so that a name holding the plain text \x0a cannot be mistaken for
    // one holding a line feed.
    QTest::addRow("cache named with a backslash") << QByteArray("back\\slash") << QByteArray("back\\\\slash");
    // addRow takes a printf format, so each %% gives a single percent sign in the row's name.
    QTest::addRow("Trash record whose Path= has %%0A and %%1B") << QByteArray() << QByteArray();
}

void TestCleanupDump::namesAreEscaped() {
    QFETCH(QByteArray, cacheName);
    QFETCH(QByteArray, shown);
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    Path item;
    if (!cacheName.isEmpty()) {
        item = home.cache(cacheName.toStdString(), kBlock);
    } else {
        item = home.trashFile("report.txt", kBlock);
        // The Trash pairs files/report.txt with info/report.txt.trashinfo by name.
        // Percent-decoded, the Path holds a line feed (%0A), ESC (%1B) and "[" (%5B).
        Sandbox::makeText(home.trashFiles().parent_path() / "info/report.txt.trashinfo",
                          "[Trash Info]\nPath=" + home.home().native() +
                              "/two%0Alines%1B%5B2J.txt\nDeletionDate=2026-03-12T10:00:00\n");
    }

    const Run run = runDump();
    QCOMPARE(run.exitCode, 0);
    if (!cacheName.isEmpty()) {
        const std::int64_t size = Sandbox::allocated(item / "data.bin");
        QVERIFY(run.out.startsWith(QByteArray::fromStdString(
            "App Caches: 1 items, " + bytes(size) + "\n" +
            itemLine(size, item, {}, (item.parent_path() / shown.toStdString()).native()) + "Logs: ")));
        return;
    }
    // The item's line is one line, and whatever it tells of the record's place comes escaped.
    const QByteArray start = QByteArray::fromStdString(itemLine(Sandbox::allocated(item), item)).chopped(1);
    // The search includes the line feed before the heading, and at + 1 then skips it, so the slice
    // begins with the heading itself.
    const qsizetype at = run.out.indexOf("\nTrash: 1 items, ");
    QVERIFY2(at >= 0, run.out.constData());
    const QList<QByteArray> trashLines = run.out.mid(at + 1).split('\n');
    // A raw line feed from the record would split the item's line and give four parts instead of
    // three.
    QCOMPARE(trashLines.size(), 3); // the category line, the item, and the end after the last line feed
    QVERIFY2(trashLines.at(1).startsWith(start), trashLines.at(1).constData());
    QVERIFY(trashLines.at(2).isEmpty());
    QVERIFY(!trashLines.at(1).contains('\x1b'));
    // The line may leave the recorded place out; only if it appears must it be in escaped form.
    if (trashLines.at(1).contains("two"))
        QVERIFY2(trashLines.at(1).contains("two\\x0alines\\x1b[2J.txt"), trashLines.at(1).constData());
}

QTEST_GUILESS_MAIN(TestCleanupDump)
#include "test_cleanupdump.moc"
