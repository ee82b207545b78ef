// What the scans list must be what it claims to be, third round: a cache directory tag on the user's
// own folder, links where the location tables expect real folders, and a search that wandered into other
// categories' items. Each row builds the smallest home that shows the danger, checks what is listed,
// then moves every listed item to the Trash and checks that the user's files are still where they were.
#include "FileChecks.h"
#include "HomeFixture.h"
#include "Sandbox.h"
#include "base/Models.h"
#include "cleanup/CleanupScanner.h"
#include "fs/Paths.h"
#include "trash/Remover.h"

#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kBlock = 4096;
constexpr const char* kCargoTag = "Signature: 8a477f597d28d172789f06886806bc55\n"
                                  "# This file is a cache directory tag created by cargo.\n";

// Builds a fixture below `root` (the sandbox's root: "home/...", "config/...", "data/..."), one entry a
// line: "a/b/" a folder holding one file, "a -> target" a link, "a := text" a file of that text, "a" a
// file of a few blocks; a file named CACHEDIR.TAG holds Cargo's tag.
void build(const Path& root, const QStringList& entries) {
    for (const QString& entry : entries) {
        const std::string text = entry.toStdString();
        if (const std::size_t arrow = text.find(" -> "); arrow != std::string::npos) {
            Sandbox::makeSymlink(text.substr(arrow + 4), root / text.substr(0, arrow));
        } else if (const std::size_t assign = text.find(" := "); assign != std::string::npos) {
            Sandbox::makeText(root / text.substr(0, assign), text.substr(assign + 4) + "\n");
        } else if (text.ends_with('/')) {
            HomeFixture::folderWithFile(root / text.substr(0, text.size() - 1), 2 * kBlock);
        } else if (Path(text).filename() == "CACHEDIR.TAG") {
            Sandbox::makeText(root / text, kCargoTag);
        } else {
            Sandbox::makeFile(root / text, 3 * kBlock);
        }
    }
}

// The items' locations relative to `root`, sorted, each as often as it is listed.
QStringList relativeTo(const Path& root, const std::vector<FoundFile>& items) {
    QStringList paths;
    for (const FoundFile& item : items)
        paths.append(QString::fromStdString(item.url.lexically_relative(root).native()));
    paths.sort();
    return paths;
}

// Moves every item to the Trash as the category screen's button would, then checks that each of the
// user's files is still at its place.
void moveAllAndCheckKept(const std::vector<FoundFile>& items, const Path& root, const QStringList& kept) {
    Remover::moveToTrash(items);
    for (const QString& file : kept)
        QVERIFY2(present(root / file.toStdString()), qPrintable(file + QStringLiteral(" was moved")));
}

// Whether `path` is `outer` or lies below it, by their names.
bool isWithin(const Path& path, const Path& outer) {
    const Path relative = path.lexically_relative(outer);
    return !relative.empty() && *relative.begin() != "..";
}

} // namespace

Q_DECLARE_METATYPE(CleanCategory::Value)

class TestSafetyScan final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void taggedFolders_data();
    void taggedFolders();
    void linksInTheLocations_data();
    void linksInTheLocations();
    void noBytesInTwoCategories();
};

void TestSafetyScan::initTestCase() {
    // The state folder is the default one below each sandbox's home.
    ::unsetenv("XDG_STATE_HOME");
}

// ---- A cache directory tag on the user's own folder ----

void TestSafetyScan::taggedFolders_data() {
    QTest::addColumn<QStringList>("entries"); // below the sandbox's root
    QTest::addColumn<QStringList>("listed");  // Developer Junk's tagged items, below the root
    QTest::addColumn<QStringList>("kept");    // the user's files, below the root
    QTest::addRow("a git working tree") << QStringList{"home/code/myproj/.git/HEAD", "home/code/myproj/src/main.rs",
                                                       "home/code/myproj/CACHEDIR.TAG"}
                                        << QStringList{}
                                        << QStringList{"home/code/myproj/src/main.rs", "home/code/myproj/.git/HEAD"};
    QTest::addRow("a Mercurial working tree inside a project")
        << QStringList{"home/code/Cargo.toml", "home/code/hgproj/.hg/store/data", "home/code/hgproj/notes.txt",
                       "home/code/hgproj/CACHEDIR.TAG"}
        << QStringList{} << QStringList{"home/code/hgproj/notes.txt", "home/code/hgproj/.hg/store/data"};
    QTest::addRow("a thesis in the documents")
        << QStringList{"home/Documents/thesis/chapter1.tex", "home/Documents/thesis/CACHEDIR.TAG"} << QStringList{}
        << QStringList{"home/Documents/thesis/chapter1.tex"};
    QTest::addRow("a tagged folder whose parent holds no manifest")
        << QStringList{"home/art/renders/frame0001.png", "home/art/renders/CACHEDIR.TAG", "home/art/scene.blend"}
        << QStringList{} << QStringList{"home/art/renders/frame0001.png"};
    QTest::addRow("a tagged folder with a manifest of its own")
        << QStringList{"home/ws/Cargo.toml", "home/ws/member/Cargo.toml", "home/ws/member/src/lib.rs",
                       "home/ws/member/CACHEDIR.TAG"}
        << QStringList{} << QStringList{"home/ws/member/src/lib.rs", "home/ws/member/Cargo.toml"};
    QTest::addRow("a project's build output (listed)")
        << QStringList{"home/proj/Cargo.toml", "home/proj/src/main.rs", "home/proj/target/CACHEDIR.TAG",
                       "home/proj/target/debug/app"}
        << QStringList{"home/proj/target"} << QStringList{"home/proj/src/main.rs", "home/proj/Cargo.toml"};
    QTest::addRow("build output inside a tagged working tree (listed)")
        << QStringList{"home/code/app/.git/HEAD",    "home/code/app/CACHEDIR.TAG",       "home/code/app/package.json",
                       "home/code/app/src/index.js", "home/code/app/cache/CACHEDIR.TAG", "home/code/app/cache/chunk"}
        << QStringList{"home/code/app/cache"} << QStringList{"home/code/app/src/index.js", "home/code/app/.git/HEAD"};
    QTest::addRow("inside an item Leftovers lists")
        << QStringList{"home/Library/Containers/com.gone.app/Data/Cargo.toml",
                       "home/Library/Containers/com.gone.app/Data/target/CACHEDIR.TAG",
                       "home/Library/Containers/com.gone.app/Data/target/out.o",
                       "home/Library/Preferences/com.gone.tool/Cargo.toml",
                       "home/Library/Preferences/com.gone.tool/target/CACHEDIR.TAG"}
        << QStringList{} << QStringList{"home/Library/Containers/com.gone.app/Data/target/out.o"};
}

void TestSafetyScan::taggedFolders() {
    QFETCH(QStringList, entries);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, kept);
    listed.sort();
    Sandbox sandbox;
    build(sandbox.root(), entries);

    std::vector<FoundFile> items = CleanupScanner::scan(CleanCategory::developer);
    std::erase_if(items,
                  [](const FoundFile& item) { return !item.note || !item.note->contains(QLatin1String(" in ~")); });
    QCOMPARE(relativeTo(sandbox.root(), items), listed);
    moveAllAndCheckKept(items, sandbox.root(), kept);
    // What was listed went: the row's list is what the removal acts on.
    for (const QString& gone : listed)
        QVERIFY2(!present(sandbox.root() / gone.toStdString()), qPrintable(gone));
}

// ---- Links where the location tables expect real folders ----

void TestSafetyScan::linksInTheLocations_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<CleanCategory::Value>("category");
    QTest::addColumn<QStringList>("listed"); // every item of the category, below the root
    QTest::addColumn<QStringList>("kept");
    QTest::addRow("a snap revision linked to the documents")
        << QStringList{"home/Documents/.cache/drafts/", "home/snap/app/common/.cache/fonts/",
                       "home/snap/app/42 -> ../../Documents"}
        << CleanCategory::caches << QStringList{"home/snap/app/common/.cache"}
        << QStringList{"home/Documents/.cache/drafts/data.bin"};
    QTest::addRow("a snap revision linked to the home")
        << QStringList{"home/.cache/browser/", "home/snap/app/43 -> ../.."} << CleanCategory::caches
        << QStringList{"home/.cache/browser"} << QStringList{};
    QTest::addRow("a snap linked to the documents")
        << QStringList{"home/Documents/7/.cache/kept/", "home/snap/app -> ../Documents"} << CleanCategory::caches
        << QStringList{} << QStringList{"home/Documents/7/.cache/kept/data.bin"};
    QTest::addRow("npm's log folder linked to the user's")
        << QStringList{"home/Documents/notes/todo.log", "home/.npm/_logs -> ../Documents/notes"} << CleanCategory::logs
        << QStringList{} << QStringList{"home/Documents/notes/todo.log"};
    QTest::addRow("a link deeper in a log's path")
        << QStringList{"home/Documents/vim/log", "home/Documents/vim/lsp.log",
                       "home/.local/state/nvim -> ../../Documents/vim"}
        << CleanCategory::logs << QStringList{} << QStringList{"home/Documents/vim/log", "home/Documents/vim/lsp.log"};
    QTest::addRow("a log folder that is a user folder")
        << QStringList{"home/.npm/_logs/diary.log", "config/user-dirs.dirs := XDG_DOCUMENTS_DIR=\"$HOME/.npm/_logs\""}
        << CleanCategory::logs << QStringList{} << QStringList{"home/.npm/_logs/diary.log"};
    QTest::addRow("a link deeper in a developer row's path")
        << QStringList{"home/Documents/dotcargo/git/checkouts/", "home/Documents/dotcargo/registry/src/",
                       "home/.cargo -> Documents/dotcargo"}
        << CleanCategory::developer << QStringList{}
        << QStringList{"home/Documents/dotcargo/git/checkouts/data.bin",
                       "home/Documents/dotcargo/registry/src/data.bin"};
    QTest::addRow("a first-layout developer row through a link")
        << QStringList{"home/Documents/npm/_cacache/", "home/.npm -> Documents/npm"} << CleanCategory::developer
        << QStringList{} << QStringList{"home/Documents/npm/_cacache/data.bin"};
    QTest::addRow("a developer row that is a user folder")
        << QStringList{"home/.m2/repository/", "config/user-dirs.dirs := XDG_MUSIC_DIR=\"$HOME/.m2/repository\""}
        << CleanCategory::developer << QStringList{} << QStringList{"home/.m2/repository/data.bin"};
    QTest::addRow("a flatpak's data folder linked to the user's")
        << QStringList{"home/Documents/notes-app/cache/", "home/.var/app/Notes -> ../../Documents/notes-app"}
        << CleanCategory::caches << QStringList{} << QStringList{"home/Documents/notes-app/cache/data.bin"};
    QTest::addRow("an engine's folder linked to the user's")
        << QStringList{"home/Documents/editor/Preferences", "home/Documents/editor/Cache/",
                       "config/Code -> ../home/Documents/editor"}
        << CleanCategory::caches << QStringList{} << QStringList{"home/Documents/editor/Cache/data.bin"};
    QTest::addRow("the same rows where nothing is linked (listed)")
        << QStringList{"home/.npm/_logs/debug-0.log", "home/.local/state/nvim/lsp.log"} << CleanCategory::logs
        << QStringList{"home/.local/state/nvim/lsp.log", "home/.npm/_logs/debug-0.log"} << QStringList{};
}

void TestSafetyScan::linksInTheLocations() {
    QFETCH(QStringList, entries);
    QFETCH(CleanCategory::Value, category);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, kept);
    listed.sort();
    Sandbox sandbox;
    build(sandbox.root(), entries);

    const std::vector<FoundFile> items = CleanupScanner::scan(category);
    QCOMPARE(relativeTo(sandbox.root(), items), listed);
    moveAllAndCheckKept(items, sandbox.root(), kept);
}

// ---- The projects search and the other categories' items ----

// Build output inside items that Leftovers and Old Downloads list is theirs alone: no Developer Junk item
// lies inside (or holds) another category's item, so no byte counts twice, once in the safe total.
void TestSafetyScan::noBytesInTwoCategories() {
    Sandbox sandbox;
    const HomeFixture home(sandbox);
    const Path container = home.container("9C1F7E0A-1B2C-4D3E-8F40-5A6B7C8D9E0F", "com.gone.editor", kBlock);
    build(container, {"Data/Cargo.toml", "Data/target/CACHEDIR.TAG", "Data/target/out.o"});
    build(home.library("Preferences"),
          {"com.gone.tool/pom.xml", "com.gone.tool/target/CACHEDIR.TAG", "com.gone.tool/target/classes.jar"});
    build(sandbox.home(),
          {"Downloads/old-proj/Cargo.toml", "Downloads/old-proj/target/CACHEDIR.TAG", "Downloads/old-proj/target/app",
           "Desktop/Tool.snap/Cargo.toml", "Desktop/Tool.snap/target/CACHEDIR.TAG", "src/app/Cargo.toml",
           "src/app/target/CACHEDIR.TAG", "src/app/target/app"});
    const Date later = std::chrono::system_clock::now() + std::chrono::days(400);
    const CleanupScanner::AllItems all = CleanupScanner::scanAll(later);

    const auto& developer = all[CleanCategory(CleanCategory::developer).index()];
    QCOMPARE(relativeTo(sandbox.home(), developer), QStringList{"src/app/target"});
    // The fixture gives the others their items: the checks below are not empty.
    QVERIFY(!all[CleanCategory(CleanCategory::leftovers).index()].empty());
    QVERIFY(!all[CleanCategory(CleanCategory::oldDownloads).index()].empty());
    QVERIFY(!all[CleanCategory(CleanCategory::installers).index()].empty());
    for (const CleanCategory category : CleanCategory::allCases()) {
        if (category == CleanCategory::developer)
            continue;
        for (const FoundFile& other : all[category.index()]) {
            for (const FoundFile& junk : developer)
                QVERIFY2(!isWithin(junk.url, other.url) && !isWithin(other.url, junk.url),
                         qPrintable(QString::fromStdString(junk.url.native() + " and " + other.url.native())));
        }
    }
}

QTEST_GUILESS_MAIN(TestSafetyScan)
#include "test_safety_scan.moc"
