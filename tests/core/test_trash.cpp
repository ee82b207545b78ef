/*
 * Moves real files, folders and links to the Trash with FileSystem::moveToTrash, deletes from it
 * with removeItem, and judges both the returned bool and what is then on disk. Each test builds
 * its own Sandbox first, prepares items in it, acts, and reads the Trash's files/ and info/
 * folders back. A method ending in _data fills the table for the test of the same name, which
 * fetches a row's values by column name. The helpers at the top turn folders and .trashinfo
 * records into values that can be compared. Tests that need a second file system mount one and
 * skip when that fails.
 */
#include "FileChecks.h"
#include "Process.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "trash/Trash.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sorted, because directory iteration has no fixed order and callers compare against literal
// lists. The error code keeps a folder that cannot be opened from throwing: it yields an empty
// list, so a missing folder and an empty one look the same here.
std::vector<std::string> namesIn(const Path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

// The value of one "Key=" line of a .trashinfo record.
std::string field(const std::string& record, std::string_view key) {
    // The leading newline ties the key to the start of a line, so "Path=" inside another value
    // cannot match. It also means that a key on the very first line is not found; records open
    // with "[Trash Info]", so their keys come later.
    const std::string prefix = "\n" + std::string(key) + "=";
    const std::size_t start = record.find(prefix);
    if (start == std::string::npos)
        return {};
    const std::size_t from = start + prefix.size();
    // For "[Trash Info]\nPath=/a\n" and key "Path", `from` points at "/a" and the count runs to
    // the next newline. Without a closing newline the count becomes huge and substr cuts it at the
    // end of the record.
    return record.substr(from, record.find('\n', from) - from);
}

// Turns %XX back into single bytes and copies the rest, so "a%20b" becomes "a b". It works on
// bytes, not characters, because file names need not be valid UTF-8. A percent sign without two
// characters after it is kept as it is; two that are not hexadecimal make std::stoi throw.
std::string percentDecoded(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// Travels through the test table as an int, a type QTest can already store in a column, and is
// cast back in the test.
enum class Kind { file, folder, symlink };

} // namespace

class TestTrash final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void movesItemWithRecord_data();
    void movesItemWithRecord();
    void collidingNamesStayApart_data();
    void collidingNamesStayApart();
    void refusesAndKeepsEverything_data();
    void refusesAndKeepsEverything();
    void otherToolRestores();
    void otherFileSystemUsesItsTopTrash_data();
    void otherFileSystemUsesItsTopTrash();
    void crossMountMoveFailsWithoutCopy();
    void deletionStopsAtMountPoints();
};

// Names are QByteArray rather than QString because one row holds bytes that are not UTF-8, which a
// QString would not keep. The encoded column is written out by hand, so the escaping is checked
// against fixed text and not against another encoder.
void TestTrash::movesItemWithRecord_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("encodedName");

    QTest::addRow("file") << int(Kind::file) << QByteArray("report.txt") << QByteArray("report.txt");
    QTest::addRow("folder") << int(Kind::folder) << QByteArray("project") << QByteArray("project");
    QTest::addRow("symlink") << int(Kind::symlink) << QByteArray("shortcut") << QByteArray("shortcut");
    QTest::addRow("space") << int(Kind::file) << QByteArray("my file.txt") << QByteArray("my%20file.txt");
    QTest::addRow("percent") << int(Kind::file) << QByteArray("100%.txt") << QByteArray("100%25.txt");
    QTest::addRow("newline") << int(Kind::file) << QByteArray("line\nbreak") << QByteArray("line%0Abreak");
    QTest::addRow("invalid utf-8") << int(Kind::folder) << QByteArray("bad\xff\xfe.bin") << QByteArray("bad%FF%FE.bin");
    QTest::addRow("utf-8 and reserved") << int(Kind::file) << QByteArray("caf\xc3\xa9 #1?&=+.txt")
                                        << QByteArray("caf%C3%A9%20%231%3F%26%3D%2B.txt");
}

void TestTrash::movesItemWithRecord() {
    QFETCH(int, kind);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, encodedName);
    Sandbox sandbox;
    // Canonical, so that the path has no symlinks left in it and can be compared byte for byte
    // with the Path= of the record.
    const Path folder = fs::canonical(Sandbox::makeDir(sandbox.home() / "work"));
    const Path item = folder / name.toStdString();
    const Path outside = Sandbox::makeText(sandbox.home() / "target.txt", "target");
    switch (Kind(kind)) {
    case Kind::file:
        Sandbox::makeText(item, "payload");
        break;
    case Kind::folder:
        Sandbox::makeText(item / "inner" / "data.txt", "payload");
        break;
    case Kind::symlink:
        Sandbox::makeSymlink(outside, item);
        break;
    }

    // Whole seconds, as the record writes them: the stamp comes from the clock read here, so it lies
    // in the same or a later second than `before`, and never after `after`.
    QDateTime before = QDateTime::currentDateTime();
    // Cuts the milliseconds off. If the move starts at 12:00:05.700, the record says 12:00:05,
    // which would count as earlier than an uncut `before` and fail the range check below.
    before.setTime(QTime(before.time().hour(), before.time().minute(), before.time().second()));
    QVERIFY(FileSystem::moveToTrash(item));
    const QDateTime after = QDateTime::currentDateTime();

    QVERIFY(!present(item));
    const Path trashed = FileSystem::homeTrashFiles() / name.toStdString();
    QCOMPARE(FileSystem::homeTrashFiles(), sandbox.dataHome() / "Trash" / "files");
    switch (Kind(kind)) {
    case Kind::file:
        QCOMPARE(readBytes(trashed), std::string("payload"));
        break;
    case Kind::folder:
        QCOMPARE(readBytes(trashed / "inner" / "data.txt"), std::string("payload"));
        break;
    case Kind::symlink:
        // The link itself moved; what it points at stays put.
        QVERIFY(fs::is_symlink(trashed));
        QCOMPARE(fs::read_symlink(trashed), outside);
        QCOMPARE(readBytes(outside), std::string("target"));
        break;
    }

    const std::string record = readBytes(FileSystem::homeTrash() / "info" / (name.toStdString() + ".trashinfo"));
    QVERIFY2(record.starts_with("[Trash Info]\nPath="), record.c_str());
    QVERIFY(record.ends_with("\n"));
    // One newline each for the header, Path= and DeletionDate=. In the "newline" row a raw line
    // break in the name would make it four, so this also proves that the name was escaped.
    QCOMPARE(std::count(record.begin(), record.end(), '\n'), 3);
    // The sandbox folder itself needs no escaping, so the expected Path= is its bytes plus the encoded name.
    const std::string& prefix = folder.native();
    // Guards the test's own assumption: a sandbox path with, say, a space in it would be escaped
    // in the record, and the plain prefix expected below would no longer match.
    QVERIFY(
        std::all_of(prefix.begin(), prefix.end(), [](char c) { return std::isalnum(uchar(c)) || strchr("/-_.", c); }));
    QCOMPARE(field(record, "Path"), prefix + "/" + encodedName.toStdString());
    // The reverse check: decoding must give back the exact bytes of the original path, including
    // those that are not UTF-8.
    QCOMPARE(percentDecoded(field(record, "Path")), item.native());

    const QString date = QString::fromStdString(field(record, "DeletionDate"));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$")).match(date).hasMatch(),
             qPrintable(date));
    const QDateTime stamped = QDateTime::fromString(date, Qt::ISODate); // local time, as written
    QVERIFY2(stamped >= before && stamped <= after, qPrintable(date));

    struct stat st {};
    QCOMPARE(::stat(FileSystem::homeTrash().c_str(), &st), 0);
    // The mask drops the file type bits, leaving the permissions: access for the owner and nobody
    // else.
    QCOMPARE(st.st_mode & 0777, 0700u);

    // Emptying it from the Trash takes the record along (and leaves no name the sandbox cannot remove).
    QVERIFY(FileSystem::removeItem(trashed));
    QVERIFY(namesIn(FileSystem::homeTrashFiles()).empty());
    QVERIFY(namesIn(FileSystem::homeTrash() / "info").empty());
}

// Expected names are listed in the order of the moves. The counter starts at 2 and goes before the
// extension, while the leading dot of ".bashrc" does not start one. For the longest name,
// ".trashinfo" takes 10 bytes, so 255 - 10 = 245 remain; the second copy also needs ".2", which
// leaves 243.
void TestTrash::collidingNamesStayApart_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("times");
    QTest::addColumn<bool>("orphan"); // an item already sits in files/ without a record
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::addRow("extension") << QByteArray("a.txt") << 3 << false << QList<QByteArray>{"a.txt", "a.2.txt", "a.3.txt"};
    QTest::addRow("no extension") << QByteArray("notes") << 2 << false << QList<QByteArray>{"notes", "notes.2"};
    QTest::addRow("dot file") << QByteArray(".bashrc") << 2 << false << QList<QByteArray>{".bashrc", ".bashrc.2"};
    QTest::addRow("orphan holds the name") << QByteArray("a.txt") << 1 << true << QList<QByteArray>{"a.2.txt"};
    // NAME.trashinfo must fit in 255 bytes too.
    QTest::addRow("longest name") << QByteArray(255, 'n') << 2 << false
                                  << QList<QByteArray>{QByteArray(245, 'n'), QByteArray(243, 'n') + ".2"};
}

void TestTrash::collidingNamesStayApart() {
    QFETCH(QByteArray, name);
    QFETCH(int, times);
    QFETCH(bool, orphan);
    QFETCH(QList<QByteArray>, expected);
    Sandbox sandbox;
    const Path item = fs::canonical(Sandbox::makeDir(sandbox.home())) / name.toStdString();
    const Path files = FileSystem::homeTrashFiles();
    if (orphan)
        Sandbox::makeText(files / name.toStdString(), "orphan");

    // The same path is filled and trashed again and again, with the round's number as content, so
    // that the copies can be told apart afterwards.
    for (int i = 1; i <= times; ++i) {
        Sandbox::makeText(item, std::to_string(i));
        QVERIFY(FileSystem::moveToTrash(item));
    }

    // Each trashed copy keeps its own content under its own name, with a record pointing back home.
    for (int i = 0; i < expected.size(); ++i) {
        const std::string trashName = expected[i].toStdString();
        // Round i + 1 must have landed under expected[i]; a later move that replaced an earlier
        // copy would show the wrong number here.
        QCOMPARE(readBytes(files / trashName), std::to_string(i + 1));
        const std::string record = readBytes(FileSystem::homeTrash() / "info" / (trashName + ".trashinfo"));
        QCOMPARE(percentDecoded(field(record, "Path")), item.native());
    }
    // Counts records, not items: the orphan in files/ has no record and must not gain one.
    QCOMPARE(namesIn(FileSystem::homeTrash() / "info").size(), std::size_t(expected.size()));
    if (orphan)
        QCOMPARE(readBytes(files / name.toStdString()), std::string("orphan"));
}

// Each row names a target that must be refused; the test turns the word into a path, since most of
// the paths depend on the sandbox.
void TestTrash::refusesAndKeepsEverything_data() {
    QTest::addColumn<QString>("which");
    QTest::addRow("missing item") << "missing";
    QTest::addRow("empty path") << "empty";
    QTest::addRow("root folder") << "root";
    QTest::addRow("the Trash itself") << "trash";
    QTest::addRow("the Trash files folder") << "files";
    QTest::addRow("an item already in the Trash") << "trashed";
    QTest::addRow("a record in the Trash") << "record";
    QTest::addRow("a folder holding the Trash") << "data";
    QTest::addRow("item in an unwritable folder") << "unwritable";
}

void TestTrash::refusesAndKeepsEverything() {
    QFETCH(QString, which);
    // Root bypasses the permission bits, so the move out of the locked folder would succeed and
    // the row would prove nothing.
    if (which == QLatin1String("unwritable") && ::geteuid() == 0)
        QSKIP("root may write into any folder");
    Sandbox sandbox;
    const Path home = fs::canonical(sandbox.home());
    // One item already trashed, so that the Trash has content to lose.
    Sandbox::makeText(home / "old.txt", "old");
    QVERIFY(FileSystem::moveToTrash(home / "old.txt"));
    const Path trash = FileSystem::homeTrash();

    Path target;
    if (which == QLatin1String("missing"))
        target = home / "nothing-here";
    else if (which == QLatin1String("empty"))
        target = Path();
    else if (which == QLatin1String("root"))
        target = "/";
    else if (which == QLatin1String("trash"))
        target = trash;
    else if (which == QLatin1String("files"))
        target = trash / "files";
    else if (which == QLatin1String("trashed"))
        target = trash / "files" / "old.txt";
    else if (which == QLatin1String("record"))
        target = trash / "info" / "old.txt.trashinfo";
    else if (which == QLatin1String("data"))
        target = sandbox.dataHome();
    else if (which == QLatin1String("unwritable")) {
        // The file has to be written before the folder loses its write permission. Moving an item
        // away changes its parent folder, so mode 0555 on "locked" is what blocks the move, not
        // the mode of the file.
        target = Sandbox::makeText(home / "locked" / "kept.txt", "kept");
        ::chmod((home / "locked").c_str(), 0555);
    }
    // Remembered because the right outcome differs by row: the missing item and the empty path
    // must still be absent afterwards, the others must still be there.
    const bool existed = !target.empty() && present(target);

    QVERIFY(!FileSystem::moveToTrash(target));

    QCOMPARE(present(target), existed);
    // Comparing whole listings, here and for info/, also catches leftovers, such as a record
    // written before the move failed and not taken back.
    QCOMPARE(namesIn(trash / "files"), std::vector<std::string>{"old.txt"});
    QCOMPARE(namesIn(trash / "info"), std::vector<std::string>{"old.txt.trashinfo"});
    QCOMPARE(readBytes(trash / "files" / "old.txt"), std::string("old"));
}

void TestTrash::otherToolRestores() {
    if (QStandardPaths::findExecutable(QStringLiteral("trash-restore")).isEmpty())
        QSKIP("trash-cli is not installed (make deps installs it)");
    Sandbox sandbox;
    const Path home = fs::canonical(sandbox.home());
    // A space, a percent sign, a byte that is not valid UTF-8 and a valid two-byte character: the
    // cases where two programs could disagree on the encoding of Path=.
    const std::vector<std::string> names{"plain space.txt", "100% sure", "bad\xff name", "caf\xc3\xa9"};
    for (const std::string& name : names) {
        Sandbox::makeText(home / "docs" / name, "content of " + name);
        QVERIFY(FileSystem::moveToTrash(home / "docs" / name));
    }
    QVERIFY(!present(home / "docs" / names[0]));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // trash-cli is a Python program; this fixes the encoding of its output, so the byte
    // comparisons below do not depend on the locale of the machine.
    environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    const auto run = [&](const QString& program, const QStringList& arguments, const QByteArray& input) {
        return runProcess(program, arguments, environment, QString::fromStdString(home.native()), 60000, input).out;
    };

    const QByteArray listing = run(QStringLiteral("trash-list"), {}, {});
    for (const std::string& name : names) {
        const std::string original = (home / "docs" / name).native();
        // trash-cli decodes Path= as UTF-8 and puts U+FFFD where the bytes are not UTF-8; the record
        // itself holds the exact bytes (checked in movesItemWithRecord).
        const QByteArray shown = QString::fromUtf8(original.data(), qsizetype(original.size())).toUtf8();
        QVERIFY2(listing.contains(" " + shown + "\n"), listing.constData());
    }

    for (const std::string& name : names) {
        const std::string original = (home / "docs" / name).native();
        const QByteArray shown = QString::fromUtf8(original.data(), qsizetype(original.size())).toUtf8();
        // trash-restore numbers what it offers; pick the line of this item, then answer with its number.
        const QByteArray offered = run(QStringLiteral("trash-restore"), {QString::fromStdString(home.native())}, "\n");
        int index = -1;
        // Matches on the end of the line, where the path stands; the space before it makes sure
        // that a whole path is compared. Trimming matters because a padded number would otherwise
        // give an empty first field. Without a match the index stays -1 and the check below prints
        // the whole list.
        for (const QByteArray& line : offered.split('\n')) {
            if (line.endsWith(" " + shown))
                index = line.trimmed().split(' ').first().toInt();
        }
        QVERIFY2(index >= 0, offered.constData());
        run(QStringLiteral("trash-restore"), {QString::fromStdString(home.native())}, QByteArray::number(index) + "\n");
        // The tool restores to the path as it decoded it. For "bad\xff name" that is a name with
        // U+FFFD, not the original one, so presence at the original path is checked just for names
        // that survive the decoding.
        const Path restored = shown.toStdString();
        QCOMPARE(readBytes(restored), "content of " + name);
        if (shown.toStdString() == original)
            QVERIFY(present(home / "docs" / name));
    }
    // Restoring has to take both halves away, the item and its record.
    QVERIFY(namesIn(FileSystem::homeTrashFiles()).empty());
    QVERIFY(namesIn(FileSystem::homeTrash() / "info").empty());
}

// The folder a volume's Trash must end up in, given what already lies at its top. A .Trash is used
// when it is a real folder with the sticky bit; without the bit, or as a link, it is passed over
// for .Trash-UID. If .Trash-UID itself is a file or a link, nothing is left to fall back on.
void TestTrash::otherFileSystemUsesItsTopTrash_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expectedTrash"); // relative to the mount; empty: the move must fail

    QTest::addRow("no Trash yet") << "" << QString(".Trash-%1").arg(::geteuid());
    QTest::addRow("shared sticky .Trash") << "sticky" << QString(".Trash/%1").arg(::geteuid());
    QTest::addRow(".Trash without sticky bit") << "plain" << QString(".Trash-%1").arg(::geteuid());
    QTest::addRow(".Trash as a link to a sticky folder") << "link" << QString(".Trash-%1").arg(::geteuid());
    QTest::addRow("user Trash is a file") << "blocked" << QString();
    QTest::addRow("user Trash is a link") << "blocked-link" << QString();
}

void TestTrash::otherFileSystemUsesItsTopTrash() {
    QFETCH(QString, setup);
    QFETCH(QString, expectedTrash);
    Sandbox sandbox;
    const Path top = fs::canonical(sandbox.root()) / "volume";
    fs::create_directories(top);
    // Declared after the sandbox and therefore destroyed before it. The setup and the item are
    // written after this line, so they lie on the mounted volume and not in the folder beneath it.
    const Mount mount(top, "tmpfs", "tmpfs", 0);
    if (!mount.mounted())
        QSKIP(mount.why().constData());
    const std::string uid = std::to_string(::geteuid());
    // The mode is set again with chmod because mkdir filters its mode through the umask; "sticky"
    // and "plain" must differ in the sticky bit alone.
    if (setup == QLatin1String("sticky") || setup == QLatin1String("plain")) {
        ::mkdir((top / ".Trash").c_str(), 0777);
        ::chmod((top / ".Trash").c_str(), setup == QLatin1String("sticky") ? 01777 : 0777);
    } else if (setup == QLatin1String("link")) {
        ::mkdir((top / "shared").c_str(), 0777);
        ::chmod((top / "shared").c_str(), 01777);
        Sandbox::makeSymlink(top / "shared", top / ".Trash");
    } else if (setup == QLatin1String("blocked")) {
        Sandbox::makeText(top / (".Trash-" + uid), "not a folder");
    } else if (setup == QLatin1String("blocked-link")) {
        // The link leads to a real, usable folder, so the refusal must come from its being a link
        // and not from a broken target.
        Sandbox::makeDir(top / "elsewhere");
        Sandbox::makeSymlink(top / "elsewhere", top / (".Trash-" + uid));
    }
    const Path item = Sandbox::makeText(top / "dir" / "a b%.txt", "on the volume");

    const bool moved = FileSystem::moveToTrash(item);

    // The home Trash is never used for another file system's items, and nothing is copied there.
    QVERIFY(!present(FileSystem::homeTrashFiles() / "a b%.txt"));
    // In the blocked rows the item must stay readable in its old place. The checks further down
    // need a Trash, so the row ends here.
    if (expectedTrash.isEmpty()) {
        QVERIFY(!moved);
        QCOMPARE(readBytes(item), std::string("on the volume"));
        return;
    }
    QVERIFY(moved);
    QVERIFY(!present(item));
    const Path trash = top / expectedTrash.toStdString();
    QCOMPARE(readBytes(trash / "files" / "a b%.txt"), std::string("on the volume"));
    const std::string record = readBytes(trash / "info" / "a b%.txt.trashinfo");
    QCOMPARE(field(record, "Path"), std::string("dir/a%20b%25.txt")); // relative to the volume's top
    struct stat st {};
    // lstat does not follow links, so a Trash that was really a link would fail the folder check
    // instead of passing on the strength of its target.
    QCOMPARE(::lstat(trash.c_str(), &st), 0);
    QVERIFY(S_ISDIR(st.st_mode));
    QCOMPARE(st.st_mode & 0777, 0700u);

    // Neither the volume's Trash nor what is in it can be trashed again.
    QVERIFY(!FileSystem::moveToTrash(trash / "files" / "a b%.txt"));
    QVERIFY(!FileSystem::moveToTrash(trash));
    QVERIFY(present(trash / "files" / "a b%.txt"));

    // Deleting it from there takes its record along.
    QVERIFY(FileSystem::removeItem(trash / "files" / "a b%.txt"));
    QVERIFY(!present(trash / "info" / "a b%.txt.trashinfo"));
}

void TestTrash::crossMountMoveFailsWithoutCopy() {
    // A bind mount shares the device of the home Trash, yet rename(2) across it fails: the move must
    // fail cleanly, with no copy, no deletion and no stray record.
    Sandbox sandbox;
    const Path source = Sandbox::makeDir(fs::canonical(sandbox.root()) / "source");
    const Path bound = fs::canonical(sandbox.root()) / "bound";
    fs::create_directories(bound);
    // A bind mount takes the source folder in place of a device and needs no file system type,
    // hence the null pointer.
    const Mount mount(bound, source.c_str(), nullptr, MS_BIND);
    if (!mount.mounted())
        QSKIP(mount.why().constData());
    const Path item = Sandbox::makeText(bound / "kept.txt", "kept");

    QVERIFY(!FileSystem::moveToTrash(item));

    QCOMPARE(readBytes(item), std::string("kept"));
    QVERIFY(namesIn(FileSystem::homeTrashFiles()).empty());
    // A record left here would list an item that never reached the Trash.
    QVERIFY(namesIn(FileSystem::homeTrash() / "info").empty());
}

// Builds a folder in the Trash with one file of its own and a second file system mounted inside.
// Deleting must clear the first and stop at the border of the second. The mount comes before
// theirs.txt is written, so that this file belongs to the mounted side.
void TestTrash::deletionStopsAtMountPoints() {
    Sandbox sandbox;
    // Deletion only ever empties a Trash, so the tree lies in one.
    Sandbox::makeDir(FileSystem::homeTrash() / "info");
    const Path tree = Sandbox::makeDir(FileSystem::homeTrashFiles() / "tree");
    Sandbox::makeText(tree / "mine.txt", "mine");
    fs::create_directories(tree / "mounted");
    const Mount mount(tree / "mounted", "tmpfs", "tmpfs", 0);
    if (!mount.mounted())
        QSKIP(mount.why().constData());
    Sandbox::makeText(tree / "mounted" / "theirs.txt", "theirs");

    // Part of the tree stays, so the deletion reports failure; the other file system is untouched.
    QVERIFY(!FileSystem::removeItem(tree));
    QVERIFY(!present(tree / "mine.txt"));
    QCOMPARE(readBytes(tree / "mounted" / "theirs.txt"), std::string("theirs"));
}

// Supplies main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestTrash)
#include "test_trash.moc"
