// The rest of a Linux home: build output in the user's projects (folders carrying a cache directory
// tag), the browser-engine caches under ~/.config, the snaps' caches, npm's, Neovim's and SDDM's logs
// and the Cargo index, each under the safety rules of the other rows.
#include "HomeFixture.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "cleanup/CleanupLocations.h"
#include "cleanup/CleanupScanner.h"
#include "fs/Entries.h"
#include "trash/Trash.h"

#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Size given to the fixture files. The expected listings compare paths and labels only, so nothing
// in this file depends on the number itself.
constexpr std::int64_t kBlock = 4096;
// A tag that passes on both counts: the first line is the signature, and the words between
// "created by " and the closing full stop become the creator. An item tagged with it is therefore
// noted as "cargo in ~/...", whatever kind of project it lies in.
constexpr const char* kCargoTag = "Signature: 8a477f597d28d172789f06886806bc55\n"
                                  "# This file is a cache directory tag created by cargo.\n"
                                  "# For information about cache directory tags see https://bford.info/cachedir/\n";

// What a category lists, by location: the group and note of each item.
using Listed = std::map<std::string, QString>;

// The items of a category below `base`, keyed by their path relative to it ("group|note").
Listed listedBelow(CleanCategory category, const Path& base) {
    Listed listed;
    for (const FoundFile& item : CleanupScanner::scan(category)) {
        // The relation is worked out from the text of the paths alone, so a link is not resolved
        // here. An item reached through a link would show up under the link's name and make a
        // comparison fail.
        const Path relative = item.url.lexically_relative(base);
        // A path beside or above the base starts with "..", and one that cannot be expressed
        // relative to it is empty. The base itself gives ".", which is kept, so a scan that listed
        // the whole home would be noticed as an extra entry.
        if (relative.empty() || *relative.begin() == "..")
            continue;
        // An item without a note ends in a bare bar, as in "Logs|". Listing one path twice leaves
        // a single entry here, the later label winning, so a test that cares about duplicates has
        // to count the found items itself.
        listed[relative.native()] = item.group + QLatin1Char('|') + item.note.value_or(QString());
    }
    return listed;
}

// ---- Projects ----

enum class Tag {
    cargo,          // the tag Cargo writes into every target/
    custom,         // a tag whose comment does not follow the usual words
    wrongSignature, // one digit off
    link,           // a link to a real tag elsewhere
    tooLarge,       // the signature, then far more than a tag holds
    folder,         // a folder named CACHEDIR.TAG
    virtualEnv,     // a real tag in a Python virtual environment (uv and virtualenv write one)
};

// An aggregate whose last two members have defaults: {"src/app/target", Tag::cargo} means a tagged
// folder with a Cargo.toml in src/app and nothing extra inside. The defaults describe a folder
// that qualifies, so a row spells out only what it wants to be different.
struct Placed {
    // It may be empty, which tags the home itself, or start with "../", which puts the folder
    // beside the home.
    std::string folder; // below the home
    Tag tag;
    // Made in the folder's parent, so that it lies in a project: "" for nothing, "name/" makes a folder,
    // "name -> target" a link.
    std::string parentManifest = "Cargo.toml";
    // Made in the tagged folder itself, as parentManifest is.
    std::vector<std::string> inside = {};
};

// Makes the entry `what` (as Placed describes it) in `folder`.
void placeEntry(const Path& folder, const std::string& what) {
    // Empty means no entry at all, which is how a row asks for a parent that is not a project.
    if (what.empty())
        return;
    // The arrow is looked for before the trailing slash, so a link target may end in one. For
    // "Cargo.toml -> ../foldered/Cargo.toml" the arrow is at 10: the first 10 characters are the
    // link's name and the target starts at 14, past the four characters of the arrow. The target
    // is handed on as written, relative to the folder the link lies in.
    if (const std::size_t arrow = what.find(" -> "); arrow != std::string::npos)
        Sandbox::makeSymlink(what.substr(arrow + 4), folder / what.substr(0, arrow));
    else if (what.ends_with('/'))
        HomeFixture::folderWithFile(folder / what.substr(0, what.size() - 1), kBlock);
    else
        Sandbox::makeText(folder / what, "[package]\n");
}

// Makes `folder` (below the home) a build-output folder with one file, tagged as asked.
void placeTag(const Sandbox& sandbox, const Placed& placed) {
    // Missing folders on the way are made as well, so the rows need not list them.
    const Path folder = HomeFixture::folderWithFile(sandbox.home() / placed.folder, 2 * kBlock);
    // For the home itself the path ends in a separator, and parent_path() of such a path would
    // give the home again. The manifest would then lie in the tagged folder and rule it out for
    // another reason, so the sandbox's root, which holds the home, is named outright.
    placeEntry(placed.folder.empty() ? sandbox.root() : folder.parent_path(), placed.parentManifest);
    for (const std::string& entry : placed.inside)
        placeEntry(folder, entry);
    const Path tag = folder / "CACHEDIR.TAG";
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when a kind of tag is added.
    switch (placed.tag) {
    case Tag::cargo:
        Sandbox::makeText(tag, kCargoTag);
        break;
    case Tag::custom:
        Sandbox::makeText(tag, "Signature: 8a477f597d28d172789f06886806bc55\n# Zig build cache\n");
        break;
    case Tag::wrongSignature:
        // The comment keeps Cargo's wording and only the last digit differs (56 for 55), so a
        // refusal can come from the signature alone.
        Sandbox::makeText(tag, "Signature: 8a477f597d28d172789f06886806bc56\n# created by cargo.\n");
        break;
    case Tag::link:
        // The link leads to a tag with valid contents outside the home. Reading through it would
        // succeed, so it is being a link that has to rule it out.
        Sandbox::makeSymlink(Sandbox::makeText(sandbox.root() / "elsewhere" / "CACHEDIR.TAG", kCargoTag), tag);
        break;
    case Tag::tooLarge:
        // The file begins with a complete valid tag, so a check that read only its start would
        // accept it. The 2000 characters after it are what must make it fail.
        Sandbox::makeText(tag, std::string(kCargoTag) + "#" + std::string(2000, 'x') + "\n");
        break;
    case Tag::folder:
        // Writing a file below the tag's path turns CACHEDIR.TAG into a folder: the name exists,
        // but there is no text to read under it.
        Sandbox::makeText(tag / "inside", kCargoTag);
        break;
    case Tag::virtualEnv:
        Sandbox::makeText(tag, kCargoTag);
        // The tag is as good as Cargo's. Only pyvenv.cfg, the file Python puts at the top of a
        // virtual environment, tells this folder from build output.
        Sandbox::makeText(folder / "pyvenv.cfg", "home = /usr/bin\n");
        break;
    }
}

// A path of `levels` folders below the home, the last one named "target".
std::string deepFolder(std::size_t levels) {
    // The loop starts at 1 because the final "target" counts as a level: 3 gives "d1/d2/target",
    // and 1 gives "target" alone.
    std::string path;
    for (std::size_t level = 1; level < levels; ++level)
        path += "d" + std::to_string(level) + "/";
    return path + "target";
}

// How two listings differ, for a failure message.
QByteArray differences(const Listed& actual, const Listed& expected) {
    // A path found on both sides with different labels is reported twice, once as listed and once
    // as expected, so that the two labels can be read against each other. Equal listings give an
    // empty text.
    QByteArray text;
    for (const auto& [path, label] : actual) {
        const auto found = expected.find(path);
        if (found == expected.end() || found->second != label)
            text += "\n  listed:   " + QByteArray::fromStdString(path) + " (" + label.toUtf8() + ")";
    }
    // The second pass is needed for paths the scan missed, which the first one cannot meet.
    for (const auto& [path, label] : expected) {
        const auto found = actual.find(path);
        if (found == actual.end() || found->second != label)
            text += "\n  expected: " + QByteArray::fromStdString(path) + " (" + label.toUtf8() + ")";
    }
    return text;
}

} // namespace

// This is a macro because QVERIFY2 returns from the function it stands in: used directly in a test
// it ends that test, whereas in a helper it would end only the helper. Each argument is evaluated
// once and bound to a reference, which keeps a temporary alive for the message. A braced list
// containing commas must be wrapped in parentheses, as the preprocessor would split it into
// several arguments.
#define COMPARE_LISTED(actual, expected)                                                                               \
    do {                                                                                                               \
        const Listed& actualListing = (actual);                                                                        \
        const Listed& expectedListing = (expected);                                                                    \
        QVERIFY2(actualListing == expectedListing, differences(actualListing, expectedListing).constData());           \
    } while (false)

// Qt Test keeps the values of a data row in its meta-type system, so the types used in addColumn
// and QFETCH have to be declared to it. The macro specialises a Qt template and therefore stands
// outside the unnamed namespace that holds the types.
Q_DECLARE_METATYPE(std::vector<Placed>)
Q_DECLARE_METATYPE(Listed)

class TestCleanupMore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this slot once before the tests. A slot whose name ends in _data is not a test:
    // it fills the rows for the slot of the same name without the ending, which then runs once for
    // each row, so the two have to be renamed together.
    void initTestCase();

    void cacheTag_data();
    void cacheTag();

    void projects_data();
    void projects();
    void projectsBesideOtherCategories_data();
    void projectsBesideOtherCategories();
    void projectsAcrossTheWalkerPool();
    void projectsStopAtMounts();
    void idleNodeModules_data();
    void idleNodeModules();
    void idleNodeModulesStayOnTheProjectsFileSystem();

    void engineCaches_data();
    void engineCaches();
    void snapCaches();
    void logsAndCargoIndex();
};

// A value inherited from the shell that starts the tests would send the search for Neovim's logs
// to a folder outside the sandbox. It is unset for the whole process, and the one test that needs
// the variable sets it again itself.
void TestCleanupMore::initTestCase() {
    // The state folder is the default one below each sandbox's home.
    ::unsetenv("XDG_STATE_HOME");
}

// The rows give the raw text of a tag file, whether it counts as a tag, and the creator read from
// it. For a text that is no tag the creator column is not compared.
void TestCleanupMore::cacheTag_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("isTag");
    QTest::addColumn<QString>("creator");
    const QByteArray signature = "Signature: 8a477f597d28d172789f06886806bc55";
    QTest::addRow("cargo's") << QByteArray(kCargoTag) << true << "cargo";
    QTest::addRow("the signature alone") << signature << true << "";
    // The carriage returns have to go along with the line ends, otherwise the signature line would
    // not match and the creator would carry a stray character.
    QTest::addRow("windows line ends") << signature + "\r\n# This file is a cache directory tag created by ccache.\r\n"
                                       << true << "ccache";
    // A comment without the usual words is used whole, after the "#" and the spaces on both sides
    // are removed.
    QTest::addRow("another comment") << signature + "\n#   Zig build cache  \n" << true << "Zig build cache";
    QTest::addRow("the comment after a blank line") << signature + "\n\n# created by hand\n"
                                                    << true << "created by hand";
    // The creator ends up in a note shown to the user, so the escape character must not survive.
    // Only that one byte is dropped: the printable rest of the sequence, "[31m", stays and gives
    // "a[31mtool".
    QTest::addRow("control characters dropped")
        << signature + "\n# This file is a cache directory tag created by a\x1b[31mtool.\n"
        << true << "a[31mtool";
    QTest::addRow("wrong digit") << QByteArray("Signature: 8a477f597d28d172789f06886806bc56\n") << false << "";
    // Only the capital S changes, as the digits are lower case already, so this row shows that the
    // match respects case.
    QTest::addRow("lower case") << signature.toLower() << false << "";
    // The signature has to start at the very first byte. Leading white space is not skipped.
    QTest::addRow("space before") << " " + signature << false << "";
    // Thirty characters are the 11 of "Signature: " and 19 of the 32 digits, so a matching
    // beginning is not enough.
    QTest::addRow("cut short") << signature.left(30) << false << "";
    // 43 characters of signature, 3 of line end and comment mark, and 600 more make 646 bytes.
    // That is already over the limit, although the signature is right.
    QTest::addRow("too large") << signature + "\n# " + QByteArray(600, 'x') << false << "";
    QTest::addRow("empty") << QByteArray() << false << "";
}

void TestCleanupMore::cacheTag() {
    QFETCH(QByteArray, text);
    QFETCH(bool, isTag);
    QFETCH(QString, creator);
    // The optional keeps two answers apart: no value means the text is no tag, while an empty
    // string means a valid tag that names no creator, as for the signature alone. The view is
    // built with an explicit size and points into `text`, which has to outlive the call.
    const std::optional<QString> found =
        CleanupScanner::detail::cacheTagCreator(std::string_view(text.constData(), text.size()));
    QCOMPARE(found.has_value(), isTag);
    // The comparison above has already ended the test if the two disagreed, so the value is
    // present whenever this branch reads it.
    if (isTag)
        QCOMPARE(*found, creator);
}

// The expected listing holds project items only, since projects() removes the fixed rows of the
// category. The untagged project that the first row's name speaks of is made there too, for every
// row.
void TestCleanupMore::projects_data() {
    QTest::addColumn<std::vector<Placed>>("placed");
    QTest::addColumn<Listed>("expected");
    const QString cargo = QStringLiteral("Developer Junk|cargo in ");
    QTest::addRow("a cargo project and an untagged one")
        << std::vector<Placed>{{"src/app/target", Tag::cargo}} << Listed{{"src/app/target", cargo + "~/src/app"}};
    QTest::addRow("a tag of another wording")
        << std::vector<Placed>{{"work/game/zig-cache", Tag::custom}}
        << Listed{{"work/game/zig-cache", "Developer Junk|Zig build cache in ~/work/game"}};
    // The parent of the folder is the home, so the note says "~" without a slash or a name after
    // it.
    QTest::addRow("build output right in the home")
        << std::vector<Placed>{{"target", Tag::cargo}} << Listed{{"target", cargo + "~"}};
    // Each of the four has a Cargo.toml beside it, so the tag is the only thing that can keep it
    // out.
    QTest::addRow("fake tags") << std::vector<Placed>{{"a/target", Tag::wrongSignature},
                                                      {"b/target", Tag::link},
                                                      {"c/target", Tag::tooLarge},
                                                      {"d/target", Tag::folder}}
                               << Listed{};
    QTest::addRow("a virtual environment") << std::vector<Placed>{{"src/py/venv", Tag::virtualEnv}} << Listed{};
    QTest::addRow("hidden folders are not entered")
        << std::vector<Placed>{{".projects/app/target", Tag::cargo}, {"src/app/.build/target", Tag::cargo}} << Listed{};
    // The nested folder would qualify by itself, because its parent target/debug receives a
    // Cargo.toml. It must not appear, as the outer folder already contains it and its size would
    // count twice.
    QTest::addRow("a tagged folder is not descended into")
        << std::vector<Placed>{{"src/app/target", Tag::cargo}, {"src/app/target/debug/nested", Tag::cargo}}
        << Listed{{"src/app/target", cargo + "~/src/app"}};
    // Here src/app is a real project whose own tag has the wrong signature. It is neither listed
    // nor taken as a reason to stop, so the target inside it is still found.
    QTest::addRow("a fake tag does not stop the search")
        << std::vector<Placed>{{"src/app", Tag::wrongSignature}, {"src/app/target", Tag::cargo}}
        << Listed{{"src/app/target", cargo + "~/src/app"}};
    // Both paths are built from the scanner's own constant, so the row follows when the limit
    // moves. If the limit were 3, "d1/d2/target" would be found and "x/d1/d2/target", one level
    // further down, would not.
    const std::string deepest = deepFolder(CleanupScanner::detail::kDeepestProjectLevel);
    const std::string tooDeep = "x/" + deepest;
    QTest::addRow("at the depth limit and below it")
        << std::vector<Placed>{{deepest, Tag::cargo}, {tooDeep, Tag::cargo}}
        << Listed{{deepest, cargo + "~/" + QString::fromStdString(Path(deepest).parent_path().native())}};
    // projects() writes a user-dirs.dirs that puts the music folder at Media/Music. Listing Media
    // would therefore take a user folder with it, just as listing Documents would, although both
    // are tagged and lie beside a Cargo.toml.
    QTest::addRow("a tagged user folder, and a tagged folder above one")
        << std::vector<Placed>{{"Documents", Tag::cargo}, {"Media", Tag::cargo}} << Listed{};
    // go/pkg/mod has a row of its own, the Go module cache. The tagged folder above it would
    // swallow that row, and the folder itself must not be listed a second time as build output.
    QTest::addRow("a tagged folder holding a developer row")
        << std::vector<Placed>{{"go", Tag::cargo}, {"go/pkg/mod", Tag::cargo}} << Listed{};
    // The empty folder name tags the home, and its Cargo.toml goes into the sandbox's root, so the
    // home meets the outward signs of build output and still has to be refused.
    QTest::addRow("a tag on the home") << std::vector<Placed>{{"", Tag::cargo}} << Listed{};

    // A tag proves nothing alone: build output lies right inside a project and is none itself.
    QTest::addRow("a tagged folder whose parent is no project")
        << std::vector<Placed>{{"src/loose/target", Tag::cargo, ""}, {"Documents/thesis", Tag::cargo, ""}} << Listed{};
    // The marks come as folders, as plain files (a Git worktree has a .git file) and as a link
    // that leads nowhere. The name being there is enough: a check that followed links would take
    // the last folder for one without version control and offer a working tree for deletion.
    QTest::addRow("a tagged working tree of each version-control system")
        << std::vector<Placed>{{"a/git", Tag::cargo, "Cargo.toml", {".git/"}},
                               {"a/worktree", Tag::cargo, "Cargo.toml", {".git"}},
                               {"a/hg", Tag::cargo, "Cargo.toml", {".hg/"}},
                               {"a/svn", Tag::cargo, "Cargo.toml", {".svn/"}},
                               {"a/bzr", Tag::cargo, "Cargo.toml", {".bzr/"}},
                               {"a/darcs", Tag::cargo, "Cargo.toml", {"_darcs/"}},
                               {"a/fossil", Tag::cargo, "Cargo.toml", {".fossil"}},
                               {"a/fossil-checkout", Tag::cargo, "Cargo.toml", {".fslckout"}},
                               {"a/jj", Tag::cargo, "Cargo.toml", {".jj/"}},
                               {"a/cvs", Tag::cargo, "Cargo.toml", {"CVS/"}},
                               {"a/linked-git", Tag::cargo, "Cargo.toml", {".git -> /nowhere"}}}
        << Listed{};
    // A manifest inside means the tagged folder is a project and not its output. Tool.csproj is
    // recognised by its ending, and the pyproject.toml is a dangling link, which still counts
    // here: inside the folder a doubtful manifest speaks against listing it.
    QTest::addRow("a tagged folder with a manifest of its own")
        << std::vector<Placed>{{"ws/member", Tag::cargo, "Cargo.toml", {"Cargo.toml"}},
                               {"ws/web", Tag::cargo, "Cargo.toml", {"package.json"}},
                               {"ws/dotnet", Tag::cargo, "Cargo.toml", {"Tool.csproj"}},
                               {"ws/linked", Tag::cargo, "Cargo.toml", {"pyproject.toml -> ../elsewhere.toml"}}}
        << Listed{};
    // The link leads to the folder named Cargo.toml in the first entry, so neither parent has a
    // regular file as its manifest. Beside the tagged folder a doubtful manifest does not prove a
    // project, which again leaves the folder unlisted.
    QTest::addRow("a manifest that is no regular file")
        << std::vector<Placed>{{"m/foldered/target", Tag::cargo, "Cargo.toml/"},
                               {"m/linked/target", Tag::cargo, "Cargo.toml -> ../foldered/Cargo.toml"}}
        << Listed{};
    // Each manifest gets a project folder to itself, so that none can vouch for another: "go.mod"
    // makes p/go.mod-project with the tagged folder "out" inside. The notes still say "cargo",
    // because the creator comes from the tag and not from the manifest, and the name "out" shows
    // that "target" is not required.
    std::vector<Placed> eachManifest;
    Listed eachListed;
    for (const std::string manifest :
         {"CMakeLists.txt", "meson.build", "package.json", "pyproject.toml", "setup.py", "setup.cfg", "build.gradle",
          "build.gradle.kts", "settings.gradle.kts", "pom.xml", "build.sbt", "go.mod", "build.zig", "Package.swift",
          "mix.exs", "App.csproj", "Lib.fsproj", "Old.vbproj"}) {
        const std::string project = "p/" + manifest + "-project";
        eachManifest.push_back({project + "/out", Tag::cargo, manifest});
        eachListed[project + "/out"] = cargo + "~/" + QString::fromStdString(project);
    }
    QTest::addRow("each manifest of the table makes a project") << eachManifest << eachListed;
    // A manifest known by its ending needs a name before it, so a file called just ".csproj" does
    // not match.
    QTest::addRow("not a manifest: a Makefile, a bare .csproj")
        << std::vector<Placed>{{"n/make/target", Tag::cargo, "Makefile"}, {"n/bare/target", Tag::cargo, ".csproj"}}
        << Listed{};
    // The outer folder has a valid tag but no manifest beside it, so it is not build output. The
    // search must go on into it, since a valid tag ends the descent only where the folder is
    // listed.
    QTest::addRow("a tagged folder kept out of backups is still searched")
        << std::vector<Placed>{{"code", Tag::cargo, ""}, {"code/app/target", Tag::cargo}}
        << Listed{{"code/app/target", cargo + "~/code/app"}};
    // The working tree is ruled out by its .git and its own manifest, yet that same manifest is
    // what makes the target inside it build output.
    QTest::addRow("a tagged working tree holding build output")
        << std::vector<Placed>{{"code/myproj", Tag::cargo, "", {".git/", "Cargo.toml"}},
                               {"code/myproj/target", Tag::cargo}}
        << Listed{{"code/myproj/target", cargo + "~/code/myproj"}};
    // The other categories' items are theirs alone: nothing inside them counts twice.
    QTest::addRow("inside the first layout's Library")
        << std::vector<Placed>{{"Library/Containers/com.example.app/Data/target", Tag::cargo},
                               {"Library/Preferences/x/target", Tag::cargo},
                               {"Library/Application Support/Tool/target", Tag::cargo}}
        << Listed{};
    // The accented name is the download folder set in the user-dirs.dirs that projects() writes.
    // The plain Downloads is left alone as well, even though the setting names another folder.
    QTest::addRow("inside the downloads folders")
        << std::vector<Placed>{{"Downloads/proj/target", Tag::cargo}, {"Téléchargements/proj/target", Tag::cargo}}
        << Listed{};
    // The endings count in either case, as the upper-case RUN shows, and outside the Desktop too.
    QTest::addRow("inside a folder named like an installer")
        << std::vector<Placed>{{"Desktop/Tool.snap/target", Tag::cargo}, {"src/driver.RUN/target", Tag::cargo}}
        << Listed{};
}

void TestCleanupMore::projects() {
    QFETCH(std::vector<Placed>, placed);
    QFETCH(Listed, expected);
    Sandbox sandbox;
    // The file is written before the scan because it decides which folders are the user's own. The
    // "c" after the accented letter is spelled \x63 since a hexadecimal escape takes in all
    // hexadecimal digits that follow: "\xA9" directly before a "c" would be read as one longer
    // escape.
    Sandbox::makeText(
        sandbox.configHome() / "user-dirs.dirs",
        "XDG_MUSIC_DIR=\"$HOME/Media/Music\"\nXDG_DOWNLOAD_DIR=\"$HOME/T\xC3\xA9l\xC3\xA9\x63hargements\"\n");
    // Build output without a tag, present for every row. As no row expects it, listing it by its
    // name alone makes them all fail.
    HomeFixture::folderWithFile(sandbox.home() / "src/plain/target", 2 * kBlock);
    for (const Placed& entry : placed)
        placeTag(sandbox, entry);
    // A project reached through a link is not the home's: links are never followed.
    placeTag(sandbox, {"../outside/linked/target", Tag::cargo});
    // If the search followed this link, the project would appear below the home as
    // linked-projects/linked/target. Its real place lies outside the home, where listedBelow would
    // drop it.
    Sandbox::makeSymlink(sandbox.root() / "outside", sandbox.home() / "linked-projects");

    Listed listed = listedBelow(CleanCategory::developer, sandbox.home());
    // Only project notes contain " in ~". Removing the rest keeps fixed rows, such as the Go
    // module cache that one of the rows creates, out of the comparison.
    std::erase_if(listed, [](const auto& item) { return !item.second.contains(QLatin1String(" in ~")); });
    COMPARE_LISTED(listed, expected);
}

// In a hidden .cache the project search would not meet the tagged folder anyway. The second row
// moves the caches to a visible folder, where only the rule about other categories' items can keep
// it out.
void TestCleanupMore::projectsBesideOtherCategories_data() {
    QTest::addColumn<bool>("visibleCaches");
    QTest::addRow("the caches folder where it usually is") << false;
    QTest::addRow("a caches folder among the visible ones") << true;
}

void TestCleanupMore::projectsBesideOtherCategories() {
    QFETCH(bool, visibleCaches);
    Sandbox sandbox;
    const Path caches = visibleCaches ? sandbox.home() / "caches" : sandbox.home() / ".cache";
    // The variables are set before any folder is placed or scanned, and before the Trash is asked
    // for its path below, so that fixture and scanner agree on the places.
    const EnvironmentValue cacheHome("XDG_CACHE_HOME", caches.native());
    // The data folder among the visible ones too, so that the Trash inside it lies in the home.
    const EnvironmentValue dataHome("XDG_DATA_HOME", (sandbox.home() / "data").native());
    // A tool's cache in the caches folder, the Trash and a tagged developer row: each listed by its own row.
    placeTag(sandbox, {visibleCaches ? "caches/ccache" : ".cache/ccache", Tag::cargo});
    placeTag(sandbox, {"Library/Caches/tool", Tag::cargo});
    placeTag(sandbox, {"go/pkg/mod/cache", Tag::cargo});
    // The Trash has its own path, so the tag and the manifest are put there by hand. Together they
    // make a folder that would qualify as build output anywhere else in the home.
    const Path trashed = HomeFixture::folderWithFile(FileSystem::homeTrashFiles() / "old/target", kBlock);
    Sandbox::makeText(trashed / "CACHEDIR.TAG", kCargoTag);
    Sandbox::makeText(trashed.parent_path() / "Cargo.toml", "[package]\n");
    placeTag(sandbox, {"src/app/target", Tag::cargo});

    const Listed developer = listedBelow(CleanCategory::developer, sandbox.home());
    const Listed appCaches = listedBelow(CleanCategory::caches, sandbox.home());
    // This gives ".cache/ccache" in the first row and "caches/ccache" in the second. The two
    // counts after it show that the tagged cache belongs to App Caches and not also to the
    // developer category.
    const std::string ccache = caches.lexically_relative(sandbox.home()).native() + "/ccache";
    QCOMPARE(developer.count(ccache), 0u);
    QCOMPARE(appCaches.count(ccache), 1u);
    // The whole module cache is one item under its own name, and the tagged folder inside it must
    // not appear beside it. at() throws when the key is missing, so an absent row cannot pass as
    // an empty label.
    QCOMPARE(developer.at("go/pkg/mod"), QStringLiteral("Developer Junk|Go module cache"));
    QCOMPARE(developer.count("go/pkg/mod/cache"), 0u);
    QCOMPARE(developer.count("Library/Caches/tool"), 0u);
    QCOMPARE(developer.at("src/app/target"), QStringLiteral("Developer Junk|cargo in ~/src/app"));
    for (const auto& [path, label] : developer)
        QVERIFY2(!path.starts_with("data/") && path.find("Trash") == std::string::npos, path.c_str());
}

void TestCleanupMore::projectsAcrossTheWalkerPool() {
    // Enough folders that idle walkers take pieces of the search: every project is found once, noted
    // with its own folder, whichever thread met it.
    Sandbox sandbox;
    // One project in four is left unbuilt, which leaves 300 of the 400 to be found. They are
    // spread over nine group folders: number 5, for example, is code/group5/p5.
    constexpr int kProjects = 400;
    Listed expected;
    for (int i = 0; i < kProjects; ++i) {
        const std::string project = "code/group" + std::to_string(i % 9) + "/p" + std::to_string(i);
        // These empty files give the walkers more folders to read than the ones that matter, in
        // the unbuilt projects as well.
        for (int file = 0; file < 3; ++file)
            Sandbox::makeFile(sandbox.home() / project / "src" / ("f" + std::to_string(file)), 0);
        if (i % 4 == 0)
            continue; // never built
        placeTag(sandbox, {project + "/target", Tag::cargo});
        expected[project + "/target"] = "Developer Junk|cargo in ~/" + QString::fromStdString(project);
    }
    // The search is called directly because its result is a vector. A folder reported by two
    // threads would still be there twice, while the map made from it holds it once.
    const std::vector<FoundFile> found = CleanupScanner::detail::projectFolders();
    Listed listed;
    // The note is read without a check, which relies on the project search giving one to each
    // item.
    for (const FoundFile& item : found)
        listed[item.url.lexically_relative(sandbox.home()).native()] = item.group + '|' + *item.note;
    // The sizes differ as soon as any path was found more than once, which comparing the listings
    // alone would not show.
    QCOMPARE(found.size(), listed.size());
    COMPARE_LISTED(listed, expected);
}

// The project on the home's own file system has to be found while two complete ones behind mounts
// are not, so stopping the whole search at a mount would fail as well.
void TestCleanupMore::projectsStopAtMounts() {
    Sandbox sandbox;
    placeTag(sandbox, {"src/app/target", Tag::cargo});
    // A disk mounted among the projects, and this file system bound there again: neither is entered.
    const Path disk = Sandbox::makeDir(sandbox.home() / "disk");
    const Path bound = Sandbox::makeDir(sandbox.home() / "bound");
    const Path elsewhere = Sandbox::makeDir(sandbox.root() / "elsewhere");
    // This project is made beside the home and becomes visible inside it only through the bind
    // mount further down.
    placeTag(sandbox, {"../elsewhere/project/target", Tag::cargo});
    // The mount has to come before the project on the disk is made. Placed earlier, the project
    // would lie on the home's file system, hidden underneath the mount, and the scan would have
    // nothing to refuse.
    Mount tmpfs(disk, "tmpfs", "tmpfs", 0);
    // Mounting needs rights that an ordinary test run may lack, so a refusal skips the test
    // instead of failing it.
    if (!tmpfs.mounted())
        QSKIP(tmpfs.why().constData());
    // A bind mount shows the same file system again, with the same device number. A search that
    // compared only device numbers would walk straight in.
    const Mount bind(bound, elsewhere.c_str(), nullptr, MS_BIND);
    QVERIFY(bind.mounted());
    placeTag(sandbox, {"disk/project/target", Tag::cargo});
    // The project can be reached through the mount, so its absence from the listing is the
    // scanner's decision and not an empty folder.
    QVERIFY(FileSystem::exists(bound / "project/target/CACHEDIR.TAG"));

    const Listed listed = listedBelow(CleanCategory::developer, sandbox.home());
    COMPARE_LISTED(listed, (Listed{{"src/app/target", "Developer Junk|cargo in ~/src/app"}}));
}

// ---- node_modules of idle projects ----

// Entries below the home: "name/" a folder, "name -> target" a link, anything else a file of one block.
// `changed` lists those whose contents changed lately; the scan runs `scanDaysAhead` days from now, so
// that everything made now (its change time cannot be set back) is old to it when that is more than the
// old-downloads age (90 days).
void TestCleanupMore::idleNodeModules_data() {
    // The rows share the base lists below and vary one thing at a time. In most of them the scan
    // lies 400 days ahead, so what was just made counts as old and only the entries named in
    // `changed` count as recent.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("changed");
    QTest::addColumn<int>("scanDaysAhead");
    QTest::addColumn<Listed>("expected");
    // A project with sources and installed modules but without a lock file. By itself it must not
    // be listed, so the rows that expect a result add a lock.
    const QStringList web{"code/web/package.json", "code/web/src/index.js",
                          "code/web/node_modules/left-pad/package.json", "code/web/node_modules/.bin/"};
    const auto listedWeb = [](const char* project = "code/web") {
        return Listed{{std::string(project) + "/node_modules",
                       QStringLiteral("Developer Junk|node_modules in ~/") + QLatin1String(project)}};
    };
    QTest::addRow("npm's lock") << web + QStringList{"code/web/package-lock.json"} << QStringList{} << 400
                                << listedWeb();
    // Each lock file gets its own project, named after it, so that one lock cannot make up for
    // another that is not recognised: locks/yarn.lock is a folder holding its own yarn.lock.
    Listed eachLock;
    QStringList eachLockEntries;
    for (const char* lock : {"yarn.lock", "pnpm-lock.yaml", "bun.lockb"}) {
        const std::string project = std::string("locks/") + lock;
        eachLockEntries << QString::fromStdString(project + "/package.json")
                        << QString::fromStdString(project + "/" + lock)
                        << QString::fromStdString(project + "/node_modules/dep/index.js");
        eachLock[project + "/node_modules"] = "Developer Junk|node_modules in ~/" + QString::fromStdString(project);
    }
    QTest::addRow("Yarn's, pnpm's and Bun's locks") << eachLockEntries << QStringList{} << 400 << eachLock;
    QTest::addRow("no lock file") << web << QStringList{} << 400 << Listed{};
    // The link leads to an existing regular file, so following it would make the second project
    // qualify. The lock has to be a regular file itself, as installed modules are only offered
    // where it can restore them.
    QTest::addRow("a lock file that is a folder, or a link")
        << web + QStringList{"code/web/package-lock.json/", "code/other/yarn.lock -> ../web/src/index.js",
                             "code/other/package.json", "code/other/node_modules/dep/index.js"}
        << QStringList{} << 400 << Listed{};
    QTest::addRow("a lock file without package.json")
        << QStringList{"code/bare/package-lock.json", "code/bare/node_modules/dep/index.js"} << QStringList{} << 400
        << Listed{};
    // The full idle project: a lock, version-control metadata and a deeply nested page. The rows
    // after it touch one of these at a time to show which changes count as use.
    const QStringList locked = web + QStringList{"code/web/package-lock.json", "code/web/.git/objects/ab/cd",
                                                 "code/web/docs/guide/deep/page.md"};
    // Changes to the modules themselves do not count as work on the project, whether to a file in
    // them or to the folder.
    QTest::addRow("changed only inside node_modules")
        << locked << QStringList{"code/web/node_modules/left-pad/package.json", "code/web/node_modules"} << 400
        << listedWeb();
    QTest::addRow("a source file changed lately") << locked << QStringList{"code/web/src/index.js"} << 400 << Listed{};
    QTest::addRow("the lock file changed lately")
        << locked << QStringList{"code/web/package-lock.json"} << 400 << Listed{};
    QTest::addRow("a file changed deep down")
        << locked << QStringList{"code/web/docs/guide/deep/page.md"} << 400 << Listed{};
    // Hidden folders are skipped when looking for projects but not when judging whether one is
    // idle: a recent commit may leave its only trace in .git.
    QTest::addRow("the version-control metadata changed lately")
        << locked << QStringList{"code/web/.git/objects/ab/cd"} << 400 << Listed{};
    // A folder's own time moves when an entry is added or removed, so it can be the only sign of a
    // recent deletion.
    QTest::addRow("the project folder itself changed lately") << locked << QStringList{"code/web"} << 400 << Listed{};
    // Made a moment ago: every entry's change time is now, whatever its modification time says.
    QTest::addRow("everything moved in lately") << locked << QStringList{} << 1 << Listed{};
    // The inner package has everything a project needs. It is part of the outer node_modules, so
    // listing it too would count its files twice.
    QTest::addRow("a project inside node_modules is never listed")
        << locked + QStringList{"code/web/node_modules/tool/package.json",
                                "code/web/node_modules/tool/package-lock.json",
                                "code/web/node_modules/tool/node_modules/dep/index.js"}
        << QStringList{} << 400 << listedWeb();
    // The recent change lies in the member's node_modules and so does not make the workspace busy.
    // The member is not listed either, as the lock file lies at the top of the workspace.
    QTest::addRow("a workspace's own node_modules count as node_modules")
        << QStringList{"code/mono/package.json", "code/mono/pnpm-lock.yaml", "code/mono/node_modules/dep/index.js",
                       "code/mono/packages/a/package.json", "code/mono/packages/a/node_modules/dep/index.js"}
        << QStringList{"code/mono/packages/a/node_modules/dep/index.js"} << 400 << listedWeb("code/mono");
    // Links are never followed: neither to find a project, nor to look at what a project links to.
    QTest::addRow("node_modules that is a link")
        << QStringList{"code/web/package.json", "code/web/package-lock.json", "code/web/src/index.js",
                       "elsewhere/modules/dep/index.js", "code/web/node_modules -> ../../elsewhere/modules"}
        << QStringList{} << 400 << Listed{};
    // The link leads to home/live, which changed a day before the scan. What lies behind a link is
    // not part of the project, so the project still counts as idle.
    QTest::addRow("a link in the project to something changed lately")
        << locked + QStringList{"code/web/shared -> ../../live", "live/notes.txt"}
        << QStringList{"live/notes.txt", "live"} << 400 << listedWeb();
    QTest::addRow("a project reached through a link")
        << QStringList{"../outside/app/package.json", "../outside/app/package-lock.json",
                       "../outside/app/node_modules/dep/index.js", "linked -> ../outside"}
        << QStringList{} << 400 << Listed{};
    // All three parts lie directly in the home, which would make everything in it one project.
    QTest::addRow("the home is no project")
        << QStringList{"package.json", "package-lock.json", "node_modules/dep/index.js"} << QStringList{} << 400
        << Listed{};
    // The loop runs one time more than the limit. If the limit were 2, it would add d0, d1 and d2
    // below code/deep. The file at the bottom is old, but the search cannot see that far, and a
    // project that was not looked at in full must not be called idle.
    std::string tooDeep = "code/deep";
    for (std::size_t level = 0; level < CleanupScanner::detail::kDeepestProjectLevel + 1; ++level)
        tooDeep += "/d" + std::to_string(level);
    QTest::addRow("a project deeper inside than the search looks")
        << QStringList{"code/deep/package.json", "code/deep/package-lock.json", "code/deep/node_modules/dep/index.js",
                       QString::fromStdString(tooDeep + "/old.txt")}
        << QStringList{} << 400 << Listed{};
}

// The steps depend on their order: make the entries, make them look old, touch the changed ones,
// then age the folders in between. Making an entry renews the time of its folder, so ageing
// folders any earlier would be undone.
void TestCleanupMore::idleNodeModules() {
    QFETCH(QStringList, entries);
    QFETCH(QStringList, changed);
    QFETCH(int, scanDaysAhead);
    QFETCH(Listed, expected);
    Sandbox sandbox;
    const Path home = sandbox.home();
    for (const QString& entry : entries) {
        const std::string text = entry.toStdString();
        // The same three forms as in placeEntry, except that a name ending in "/" makes an empty
        // folder here.
        if (const std::size_t arrow = text.find(" -> "); arrow != std::string::npos)
            Sandbox::makeSymlink(text.substr(arrow + 4), home / text.substr(0, arrow));
        else if (text.ends_with('/'))
            Sandbox::makeDir(home / text.substr(0, text.size() - 1));
        else
            Sandbox::makeFile(home / text, kBlock);
    }
    const Date now = std::chrono::system_clock::now();
    // setTimes cannot move the change time, so the scan is moved instead. At 400 days ahead, the
    // modification time is 365 days old and the change time about 400, both past the 90 days. At 1
    // day ahead, the modification time is still 365 days old but the change time is only a day
    // old, so the project counts as recently touched.
    const Date scanned = now + std::chrono::days(scanDaysAhead);
    // Old: modified a year before the scan. Changed lately: a day before it.
    for (const QString& entry : entries) {
        const std::string text = entry.toStdString();
        // Cuts the entry down to the path that was made. For "linked -> ../outside" the arrow
        // comes first and leaves "linked"; for a name ending in "/" the last other character
        // decides and drops the slash; for a plain file the arrow is not found and the whole text
        // remains.
        const Path path = home / text.substr(0, std::min(text.find(" -> "), text.find_last_not_of('/') + 1));
        Sandbox::setTimes(path, scanned - std::chrono::days(365), scanned - std::chrono::days(365));
    }
    // This has to follow the loop above, which has just made the same entries old.
    for (const QString& entry : changed)
        Sandbox::setTimes(home / entry.toStdString(), scanned - std::chrono::days(1), scanned - std::chrono::days(1));
    // The folders made along the way are old too, unless they are named as changed.
    for (const auto& item : std::filesystem::recursive_directory_iterator(home)) {
        // is_directory() looks through links, hence the second check: setting times by way of a
        // link could age a folder that a row names as changed under its real path.
        if (item.is_directory() && !item.is_symlink() &&
            !changed.contains(QString::fromStdString(item.path().lexically_relative(home).native())))
            Sandbox::setTimes(item.path(), scanned - std::chrono::days(365), scanned - std::chrono::days(365));
    }

    Listed listed;
    // The scan is told what time it is, which listedBelow has no way to pass on, so the listing is
    // built here.
    for (const FoundFile& item : CleanupScanner::scan(CleanCategory::developer, scanned)) {
        if (!item.note || !item.note->startsWith(QLatin1String("node_modules in ")))
            continue;
        const Path relative = item.url.lexically_relative(home);
        // Unlike listedBelow, an item outside the home fails the test here instead of being left
        // out.
        QVERIFY2(!relative.empty() && *relative.begin() != "..", item.url.c_str());
        listed[relative.native()] = item.group + QLatin1Char('|') + *item.note;
    }
    COMPARE_LISTED(listed, expected);
}

// What lies on another file system inside a project cannot be looked at without leaving the project's:
// the project is not known to be idle.
void TestCleanupMore::idleNodeModulesStayOnTheProjectsFileSystem() {
    Sandbox sandbox;
    const Path project = sandbox.home() / "code/web";
    for (const char* file : {"package.json", "package-lock.json", "src/index.js", "node_modules/dep/index.js"})
        Sandbox::makeFile(project / file, kBlock);
    // The empty folder is there from the first scan on, so the mount is the only difference
    // between the two.
    const Path mountPoint = Sandbox::makeDir(project / "vendor");
    Sandbox::makeFile(sandbox.root() / "elsewhere/lib.js", kBlock);
    // Everything below was made just now and is therefore about 400 days old to the scan, the file
    // on the mounted side included. Its age cannot be what changes the second result.
    const Date later = std::chrono::system_clock::now() + std::chrono::days(400);
    // Returns the paths in a vector, so a repeated item would show up, and scans anew on each
    // call: once before the mount and once after.
    const auto nodeModules = [&later] {
        std::vector<Path> found;
        for (const FoundFile& item : CleanupScanner::scan(CleanCategory::developer, later)) {
            if (item.note && item.note->startsWith(QLatin1String("node_modules in ")))
                found.push_back(item.url);
        }
        return found;
    };
    // Without this check the empty result at the end could also mean that the project never
    // qualified.
    QCOMPARE(nodeModules(), std::vector<Path>{project / "node_modules"});
    const Mount bind(mountPoint, (sandbox.root() / "elsewhere").c_str(), nullptr, MS_BIND);
    if (!bind.mounted())
        QSKIP(bind.why().constData());
    // Makes sure the mount took effect, as an ineffective one would leave the project idle for
    // good reason.
    QVERIFY(FileSystem::exists(mountPoint / "lib.js"));
    QCOMPARE(nodeModules(), std::vector<Path>{});
}

// ---- Browser engines ----

void TestCleanupMore::engineCaches_data() {
    // The folders of each row are made with one file in them and the files with small contents.
    // What is not in the expected listing has to stay unlisted, so the extra names matter as much
    // as the expected ones.
    QTest::addColumn<QStringList>("files");   // below the config folder; "name -> target" makes a link
    QTest::addColumn<QStringList>("folders"); // below the config folder, each holding one file
    QTest::addColumn<Listed>("expected");     // below the config folder
    const QString code = QStringLiteral("App Caches|Code");
    // Preferences directly in the folder marks it as an engine's user data. Each cache is listed
    // as a whole, so Code/Cache and not the Cache_Data inside it. Local Storage, IndexedDB and the
    // service workers' Database hold an application's data and must stay out, and only
    // CacheStorage is taken from Service Worker.
    QTest::addRow("an Electron application") << QStringList{"Code/Preferences", "Code/User/settings.json"}
                                             << QStringList{"Code/Cache/Cache_Data",
                                                            "Code/Code Cache/js",
                                                            "Code/GPUCache",
                                                            "Code/DawnWebGPUCache",
                                                            "Code/DawnGraphiteCache",
                                                            "Code/Service Worker/CacheStorage/x",
                                                            "Code/Service Worker/Database",
                                                            "Code/Local Storage/leveldb",
                                                            "Code/IndexedDB",
                                                            "Code/Partitions/p/Cache"}
                                             << Listed{{"Code/Cache", code},
                                                       {"Code/Code Cache", code},
                                                       {"Code/GPUCache", code},
                                                       {"Code/DawnWebGPUCache", code},
                                                       {"Code/DawnGraphiteCache", code},
                                                       {"Code/Service Worker/CacheStorage", code}};
    // A Preferences one level down does not help: a profile counts only below a folder that
    // carries a marker itself.
    QTest::addRow("the same folders without the engine's marker")
        << QStringList{"Fake/settings.json", "Fake/Default/Preferences"}
        << QStringList{"Fake/Cache", "Fake/GPUCache", "Fake/Default/Cache"} << Listed{};
    // One marker is a link to an existing file, the other a folder. Both names exist, so a plain
    // existence check would accept them.
    QTest::addRow("markers that are not files")
        << QStringList{"Linked/Preferences -> ../elsewhere.json", "elsewhere.json"}
        << QStringList{"Linked/Cache", "Foldered/Preferences/x", "Foldered/Cache"} << Listed{};
    const QString chrome = QStringLiteral("App Caches|google-chrome");
    // Here "Local State" marks the top folder and each profile is known by its own Preferences.
    // Crashpad has none, so its Cache is left alone, and so is the one deep inside an extension,
    // which is not directly in a profile.
    QTest::addRow("Chrome's profiles") << QStringList{"google-chrome/Local State", "google-chrome/Default/Preferences",
                                                      "google-chrome/Default/History",
                                                      "google-chrome/Profile 1/Preferences"}
                                       << QStringList{"google-chrome/GrShaderCache",
                                                      "google-chrome/GraphiteDawnCache",
                                                      "google-chrome/Default/Code Cache/wasm",
                                                      "google-chrome/Default/GPUCache",
                                                      "google-chrome/Default/DawnCache",
                                                      "google-chrome/Default/Service Worker/CacheStorage/y",
                                                      "google-chrome/Default/Service Worker/ScriptCache",
                                                      "google-chrome/Default/Local Storage",
                                                      "google-chrome/Profile 1/Cache",
                                                      "google-chrome/Crashpad/Cache",
                                                      "google-chrome/Default/Extensions/abc/Cache"}
                                       << Listed{{"google-chrome/GrShaderCache", chrome},
                                                 {"google-chrome/GraphiteDawnCache", chrome},
                                                 {"google-chrome/Default/Code Cache", chrome},
                                                 {"google-chrome/Default/GPUCache", chrome},
                                                 {"google-chrome/Default/DawnCache", chrome},
                                                 {"google-chrome/Default/Service Worker/CacheStorage", chrome},
                                                 {"google-chrome/Profile 1/Cache", chrome}};
    // The Electron application's own caches and logs, by the same marker, in its user-data folder alone.
    const QString codeLogs = QStringLiteral("Logs|Code");
    // The log folder belongs to Logs and the others to App Caches, which is why engineCaches()
    // scans both. The workspace storage and CachedProfilesData are not listed, so a name that
    // begins with "Cached" is not enough.
    QTest::addRow("an Electron application's cached data, extension packages and logs")
        << QStringList{"Code/Preferences", "Code/User/settings.json"}
        << QStringList{"Code/CachedData/1a2b3c", "Code/CachedExtensionVSIXs/ms-python.python-2024.2.0",
                       "Code/logs/20240501T101010/window1", "Code/User/workspaceStorage/abc",
                       "Code/CachedProfilesData/x"}
        << Listed{{"Code/CachedData", code}, {"Code/CachedExtensionVSIXs", code}, {"Code/logs", codeLogs}};
    QTest::addRow("the same names without the engine's marker")
        << QStringList{"Tool/settings.json", "Tool/Default/Preferences"}
        << QStringList{"Tool/CachedData/x", "Tool/logs/today", "Tool/CachedExtensionVSIXs/y", "Tool/Default/logs/z"}
        << Listed{};
    // CachedExtensionVSIXs is the control: the marker works, so the two links are refused for
    // being links. The same names in Chrome's Default profile are not taken, as they count only in
    // the top folder.
    QTest::addRow("the same names that are links, or in a profile")
        << QStringList{"Code/Preferences", "Code/logs -> ../../outside", "Code/CachedData -> ../../outside",
                       "google-chrome/Local State", "google-chrome/Default/Preferences"}
        << QStringList{"Code/CachedExtensionVSIXs/y", "google-chrome/Default/CachedData/x",
                       "google-chrome/Default/logs/z"}
        << Listed{{"Code/CachedExtensionVSIXs", code}};
    // Linked in turn are a cache, the Service Worker folder above one, and a whole profile. The
    // real GPUCache beside them is still listed, so a link does not spoil the rest of its folder.
    QTest::addRow("caches that are links")
        << QStringList{"discord/Preferences", "discord/Cache -> ../../outside", "discord/Service Worker -> ../sw",
                       "discord/profile -> ../google-chrome"}
        << QStringList{"sw/CacheStorage", "discord/GPUCache", "google-chrome/Cache"}
        << Listed{{"discord/GPUCache", "App Caches|discord"}};
}

void TestCleanupMore::engineCaches() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(Listed, expected);
    Sandbox sandbox;
    const Path config = sandbox.configHome();
    // The links that point outside lead to a folder that exists and holds a file, so there would
    // be something to list if they were followed.
    HomeFixture::folderWithFile(sandbox.root() / "outside", kBlock);
    for (const QString& folder : folders)
        HomeFixture::folderWithFile(config / folder.toStdString(), kBlock);
    for (const QString& file : files) {
        // A link splits into two parts, name and target, and a plain name stays in one. The files
        // hold just "{}", so a marker is accepted for its name and kind and not for any settings
        // in it.
        const QStringList link = file.split(QStringLiteral(" -> "));
        if (link.size() == 2)
            Sandbox::makeSymlink(link[1].toStdString(), config / link[0].toStdString());
        else
            Sandbox::makeText(config / file.toStdString(), "{}");
    }
    // App Caches and Logs together: each item says which it is in.
    Listed listed = listedBelow(CleanCategory::caches, config);
    // merge() adds only paths that are not there yet, so a path already listed under App Caches
    // keeps that label.
    listed.merge(listedBelow(CleanCategory::logs, config));
    COMPARE_LISTED(listed, expected);
}

// ---- Snaps ----

void TestCleanupMore::snapCaches() {
    Sandbox sandbox;
    const Path snap = sandbox.home() / "snap";
    // Revisions are numbers, or "x" and a number for a snap installed from a local file, and
    // "common" is shared between them. "notes" is neither, so its .cache stays, as do the
    // downloads and the Mozilla profile, which are the user's data.
    for (const char* folder : {"firefox/common/.cache/mozilla", "firefox/4213/.cache/fontconfig",
                               "firefox/x1/.cache/fontconfig", "firefox/notes/.cache/kept", "firefox/4213/Downloads",
                               "firefox/common/.mozilla", "keepassxc/common/.cache/other"})
        HomeFixture::folderWithFile(snap / folder, kBlock);
    // "current" leads to the running revision; a cache that is a link leads elsewhere.
    Sandbox::makeSymlink("4213", snap / "firefox/current");
    HomeFixture::folderWithFile(sandbox.root() / "outside", kBlock);
    Sandbox::makeDir(snap / "linked/common");
    Sandbox::makeSymlink(sandbox.root() / "outside", snap / "linked/common/.cache");
    // Following this link would list each of Firefox's caches a second time under another name.
    Sandbox::makeSymlink(snap / "firefox", snap / "firefox-again");
    // A snap's caches folder keeps its precious parts like any other.
    HomeFixture::folderWithFile(snap / "keepassxc/common/.cache/keepassxc", kBlock);

    const Listed listed = listedBelow(CleanCategory::caches, snap);
    // Firefox's caches are listed as whole .cache folders. The one of keepassxc holds a part that
    // must be kept, so the folder cannot be offered whole and its other content is listed by
    // itself. The "current" link adds nothing, as its revision is already there under its number.
    COMPARE_LISTED(listed, (Listed{{"firefox/common/.cache", "App Caches|firefox"},
                                   {"firefox/4213/.cache", "App Caches|firefox"},
                                   {"firefox/x1/.cache", "App Caches|firefox"},
                                   {"keepassxc/common/.cache/other", "App Caches|keepassxc"}}));
    // Nor does the project search enter a snap's home.
    placeTag(sandbox, {"snap/firefox/common/build", Tag::cargo});
    // The folder placed just above has a valid tag and a manifest beside it, so only its place
    // below ~/snap keeps it out.
    COMPARE_LISTED(listedBelow(CleanCategory::developer, snap), Listed{});
}

// ---- Logs and the Cargo index ----

void TestCleanupMore::logsAndCargoIndex() {
    Sandbox sandbox;
    const Path home = sandbox.home();
    const Path data = sandbox.dataHome();
    // Logs and their neighbours are mixed on purpose: notes.txt, the shada files and state.conf
    // share folders with real logs, so clearing any of these folders whole would be noticed.
    for (const Path& file :
         {home / ".npm/_logs/2024-05-01T10_00_00_000Z-debug-0.log", home / ".npm/_logs/notes.txt",
          home / ".local/state/nvim/log", home / ".local/state/nvim/lsp.log",
          home / ".local/state/nvim/shada/main.shada", home / ".local/state/nvim/main.shada",
          home / ".local/state/nvim/logs/nvim.log", data / "sddm/xorg-session.log", data / "sddm/state.conf"})
        Sandbox::makeFile(file, kBlock);
    // A folder named like a log, and links named like logs, are not logs.
    HomeFixture::folderWithFile(home / ".local/state/nvim/undo.log", kBlock);
    // Both links have names that pass for logs and lead to files that are none. Neither the link
    // nor its target may be listed.
    Sandbox::makeSymlink(home / ".npm/_logs/notes.txt", home / ".npm/_logs/linked.log");
    Sandbox::makeSymlink(home / ".local/state/nvim/main.shada", home / ".local/state/nvim/lsp.log.old");
    HomeFixture::folderWithFile(home / ".npm/_cacache", kBlock);

    // The base is the sandbox's root because the data folder lies beside the home and not in it,
    // hence the keys starting with "home/" and "data/". These items carry no note, so their labels
    // end at the bar.
    COMPARE_LISTED(listedBelow(CleanCategory::logs, sandbox.root()),
                   (Listed{{"home/.npm/_logs/2024-05-01T10_00_00_000Z-debug-0.log", "Logs|"},
                           {"home/.local/state/nvim/log", "Logs|"},
                           {"home/.local/state/nvim/lsp.log", "Logs|"},
                           {"home/.local/state/nvim/logs/nvim.log", "Logs|"},
                           {"data/sddm/xorg-session.log", "Logs|"}}));

    // The state folder as the environment names it.
    const EnvironmentValue state("XDG_STATE_HOME", (sandbox.root() / "state").native());
    // Neovim's logs are now looked for below the folder the variable names. The base is that
    // folder, so the files left under the default one play no part in this comparison.
    Sandbox::makeFile(sandbox.root() / "state/nvim/log", kBlock);
    COMPARE_LISTED(listedBelow(CleanCategory::logs, sandbox.root() / "state"), (Listed{{"nvim/log", "Logs|"}}));

    // The nested folder stands for the cached entries of one registry. The index is offered as a
    // single item at registry/index, and the credentials beside the registry, which hold the
    // user's login, must not appear.
    HomeFixture::folderWithFile(home / ".cargo/registry/index/index.crates.io-6f17d22bba15001f/.cache/se/rd", kBlock);
    Sandbox::makeFile(home / ".cargo/credentials.toml", kBlock);
    COMPARE_LISTED(listedBelow(CleanCategory::developer, home / ".cargo"),
                   (Listed{{"registry/index", "Developer Junk|Cargo index"}}));
}

// Runs the tests with a core application only, so no display is needed. The moc file is included
// afterwards because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCleanupMore)
#include "test_cleanup_more.moc"
