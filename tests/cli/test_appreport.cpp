/*
 * Starts the built program with --scan-app on applications laid out in a sandbox and compares what
 * it prints with text put together here. A test first lays out its files, then runs the program
 * through runReport, or through runReportOnBytes where the name may not be valid UTF-8, and builds
 * the expected item lines with line(). Those lines measure the real files on disk, so the files
 * must stay as they were for the run until the comparison is done. Most of the checks are on exact
 * text, so a changed blank, order or escape in the report fails them.
 */
#include "AppFixture.h"
#include "AppImageFixture.h"
#include "PackageFixture.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "base/Format.h"
#include "fs/Disk.h"

#include <QProcess>
#include <QTest>

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

using PlistFormat = AppFixture::Format;

namespace {

// Padding as the report promises it, written out here rather than borrowed from the program.
std::string pad(const std::string& ascii, std::size_t width) {
    // Cuts first, then fills, so the result is exactly `width` bytes: "Application" at width 20
    // gets nine blanks, and a longer text loses its end.
    std::string text = ascii.substr(0, width);
    text.resize(width, ' ');
    return text;
}

// Unlike the padding, this is the program's own formatting: the tests check which size is shown,
// not how a size is worded.
std::string bytesText(std::int64_t bytes) {
    return Format::bytes(bytes).toStdString();
}

// An item's line; `shown` is how the path is written when it needs escapes.
std::string line(const std::string& group, const Path& path, const std::string& note = {},
                 const std::string& shown = {}) {
    // The size is measured from `path` even when `shown` replaces its text, so `path` must be the
    // real entry and `shown` only its printed form.
    return "  " + pad(group, 20) + " " + pad(bytesText(Disk::size(path)), 10) + " " +
           (shown.empty() ? path.native() : shown) + (note.empty() ? "" : "  (" + note + ")") + "\n";
}

// The defaults stand for a run that gave no result: -1 and an empty text match none of the
// expected values.
struct Run {
    std::string out;
    int exitCode = -1;
};

// Runs the real program in the sandbox's environment. `unprivileged` drops root's rights in the
// child, so that deletability answers as it would for an ordinary user.
Run runReport(const QStringList& arguments, const Path& workingDirectory = {}, bool unprivileged = false,
              const QString& program = QStringLiteral(BRINDLEWICK_BINARY)) {
    QProcess process;
    if (!workingDirectory.empty())
        process.setWorkingDirectory(QString::fromStdString(workingDirectory.native()));
    // Only root can change to another user; a test already run by an ordinary user needs no
    // change.
    if (unprivileged && ::geteuid() == 0) {
        // Runs in the child before the program is loaded, so the test process keeps its rights.
        // The group goes first, because setgid would be refused once the user is no longer root.
        // On failure _exit ends the child at once, without the exit handlers inherited from the
        // test, and the program never runs with root's rights.
        process.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    }
    process.start(program, arguments);
    // False after two minutes, and also when the program could not be started; either way the
    // caller gets the default Run, and its comparisons fail.
    if (!process.waitForFinished(120000))
        return {};
    return {process.readAllStandardOutput().toStdString(), process.exitCode()};
}

// Goes through UTF-8 text, so it suits only paths that are valid UTF-8; others need
// runReportOnBytes.
QStringList scanApp(const Path& path) {
    return {QStringLiteral("--scan-app"), QString::fromStdString(path.native())};
}

// Runs the report on an argument given as bytes: QProcess arguments are text, so the raw bytes reach
// the program through the shell instead.
Run runReportOnBytes(const std::string& argument, const Path& workingDirectory = {}) {
    // The child inherits the test's environment, so the variable must be set before the run; it is
    // removed afterwards so that later runs do not see it.
    qputenv("REPORT_TARGET", QByteArray::fromStdString(argument));
    // With -c, the shell takes the first argument after the script as $0, here the program's path.
    // The quotes keep blanks and line feeds within one argument, and exec puts the program in the
    // shell's place, so the output and exit code are the program's own.
    Run run = runReport({QStringLiteral("-c"), QStringLiteral("exec \"$0\" --scan-app \"$REPORT_TARGET\""),
                         QStringLiteral(BRINDLEWICK_BINARY)},
                        workingDirectory, false, QStringLiteral("/bin/sh"));
    qunsetenv("REPORT_TARGET");
    return run;
}

// Every entry below root with its kind, size and modification time, to show nothing changed.
std::map<Path, std::string> snapshot(const Path& root) {
    // Sorted by path, so two snapshots compare equal whatever order the directories are read in.
    std::map<Path, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        // lstat describes a link itself rather than its target, so a replaced link shows up too.
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        // The mode carries both the kind and the permission bits. Nanoseconds tell apart two
        // writes of equal size within one second; contents are not read.
        entries[entry.path()] = std::to_string(st.st_mode) + "/" + std::to_string(st.st_size) + "/" +
                                std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return entries;
}

} // namespace

// Qt Test runs the slots in the order declared and calls a `_data` slot to fill the rows of the
// test it is named after. Each test makes its own Sandbox, for each row anew, so none relies on
// what another left behind.
class TestAppReport final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reportListsBundleThenRelatedItemsAndTotal();
    void bundleAloneCountsOneItem();
    void notAnApplication_data();
    void notAnApplication();
    void relativePathIsResolvedAgainstWorkingDirectory();
    void argumentNamesWhatIsThere_data();
    void argumentNamesWhatIsThere();
    void pathsArePrintedEscaped();
    void ownBundleIsProtected();
};

// Five items from five places must come out in the report's order, with the right note and total,
// while nothing in the sandbox changes.
void TestAppReport::reportListsBundleThenRelatedItemsAndTotal() {
    Sandbox sandbox;
    const Path user = AppFixture::userLibrary(sandbox);
    const Path system = AppFixture::systemLibrary(sandbox);
    // The identifier has a capital E while the related files below spell it in lower case: they
    // are found only if letter case is ignored, and the header must still print it as written.
    const Path bundle = AppFixture::makeApp(AppFixture::systemApplications(sandbox), "Editor.app", "com.example.Editor",
                                            "2.1", PlistFormat::binary, {{"CFBundleName", "Editor"}});
    Sandbox::makeFile(bundle / "Contents/Resources/data", 1'500'000);
    const Path receipt = AppFixture::makeLibraryEntry(AppFixture::receipts(sandbox), "", "com.example.editor.bom", 900);
    const Path agent = AppFixture::makeLibraryEntry(system, "LaunchAgents", "com.example.editor.agent.plist", 500);
    const Path support = AppFixture::makeLibraryEntry(user, "Application Support", "Editor", 120'000, true);
    const Path prefs = AppFixture::makeLibraryEntry(user, "Preferences", "com.example.editor.plist", 700);
    // Must not be listed: "com.example.editorpro" begins with the identifier, but goes on without
    // a dot, so it belongs to another application. The expected text has neither its line nor its
    // size.
    AppFixture::makeLibraryEntry(user, "Preferences", "com.example.editorpro.plist", 700);
    // The receipts folder then gets mode 0555: without the write bit an ordinary user cannot
    // delete an entry in it, which is what brings the administrator note on the receipt's line.
    AsOtherUser::openToEveryone(sandbox.root());
    ::chmod(AppFixture::receipts(sandbox).c_str(), 0555);
    // As root, first tries whether another user could reach the program and the sandbox at all.
    // AT_EACCESS makes the checks use the effective ids; plain access checks would go by the real
    // ones.
    if (::geteuid() == 0) {
        const AsOtherUser unprivileged;
        if (!unprivileged.effective() || ::faccessat(AT_FDCWD, BRINDLEWICK_BINARY, X_OK, AT_EACCESS) != 0 ||
            ::faccessat(AT_FDCWD, sandbox.root().c_str(), R_OK | X_OK, AT_EACCESS) != 0)
            QSKIP("the program cannot run as an ordinary user from this build folder");
    }
    // Taken after the last mode change, since modes are part of the snapshot.
    const auto before = snapshot(sandbox.root());

    const Run run = runReport(scanApp(bundle), {}, /*unprivileged=*/true);
    QCOMPARE(run.exitCode, 0);
    // Adds the bytes and formats the sum once; adding up sizes already rounded for display could
    // give another figure.
    const std::int64_t total =
        Disk::size(bundle) + Disk::size(support) + Disk::size(prefs) + Disk::size(agent) + Disk::size(receipt);
    // The order is the report's, not that of creation: the receipt was made first and is listed
    // last.
    const std::string expected = "Editor 2.1 [com.example.Editor] protected=false\n" + line("Application", bundle) +
                                 line("Application Support", support) + line("Preferences", prefs) +
                                 line("Launch Items", agent) +
                                 line("Installer Receipts", receipt, "Needs administrator rights") +
                                 "  total: 5 items, " + bytesText(total) + "\n";
    QCOMPARE(run.out, expected);
    // Spot-check the padding rules on the real text: 19 characters get one blank, then the separator.
    QVERIFY(run.out.find("\n  Application Support  ") != std::string::npos);
    // Access times are not in the snapshot, so reading files is allowed, but creating, deleting,
    // resizing or touching one is not.
    QCOMPARE(snapshot(sandbox.root()), before);
}

void TestAppReport::bundleAloneCountsOneItem() {
    Sandbox sandbox;
    // No identifier and a two-letter name: nothing can match, not even by name.
    const Path bundle = AppFixture::makeApp(AppFixture::userApplications(sandbox), "Ed.app", "");
    // Bears exactly the application's name, so it would be listed if so short a name were enough
    // for a match.
    AppFixture::makeLibraryEntry(AppFixture::userLibrary(sandbox), "Caches", "Ed", 100);
    const Run run = runReport(scanApp(bundle));
    QCOMPARE(run.exitCode, 0);
    // The blanks around the version stay when it is empty, hence two before the brackets, and the
    // total says "1 items" even for one.
    QCOMPARE(run.out, "Ed  [] protected=false\n" + line("Application", bundle) + "  total: 1 items, " +
                          bytesText(Disk::size(bundle)) + "\n");
}

void TestAppReport::notAnApplication_data() {
    QTest::addColumn<QString>("kind");
    QTest::addRow("plain folder") << "folder";
    QTest::addRow("document") << "document";
    QTest::addRow("missing bundle") << "missing";
    QTest::addRow("upper-case extension") << "APP";
    QTest::addRow("relative document") << "relative";
    QTest::addRow("relative name that matches nothing") << "nosuch";
    QTest::addRow("dot") << "dot";
    QTest::addRow("dot-dot on the way") << "dotdot";
    QTest::addRow("dangling link") << "dangling";
    QTest::addRow("relative name with control characters") << "control";
}

// A target that is no application is an answer, not a failure: the exit code stays 0. Branches
// that leave `argument` empty pass the absolute path; the others pass a name relative to `folder`.
void TestAppReport::notAnApplication() {
    QFETCH(QString, kind);
    Sandbox sandbox;
    const Path folder = sandbox.root() / "items";
    Path target;
    QString argument;
    // In the "dotdot" row the folder Stuff does not exist, so "Stuff/../Letter.txt" comes out as
    // Letter.txt only if the dots are resolved in the text of the path rather than on disk. In the
    // "dangling" row the link's own place is expected, not the one it points to.
    if (kind == "folder")
        target = Sandbox::makeDir(folder / "Stuff");
    else if (kind == "document")
        target = Sandbox::makeText(folder / "Letter.txt", "text");
    else if (kind == "missing")
        target = folder / "Gone.app";
    else if (kind == "APP")
        target = AppFixture::makeApp(folder, "Tool.APP", "com.example.tool");
    else if (kind == "relative")
        target = Sandbox::makeText(folder / "Notes.txt", "text"), argument = QStringLiteral("Notes.txt");
    else if (kind == "nosuch")
        target = folder / "nosuch", argument = QStringLiteral("nosuch");
    else if (kind == "dot")
        target = folder, argument = QStringLiteral(".");
    else if (kind == "dotdot")
        target = Sandbox::makeText(folder / "Letter.txt", "text"), argument = QStringLiteral("Stuff/../Letter.txt");
    else if (kind == "dangling")
        target = Sandbox::makeSymlink(sandbox.root() / "gone", folder / "Gone.AppImage"),
        argument = QStringLiteral("Gone.AppImage");
    else
        target = Sandbox::makeText(folder / "Bad\x1b[2J\nname.txt", "text"),
        argument = QStringLiteral("Bad\x1b[2J\nname.txt");
    // Some rows, such as "missing", create nothing, yet the program needs this folder as its
    // working directory.
    Sandbox::makeDir(folder);
    if (argument.isEmpty())
        argument = QString::fromStdString(target.native());
    // Only the two control bytes turn into escapes, 0x1b into \x1b and the line feed into \x0a;
    // the printable "[2J" between them stays.
    const std::string shown = kind == "control" ? (folder / "Bad\\x1b[2J\\x0aname.txt").native() : target.native();

    const Run run = runReport({QStringLiteral("--scan-app"), argument}, folder);
    QCOMPARE(run.exitCode, 0);
    // Always the location the argument was taken for, from the working directory, on one line.
    QCOMPARE(run.out, "Not an application: " + shown + "\n");
}

void TestAppReport::relativePathIsResolvedAgainstWorkingDirectory() {
    Sandbox sandbox;
    const Path applications = AppFixture::systemApplications(sandbox);
    const Path bundle = AppFixture::makeApp(applications / "Tools", "Editor.app", "com.example.editor", "1.0");
    // The argument is relative, but the item's line is expected with the absolute path.
    const Run run = runReport({QStringLiteral("--scan-app"), QStringLiteral("Tools/Editor.app")}, applications);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "Editor 1.0 [com.example.editor] protected=false\n" + line("Application", bundle) +
                          "  total: 1 items, " + bytesText(Disk::size(bundle)) + "\n");
}

void TestAppReport::argumentNamesWhatIsThere_data() {
    QTest::addColumn<QString>("kind");
    // A plain name with nothing of that name in the working directory may name a package.
    QTest::addRow("package name, nothing here of that name") << "package";
    // Anything there is what the user named, even when a package goes by the same word.
    QTest::addRow("folder of the package's name here") << "package folder";
    // A check that follows links would find nothing here and wrongly take the word for the
    // package.
    QTest::addRow("dangling link of the package's name here") << "package link";
    QTest::addRow("AppImage by relative name") << "appImage";
    // The path reaches the app scanner as its bytes, never through a text that would change them.
    QTest::addRow("AppImage named in bytes that are not UTF-8") << "appImage latin1";
    QTest::addRow("same, by relative name") << "appImage latin1 relative";
    QTest::addRow("AppImage whose version clears the screen") << "appImage escape";
}

// The package rows check just the first line and return early; the AppImage rows go on below and
// check the whole report.
void TestAppReport::argumentNamesWhatIsThere() {
    QFETCH(QString, kind);
    Sandbox sandbox;
    const Path here = Sandbox::makeDir(sandbox.root() / "here");
    std::string argument;
    std::string expected;
    if (kind.startsWith(QLatin1String("package"))) {
        PackageFixture packages(sandbox.systemRoot());
        packages.addPackage({.name = "tool"},
                            {packages.writeEntry("tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\n"
                                                                 "Exec=/usr/bin/tool\n"),
                             "/usr/bin/tool"});
        argument = "tool";
        if (kind == "package folder")
            Sandbox::makeDir(here / "tool");
        else if (kind == "package link")
            Sandbox::makeSymlink(sandbox.root() / "nowhere", here / "tool");
        // The package is installed in all three rows, so only the entry called "tool" in the
        // working directory makes the difference.
        expected = kind == "package" ? "Tool 1.0-1 [tool] protected=false\n"
                                     : "Not an application: " + (here / "tool").native() + "\n";
        const Run run = runReportOnBytes(argument, here);
        // Output without a line feed gives an empty string here, because npos + 1 wraps to 0, and
        // so fails too.
        QCOMPARE(run.exitCode, 0);
        // The package's header, or the one line naming the location; nothing else decides.
        QCOMPARE(run.out.substr(0, run.out.find('\n') + 1), expected);
        return;
    }
    std::string fileName = "Foo.AppImage";
    std::string shownName = fileName;
    QString version = QStringLiteral("1.2");
    std::string shownVersion = "1.2";
    if (kind.startsWith(QLatin1String("appImage latin1"))) {
        // Neither byte is valid UTF-8 where it stands: 0xe9 would need continuation bytes after
        // it, and 0x9b is one without a lead byte. The blank between them is printed as it is.
        fileName = "Caf\xe9 \x9b.AppImage";
        shownName = "Caf\\xe9 \\x9b.AppImage";
    } else if (kind == QLatin1String("appImage escape")) {
        // The version comes from inside the image, so the header needs the same escaping as the
        // paths.
        version = QStringLiteral("1\x1b[2J");
        shownVersion = "1\\x1b[2J";
    }
    const Path image = here / fileName;
    QByteArray why;
    if (!AppImageFixture::make(image, AppImageFixture::usual(QStringLiteral("foo"), QStringLiteral("Foo App"), version),
                               &why))
        QSKIP(why.constData());
    // Only "appImage" and the row ending in "relative" pass the bare name; the rest pass the
    // absolute path. All of them expect the same absolute location in the report.
    argument = kind == "appImage" || kind.endsWith(QLatin1String("relative")) ? fileName : image.native();

    const Run run = runReportOnBytes(argument, here);

    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "Foo App " + shownVersion + " [org.example.foo] protected=false\n" +
                          line("Application", image, {}, (here / shownName).native()) + "  total: 1 items, " +
                          bytesText(Disk::size(image)) + "\n");
}

void TestAppReport::pathsArePrintedEscaped() {
    Sandbox sandbox;
    // A folder name that is not UTF-8 and holds a line feed: each such byte is written as an escape,
    // everything else as it is.
    const Path applications = AppFixture::systemApplications(sandbox);
    const Path folder = applications / std::string("Caf\xe9\nTools");
    const Path bundle = AppFixture::makeApp(folder, "Editor.app", "com.example.editor", "1.0");
    const Path preferences = AppFixture::userLibrary(sandbox) / "Preferences";
    // The byte 0xff never occurs in UTF-8, yet the file must still be matched by the identifier
    // before it.
    const Path prefs = AppFixture::makeLibraryEntry(AppFixture::userLibrary(sandbox), "Preferences",
                                                    std::string("com.example.editor.\xff.plist"));
    const Run run = runReportOnBytes(bundle.native());
    QCOMPARE(run.out, "Editor 1.0 [com.example.editor] protected=false\n" +
                          line("Application", bundle, {}, (applications / "Caf\\xe9\\x0aTools/Editor.app").native()) +
                          line("Preferences", prefs, {}, (preferences / "com.example.editor.\\xff.plist").native()) +
                          "  total: 2 items, " + bytesText(Disk::size(bundle) + Disk::size(prefs)) + "\n");
}

// Protection goes by identifier, not by place: Twin.app shares only the identifier with the bundle
// the running program lies in.
void TestAppReport::ownBundleIsProtected() {
    Sandbox sandbox;
    const Path applications = AppFixture::systemApplications(sandbox);
    const QString id = QStringLiteral("org.example.cleaner");
    const Path own = AppFixture::makeApp(applications, "Cleaner.app", id, "0.1");
    const Path twin = AppFixture::makeApp(applications, "Twin.app", id, "0.2");
    const Path copied = AppFixture::executableOf(own);
    // Puts the real program in the place of the bundle's executable, so that the process started
    // from there runs inside Cleaner.app. Without overwrite_existing, copy_file would throw if
    // that file is already there.
    std::filesystem::copy_file(BRINDLEWICK_BINARY, copied, std::filesystem::copy_options::overwrite_existing);

    QProcess process;
    process.start(QString::fromStdString(copied.native()), scanApp(twin));
    QVERIFY(process.waitForFinished(120000));
    const std::string header = process.readAllStandardOutput().toStdString();
    QCOMPARE(header.substr(0, header.find('\n')), "Twin 0.2 [org.example.cleaner] protected=true");
    // The same bundle seen by a program that lies in no bundle is not protected.
    const Run plain = runReport(scanApp(twin));
    QCOMPARE(plain.out.substr(0, plain.out.find('\n')), "Twin 0.2 [org.example.cleaner] protected=false");
}

// Provides a main with a QCoreApplication and no GUI. The moc output is included after it because
// the Q_OBJECT class is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(TestAppReport)
#include "test_appreport.moc"
