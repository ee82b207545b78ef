// --scan-cleanup --json and --scan-app PATH --json, run through the real program over fixtures, and
// the way the command line switches between the text and the JSON form.
#include "AppFixture.h"
#include "AppImageFixture.h"
#include "CommandLineMode.h"
#include "HomeFixture.h"
#include "Process.h"
#include "Sandbox.h"
#include "base/Format.h"
#include "base/Models.h"
#include "fs/Disk.h"
#include "trash/Trash.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <filesystem>
#include <map>
#include <sstream>

namespace {

// Step for fixture sizes. Log number i asks for i * kBlock bytes, so the seven logs run from 4096
// to 28672 and no two ask for the same size, which leaves no tie in an order by size.
constexpr std::int64_t kBlock = 4096;

// Runs the real program; the sandbox has already pointed HOME and the XDG folders at itself.
ProcessRun runProgram(const QStringList& arguments, const Path& workingDirectory = {}) {
    // The environment is read at each call, so a test has to construct its Sandbox first for the
    // child to see the changed variables.
    return runProcess(QStringLiteral(BRINDLEWICK_BINARY), arguments, QProcessEnvironment::systemEnvironment(),
                      QString::fromStdString(workingDirectory.native()), 120'000);
}

// The whole output as one JSON object, or an empty one with the parser's complaint logged.
QJsonObject parsed(const QByteArray& out) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(out, &error);
    // Valid JSON that is an array also lands here, and then the parser's message reports no error.
    // Lookups in the empty object give undefined values, so a caller's comparison with an expected
    // count or string fails after the logged message.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning("not one JSON object: %s\n%s", qPrintable(error.errorString()), out.constData());
        return {};
    }
    return document.object();
}

// The bytes of the path an object names: its base64 field when there is one, else the text.
QByteArray pathOf(const QJsonObject& object) {
    // The base64 field comes first because the text may have lost bytes to replacement characters.
    if (object.contains(QLatin1String("pathBytes"))) {
        // Strict decoding fails on a bad character instead of skipping it. The text returned on
        // failure is no absolute path, so it cannot match a fixture's path by chance.
        const auto decoded = QByteArray::fromBase64Encoding(
            object.value(QLatin1String("pathBytes")).toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        return decoded ? *decoded : QByteArray("(bad base64)");
    }
    return object.value(QLatin1String("path")).toString().toUtf8();
}

// Gives the path's bytes as the file system holds them. Going through QString would turn the byte
// e9 of a Latin-1 name into a replacement character, and a comparison could no longer show whether
// the program kept it.
QByteArray pathOf(const Path& path) {
    return QByteArray::fromStdString(path.native());
}

// Uses the program's own formatter, so the text comparisons check which figure is printed and
// where, not how Format::bytes words it.
QByteArray bytesText(std::int64_t size) {
    return Format::bytes(size).toUtf8();
}

// Cuts first and then fills, so the number of spaces cannot fall below zero. The group
// "Application" has 11 characters and gets 9 spaces at width 20; a group of 25 characters would be
// cut to 20.
QByteArray padded(QByteArray text, qsizetype width) {
    // The texts padded here are ASCII, so bytes and characters agree.
    text.truncate(width);
    return text + QByteArray(width - text.size(), ' ');
}

// Turns the note "npm cache" into "  (npm cache)" and JSON null into nothing. A missing note is
// undefined, not null, and would give "  ()", which makes the text comparison fail.
QByteArray notePart(const QJsonObject& item) {
    const QJsonValue note = item.value(QLatin1String("note"));
    return note.isNull() ? QByteArray() : "  (" + note.toString().toUtf8() + ")";
}

// The text --scan-cleanup prints, built from the JSON document: each category's line, then its four
// largest items. The text leaves out the System category, which JSON always holds.
QByteArray cleanupTextOf(const QJsonObject& document) {
    QByteArray text;
    for (const QJsonValue& value : document.value(QLatin1String("categories")).toArray()) {
        const QJsonObject category = value.toObject();
        if (category.value(QLatin1String("id")).toString() == QLatin1String("system"))
            continue; // the text form keeps its nine blocks
        // Count and total come from the category's own fields, not from the items walked below,
        // since the text states the full count even where it shows fewer. Seven logs give a line
        // with 7 items and four item lines after it.
        const QJsonArray items = category.value(QLatin1String("items")).toArray();
        text += category.value(QLatin1String("title")).toString().toUtf8() + ": " +
                QByteArray::number(category.value(QLatin1String("count")).toInteger()) + " items, " +
                bytesText(category.value(QLatin1String("totalBytes")).toInteger()) + "\n";
        // Takes the first four in document order without sorting, so a match with the printed text
        // also shows that both forms agree on the order of items.
        for (qsizetype i = 0; i < items.size() && i < 4; ++i) {
            const QJsonObject item = items.at(i).toObject();
            text += "    " + padded(bytesText(item.value(QLatin1String("size")).toInteger()), 10) + " " + pathOf(item) +
                    notePart(item) + "\n";
        }
    }
    return text;
}

// The text --scan-app prints, built from the JSON document.
QByteArray appTextOf(const QJsonObject& document) {
    // toBool turns a missing protected field into false, which would still match the text for an
    // unprotected application. The test therefore also compares that field as a JSON value.
    const QJsonObject app = document.value(QLatin1String("application")).toObject();
    QByteArray text = app.value(QLatin1String("name")).toString().toUtf8() + " " +
                      app.value(QLatin1String("version")).toString().toUtf8() + " [" +
                      app.value(QLatin1String("identifier")).toString().toUtf8() +
                      "] protected=" + (app.value(QLatin1String("protected")).toBool() ? "true" : "false") + "\n";
    // Unlike the cleanup text, this form has no limit of four: each item in the document gets a
    // line.
    for (const QJsonValue& value : document.value(QLatin1String("items")).toArray()) {
        const QJsonObject item = value.toObject();
        text += "  " + padded(item.value(QLatin1String("group")).toString().toUtf8(), 20) + " " +
                padded(bytesText(item.value(QLatin1String("size")).toInteger()), 10) + " " + pathOf(item) +
                notePart(item) + "\n";
    }
    return text + "  total: " + QByteArray::number(document.value(QLatin1String("count")).toInteger()) + " items, " +
           bytesText(document.value(QLatin1String("totalBytes")).toInteger()) + "\n";
}

// Gives an empty object when no category has the id. Its items then read as an empty array, which
// a check for a size of 1 catches.
QJsonObject categoryNamed(const QJsonObject& document, std::string_view id) {
    for (const QJsonValue& value : document.value(QLatin1String("categories")).toArray())
        if (value.toObject().value(QLatin1String("id")).toString().toStdString() == id)
            return value.toObject();
    return {};
}

} // namespace

// Two kinds of check run through these tests: JSON fields against the fixtures, and the text
// output against a text rebuilt from the JSON by cleanupTextOf or appTextOf. A change to the
// printed form has to be matched in those helpers. Qt Test calls a slot ending in _data before the
// test it is named after and runs that test once for each row.
class TestJsonReports final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupListsEveryItem();
    void pathsThatAreNotUtf8_data();
    void pathsThatAreNotUtf8();
    void trashRecordIsNoNote_data();
    void trashRecordIsNoNote();
    void appListsItsItemsFirstTheApplication_data();
    void appListsItsItemsFirstTheApplication();
    void notAnApplication_data();
    void notAnApplication();
    void switchesChooseTheForm_data();
    void switchesChooseTheForm();
};

// One fixture home feeds both forms: the JSON run is checked field by field and then serves as the
// reference for the text run. The files must stay as they are between the two runs, or the figures
// would differ.
void TestJsonReports::cleanupListsEveryItem() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    sandbox.setSetting("largeFileMB", "1");
    // Seven logs (more than the text shows), a developer folder with a note, an installer (a category
    // that is not safe) and a large file.
    std::map<QByteArray, std::int64_t> logs;
    for (int i = 1; i <= 7; ++i) {
        const Path log = home.log("log" + std::to_string(i) + ".txt", i * kBlock);
        // The expected size is what the file system allocated, not i * kBlock, because the space a
        // file takes on disk may differ from its length.
        logs[pathOf(log)] = Sandbox::allocated(log);
    }
    const Path npm = home.developerFolder(".npm/_cacache", 2 * kBlock);
    const Path installer = home.userFile("Downloads", "Tool.deb", kBlock);
    HomeFixture::reservedFile(sandbox.home() / "Movies/film.mkv", 2'000'000);
    // System: a crash report of the user's own, which needs nobody's permission.
    const Path report = Sandbox::makeFile(sandbox.systemRoot() / "var/crash/_usr_bin_app.1000.crash", kBlock);

    const ProcessRun json = runProgram({QStringLiteral("--scan-cleanup"), QStringLiteral("--json")});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject document = parsed(json.out);
    const QJsonArray categories = document.value(QLatin1String("categories")).toArray();

    // Every category in order, each with as many items as it counts, summing to its total; every
    // item ticked exactly when its category is safe.
    QCOMPARE(categories.size(), qsizetype(CleanCategory::allCases().size()));
    for (std::size_t i = 0; i < CleanCategory::allCases().size(); ++i) {
        const CleanCategory category = CleanCategory::allCases()[i];
        const QJsonObject entry = categories.at(qsizetype(i)).toObject();
        // Both lists are walked by the same index, so this pins the order of the categories as
        // well as their ids.
        QCOMPARE(entry.value(QLatin1String("id")).toString().toStdString(), std::string(category.rawValue()));
        QCOMPARE(entry.value(QLatin1String("title")).toString(), category.title());
        const QJsonArray items = entry.value(QLatin1String("items")).toArray();
        QCOMPARE(entry.value(QLatin1String("count")).toInteger(), items.size());
        qint64 total = 0;
        for (const QJsonValue& value : items) {
            const QJsonObject item = value.toObject();
            QVERIFY(item.value(QLatin1String("size")).isDouble()); // JSON's one number type
            // toInteger gives -1 for a value that is not a whole number, so a fractional size
            // throws the sum off instead of counting as zero.
            total += item.value(QLatin1String("size")).toInteger(-1);
            // System ticks what needs no administrator's permission.
            const bool ticked = category == CleanCategory::system
                                    ? !item.value(QLatin1String("note"))
                                           .toString()
                                           .contains(QLatin1String("Needs the administrator's permission"))
                                    : category.isSafe();
            // Compared as a JSON value and not through toBool, which would let a missing field
            // pass for false.
            QCOMPARE(item.value(QLatin1String("ticked")), QJsonValue(ticked));
            QVERIFY(item.value(QLatin1String("group")).isString());
            QVERIFY(item.value(QLatin1String("note")).isNull() || item.value(QLatin1String("note")).isString());
        }
        QCOMPARE(entry.value(QLatin1String("totalBytes")).toInteger(), total);
    }

    const QJsonArray systemItems = categoryNamed(document, "system").value(QLatin1String("items")).toArray();
    // The crash report is the one System item the fixture places, so the count also shows that
    // nothing else was picked up.
    QCOMPARE(systemItems.size(), 1);
    QCOMPARE(pathOf(systemItems.first().toObject()), pathOf(report));
    QCOMPARE(systemItems.first().toObject().value(QLatin1String("ticked")), QJsonValue(true));
    QCOMPARE(systemItems.first().toObject().value(QLatin1String("note")),
             QJsonValue(QStringLiteral("Moved to the Trash")));

    // Every log with the size the file system gives it; valid names have no bytes field.
    const QJsonArray logItems = categoryNamed(document, "logs").value(QLatin1String("items")).toArray();
    std::map<QByteArray, std::int64_t> listed;
    for (const QJsonValue& value : logItems) {
        QVERIFY(!value.toObject().contains(QLatin1String("pathBytes")));
        listed[pathOf(value.toObject())] = value.toObject().value(QLatin1String("size")).toInteger();
    }
    // Comparing the maps checks each path together with its size, and a missing or extra log fails
    // too. A map sorts by path, so the order of the items is left to the text comparison at the
    // end.
    QCOMPARE(listed, logs);
    // Both kinds of tick are really there, and a note and its absence.
    const QJsonObject installerItem =
        categoryNamed(document, "installers").value(QLatin1String("items")).toArray().first().toObject();
    QCOMPARE(pathOf(installerItem), pathOf(installer));
    QCOMPARE(installerItem.value(QLatin1String("ticked")), QJsonValue(false));
    QCOMPARE(logItems.first().toObject().value(QLatin1String("ticked")), QJsonValue(true));
    const QJsonObject npmItem =
        categoryNamed(document, "developer").value(QLatin1String("items")).toArray().first().toObject();
    QCOMPARE(pathOf(npmItem), pathOf(npm));
    QCOMPARE(npmItem.value(QLatin1String("note")), QJsonValue(QStringLiteral("npm cache")));
    // The item names the folder, yet the size expected is that of data.bin inside it: the folder's
    // own blocks do not count here.
    QCOMPARE(npmItem.value(QLatin1String("size")).toInteger(), Sandbox::allocated(npm / "data.bin"));
    QVERIFY(logItems.first().toObject().value(QLatin1String("note")).isNull());

    // Without --json the text is as it always was, and tells the same figures in the same order.
    const ProcessRun text = runProgram({QStringLiteral("--scan-cleanup")});
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(text.out, cleanupTextOf(document));
}

void TestJsonReports::pathsThatAreNotUtf8_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("valid");
    // The valid names cover sequences of two, three and four bytes, and a line feed, which is
    // plain UTF-8 although JSON has to escape it.
    QTest::addRow("UTF-8 accent") << QByteArray("caf\xc3\xa9.log") << true;
    QTest::addRow("byte order mark") << QByteArray("\xef\xbb\xbfnotes.log") << true;
    QTest::addRow("line feed") << QByteArray("two\nlines.log") << true;
    QTest::addRow("four-byte character") << QByteArray("\xf0\x9f\x93\x9c.log") << true;
    // In UTF-8 the byte e9 opens a sequence of three, but the name ends right after it.
    QTest::addRow("Latin-1 accent") << QByteArray("caf\xe9") << false;
    // c0 af carries the value 2f, a slash, in two bytes where one is enough. UTF-8 forbids such
    // long forms.
    QTest::addRow("overlong slash") << QByteArray("\xc0\xaf.log") << false;
    // These three bytes spell U+D800, one half of a UTF-16 pair, which UTF-8 does not allow.
    QTest::addRow("encoded surrogate") << QByteArray("\xed\xa0\x80.log") << false;
    // f4 90 80 80 works out to U+110000, one past the last code point.
    QTest::addRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80.log") << false;
    // e2 announces three bytes and the name stops after two.
    QTest::addRow("cut short") << QByteArray("end\xe2\x82") << false;
}

void TestJsonReports::pathsThatAreNotUtf8() {
    QFETCH(QByteArray, name);
    QFETCH(bool, valid);
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    // toStdString copies the bytes unchanged, so a name that is not UTF-8 reaches the fixture just
    // as the row spells it.
    const Path log = home.log(name.toStdString(), 2 * kBlock);

    const ProcessRun run = runProgram({QStringLiteral("--scan-cleanup"), QStringLiteral("--json")});
    QCOMPARE(run.exitCode, 0);
    const QJsonArray items = categoryNamed(parsed(run.out), "logs").value(QLatin1String("items")).toArray();
    // Checked before first(), which needs an array that is not empty.
    QCOMPARE(items.size(), 1);
    const QJsonObject item = items.first().toObject();
    // The exact bytes come back, from the text when it is valid, else from base64.
    QCOMPARE(pathOf(item), pathOf(log));
    // The field must be there for a bad name and absent for a good one, so its presence tells a
    // reader that the text is not exact.
    QCOMPARE(item.contains(QLatin1String("pathBytes")), !valid);
    // The text is always there, with a replacement character for each bad sequence.
    const QString text = item.value(QLatin1String("path")).toString();
    // fromUtf8 drops a byte order mark at the start of its input. Here the mark comes after the
    // folder part of the path, so it stays and the program must have kept it too.
    QCOMPARE(text, QString::fromUtf8(pathOf(log)));
    QCOMPARE(text.contains(QChar::ReplacementCharacter), !valid);
}

void TestJsonReports::trashRecordIsNoNote_data() {
    QTest::addColumn<QByteArray>("record"); // the .trashinfo's text, "@" standing for the original place
    QTest::addColumn<QByteArray>("origin"); // expected bytes; empty: null
    QTest::addColumn<QString>("deletedAt"); // expected, UTC; empty: null
    QTest::addRow("place and date") << QByteArray(
                                           "[Trash Info]\nPath=/data/report.txt\nDeletionDate=2026-03-12T10:15:30\n")
                                    << QByteArray("/data/report.txt") << "2026-03-12T10:15:30Z";
    // A record without a date must not cost the item its place: one field is filled while the
    // other is null.
    QTest::addRow("no date") << QByteArray("[Trash Info]\nPath=/data/report.txt\n") << QByteArray("/data/report.txt")
                             << "";
    // A signed 64-bit count of nanoseconds from 1970 runs out after 9223372036 whole seconds, at
    // 2262-04-11T23:47:16Z, so a date in 2300 is expected to come back as that last second.
    QTest::addRow("date past 2262") << QByteArray("[Trash Info]\nPath=/r\nDeletionDate=2300-01-01T00:00:00\n")
                                    << QByteArray("/r") << "2262-04-11T23:47:16Z";
    // %E9 in the record is one escaped byte, e9, which is not UTF-8 by itself, so this place has
    // to come back through originBytes.
    QTest::addRow("place not UTF-8") << QByteArray(
                                            "[Trash Info]\nPath=/data/caf%E9\nDeletionDate=2026-03-12T10:15:30\n")
                                     << QByteArray("/data/caf\xe9") << "2026-03-12T10:15:30Z";
    QTest::addRow("no record") << QByteArray() << QByteArray() << "";
}

void TestJsonReports::trashRecordIsNoNote() {
    QFETCH(QByteArray, record);
    QFETCH(QByteArray, origin);
    QFETCH(QString, deletedAt);
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    const Path trashed = home.trashFile("report.txt", 2 * kBlock);
    // The record is named after the trashed file with .trashinfo added, which is how the XDG Trash
    // layout pairs the two. The row with an empty record writes none, so its file lies in the
    // Trash alone.
    if (!record.isEmpty())
        Sandbox::makeText(FileSystem::homeTrash() / "info" / "report.txt.trashinfo", record.toStdString());
    // Deletion dates are local time: in UTC they read as written.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));

    // runProgram takes no environment, so TZ has to go in through runProcess, here and in the text
    // run below.
    const ProcessRun json = runProcess(QStringLiteral(BRINDLEWICK_BINARY),
                                       {QStringLiteral("--scan-cleanup"), QStringLiteral("--json")}, environment);
    QCOMPARE(json.exitCode, 0);
    const QJsonObject document = parsed(json.out);
    const QJsonArray items = categoryNamed(document, "trash").value(QLatin1String("items")).toArray();
    QCOMPARE(items.size(), 1);
    const QJsonObject item = items.first().toObject();
    QCOMPARE(pathOf(item), pathOf(trashed));
    // Where it came from and when it went are fields of their own, never the note.
    QVERIFY(item.value(QLatin1String("note")).isNull());
    if (origin.isEmpty()) {
        // isNull is false for a field that is missing, so the origin has to be present and null,
        // not left out.
        QVERIFY(item.value(QLatin1String("origin")).isNull());
    } else {
        const bool valid = QByteArrayView(origin).isValidUtf8();
        QCOMPARE(item.contains(QLatin1String("originBytes")), !valid);
        // /data/report.txt is read from the text field; the place that ends in the byte e9 is read
        // from base64, because its text form could not give that byte back.
        const QByteArray bytes =
            valid ? item.value(QLatin1String("origin")).toString().toUtf8()
                  : QByteArray::fromBase64(item.value(QLatin1String("originBytes")).toString().toLatin1());
        QCOMPARE(bytes, origin);
    }
    if (deletedAt.isEmpty())
        QVERIFY(item.value(QLatin1String("deletedAt")).isNull());
    else
        QCOMPARE(item.value(QLatin1String("deletedAt")).toString(), deletedAt);
    // Other categories carry neither field.
    for (const QJsonValue& category : document.value(QLatin1String("categories")).toArray()) {
        // The Trash is passed over because its item does carry an origin field, even when that is
        // null.
        if (category.toObject().value(QLatin1String("id")).toString() == QLatin1String("trash"))
            continue;
        for (const QJsonValue& other : category.toObject().value(QLatin1String("items")).toArray())
            QVERIFY(!other.toObject().contains(QLatin1String("origin")));
    }

    // The text form is as it always was: the Trash line ends with its path.
    const ProcessRun text =
        runProcess(QStringLiteral(BRINDLEWICK_BINARY), {QStringLiteral("--scan-cleanup")}, environment);
    QCOMPARE(text.exitCode, 0);
    // cleanupTextOf writes the path and the note, and the note is null here, so a match shows that
    // place and date stay out of the text.
    QCOMPARE(text.out, cleanupTextOf(document));
}

void TestJsonReports::appListsItsItemsFirstTheApplication_data() {
    QTest::addColumn<QString>("kind");
    QTest::addRow("bundle") << QStringLiteral("bundle");
    QTest::addRow("AppImage") << QStringLiteral("appImage");
}

// Both kinds of application go through the same checks. The two branches build the fixture and set
// the path, name and version expected; what follows depends on the kind only through the source
// field.
void TestJsonReports::appListsItsItemsFirstTheApplication() {
    QFETCH(QString, kind);
    Sandbox sandbox;
    const Path user = AppFixture::userLibrary(sandbox);
    Path app;
    QString name;
    QString version;
    if (kind == QLatin1String("bundle")) {
        app = AppFixture::makeApp(AppFixture::systemApplications(sandbox), "Editor.app", "com.example.Editor", "2.1",
                                  AppFixture::Format::binary, {{"CFBundleName", "Editor"}});
        Sandbox::makeFile(app / "Contents/Resources/data", 300'000);
        // The support folder bears the application's name, while the preferences and the cache
        // bear its identifier in lower case: com.example.editor against com.example.Editor in the
        // bundle.
        AppFixture::makeLibraryEntry(user, "Application Support", "Editor", 120'000, true);
        AppFixture::makeLibraryEntry(user, "Preferences", "com.example.editor.plist", 700);
        AppFixture::makeLibraryEntry(user, "Caches", "com.example.editor", 5'000, true);
        name = QStringLiteral("Editor");
        version = QStringLiteral("2.1");
    } else {
        app = sandbox.home() / "Applications/Foo.AppImage";
        QByteArray why;
        // When the fixture cannot be built, the row is skipped with the reason it gave, so the
        // program is not blamed for it.
        if (!AppImageFixture::make(
                app, AppImageFixture::usual(QStringLiteral("foo"), QStringLiteral("Foo App"), QStringLiteral("1.2")),
                &why))
            QSKIP(why.constData());
        Sandbox::makeFile(sandbox.configHome() / "foo/settings.conf", 3'000);
        name = QStringLiteral("Foo App");
        version = QStringLiteral("1.2");
    }
    const QStringList arguments{QStringLiteral("--scan-app"), QString::fromStdString(app.native())};

    const ProcessRun json = runProgram(arguments + QStringList{QStringLiteral("--json")});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject document = parsed(json.out);
    const QJsonObject application = document.value(QLatin1String("application")).toObject();
    QCOMPARE(application.value(QLatin1String("name")).toString(), name);
    QCOMPARE(application.value(QLatin1String("version")).toString(), version);
    QCOMPARE(application.value(QLatin1String("source")).toString(), kind);
    QCOMPARE(application.value(QLatin1String("protected")), QJsonValue(false));
    QVERIFY(application.value(QLatin1String("identifier")).isString());
    // Bundles and AppImages have no manager.
    QVERIFY(!application.contains(QLatin1String("managerId")));
    QCOMPARE(pathOf(application), pathOf(app));

    // The application itself first, then what belongs to it, every item ticked; the total adds up.
    const QJsonArray items = document.value(QLatin1String("items")).toArray();
    // One item would be the application by itself; a second shows that something outside it was
    // matched to it.
    QVERIFY2(items.size() >= 2, json.out.constData());
    const QJsonObject first = items.first().toObject();
    QCOMPARE(first.value(QLatin1String("group")).toString(), QStringLiteral("Application"));
    QCOMPARE(pathOf(first), pathOf(app));
    // The expected size comes from Disk::size, called in the test process on the same path, so the
    // report has to agree with that function.
    QCOMPARE(first.value(QLatin1String("size")).toInteger(), Disk::size(app));
    qint64 total = 0;
    for (const QJsonValue& value : items) {
        QCOMPARE(value.toObject().value(QLatin1String("ticked")), QJsonValue(true));
        total += value.toObject().value(QLatin1String("size")).toInteger();
    }
    // Count and total are checked against the items themselves because appTextOf copies both
    // fields and adds nothing up.
    QCOMPARE(document.value(QLatin1String("count")).toInteger(), items.size());
    QCOMPARE(document.value(QLatin1String("totalBytes")).toInteger(), total);

    // The text form says the same, line for line.
    const ProcessRun text = runProgram(arguments);
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(text.out, appTextOf(document));
}

void TestJsonReports::notAnApplication_data() {
    QTest::addColumn<QString>("kind");
    QTest::addRow("document") << QStringLiteral("document");
    QTest::addRow("name nothing answers to") << QStringLiteral("name");
    QTest::addRow("folder named in bytes that are not UTF-8") << QStringLiteral("bytes");
}

// Each kind of target is refused in both forms, and the two answers are compared with each other
// and with the target's path. The "name" target is not created, so its path leads to nothing.
void TestJsonReports::notAnApplication() {
    QFETCH(QString, kind);
    Sandbox sandbox;
    const Path folder = Sandbox::makeDir(sandbox.root() / "items");
    Path target;
    if (kind == QLatin1String("document"))
        target = Sandbox::makeText(folder / "Letter.txt", "text");
    else if (kind == QLatin1String("name"))
        target = folder / "no-such-application";
    else
        target = Sandbox::makeDir(folder / std::string("Caf\xe9"));
    // A plain name is given as it stands; JSON and text both name the place it was taken for.
    const QByteArray argument = kind == QLatin1String("name") ? QByteArray("no-such-application") : pathOf(target);
    // QProcess arguments are text; the path's raw bytes reach the program through the shell instead.
    qputenv("REPORT_TARGET", argument);
    // With sh -c the argument after the script becomes $0, so exec starts the program in the
    // shell's place and the exit status is the program's own. The double quotes keep the path one
    // word. With the folder as working directory, the plain name no-such-application leads to the
    // target path.
    const auto run = [&](const QString& tail) {
        return runProcess(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), "exec \"$0\" --scan-app \"$REPORT_TARGET\"" + tail,
                           QStringLiteral(BRINDLEWICK_BINARY)},
                          QProcessEnvironment::systemEnvironment(), QString::fromStdString(folder.native()), 120'000);
    };
    const ProcessRun json = run(QStringLiteral(" --json"));
    const ProcessRun text = run({});
    qunsetenv("REPORT_TARGET");

    // The text escapes the byte that is not UTF-8; the JSON keeps it in its base64 field.
    QCOMPARE(text.out, "Not an application: " +
                           (kind == QLatin1String("bytes") ? pathOf(folder) + "/Caf\\xe9" : pathOf(target)) + "\n");
    // The form must not change the status: JSON and text runs have to end with the same number,
    // whichever it is.
    QCOMPARE(json.exitCode, text.exitCode);
    const QJsonObject error = parsed(json.out);
    QCOMPARE(error.value(QLatin1String("error")).toString(), QStringLiteral("Not an application"));
    QCOMPARE(pathOf(error), pathOf(target));
    QCOMPARE(error.contains(QLatin1String("pathBytes")), kind == QLatin1String("bytes"));
}

void TestJsonReports::switchesChooseTheForm_data() {
    QTest::addColumn<QStringList>("arguments"); // argument 0 included
    QTest::addColumn<QString>("form");          // "" (no headless mode), "json", "text" or "help"
    QTest::addColumn<QString>("appPath");       // the argument an application report is on, if any

    const QString doc = QStringLiteral("/no/such/Thing.app");
    // --json picks a form but asks for no report, so by itself it leaves the arguments unhandled
    // and nothing is printed.
    QTest::addRow("--json alone") << QStringList{"brindlewick", "--json"} << ""
                                  << "";
    QTest::addRow("--json with an unknown argument") << QStringList{"brindlewick", "x", "--json"} << ""
                                                     << "";
    QTest::addRow("cleanup, --json after") << QStringList{"brindlewick", "--scan-cleanup", "--json"} << "json"
                                           << "";
    QTest::addRow("cleanup, --json before") << QStringList{"brindlewick", "--json", "--scan-cleanup"} << "json"
                                            << "";
    QTest::addRow("cleanup without --json") << QStringList{"brindlewick", "--scan-cleanup"} << "text"
                                            << "";
    // Case matters in the switch: --JSON is passed over and the report stays text.
    QTest::addRow("--json in another case") << QStringList{"brindlewick", "--scan-cleanup", "--JSON"} << "text"
                                            << "";
    // With a report and -h together the report is printed. The next row shows that --json does not
    // stand in the way of help.
    QTest::addRow("cleanup wins over help") << QStringList{"brindlewick", "--scan-cleanup", "--json", "-h"} << "json"
                                            << "";
    QTest::addRow("help with --json alone") << QStringList{"brindlewick", "--json", "-h"} << "help"
                                            << "";
    QTest::addRow("app, --json after") << QStringList{"brindlewick", "--scan-app", doc, "--json"} << "json" << doc;
    QTest::addRow("app, --json before") << QStringList{"brindlewick", "--json", "--scan-app", doc} << "json" << doc;
    // --scan-app takes the argument after it as the path, whatever it looks like. Here --json is
    // used up that way, so the form is text; in the next row a second --json is left over and
    // selects JSON.
    QTest::addRow("--json as the app path") << QStringList{"brindlewick", "--scan-app", "--json"} << "text"
                                            << "--json";
    QTest::addRow("--json as the path, then --json")
        << QStringList{"brindlewick", "--scan-app", "--json", "--json"} << "json"
        << "--json";
    // The application report is chosen even though cleanup is named first, and its path uses up
    // the single --json.
    QTest::addRow("app wins over cleanup, --json its path")
        << QStringList{"brindlewick", "--scan-cleanup", "--scan-app", "--json"} << "text"
        << "--json";
    // With nothing after it, --scan-app has no path and is passed over. The cleanup report runs
    // instead, and --json counts as a switch again.
    QTest::addRow("--scan-app last: cleanup as JSON")
        << QStringList{"brindlewick", "--scan-cleanup", "--json", "--scan-app"} << "json"
        << "";
}

void TestJsonReports::switchesChooseTheForm() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, form);
    QFETCH(QString, appPath);
    // This test calls the command line code inside its own process, so the Sandbox has to be alive
    // during the call for the cleanup rows to scan the fixture home.
    Sandbox sandbox;
    std::vector<std::string> argv;
    for (const QString& argument : arguments)
        argv.push_back(argument.toStdString());
    std::ostringstream out;

    const bool handled = CommandLineMode::runIfRequested(argv, out);

    const QByteArray text = QByteArray::fromStdString(out.str());
    // The report names the argument's place, taken from the working directory.
    const QString asked = QString::fromStdString((std::filesystem::current_path() / appPath.toStdString()).native());
    // An empty form means that the arguments were not handled, so the return value must be false
    // and, below, the output empty.
    QCOMPARE(handled, !form.isEmpty());
    if (form.isEmpty()) {
        QVERIFY(text.isEmpty());
    } else if (form == QLatin1String("help")) {
        QVERIFY2(text.startsWith("Usage: brindlewick"), text.constData());
    } else if (form == QLatin1String("json")) {
        const QJsonObject document = parsed(text);
        // A cleanup report is recognised by its number of categories, an application report by its
        // error, because the paths in the rows name no application.
        if (appPath.isEmpty()) {
            QCOMPARE(document.value(QLatin1String("categories")).toArray().size(),
                     qsizetype(CleanCategory::allCases().size()));
        } else {
            QCOMPARE(document.value(QLatin1String("error")).toString(), QStringLiteral("Not an application"));
            QCOMPARE(document.value(QLatin1String("path")).toString(), asked);
        }
    } else if (appPath.isEmpty()) {
        // The cleanup text has no heading of its own; it opens with the line of the first
        // category, the caches.
        QVERIFY2(text.startsWith(CleanCategory(CleanCategory::caches).title().toUtf8() + ": "), text.constData());
    } else {
        QCOMPARE(text, "Not an application: " + asked.toUtf8() + "\n");
    }
}

// Starts a QCoreApplication, so the test itself needs no display. The moc file has to be included
// after it because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_GUILESS_MAIN(TestJsonReports)
#include "test_jsonreports.moc"
