/*
 * Builds real folders in a sandbox and checks what FolderContents::largestChildren reports for
 * them: the largest children up to a cap, the count and size of the rest, and whether the folder
 * could be read. A Shape makes files and records the expected answer, with sizes read back from
 * the file system after writing. The scan's children are copied into Seen values and compared in
 * order. Files, permissions and a possible cancel must be in place before largestChildren is
 * called.
 */
#include "Sandbox.h"
#include "TestGuards.h"
#include "base/Models.h"
#include "base/ScanProgress.h"
#include "fs/FolderContents.h"

#include <QStringList>
#include <QTest>

#include <sys/stat.h>

namespace {

// One child as a test expects to see it.
struct Seen {
    QString name;
    std::int64_t size = 0;
    bool isFolder = false;
    // Vectors of Seen are compared with this, so the right children in the wrong order fail too.
    friend bool operator==(const Seen&, const Seen&) = default;
};

QString describe(const std::vector<Seen>& children) {
    QStringList parts;
    for (const Seen& child : children)
        parts << QStringLiteral("%1=%2%3").arg(child.name).arg(child.size).arg(child.isFolder ? "/" : "");
    return parts.join(QStringLiteral(", "));
}

// Builds a folder shape and writes down what largestChildren should report, with every size as the
// file system itself reports it for the files made.
class Shape final {
public:
    // Keeps its own copy of the path, so a test may later point its folder variable at a link or a
    // missing name while files still go into the real directory.
    explicit Shape(Path folder)
        : m_folder(std::move(folder)) {}

    // Filled in call order and left unsorted; callers must add children as the scan should rank
    // them.
    std::vector<Seen> shown;
    std::size_t restCount = 0;
    std::int64_t restSize = 0;
    bool readable = true;

    // A file, expected among the shown children (in the order these calls come) or in the rest.
    std::int64_t file(const char* name, std::int64_t bytes, bool inRest = false) {
        // The length asked for need not be the space the file system sets aside, so the expected
        // size is read back from the finished file.
        const std::int64_t size = Sandbox::allocated(Sandbox::makeFile(m_folder / name, bytes));
        expect(name, size, false, inRest);
        return size;
    }
    // A folder holding the given files; its size is their sum.
    std::int64_t folder(const char* name, std::initializer_list<std::int64_t> files, bool inRest = false) {
        // Sums just the files, without the directory's own blocks: {3 * kBlock, 2 * kBlock}
        // expects about 5 blocks. However many files it holds, the folder adds a single child.
        std::int64_t size = 0;
        int count = 0;
        Sandbox::makeDir(m_folder / name);
        for (const std::int64_t bytes : files)
            size += Sandbox::allocated(Sandbox::makeFile(m_folder / name / ("f" + std::to_string(count++)), bytes));
        expect(name, size, true, inRest);
        return size;
    }
    // Records an expectation without making anything, which links and the locked folder need,
    // since their expected size is 0 whatever they lead to or hold.
    void expect(const char* name, std::int64_t size, bool isFolder, bool inRest) {
        if (inRest) {
            ++restCount;
            restSize += size;
        } else {
            shown.push_back({QString::fromUtf8(name), size, isFolder});
        }
    }

private:
    Path m_folder;
};

constexpr std::int64_t kBlock = 64 * 1024; // sizes far enough apart on any block size

} // namespace

class TestFolderContents final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void largestChildren_data();
    void largestChildren();
    void unreadable_data();
    void unreadable();
    void cancelledMeasuresNothing_data();
    void cancelledMeasuresNothing();
};

// The row name is also the data, because the body picks its setup by that text. The strings here
// and in the if chain must stay identical.
void TestFolderContents::largestChildren_data() {
    QTest::addColumn<QString>("shape");
    for (const char* shape :
         {"fewer than the cap", "more than the cap", "equal sizes by name", "link child", "hidden and odd names",
          "empty folder", "missing folder", "folder is a link", "cap of zero", "more than one slice"})
        QTest::addRow("%s", shape) << QString::fromLatin1(shape);
}

void TestFolderContents::largestChildren() {
    QFETCH(QString, shape);
    Sandbox sandbox;
    Path folder = sandbox.home() / "item";
    Sandbox::makeDir(folder);
    Shape expected(folder);
    std::size_t cap = 4;

    if (shape == "fewer than the cap") {
        // Ranks above the single 4-block file because its contents add up to 5 blocks: a folder
        // competes by its total.
        expected.folder("cache", {3 * kBlock, 2 * kBlock});
        expected.file("big.iso", 4 * kBlock);
        expected.file("notes.txt", kBlock);
    } else if (shape == "more than the cap") {
        // Made smallest first, so that the listing's order is no help.
        expected.file("one", kBlock, true);
        expected.file("two", 2 * kBlock, true);
        // These four bypass file(), which would record them in the order they are made, the
        // reverse of the expected ranking.
        const std::int64_t s3 = Sandbox::allocated(Sandbox::makeFile(folder / "three", 3 * kBlock));
        const std::int64_t s4 = Sandbox::allocated(Sandbox::makeFile(folder / "four", 4 * kBlock));
        const std::int64_t s5 = Sandbox::allocated(Sandbox::makeFile(folder / "five" / "inside", 5 * kBlock));
        const std::int64_t s6 = Sandbox::allocated(Sandbox::makeFile(folder / "six", 6 * kBlock));
        expected.shown = {{"six", s6, false}, {"five", s5, true}, {"four", s4, false}, {"three", s3, false}};
    } else if (shape == "equal sizes by name") {
        // Ties go by name as a reader sorts them (case ignored), not by bytes or the listing.
        expected.file("largest", 3 * kBlock);
        expected.file("apple", kBlock);
        // A byte-wise sort would put the capital B (0x42) before the small a (0x61) and list
        // Banana ahead of apple.
        expected.file("Banana", kBlock);
        expected.file("cherry", kBlock);
    } else if (shape == "link child") {
        // Forty blocks outside the folder: a scan that followed either link to them would report
        // far more than the 1 block of "own" and rank the link first.
        const Path big = Sandbox::makeFile(sandbox.home() / "elsewhere" / "huge", 40 * kBlock);
        expected.file("own", kBlock);
        Sandbox::makeSymlink(big.parent_path(), folder / "toFolder");
        Sandbox::makeSymlink(big, folder / "toFile");
        Sandbox::makeSymlink(folder, folder / "loop");
        // Links measure nothing and are no folders; equal sizes go by name.
        expected.expect("loop", 0, false, false);
        expected.expect("toFile", 0, false, false);
        expected.expect("toFolder", 0, false, false);
    } else if (shape == "hidden and odd names") {
        expected.folder(".config", {2 * kBlock});
        expected.file("line\nbreak", kBlock);
        // The lone 0xff byte is not valid UTF-8, so this child skips file() and its expected name
        // comes from displayPath. The explicit length 4 counts that byte.
        const std::int64_t odd = Sandbox::allocated(Sandbox::makeFile(folder / std::string("bad\xff", 4), 0));
        expected.shown.push_back({displayPath(Path(std::string("bad\xff", 4))), odd, false});
    } else if (shape == "empty folder") {
        // Nothing more: no children, nothing summed, but readable.
    } else if (shape == "missing folder") {
        folder /= "gone";
        expected.readable = false;
    } else if (shape == "folder is a link") {
        // The target has a child, so a scan that went through the link would give itself away with
        // a shown entry.
        Sandbox::makeFile(folder / "inside", kBlock);
        const Path link = sandbox.home() / "link";
        Sandbox::makeSymlink(folder, link);
        folder = link;
        expected.readable = false;
    } else if (shape == "cap of zero") {
        // No child may be shown, yet both are still measured: the rest is 2 children and 1 + 2 = 3
        // blocks.
        cap = 0;
        expected.file("a", kBlock, true);
        expected.folder("b", {kBlock, kBlock}, true);
    } else if (shape == "more than one slice") {
        // Measured a slice at a time: the largest of every slice compete, whichever slice they are in.
        for (int i = 0; i < 3000; ++i)
            expected.file(("empty-" + std::to_string(i)).c_str(), 0, true);
        const std::int64_t s1 = Sandbox::allocated(Sandbox::makeFile(folder / "one", kBlock));
        const std::int64_t s2 = Sandbox::allocated(Sandbox::makeFile(folder / "two" / "inside", 2 * kBlock));
        const std::int64_t s3 = Sandbox::allocated(Sandbox::makeFile(folder / "three", 3 * kBlock));
        const std::int64_t s4 = Sandbox::allocated(Sandbox::makeFile(folder / "four", 4 * kBlock));
        const std::int64_t s5 = Sandbox::allocated(Sandbox::makeFile(folder / "five", 5 * kBlock));
        expected.shown = {{"five", s5, false}, {"four", s4, false}, {"three", s3, false}, {"two", s2, true}};
        // The file "one" loses to the four shown, making the rest 3000 + 1 = 3001 children.
        ++expected.restCount;
        expected.restSize += s1;
    }

    const FolderContents::Contents contents = FolderContents::largestChildren(folder, cap);
    QCOMPARE(contents.readable, expected.readable);
    std::vector<Seen> seen;
    for (const FolderContents::Child& child : contents.shown) {
        seen.push_back({child.name, child.size, child.isFolder});
        // Paths must start from the folder as it was passed in, and the name must be the display
        // form of the path's last part.
        QCOMPARE(child.path.parent_path(), folder);
        QCOMPARE(displayPath(child.path.filename()), child.name);
    }
    QVERIFY2(seen == expected.shown,
             qPrintable(describe(seen) + QStringLiteral("  expected  ") + describe(expected.shown)));
    QCOMPARE(contents.restCount, expected.restCount);
    QCOMPARE(contents.restSize, expected.restSize);
}

void TestFolderContents::unreadable_data() {
    QTest::addColumn<bool>("lockFolderItself");
    QTest::addRow("a subfolder measures 0") << false;
    QTest::addRow("the folder itself") << true;
}

void TestFolderContents::unreadable() {
    QFETCH(bool, lockFolderItself);
    Sandbox sandbox;
    const Path folder = sandbox.home() / "item";
    Shape expected(folder);
    expected.file("readable", kBlock);
    // The contents go in before the chmod, since a folder with mode 0 would refuse them to an
    // ordinary user.
    const Path locked = Sandbox::makeFile(folder / "locked" / "secret", 8 * kBlock).parent_path();
    expected.expect("locked", 0, true, false);
    ::chmod((lockFolderItself ? folder : locked).c_str(), 0);
    // Root reads a folder whatever its mode, so the ids change here, after the files are made and
    // locked and before the scan.
    AsOtherUser other(sandbox);
    if (!other.effective())
        QSKIP("running as root and cannot take another user's ids: an unreadable folder cannot be made");

    const FolderContents::Contents contents = FolderContents::largestChildren(folder, 30);
    if (lockFolderItself) {
        QVERIFY(!contents.readable);
        QVERIFY(contents.shown.empty());
        QCOMPARE(contents.restCount, std::size_t(0));
        return;
    }
    QVERIFY(contents.readable);
    std::vector<Seen> seen;
    for (const FolderContents::Child& child : contents.shown)
        seen.push_back({child.name, child.size, child.isFolder});
    QVERIFY2(seen == expected.shown, qPrintable(describe(seen)));
}

void TestFolderContents::cancelledMeasuresNothing_data() {
    QTest::addColumn<bool>("cancelled");
    QTest::addRow("running") << false;
    QTest::addRow("cancelled before it starts") << true;
}

// A cancel stops the listing and every walk: nothing more is read, and the progress counts nothing.
void TestFolderContents::cancelledMeasuresNothing() {
    QFETCH(bool, cancelled);
    Sandbox sandbox;
    const Path folder = sandbox.home() / "item";
    std::int64_t total = 0;
    for (int i = 0; i < 40; ++i)
        total += Sandbox::allocated(Sandbox::makeFile(folder / ("sub" + std::to_string(i)) / "inside", kBlock));
    ScanProgress progress;
    // Cancelled before the call, so the outcome does not hang on timing.
    if (cancelled)
        progress.cancel();

    const FolderContents::Contents contents = FolderContents::largestChildren(folder, 4, &progress);
    if (cancelled) {
        QVERIFY(contents.shown.empty());
        QCOMPARE(contents.restCount, std::size_t(0));
        QCOMPARE(progress.counts(), (ScanProgress::Counts{0, 0}));
        return;
    }
    QVERIFY(contents.readable);
    QCOMPARE(contents.shown.size(), std::size_t(4));
    QCOMPARE(contents.restCount, std::size_t(36));
    // Every file below was counted once as it was measured.
    QCOMPARE(progress.counts(), (ScanProgress::Counts{40, total}));
}

QTEST_GUILESS_MAIN(TestFolderContents)
#include "test_foldercontents.moc"
