#include "AppFixture.h"
#include "Disk.h"
#include "Format.h"
#include "Sandbox.h"
#include "TestGuards.h"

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
    std::string text = ascii.substr(0, width);
    text.resize(width, ' ');
    return text;
}

std::string bytesText(std::int64_t bytes) {
    return Format::bytes(bytes).toStdString();
}

std::string line(const std::string& group, const Path& path, const std::string& note = {}) {
    return "  " + pad(group, 20) + " " + pad(bytesText(Disk::size(path)), 10) + " " + path.native() +
           (note.empty() ? "" : "  (" + note + ")") + "\n";
}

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
    if (unprivileged && ::geteuid() == 0) {
        process.setChildProcessModifier([] {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(99);
        });
    }
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {};
    return {process.readAllStandardOutput().toStdString(), process.exitCode()};
}

QStringList scanApp(const Path& path) {
    return {QStringLiteral("--scan-app"), QString::fromStdString(path.native())};
}

// Every entry below root with its kind, size and modification time, to show nothing changed.
std::map<Path, std::string> snapshot(const Path& root) {
    std::map<Path, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        struct stat st {};
        ::lstat(entry.path().c_str(), &st);
        entries[entry.path()] = std::to_string(st.st_mode) + "/" + std::to_string(st.st_size) + "/" +
                                std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    }
    return entries;
}

} // namespace

class TestAppReport final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reportListsBundleThenRelatedItemsAndTotal();
    void bundleAloneCountsOneItem();
    void notAnApplication_data();
    void notAnApplication();
    void relativePathIsResolvedAgainstWorkingDirectory();
    void pathsArePrintedAsTheirBytes();
    void ownBundleIsProtected();
};

void TestAppReport::reportListsBundleThenRelatedItemsAndTotal() {
    Sandbox sandbox;
    const Path user = AppFixture::userLibrary(sandbox);
    const Path system = AppFixture::systemLibrary(sandbox);
    const Path bundle = AppFixture::makeApp(AppFixture::systemApplications(sandbox), "Editor.app", "com.example.Editor",
                                            "2.1", PlistFormat::Binary, {{"CFBundleName", "Editor"}});
    Sandbox::makeFile(bundle / "Contents/Resources/data", 1'500'000);
    const Path receipt = AppFixture::makeLibraryEntry(AppFixture::receipts(sandbox), "", "com.example.editor.bom", 900);
    const Path agent = AppFixture::makeLibraryEntry(system, "LaunchAgents", "com.example.editor.agent.plist", 500);
    const Path support = AppFixture::makeLibraryEntry(user, "Application Support", "Editor", 120'000, true);
    const Path prefs = AppFixture::makeLibraryEntry(user, "Preferences", "com.example.editor.plist", 700);
    AppFixture::makeLibraryEntry(user, "Preferences", "com.example.editorpro.plist", 700);
    AsOtherUser::openToEveryone(sandbox.root());
    ::chmod(AppFixture::receipts(sandbox).c_str(), 0555);
    if (::geteuid() == 0) {
        const AsOtherUser unprivileged;
        if (!unprivileged.effective() || ::faccessat(AT_FDCWD, BRINDLEWICK_BINARY, X_OK, AT_EACCESS) != 0 ||
            ::faccessat(AT_FDCWD, sandbox.root().c_str(), R_OK | X_OK, AT_EACCESS) != 0)
            QSKIP("the program cannot run as an ordinary user from this build folder");
    }
    const auto before = snapshot(sandbox.root());

    const Run run = runReport(scanApp(bundle), {}, /*unprivileged=*/true);
    QCOMPARE(run.exitCode, 0);
    const std::int64_t total =
        Disk::size(bundle) + Disk::size(support) + Disk::size(prefs) + Disk::size(agent) + Disk::size(receipt);
    const std::string expected = "Editor 2.1 [com.example.Editor] protected=false\n" + line("Application", bundle) +
                                 line("Application Support", support) + line("Preferences", prefs) +
                                 line("Launch Items", agent) +
                                 line("Installer Receipts", receipt, "Needs administrator rights") +
                                 "  total: 5 items, " + bytesText(total) + "\n";
    QCOMPARE(run.out, expected);
    // Spot-check the padding rules on the real text: 19 characters get one blank, then the separator.
    QVERIFY(run.out.find("\n  Application Support  ") != std::string::npos);
    QCOMPARE(snapshot(sandbox.root()), before);
}

void TestAppReport::bundleAloneCountsOneItem() {
    Sandbox sandbox;
    // No identifier and a two-letter name: nothing can match, not even by name.
    const Path bundle = AppFixture::makeApp(AppFixture::userApplications(sandbox), "Ed.app", "");
    AppFixture::makeLibraryEntry(AppFixture::userLibrary(sandbox), "Caches", "Ed", 100);
    const Run run = runReport(scanApp(bundle));
    QCOMPARE(run.exitCode, 0);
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
}

void TestAppReport::notAnApplication() {
    QFETCH(QString, kind);
    Sandbox sandbox;
    const Path folder = sandbox.root() / "items";
    Path target;
    QString argument;
    if (kind == "folder")
        target = Sandbox::makeDir(folder / "Stuff");
    else if (kind == "document")
        target = Sandbox::makeText(folder / "Letter.txt", "text");
    else if (kind == "missing")
        target = folder / "Gone.app";
    else if (kind == "APP")
        target = AppFixture::makeApp(folder, "Tool.APP", "com.example.tool");
    else
        target = Sandbox::makeText(folder / "Notes.txt", "text"), argument = QStringLiteral("Notes.txt");
    Sandbox::makeDir(folder);
    if (argument.isEmpty())
        argument = QString::fromStdString(target.native());

    const Run run = runReport({QStringLiteral("--scan-app"), argument}, folder);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "Not an application: " + target.native() + "\n");
}

void TestAppReport::relativePathIsResolvedAgainstWorkingDirectory() {
    Sandbox sandbox;
    const Path applications = AppFixture::systemApplications(sandbox);
    const Path bundle = AppFixture::makeApp(applications / "Tools", "Editor.app", "com.example.editor", "1.0");
    const Run run = runReport({QStringLiteral("--scan-app"), QStringLiteral("Tools/Editor.app")}, applications);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "Editor 1.0 [com.example.editor] protected=false\n" + line("Application", bundle) +
                          "  total: 1 items, " + bytesText(Disk::size(bundle)) + "\n");
}

void TestAppReport::pathsArePrintedAsTheirBytes() {
    Sandbox sandbox;
    // A folder name that is not UTF-8 and holds a line feed.
    const Path folder = AppFixture::systemApplications(sandbox) / std::string("Caf\xe9\nTools");
    const Path bundle = AppFixture::makeApp(folder, "Editor.app", "com.example.editor", "1.0");
    const Path prefs = AppFixture::makeLibraryEntry(AppFixture::userLibrary(sandbox), "Preferences",
                                                    std::string("com.example.editor.\xff.plist"));
    // QProcess arguments are text; the path's raw bytes reach the program through the shell instead.
    qputenv("REPORT_TARGET", QByteArray::fromStdString(bundle.native()));
    const Run run = runReport({QStringLiteral("-c"), QStringLiteral("exec \"$0\" --scan-app \"$REPORT_TARGET\""),
                               QStringLiteral(BRINDLEWICK_BINARY)},
                              {}, false, QStringLiteral("/bin/sh"));
    qunsetenv("REPORT_TARGET");
    QCOMPARE(run.out, "Editor 1.0 [com.example.editor] protected=false\n" + line("Application", bundle) +
                          line("Preferences", prefs) + "  total: 2 items, " +
                          bytesText(Disk::size(bundle) + Disk::size(prefs)) + "\n");
}

void TestAppReport::ownBundleIsProtected() {
    Sandbox sandbox;
    const Path applications = AppFixture::systemApplications(sandbox);
    const QString id = QStringLiteral("org.example.cleaner");
    const Path own = AppFixture::makeApp(applications, "Cleaner.app", id, "0.1");
    const Path twin = AppFixture::makeApp(applications, "Twin.app", id, "0.2");
    const Path copied = AppFixture::executableOf(own);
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

QTEST_GUILESS_MAIN(TestAppReport)
#include "test_appreport.moc"
