/*
 * Checks that a trashed item can be put back where its record says it came from, and that it stays
 * put with a stated reason when that would be wrong. Parsing of records is tested on text in
 * memory. The other tests make a Sandbox first, move real files to the Trash, change something on
 * disk, ask for the put back and then compare the disk with the answer. Slots ending in _data
 * supply the rows for their namesakes. The last two tests trade items with trash-cli in both
 * directions and are skipped where its commands are not installed.
 */
#include "FileChecks.h"
#include "Process.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "trash/Remover.h"
#include "trash/Trash.h"
#include "trash/TrashInfo.h"

#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <ctime>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Opening the folder through the error code form gives an empty list for a missing or unreadable
// folder instead of throwing, so an "is empty" check also passes when the folder does not exist.
// The names are sorted because a directory iterator promises no order and callers compare whole
// lists.
std::vector<std::string> namesIn(const Path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

// An item and its record live in sibling folders of one Trash, so this goes up two levels and down
// into "info". The suffix is added to the whole file name: "files/a.txt" leads to
// "info/a.txt.trashinfo", not "info/a.trashinfo".
Path recordOf(const Path& trashed) {
    return trashed.parent_path().parent_path() / "info" / (trashed.filename().native() + ".trashinfo");
}

// A date as a .trashinfo writes it, in local time.
std::string localText(Date date) {
    // The conversion drops to whole seconds, which is all the text format can hold, so a date read
    // from a record comes back as the same text.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(date);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // The text takes 19 characters and a terminator for a four-digit year, so 32 bytes leave room.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Runs a trash-cli command in the sandbox's world (the process environment the Sandbox set) with
// `input` on its standard input; its standard output.
QByteArray runTool(const QString& program, const QStringList& arguments, const QByteArray& input, const Path& folder) {
    // Read afresh on each call, so the tool sees the variables of the Sandbox alive at that
    // moment. PYTHONIOENCODING is set because the tools are Python programs whose output encoding
    // would otherwise follow the locale, and the tests compare paths with that output byte by
    // byte.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    return runProcess(program, arguments, environment, QString::fromStdString(folder.native()), 60000, input).out;
}

// Says what is done between the move to the Trash and the put back. `folder` is the exception: it
// decides what gets trashed in the first place. Each value has one row in putsBackOrStays_data and
// a case in the switch of putsBackOrStays, so a new value needs both.
enum class Setup {
    free,           // nothing changed since the move
    folder,         // a folder with contents
    occupied,       // something else was put at the original place
    parentGone,     // the original folder and the one above it were removed
    parentLink,     // the original folder was replaced by another user's link to another folder
    deeperLink,     // the folders were removed; the one above came back, the original is another's link
    ownParentLink,  // the original folder was replaced by the user's own link to a folder of theirs
    ownDeeperLink,  // the same one level up
    recordMissing,  // the .trashinfo was deleted
    recordMangled,  // the .trashinfo holds no usable Path=
    recordDotDot,   // Path= climbs out with ".."
    recordIntoTrash // Path= names a place inside the Trash
};

} // namespace

// QTest::addColumn and QFETCH carry values through Qt's meta-type system, which has to know these
// enums. The macro must stand at global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(FileSystem::PutBackRefusal)

class TestPutBack final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test does not run a slot ending in _data as a test. It calls it to fill the table and
    // then runs the slot of the same name once per row, so the two names must stay in step.
    void parsesRecords_data();
    void parsesRecords();
    void putsBackOrStays_data();
    void putsBackOrStays();
    void changedEntryStays();
    void otherVolume_data();
    void otherVolume();
    void removerRecordsWhereItemsWent();
    void restoresWhatTrashPutMoved();
    void trashRestoreRestoresWhatWeMoved();
};

// The rows go from readable records through records with no usable date to records that must be
// refused. For a refused row `date` is left empty too, but it is not looked at.
void TestPutBack::parsesRecords_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("relativeTo");
    QTest::addColumn<QString>("original"); // empty: no record
    QTest::addColumn<QString>("date");     // as read back in local time; empty: none

    // Ends in a line break and is appended after the Path= line. Most of the refused rows carry
    // this good date, so the date cannot be the reason for their refusal.
    const QByteArray date = "DeletionDate=2026-03-12T14:05:09\n";
    QTest::addRow("absolute") << "[Trash Info]\nPath=/home/u/Documents/report.txt\n" + date << ""
                              << "/home/u/Documents/report.txt"
                              << "2026-03-12T14:05:09";
    // Decoding works on bytes: %C3%A9 are the two UTF-8 bytes of one letter, %25 is a percent sign
    // that must not be decoded again, and %2F becomes a real separator, so "c" ends up as a
    // component of its own.
    QTest::addRow("percent-encoded bytes") << "[Trash Info]\nPath=/home/u/a%20b%25%C3%A9%2Fc\n" + date << ""
                                           << "/home/u/a b%\u00e9/c"
                                           << "2026-03-12T14:05:09";
    // A relative path is joined to the folder handed over as the volume: "dir/x.txt" below
    // "/media/usb" gives "/media/usb/dir/x.txt".
    QTest::addRow("relative to the volume") << "[Trash Info]\nPath=dir/x.txt\n" + date << "/media/usb"
                                            << "/media/usb/dir/x.txt"
                                            << "2026-03-12T14:05:09";
    QTest::addRow("CRLF, spaces, comment, date missing")
        << QByteArray("# made by hand\r\n[Trash Info]\r\nPath = /tmp/x\r\n") << ""
        << "/tmp/x"
        << "";
    // A date that cannot be read costs only the date. The path is still good, so the item can
    // still be put back.
    QTest::addRow("date unreadable") << QByteArray("[Trash Info]\nPath=/tmp/x\nDeletionDate=yesterday\n") << ""
                                     << "/tmp/x"
                                     << "";
    // A later duplicate must not override the first, or a line added at the end could redirect the
    // item.
    QTest::addRow("first Path= counts") << QByteArray("[Trash Info]\nPath=/tmp/a\nPath=/etc/b\n") << ""
                                        << "/tmp/a"
                                        << "";
    QTest::addRow("Path= of another group") << QByteArray("[Other]\nPath=/tmp/x\n[Trash Info]\n") + date << ""
                                            << ""
                                            << "";
    QTest::addRow("no group") << QByteArray("Path=/tmp/x\n") + date << ""
                              << ""
                              << "";
    // With no volume to start from, a relative path names no definite place, so there is no record
    // rather than a path relative to the current folder.
    QTest::addRow("relative without a volume") << "[Trash Info]\nPath=x.txt\n" + date << ""
                                               << ""
                                               << "";
    QTest::addRow("bad escape") << "[Trash Info]\nPath=/tmp/%zz\n" + date << ""
                                << ""
                                << "";
    // Only one hexadecimal digit is left after the percent sign, so a decoder has to check the
    // length before it reads two.
    QTest::addRow("cut escape") << "[Trash Info]\nPath=/tmp/x%4\n" + date << ""
                                << ""
                                << "";
    // System calls end a path at the first NUL, so the decoded text would quietly name "/tmp/a"
    // instead.
    QTest::addRow("NUL byte") << "[Trash Info]\nPath=/tmp/a%00b\n" + date << ""
                              << ""
                              << "";
    // Followed step by step this path leaves /home/u and reaches /etc/passwd. It is refused
    // outright, not tidied up.
    QTest::addRow("dot-dot") << "[Trash Info]\nPath=/home/u/../../etc/passwd\n" + date << ""
                             << ""
                             << "";
    // The check for ".." has to come after decoding, since %2E%2E does not look like a climb
    // before it. Below /media/usb the decoded "dir/../../x" would end at /media/x, outside the
    // volume.
    QTest::addRow("encoded dot-dot") << "[Trash Info]\nPath=dir/%2E%2E/%2E%2E/x\n" + date << "/media/usb"
                                     << ""
                                     << "";
    // Without its "." component this is just "/", which leaves no name for an item to be put back
    // under.
    QTest::addRow("root alone") << "[Trash Info]\nPath=/./\n" + date << ""
                                << ""
                                << "";
    // The length is passed along because the bytes begin with a NUL, at which a plain C string
    // would already end.
    QTest::addRow("binary junk") << QByteArray("\x00\xff[Trash Info\n\x01=\x02", 16) << ""
                                 << ""
                                 << "";
}

// Feeds each row's bytes to the parser and compares path and date separately, so a record without
// a date still has its path checked.
void TestPutBack::parsesRecords() {
    QFETCH(QByteArray, text);
    QFETCH(QString, relativeTo);
    QFETCH(QString, original);
    QFETCH(QString, date);
    // The view is built with an explicit size, so zero bytes inside the text reach the parser
    // instead of cutting it short.
    const auto record =
        FileSystem::parseTrashInfo(std::string_view(text.constData(), text.size()), relativeTo.toStdString());
    // Decides first whether there should be a record at all. Rows that expect none end right after
    // this, because everything below reads through `record`.
    QCOMPARE(record.has_value(), !original.isEmpty());
    if (!record)
        return;
    QCOMPARE(QString::fromStdString(record->originalPath.native()), original);
    QCOMPARE(record->deletedAt.has_value(), !date.isEmpty());
    // The parsed moment is turned back into local text before comparing. The record holds local
    // time as well, so the expected text is the same in whatever time zone the test runs.
    if (record->deletedAt)
        QCOMPARE(QString::fromStdString(localText(*record->deletedAt)), date);
}

// A restored row expects R::none and every other row names its reason. The link cases come in
// pairs that differ only in who owns the link: another user's link refuses the put back, the
// user's own lets it through.
void TestPutBack::putsBackOrStays_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<FileSystem::PutBackRefusal>("why");
    using R = FileSystem::PutBackRefusal;
    QTest::addRow("free place") << Setup::free << true << R::none;
    QTest::addRow("folder with contents") << Setup::folder << true << R::none;
    QTest::addRow("place occupied") << Setup::occupied << false << R::occupied;
    QTest::addRow("parent folders gone") << Setup::parentGone << true << R::none;
    QTest::addRow("parent is another's link now") << Setup::parentLink << false << R::link;
    QTest::addRow("another's link deeper on the way") << Setup::deeperLink << false << R::link;
    QTest::addRow("parent is the user's own link now") << Setup::ownParentLink << true << R::none;
    QTest::addRow("user's own link deeper on the way") << Setup::ownDeeperLink << true << R::none;
    QTest::addRow("record missing") << Setup::recordMissing << false << R::noRecord;
    QTest::addRow("record mangled") << Setup::recordMangled << false << R::noRecord;
    QTest::addRow("record climbs out") << Setup::recordDotDot << false << R::noRecord;
    QTest::addRow("record names the Trash") << Setup::recordIntoTrash << false << R::intoTrash;
}

// Runs one row: trash an item, apply the change the row names, put the item back, then check the
// answer, the destination, the Trash and the link's target folder. A refusal has to leave
// everything as the change left it.
void TestPutBack::putsBackOrStays() {
    QFETCH(Setup, setup);
    QFETCH(bool, restored);
    QFETCH(FileSystem::PutBackRefusal, why);
    Sandbox sandbox;
    // Resolves links in the sandbox's own path. The paths below are compared as written, and a
    // home reached through a link would have two spellings.
    const Path home = fs::canonical(sandbox.home());
    const Path original = home / "work" / "docs" / "report.txt";
    // The same name is used for the folder as for the file, so the rest of the test can speak of
    // `original` in both cases.
    if (setup == Setup::folder) {
        Sandbox::makeText(original / "inner" / "a.txt", "a");
        Sandbox::makeText(original / "b.txt", "b");
    } else {
        Sandbox::makeText(original, "the report");
    }
    // The links made below point here. It lies outside "work", so removing that folder leaves it
    // alone, and it starts out empty, so whatever turns up in it came through a link.
    const Path elsewhere = Sandbox::makeDir(home / "elsewhere");
    const RemovalResult moved = Remover::moveToTrash({FoundFile{original, 1, QStringLiteral("G"), std::nullopt}});
    // Checked before front() is called, which is undefined on an empty vector. A failing QCOMPARE
    // returns from the test.
    QCOMPARE(moved.trashed.size(), std::size_t(1));
    const Path trashed = moved.trashed.front();
    const Path record = recordOf(trashed);
    QVERIFY(present(trashed) && present(record));

    // All changes come after the move, so the record has already been written for the original
    // place and only the world around it differs.
    switch (setup) {
    case Setup::free:
    case Setup::folder:
        break;
    case Setup::occupied:
        Sandbox::makeText(original, "a newer report");
        break;
    case Setup::parentGone:
        fs::remove_all(home / "work");
        break;
    case Setup::parentLink:
    case Setup::ownParentLink:
        // The folder has to go first, because a link cannot be made under a name that is still
        // taken.
        fs::remove_all(home / "work" / "docs");
        Sandbox::makeSymlink(elsewhere, home / "work" / "docs");
        break;
    // Here "work" is made anew as well, so the folder above the link is no longer the one the item
    // left.
    case Setup::deeperLink:
    case Setup::ownDeeperLink:
        fs::remove_all(home / "work");
        Sandbox::makeDir(home / "work");
        Sandbox::makeSymlink(elsewhere, home / "work" / "docs");
        break;
    case Setup::recordMissing:
        fs::remove(record);
        break;
    case Setup::recordMangled:
        // Percent signs without digits cannot be decoded, so the file is there but gives no path.
        // The expected reason is the same as for a missing record.
        Sandbox::makeText(record, "[Trash Info]\nPath=%%%\n");
        break;
    case Setup::recordDotDot:
        // This would lead to the existing "elsewhere" folder, where writing is possible. Only the
        // ".." stands in the way, and the check that "elsewhere" is empty would notice if it were
        // followed.
        Sandbox::makeText(record, "[Trash Info]\nPath=" + home.native() + "/work/../elsewhere/report.txt\n");
        break;
    case Setup::recordIntoTrash:
        // The path is absolute and well formed, and the folder it names exists, so neither parsing
        // nor a missing folder can be what stops it. That is why it has a reason of its own.
        Sandbox::makeText(record, "[Trash Info]\nPath=" + trashed.parent_path().native() + "/other.txt\n");
        break;
    }
    if (setup == Setup::parentLink || setup == Setup::deeperLink) {
        // A link the user did not make is never followed, however it leads.
        if (::geteuid() != 0)
            QSKIP("giving a link to another user needs root");
        // lchown changes the owner of the link itself. chown would follow the link and give away
        // "elsewhere" instead, leaving the link with its old owner.
        QCOMPARE(::lchown((home / "work" / "docs").c_str(), 65534, 65534), 0);
    }
    const bool throughOwnLink = setup == Setup::ownParentLink || setup == Setup::ownDeeperLink;
    // Taken after the change, so a mangled or rewritten record is later compared with its altered
    // text, not with the one first written. A missing record gives an empty string, which is never
    // compared.
    const std::string recordNow = present(record) ? readBytes(record) : std::string();

    Path restoredTo;
    FileSystem::PutBackRefusal refusal = FileSystem::PutBackRefusal::none;
    // No identity is passed here, so the entry is named by its path alone. changedEntryStays
    // covers the case with one.
    QCOMPARE(FileSystem::putBack(trashed, std::nullopt, &restoredTo, &refusal), restored);
    QCOMPARE(refusal, why);

    // Nothing is ever written through a link but the user's own, to a folder of theirs.
    if (throughOwnLink) {
        // The item is seen under two paths here: the file lies in "elsewhere", while restoredTo
        // keeps the spelling of the original place that leads through the link.
        QCOMPARE(namesIn(elsewhere), std::vector<std::string>{"report.txt"});
        QCOMPARE(restoredTo, original);
        QCOMPARE(readBytes(elsewhere / "report.txt"), std::string("the report"));
        QVERIFY(!present(trashed) && !present(record));
        return;
    }
    // The rows through an own link have returned by now. In all the others, restored or refused,
    // nothing may have arrived behind a link.
    QVERIFY(namesIn(elsewhere).empty());
    if (restored) {
        QCOMPARE(restoredTo, original);
        // A restored folder has to bring its nested contents along. For the file rows, being able
        // to read it also shows that removed parent folders were made again.
        if (setup == Setup::folder) {
            QCOMPARE(readBytes(original / "inner" / "a.txt"), std::string("a"));
            QCOMPARE(readBytes(original / "b.txt"), std::string("b"));
        } else {
            QCOMPARE(readBytes(original), std::string("the report"));
        }
        QVERIFY(!present(trashed));
        QVERIFY(!present(record));
        return;
    }
    // It stays in the Trash with its record as it was; what is at the place is untouched.
    QVERIFY(present(trashed));
    // A refusal must not write a record where there was none, nor remove one it could not use.
    QCOMPARE(present(record), setup != Setup::recordMissing);
    if (present(record))
        QCOMPARE(readBytes(record), recordNow);
    if (setup == Setup::occupied)
        QCOMPARE(readBytes(original), std::string("a newer report"));
    else
        QVERIFY(!present(original));
    // The Trash folder of this row's Sandbox holds this one item and nothing else, so a failed
    // attempt has left no second copy or half-moved entry behind.
    QCOMPARE(namesIn(trashed.parent_path()), std::vector<std::string>{trashed.filename().native()});
}

void TestPutBack::changedEntryStays() {
    // The Trash was emptied by another tool and something else trashed under the same name: the
    // listed entry is gone, and the newcomer is not put back in its stead.
    Sandbox sandbox;
    const Path home = fs::canonical(sandbox.home());
    Sandbox::makeText(home / "a" / "x.txt", "first");
    Path trashed;
    QVERIFY(FileSystem::moveToTrash(home / "a" / "x.txt", nullptr, &trashed));
    // Taken while the first item is still in the Trash, so the entry carries the identity of that
    // item.
    const auto listed = FileSystem::trashContents();
    QCOMPARE(listed.size(), std::size_t(1));
    QVERIFY(FileSystem::removeItem(trashed));
    Sandbox::makeText(home / "b" / "x.txt", "second");
    Path again;
    QVERIFY(FileSystem::moveToTrash(home / "b" / "x.txt", nullptr, &again));
    // The test depends on this: had the second item landed under another name, the old path would
    // be empty and the refusal would be for a different reason.
    QCOMPARE(again, trashed);

    FileSystem::PutBackRefusal refusal = FileSystem::PutBackRefusal::none;
    // The path now belongs to the newcomer and the identity to the item that is gone. Going by the
    // path alone would restore the wrong file.
    QVERIFY(!FileSystem::putBack(trashed, listed.front().identity, nullptr, &refusal));
    QCOMPARE(refusal, FileSystem::PutBackRefusal::changed);
    QVERIFY(present(trashed));
    QVERIFY(!present(home / "b" / "x.txt"));
}

void TestPutBack::otherVolume_data() {
    // Both rows trash the same file on the volume. The second rewrites its record afterwards with
    // an absolute path.
    QTest::addColumn<bool>("pointHome"); // the record rewritten to name a place on the home's file system
    QTest::addRow("relative record on its volume") << false;
    QTest::addRow("record naming another file system") << true;
}

void TestPutBack::otherVolume() {
    QFETCH(bool, pointHome);
    Sandbox sandbox;
    const Path home = fs::canonical(sandbox.home());
    const Path top = fs::canonical(sandbox.root()) / "volume";
    fs::create_directories(top);
    // A tmpfs mounted on the folder is a file system of its own, across which a rename cannot
    // work. Declared after `sandbox`, this object is destroyed before it, and a folder cannot be
    // removed while something is mounted on it.
    const Mount mount(top, "tmpfs", "tmpfs", 0);
    if (!mount.mounted())
        QSKIP(mount.why().constData());
    const Path original = Sandbox::makeText(top / "dir" / "sub" / "a.txt", "on the volume");
    Path trashed;
    QVERIFY(FileSystem::moveToTrash(original, nullptr, &trashed));
    // The item must be in a Trash at the top of its own volume, not in the home's. For user 1000
    // that is ".Trash-1000".
    QCOMPARE(trashed.parent_path().parent_path(), top / (".Trash-" + std::to_string(::geteuid())));
    // Takes away the original folders, so the row that succeeds has to make "dir/sub" again.
    fs::remove_all(top / "dir");
    if (pointHome)
        Sandbox::makeText(recordOf(trashed), "[Trash Info]\nPath=" + home.native() + "/new/a.txt\n");

    FileSystem::PutBackRefusal refusal = FileSystem::PutBackRefusal::none;
    const bool restored = FileSystem::putBack(trashed, std::nullopt, nullptr, &refusal);

    if (!pointHome) {
        QVERIFY(restored);
        QCOMPARE(readBytes(original), std::string("on the volume"));
        return;
    }
    // Never copied: it stays, and no folder was made for it on the other file system.
    QVERIFY(!restored);
    QCOMPARE(refusal, FileSystem::PutBackRefusal::otherFileSystem);
    QVERIFY(present(trashed));
    // "new" did not exist before, so its absence shows that the refusal came before any folder was
    // created.
    QVERIFY(!present(home / "new"));
}

void TestPutBack::removerRecordsWhereItemsWent() {
    // Two items of one name land under two names; the result says which went where, and putting
    // back exactly those brings each to its own place.
    Sandbox sandbox;
    const Path home = fs::canonical(sandbox.home());
    const Path first = Sandbox::makeText(home / "a" / "same.txt", "a");
    const Path second = Sandbox::makeText(home / "b" / "same.txt", "b");
    // Never created, so the middle of the three removals fails. The results of the other two must
    // still line up with each other.
    const Path gone = home / "never.txt";
    const RemovalResult moved = Remover::moveToTrash({FoundFile{first, 1, QStringLiteral("G"), std::nullopt},
                                                      FoundFile{gone, 1, QStringLiteral("G"), std::nullopt},
                                                      FoundFile{second, 1, QStringLiteral("G"), std::nullopt}});
    // Lists only what really went, in the order asked for. trashed runs parallel to it: entry 0 is
    // where `first` landed, entry 1 where `second` did.
    QCOMPARE(moved.removed, (std::vector<Path>{first, second}));
    QCOMPARE(moved.trashed.size(), std::size_t(2));
    QVERIFY(moved.trashed[0] != moved.trashed[1]);
    // Answers index by index for the paths given, and an entry can be empty, so both are checked
    // before they are read through.
    const auto records = FileSystem::trashRecords(moved.trashed);
    QCOMPARE(records.size(), std::size_t(2));
    QVERIFY(records[0] && records[1]);
    QCOMPARE(records[0]->originalPath, first);
    QCOMPARE(records[1]->originalPath, second);
    // Unrelated to where the items landed: equality is about what was removed.
    RemovalResult same = moved;
    same.trashed.clear();
    QVERIFY(same == moved);

    // Something else in the Trash stays there.
    const Path other = Sandbox::makeText(home / "other.txt", "other");
    QVERIFY(FileSystem::moveToTrash(other));

    std::vector<FoundFile> items;
    for (const Path& location : moved.trashed)
        items.push_back(FoundFile{location, 0, QString(), std::nullopt});
    const PutBackResult back = Remover::putBack(items);
    // restored names the items by where they were in the Trash and restoredTo by where they are
    // now, in the same order.
    QCOMPARE(back.restored, moved.trashed);
    QCOMPARE(back.restoredTo, (std::vector<Path>{first, second}));
    QVERIFY(back.failed.empty());
    QCOMPARE(readBytes(first), std::string("a"));
    QCOMPARE(readBytes(second), std::string("b"));
    QCOMPARE(namesIn(FileSystem::homeTrashFiles()), std::vector<std::string>{"other.txt"});
    // The info folder is checked as well, since a put back that forgot the records would leave two
    // without an item.
    QCOMPARE(namesIn(FileSystem::homeTrash() / "info"), std::vector<std::string>{"other.txt.trashinfo"});

    // A second put back of the same items finds nothing and says so item by item.
    const PutBackResult twice = Remover::putBack(items);
    QVERIFY(twice.restored.empty());
    QCOMPARE(twice.failed, moved.trashed);
}

void TestPutBack::restoresWhatTrashPutMoved() {
    if (QStandardPaths::findExecutable(QStringLiteral("trash-put")).isEmpty())
        QSKIP("trash-cli is not installed (make deps installs it)");
    Sandbox sandbox;
    const Path home = fs::canonical(sandbox.home());
    // The blanks, the ampersand, the percent sign and the two bytes of a non-ASCII letter test
    // whether trash-put's way of encoding a path is decoded to the same bytes.
    const std::vector<std::string> names{"plain.txt", "with space & 100%.txt", "caf\xc3\xa9"};
    QStringList arguments;
    for (const std::string& name : names) {
        Sandbox::makeText(home / "docs" / name, "content of " + name);
        arguments << QString::fromStdString((home / "docs" / name).native());
    }
    runTool(QStringLiteral("trash-put"), arguments, {}, home);
    QVERIFY(!present(home / "docs" / names[0]));

    const std::vector<FileSystem::TrashItem> contents = FileSystem::trashContents();
    QCOMPARE(contents.size(), names.size());
    std::vector<Path> paths;
    std::vector<FoundFile> items;
    for (const FileSystem::TrashItem& item : contents) {
        paths.push_back(item.path);
        // The identity from the listing travels with each item, so these put backs also show that
        // an unchanged entry passes that comparison.
        items.push_back(FoundFile{item.path, 0, QString(), std::nullopt, item.identity});
    }
    // Their records as trash-put wrote them: the original place, and the date its text says.
    const auto records = FileSystem::trashRecords(paths);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        QVERIFY(records[i].has_value());
        // Only the parent is compared, because the listing need not follow the order of `names`.
        // The files themselves are checked by content after the put back.
        QCOMPARE(records[i]->originalPath.parent_path(), home / "docs");
        QVERIFY(records[i]->deletedAt.has_value());
        const std::string text = readBytes(recordOf(paths[i]));
        // Formats the parsed date again and looks for it in the raw record, so an error in reading
        // the time zone would show as a text that is not there.
        QVERIFY2(text.find("DeletionDate=" + localText(*records[i]->deletedAt)) != std::string::npos, text.c_str());
    }

    const PutBackResult back = Remover::putBack(items);
    QCOMPARE(back.restored.size(), names.size());
    for (const std::string& name : names)
        QCOMPARE(readBytes(home / "docs" / name), "content of " + name);
    QVERIFY(namesIn(FileSystem::homeTrashFiles()).empty());
    QVERIFY(namesIn(FileSystem::homeTrash() / "info").empty());
}

void TestPutBack::trashRestoreRestoresWhatWeMoved() {
    // Driven non-interactively: trash-restore numbers what it offers and reads the choice from stdin.
    if (QStandardPaths::findExecutable(QStringLiteral("trash-restore")).isEmpty())
        QSKIP("trash-cli is not installed (make deps installs it)");
    Sandbox sandbox;
    const Path home = fs::canonical(sandbox.home());
    const Path first = Sandbox::makeText(home / "a" / "same.txt", "a");
    const Path second = Sandbox::makeText(home / "b" / "same.txt", "b");
    const RemovalResult moved = Remover::moveToTrash({FoundFile{first, 1, QStringLiteral("G"), std::nullopt},
                                                      FoundFile{second, 1, QStringLiteral("G"), std::nullopt}});
    QCOMPARE(moved.trashed.size(), std::size_t(2));

    // trash-list shows both original places with the date our records hold.
    const QByteArray listing = runTool(QStringLiteral("trash-list"), {}, {}, home);
    const auto records = FileSystem::trashRecords(moved.trashed);
    for (std::size_t i = 0; i < 2; ++i) {
        QVERIFY(records[i] && records[i]->deletedAt);
        // The listing has a blank where the record has a "T". The ten characters of the day fill
        // positions 0 to 9, so position 10 is the separator: "2026-03-12T14:05:09" becomes
        // "2026-03-12 14:05:09".
        std::string date = localText(*records[i]->deletedAt);
        date[10] = ' ';
        const QByteArray line = QByteArray::fromStdString(date + " " + records[i]->originalPath.native());
        QVERIFY2(listing.contains(line), listing.constData());
    }

    // trash-restore brings the second back to its own folder, though it sits in the Trash under another name.
    const QByteArray offered =
        runTool(QStringLiteral("trash-restore"), {QString::fromStdString(home.native())}, "\n", home);
    // Stays at -1 when no line names the item, and the check after the loop then prints what was
    // offered.
    int index = -1;
    for (const QByteArray& line : offered.split('\n')) {
        // Looks for the line ending in the full original path and takes its first word as the
        // number. Trimming comes first because padding before the number would make that word
        // empty.
        if (line.endsWith(" " + QByteArray::fromStdString(second.native())))
            index = line.trimmed().split(' ').first().toInt();
    }
    QVERIFY2(index >= 0, offered.constData());
    // The number still holds because nothing in the Trash has changed since the first run.
    runTool(QStringLiteral("trash-restore"), {QString::fromStdString(home.native())}, QByteArray::number(index) + "\n",
            home);
    QCOMPARE(readBytes(second), std::string("b"));
    QVERIFY(!present(first));
    QVERIFY(!present(moved.trashed[1]) && !present(recordOf(moved.trashed[1])));
    // Only the chosen item may leave. The other one of the same name keeps both its file and its
    // record.
    QVERIFY(present(moved.trashed[0]) && present(recordOf(moved.trashed[0])));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because a
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPutBack)
#include "test_putback.moc"
