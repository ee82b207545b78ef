#include "FileChecks.h"
#include "Sandbox.h"
#include "trash/Remover.h"
#include "trash/Trash.h"
#include "trash/TrashInfo.h"

#include <QTest>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A chain of `depth` nested folders below `root`, far deeper than PATH_MAX allows to name in one go,
// built relative to each folder's descriptor.
bool makeDeepTree(const Path& root, int depth) {
    int current = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; current >= 0 && level < depth; ++level) {
        if (level % 1000 == 0) {
            const int file = ::openat(current, "leaf.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (file >= 0)
                ::close(file);
        }
        const int next = ::mkdirat(current, "level", 0755) == 0
                             ? ::openat(current, "level", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : -1;
        ::close(current);
        current = next;
    }
    if (current < 0)
        return false;
    ::close(current);
    return true;
}

enum class Mode { trash, erase };
enum class Scenario {
    empty,
    secondFails,
    sameTwice,
    vanished,
    treeWithOutwardLinks,
    deepTree,
    itemInTrash,
    partlyRemovable,
    replacedSinceListed,
};

struct Case {
    std::vector<FoundFile> items;
    RemovalResult expected;
    std::vector<Path> untouched; // must still be there afterwards, unchanged
};

FoundFile found(const Path& path, std::int64_t size) {
    return FoundFile{path, size, QStringLiteral("Group"), std::nullopt};
}

// The entry a path leads to now, as a listing records it.
FileSystem::EntryIdentity identityOf(const Path& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return {{st.st_dev, st.st_ino}, S_ISDIR(st.st_mode) ? FileSystem::Kind::directory : FileSystem::Kind::regular};
}

// Builds the fixture of one scenario and says what the removal must report: the items in `where`
// (the home, or the Trash's files/ for a deletion, which only ever deletes from a Trash), anything
// that must stay untouched in `home`.
Case prepare(Scenario scenario, const Path& home, const Path& where) {
    Case c;
    switch (scenario) {
    case Scenario::empty:
        break;
    case Scenario::secondFails: {
        // Recorded sizes differ from the real ones on purpose: freed counts what was recorded.
        const Path first = Sandbox::makeFile(where / "first.bin", 4096);
        const Path second = where / "never-existed.bin";
        const Path third = Sandbox::makeFile(where / "third.bin", 1);
        c.items = {found(first, 100), found(second, 20), found(third, 3)};
        c.expected = RemovalResult{{first, third}, 103, {second}};
        break;
    }
    case Scenario::sameTwice: {
        const Path item = Sandbox::makeText(where / "twice.txt", "x");
        c.items = {found(item, 7), found(item, 7)};
        c.expected = RemovalResult{{item}, 7, {item}};
        break;
    }
    case Scenario::vanished: {
        const Path kept = Sandbox::makeText(where / "kept.txt", "kept");
        const Path gone = Sandbox::makeText(where / "gone.txt", "gone");
        fs::remove(gone); // after the scan, before the removal
        c.items = {found(gone, 5), found(kept, 11)};
        c.expected = RemovalResult{{kept}, 11, {gone}};
        break;
    }
    case Scenario::treeWithOutwardLinks: {
        const Path outsideFile = Sandbox::makeText(home / "outside" / "precious.txt", "precious");
        const Path outsideFolder = Sandbox::makeText(home / "outside-folder" / "inside.txt", "inside");
        const Path tree = where / "tree";
        Sandbox::makeText(tree / "a" / "b" / "c.txt", "c");
        Sandbox::makeSymlink(outsideFile, tree / "a" / "link-to-file");
        Sandbox::makeSymlink(home / "outside-folder", tree / "a" / "b" / "link-to-folder");
        Sandbox::makeSymlink(tree, tree / "loop");
        c.items = {found(tree, 50)};
        c.expected = RemovalResult{{tree}, 50, {}};
        c.untouched = {outsideFile, outsideFolder};
        break;
    }
    case Scenario::deepTree: {
        const Path deep = Sandbox::makeDir(where / "deep");
        if (!makeDeepTree(deep, 10000))
            qFatal("cannot build the deep tree");
        c.items = {found(deep, 1)};
        c.expected = RemovalResult{{deep}, 1, {}};
        break;
    }
    case Scenario::itemInTrash: {
        Sandbox::makeText(home / "old.log", "old");
        FileSystem::moveToTrash(home / "old.log");
        const Path trashed = FileSystem::homeTrashFiles() / "old.log";
        c.items = {found(trashed, 9)};
        c.expected = RemovalResult{{trashed}, 9, {}};
        break;
    }
    case Scenario::partlyRemovable: {
        // A read-only subfolder keeps its file: the folder is reported failed although part of it went.
        const Path folder = where / "partly";
        Sandbox::makeText(folder / "goes.txt", "goes");
        const Path stays = Sandbox::makeText(folder / "locked" / "stays.txt", "stays");
        ::chmod((folder / "locked").c_str(), 0555);
        c.items = {found(folder, 30)};
        c.expected = RemovalResult{{}, 0, {folder}};
        c.untouched = {stays};
        break;
    }
    case Scenario::replacedSinceListed: {
        // Listed with their identities; then another file takes the first one's name. What holds the
        // name now was never chosen: it stays, and the other item goes as listed.
        const Path listed = Sandbox::makeText(where / "listed.txt", "listed");
        const Path still = Sandbox::makeText(where / "still.txt", "still");
        FoundFile chosen = found(listed, 6);
        chosen.found = identityOf(listed);
        FoundFile kept = found(still, 5);
        kept.found = identityOf(still);
        const Path newcomer = Sandbox::makeText(home / "newcomer.txt", "newcomer");
        fs::rename(newcomer, listed);
        c.items = {chosen, kept};
        c.expected = RemovalResult{{still}, 5, {listed}};
        c.untouched = {listed};
        break;
    }
    }
    return c;
}

std::size_t countIn(const Path& folder) {
    std::error_code ec;
    std::size_t count = 0;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}

} // namespace

Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(Scenario)

class TestRemover final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void removesEachItemOnce_data();
    void removesEachItemOnce();
    void emptyingCountsAndStops_data();
    void emptyingCountsAndStops();
};

void TestRemover::removesEachItemOnce_data() {
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Scenario>("scenario");

    for (const auto& [mode, modeName] : {std::pair{Mode::trash, "trash"}, std::pair{Mode::erase, "delete"}}) {
        QTest::addRow("%s: empty list", modeName) << mode << Scenario::empty;
        QTest::addRow("%s: second of three fails", modeName) << mode << Scenario::secondFails;
        QTest::addRow("%s: same location twice", modeName) << mode << Scenario::sameTwice;
        QTest::addRow("%s: vanished item", modeName) << mode << Scenario::vanished;
        QTest::addRow("%s: tree with outward links", modeName) << mode << Scenario::treeWithOutwardLinks;
        QTest::addRow("%s: 10000 levels deep", modeName) << mode << Scenario::deepTree;
    }
    QTest::addRow("trash: replaced since it was listed") << Mode::trash << Scenario::replacedSinceListed;
    QTest::addRow("delete: item in the Trash") << Mode::erase << Scenario::itemInTrash;
    QTest::addRow("delete: partly removable folder") << Mode::erase << Scenario::partlyRemovable;
}

void TestRemover::removesEachItemOnce() {
    QFETCH(Mode, mode);
    QFETCH(Scenario, scenario);
    if (scenario == Scenario::partlyRemovable && ::geteuid() == 0)
        QSKIP("root may delete from a read-only folder (test_trash covers a tree with a mount point inside)");
    Sandbox sandbox;
    const Path home = fs::canonical(sandbox.home());
    if (mode == Mode::erase) {
        Sandbox::makeDir(FileSystem::homeTrashFiles());
        Sandbox::makeDir(FileSystem::homeTrash() / "info");
    }
    const Case c = prepare(scenario, home, mode == Mode::erase ? FileSystem::homeTrashFiles() : home);
    std::vector<std::string> contents;
    for (const Path& path : c.untouched)
        contents.push_back(readBytes(path));

    // Few descriptors, so that a removal holding one per level of the deep tree runs out of them.
    rlimit saved{};
    ::getrlimit(RLIMIT_NOFILE, &saved);
    rlimit tight = saved;
    tight.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
    ::setrlimit(RLIMIT_NOFILE, &tight);
    const RemovalResult result =
        mode == Mode::trash ? Remover::moveToTrash(c.items) : Remover::deletePermanently(c.items);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    QCOMPARE(result.removed, c.expected.removed);
    QCOMPARE(result.failed, c.expected.failed);
    QCOMPARE(result.freed, c.expected.freed);
    if (scenario == Scenario::replacedSinceListed)
        QCOMPARE(result.failedChanged, c.expected.failed);
    for (const Path& path : result.removed)
        QVERIFY2(!present(path), path.c_str());
    for (std::size_t i = 0; i < c.untouched.size(); ++i)
        QCOMPARE(readBytes(c.untouched[i]), contents[i]);

    const Path info = FileSystem::homeTrash() / "info";
    const Path files = FileSystem::homeTrashFiles();
    if (mode == Mode::trash) {
        // Every removed item is in the Trash with its record, and nothing else went there.
        QCOMPARE(countIn(info), result.removed.size());
        QCOMPARE(countIn(files), result.removed.size());
        for (const Path& path : result.removed)
            QVERIFY(FileSystem::removeItem(files / path.filename()));
        QCOMPARE(countIn(info), std::size_t(0));
    } else {
        // Deleted for good: no record may outlive its item.
        QCOMPARE(countIn(info), std::size_t(0));
        QCOMPARE(countIn(files), std::size_t(0));
    }
}

QTEST_GUILESS_MAIN(TestRemover)
#include "test_remover.moc"

// Emptying counts every entry it deletes and every item's listed bytes as it goes, and a request to
// stop lets the item under way finish: the items after it stay in the Trash with their records. The
// request is made from the deletion's own hook, at a chosen item, so no timing decides it.
void TestRemover::emptyingCountsAndStops_data() {
    QTest::addColumn<int>("stopAt"); // the item during which the stop is asked; -1: never
    QTest::addRow("to the end") << -1;
    QTest::addRow("stopped during the first") << 0;
    QTest::addRow("stopped during the second") << 1;
    QTest::addRow("stopped during the last") << 2;
}

void TestRemover::emptyingCountsAndStops() {
    QFETCH(int, stopAt);
    Sandbox sandbox;
    const Path home = fs::canonical(sandbox.home());
    // Three items, trashed as a desktop would: a tree of 3 folders and 5 files with a link leading
    // out of the Trash, a single file, and a folder of 2 files. Each has its record.
    const Path outside = Sandbox::makeText(home / "outside" / "precious.txt", "precious");
    Sandbox::makeText(home / "tree" / "a.txt", "a");
    Sandbox::makeText(home / "tree" / "b.txt", "b");
    Sandbox::makeText(home / "tree" / "sub" / "c.txt", "c");
    Sandbox::makeText(home / "tree" / "sub" / "deeper" / "d.txt", "d");
    Sandbox::makeSymlink(home / "outside", home / "tree" / "sub" / "out");
    Sandbox::makeText(home / "single.txt", "single");
    Sandbox::makeText(home / "pair" / "one.txt", "1");
    Sandbox::makeText(home / "pair" / "two.txt", "2");
    const std::vector<std::pair<std::string, std::int64_t>> listed = {
        {"tree", 300}, {"single.txt", 20}, {"pair", 4000}};
    const std::vector<std::int64_t> entries = {8, 1, 3}; // what each item holds, itself included
    std::vector<FoundFile> items;
    for (const auto& [name, size] : listed) {
        Path trashed;
        QVERIFY(FileSystem::moveToTrash(home / name, nullptr, &trashed));
        FoundFile item = found(trashed, size);
        item.found = identityOf(trashed);
        items.push_back(item);
    }

    EmptyingProgress progress;
    int started = -1;
    std::vector<std::int64_t> entriesBefore;
    FileSystem::setDeletionHook([&](FileSystem::DeletionStage stage) {
        if (stage != FileSystem::DeletionStage::checked)
            return;
        ++started;
        entriesBefore.push_back(progress.entries.load());
        if (started == stopAt)
            progress.cancelRequested.store(true);
    });
    const RemovalResult result = Remover::deletePermanently(items, &progress);
    FileSystem::setDeletionHook({});

    const std::size_t done = stopAt < 0 ? items.size() : static_cast<std::size_t>(stopAt) + 1;
    std::vector<Path> removed;
    std::int64_t bytes = 0;
    std::int64_t deleted = 0;
    for (std::size_t i = 0; i < done; ++i) {
        removed.push_back(items[i].url);
        bytes += items[i].size;
        // Each item starts where the one before it ended.
        QCOMPARE(entriesBefore[i], deleted);
        deleted += entries[i];
    }
    QCOMPARE(result.removed, removed);
    QVERIFY(result.failed.empty());
    QCOMPARE(progress.entries.load(), deleted);
    QCOMPARE(progress.bytes.load(), bytes);
    QCOMPARE(progress.items.load(), static_cast<std::int64_t>(done));
    QCOMPARE(entriesBefore.size(), done);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Path record = FileSystem::homeTrash() / "info" / (items[i].url.filename().native() + ".trashinfo");
        QCOMPARE(present(items[i].url), i >= done);
        QCOMPARE(present(record), i >= done);
    }
    // What was left is whole, and the link's target was never entered.
    if (done < items.size())
        QCOMPARE(FileSystem::trashItems().size(), items.size() - done);
    QCOMPARE(readBytes(outside), std::string("precious"));
    QVERIFY(!present(FileSystem::homeTrash() / std::string(FileSystem::kEmptyingFolder)));
}
