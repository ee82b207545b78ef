// The modules that hold the flatpak and AppImage sources: where the loader looks for them, that the
// build tree's load, and what each source and the Leftovers category answer when a module is missing or
// cannot be loaded (asked in fresh processes, since a module loads once per process).
#include "AppImageFixture.h"
#include "FlatpakFixture.h"
#include "Process.h"
#include "Sandbox.h"
#include "apps/linux/ModuleSources.h"
#include "apps/linux/Modules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Where BRINDLEWICK_MODULE_DIR points for a run.
enum class ModuleFolder { asBuilt, empty, relative, unloadable };

// A flatpak installed for the user and an AppImage in ~/Applications, with the modules: both listed.
const QByteArray kWithModules = "flatpak words: flatpak, Flatpak\n"
                                "flatpak apps: 1\n"
                                "appImage apps: 1\n"
                                "appImage named by a word: no\n"
                                "installed flatpak ids: 1\n"
                                "modules mapped: flatpak yes, appImage yes\n"
                                "flatpak available: yes\n"
                                "appImage available: yes\n"
                                "appImage at path: Foo\n"
                                "flatpak removal: gone\n"
                                "flatpak plan possible: yes\n";
// Without them the words stay; nothing is listed or found, libflatpak's answer is missing (so every id
// under ~/.var/app counts as installed) and a removal cannot be asked for.
const QByteArray kWithout = "flatpak words: flatpak, Flatpak\n"
                            "flatpak apps: 0\n"
                            "appImage apps: 0\n"
                            "appImage named by a word: no\n"
                            "installed flatpak ids: no answer\n"
                            "modules mapped: flatpak no, appImage no\n"
                            "flatpak available: no\n"
                            "appImage available: no\n"
                            "appImage at path: none\n"
                            "flatpak removal: unavailable\n"
                            "flatpak plan possible: no\n";
// Where no installation has anything and no AppImage can be, the answers need no module, and none is
// loaded until something only a module can answer is asked.
const QByteArray kNothingThere = "flatpak words: flatpak, Flatpak\n"
                                 "flatpak apps: 0\n"
                                 "appImage apps: 0\n"
                                 "appImage named by a word: no\n"
                                 "installed flatpak ids: 0\n"
                                 "modules mapped: flatpak no, appImage no\n";

constexpr const char* kKept = "org.fixture.Kept";

// Runs `program` with the modules looked for as `folder` says, in the sandbox's environment.
ProcessRun runWith(ModuleFolder folder, const QString& program, const QStringList& arguments) {
    QTemporaryDir modules;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("BRINDLEWICK_MODULE_DIR"));
    QString workingDirectory;
    switch (folder) {
    case ModuleFolder::asBuilt:
        break;
    case ModuleFolder::empty:
        environment.insert(QStringLiteral("BRINDLEWICK_MODULE_DIR"), modules.path());
        break;
    case ModuleFolder::relative:
        // The build tree's own folder, named from the working directory: never taken.
        environment.insert(QStringLiteral("BRINDLEWICK_MODULE_DIR"), QStringLiteral("modules"));
        workingDirectory = QStringLiteral(BRINDLEWICK_BUILD_DIR);
        break;
    case ModuleFolder::unloadable:
        // Files of the modules' names that are no shared objects, as a truncated copy would be.
        for (Modules::Kind kind : {Modules::Kind::flatpak, Modules::Kind::appImage})
            Sandbox::makeText(Path(modules.path().toStdString()) / Modules::fileName(kind), "\x7f"
                                                                                            "ELF broken");
        environment.insert(QStringLiteral("BRINDLEWICK_MODULE_DIR"), modules.path());
        break;
    }
    return runProcess(program, arguments, environment, workingDirectory, 120000);
}

void addFolderRows() {
    QTest::addColumn<ModuleFolder>("folder");
    QTest::addRow("as built") << ModuleFolder::asBuilt;
    QTest::addRow("an empty folder") << ModuleFolder::empty;
    QTest::addRow("a relative folder") << ModuleFolder::relative;
    QTest::addRow("modules that cannot load") << ModuleFolder::unloadable;
}

} // namespace

Q_DECLARE_METATYPE(ModuleFolder)

class TestModules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void foldersFollowTheEnvironment_data();
    void foldersFollowTheEnvironment();
    void buildTreeModulesLoad();
    void sourcesAnswerWithoutTheirModules_data();
    void sourcesAnswerWithoutTheirModules();
    void nothingThereLoadsNoModule_data();
    void nothingThereLoadsNoModule();
    void leftoversKeepFlatpakDataWithoutTheModule_data();
    void leftoversKeepFlatpakDataWithoutTheModule();

private:
    // A flatpak of the user's installation and an AppImage in ~/Applications, in the sandbox.
    void installBoth(const Sandbox& sandbox);
    std::unique_ptr<FlatpakFixture> m_flatpaks;
};

void TestModules::installBoth(const Sandbox& sandbox) {
    if (!m_flatpaks) {
        m_flatpaks = std::make_unique<FlatpakFixture>(std::vector<std::string>{kKept});
        QVERIFY2(m_flatpaks->error().isEmpty(), qPrintable(m_flatpaks->error()));
    }
    QVERIFY(m_flatpaks->installInto(sandbox.dataHome() / "flatpak", kKept));
    QByteArray why;
    QVERIFY2(AppImageFixture::make(
                 sandbox.home() / "Applications/Foo.AppImage",
                 AppImageFixture::usual(QStringLiteral("Foo"), QStringLiteral("Foo"), QStringLiteral("1.0")), &why),
             why.constData());
}

void TestModules::foldersFollowTheEnvironment_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QStringList>("expected"); // "BUILD": the build tree's folder first, then others

    QTest::addRow("unset") << QByteArray() << QStringList{QStringLiteral("BUILD")};
    QTest::addRow("empty") << QByteArray("") << QStringList{QStringLiteral("BUILD")};
    QTest::addRow("an absolute folder, alone") << QByteArray("/opt/modules") << QStringList{"/opt/modules"};
    QTest::addRow("a relative folder, never") << QByteArray("modules") << QStringList{};
    QTest::addRow("a dot, never") << QByteArray(".") << QStringList{};
}

void TestModules::foldersFollowTheEnvironment() {
    QFETCH(QByteArray, variable);
    QFETCH(QStringList, expected);
    const QByteArray before = qgetenv("BRINDLEWICK_MODULE_DIR");
    const bool wasSet = qEnvironmentVariableIsSet("BRINDLEWICK_MODULE_DIR");
    if (variable.isNull())
        qunsetenv("BRINDLEWICK_MODULE_DIR");
    else
        qputenv("BRINDLEWICK_MODULE_DIR", variable);
    const std::vector<Path> folders = Modules::folders();
    if (wasSet)
        qputenv("BRINDLEWICK_MODULE_DIR", before);
    else
        qunsetenv("BRINDLEWICK_MODULE_DIR");

    for (const Path& folder : folders)
        QVERIFY2(folder.is_absolute(), folder.c_str());
    if (expected == QStringList{QStringLiteral("BUILD")}) {
        // A program of the build tree: its folder first, then the installation's (beside the program's
        // folder and as configured), which a program of the build tree never has.
        QVERIFY(folders.size() >= 2);
        QCOMPARE(QString::fromStdString(folders.front().native()), QStringLiteral(BRINDLEWICK_BUILD_DIR "/modules"));
        return;
    }
    QStringList found;
    for (const Path& folder : folders)
        found << QString::fromStdString(folder.native());
    QCOMPARE(found, expected);
}

void TestModules::buildTreeModulesLoad() {
    QVERIFY2(Modules::load(Modules::Kind::flatpak) != nullptr, qPrintable(Modules::loadError(Modules::Kind::flatpak)));
    QVERIFY2(Modules::load(Modules::Kind::appImage) != nullptr,
             qPrintable(Modules::loadError(Modules::Kind::appImage)));
    QVERIFY(Modules::loadError(Modules::Kind::flatpak).isEmpty());
    // Loaded once: every caller gets the same object.
    QCOMPARE(Modules::load(Modules::Kind::flatpak), Modules::flatpak());
    QVERIFY(AppSources::flatpakSource().available());
    QVERIFY(AppSources::appImageSource().available());
    QCOMPARE(AppSources::flatpakSource().kind(), AppSource::flatpak);
    QCOMPARE(AppSources::appImageSource().kind(), AppSource::appImage);
}

void TestModules::sourcesAnswerWithoutTheirModules_data() {
    addFolderRows();
}

void TestModules::sourcesAnswerWithoutTheirModules() {
    QFETCH(ModuleFolder, folder);
    Sandbox sandbox;
    installBoth(sandbox);
    const Path image = sandbox.home() / "Applications/Foo.AppImage";

    const ProcessRun run =
        runWith(folder, QStringLiteral(BRINDLEWICK_MODULE_PROBE), {QString::fromStdString(image.native())});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QCOMPARE(run.out, folder == ModuleFolder::asBuilt ? kWithModules : kWithout);
}

void TestModules::nothingThereLoadsNoModule_data() {
    addFolderRows();
}

void TestModules::nothingThereLoadsNoModule() {
    QFETCH(ModuleFolder, folder);
    Sandbox sandbox;
    // An installation folder without applications (libflatpak's permission store) is nothing installed.
    Sandbox::makeDir(sandbox.dataHome() / "flatpak/db");
    Sandbox::makeDir(sandbox.dataHome() / "applications");

    const ProcessRun run = runWith(folder, QStringLiteral(BRINDLEWICK_MODULE_PROBE), {});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.out.startsWith(kNothingThere), run.out.constData());
}

void TestModules::leftoversKeepFlatpakDataWithoutTheModule_data() {
    addFolderRows();
}

// Data under ~/.var/app of a flatpak no installation has is a leftover only while libflatpak can say
// so; without it, every id there counts as installed and nothing of it is offered.
void TestModules::leftoversKeepFlatpakDataWithoutTheModule() {
    QFETCH(ModuleFolder, folder);
    Sandbox sandbox;
    installBoth(sandbox);
    Sandbox::makeFile(sandbox.home() / ".var/app/io.gone.Viewer/data/state", 8192);
    Sandbox::makeFile(sandbox.home() / ".var/app" / kKept / "data/state", 8192);

    const ProcessRun run = runWith(folder, QStringLiteral(BRINDLEWICK_BINARY), {QStringLiteral("--scan-cleanup")});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(run.out.contains("Leftovers"), run.out.constData());
    // The installed one's data is never offered.
    QVERIFY2(!run.out.contains("/.var/app/org.fixture.Kept"), run.out.constData());
    const bool offered = run.out.contains("/.var/app/io.gone.Viewer");
    QVERIFY2(offered == (folder == ModuleFolder::asBuilt), run.out.constData());
}

QTEST_GUILESS_MAIN(TestModules)
#include "test_modules.moc"
