// Inputs made to cost a reader without end: a folder of hundreds of thousands of files opened to look
// inside, an AppImage of a few megabytes that lists hundreds of thousands of entries, a dpkg status
// file of tens of megabytes. Each is read in a child process (this very executable, asked with
// --probe) whose peak memory is compared with that of the same read of a small input of the same kind:
// what a reader keeps must not grow with what it is fed. Memory only, never time.
#include "AppImageFixture.h"
#include "PackageFixture.h"
#include "Process.h"
#include "Sandbox.h"
#include "apps/linux/PackageSource.h"
#include "apps/linux/Sources.h"
#include "fs/FolderContents.h"
#include "fs/Paths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The package source the list holds.
AppSources::Source& packages() {
    return AppSources::packageSource();
}

// How much more a probe may hold at its peak for a bomb than for the small input of the same kind.
// Each bomb below made the readers that kept everything grow by twice this or far more.
constexpr long kGrowthBoundKiB = 16 * 1024;

// ---- The child's side ----

// Reads the input the way the program does and prints what it found, then its peak resident memory.
int probe(const std::string& kind, const std::string& argument) {
    std::string answer = "unknown kind";
    if (kind == "folder") {
        const FolderContents::Contents contents = FolderContents::largestChildren(Path(argument), 30);
        answer = std::to_string(contents.shown.size()) + " shown, " + std::to_string(contents.restCount) + " more";
    } else if (kind == "appimage") {
        const std::optional<AppInfo> app = AppImages::find(QString::fromStdString(argument));
        answer = app ? app->name.toStdString() + ", icon " + (AppImages::iconData(*app).isEmpty() ? "none" : "read")
                     : std::string("not an application");
    } else if (kind == "packages") {
        answer.clear();
        for (const AppInfo& app : packages().apps())
            answer += app.managerID.toStdString() + " " + app.version.toStdString() + ";";
    }
    // The high-water mark of this program's own memory since it started (getrusage would also count
    // what the test held when it forked this process).
    long peak = -1;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1)
                break;
        }
        std::fclose(status);
    }
    std::printf("%s\npeak %ld\n", answer.c_str(), peak);
    return 0;
}

// ---- The test's side ----

struct Probed {
    QString answer;
    long peakKiB = -1;
};

Probed runProbe(const char* kind, const Path& input) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Under AddressSanitizer, memory freed is held back a while: the probe's peak is what it holds.
    QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    if (!asan.isEmpty())
        asan += u':';
    asan += QStringLiteral("quarantine_size_mb=1:detect_leaks=0");
    environment.insert(QStringLiteral("ASAN_OPTIONS"), asan);
    const ProcessRun run =
        runProcess(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--probe"), QString::fromLatin1(kind), QString::fromStdString(input.native())},
                   environment, {}, 300000);
    Probed probed;
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    if (run.exitCode != 0 || lines.size() != 2 || !lines[1].startsWith("peak "))
        return probed;
    probed.answer = QString::fromUtf8(lines[0]);
    probed.peakKiB = lines[1].mid(5).toLong();
    return probed;
}

// `count` empty files in `folder`, made relative to the open folder.
bool makeEmptyFiles(const Path& folder, int count, const char* prefix = "file-") {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char name[64];
    bool made = true;
    for (int i = 0; i < count && made; ++i) {
        std::snprintf(name, sizeof name, "%s%07d", prefix, i);
        const int file = ::openat(fd, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        made = file >= 0 && ::close(file) == 0;
    }
    ::close(fd);
    return made;
}

// Pseudo definitions of `folders` folders of 1000 FIFOs each, named "<prefix><n>/an-entry-...-<m>".
std::string manyEntries(const char* prefix, int folders) {
    std::string pseudo;
    for (int folder = 0; folder < folders; ++folder) {
        const std::string name = prefix + std::to_string(folder);
        pseudo += name + " d 755 0 0\n";
        for (int entry = 0; entry < 1000; ++entry)
            pseudo += name + "/an-entry-of-a-longer-name-" + std::to_string(entry) + " i 644 0 0 f\n";
    }
    return pseudo;
}

AppImageFixture::Contents bombImage(const char* bulkPrefix, int thousands) {
    AppImageFixture::Contents contents =
        AppImageFixture::usual(QStringLiteral("bomb"), QStringLiteral("Bomb Viewer"), QStringLiteral("1.0"));
    contents.pseudo = manyEntries(bulkPrefix, thousands);
    return contents;
}

// Appends paragraphs of installed packages that own nothing to a status file.
bool appendFillerPackages(const Path& status, int count) {
    std::ofstream out(status, std::ios::app | std::ios::binary);
    char paragraph[512];
    for (int i = 0; i < count && out; ++i) {
        const int length = std::snprintf(paragraph, sizeof paragraph,
                                         "Package: filler-package-%07d\nStatus: install ok installed\nPriority: "
                                         "optional\nInstalled-Size: 12\nArchitecture: amd64\nVersion: 1.0-%d\n"
                                         "Description: a package that owns nothing\n of no interest at all\n\n",
                                         i, i);
        out.write(paragraph, length);
    }
    return static_cast<bool>(out);
}

void writeBytes(const Path& path, const QByteArray& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
}

QByteArray readBytes(const Path& path) {
    std::ifstream in(path, std::ios::binary);
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

struct timespec modifiedOf(const Path& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mtim;
}

void setModified(const Path& path, const struct timespec& modified) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, modified};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

} // namespace

class TestSafetyBombs final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lookInsideAHugeFolder();
    void appImageOfManyEntries_data();
    void appImageOfManyEntries();
    void hugeDpkgStatus();
    void appImageReadOncePerIdentity_data();
    void appImageReadOncePerIdentity();

private:
    // Compares the bomb's probe with the small input's: same kind of answer, bounded growth.
    static void checkGrowth(const Probed& small, const Probed& bomb) {
        QVERIFY2(small.peakKiB > 0 && bomb.peakKiB > 0, "a probe did not finish");
        qInfo("peak %ld KiB for the bomb, %ld KiB for the small input", bomb.peakKiB, small.peakKiB);
        QVERIFY2(bomb.peakKiB - small.peakKiB < kGrowthBoundKiB,
                 qPrintable(QStringLiteral("peak %1 KiB for the bomb, %2 KiB for the small input")
                                .arg(bomb.peakKiB)
                                .arg(small.peakKiB)));
    }
};

// 1,000,000 files took 839 MB to look inside; the 30 largest need no list of them all.
void TestSafetyBombs::lookInsideAHugeFolder() {
    Sandbox sandbox;
    // Hundreds of thousands of files are made and removed far faster in memory, where there is a
    // shared-memory file system.
    const QTemporaryDir scratch(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/brindlewick-bombs-XXXXXX")
                                    : QString::fromStdString((sandbox.root() / "scratch-XXXXXX").native()));
    QVERIFY(scratch.isValid());
    const Path small = Sandbox::makeDir(Path(scratch.path().toStdString()) / "small");
    const Path huge = Sandbox::makeDir(Path(scratch.path().toStdString()) / "huge");
    QVERIFY(makeEmptyFiles(small, 100));
    QVERIFY(makeEmptyFiles(huge, 120000));
    // Two real sizes among them, made last so that the listing's order is no help.
    Sandbox::makeFile(huge / "large", 256 * 1024);
    Sandbox::makeFile(huge / "folder" / "inside", 128 * 1024);

    const Probed few = runProbe("folder", small);
    const Probed many = runProbe("folder", huge);
    QCOMPARE(few.answer, QStringLiteral("30 shown, 70 more"));
    QCOMPARE(many.answer, QStringLiteral("30 shown, 119972 more"));
    checkGrowth(few, many);
    // What was listed first is the largest, measured as a walk measures it.
    const FolderContents::Contents contents = FolderContents::largestChildren(huge, 2);
    QCOMPARE(contents.shown.size(), std::size_t(2));
    QCOMPARE(contents.shown[0].name, QStringLiteral("large"));
    QCOMPARE(contents.shown[1].name, QStringLiteral("folder"));
    QVERIFY(contents.shown[1].isFolder);
    QCOMPARE(contents.restCount, std::size_t(120000));
    QCOMPARE(contents.restSize, std::int64_t(0));
}

void TestSafetyBombs::appImageOfManyEntries_data() {
    QTest::addColumn<QString>("bulkPrefix");
    QTest::addColumn<QString>("answer");
    // Folders named after the desktop entry come after it in the image's order: it is read.
    QTest::addRow("desktop entry first") << "z"
                                         << "Bomb Viewer, icon read";
    // Past the entries looked at, the image keeps the name of its file, calmly.
    QTest::addRow("desktop entry after the bulk") << "a"
                                                  << "Bomb, icon none";
}

// 2 million entries in 5.8 MB took 689 MB to list.
void TestSafetyBombs::appImageOfManyEntries() {
    QFETCH(QString, bulkPrefix);
    QFETCH(QString, answer);
    Sandbox sandbox;
    const Path small = sandbox.home() / "Small.AppImage";
    const Path bomb = sandbox.home() / "Bomb.AppImage";
    QByteArray why;
    QVERIFY2(AppImageFixture::make(small, bombImage("z", 1), &why), why.constData());
    QVERIFY2(AppImageFixture::make(bomb, bombImage(bulkPrefix.toLatin1().constData(), 200), &why), why.constData());

    const Probed few = runProbe("appimage", small);
    const Probed many = runProbe("appimage", bomb);
    QCOMPARE(few.answer, QStringLiteral("Bomb Viewer, icon read"));
    QCOMPARE(many.answer, answer);
    checkGrowth(few, many);
}

// A 250 MB status file took 1.5 GB to list the packaged applications.
void TestSafetyBombs::hugeDpkgStatus() {
    Sandbox sandbox;
    const Path smallRoot = sandbox.root() / "small-system";
    const Path hugeRoot = sandbox.root() / "huge-system";
    for (const Path& root : {smallRoot, hugeRoot}) {
        PackageFixture system(root);
        QVERIFY(appendFillerPackages(system.dpkg() / "status", root == hugeRoot ? 400000 : 10));
        // The one package that matters comes last, after everything that does not.
        const std::string entry = system.writeEntry("viewer.desktop", "[Desktop Entry]\nType=Application\nName=Viewer\n"
                                                                      "Exec=viewer\n");
        PackageFixture::Package viewer{.name = "viewer", .version = "2.5-1"};
        system.addPackage(viewer, {entry});
        // A description line longer than any field, which is never held whole.
        std::ofstream(system.dpkg() / "status", std::ios::app)
            << "Package: long-line\nStatus: install ok installed\nDescription: x\n " << std::string(1 << 20, 'x')
            << "\n\n";
    }
    QVERIFY(std::filesystem::file_size(hugeRoot / "var/lib/dpkg/status") > 40u << 20);

    ::setenv("BRINDLEWICK_SYSTEM_ROOT", smallRoot.c_str(), 1);
    const Probed few = runProbe("packages", smallRoot);
    ::setenv("BRINDLEWICK_SYSTEM_ROOT", hugeRoot.c_str(), 1);
    const Probed many = runProbe("packages", hugeRoot);
    QCOMPARE(few.answer, QStringLiteral("viewer 2.5-1;"));
    QCOMPARE(many.answer, QStringLiteral("viewer 2.5-1;"));
    checkGrowth(few, many);
}

void TestSafetyBombs::appImageReadOncePerIdentity_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("name"); // read the second time
    // Rewritten in place with its size and time kept: the same identity, not read again.
    QTest::addRow("same identity") << "bytes"
                                   << "Alpha Viewer";
    QTest::addRow("new modification time") << "time"
                                           << "Bravo Viewer";
    QTest::addRow("another file of the same name") << "inode"
                                                   << "Bravo Viewer";
    QTest::addRow("another size") << "size"
                                  << "Bravo Viewer";
}

// Every listing of the applications read every image again; an unchanged one is now read once.
void TestSafetyBombs::appImageReadOncePerIdentity() {
    QFETCH(QString, change);
    QFETCH(QString, name);
    Sandbox sandbox;
    const Path image = sandbox.home() / "Applications" / "Viewer.AppImage";
    const Path other = sandbox.home() / "Viewer-2.AppImage";
    QByteArray why;
    QVERIFY2(AppImageFixture::make(image,
                                   AppImageFixture::usual(QStringLiteral("viewer"), QStringLiteral("Alpha Viewer"),
                                                          QStringLiteral("1.0")),
                                   &why),
             why.constData());
    QVERIFY2(AppImageFixture::make(other,
                                   AppImageFixture::usual(QStringLiteral("viewer"), QStringLiteral("Bravo Viewer"),
                                                          QStringLiteral("1.0")),
                                   &why),
             why.constData());
    // Of one size, so that only what the change says tells them apart.
    QByteArray first = readBytes(image);
    QByteArray second = readBytes(other);
    const qsizetype size = std::max(first.size(), second.size());
    first.append(QByteArray(size - first.size(), '\0'));
    second.append(QByteArray(size - second.size(), '\0'));
    writeBytes(image, first);
    writeBytes(other, second);
    const struct timespec modified = modifiedOf(image);
    setModified(other, modified);

    const std::optional<AppInfo> before = AppImages::find(QString::fromStdString(image.native()));
    QVERIFY(before.has_value());
    QCOMPARE(before->name, QStringLiteral("Alpha Viewer"));

    const struct stat old = [&] {
        struct stat st {};
        ::stat(image.c_str(), &st);
        return st;
    }();
    if (change == "bytes" || change == "time" || change == "size") {
        // The same file (inode) rewritten.
        QByteArray bytes = second;
        if (change == "size")
            bytes.append(QByteArray(4096, '\0'));
        std::fstream out(image, std::ios::in | std::ios::out | std::ios::binary);
        out.write(bytes.constData(), bytes.size());
        out.close();
        setModified(image, modified);
        if (change == "time")
            setModified(image, {modified.tv_sec - 100, modified.tv_nsec});
    } else {
        std::filesystem::rename(other, image);
    }
    struct stat now {};
    QCOMPARE(::stat(image.c_str(), &now), 0);
    QCOMPARE(now.st_ino == old.st_ino, change != "inode");
    QCOMPARE(now.st_size == old.st_size, change != "size");

    const std::optional<AppInfo> after = AppImages::find(QString::fromStdString(image.native()));
    QVERIFY(after.has_value());
    QCOMPARE(after->name, name);
    // The listing takes it the same way.
    bool listed = false;
    for (const AppInfo& app : AppImages::apps()) {
        if (app.url == image) {
            QCOMPARE(app.name, name);
            listed = true;
        }
    }
    QVERIFY(listed);
}

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--probe") == 0)
        return probe(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    TestSafetyBombs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_safety_bombs.moc"
