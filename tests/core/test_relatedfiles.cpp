/*
 * Checks the search for the files an app leaves around the disk, from its building blocks to the
 * finished list. First come the parts: cutting an entry's name to its stem, the table of folders
 * searched, and reading the identifier of a container whose folder is named by a UUID.
 * matchingRules then tries one entry at a time against a whole search. The remaining tests look at
 * the answer itself: its order and sizes, no duplicates, the note on items the user cannot remove,
 * and folders that cannot be read. Each test on disk builds a small library tree in its own
 * Sandbox, and the last two give up root's rights while they search.
 */
#include "AppFixture.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "apps/RelatedFilesFinder.h"
#include "fs/Disk.h"
#include "fs/Entries.h"

#include <QTest>

#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using AppFixture::Format;

Q_DECLARE_METATYPE(Format)

namespace {

// "~/X" is X in the user's library, "/Library/X" in the computer's, anything else is taken below
// the system root as it is.
Path folderFor(const Sandbox& sandbox, const QString& key) {
    // "~/Caches" becomes Caches in the user's library, and "/Library/Logs" becomes Library/Logs
    // below the system root. The leading slash has to be cut off: joining an absolute path with
    // "/" replaces the left side, and the test would then reach outside the sandbox. The key must
    // not be empty, since substr(1) would throw.
    const std::string text = key.toStdString();
    if (text.starts_with("~/"))
        return AppFixture::userLibrary(sandbox) / text.substr(2);
    return sandbox.systemRoot() / text.substr(1);
}

// Fills in just the three fields these tests vary and leaves the rest of AppInfo at its defaults.
AppInfo appAt(const Path& bundle, const QString& name, const QString& bundleID) {
    AppInfo app;
    app.url = bundle;
    app.name = name;
    app.bundleID = bundleID;
    return app;
}

// Keeps order and duplicates, since the tests check both.
std::vector<Path> urlsOf(const std::vector<FoundFile>& files) {
    std::vector<Path> urls;
    urls.reserve(files.size());
    for (const FoundFile& file : files)
        urls.push_back(file.url);
    return urls;
}

} // namespace

class TestRelatedFiles final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stemRemovesEndingsPassByPass_data();
    void stemRemovesEndingsPassByPass();
    void locationsAreTheThirtyOneFoldersInOrder();
    void containerIdentifierReadsMetadataOfUuidFolders_data();
    void containerIdentifierReadsMetadataOfUuidFolders();
    void matchingRules_data();
    void matchingRules();
    void answerIsBundleFirstThenFoldersInOrderWithSizes();
    void itemReachableTwiceIsListedOnce();
    void itemsTheUserCannotRemoveCarryTheNote();
    void unreadableFolderContributesNothing();
};

// Each row gives a file name and the lower-cased stem expected once the known endings are gone.
// The rows also settle what must stay: text that only looks like an ending, and an ending that is
// not at the end.
void TestRelatedFiles::stemRemovesEndingsPassByPass_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stem");
    QTest::addRow("plist") << "com.example.Editor.plist"
                           << "com.example.editor";
    // The ending is recognised whatever its case, so "savedState" goes just as "savedstate" would.
    QTest::addRow("mixed-case ending") << "Editor.savedState"
                                       << "editor";
    // ".plist" is not at the end until ".lockfile" has been removed, so a single look at the end
    // of the name would leave "com.example.editor.plist".
    QTest::addRow("second pass") << "com.example.editor.plist.lockfile"
                                 << "com.example.editor";
    // The same ending may have to go more than once: "a.log.log" becomes "a.log" and then "a".
    QTest::addRow("one ending per pass") << "a.log.log"
                                         << "a";
    QTest::addRow("all six") << "x.lockfile.bom.log.binarycookies.savedstate.plist"
                             << "x";
    // Nothing is left here, so whoever uses a stem has to cope with an empty one.
    QTest::addRow("ending alone") << ".plist"
                                  << "";
    // Only the end of the name is cut. ".txt" is no known ending, and it shields the ".plist"
    // before it.
    QTest::addRow("ending inside the name stays") << "a.plist.txt"
                                                  << "a.plist.txt";
    // The full stop is part of the ending, so a name that merely finishes with the same letters is
    // left whole.
    QTest::addRow("no dot, no ending") << "xplist"
                                       << "xplist";
    // Full Unicode lower-casing, not ASCII only.
    QTest::addRow("unicode") << QStringLiteral(u"ÉDITEUR.PLIST") << QStringLiteral(u"éditeur");
    // Lower-casing makes this name longer, from 7 UTF-16 units to 8, because the first letter
    // becomes "i" and a combining dot. A length or position taken before lower-casing would cut in
    // the wrong place.
    QTest::addRow("dotted capital I lowers to two characters") << QStringLiteral(u"İ.PLIST") << QStringLiteral(u"i̇");
}

void TestRelatedFiles::stemRemovesEndingsPassByPass() {
    QFETCH(QString, name);
    QFETCH(QString, stem);
    QCOMPARE(RelatedFilesFinder::stem(name), stem);
}

// Pins the whole table, since its order decides the order of the answer and its groups are the
// headings given to the items found.
void TestRelatedFiles::locationsAreTheThirtyOneFoldersInOrder() {
    Sandbox sandbox;
    // The rows shared by both libraries. The group is not always the folder's name: ByHost counts
    // as Preferences, and several folders share Containers, Web Data or Launch Items.
    const std::vector<std::pair<std::string, QString>> rows = {
        {"Application Support", "Application Support"},
        {"Caches", "Caches"},
        {"Logs", "Logs"},
        {"Preferences", "Preferences"},
        {"Preferences/ByHost", "Preferences"},
        {"Saved Application State", "Saved State"},
        {"Containers", "Containers"},
        {"Group Containers", "Containers"},
        {"Application Scripts", "Containers"},
        {"HTTPStorages", "Web Data"},
        {"WebKit", "Web Data"},
        {"Cookies", "Web Data"},
        {"LaunchAgents", "Launch Items"},
        {"LaunchDaemons", "Launch Items"},
        {"PrivilegedHelperTools", "Launch Items"},
    };
    std::vector<RelatedFilesFinder::Location> expected;
    // The user's library comes first as a block, then the computer's with the same rows, then the
    // receipts: 2 times 15 and 1 make 31.
    for (const Path& root : {AppFixture::userLibrary(sandbox), AppFixture::systemLibrary(sandbox)}) {
        // expected.size() is the index of the row about to be added. The first three rows of each
        // block may match by app name: indexes 0 to 2, and 15 to 17 since 15 % 15 is 0. Adding a
        // row or moving the first three means changing these numbers too.
        for (const auto& [ending, group] : rows)
            expected.push_back({root / ending, group, expected.size() % 15 < 3});
    }
    expected.push_back({AppFixture::receipts(sandbox), QStringLiteral("Installer Receipts"), false});

    const std::vector<RelatedFilesFinder::Location> actual = RelatedFilesFinder::locations();
    // Compared before the loop, which goes by the length of `expected` and would otherwise read
    // past a shorter answer.
    QCOMPARE(actual.size(), std::size_t{31});
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Compares the text of the paths. Comparing the paths themselves goes element by element
        // and would let a doubled slash pass.
        QCOMPARE(actual[i].path.native(), expected[i].path.native());
        QCOMPARE(actual[i].group, expected[i].group);
        QCOMPARE(actual[i].matchesAppName, expected[i].matchesAppName);
    }
    // Folders that do not exist are listed all the same; the home folder is read on every call.
    Sandbox other;
    // With a second Sandbox the home has moved. A table built once and kept would still show the
    // first one.
    QCOMPARE(RelatedFilesFinder::locations().front().path, AppFixture::userLibrary(other) / "Application Support");
}

void TestRelatedFiles::containerIdentifierReadsMetadataOfUuidFolders_data() {
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QByteArray>("metadata"); // "xml:<id>", "bin:<id>", "int", "none" or raw bytes
    QTest::addColumn<QString>("expected");    // empty: none
    // Has 36 characters: groups of 8, 4, 4, 4 and 12 hexadecimal digits joined by hyphens. The
    // rows further down each break one part of that form.
    const QString uuid = QStringLiteral("6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B");
    QTest::addRow("binary metadata") << uuid << QByteArray("bin:com.example.editor") << "com.example.editor";
    QTest::addRow("xml metadata") << uuid << QByteArray("xml:com.example.editor") << "com.example.editor";
    QTest::addRow("lower-case uuid") << uuid.toLower() << QByteArray("bin:com.example.editor") << "com.example.editor";
    // The key is there but holds a number, which must not be turned into the text "42".
    QTest::addRow("identifier not text") << uuid << QByteArray("int") << "";
    QTest::addRow("no metadata file") << uuid << QByteArray("none") << "";
    // Starts like a binary property list and then breaks off into nonsense, so recognising the
    // start is not enough. The reader has to fail quietly and report no identifier.
    QTest::addRow("corrupt metadata") << uuid << QByteArray("bplist00\x01\x02garbage") << "";
    QTest::addRow("truncated xml metadata") << uuid << QByteArray("<?xml version=\"1.0\"?><plist><dict><key>MCM") << "";
    // From here on the metadata is good and only the folder's name is wrong, so an empty answer
    // can come only from the check of the name.
    QTest::addRow("not a uuid") << "com.example.editor" << QByteArray("bin:com.example.other") << "";
    // QUuid would accept this form, so parsing the name with it is not a sufficient check by
    // itself.
    QTest::addRow("uuid with braces") << "{" + uuid + "}" << QByteArray("bin:com.example.other") << "";
    QTest::addRow("35 characters") << uuid.left(35) << QByteArray("bin:com.example.other") << "";
    // Still 36 characters long, but the first hyphen comes one place late. Counting characters
    // alone would let it through.
    QTest::addRow("hyphen misplaced") << QStringLiteral("6F1C2A3B4-D5E-4F60-8A7B-9C0D1E2F3A4B")
                                      << QByteArray("bin:com.example.other") << "";
    // Differs from the good one in its last character only, so the digits have to be checked to
    // the very end.
    QTest::addRow("not hexadecimal") << QStringLiteral("6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4G")
                                     << QByteArray("bin:com.example.other") << "";
}

void TestRelatedFiles::containerIdentifierReadsMetadataOfUuidFolders() {
    QFETCH(QString, folderName);
    QFETCH(QByteArray, metadata);
    QFETCH(QString, expected);
    Sandbox sandbox;
    const Path containers = AppFixture::userLibrary(sandbox) / "Containers";
    const Path folder = Sandbox::makeDir(containers / folderName.toStdString());
    const Path file = folder / ".com.apple.containermanagerd.metadata.plist";
    // The first four characters say how the metadata is to be written and the rest is the
    // identifier: "bin:com.example.editor" is stored in binary form. makeContainer writes into the
    // folder made above.
    if (metadata.startsWith("bin:") || metadata.startsWith("xml:")) {
        const QString identifier = QString::fromUtf8(metadata.mid(4));
        AppFixture::makeContainer(containers, folderName.toStdString(), identifier,
                                  metadata.startsWith("bin:") ? Format::binary : Format::xml);
    } else if (metadata == "int") {
        // Stores a number under the key that otherwise holds the identifier. Text with no known
        // prefix is written as it is, and "none" leaves the folder without a metadata file.
        AppFixture::writePropertyList(file, {{QStringLiteral("MCMMetadataIdentifier"), 42}}, Format::binary);
    } else if (metadata != "none") {
        Sandbox::makeText(file, metadata.toStdString());
    }
    const std::optional<QString> identifier = RelatedFilesFinder::containerIdentifier(folder);
    QCOMPARE(identifier.value_or(QString()), expected);
    // The line above treats no answer and an empty text alike. This one tells them apart, so an
    // empty identifier cannot pass for none.
    QCOMPARE(identifier.has_value(), !expected.isEmpty());
}

// Each row is one entry in one folder and whether the search must report it. Rows with an empty
// identifier can match only by name. Where both are given and a match is expected, the entry fits
// just one of the two.
void TestRelatedFiles::matchingRules_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("appName");
    QTest::addColumn<bool>("matches");
    const QString id = QStringLiteral("com.example.editor");
    const QString ed = QStringLiteral("Editor");
    // By identifier, everywhere.
    QTest::addRow("own preferences, case ignored both sides") << "com.example.editor.plist"
                                                              << "~/Preferences"
                                                              << "com.example.Editor" << ed << true;
    QTest::addRow("upper-case entry") << "COM.EXAMPLE.EDITOR.plist"
                                      << "~/Preferences" << id << ed << true;
    // The text goes on with a letter, so this belongs to a different app whose identifier merely
    // begins the same way. Only a full stop, hyphen, underscore or blank may follow.
    QTest::addRow("longer identifier") << "com.example.editorpro.plist"
                                       << "~/Preferences" << id << ed << false;
    QTest::addRow("extended after a full stop") << "com.example.editor.helper.plist"
                                                << "~/Preferences" << id << ed << true;
    QTest::addRow("extended after a hyphen") << "com.example.editor-agent"
                                             << "~/Caches" << id << ed << true;
    QTest::addRow("extended after an underscore") << "com.example.editor_data"
                                                  << "~/Logs" << id << ed << true;
    QTest::addRow("extended after a blank") << "com.example.editor copy"
                                            << "/Library/Application Support" << id << ed << true;
    // The separator alone is enough; nothing has to come after it.
    QTest::addRow("trailing full stop") << "com.example.editor."
                                        << "~/Caches" << id << ed << true;
    QTest::addRow("other separator") << "com.example.editor+x"
                                     << "~/Caches" << id << ed << false;
    // The identifier has to start the name. Elsewhere in it, it counts only under the rule for
    // Group Containers below.
    QTest::addRow("identifier inside") << "x.com.example.editor"
                                       << "~/Caches" << id << ed << false;
    // Both endings have to go before the name equals the identifier.
    QTest::addRow("lockfile then plist") << "com.example.editor.plist.lockfile"
                                         << "/Library/Preferences/ByHost" << id << ed << true;
    QTest::addRow("saved state") << "com.example.editor.savedState"
                                 << "~/Saved Application State" << id << ed << true;
    QTest::addRow("cookies") << "com.example.editor.binarycookies"
                             << "~/Cookies" << id << ed << true;
    QTest::addRow("launch daemon") << "com.example.editor.helper.plist"
                                   << "/Library/LaunchDaemons" << id << ed << true;
    QTest::addRow("receipt bom") << "com.example.editor.bom"
                                 << "/private/var/db/receipts" << id << ed << true;
    QTest::addRow("receipt plist") << "com.example.editor.plist"
                                   << "/private/var/db/receipts" << id << ed << true;
    // Without its leading full stop this would be the app's own preferences file. Hidden entries
    // are left out all the same.
    QTest::addRow("hidden entry") << ".com.example.editor.plist"
                                  << "~/Preferences" << id << ed << false;
    // The name matches exactly, but only the folders in the table are searched.
    QTest::addRow("folder outside the list") << "com.example.editor"
                                             << "~/Frameworks" << id << ed << false;
    // Group containers may put a team or "group" prefix in front.
    QTest::addRow("team prefix in Group Containers") << "ABCDE12345.com.example.editor"
                                                     << "~/Group Containers" << id << ed << true;
    QTest::addRow("group prefix, computer's library") << "group.com.example.editor"
                                                      << "/Library/Group Containers" << id << ed << true;
    // The same name as in the Group Containers row above. In any other folder the prefix is not
    // forgiven.
    QTest::addRow("team prefix in Containers") << "ABCDE12345.com.example.editor"
                                               << "~/Containers" << id << ed << false;
    // The prefix must end in a full stop. Otherwise any name that happens to end in the identifier
    // would count.
    QTest::addRow("prefix without full stop") << "ABCDE12345com.example.editor"
                                              << "~/Group Containers" << id << ed << false;
    // By name, only in Application Support, Caches and Logs.
    QTest::addRow("name") << "Tide Chart"
                          << "~/Application Support"
                          << ""
                          << "Tide Chart" << true;
    // The app's name is also tried with its blanks removed: "Tide Chart" finds "TideChart". A
    // hyphen in their place, as in the next row, is not accepted.
    QTest::addRow("name without blanks") << "TideChart"
                                         << "/Library/Caches"
                                         << ""
                                         << "Tide Chart" << true;
    QTest::addRow("name with hyphen") << "Tide-Chart"
                                      << "~/Application Support"
                                      << ""
                                      << "Tide Chart" << false;
    QTest::addRow("name in Preferences") << "Tide Chart"
                                         << "~/Preferences"
                                         << ""
                                         << "Tide Chart" << false;
    // The ending is cut before names are compared, so a log file called after the app is found as
    // well.
    QTest::addRow("name with an ending") << "tide chart.log"
                                         << "/Library/Logs"
                                         << ""
                                         << "Tide Chart" << true;
    QTest::addRow("name besides identifier") << "Editor"
                                             << "~/Caches" << id << ed << true;
    // Names must be equal as a whole. The separators that may follow an identifier do not apply
    // here, or "Editor" would claim the files of "Editor Pro".
    QTest::addRow("name prefix") << "Editor Pro"
                                 << "~/Caches" << id << ed << false;
    // Names this short are not used for matching, even when the entry is exactly the same. The
    // next row shows that three characters are enough.
    QTest::addRow("name of two characters") << "Ed"
                                            << "~/Caches"
                                            << ""
                                            << "Ed" << false;
    // Length counts characters, not bytes: these three take five bytes in UTF-8. The two spellings
    // differ in the case of the first letter, which has to be folded though it is not ASCII.
    QTest::addRow("three non-ASCII characters") << QStringLiteral(u"éDİ") << "~/Caches"
                                                << "" << QStringLiteral(u"ÉDİ") << true;
    // An empty identifier must not make every separator-led name match.
    QTest::addRow("empty identifier, separator-led name") << "_cache"
                                                          << "~/Caches"
                                                          << "" << ed << false;
    QTest::addRow("empty identifier, blank-led name") << " x"
                                                      << "~/Preferences"
                                                      << "" << ed << false;
}

// Puts the row's entry into an otherwise bare tree and runs the full search, so the folder table,
// the stem and the matching are tested together.
void TestRelatedFiles::matchingRules() {
    QFETCH(QString, entry);
    QFETCH(QString, folder);
    QFETCH(QString, identifier);
    QFETCH(QString, appName);
    QFETCH(bool, matches);
    Sandbox sandbox;
    const Path bundle = AppFixture::makeApp(AppFixture::systemApplications(sandbox), "Editor.app", identifier);
    const Path item = Sandbox::makeFile(folderFor(sandbox, folder) / entry.toStdString(), 100);

    const std::vector<Path> found = urlsOf(RelatedFilesFinder::find(appAt(bundle, appName, identifier)));
    // The bundle heads the list whether or not anything matches.
    QCOMPARE(found.front(), bundle);
    QCOMPARE(std::count(found.begin(), found.end(), item), matches ? 1 : 0);
    // With the count above, this leaves room for the bundle and the item alone. A second item from
    // some other folder would show up here.
    QCOMPARE(found.size(), matches ? std::size_t{2} : std::size_t{1});
}

void TestRelatedFiles::answerIsBundleFirstThenFoldersInOrderWithSizes() {
    Sandbox sandbox;
    // The capital letter is deliberate: the entries below are in lower case, so the search has to
    // ignore case here too.
    const QString id = QStringLiteral("com.example.Editor");
    const Path bundle = AppFixture::makeApp(AppFixture::systemApplications(sandbox), "Editor.app", id);
    // Sits two folders deep, so the size of the bundle comes out right only if its contents are
    // added up.
    Sandbox::makeFile(bundle / "Contents/Resources/big", 300000);
    const Path user = AppFixture::userLibrary(sandbox);
    const Path system = AppFixture::systemLibrary(sandbox);
    // Made out of search order on purpose: the answer follows the folder table, not creation.
    const Path receipt =
        AppFixture::makeLibraryEntry(AppFixture::receipts(sandbox), "", "com.example.editor.bom", 5000);
    const Path systemSupport =
        AppFixture::makeLibraryEntry(system, "Application Support", "Editor", 20000, /*asFolder=*/true);
    // The folder's name is a new UUID and says nothing about the app, so only the identifier in
    // its metadata can bring it into the answer.
    const Path container = AppFixture::makeContainer(user / "Containers", AppFixture::newUuid(), id.toLower());
    Sandbox::makeFile(container / "Data/state", 70000);
    // This container, the other app's cache and the UUID folder without metadata must all stay out
    // of the answer.
    const Path anonymous = AppFixture::makeContainer(user / "Containers", AppFixture::newUuid(), "com.example.other");
    const Path cache = AppFixture::makeLibraryEntry(user, "Caches", "com.example.editor", 9000, true);
    const Path prefs = AppFixture::makeLibraryEntry(user, "Preferences", "com.example.editor.plist", 300);
    AppFixture::makeLibraryEntry(user, "Caches", "com.example.other", 9000, true);
    const Path uuidWithoutMetadata = Sandbox::makeDir(user / "Containers" / AppFixture::newUuid());

    const std::vector<FoundFile> found = RelatedFilesFinder::find(appAt(bundle, QStringLiteral("Editor"), id));
    // The user's folders come first in table order, then the computer's, then the receipts. Hence
    // the computer's Application Support stands after the user's Containers, although that folder
    // opens the table.
    const std::vector<std::pair<Path, QString>> expected = {
        {bundle, "Application"},
        {cache, "Caches"},
        {prefs, "Preferences"},
        {container, "Containers"},
        {systemSupport, "Application Support"},
        {receipt, "Installer Receipts"},
    };
    // Equal lengths with equal entries below also prove that none of the decoys was reported.
    QCOMPARE(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(found[i].url, expected[i].first);
        QCOMPARE(found[i].group, expected[i].second);
        // Measured again with the same function, so the test does not depend on how many bytes a
        // file system uses for a folder.
        QCOMPARE(found[i].size, Disk::size(expected[i].first));
        QCOMPARE(found[i].note, std::optional<QString>());
    }
    QVERIFY(found[0].size > 300000); // the whole bundle is measured, not the folder entry
    Q_UNUSED(anonymous);
    Q_UNUSED(uuidWithoutMetadata);
}

void TestRelatedFiles::itemReachableTwiceIsListedOnce() {
    Sandbox sandbox;
    // With the system root at the home folder, "/Library" and "~/Library" are the same folders.
    qputenv("BRINDLEWICK_SYSTEM_ROOT", QByteArray::fromStdString(sandbox.home().native()));
    // The sandbox's variables are set by now and the root is overridden after them; the other
    // order could lose the override. The search then meets each item below twice, once as the
    // user's and once as the computer's.
    const Path bundle = AppFixture::makeApp(sandbox.home() / "Applications", "Editor.app", "com.example.editor");
    const Path prefs =
        AppFixture::makeLibraryEntry(AppFixture::userLibrary(sandbox), "Preferences", "com.example.editor.plist");
    const Path support =
        AppFixture::makeLibraryEntry(AppFixture::userLibrary(sandbox), "Application Support", "Editor", 10, true);

    const std::vector<Path> found =
        urlsOf(RelatedFilesFinder::find(appAt(bundle, QStringLiteral("Editor"), QStringLiteral("com.example.editor"))));
    // Each item stands at its first place in the table, so Application Support comes before
    // Preferences although it was made later.
    QCOMPARE(found, (std::vector<Path>{bundle, support, prefs}));
}

// Removing an entry takes write permission on the folder that holds it, so the test changes the
// folders and not the items.
void TestRelatedFiles::itemsTheUserCannotRemoveCarryTheNote() {
    Sandbox sandbox;
    const Path applications = AppFixture::systemApplications(sandbox);
    const Path bundle = AppFixture::makeApp(applications, "Editor.app", "com.example.editor");
    const Path bom = AppFixture::makeLibraryEntry(AppFixture::receipts(sandbox), "", "com.example.editor.bom");
    const Path plist = AppFixture::makeLibraryEntry(AppFixture::receipts(sandbox), "", "com.example.editor.plist");
    const Path prefs =
        AppFixture::makeLibraryEntry(AppFixture::userLibrary(sandbox), "Preferences", "com.example.editor.plist");
    // Done before the modes below, since opening everything afterwards could undo them. Mode 0555
    // still allows the two folders to be listed, so their items are found, but nothing in them can
    // be removed.
    AsOtherUser::openToEveryone(sandbox.root());
    ::chmod(AppFixture::receipts(sandbox).c_str(), 0555);
    ::chmod(applications.c_str(), 0555);

    // Declared outside the block so that the answer outlives the change of user.
    std::vector<FoundFile> found;
    {
        // The rights are dropped only for the length of this block. They are back when it ends,
        // before the modes are changed again. As root the search would find everything removable
        // and the test would prove nothing.
        const AsOtherUser unprivileged;
        // Skips when the change of user had no effect or when that user cannot even reach the
        // sandbox, since the answer would then say nothing about notes.
        if (!unprivileged.effective() || !FileSystem::canList(sandbox.root()))
            QSKIP("cannot run without root's rights here");
        found = RelatedFilesFinder::find(appAt(bundle, QStringLiteral("Editor"), QStringLiteral("com.example.editor")));
    }
    ::chmod(AppFixture::receipts(sandbox).c_str(), 0755);
    ::chmod(applications.c_str(), 0755);
    // The bundle, one preferences file and two receipts. Checked first because the entries are
    // read by index below.
    QCOMPARE(found.size(), std::size_t{4});
    const std::optional<QString> admin = QStringLiteral("Needs administrator rights");
    QCOMPARE(found[0].url, bundle);
    QCOMPARE(found[0].note, admin);
    QCOMPARE(found[1].url, prefs);
    // The folder of this one is still writable, so it shows that the note is given item by item
    // and not to the whole answer.
    QCOMPARE(found[1].note, std::optional<QString>());
    // Both receipts, in listing order.
    QCOMPARE((std::set<Path>{found[2].url, found[3].url}), (std::set<Path>{bom, plist}));
    QCOMPARE(found[2].note, admin);
    QCOMPARE(found[3].note, admin);
}

// A folder that cannot be listed and a metadata file that cannot be read must neither end the
// search nor raise an error; what lies beyond them is still found.
void TestRelatedFiles::unreadableFolderContributesNothing() {
    Sandbox sandbox;
    const Path bundle =
        AppFixture::makeApp(AppFixture::systemApplications(sandbox), "Editor.app", "com.example.editor");
    const Path user = AppFixture::userLibrary(sandbox);
    AppFixture::makeLibraryEntry(user, "Caches", "com.example.editor", 10, true);
    // Logs comes right after Caches in the table, so finding this file shows that the search went
    // on past the locked folder.
    const Path logs = AppFixture::makeLibraryEntry(user, "Logs", "com.example.editor.log");
    // A matching container whose metadata cannot be read is compared by its name.
    const Path container = AppFixture::makeContainer(user / "Containers", AppFixture::newUuid(), "com.example.editor");
    // Must come before the two changes of mode below, which it could otherwise undo. Mode 0 takes
    // all access from the metadata file and from Caches, but it does not hold root back, hence the
    // change of user for the search.
    AsOtherUser::openToEveryone(sandbox.root());
    ::chmod((container / ".com.apple.containermanagerd.metadata.plist").c_str(), 0);
    ::chmod((user / "Caches").c_str(), 0);

    std::vector<Path> found;
    {
        const AsOtherUser unprivileged;
        if (!unprivileged.effective() || !FileSystem::canList(sandbox.root()))
            QSKIP("cannot run without root's rights here");
        found = urlsOf(
            RelatedFilesFinder::find(appAt(bundle, QStringLiteral("Editor"), QStringLiteral("com.example.editor"))));
    }
    ::chmod((user / "Caches").c_str(), 0755);
    // The cache would match by its name but cannot be seen. The container is left with only its
    // UUID to compare, which does not resemble the identifier.
    QCOMPARE(found, (std::vector<Path>{bundle, logs}));
}

QTEST_GUILESS_MAIN(TestRelatedFiles)
#include "test_relatedfiles.moc"
