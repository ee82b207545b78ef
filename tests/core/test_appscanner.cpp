/*
 * Qt Test suite for finding installed applications, reading their details, dating their last use,
 * and telling which are protected or running. Most tests lay out bundles, files and links in a
 * temporary Sandbox, set permissions or timestamps where needed, then call AppScanner and compare
 * the AppInfo it returns. Table-driven tests come in pairs: the slot ending in _data fills rows,
 * and its partner runs once for each row. The Sandbox has to exist before a scan, because
 * installedApps takes no folder and finds its roots through the environment. Flatpaks are the
 * exception to the fresh start, as they are built once and then installed into each row's sandbox.
 */
#include "AppFixture.h"
#include "FlatpakFixture.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "apps/AppScanner.h"
#include "base/Platform.h"
#include "base/PropertyList.h"
#include "fs/Entries.h"

#include <QProcess>
#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

using AppFixture::Format;
using namespace std::chrono_literals;

namespace {

// Keeps the scan's order, so a test that cares about membership alone sorts the result itself,
// while one that checks order compares it directly.
std::vector<Path> urlsOf(const std::vector<AppInfo>& apps) {
    std::vector<Path> urls;
    for (const AppInfo& app : apps)
        urls.push_back(app.url);
    return urls;
}

// A property list nested `depth` arrays deep, written without recursion.
std::string deeplyNestedXml(int depth) {
    // A level costs 15 bytes, 7 to open and 8 to close, so the 65,000 levels used below come to
    // about 975,000 bytes. That stays under the 1 MiB cap, so the file is refused for its depth
    // and not for its size.
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i)
        text += "<array>";
    for (int i = 0; i < depth; ++i)
        text += "</array>";
    return text + "</plist>\n";
}

// A binary property list of `depth` arrays, each holding the next: object i refers to object i + 1.
// Seven bytes a level, so 140,000 levels stay under the 1 MiB cap.
std::string deeplyNestedBinary(int depth) {
    // There is one object more than depth, since the chain ends in an empty array. A depth of 2
    // gives objects 0 and 1, which refer to 1 and 2, and the empty object 2.
    const std::uint64_t count = static_cast<std::uint64_t>(depth) + 1;
    std::string bytes = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (std::uint64_t i = 0; i < count; ++i) {
        // Recorded before the object's bytes are added, so it is the position of its first byte.
        // Object i starts at 8 + 4 * i: the 8-byte header, then 4 bytes for each array before it.
        offsets.push_back(bytes.size());
        if (i + 1 == count) {
            bytes += '\xA0'; // an empty array
            continue;
        }
        bytes += '\xA1'; // an array of one, then a 3-byte reference
        const std::uint64_t next = i + 1;
        // Writes the reference high byte first, as the format requires: 140000 is 0x0222E0 and
        // becomes 02 22 E0. Two bytes would end at 65,535, too few for that many objects.
        for (int shift = 16; shift >= 0; shift -= 8)
            bytes += static_cast<char>((next >> shift) & 0xFF);
    }
    // Taken before the table itself is appended, so it points at the table's first entry. For
    // 140,000 levels it is 8 + 4 * 140000 + 1 = 560,009.
    const std::uint64_t tableOffset = bytes.size();
    for (const std::uint64_t offset : offsets) {
        // The entries use the same three bytes, high byte first, that the trailer declares as the
        // offset size. The largest offset written for 140,000 levels is 560,008, well within 24
        // bits.
        for (int shift = 16; shift >= 0; shift -= 8)
            bytes += static_cast<char>((offset >> shift) & 0xFF);
    }
    // A reader starts from these last 32 bytes, so they must end the file. Bytes not set below
    // stay zero.
    std::string trailer(32, '\0');
    trailer[6] = 3; // offset size
    trailer[7] = 3; // reference size
    // Fills eight bytes from the last back to the first, taking the low byte of the value each
    // time, which leaves the number in big-endian order. The value is the lambda's own copy, so
    // shifting it down changes nothing for the caller.
    const auto put64 = [&](int at, std::uint64_t value) {
        for (int i = 7; i >= 0; --i, value >>= 8)
            trailer[static_cast<std::size_t>(at + i)] = static_cast<char>(value & 0xFF);
    };
    put64(8, count);
    // The top object is number 0, the outermost array, so a reader has to walk the whole chain
    // from there.
    put64(16, 0);
    put64(24, tableOffset);
    return bytes + trailer;
}

// A dictionary with an identifier and a name beside arrays nested `depth` levels deep.
QByteArray nestedDictionary(int depth, Format format) {
    // The loop starts at 1 because the empty list already counts as one level: a depth of 300
    // means 299 wrappings. The dictionary around them adds one more level.
    QVariantList nested;
    // The explicit QVariant makes the old list the single element of the new one. Braces around
    // the bare list could be taken as a copy, and the nesting would not grow.
    for (int i = 1; i < depth; ++i)
        nested = QVariantList{QVariant(nested)};
    return QByteArray::fromStdString(AppFixture::propertyList(
        {{"CFBundleIdentifier", "com.example.editor"}, {"CFBundleName", "Named"}, {"Deep", nested}}, format));
}

} // namespace

using AppFixture::namesOf;

// Qt Test calls the private slots as tests in the order declared, and calls a slot ending in _data
// just before its partner instead of as a test. A new table needs both slots, with the same column
// names in addColumn and QFETCH.
class TestAppScanner final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void installedAppsSearchesRootsAndOneFolderLevel();
    void installedAppsSortsByNameIgnoringCaseAndKeepsFoundOrder();
    void installedAppsWithoutFoldersIsEmpty();
    void unreadableRootContributesNothing();
    void infoReadsNameIdentifierAndVersion_data();
    void infoReadsNameIdentifierAndVersion();
    void infoOpensOnlyBundleFolders_data();
    void infoOpensOnlyBundleFolders();
    void badDictionariesStillOpen_data();
    void badDictionariesStillOpen();
    void lastUsedDateFollowsTheMainExecutable_data();
    void lastUsedDateFollowsTheMainExecutable();
    void recordedUse_data();
    void recordedUse();
    void accessRightAfterAnInstallIsNoUse_data();
    void accessRightAfterAnInstallIsNoUse();
    void flatpakFoundByItsExportedDesktopEntry_data();
    void flatpakFoundByItsExportedDesktopEntry();
    void protection_data();
    void protection();
    void runningApplicationIsSeenAndAskedToQuit();

private:
    // Made on first use: building and installing flatpaks takes a few seconds.
    const FlatpakFixture& flatpaks();
    // Null until flatpaks() is first called, then kept as long as the test object, so the six rows
    // of the flatpak test share one build.
    std::unique_ptr<FlatpakFixture> m_flatpaks;
};

// What is tested is the pointer and not the outcome, so a fixture that ended with an error is kept
// as well and not built again. Callers therefore check error() before they install from it.
const FlatpakFixture& TestAppScanner::flatpaks() {
    if (!m_flatpaks)
        m_flatpaks = std::make_unique<FlatpakFixture>(std::vector<FlatpakFixture::App>{
            {.id = "org.fixture.Editor", .desktopName = "Editor"}, {.id = "org.fixture.Desk", .desktopName = "Desk"}});
    return *m_flatpaks;
}

// Puts bundles at several depths in the system and user folders, beside near misses, and expects
// exactly the bundles directly in a root or in one plain folder below it.
void TestAppScanner::installedAppsSearchesRootsAndOneFolderLevel() {
    Sandbox sandbox;
    const Path system = AppFixture::systemApplications(sandbox);
    const Path user = AppFixture::userApplications(sandbox);
    const Path editor = AppFixture::makeApp(system, "Editor.app", "com.example.editor", "1.0");
    const Path utility =
        AppFixture::makeApp(system / "Utilities", "Console Tool.app", "com.example.console", "2.0", Format::binary);
    // One ordinary folder below the root is searched whatever its name is; Utilities gets no
    // special treatment here.
    const Path nested = AppFixture::makeApp(system / "Design Tools", "Sketcher.app", "com.example.sketcher");
    const Path mine = AppFixture::makeApp(user, "Notes.app", "com.example.notes", "", Format::binary);
    const Path userNested = AppFixture::makeApp(user / "Games", "Chess.app", "com.example.chess");
    // None of these is an application of the list.
    AppFixture::makeApp(system / "Design Tools" / "Old", "Deep.app", "com.example.deep");
    // A bundle is not searched as if it were a folder, so an application packed inside another one
    // stays out of the list.
    AppFixture::makeApp(editor / "Contents/Helpers", "Helper.app", "com.example.editor.helper");
    AppFixture::makeApp(system, ".Hidden.app", "com.example.hidden");
    AppFixture::makeApp(system / ".Private", "Secret.app", "com.example.secret");
    // The extension is matched by case, so a proper bundle named .APP is passed over.
    AppFixture::makeApp(system, "Tool.APP", "com.example.tool");
    Sandbox::makeText(system / "Readme.app", "not a folder");
    // A link to a plain folder is not followed. Otherwise Sketcher would be listed a second time,
    // through the user's folder.
    Sandbox::makeSymlink(system / "Design Tools", user / "Linked Folder");
    // A link named *.app to a bundle is an application installed by linking: listed as the link.
    const Path linked = Sandbox::makeSymlink(editor, user / "Editor Link.app");

    const std::vector<AppInfo> apps = AppScanner::installedApps();
    std::vector<Path> urls = urlsOf(apps);
    // Both lists are sorted because the scan orders by name, which the next test covers. The
    // comparison still catches duplicates, since a bundle listed twice makes the lists differ in
    // length.
    std::sort(urls.begin(), urls.end());
    std::vector<Path> expected = {editor, utility, nested, mine, userNested, linked};
    std::sort(expected.begin(), expected.end());
    QCOMPARE(urls, expected);
    // The scan leaves the size unset, so no value here means not measured, which is different from
    // a size of zero.
    for (const AppInfo& app : apps)
        QVERIFY(!app.size.has_value());
}

void TestAppScanner::installedAppsSortsByNameIgnoringCaseAndKeepsFoundOrder() {
    Sandbox sandbox;
    const Path system = AppFixture::systemApplications(sandbox);
    const Path user = AppFixture::userApplications(sandbox);
    const QString displayName = QStringLiteral("CFBundleDisplayName");
    // The file names and the order of creation differ from the expected result, so the order has
    // to come from the display names.
    AppFixture::makeApp(user, "g.app", "", "", Format::xml, {{displayName, "gamma"}});
    AppFixture::makeApp(system, "b.app", "", "", Format::binary, {{displayName, "Beta"}});
    AppFixture::makeApp(system, "a.app", "", "", Format::xml, {{displayName, "alpha"}});
    // Equal names keep the order they were found in: the system folder is searched first.
    const Path userTwin = AppFixture::makeApp(user, "Twin2.app", "", "", Format::xml, {{displayName, "twin"}});
    // Made after the user's twin and expected before it, so creation order cannot explain the
    // result.
    const Path systemTwin = AppFixture::makeApp(system, "Twin1.app", "", "", Format::xml, {{displayName, "Twin"}});

    const std::vector<AppInfo> apps = AppScanner::installedApps();
    // Ignoring case matters for the first two: by plain character codes "Beta" would come before
    // "alpha". Twin and twin then count as equal, and the order they were found in decides.
    QCOMPARE(namesOf(apps), (QStringList{"alpha", "Beta", "gamma", "Twin", "twin"}));
    QCOMPARE(apps[3].url, systemTwin);
    QCOMPARE(apps[4].url, userTwin);
}

void TestAppScanner::installedAppsWithoutFoldersIsEmpty() {
    Sandbox sandbox;
    QVERIFY(AppScanner::installedApps().empty());
    // A user folder that is a file, and a system root that is missing altogether.
    Sandbox::makeText(AppFixture::userApplications(sandbox), "oops");
    // Replaces the root in the environment, so it has to follow the Sandbox. The second scan picks
    // the new value up, which shows that the root is not remembered from the first call.
    qputenv("BRINDLEWICK_SYSTEM_ROOT", QByteArray::fromStdString((sandbox.root() / "nowhere").native()));
    QVERIFY(AppScanner::installedApps().empty());
}

// Folders that cannot be read are left out without failing the scan, while a bundle whose
// dictionary alone cannot be read is still listed under its file name.
void TestAppScanner::unreadableRootContributesNothing() {
    Sandbox sandbox;
    const Path system = AppFixture::systemApplications(sandbox);
    AppFixture::makeApp(system, "Hidden Away.app", "com.example.away");
    const Path mine = AppFixture::makeApp(AppFixture::userApplications(sandbox), "Notes.app", "com.example.notes");
    // An unreadable sub-folder and an unreadable dictionary, in the user's folder.
    AppFixture::makeApp(AppFixture::userApplications(sandbox) / "Locked", "Inside.app", "com.example.inside");
    const Path unreadable =
        AppFixture::makeApp(AppFixture::userApplications(sandbox), "Sealed.app", "com.example.sealed");
    // The other user needs a way into the sandbox first. The chmod calls then take the rights away
    // again from just the three paths under test.
    AsOtherUser::openToEveryone(sandbox.root());
    ::chmod(system.c_str(), 0);
    ::chmod((AppFixture::userApplications(sandbox) / "Locked").c_str(), 0);
    ::chmod((unreadable / "Contents/Info.plist").c_str(), 0);
    // Declared outside the block so that the result outlives the change of user.
    std::vector<AppInfo> apps;
    {
        // Mode bits do not stop root, so the scan has to run with another user's rights. The block
        // ends the guard before the system folder's mode is set back.
        const AsOtherUser unprivileged;
        // Without the change of user, or when the sandbox itself cannot be listed, the result
        // would say nothing about the three locked paths, so the test is skipped.
        if (!unprivileged.effective() || !FileSystem::canList(sandbox.root()))
            QSKIP("cannot run without root's rights here");
        apps = AppScanner::installedApps();
    }
    ::chmod(system.c_str(), 0755);
    // Hidden Away and Inside are missing because their folders could not be listed. Notes comes
    // before Sealed by name.
    QCOMPARE(urlsOf(apps), (std::vector<Path>{mine, unreadable}));
    QCOMPARE(apps[1].bundleID, QString()); // opened with an empty dictionary
    QCOMPARE(apps[1].name, QStringLiteral("Sealed"));
}

void TestAppScanner::infoReadsNameIdentifierAndVersion_data() {
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QVariantMap>("keys"); // written over the fixture's own; an invalid value removes a key
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bundleID");
    QTest::addColumn<QString>("version");
    const QString display = QStringLiteral("CFBundleDisplayName");
    const QString bundleName = QStringLiteral("CFBundleName");
    const QString id = QStringLiteral("CFBundleIdentifier");
    const QString shortVersion = QStringLiteral("CFBundleShortVersionString");
    const QVariantMap base = {{id, "com.example.editor"}, {shortVersion, "3.2.1"}};
    // Lays the extra keys over a copy of base. On a key present in both the extra value wins, and
    // base itself stays unchanged for the next row.
    const auto with = [&](QVariantMap extra) {
        QVariantMap keys = base;
        keys.insert(extra);
        return keys;
    };
    QTest::addRow("display name wins") << "Editor.app" << with({{display, "Shown"}, {bundleName, "Named"}}) << "Shown"
                                       << "com.example.editor"
                                       << "3.2.1";
    QTest::addRow("bundle name next") << "Editor.app" << with({{bundleName, "Named"}}) << "Named"
                                      << "com.example.editor"
                                      << "3.2.1";
    // A display name that is present but empty still ends the search: the bundle name is not
    // tried, and the file name without its extension is used.
    QTest::addRow("empty display name goes to the file name")
        << "Editor.app" << with({{display, ""}, {bundleName, "Named"}}) << "Editor"
        << "com.example.editor"
        << "3.2.1";
    // A display name of the wrong type counts as absent, unlike the empty one above, so the bundle
    // name gets its turn.
    QTest::addRow("display name not text") << "Editor.app" << with({{display, 7}, {bundleName, "Named"}}) << "Named"
                                           << "com.example.editor"
                                           << "3.2.1";
    QTest::addRow("empty bundle name") << "Editor.app" << with({{bundleName, ""}}) << "Editor"
                                       << "com.example.editor"
                                       << "3.2.1";
    // Just the final .app is dropped, so the earlier dot stays part of the name.
    QTest::addRow("no names, dotted file name") << "My.Tool.app" << base << "My.Tool"
                                                << "com.example.editor"
                                                << "3.2.1";
    QTest::addRow("non-ASCII names") << "Éditeur.app" << with({{bundleName, QStringLiteral(u"Éditeur ✓")}})
                                     << QStringLiteral(u"Éditeur ✓") << "com.example.editor"
                                     << "3.2.1";
    // CFBundleVersion does not stand in for a missing short version: the 99 must not show up.
    QTest::addRow("no identifier, no version")
        << "Editor.app" << QVariantMap{{id, QVariant()}, {shortVersion, QVariant()}, {"CFBundleVersion", "99"}}
        << "Editor"
        << ""
        << "";
    // Numbers are not turned into text. An identifier of 12 and a version of 3.5 both read as
    // empty.
    QTest::addRow("identifier and version not text")
        << "Editor.app" << QVariantMap{{id, 12}, {shortVersion, 3.5}} << "Editor"
        << ""
        << "";
    QTest::addRow("name without letters") << "123.app" << QVariantMap{{bundleName, "!!!"}} << "!!!"
                                          << ""
                                          << "";
}

void TestAppScanner::infoReadsNameIdentifierAndVersion() {
    QFETCH(QString, fileName);
    QFETCH(QVariantMap, keys);
    QFETCH(QString, name);
    QFETCH(QString, bundleID);
    QFETCH(QString, version);
    // Each row runs through both encodings and must give the same answer. A new Sandbox per pass
    // keeps the two bundles of the same name apart.
    for (const Format format : {Format::xml, Format::binary}) {
        Sandbox sandbox;
        // Identifier and version are passed empty, so whatever the row expects for them has to
        // come from its keys.
        const Path bundle =
            AppFixture::makeApp(AppFixture::systemApplications(sandbox), fileName.toStdString(), {}, {}, format, keys);
        const std::optional<AppInfo> app = AppScanner::info(bundle);
        QVERIFY(app);
        QCOMPARE(app->url, bundle);
        QCOMPARE(app->name, name);
        QCOMPARE(app->bundleID, bundleID);
        QCOMPARE(app->version, version);
        QVERIFY(!app->size);
        QVERIFY(!app->lastUsed); // never run
    }
}

void TestAppScanner::infoOpensOnlyBundleFolders_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    QTest::addRow("bundle") << "bundle" << true;
    QTest::addRow("bundle with a trailing slash") << "slash" << true;
    QTest::addRow("upper-case extension") << "APP" << false;
    QTest::addRow("plain folder") << "folder" << false;
    QTest::addRow("file named .app") << "file" << false;
    QTest::addRow("document") << "document" << false;
    QTest::addRow("missing") << "missing" << false;
    // A link is refused here although installedApps lists a link to a bundle. The two entry points
    // differ on this, and both tests would notice a change.
    QTest::addRow("link to a bundle") << "link" << false;
    QTest::addRow("dangling link") << "dangling" << false;
}

void TestAppScanner::infoOpensOnlyBundleFolders() {
    QFETCH(QString, kind);
    QFETCH(bool, opens);
    Sandbox sandbox;
    const Path folder = sandbox.root() / "items";
    const Path bundle = AppFixture::makeApp(folder, "Editor.app", "com.example.editor");
    // The row "bundle" matches no branch below and keeps this value.
    Path location = bundle;
    if (kind == "slash")
        location = Path(bundle.native() + "/");
    else if (kind == "APP")
        location = AppFixture::makeApp(folder, "Tool.APP", "com.example.tool");
    else if (kind == "folder")
        location = Sandbox::makeDir(folder / "Stuff");
    else if (kind == "file")
        location = Sandbox::makeText(folder / "Fake.app", "text");
    else if (kind == "document")
        location = Sandbox::makeText(folder / "Letter.txt", "text");
    else if (kind == "missing")
        location = folder / "Gone.app";
    else if (kind == "link")
        location = Sandbox::makeSymlink(bundle, folder / "Alias.app");
    else if (kind == "dangling")
        location = Sandbox::makeSymlink(folder / "nothing", folder / "Broken.app");

    const std::optional<AppInfo> app = AppScanner::info(location);
    QCOMPARE(app.has_value(), opens);
    if (opens) {
        // Compared with the bundle and not with the location passed in, so the row with a trailing
        // slash also checks that the slash is dropped from the url.
        QCOMPARE(app->url, bundle);
        QCOMPARE(app->bundleID, QStringLiteral("com.example.editor"));
    }
}

// Each row is an Info.plist that is absent, damaged, oversized or too deep, or a valid one near a
// limit. An empty bundleID column means that nothing is taken from the dictionary, yet the bundle
// must still open.
void TestAppScanner::badDictionariesStillOpen_data() {
    QTest::addColumn<QByteArray>("content"); // the Info.plist's bytes; "missing" for none
    QTest::addColumn<qint64>("size");        // grown to this size (sparse) when larger than the content
    QTest::addColumn<QString>("bundleID");
    const std::string valid = AppFixture::propertyList(
        {{"CFBundleIdentifier", "com.example.editor"}, {"CFBundleName", "Named"}}, Format::xml);
    const std::string binary = AppFixture::propertyList(
        {{"CFBundleIdentifier", "com.example.editor"}, {"CFBundleName", "Named"}}, Format::binary);
    const QByteArray xml = QByteArray::fromStdString(valid);
    QTest::addRow("missing") << QByteArray("missing") << qint64(0) << "";
    QTest::addRow("empty") << QByteArray() << qint64(0) << "";
    QTest::addRow("truncated xml") << xml.left(xml.size() / 2) << qint64(0) << "";
    // The trailer is 32 bytes long and ends the file, so cutting off 20 bytes leaves just its
    // first 12, and the object table can no longer be found.
    QTest::addRow("truncated binary") << QByteArray::fromStdString(binary.substr(0, binary.size() - 20)) << qint64(0)
                                      << "";
    // The length is given because the bytes contain a zero, at which a plain C string would end: 8
    // for the header, 4 escaped bytes and 7 letters make 19.
    QTest::addRow("binary header, garbage") << QByteArray("bplist00\xff\xfe\x00\x13garbage", 19) << qint64(0) << "";
    QTest::addRow("garbage") << QByteArray::fromHex("deadbeef00ff10203040") << qint64(0) << "";
    // This parses, but it is an array and has no keys to look up, so it is treated like an empty
    // dictionary.
    QTest::addRow("top level is an array")
        << QByteArray("<plist><array><string>x</string></array></plist>") << qint64(0) << "";
    QTest::addRow("xml with byte order mark") << QByteArray("\xEF\xBB\xBF") + xml << qint64(0) << "com.example.editor";
    // The file grows to 1,048,576 bytes and is still read. Together with the 50 MB row this
    // brackets the size limit.
    QTest::addRow("just under 1 MiB") << xml << qint64(1024 * 1024) << "com.example.editor";
    QTest::addRow("50 MB, refused unread") << xml << qint64(50'000'000) << "";
    QTest::addRow("nested past the stack, xml") << QByteArray::fromStdString(deeplyNestedXml(65000)) << qint64(0) << "";
    QTest::addRow("nested past the stack, binary")
        << QByteArray::fromStdString(deeplyNestedBinary(140000)) << qint64(0) << "";
    // Real dictionaries nest a few levels; the reader refuses past 512, whatever sits beside.
    for (const Format format : {Format::xml, Format::binary}) {
        const char* form = format == Format::xml ? "xml" : "binary";
        // The identifier sits outside the nested arrays, so it shows whether the whole document
        // was accepted: 300 levels stay below the limit of 512 and 600 go past it, which loses the
        // identifier too.
        QTest::addRow("identifier beside 300 nested levels, %s", form)
            << nestedDictionary(300, format) << qint64(0) << "com.example.editor";
        QTest::addRow("identifier beside 600 nested levels, %s", form)
            << nestedDictionary(600, format) << qint64(0) << "";
    }
}

void TestAppScanner::badDictionariesStillOpen() {
    QFETCH(QByteArray, content);
    QFETCH(qint64, size);
    QFETCH(QString, bundleID);
    Sandbox sandbox;
    // The folders are made by hand because makeApp would write a dictionary of its own, and one
    // row needs the bundle without any.
    const Path bundle = AppFixture::systemApplications(sandbox) / "Editor.app";
    Sandbox::makeDir(bundle / "Contents/MacOS");
    if (content != "missing") {
        const Path plist = Sandbox::makeText(bundle / "Contents/Info.plist", content.toStdString());
        if (size > content.size()) // trailing white space past the document: valid, only large
            std::filesystem::resize_file(plist, static_cast<std::uintmax_t>(size));
    }
    const std::optional<AppInfo> app = AppScanner::info(bundle);
    QVERIFY(app);
    QCOMPARE(app->bundleID, bundleID);
    // Name and identifier stand in the same dictionary, so they are read together or lost
    // together. With the dictionary refused, the name falls back to the file name.
    QCOMPARE(app->name, bundleID.isEmpty() ? QStringLiteral("Editor") : QStringLiteral("Named"));
    QCOMPARE(app->version, QString());
    // The scan takes it the same way.
    const std::vector<AppInfo> apps = AppScanner::installedApps();
    QCOMPARE(apps.size(), std::size_t{1});
    // Compares the whole AppInfo, so a field that the scan filled differently from info() would
    // fail here.
    QCOMPARE(apps.front(), *app);
}

void TestAppScanner::lastUsedDateFollowsTheMainExecutable_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("accessedDaysAgo");
    QTest::addColumn<int>("modifiedDaysAgo");
    QTest::addColumn<bool>("present");
    QTest::addRow("run after install") << "bundle" << 3 << 40 << true;
    // For a bundle the access time has to be later than the modification time. Equal times, as in
    // this row, do not count as a run.
    QTest::addRow("never run") << "bundle" << 40 << 40 << false;
    QTest::addRow("read before its last change") << "bundle" << 50 << 40 << false;
    QTest::addRow("no executable key") << "no key" << 3 << 40 << false;
    QTest::addRow("executable key escapes the bundle") << "escape" << 3 << 40 << false;
    QTest::addRow("plain file") << "file" << 3 << 40 << true;
    // The same equal times give a date for a plain file, which reports its access time without
    // comparing it to the modification.
    QTest::addRow("plain file, untouched") << "file" << 40 << 40 << true;
    QTest::addRow("missing file") << "missing" << 3 << 40 << false;
}

void TestAppScanner::lastUsedDateFollowsTheMainExecutable() {
    QFETCH(QString, kind);
    QFETCH(int, accessedDaysAgo);
    QFETCH(int, modifiedDaysAgo);
    QFETCH(bool, present);
    Sandbox sandbox;
    // Cut to whole seconds so that the times set and the times read back can be compared exactly;
    // the answer is cut the same way below.
    const Date now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const Date accessed = now - std::chrono::days(accessedDaysAgo);
    const Date modified = now - std::chrono::days(modifiedDaysAgo);
    const Path folder = AppFixture::systemApplications(sandbox);
    Path location;
    Path timed;
    if (kind == "file" || kind == "missing") {
        // For the missing row the times still go to this existing file, while the location is
        // pointed at a name that does not exist.
        location = timed = Sandbox::makeText(sandbox.root() / "Letter.txt", "text");
        if (kind == "missing")
            location = sandbox.root() / "Gone.txt";
    } else {
        QVariantMap keys;
        if (kind == "no key")
            keys.insert("CFBundleExecutable", QVariant());
        // Taken from Contents/MacOS, three steps up lead to the folder that holds Editor.app,
        // where the file named outside is made below. It gets times that would count as a run, so
        // an empty answer means the path was refused.
        if (kind == "escape")
            keys.insert("CFBundleExecutable", "../../../outside");
        location = AppFixture::makeApp(folder, "Editor.app", "com.example.editor", "1", Format::xml, keys);
        timed = AppFixture::executableOf(location);
        if (kind == "escape")
            timed = Sandbox::makeText(folder / "outside", "x");
    }
    // Comes after everything is written, because creating or changing the file would set its times
    // again.
    Sandbox::setTimes(timed, accessed, modified);

    const std::optional<Date> lastUsed = AppScanner::lastUsedDate(location);
    QCOMPARE(lastUsed.has_value(), present);
    if (present)
        QCOMPARE(std::chrono::floor<std::chrono::seconds>(*lastUsed), accessed);
    // Opening a bundle must give the same date as asking for it directly, including no date at
    // all.
    if (kind != "file" && kind != "missing")
        QCOMPARE(AppScanner::info(location)->lastUsed, lastUsed);
}

// The rows pin down the rule without touching a file. The access must be more than 60 seconds
// after the change and, where a modification time is known, later than that too. The usual
// -9000000 is about 104 days before the change, so it does not decide the result.
void TestAppScanner::recordedUse_data() {
    // Seconds relative to the entry's change time (ctime); "none" for a time the file system did not give.
    QTest::addColumn<QString>("accessed");
    QTest::addColumn<QString>("modified");
    QTest::addColumn<QString>("changed");
    QTest::addColumn<bool>("used");
    QTest::addRow("unpacked by dpkg: accessed as it changed") << "0"
                                                              << "-9000000"
                                                              << "0" << false;
    QTest::addRow("accessed before the change") << "-86400"
                                                << "-9000000"
                                                << "0" << false;
    QTest::addRow("accessed within the minute after") << "59"
                                                      << "-9000000"
                                                      << "0" << false;
    // With the next row this fixes the edge: 60 seconds is still within the grace period, 61 is a
    // use.
    QTest::addRow("accessed exactly a minute after") << "60"
                                                     << "-9000000"
                                                     << "0" << false;
    QTest::addRow("accessed just over a minute after") << "61"
                                                       << "-9000000"
                                                       << "0" << true;
    QTest::addRow("run a day after the install") << "86400"
                                                 << "-9000000"
                                                 << "0" << true;
    // A day after the change clears the grace period, but being equal to the modification time is
    // enough to reject it.
    QTest::addRow("accessed no later than modified") << "86400"
                                                     << "86400"
                                                     << "0" << false;
    QTest::addRow("no access time") << "none"
                                    << "-9000000"
                                    << "0" << false;
    // Without a change time there is nothing to measure the minute from, so the access is not
    // taken as a use.
    QTest::addRow("no change time") << "86400"
                                    << "-9000000"
                                    << "none" << false;
    // A missing modification time, unlike the other two, does not stand in the way.
    QTest::addRow("no modification time") << "86400"
                                          << "none"
                                          << "0" << true;
}

void TestAppScanner::recordedUse() {
    QFETCH(QString, accessed);
    QFETCH(QString, modified);
    QFETCH(QString, changed);
    QFETCH(bool, used);
    // A fixed moment keeps the rows independent of the clock.
    const Date base = Date(std::chrono::seconds(1'700'000'000));
    const auto at = [&base](const QString& seconds) {
        return seconds == "none" ? std::nullopt
                                 : std::optional<Date>(base + std::chrono::seconds(seconds.toLongLong()));
    };
    const std::optional<Date> answer = AppScanner::recordedUse(at(accessed), at(modified), at(changed));
    // A use is reported as the access time itself, unchanged, and anything else as no value.
    QCOMPARE(answer, used ? at(accessed) : std::nullopt);
}

void TestAppScanner::accessRightAfterAnInstallIsNoUse_data() {
    QTest::addColumn<int>("accessedAfterNow"); // seconds
    QTest::addColumn<bool>("used");
    // Setting the times makes the change time now: the access time is placed relative to that.
    QTest::addRow("set to the moment of unpacking") << 0 << false;
    QTest::addRow("half a minute later") << 30 << false;
    QTest::addRow("long before") << -3 * 86400 << false;
    QTest::addRow("ten minutes later") << 600 << true;
}

// As dpkg leaves a program: the old modification time kept, the access time set with utimensat (which
// makes the change time now). Read back from the file itself, as the sources read it.
void TestAppScanner::accessRightAfterAnInstallIsNoUse() {
    QFETCH(int, accessedAfterNow);
    QFETCH(bool, used);
    Sandbox sandbox;
    const Path program = Sandbox::makeText(sandbox.systemRoot() / "usr/bin/tool", "#!/bin/sh\n");
    const auto now = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    // The access time comes first and the modification time second, as utimensat expects. The
    // second is 400 days back, so the modification time never decides the result.
    const timespec times[2] = {{now.time_since_epoch().count() + accessedAfterNow, 0},
                               {now.time_since_epoch().count() - 400 * 86400, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, program.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    const std::optional<FileSystem::Info> info = FileSystem::info(program);
    // The field called added supplies the change time to recordedUse below. All three times must
    // be there, or a row expecting no use could pass just because one was absent.
    QVERIFY(info && info->lastUsed && info->modified && info->added);
    // The clock was read before the times were set, so the change time may lie slightly later.
    // With an access 600 seconds ahead, about 540 seconds could pass in between before this
    // failed.
    if (used) // what the row stands for: an access well over a minute after that change
        QVERIFY(*info->lastUsed - *info->added > AppScanner::kInstallGrace);
    const std::optional<Date> answer = AppScanner::recordedUse(info->lastUsed, info->modified, info->added);
    QCOMPARE(answer.has_value(), used);
    if (used)
        QCOMPARE(*answer, *info->lastUsed);
}

void TestAppScanner::flatpakFoundByItsExportedDesktopEntry_data() {
    QTest::addColumn<QString>("entry");    // relative to the sandbox's root
    QTest::addColumn<QString>("expected"); // the flatpak found; "" for none
    QTest::addColumn<QString>("installation");
    QTest::addRow("the user installation's export")
        << "data/flatpak/exports/share/applications/org.fixture.Editor.desktop"
        << "org.fixture.Editor"
        << "data/flatpak";
    QTest::addRow("the system installation's export")
        << "system/var/lib/flatpak/exports/share/applications/org.fixture.Desk.desktop"
        << "org.fixture.Desk"
        << "system/var/lib/flatpak";
    // Reached through the current and active links inside the application's folder, this is the
    // file the export points to, and it must lead to the same flatpak.
    QTest::addRow("the deploy's own entry")
        << "data/flatpak/app/org.fixture.Editor/current/active/export/share/applications/org.fixture.Editor.desktop"
        << "org.fixture.Editor"
        << "data/flatpak";
    QTest::addRow("a copy of the entry elsewhere") << "home/Desktop/org.fixture.Editor.desktop"
                                                   << ""
                                                   << "";
    // The link does end inside an installed flatpak, but at a program and not at an exported
    // entry, so being within the deploy is not enough.
    QTest::addRow("a link to the deploy's files that are no entry") << "home/Desktop/start.desktop"
                                                                    << ""
                                                                    << "";
    QTest::addRow("the export of an application removed")
        << "data/flatpak/exports/share/applications/org.fixture.Gone.desktop"
        << ""
        << "";
}

// --scan-app takes the path of the launcher a flatpak exports (what the desktop shows) for that flatpak.
void TestAppScanner::flatpakFoundByItsExportedDesktopEntry() {
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    QFETCH(QString, installation);
    const FlatpakFixture& fixture = flatpaks();
    // Stops the row with the fixture's own message, before a failed build shows up as a puzzling
    // installation error.
    QVERIFY2(fixture.error().isEmpty(), qPrintable(fixture.error()));
    Sandbox sandbox;
    const Path user = sandbox.dataHome() / "flatpak";
    QVERIFY(fixture.installInto(user, "org.fixture.Editor"));
    QVERIFY(fixture.installInto(sandbox.systemRoot() / "var/lib/flatpak", "org.fixture.Desk"));
    const Path exported = user / "exports/share/applications/org.fixture.Editor.desktop";
    // Checks the premise of the test: the export is a link, and FileSystem::info describes the
    // link itself and not its target.
    QVERIFY(FileSystem::info(exported) && FileSystem::info(exported)->kind == FileSystem::Kind::symlink);
    std::filesystem::create_directories(sandbox.home() / "Desktop");
    // copy_file follows the link, so the desktop gets a regular file with the same content and no
    // tie to the installation.
    std::filesystem::copy_file(exported, sandbox.home() / "Desktop/org.fixture.Editor.desktop");
    Sandbox::makeSymlink(user / "app/org.fixture.Editor/current/active/files/bin/start",
                         sandbox.home() / "Desktop/start.desktop");
    // The target is relative to the folder holding the link: three steps up from
    // exports/share/applications is the installation's root. No such application was installed, so
    // the link dangles.
    Sandbox::makeSymlink(
        "../../../app/org.fixture.Gone/current/active/export/share/applications/org.fixture.Gone.desktop",
        user / "exports/share/applications/org.fixture.Gone.desktop");

    const std::optional<AppInfo> app = AppScanner::info(sandbox.root() / entry.toStdString());
    if (expected.isEmpty()) {
        // Either outcome is accepted for these rows, no answer or an application from another
        // source; what must not happen is a flatpak being claimed.
        QVERIFY2(!app || app->source != AppSource::flatpak, app ? qPrintable(app->bundleID) : "");
        return;
    }
    QVERIFY(app);
    QCOMPARE(app->source, AppSource::flatpak);
    QCOMPARE(app->bundleID, expected);
    QCOMPARE(app->installation, sandbox.root() / installation.toStdString());
    // The url is the application's folder under app, not the launcher path that was passed in.
    QCOMPARE(app->url, sandbox.root() / installation.toStdString() / "app" / expected.toStdString());
}

void TestAppScanner::protection_data() {
    QTest::addColumn<QString>("bundleID");
    QTest::addColumn<QString>("where"); // "apps": system Applications; "system": the system root's /System;
                                        // "real": the literal /System
    QTest::addColumn<bool>("isProtected");
    QTest::addRow("platform identifier") << "com.apple.Safari"
                                         << "apps" << true;
    // The protected prefix ends with its dot, so a name that merely begins with the same letters
    // is ordinary. The two rows after this one show that case counts and that the identifier
    // without a dot is not enough.
    QTest::addRow("prefix without the dot") << "com.applepie.editor"
                                            << "apps" << false;
    QTest::addRow("prefix in other case") << "COM.APPLE.Safari"
                                          << "apps" << false;
    QTest::addRow("identifier alone") << "com.apple"
                                      << "apps" << false;
    QTest::addRow("ordinary app") << "com.example.editor"
                                  << "apps" << false;
    QTest::addRow("no identifier") << ""
                                   << "apps" << false;
    QTest::addRow("under the system root's System") << "com.example.editor"
                                                    << "system" << true;
    QTest::addRow("no identifier under System") << ""
                                                << "system" << true;
    // The literal /System stays protected even while the system root points into the sandbox.
    QTest::addRow("under /System") << "com.example.editor"
                                   << "real" << true;
    // SystemX begins with the same letters, so this row fails if paths are compared as plain text
    // and not by whole folder names.
    QTest::addRow("beside System") << "com.example.editor"
                                   << "systemx" << false;
}

void TestAppScanner::protection() {
    QFETCH(QString, bundleID);
    QFETCH(QString, where);
    QFETCH(bool, isProtected);
    Sandbox sandbox;
    // Filled in by hand with no bundle on disk: the answer has to come from the identifier and the
    // path alone.
    AppInfo app;
    app.name = QStringLiteral("Editor");
    app.bundleID = bundleID;
    if (where == "apps")
        app.url = AppFixture::systemApplications(sandbox) / "Editor.app";
    else if (where == "system")
        app.url = sandbox.systemRoot() / "System/Applications/Editor.app";
    else if (where == "systemx")
        app.url = sandbox.systemRoot() / "SystemX/Editor.app";
    else
        app.url = "/System/Applications/Editor.app";
    // This test program lies in no bundle, so its own identifier protects nothing.
    QVERIFY(!Platform::ownBundleIdentifier());
    QCOMPARE(app.isProtected(), isProtected);
}

void TestAppScanner::runningApplicationIsSeenAndAskedToQuit() {
    Sandbox sandbox;
    const Path folder = AppFixture::systemApplications(sandbox);
    const Path bundle = AppFixture::makeApp(folder, "Sleeper.app", "com.example.sleeper");
    const Path anonymous = AppFixture::makeApp(folder, "Nameless.app", "");
    // A copy of sleep inside each bundle gives a process whose program file lies in that bundle.
    // Overwriting is allowed because the fixture may already have put a file there.
    for (const Path& app : {bundle, anonymous}) {
        std::filesystem::copy_file("/bin/sleep", AppFixture::executableOf(app),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Both are read before anything starts. The same sleeper object later answers false, true and
    // false again, so isRunning looks at the processes on each call and keeps no result.
    const std::optional<AppInfo> sleeper = AppScanner::info(bundle);
    const std::optional<AppInfo> nameless = AppScanner::info(anonymous);
    QVERIFY(sleeper && nameless);
    QVERIFY(!sleeper->isRunning());

    QProcess process;
    QProcess other;
    // Sixty seconds outlasts the ten-second wait below, so the process cannot end by itself and
    // pass for one that was asked to quit.
    process.start(QString::fromStdString(AppFixture::executableOf(bundle).native()), {QStringLiteral("60")});
    other.start(QString::fromStdString(AppFixture::executableOf(anonymous).native()), {QStringLiteral("60")});
    // Returns once the program has really been started, so the checks below do not race with the
    // launch.
    QVERIFY(process.waitForStarted());
    QVERIFY(other.waitForStarted());
    // A failing check returns from the test at once, so the clean-up sits in a guard and not at
    // the end. Declared after both processes, it runs before they are destroyed.
    const auto cleanup = qScopeGuard([&] {
        process.kill();
        other.kill();
        process.waitForFinished();
        other.waitForFinished();
    });

    QVERIFY(sleeper->isRunning());
    QCOMPARE(Platform::runningProcesses(sleeper->bundleID),
             std::vector<pid_t>{static_cast<pid_t>(process.processId())});
    // The identifier has to match in full and in the same case: neither a longer one nor the
    // upper-case form finds the process.
    QVERIFY(Platform::runningProcesses(QStringLiteral("com.example.sleeper.helper")).empty());
    QVERIFY(Platform::runningProcesses(QStringLiteral("COM.EXAMPLE.SLEEPER")).empty());
    // A bundle without an identifier is never reported running, even while its program runs.
    QVERIFY(!nameless->isRunning());

    // The result is the number of processes asked, here the one started from the bundle; once it
    // has ended the same call gives 0.
    QCOMPARE(Platform::requestQuit(sleeper->bundleID), 1);
    QVERIFY(process.waitForFinished(10000));
    // On Unix QProcess reports a process ended by a signal as CrashExit and gives the signal's
    // number as the exit code, so the next line can tell SIGTERM from SIGKILL.
    QCOMPARE(process.exitStatus(), QProcess::CrashExit); // ended by the signal
    QCOMPARE(process.exitCode(), SIGTERM);               // asked, not killed
    QVERIFY(!sleeper->isRunning());
    QCOMPARE(Platform::requestQuit(sleeper->bundleID), 0);
    QCOMPARE(other.state(), QProcess::Running); // only that application was asked
}

// The guiless main sets up a QCoreApplication, which QProcess can work with, and needs no display.
QTEST_GUILESS_MAIN(TestAppScanner)
#include "test_appscanner.moc"
