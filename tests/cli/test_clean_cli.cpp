// --clean, --put-back, --list-apps and --scan-cleanup --only, run through the real program over
// fixture homes, and what every JSON report carries on top.
#include "AppFixture.h"
#include "HomeFixture.h"
#include "Process.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "apps/AppScanner.h"
#include "base/Format.h"
#include "base/Models.h"
#include "fs/Disk.h"
#include "fs/Reading.h"
#include "trash/Trash.h"
#include "trash/TrashInfo.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the built program as a child process against a throwaway home, then checks its exit status,
// both output streams and the files left on disk. Apart from the bash completion test, a test
// builds a Sandbox, plants items through makeItem or the fixtures, calls runProgram, and reads the
// report back with parsed, categoryNamed and pathIn. The Sandbox has to come first, since the
// child takes its environment from this process. Functions ending in _data supply the rows that
// their namesake runs one by one. Tests share no fields, so what a row needs is made inside that
// row.
constexpr std::int64_t kBlock = 4096;

// Runs the real program; the sandbox has already pointed HOME and the XDG folders at itself.
ProcessRun runProgram(const QStringList& arguments, const std::optional<QByteArray>& input = std::nullopt) {
    // The environment is read at each call rather than once at start, so a run sees the folders of
    // the Sandbox alive at that moment. Called without one, the program would work on the home of
    // whoever runs the tests. Leaving out the input differs from passing an empty one: the
    // optional is then unset.
    return runProcess(QStringLiteral(BRINDLEWICK_BINARY), arguments, QProcessEnvironment::systemEnvironment(), {},
                      120'000, input);
}

// On bad output this prints the parser's message with the raw text and returns an empty object, so
// the test goes on to its own checks. Lookups in an empty object give undefined values, which read
// as 0, an empty string or an empty list. A check for an empty list therefore passes on it too;
// pair such a check with one that expects a real value.
QJsonObject parsed(const QByteArray& out) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    // Qt's parser refuses text after the closing brace, so a stray line printed before or after
    // the report fails here. A top-level array parses without error, which is why isObject is
    // asked as well.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning("not one JSON object: %s\n%s", qPrintable(error.errorString()), out.constData());
        return {};
    }
    return document.object();
}

// Gives the first category with this id, or an empty object when the report has none. An absent
// category then looks like one with empty lists, so use idsOf where its presence itself matters.
QJsonObject categoryNamed(const QJsonObject& document, const QString& id) {
    for (const QJsonValue value : document.value(QLatin1String("categories")).toArray())
        if (value.toObject().value(QLatin1String("id")).toString() == id)
            return value.toObject();
    return {};
}

// Keeps the report's order and any repeats, so comparing the result with a list checks three
// things at once: which categories are there, their order, and that none comes twice.
QStringList idsOf(const QJsonObject& document) {
    QStringList ids;
    for (const QJsonValue value : document.value(QLatin1String("categories")).toArray())
        ids << value.toObject().value(QLatin1String("id")).toString();
    return ids;
}

// A missing or null key gives an empty path, which differs from the full paths the tests compare
// it with.
Path pathIn(const QJsonObject& object, const char* key = "path") {
    return Path(object.value(QLatin1String(key)).toString().toStdString());
}

// Everything below a folder, as paths relative to it.
QStringList contentsOf(const Path& folder) {
    // The error code keeps a missing folder from throwing: the loop body is not entered and the
    // list is empty. A Trash that was not created yet therefore counts as an empty one. Links to
    // folders are listed but not entered, the iterator's default.
    QStringList found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        found << QString::fromStdString(fs::relative(it->path(), folder).native());
    // Directory order is unspecified, so without the sort two snapshots of the same folder could
    // differ. Expected lists in the tests must be in sorted order too, as "older.txt" before
    // "viewer.log" is.
    found.sort();
    return found;
}

// A date of ISO 8601 with its offset written out, as the reports write them.
QDateTime isoDateIn(const QJsonValue& value) {
    // Qt::ISODate alone also accepts a trailing Z or no offset at all, so the form is checked
    // first. 2025-06-14T10:00:00+00:00 passes; the same time ending in Z, without an offset or
    // with milliseconds gives an invalid date.
    static const QRegularExpression form(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d[+-]\\d\\d:\\d\\d$"));
    const QString text = value.toString();
    if (!form.match(text).hasMatch())
        return {};
    return QDateTime::fromString(text, Qt::ISODate);
}

// The cast drops the fraction of a second, as the reports' dates have none. A moment 12.9 seconds
// after the epoch gives 12.
qint64 secondsOf(Date date) {
    return std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
}

// One item the category finds in a fresh sandbox (the Large Files threshold set to 1 MB). Old Downloads
// has none: its age counts from the change time too, which a test cannot set back (the core's tests
// pass the scan a later present instead).
Path makeItem(const Sandbox& sandbox, const QString& id) {
    // The path returned is where the program will find the item, which for the Trash is its place
    // there and not the document it came from. An id that matches no branch ends in the Trash
    // branch as well, so a caller must leave out oldDownloads and system, and a new category needs
    // a branch of its own.
    const HomeFixture home(sandbox);
    using namespace std::chrono;
    if (id == QLatin1String("caches"))
        return home.cache("Viewer", 3 * kBlock);
    if (id == QLatin1String("logs"))
        return home.log("viewer.log", 2 * kBlock);
    if (id == QLatin1String("developer"))
        return home.developerFolder(".npm/_cacache", 2 * kBlock);
    if (id == QLatin1String("installers"))
        return home.userFile("Downloads", "Tool.deb", kBlock);
    // The threshold is not set here. A caller that wants this file found has to set largeFileMB to
    // 1 before the program runs; 2,000,000 bytes is above 1 MB whether a megabyte is counted as
    // 1,000,000 or 1,048,576 bytes.
    if (id == QLatin1String("largeFiles"))
        return HomeFixture::reservedFile(sandbox.home() / "Movies/film.mkv", 2'000'000);
    if (id == QLatin1String("iosBackups"))
        return home.backup("00008110-0001", 2 * kBlock, system_clock::now() - days(30));
    // A leftover is a file whose application is not there. No test here installs one with the
    // identifier com.oldvendor.tool; doing so would take this item's reason away.
    if (id == QLatin1String("leftovers"))
        return home.libraryFile("Preferences", "com.oldvendor.tool.plist", 2 * kBlock);
    // In the Trash with its record, as the desktop puts it there.
    Path trashed;
    // The file is first made in Documents and then moved by the program's own code, so that the
    // Trash holds both the file and the record of where it came from. The move fills in trashed,
    // since the name in the Trash need not be the original one.
    FileSystem::moveToTrash(Sandbox::makeFile(sandbox.home() / "Documents/old notes.txt", kBlock), nullptr, &trashed);
    return trashed;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A slot ending in _data is not a test: it is called to fill the table for the slot of the
// same name. Both names must match exactly, or the test runs without its rows and QFETCH finds no
// data.
class TestCleanCli final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleansEachCategory_data();
    void cleansEachCategory();
    void dryRunChangesNothing_data();
    void dryRunChangesNothing();
    void usageErrors_data();
    void usageErrors();
    void emptiesTheTrashWithYes();
    void putsBackWhatACleanMoved_data();
    void putsBackWhatACleanMoved();
    void putBackActsOnlyOnWhatTheCleanMoved_data();
    void putBackActsOnlyOnWhatTheCleanMoved();
    void itemThatStays_data();
    void itemThatStays();
    void everyJsonReportSaysWhenAndWhere_data();
    void everyJsonReportSaysWhenAndWhere();
    void datesInWordsAreDatesInJson();
    void onlyChoosesTheCategories_data();
    void onlyChoosesTheCategories();
    void listsInstalledApplications();
    void bashCompletes_data();
    void bashCompletes();
};

// The rows come from the program's own list of categories, so a new category is tested without a
// change here. It then needs a branch in makeItem, or its row would be handed a trashed item.
void TestCleanCli::cleansEachCategory_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("fate"); // "trash", "deleted" or "stays" (a category to review)
    for (const CleanCategory category : CleanCategory::allCases()) {
        const QString id = QString::fromLatin1(category.rawValue().data(), qsizetype(category.rawValue().size()));
        if (id == QLatin1String("system") || category == CleanCategory::oldDownloads)
            continue; // the machine's, not a home fixture's; no old download can be made (see makeItem)
        // The Trash is asked about before isSafe, because its items are deleted rather than moved,
        // whatever isSafe says of them. Of the others, a safe category has its items ticked and
        // moved, and one to review keeps them.
        const QString fate = category == CleanCategory::trash ? QStringLiteral("deleted")
                             : category.isSafe()              ? QStringLiteral("trash")
                                                              : QStringLiteral("stays");
        QTest::addRow("%s", category.rawValue().data()) << id << fate;
    }
}

// Cleans one planted item and follows it to one of three ends: left in place, deleted for good, or
// moved to the Trash with a record. The checks they share come first; the first two ends return
// early, so what follows them holds for the move to the Trash alone.
void TestCleanCli::cleansEachCategory() {
    QFETCH(QString, id);
    QFETCH(QString, fate);
    Sandbox sandbox;
    sandbox.setSetting("largeFileMB", "1");
    const Path item = makeItem(sandbox, id);
    // Measured before the run, since the item may be gone afterwards. The figure is what both
    // freedBytes values and the headline must show.
    const std::int64_t size = Disk::size(item);
    // A size of 0 would prove nothing later: a missing freedBytes also reads as 0, and the two
    // would agree.
    QVERIFY(size > 0);
    QStringList arguments{QStringLiteral("--clean"), id, QStringLiteral("--json")};
    // Just the row that deletes passes --yes. The other rows run without it, which shows that
    // moving to the Trash does not ask for it.
    if (fate == QLatin1String("deleted"))
        arguments << QStringLiteral("--yes");

    const ProcessRun run = runProgram(arguments);

    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    const QJsonObject document = parsed(run.out);
    QCOMPARE(idsOf(document), QStringList{id});
    const QJsonObject category = categoryNamed(document, id);
    const QJsonArray removed = category.value(QLatin1String("removed")).toArray();
    QVERIFY(category.value(QLatin1String("failed")).toArray().isEmpty());
    if (fate == QLatin1String("stays")) {
        // Nothing is ticked before a review: the item stays, and the outcome says nothing went.
        QVERIFY(fs::exists(item));
        QVERIFY(removed.isEmpty());
        // This count sets the outcome apart from a category where nothing was found: the item was
        // seen and left alone.
        QCOMPARE(category.value(QLatin1String("notTicked")).toInteger(), 1);
        QCOMPARE(category.value(QLatin1String("headline")).toString(), QStringLiteral("Nothing was removed"));
        QVERIFY(contentsOf(FileSystem::homeTrashFiles()).isEmpty());
        // The text says the same, and that the item waits for a review.
        const ProcessRun text = runProgram({QStringLiteral("--clean"), id});
        // A second run on the same sandbox is possible because the first one changed nothing, so
        // the text output describes the same single item.
        QCOMPARE(text.exitCode, 0);
        QCOMPARE(text.out, category.value(QLatin1String("title")).toString().toUtf8() +
                               ": Nothing was removed\n    1 item to review first stayed in place\n");
        QVERIFY(fs::exists(item));
        return;
    }
    QCOMPARE(removed.size(), 1);
    const QJsonObject entry = removed.first().toObject();
    QCOMPARE(pathIn(entry), item);
    QCOMPARE(category.value(QLatin1String("freedBytes")).toInteger(), size);
    // With one category asked for, the total of the document equals that of the category; counting
    // an item twice would show here.
    QCOMPARE(document.value(QLatin1String("freedBytes")).toInteger(), size);
    // symlink_status looks at the entry itself. Plain exists would follow a link and call a
    // dangling one absent although it is still there.
    QVERIFY(!fs::exists(fs::symlink_status(item)));
    if (fate == QLatin1String("deleted")) {
        // Gone for good, record and all; nothing was put anywhere.
        QCOMPARE(category.value(QLatin1String("permanent")), QJsonValue(true));
        // isNull is true for a null that was written out and false for a missing key, so the
        // report must carry the key even when there is no place in the Trash to name.
        QVERIFY(entry.value(QLatin1String("trashed")).isNull());
        QCOMPARE(category.value(QLatin1String("headline")).toString(),
                 QStringLiteral("Deleted 1 item, freeing ") + Format::bytes(size));
        QVERIFY(contentsOf(FileSystem::homeTrashFiles()).isEmpty());
        QVERIFY(contentsOf(FileSystem::homeTrash() / "info").isEmpty());
        return;
    }
    // In the sandbox's Trash, with the record the desktop's Trash reads.
    const Path trashed = pathIn(entry, "trashed");
    // A Trash has two folders: the items lie in one, and info holds a record per item under the
    // same name with .trashinfo added. For viewer.log that is info/viewer.log.trashinfo. The
    // checks below read the record through the program's code and then look for the file itself.
    QCOMPARE(trashed.parent_path(), FileSystem::homeTrashFiles());
    QVERIFY(fs::exists(fs::symlink_status(trashed)));
    const auto records = FileSystem::trashRecords({trashed});
    QVERIFY(records.front().has_value());
    QCOMPARE(records.front()->originalPath, item);
    QVERIFY(fs::exists(FileSystem::homeTrash() / "info" / (trashed.filename().native() + ".trashinfo")));
    QCOMPARE(category.value(QLatin1String("headline")).toString(),
             QStringLiteral("Moved 1 item (") + Format::bytes(size) + QStringLiteral(") to the Trash"));
    QCOMPARE(category.value(QLatin1String("detail")).toString(), QStringLiteral("Empty the Trash to free the space."));
    // The entry there, as the Trash identifies its items.
    const QJsonObject entryId = entry.value(QLatin1String("trashedEntry")).toObject();
    // lstat describes the entry in the Trash even if it is a link; stat would give the identity of
    // the target.
    struct stat st {};
    QCOMPARE(::lstat(trashed.c_str(), &st), 0);
    // Device and inode are compared as strings. Many JSON readers keep numbers as doubles, which
    // are exact for whole numbers only up to 2^53, while these can take 64 bits. Together they let
    // a later --put-back tell this entry from another one under the same name.
    QCOMPARE(entryId.value(QLatin1String("device")).toString(), QString::number(quint64(st.st_dev)));
    QCOMPARE(entryId.value(QLatin1String("inode")).toString(), QString::number(quint64(st.st_ino)));
    QCOMPARE(entryId.value(QLatin1String("kind")).toString(),
             S_ISDIR(st.st_mode) ? QStringLiteral("folder") : QStringLiteral("file"));
}

// The long row names categories for which the test plants nothing: leftovers, oldDownloads and
// iosBackups. It expects 0 ticked items from a category that is not safe and 1 from a safe one, so
// if one of these became safe the test would have to plant an item for it.
void TestCleanCli::dryRunChangesNothing_data() {
    QTest::addColumn<QString>("ids");
    QTest::addColumn<bool>("json");
    QTest::addRow("caches, text") << "caches" << false;
    QTest::addRow("every home category, text")
        << "caches,logs,developer,leftovers,installers,oldDownloads,largeFiles,iosBackups,trash" << false;
    // Emptying the Trash in a dry run needs no --yes: nothing is deleted.
    QTest::addRow("trash without --yes, JSON") << "trash" << true;
    QTest::addRow("logs and caches, JSON") << "logs,caches" << true;
}

// Plants items, takes a list of names on both sides of a dry run, and checks that the output still
// names what a real run would take.
void TestCleanCli::dryRunChangesNothing() {
    QFETCH(QString, ids);
    QFETCH(bool, json);
    Sandbox sandbox;
    sandbox.setSetting("largeFileMB", "1");
    // The order is relied on further down: 0 is the cache, 1 the log, 3 the installer and 5 the
    // trashed file. Add new ids at the end.
    std::vector<Path> items;
    for (const char* id : {"caches", "logs", "developer", "installers", "largeFiles", "trash"})
        items.push_back(makeItem(sandbox, QString::fromLatin1(id)));
    // Both lists are taken after the planting and before the run, so the run is the one thing
    // between them and those compared later. They hold names and not contents, so they show files
    // that came, went or moved.
    const QStringList homeBefore = contentsOf(sandbox.home());
    const QStringList dataBefore = contentsOf(sandbox.dataHome());
    QStringList arguments{QStringLiteral("--clean"), ids, QStringLiteral("--dry-run")};
    if (json)
        arguments << QStringLiteral("--json");

    const ProcessRun run = runProgram(arguments);

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(contentsOf(sandbox.home()), homeBefore);
    QCOMPARE(contentsOf(sandbox.dataHome()), dataBefore);
    for (const Path& item : items)
        QVERIFY(fs::exists(item));
    // What would go is named: every ticked item of the categories asked for, and only those.
    const QStringList asked = ids.split(QLatin1Char(','));
    for (const QString& id : asked) {
        // The optional is dereferenced without a check, so each id in the rows must be one the
        // program knows. Unknown ids belong to usageErrors.
        const CleanCategory category = *CleanCategory::fromRawValue(id.toStdString());
        if (json) {
            const QJsonObject document = parsed(run.out);
            QCOMPARE(document.value(QLatin1String("dryRun")), QJsonValue(true));
            const QJsonArray listed = categoryNamed(document, id).value(QLatin1String("items")).toArray();
            QCOMPARE(listed.size(), category.isSafe() ? 1 : 0);
            // The choice knows the cache and the log and takes anything else for the trashed file.
            // A JSON row with another safe category, such as developer, needs its index added here
            // first.
            if (category.isSafe())
                QCOMPARE(pathIn(listed.first().toObject()), items[id == QLatin1String("caches") ? 0
                                                                  : id == QLatin1String("logs") ? 1
                                                                                                : 5]);
        } else {
            // The word is "items" even for one, unlike the outcome of a real clean, which says "1
            // item". For the logs the line starts with "Logs: 1 items, ".
            const QByteArray line = category.title().toUtf8() + ": " + (category.isSafe() ? "1" : "0") + " items, ";
            // The match is tied to the start of a line, so a title that appears inside another
            // line does not count.
            QVERIFY2(run.out.contains("\n" + line) || run.out.startsWith(line), run.out.constData());
        }
    }
    if (!json) {
        // Comparing the two answers checks both directions: the cache's path is printed when
        // caches were asked for and absent when they were not.
        QVERIFY(run.out.contains(QByteArray::fromStdString(items[0].native())) == asked.contains("caches"));
        QVERIFY(!run.out.contains(QByteArray::fromStdString(items[3].native()))); // an installer is never ticked
    }
}

// An argument starting with @ stands for a file that cannot be named yet, as the table is filled
// before a sandbox exists. The test swaps in the real path.
void TestCleanCli::usageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("unknown id") << QStringList{"--clean", "nope"};
    QTest::addRow("one unknown id among known") << QStringList{"--clean", "caches,nope", "--json"};
    QTest::addRow("id in another case") << QStringList{"--clean", "Caches"};
    QTest::addRow("empty list") << QStringList{"--clean", ""};
    QTest::addRow("empty id in a list") << QStringList{"--clean", "caches,,logs"};
    QTest::addRow("a switch where the ids belong") << QStringList{"--clean", "--dry-run"};
    QTest::addRow("--clean without ids") << QStringList{"--clean"};
    QTest::addRow("trash without --yes") << QStringList{"--clean", "trash"};
    QTest::addRow("trash among others without --yes") << QStringList{"--clean", "caches,trash", "--json"};
    QTest::addRow("--dry-run alone") << QStringList{"--dry-run"};
    QTest::addRow("--dry-run with --json") << QStringList{"--json", "--dry-run"};
    QTest::addRow("--yes alone") << QStringList{"--yes"};
    QTest::addRow("--only without --scan-cleanup") << QStringList{"--only", "caches"};
    QTest::addRow("--only without ids") << QStringList{"--scan-cleanup", "--only"};
    QTest::addRow("--only with an unknown id") << QStringList{"--scan-cleanup", "--only", "bogus", "--json"};
    QTest::addRow("--put-back without a source") << QStringList{"--put-back"};
    QTest::addRow("--put-back with a switch next") << QStringList{"--put-back", "--json"};
    QTest::addRow("--put-back of a file that is no record") << QStringList{"--put-back", "@notes"};
    QTest::addRow("--put-back of a dry run's record") << QStringList{"--put-back", "@dry"};
}

// Gives the program something to lose, a cache and a trashed file, and then checks that a wrong
// command line stops it before it touches either, even where part of the request is valid, as in
// "caches,nope".
void TestCleanCli::usageErrors() {
    QFETCH(QStringList, arguments);
    Sandbox sandbox;
    const Path cache = makeItem(sandbox, QStringLiteral("caches"));
    const Path trashed = makeItem(sandbox, QStringLiteral("trash"));
    // Valid JSON with the right key but a number where the list belongs, so the refusal has to
    // come from looking at the shape and not just from the parser.
    const Path notes = Sandbox::makeText(sandbox.root() / "notes.json", "{\"categories\": 3}");
    // The record comes from a real dry run over the cache planted above. It is written before the
    // snapshot and lists what would go, though nothing went, so there is nothing to put back from
    // it.
    const Path dry = Sandbox::makeText(sandbox.root() / "dry.json",
                                       runProgram({"--clean", "caches", "--dry-run", "--json"}).out.toStdString());
    for (QString& argument : arguments) {
        if (argument == QLatin1String("@notes"))
            argument = QString::fromStdString(notes.native());
        else if (argument == QLatin1String("@dry"))
            argument = QString::fromStdString(dry.native());
    }
    const QStringList before = contentsOf(sandbox.home()) + contentsOf(sandbox.dataHome());

    const ProcessRun run = runProgram(arguments);

    // Status 2 is for a command line or record that cannot be used. The tests below expect 1 when
    // the request was fine but an item stayed, and 0 when all went through, so a script can tell
    // the three apart.
    QCOMPARE(run.exitCode, 2);
    // Holds for the rows with --json as well: a refused request writes no report, and its message
    // goes to the error stream.
    QVERIFY2(run.out.isEmpty(), run.out.constData());
    // One calm line that says what was wrong; nothing moved or deleted.
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(run.err.startsWith("brindlewick: "), run.err.constData());
    QCOMPARE(contentsOf(sandbox.home()) + contentsOf(sandbox.dataHome()), before);
    QVERIFY(fs::exists(cache));
    QVERIFY(fs::exists(trashed));
}

// Empties a Trash of two entries while a log is cleaned in the same run, which shows that the
// order of work matters: were the log moved first, it would be deleted along with the old
// contents.
void TestCleanCli::emptiesTheTrashWithYes() {
    Sandbox sandbox;
    const Path first = Sandbox::makeFile(sandbox.home() / "Documents/a.txt", kBlock);
    const Path second = Sandbox::makeFile(sandbox.home() / "Documents/folder/b.txt", 2 * kBlock);
    QVERIFY(FileSystem::moveToTrash(first));
    // The whole folder goes in as one entry. With a.txt that makes the "2 items" of the headline,
    // although the Trash holds three names: a.txt, folder and folder/b.txt.
    QVERIFY(FileSystem::moveToTrash(second.parent_path()));
    // Has to be read before the run, which deletes both entries. Each is measured in the Trash,
    // where the program finds it.
    const std::int64_t size =
        Disk::size(FileSystem::homeTrashFiles() / "a.txt") + Disk::size(FileSystem::homeTrashFiles() / "folder");
    // Something else asked for in the same run is moved to the Trash after it was emptied, and stays.
    const Path log = makeItem(sandbox, QStringLiteral("logs"));

    const ProcessRun run =
        runProgram({QStringLiteral("--clean"), QStringLiteral("trash,logs"), QStringLiteral("--yes")});

    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    const std::int64_t logSize = 2 * kBlock;
    // Logs come first in the output although the command says "trash,logs" and the Trash was
    // emptied first: the lines follow the declared order of the categories, neither that of the
    // command nor that of the work.
    QCOMPARE(run.out, "Logs: Moved 1 item (" + Format::bytes(logSize).toUtf8() +
                          ") to the Trash. Empty the Trash to free the space.\n"
                          "Trash: Deleted 2 items, freeing " +
                          Format::bytes(size).toUtf8() + "\n");
    QCOMPARE(contentsOf(FileSystem::homeTrashFiles()), QStringList{"viewer.log"});
    QCOMPARE(contentsOf(FileSystem::homeTrash() / "info"), QStringList{"viewer.log.trashinfo"});
    QVERIFY(!fs::exists(log));
}

// The source may carry a second word, "json", which asks for the JSON answer. So "file json" means
// a record read from a file and an answer in JSON.
void TestCleanCli::putsBackWhatACleanMoved_data() {
    QTest::addColumn<QString>("source"); // "file", "stdin" or "paths"
    QTest::addColumn<bool>("occupied");  // something else took the log's place meanwhile
    QTest::addRow("from the record in a file") << "file" << false;
    QTest::addRow("from the record on standard input") << "stdin" << false;
    QTest::addRow("by original paths") << "paths" << false;
    QTest::addRow("record, one place taken") << "file" << true;
    QTest::addRow("path, one place taken") << "paths" << true;
    QTest::addRow("record, one place taken, JSON") << "file json" << true;
    QTest::addRow("paths, JSON") << "paths json" << false;
}

// Cleans a cache and a log, then puts them back by one of three routes: the clean's JSON report in
// a file, the same report on standard input, or the paths where the items used to be. The checks
// on disk are common to the routes; those on the output split by format.
void TestCleanCli::putsBackWhatACleanMoved() {
    QFETCH(QString, source);
    QFETCH(bool, occupied);
    const bool json = source.endsWith(QLatin1String(" json"));
    // Cuts "file json" down to "file" and leaves a single word as it is, so the comparisons below
    // need not know of the suffix.
    source = source.section(QLatin1Char(' '), 0, 0);
    Sandbox sandbox;
    const Path cache = makeItem(sandbox, QStringLiteral("caches"));
    const Path log = makeItem(sandbox, QStringLiteral("logs"));
    // An item in the Trash from before: not the clean's, so never put back from its record.
    const Path older = Sandbox::makeFile(sandbox.home() / "Documents/older.txt", kBlock);
    QVERIFY(FileSystem::moveToTrash(older));
    const ProcessRun clean = runProgram({"--clean", "caches,logs", "--json"});
    QCOMPARE(clean.exitCode, 0);
    // Both must be gone before anything is put back. Otherwise the later check that the cache is
    // there would pass even if --put-back did nothing.
    QVERIFY(!fs::exists(cache) && !fs::exists(log));
    // Written after the clean, which would otherwise have moved this file instead of the planted
    // log.
    if (occupied)
        Sandbox::makeText(log, "a new log");

    QStringList arguments{QStringLiteral("--put-back")};
    std::optional<QByteArray> input;
    if (source == QLatin1String("file")) {
        arguments << QString::fromStdString(Sandbox::makeText(sandbox.root() / "clean.json", clean.out.toStdString()));
    } else if (source == QLatin1String("stdin")) {
        arguments << QStringLiteral("-");
        input = clean.out;
    } else {
        // These are the original places, not the names in the Trash, so the program has to find
        // the entries by their records.
        arguments << QString::fromStdString(cache.native()) << QString::fromStdString(log.native());
    }
    if (json)
        arguments << QStringLiteral("--json");
    const ProcessRun run = runProgram(arguments, input);

    // The cache is back where it was; the Trash keeps the older item, and the log when its place was taken.
    QVERIFY(fs::is_directory(cache));
    QVERIFY(fs::exists(cache / "data.bin"));
    // Anything still in the Trash has to be listed here. Had the cache stayed, contentsOf would
    // add both Viewer and Viewer/data.bin and the lists would differ.
    QStringList left{"older.txt"};
    if (occupied)
        left << "viewer.log";
    QCOMPARE(contentsOf(FileSystem::homeTrashFiles()), left);
    // One item left behind is enough for status 1, even though the cache did go back: a partial
    // success is not reported as a full one.
    QCOMPARE(run.exitCode, occupied ? 1 : 0);
    // Never over anything: the new log is as it was written.
    if (occupied)
        QCOMPARE(FileSystem::readFile(log, 100), std::optional<std::string>("a new log"));
    if (json) {
        // Where each went back to; what stayed, with its reason.
        const QJsonObject document = parsed(run.out);
        const QJsonArray restored = document.value(QLatin1String("restored")).toArray();
        const QJsonArray failed = document.value(QLatin1String("failed")).toArray();
        QCOMPARE(restored.size(), occupied ? 1 : 2);
        // The cache comes first in the clean's report and in the list of paths alike, and the
        // answer keeps that order. It is also the item that goes back in every row, so first() is
        // there whether or not the log's place is taken.
        QCOMPARE(pathIn(restored.first().toObject()), cache);
        QCOMPARE(pathIn(restored.first().toObject(), "trashed"), FileSystem::homeTrashFiles() / "Viewer");
        // The counts must agree with the lengths of the lists, so a reader may use either.
        QCOMPARE(document.value(QLatin1String("restoredCount")).toInteger(), restored.size());
        QCOMPARE(document.value(QLatin1String("failedCount")).toInteger(), failed.size());
        QCOMPARE(failed.size(), occupied ? 1 : 0);
        if (occupied) {
            QCOMPARE(pathIn(failed.first().toObject(), "trashed"), FileSystem::homeTrashFiles() / "viewer.log");
            QCOMPARE(failed.first().toObject().value(QLatin1String("reason")).toString(), QStringLiteral("occupied"));
        }
        QVERIFY(document.value(QLatin1String("notInTrash")).toArray().isEmpty());
        return;
    }
    if (!occupied) {
        QVERIFY2(run.err.isEmpty(), run.err.constData());
        // The log takes up its two blocks again, so the file itself came back and not an empty one
        // of the same name.
        QCOMPARE(Sandbox::allocated(log), 2 * kBlock);
        QCOMPARE(run.out, "Put back 2 items from the Trash\n    " + QByteArray::fromStdString(cache.native()) +
                              "\n    " + QByteArray::fromStdString(log.native()) + "\n");
        return;
    }
    // The reason is on the error stream.
    QVERIFY2(run.err.contains("something else is at its place"), run.err.constData());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY(run.out.startsWith("Put back 1 item from the Trash. 1 item stayed in the Trash because something else "
                               "is at its place."));
}

// Each row makes the clean's report and the Trash disagree in one way and names the reason
// expected. The word "changed" serves two cases: a place that differs from the Trash's own record,
// and an entry that is no longer the same file.
void TestCleanCli::putBackActsOnlyOnWhatTheCleanMoved_data() {
    QTest::addColumn<QString>("change"); // what happened to the record or the Trash after the clean
    QTest::addColumn<QString>("reason");
    QTest::addRow("the record names another place") << "place"
                                                    << "changed";
    QTest::addRow("another entry under the name in the Trash") << "entry"
                                                               << "changed";
    QTest::addRow("the record names a file outside any Trash") << "outside"
                                                               << "noRecord";
    QTest::addRow("emptied from the Trash meanwhile") << "gone"
                                                      << "gone";
}

// Takes a genuine report, alters either the report or the Trash, and feeds the result to
// --put-back. The report is input that may be stale or edited, so the program has to compare it
// with what the Trash holds now and leave everything alone if they differ.
void TestCleanCli::putBackActsOnlyOnWhatTheCleanMoved() {
    QFETCH(QString, change);
    QFETCH(QString, reason);
    Sandbox sandbox;
    const Path log = makeItem(sandbox, QStringLiteral("logs"));
    const ProcessRun clean = runProgram({"--clean", "logs", "--json"});
    QCOMPARE(clean.exitCode, 0);
    QJsonObject document = parsed(clean.out);
    QJsonArray categories = document.value(QLatin1String("categories")).toArray();
    QJsonObject category = categories.first().toObject();
    QJsonArray removed = category.value(QLatin1String("removed")).toArray();
    // Each of these is a copy, not a view into the document. Changing item alters nothing above it
    // until it is written back at every level.
    QJsonObject item = removed.first().toObject();
    const Path trashed = pathIn(item, "trashed");
    const Path elsewhere = sandbox.home() / "Documents/elsewhere.log";
    const Path outside = Sandbox::makeText(sandbox.home() / "Documents/keep.txt", "mine");
    if (change == QLatin1String("place")) {
        // The Trash's record still names the log's old place, so the report and the record now
        // disagree about where the file belongs.
        item.insert(QLatin1String("path"), QString::fromStdString(elsewhere.native()));
    } else if (change == QLatin1String("entry")) {
        // Another tool emptied the Trash and trashed something else under the same name (made while
        // the first still holds its inode, so that the two cannot share one).
        const Path other = Sandbox::makeText(FileSystem::homeTrash() / "other.log", "another log");
        // The rename replaces the trashed log and leaves its .trashinfo as it was. Name and
        // original path still match the report; what differs is the inode, so this row depends on
        // the identity in trashedEntry.
        fs::rename(other, trashed);
    } else if (change == QLatin1String("outside")) {
        item.insert(QLatin1String("trashed"), QString::fromStdString(outside.native()));
        // With the identity left in, its mismatch could be the cause of the refusal. Taking it out
        // leaves the missing Trash record as the reason, which is what this row is about.
        item.remove(QLatin1String("trashedEntry"));
    } else {
        // The file and its record go together, as they do when a Trash is emptied. Removing just
        // one of them would be a different case.
        fs::remove(trashed);
        fs::remove(FileSystem::homeTrash() / "info" / "viewer.log.trashinfo");
    }
    // Written back from the inside out: item into removed, removed into category, category into
    // categories, and that into the document. Skip one step and the program would receive the
    // report unaltered.
    removed.replace(0, item);
    category.insert(QLatin1String("removed"), removed);
    categories.replace(0, category);
    document.insert(QLatin1String("categories"), categories);
    // Taken after the alteration, so that the comparison shows what --put-back did and not what
    // the test did. It covers the info folder as well as the files.
    const QStringList trashBefore = contentsOf(FileSystem::homeTrash());

    const ProcessRun run = runProgram({QStringLiteral("--put-back"), QStringLiteral("-"), QStringLiteral("--json")},
                                      QJsonDocument(document).toJson());

    // Nothing moved anywhere: not to the place the record names, not from outside the Trash.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(contentsOf(FileSystem::homeTrash()), trashBefore);
    QVERIFY(!fs::exists(log));
    QVERIFY(!fs::exists(elsewhere));
    QCOMPARE(FileSystem::readFile(outside, 100), std::optional<std::string>("mine"));
    const QJsonObject answer = parsed(run.out);
    QVERIFY(answer.value(QLatin1String("restored")).toArray().isEmpty());
    const QJsonArray failed = answer.value(QLatin1String("failed")).toArray();
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().toObject().value(QLatin1String("reason")).toString(), reason);
    QCOMPARE(run.err.count('\n'), 1);
}

// The reason is the fixed word of the JSON report, and the words are the sentence shown to people.
// The same sentence must appear on the error stream and as the JSON message.
void TestCleanCli::itemThatStays_data() {
    QTest::addColumn<QString>("cause"); // "mount" or "rights"
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QByteArray>("words");
    QTest::addRow("a file system mounted inside") << "mount"
                                                  << "mounted" << QByteArray("holds a mounted file system");
    QTest::addRow("a folder that cannot be written") << "rights"
                                                     << "noRights" << QByteArray("needs administrator rights");
}

// One of two items cannot be moved. The clean has to go on with the other, say which stayed and
// why, and end with status 1.
void TestCleanCli::itemThatStays() {
    QFETCH(QString, cause);
    QFETCH(QString, reason);
    QFETCH(QByteArray, words);
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    const Path held = home.cache("Held", 2 * kBlock);
    const Path log = makeItem(sandbox, QStringLiteral("logs"));
    // Declared after the sandbox and so destroyed before it: whatever the guard does at its end
    // happens while the folder it is mounted on is still there.
    std::optional<Mount> mount;
    if (cause == QLatin1String("mount")) {
        Sandbox::makeDir(held / "inside");
        mount.emplace(held / "inside", "none", "tmpfs", 0UL);
        // Mounting needs rights that the account running the tests may lack. The row is then
        // skipped with the guard's explanation and does not count as failed.
        if (!mount->mounted())
            QSKIP(mount->why().constData());
    } else {
        // Moving an entry out of a folder needs write permission on that folder, not on the entry,
        // so the mode is changed on the parent. Root is not held back by these bits; the item
        // would be moved and the row would have nothing to show.
        if (::geteuid() == 0)
            QSKIP("root may write into a read-only folder");
        ::chmod(held.parent_path().c_str(), 0555);
    }

    // The folder's mode is restored straight after the run and before any check. A failed QCOMPARE
    // returns from the function at once, and the folder would stay read-only.
    const ProcessRun json =
        runProgram({QStringLiteral("--clean"), QStringLiteral("caches,logs"), QStringLiteral("--json")});
    ::chmod(held.parent_path().c_str(), 0755);

    // The other items went; the one that could not is named with its reason, on the error stream and
    // in the JSON, and the status says so.
    QCOMPARE(json.exitCode, 1);
    QVERIFY(fs::exists(held));
    QVERIFY(!fs::exists(log));
    // The whole error stream is compared, so this must be its one line: nothing about the log,
    // which went, and no second message for the same item.
    QCOMPARE(json.err, "brindlewick: not removed: " + QByteArray::fromStdString(held.native()) + ": " + words + "\n");
    const QJsonObject document = parsed(json.out);
    const QJsonArray failed =
        categoryNamed(document, QStringLiteral("caches")).value(QLatin1String("failed")).toArray();
    QCOMPARE(failed.size(), 1);
    QCOMPARE(pathIn(failed.first().toObject()), held);
    QCOMPARE(failed.first().toObject().value(QLatin1String("reason")).toString(), reason);
    QCOMPARE(failed.first().toObject().value(QLatin1String("message")).toString(), QString::fromUtf8(words));
    // The totals run over both categories: one failure from the caches and one removal from the
    // logs.
    QCOMPARE(document.value(QLatin1String("failedCount")).toInteger(), 1);
    QCOMPARE(document.value(QLatin1String("removedCount")).toInteger(), 1);
    QCOMPARE(categoryNamed(document, QStringLiteral("logs")).value(QLatin1String("removed")).toArray().size(), 1);
}

// A row for each kind of JSON report. As in usageErrors, arguments starting with @ are replaced in
// the test, once the sandbox has real paths.
void TestCleanCli::everyJsonReportSaysWhenAndWhere_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addRow("cleanup") << QStringList{"--scan-cleanup", "--json"};
    QTest::addRow("cleanup, only some") << QStringList{"--scan-cleanup", "--only", "logs", "--json"};
    QTest::addRow("application") << QStringList{"--scan-app", "@app", "--json"};
    QTest::addRow("not an application") << QStringList{"--scan-app", "/no/such/Thing.app", "--json"};
    QTest::addRow("applications") << QStringList{"--list-apps", "--json"};
    QTest::addRow("clean") << QStringList{"--clean", "logs", "--json"};
    QTest::addRow("dry run") << QStringList{"--clean", "logs,trash", "--dry-run", "--json"};
    QTest::addRow("put back") << QStringList{"--put-back", "@log", "--json"};
}

// Checks the fields that the reports have in common and leaves their own contents to other tests.
// A new report joins by getting a row.
void TestCleanCli::everyJsonReportSaysWhenAndWhere() {
    QFETCH(QStringList, arguments);
    Sandbox sandbox;
    const Path log = makeItem(sandbox, QStringLiteral("logs"));
    const Path app =
        AppFixture::makeApp(AppFixture::systemApplications(sandbox), "Editor.app", "com.example.Editor", "2.1");
    // Something has to be in the Trash before it can be put back, so this row first cleans the
    // log. Its original path then stands in for the placeholder.
    if (arguments.contains(QStringLiteral("@log"))) {
        QCOMPARE(runProgram({"--clean", "logs"}).exitCode, 0);
        arguments.replace(arguments.indexOf(QStringLiteral("@log")), QString::fromStdString(log.native()));
    }
    if (arguments.contains(QStringLiteral("@app")))
        arguments.replace(arguments.indexOf(QStringLiteral("@app")), QString::fromStdString(app.native()));
    // Taken as late as possible before the run, with its partner taken right after. All three
    // times are cut to whole seconds, so the bounds hold even within one second: a start at 100.9
    // and a report at 100.95 both count as 100.
    const qint64 before = QDateTime::currentSecsSinceEpoch();

    const ProcessRun run = runProgram(arguments);

    const qint64 after = QDateTime::currentSecsSinceEpoch();
    // Expected of the row with /no/such/Thing.app too: a path that is no application is still
    // answered with a full report and status 0.
    QCOMPARE(run.exitCode, 0);
    const QJsonObject document = parsed(run.out);
    QCOMPARE(document.value(QLatin1String("schema")), QJsonValue(1));
    const QDateTime time = isoDateIn(document.value(QLatin1String("time")));
    QVERIFY2(time.isValid(), qPrintable(document.value(QLatin1String("time")).toString()));
    // Written during the run, to the second.
    QVERIFY(time.toSecsSinceEpoch() >= before && time.toSecsSinceEpoch() <= after);
    QCOMPARE(pathIn(document, "home"), sandbox.home());
    QCOMPARE(document.value(QLatin1String("host")).toString(), QSysInfo::machineHostName());
}

// Checks that a date shown in words and the one beside it in the JSON are the same moment, for a
// backup whose date the test chooses and for a trashed file whose date comes from its record.
void TestCleanCli::datesInWordsAreDatesInJson() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    using namespace std::chrono;
    // This is 10:00 UTC, or 1749895200 seconds after the epoch. Being a whole second, it loses
    // nothing when the report leaves out fractions.
    const Date backedUp = sys_days{2025y / June / 14} + 10h;
    home.backup("00008110-0001", 2 * kBlock, backedUp);
    const Path trashedFrom = Sandbox::makeFile(sandbox.home() / "Documents/old.txt", kBlock);
    QVERIFY(FileSystem::moveToTrash(trashedFrom));

    const ProcessRun run = runProgram({QStringLiteral("--scan-cleanup"), QStringLiteral("--json")});

    QCOMPARE(run.exitCode, 0);
    const QJsonObject document = parsed(run.out);
    // Returns an empty object unless the category lists exactly one item. A second, unexpected
    // item makes the checks below fail, and none of them is run on the wrong one.
    const auto only = [&](const char* id) {
        const QJsonArray items =
            categoryNamed(document, QString::fromLatin1(id)).value(QLatin1String("items")).toArray();
        return items.size() == 1 ? items.first().toObject() : QJsonObject();
    };
    // The words stay as they were; the dates beside them are the same moments.
    const QJsonObject backup = only("iosBackups");
    QCOMPARE(backup.value(QLatin1String("note")).toString(), "Backed up " + Format::mediumDate(backedUp));
    QCOMPARE(isoDateIn(backup.value(QLatin1String("backedUp"))).toSecsSinceEpoch(), secondsOf(backedUp));
    const QJsonObject trashed = only("trash");
    const auto record = FileSystem::trashRecords({pathIn(trashed)}).front();
    // Two optionals are tested in turn: the record may be missing, and a record may have no date.
    // The next check dereferences both.
    QVERIFY(record && record->deletedAt);
    // Read without the form check of isoDateIn, so this compares the moment alone and not how the
    // date is written.
    QCOMPARE(
        QDateTime::fromString(trashed.value(QLatin1String("deletedAt")).toString(), Qt::ISODate).toSecsSinceEpoch(),
        secondsOf(*record->deletedAt));
    // Items of other categories carry no such dates.
    QVERIFY(!trashed.contains(QLatin1String("backedUp")) && !backup.contains(QLatin1String("lastTouched")));
}

// An empty string in the first column means that --only is left off. Without it the text report
// leaves out the system category while the JSON report includes it, which is why two lists are
// built.
void TestCleanCli::onlyChoosesTheCategories_data() {
    QTest::addColumn<QString>("only"); // empty: no --only
    QTest::addColumn<bool>("json");
    QTest::addColumn<QStringList>("ids");
    QStringList home;
    for (const CleanCategory category : CleanCategory::allCases())
        if (category.rawValue() != "system")
            home << QString::fromLatin1(category.rawValue().data(), qsizetype(category.rawValue().size()));
    QStringList every;
    for (const CleanCategory category : CleanCategory::allCases())
        every << QString::fromLatin1(category.rawValue().data(), qsizetype(category.rawValue().size()));
    QTest::addRow("text, no --only: the nine") << QString() << false << home;
    QTest::addRow("JSON, no --only: every category") << QString() << true << every;
    QTest::addRow("text, one") << "logs" << false << QStringList{"logs"};
    // Asked for as "trash,caches" and expected as caches, then trash: the order of the command
    // does not carry over. The next row also repeats an id and expects it once.
    QTest::addRow("text, in the declared order") << "trash,caches" << false << QStringList{"caches", "trash"};
    QTest::addRow("JSON, two, one twice") << "largeFiles,logs,logs" << true << QStringList{"logs", "largeFiles"};
}

// Scans with or without --only and compares the categories reported, in order, with the row's
// list: by id in the JSON report, by title in the text.
void TestCleanCli::onlyChoosesTheCategories() {
    QFETCH(QString, only);
    QFETCH(bool, json);
    QFETCH(QStringList, ids);
    Sandbox sandbox;
    const Path log = makeItem(sandbox, QStringLiteral("logs"));
    QStringList arguments{QStringLiteral("--scan-cleanup")};
    if (!only.isEmpty())
        arguments << QStringLiteral("--only") << only;
    if (json)
        arguments << QStringLiteral("--json");

    const ProcessRun run = runProgram(arguments);

    QCOMPARE(run.exitCode, 0);
    if (json) {
        const QJsonObject document = parsed(run.out);
        QCOMPARE(idsOf(document), ids);
        if (ids.contains(QStringLiteral("logs")))
            QCOMPARE(pathIn(categoryNamed(document, QStringLiteral("logs"))
                                .value(QLatin1String("items"))
                                .toArray()
                                .first()
                                .toObject()),
                     log);
        return;
    }
    // The blocks' first lines, in order; the log's line under Logs.
    QStringList titles;
    // A line that begins without a space opens a category's block, and its title runs up to the
    // colon. Lines under it are indented and skipped, so the log's path is not taken for a title.
    for (const QByteArray& line : run.out.split('\n'))
        if (!line.isEmpty() && !line.startsWith(' '))
            titles << QString::fromUtf8(line.left(line.indexOf(':')));
    QStringList expected;
    for (const QString& id : ids)
        expected << CleanCategory::fromRawValue(id.toStdString())->title();
    QCOMPARE(titles, expected);
    // Works in both directions: the path must be there when logs were chosen, and must be absent
    // for "trash,caches" even though the log lies in the sandbox.
    QCOMPARE(run.out.contains(QByteArray::fromStdString(log.native())), ids.contains(QStringLiteral("logs")));
}

// Installs one known application and looks for it in both forms of the list. Other applications
// may be listed as well, so the test picks its own out by path and checks the count and the total
// against the list itself.
void TestCleanCli::listsInstalledApplications() {
    Sandbox sandbox;
    const Path app = AppFixture::makeApp(AppFixture::systemApplications(sandbox), "Editor.app", "com.example.Editor",
                                         "2.1", AppFixture::Format::binary, {{"CFBundleName", "Editor"}});
    Sandbox::makeFile(app / "Contents/Resources/data", 300'000);
    // Measured after the extra 300,000 bytes were added to the bundle, so the figure covers all
    // that the program will find.
    const std::int64_t size = Disk::size(app);
    // Read before the program runs, so that a run cannot influence it. It may be empty, in which
    // case the JSON must carry a null that is written out.
    const std::optional<Date> lastUsed = AppScanner::lastUsedDate(app);

    const ProcessRun json = runProgram({QStringLiteral("--list-apps"), QStringLiteral("--json")});
    const ProcessRun text = runProgram({QStringLiteral("--list-apps")});

    QCOMPARE(json.exitCode, 0);
    QCOMPARE(text.exitCode, 0);
    const QJsonObject document = parsed(json.out);
    const QJsonArray apps = document.value(QLatin1String("applications")).toArray();
    QCOMPARE(document.value(QLatin1String("count")).toInteger(), apps.size());
    QJsonObject editor;
    qint64 total = 0;
    for (const QJsonValue value : apps) {
        // Adds up every application, not just the fixture's, since totalBytes covers the whole
        // list. The same sum is expected at the end of the text.
        total += value.toObject().value(QLatin1String("size")).toInteger();
        if (pathIn(value.toObject()) == app)
            editor = value.toObject();
    }
    QCOMPARE(document.value(QLatin1String("totalBytes")).toInteger(), total);
    QCOMPARE(editor.value(QLatin1String("name")).toString(), QStringLiteral("Editor"));
    QCOMPARE(editor.value(QLatin1String("version")).toString(), QStringLiteral("2.1"));
    QCOMPARE(editor.value(QLatin1String("identifier")).toString(), QStringLiteral("com.example.Editor"));
    QCOMPARE(editor.value(QLatin1String("source")).toString(), QStringLiteral("bundle"));
    QCOMPARE(editor.value(QLatin1String("size")).toInteger(), size);
    QCOMPARE(editor.value(QLatin1String("protected")), QJsonValue(false));
    if (lastUsed)
        QCOMPARE(isoDateIn(editor.value(QLatin1String("lastUsed"))).toSecsSinceEpoch(), secondsOf(*lastUsed));
    else
        QVERIFY(editor.value(QLatin1String("lastUsed")).isNull());

    // The text names the same, one line, and the same total.
    QByteArray sizeText = Format::bytes(size).toUtf8();
    // Pads the size to a column of 10 bytes: a text of 6 gets 4 spaces. One of 10 or more gets
    // none, as a QByteArray made with a count of zero or less is empty.
    sizeText += QByteArray(10 - sizeText.size(), ' ');
    const QByteArray line = "  " + sizeText + " bundle   Editor 2.1 [com.example.Editor] protected=false  (" +
                            Format::relative(lastUsed).toUtf8() + ")  " + QByteArray::fromStdString(app.native()) +
                            "\n";
    QVERIFY2(text.out.contains(line), text.out.constData());
    // endsWith also fixes the place: the total is the last line, with nothing printed after it.
    QVERIFY(text.out.endsWith("  total: " + QByteArray::number(apps.size()) + " applications, " +
                              Format::bytes(total).toUtf8() + "\n"));
}

// The last word of each row is the one being typed. When a list of ids is completed, each offer
// repeats the part already typed, as in "caches,logs", because bash replaces the whole word.
void TestCleanCli::bashCompletes_data() {
    QTest::addColumn<QStringList>("words"); // after the program's path; the last is being completed
    QTest::addColumn<QStringList>("offered");
    QTest::addRow("a switch") << QStringList{"--cl"} << QStringList{"--clean"};
    QTest::addRow("an id") << QStringList{"--clean", "ca"} << QStringList{"caches"};
    QTest::addRow("the next id of a list")
        << QStringList{"--clean", "caches,l"} << QStringList{"caches,logs", "caches,leftovers", "caches,largeFiles"};
    QTest::addRow("an id for --only") << QStringList{"--scan-cleanup", "--only", "iosB"} << QStringList{"iosBackups"};
    QTest::addRow("a switch after --put-back's sources")
        << QStringList{"--put-back", "x.json", "--js"} << QStringList{"--json"};
}

// Loads the completion script into a real bash, sets the variables that bash itself would set on a
// Tab, calls the function and reads its offers one per line.
void TestCleanCli::bashCompletes() {
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    if (QStandardPaths::findExecutable(QStringLiteral("bash")).isEmpty())
        QSKIP("no bash here");
    // The ids come from the program's own help, so the completion knows what this build knows.
    const QString script = QStringLiteral(
        "source \"$1\"; shift; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _brindlewick; printf '%s\\n' "
        "\"${COMPREPLY[@]}\"");
    // With -c, the argument after the script becomes $0 and the numbering starts with the next
    // one. The second "bash" fills that place; without it the completion file would be $0 and $1
    // would be the program.
    const ProcessRun run = runProcess(
        QStringLiteral("bash"), QStringList{QStringLiteral("-c"), script, QStringLiteral("bash"),
                                            QStringLiteral(QT_TESTCASE_SOURCEDIR "/../data/completions/brindlewick"),
                                            QStringLiteral(BRINDLEWICK_BINARY)} +
                                    words);
    QCOMPARE(run.exitCode, 0);
    // With no offers printf still prints one empty line. Skipping empty parts turns that into an
    // empty list. The order of the offers is compared as well.
    QCOMPARE(QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts), offered);
}

// Starts the tests with a QCoreApplication, so they run without a display. The moc file has to be
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCleanCli)
#include "test_clean_cli.moc"
