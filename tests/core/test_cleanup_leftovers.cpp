// Leftovers: the identifier pattern, vendor prefixes, the conservative chain and the search itself.
#include "HomeFixture.h"
#include "Sandbox.h"
#include "cleanup/CleanupScanner.h"

#include <QTest>

#include <algorithm>
#include <map>

namespace {

// Checks how data left behind by removed applications is recognised, from the string rules up to a
// search over a made-up home folder. The table-driven tests come in pairs: a _data function fills
// rows, and the function of the same name fetches the columns and runs once for each row. Vendor
// prefix and identifier pattern are tested alone, then the ownership decision built on such names,
// asked both over plain lists and over indexed Owners, which must agree. The last two tests put
// files into a Sandbox through HomeFixture before searching, since the search reads whatever the
// folders hold at that moment.
constexpr std::int64_t kBlock = 4096;

// The tables carry a QStringList because it streams straight into a test row, while isOrphan is
// handed its installed identifiers as a vector.
std::vector<QString> toVector(const QStringList& list) {
    return std::vector<QString>(list.begin(), list.end());
}

} // namespace

// Qt Test runs the private slots in order of declaration. A slot whose name ends in _data is not a
// test itself; it is called to fill the table for the slot it is named after, so the two names
// must stay in step.
class TestCleanupLeftovers final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void vendorPrefix_data();
    void vendorPrefix();
    void identifierPattern_data();
    void identifierPattern();
    void isOrphan_data();
    void isOrphan();
    void umbrellaPrefixes_data();
    void umbrellaPrefixes();
    void leftoversJudgeEachLibraryEntry();
    void nothingInstalledLeavesOnlyThePatternAndPlatformTests();
};

void TestCleanupLeftovers::vendorPrefix_data() {
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("vendor"); // "-" for none
    QTest::addRow("three parts") << "com.example.editor"
                                 << "com.example";
    QTest::addRow("two parts") << "com.example"
                               << "com.example";
    QTest::addRow("one part") << "com"
                              << "-";
    QTest::addRow("empty") << ""
                           << "-";
    // Splitting gives "", "com", "", "example", "x"; without the empty pieces the first two parts
    // are com and example.
    QTest::addRow("empty pieces dropped") << ".com..example.x"
                                          << "com.example";
    QTest::addRow("only dots") << "..."
                               << "-";
    // Code hosts and desktop projects are no vendors: the project below them is.
    QTest::addRow("a desktop project's application") << "org.gnome.baobab"
                                                     << "org.gnome.baobab";
    // Below an umbrella three parts are kept instead of two, so org.kde.kdeconnect stays and
    // daemon is cut off.
    QTest::addRow("an application's helper below a desktop project") << "org.kde.kdeconnect.daemon"
                                                                     << "org.kde.kdeconnect";
    QTest::addRow("a code host's user") << "io.github.someone.Tool"
                                        << "io.github.someone";
    // The umbrella is recognised whatever its case, but the result keeps the spelling it was
    // given. Callers that compare prefixes exactly have to lower the identifier first, as
    // umbrellaPrefixes does.
    QTest::addRow("an umbrella in capitals") << "Org.GNOME.Maps"
                                             << "Org.GNOME.Maps";
    // With no third part there is no project to name. Answering org.gnome here would let one
    // installed application claim the data of all the others under that umbrella.
    QTest::addRow("an umbrella alone") << "org.gnome"
                                       << "-";
    // Umbrellas are compared by whole parts: org.gnomes merely begins with the same letters, so
    // the ordinary two-part rule applies.
    QTest::addRow("an umbrella's look-alike") << "org.gnomes.app"
                                              << "org.gnomes";
}

void TestCleanupLeftovers::vendorPrefix() {
    QFETCH(QString, identifier);
    QFETCH(QString, vendor);
    // A QString column cannot hold "no value", hence the dash. Comparing optionals also means that
    // an empty string returned in place of nullopt fails.
    const std::optional<QString> expected = vendor == "-" ? std::nullopt : std::optional<QString>(vendor);
    QCOMPARE(CleanupScanner::vendorPrefix(identifier), expected);
}

void TestCleanupLeftovers::identifierPattern_data() {
    QTest::addColumn<QString>("stem");
    QTest::addColumn<bool>("matches");
    QTest::addRow("reverse DNS") << "com.oldvendor.tool" << true;
    QTest::addRow("more parts, digits, _ and -") << "io.my-co.tool_2.agent" << true;
    // Three parts are the minimum, so a short name such as this is left alone even when nothing
    // installed owns it.
    QTest::addRow("two parts") << "com.tool" << false;
    QTest::addRow("plain name") << "toolbox" << false;
    QTest::addRow("first part of one letter") << "x.y.z" << false;
    QTest::addRow("digit in first part") << "c0m.example.x" << false;
    // Capitals are refused, so names have to be lowered before they are matched; the search test
    // below expects Com.OldVendor.Upper.plist to be reported as com.oldvendor.upper.
    QTest::addRow("upper case") << "com.Example.editor" << false;
    QTest::addRow("empty second part") << "com..editor" << false;
    QTest::addRow("blank inside") << "com.exa mple.x" << false;
    // In a regular expression a closing $ also matches just before a final line feed, so a pattern
    // anchored that way would let this name through.
    QTest::addRow("trailing line feed") << "com.example.editor\n" << false;
    QTest::addRow("non-ASCII letter") << QString::fromUtf8("com.exämple.x") << false;
    // Hyphens do not separate parts, and without a dot the whole UUID is a single part.
    QTest::addRow("UUID") << "0b1e5c1a-8d4e-4f6a-9c3b-2a7e1f0d9e11" << false;
}

void TestCleanupLeftovers::identifierPattern() {
    QFETCH(QString, stem);
    QFETCH(bool, matches);
    QCOMPARE(CleanupScanner::matchesIdentifierPattern(stem), matches);
}

// Rows are arranged so that a single rule decides the answer; an identifier is an orphan only if
// no rule claims it.
void TestCleanupLeftovers::isOrphan_data() {
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("vendors");
    QTest::addColumn<bool>("orphan");
    const QStringList editor{"com.example.editor"};
    QTest::addRow("nothing owns it") << "com.oldvendor.tool" << editor << QStringList{"com.example"} << true;
    // Both owner lists are empty, so only the platform rule can keep this one; the app-group row
    // below works the same way.
    QTest::addRow("platform item") << "com.apple.finder" << QStringList{} << QStringList{} << false;
    QTest::addRow("app-group container") << "group.com.gone.shared" << QStringList{} << QStringList{} << false;
    // Neither name is a parent of the other, so it is the shared prefix com.example in the vendor
    // set that clears the item.
    QTest::addRow("same vendor") << "com.example.other" << editor << QStringList{"com.example"} << false;
    // Vendors left empty below, so that only the identifier comparison can clear the item.
    QTest::addRow("same identifier") << "com.example.editor" << editor << QStringList{} << false;
    QTest::addRow("child of an installed one") << "com.example.editor.agent" << editor << QStringList{} << false;
    QTest::addRow("parent of an installed one") << "com.example" << editor << QStringList{} << false;
    // The installed name is a plain string prefix of this one, but the next character is x and not
    // a dot. Comparing without the dot would hide a real leftover.
    QTest::addRow("prefix without the dot") << "com.example.editorx" << editor << QStringList{} << true;
    QTest::addRow("installed without the dot") << "com.example.edit" << editor << QStringList{} << true;
    // The owner stands second in the list, so a check that stops after the first installed
    // identifier fails here.
    QTest::addRow("second installed one")
        << "org.other.app.helper" << QStringList{"com.a.b", "org.other.app"} << QStringList{} << false;
    // Two levels lie between the names: a lookup has to strip b and then a before it reaches
    // com.example.editor. Stripping just one part would report an orphan.
    QTest::addRow("grandchild of an installed one") << "com.example.editor.a.b" << editor << QStringList{} << false;
    QTest::addRow("grandparent of an installed one")
        << "org.deep" << QStringList{"org.deep.app.helper"} << QStringList{} << false;
    // Containing an installed identifier is not enough; it has to match from the first character.
    QTest::addRow("installed one inside, not at the start")
        << "net.example.editor.x" << QStringList{"example.editor"} << QStringList{} << true;
    // "com." has one part that means anything: it claims no longer names.
    QTest::addRow("installed one with an empty piece") << "com..x.y" << QStringList{"com."} << QStringList{} << true;
    // com and x are two real parts, so this owner does claim longer names. Adding the separating
    // dot gives "com.x..", which is how "com.x..y" begins.
    QTest::addRow("installed one of two parts with an empty piece")
        << "com.x..y" << QStringList{"com.x."} << QStringList{} << false;
}

void TestCleanupLeftovers::isOrphan() {
    QFETCH(QString, identifier);
    QFETCH(QStringList, installed);
    QFETCH(QStringList, vendors);
    QFETCH(bool, orphan);
    const QSet<QString> vendorSet(vendors.begin(), vendors.end());
    // Nothing here is registered with the platform, so step 4 keeps the answer of steps 1 to 3.
    QCOMPARE(CleanupScanner::isOrphan(identifier, toVector(installed), vendorSet), orphan);
    // The search's own form, by lookups in indexed owners, gives the same answer.
    CleanupScanner::detail::Owners owners{toVector(installed), vendorSet, {}, {}};
    // The lookups rely on the index, so it is built after both lists are filled and before the
    // first question is asked.
    owners.index();
    QCOMPARE(CleanupScanner::detail::isOrphan(identifier, owners), orphan);
}

void TestCleanupLeftovers::umbrellaPrefixes_data() {
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("id"); // of a sandboxed application's data folder
    QTest::addColumn<bool>("leftover");
    // The installed vendor is the whole org.gnome.baobab, not org.gnome, so it says nothing about
    // the neighbouring project.
    QTest::addRow("another application of a desktop project")
        << QStringList{"org.gnome.baobab"} << "org.gnome.Fictional" << true;
    QTest::addRow("the installed application itself") << QStringList{"org.gnome.baobab"} << "org.gnome.baobab" << false;
    QTest::addRow("the installed application's helper")
        << QStringList{"org.gnome.baobab"} << "org.gnome.baobab.Helper" << false;
    QTest::addRow("another user of a code host")
        << QStringList{"io.github.alice.Notes"} << "io.github.bob.Paint" << true;
    // The two names are not parent and child; both shorten to io.github.alice, and that common
    // vendor keeps the data.
    QTest::addRow("another application of the same code host user")
        << QStringList{"io.github.alice.Notes"} << "io.github.alice.Sketch" << false;
    // Were one of these taken for an ordinary vendor, its two parts would be the prefix of both
    // .one.App and .other.App, and the data would wrongly count as owned.
    for (const char* umbrella : {"org.kde", "org.freedesktop", "org.gtk", "com.github", "io.gitlab", "page.codeberg",
                                 "net.sourceforge", "io.sourceforge"}) {
        const QString prefix = QString::fromLatin1(umbrella);
        // addRow takes a printf-style format, so the name goes in through %s. The + binds tighter
        // than <<, so each identifier is joined before it is streamed.
        QTest::addRow("%s", umbrella) << QStringList{prefix + ".one.App"} << prefix + ".other.App" << true;
    }
    // The contrast to the umbrellas: org.example is an ordinary two-part vendor, so A installed is
    // enough to keep the data of B.
    QTest::addRow("a vendor's other application, as before")
        << QStringList{"org.example.A"} << "org.example.B" << false;
    QTest::addRow("nothing of the vendor installed") << QStringList{"org.example.A"} << "com.other.B" << true;
}

// The data of a sandboxed application against owners made as installedOwners makes them: each installed id
// and its vendor prefix.
void TestCleanupLeftovers::umbrellaPrefixes() {
    QFETCH(QStringList, installed);
    QFETCH(QString, id);
    QFETCH(bool, leftover);
    CleanupScanner::detail::Owners owners;
    for (const QString& identifier : installed) {
        // Identifiers and prefixes are both stored in lower case because vendorPrefix keeps
        // capitals and a set lookup is exact.
        owners.installed.push_back(identifier.toLower());
        if (const std::optional<QString> vendor = CleanupScanner::vendorPrefix(identifier.toLower()))
            owners.vendors.insert(*vendor);
    }
    owners.index();
    // The id goes in as written, capitals included, whereas the plain-list chain below is handed
    // it in lower case.
    QCOMPARE(CleanupScanner::detail::isLeftoverAppData(id, owners), leftover);
    // The chain over a plain list answers the same.
    QCOMPARE(CleanupScanner::isOrphan(id.toLower(), owners.installed, owners.vendors), leftover);
}

void TestCleanupLeftovers::leftoversJudgeEachLibraryEntry() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    // Installed with a capital E while the files below are in lower case, so they are kept only if
    // case is ignored.
    home.installApp("Editor", "com.example.Editor");
    home.installApp("Suite", "org.bigsuite.main");

    // Kept: same identifier, child identifier, same vendor, platform, app group, no pattern.
    for (const char* name :
         {"com.example.editor.plist", "com.example.editor.agent.plist", "com.example.other.plist",
          "com.apple.finder.plist", "com.tool.plist", "Toolbox", "x.y.z.plist", ".com.gone.hidden.plist"})
        home.libraryFile("Preferences", name, kBlock);
    HomeFixture::folderWithFile(home.library("Containers") / "group.com.gone.shared", kBlock);
    // Unrelated to org.bigsuite.main as parent or child; the vendor org.bigsuite alone keeps it.
    HomeFixture::folderWithFile(home.library("Caches") / "org.bigsuite.updater", kBlock);
    // A UUID-named container without a readable description is judged by its name, which never matches.
    HomeFixture::folderWithFile(home.library("Containers") / "6F1C2B9A-3D4E-4F50-8A61-7B8C9D0E1F23", kBlock);

    // Leftovers, with the group of their folder and the stem as the note.
    const std::map<Path, std::pair<QString, QString>> expected{
        {home.libraryFile("Preferences", "com.oldvendor.tool.plist", kBlock), {"Preferences", "com.oldvendor.tool"}},
        {home.libraryFile("Preferences", "Com.OldVendor.Upper.plist", kBlock), {"Preferences", "com.oldvendor.upper"}},
        {HomeFixture::folderWithFile(home.library("Saved Application State") / "com.gone.viewer.savedState", kBlock),
         {"Saved State", "com.gone.viewer"}},
        {HomeFixture::folderWithFile(home.library("Application Scripts") / "com.gone.scripts", kBlock),
         {"Containers", "com.gone.scripts"}},
        {home.container("0B1E5C1A-8D4E-4F6A-9C3B-2A7E1F0D9E11", "com.gone.Sandboxed", kBlock),
         {"Containers", "com.gone.sandboxed"}},
        {HomeFixture::folderWithFile(home.library("Caches") / "net.gone.cache", kBlock), {"Caches", "net.gone.cache"}},
        {HomeFixture::folderWithFile(home.library("HTTPStorages") / "net.gone.web", kBlock),
         {"Web Data", "net.gone.web"}},
        {HomeFixture::folderWithFile(home.library("WebKit") / "net.gone.webkit", kBlock),
         {"Web Data", "net.gone.webkit"}},
        {home.libraryFile("Cookies", "net.gone.cookies.binarycookies", 0), {"Web Data", "net.gone.cookies"}},
    };

    // Building the map above has already created the files, as its keys are the paths the helpers
    // return. The raw list is taken first because the scan drops empty items and sorts by size,
    // which would hide both the cookie file and the folder order.
    const std::vector<FoundFile> raw = CleanupScanner::detail::leftovers();
    QCOMPARE(raw.size(), expected.size());
    // The order in which the search must go through the library. Groups cannot stand in for it:
    // HTTPStorages, WebKit and Cookies all report Web Data, and Application Scripts reports
    // Containers.
    static const std::vector<QString> folderOrder{"Containers",
                                                  "Application Scripts",
                                                  "Saved Application State",
                                                  "Preferences",
                                                  "Caches",
                                                  "HTTPStorages",
                                                  "WebKit",
                                                  "Cookies"};
    std::ptrdiff_t lastFolder = 0;
    for (const FoundFile& item : raw) {
        const auto found = expected.find(item.url);
        QVERIFY2(found != expected.end(), item.url.c_str());
        QCOMPARE(item.group, found->second.first);
        QCOMPARE(item.note, std::optional<QString>(found->second.second));
        // An equality of two conditions: the size must be zero for the cookie file, which was made
        // with 0 bytes, and above zero for the others, folders included.
        QCOMPARE(item.size > 0, item.url.filename() != "net.gone.cookies.binarycookies");
        // Folder order first, then listing order.
        const QString folder = QString::fromStdString(item.url.parent_path().filename().native());
        const std::ptrdiff_t index = std::find(folderOrder.begin(), folderOrder.end(), folder) - folderOrder.begin();
        // Equal positions are allowed because one folder may hold several leftovers, as
        // Preferences does with two; a step back means the folders were visited out of order.
        QVERIFY(index >= lastFolder);
        lastFolder = index;
    }
    // The empty cookie file is dropped by the scan; the rest come largest first.
    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::leftovers);
    // Nine leftovers are expected and one is empty, so eight remain.
    QCOMPARE(items.size(), expected.size() - 1);
}

// Without installed applications no identifier or vendor can clear anything, so
// com.example.editor, kept in the test above, is now a leftover.
void TestCleanupLeftovers::nothingInstalledLeavesOnlyThePatternAndPlatformTests() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    const Path orphan = home.libraryFile("Preferences", "com.example.editor.plist", kBlock);
    home.libraryFile("Preferences", "com.apple.dock.plist", kBlock);
    home.libraryFile("Preferences", "com.tool.plist", kBlock);
    // A name that is not valid UTF-8 never matches, and nothing breaks.
    home.libraryFile("Preferences", std::string("com.bad\xff.name.plist"), kBlock);

    const std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::leftovers);
    // A count of one also proves that the platform file, the two-part name and the badly encoded
    // name were all passed over.
    QCOMPARE(items.size(), std::size_t(1));
    QCOMPARE(items[0].url, orphan);
    QCOMPARE(items[0].note, std::optional<QString>(QStringLiteral("com.example.editor")));
}

// Supplies a main that needs no display. The moc output is included after it because a Q_OBJECT
// class declared in a source file needs its generated code in the same translation unit.
QTEST_GUILESS_MAIN(TestCleanupLeftovers)
#include "test_cleanup_leftovers.moc"
