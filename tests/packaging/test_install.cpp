#include "Process.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// Installs the build into a temporary prefix, as `cmake --install` would for a user, and checks the
// result with the desktop's own validators.

namespace {

const QString kAppId = QStringLiteral(BRINDLEWICK_APP_ID);

// The shell is needed only to pipe the manual page from its compressed file into groff.
ProcessRun renderManualPage(const QString& page) {
    return runProcess(QStringLiteral("sh"),
                      {QStringLiteral("-c"), QStringLiteral("gzip -dc \"$0\" | groff -man -Tascii -P-cbou -ww"), page});
}

// The keys of a desktop entry's main group. Not read with QSettings: its INI reader takes ";" for the
// start of a comment, and lists in desktop entries end in ";".
QHash<QString, QString> desktopEntryKeys(const QString& path) {
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inMainGroup = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inMainGroup = line == QLatin1String("[Desktop Entry]");
        else if (inMainGroup && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

} // namespace

class TestInstall final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void installsExactlyTheseFiles();
    void installedProgramAnswers();
    void installedProgramLoadsItsModules();
    void translations_data();
    void translations();
    void desktopEntry();
    void icons();
    void metainfo();
    void manualPage();

private:
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }
    QTemporaryDir m_prefix;
};

void TestInstall::initTestCase() {
    QVERIFY(m_prefix.isValid());
    const ProcessRun run =
        runProcess(QStringLiteral(CMAKE_COMMAND), {QStringLiteral("--install"), QStringLiteral(BRINDLEWICK_BUILD_DIR),
                                                   QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY2(run.exitCode == 0, run.err.constData());
}

void TestInstall::installsExactlyTheseFiles() {
    QStringList found;
    QDirIterator it(m_prefix.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(m_prefix.path()).relativeFilePath(it.next());
    found.sort();
    // Nothing more: the layers are static libraries inside the program and must not be installed; the
    // sources that need a heavy library are modules in the private library folder.
    QStringList expected{QStringLiteral("bin/brindlewick"),
                         QStringLiteral(BRINDLEWICK_MODULE_INSTALL_DIR "/libbrindlewick-appimage.so"),
                         QStringLiteral(BRINDLEWICK_MODULE_INSTALL_DIR "/libbrindlewick-flatpak.so"),
                         QStringLiteral("share/applications/%1.desktop").arg(kAppId),
                         QStringLiteral("share/bash-completion/completions/brindlewick"),
                         QStringLiteral("share/brindlewick/translations/brindlewick_de.qm"),
                         QStringLiteral("share/brindlewick/translations/brindlewick_es.qm"),
                         QStringLiteral("share/brindlewick/translations/brindlewick_fr.qm"),
                         QStringLiteral("share/brindlewick/translations/brindlewick_pt_BR.qm"),
                         QStringLiteral("share/doc/brindlewick/changelog.gz"),
                         QStringLiteral("share/doc/brindlewick/copyright"),
                         QStringLiteral("share/icons/hicolor/128x128/apps/%1.png").arg(kAppId),
                         QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId),
                         QStringLiteral("share/man/man1/brindlewick.1.gz"),
                         QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId),
                         QStringLiteral("share/zsh/vendor-completions/_brindlewick")};
    expected.sort();
    QCOMPARE(found, expected);
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/brindlewick"))).isExecutable());
}

void TestInstall::installedProgramAnswers() {
    const ProcessRun run = runProcess(installed(QStringLiteral("bin/brindlewick")), {QStringLiteral("--version")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("Brindlewick " BRINDLEWICK_PROJECT_VERSION "\n"));
}

// The installed program finds its modules beside it, wherever the prefix is, and never the build
// tree's: data under ~/.var/app of a flatpak no installation has is a leftover only while the flatpak
// module answers, and without the modules every id there counts as installed.
void TestInstall::installedProgramLoadsItsModules() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("home/.var/app/io.gone.Viewer/data"))));
    QFile state(home.filePath(QStringLiteral("home/.var/app/io.gone.Viewer/data/state")));
    QVERIFY(state.open(QIODevice::WriteOnly));
    QVERIFY(state.write(QByteArray(8192, 'x')) == 8192);
    state.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("BRINDLEWICK_MODULE_DIR"));
    environment.insert(QStringLiteral("HOME"), home.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("FLATPAK_USER_DIR"), QString());
    // An installation for the user with nothing installed, as the flatpak command sets one up: only
    // libflatpak can tell what is installed in it.
    const ProcessRun setUp =
        runProcess(QStringLiteral("flatpak"), {QStringLiteral("--user"), QStringLiteral("list")}, environment);
    QVERIFY2(setUp.exitCode == 0, setUp.err.constData());
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("data/flatpak/app"))));
    const QString program = installed(QStringLiteral("bin/brindlewick"));

    const ProcessRun withModules = runProcess(program, {QStringLiteral("--scan-cleanup")}, environment);
    QVERIFY2(withModules.exitCode == 0, withModules.err.constData());
    QVERIFY2(withModules.out.contains("/.var/app/io.gone.Viewer"), withModules.out.constData());

    const QString modules = installed(QStringLiteral(BRINDLEWICK_MODULE_INSTALL_DIR));
    QVERIFY(QDir(modules).rename(modules, modules + QStringLiteral(".away")));
    const ProcessRun without = runProcess(program, {QStringLiteral("--scan-cleanup")}, environment);
    QVERIFY(QDir(modules).rename(modules + QStringLiteral(".away"), modules));
    QVERIFY2(without.exitCode == 0, without.err.constData());
    QVERIFY2(!without.out.contains("/.var/app/io.gone.Viewer"), without.out.constData());
}

void TestInstall::translations_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("overview"); // the sidebar's Overview
    QTest::addColumn<QString>("emptyTrash");
    QTest::newRow("de") << "de"
                        << "Übersicht"
                        << "Papierkorb leeren";
    QTest::newRow("es") << "es"
                        << "Resumen"
                        << "Vaciar la papelera";
    QTest::newRow("fr") << "fr"
                        << "Vue d’ensemble"
                        << "Vider la corbeille";
    QTest::newRow("pt_BR") << "pt_BR"
                           << "Visão geral"
                           << "Esvaziar a lixeira";
}

// The installed catalogs are the window's, with this desktop's word for the Trash.
void TestInstall::translations() {
    QFETCH(QString, language);
    QFETCH(QString, overview);
    QFETCH(QString, emptyTrash);
    QTranslator translator;
    QVERIFY(
        translator.load(installed(QStringLiteral("share/brindlewick/translations/brindlewick_%1.qm").arg(language))));
    QCOMPARE(translator.translate("Sidebar", "Overview"), overview);
    QCOMPARE(translator.translate("CategoryView", "Empty Trash"), emptyTrash);
}

void TestInstall::desktopEntry() {
    const QString entry = installed(QStringLiteral("share/applications/%1.desktop").arg(kAppId));
    const ProcessRun run = runProcess(QStringLiteral("desktop-file-validate"), {entry});
    QVERIFY2(run.exitCode == 0, run.out + run.err);
    // No error, warning or hint: one main category, so that menus list the entry once.
    QVERIFY2(!run.out.contains("error:") && !run.out.contains("warning:") && !run.out.contains("hint:"),
             run.out.constData());

    const QHash<QString, QString> keys = desktopEntryKeys(entry);
    QCOMPARE(keys.value(QStringLiteral("Categories")), QStringLiteral("System;Filesystem;"));
    // The launcher starts the installed program and shows the installed icon.
    QVERIFY(QFileInfo(installed(QStringLiteral("bin/") + keys.value(QStringLiteral("Exec")))).isExecutable());
    QCOMPARE(keys.value(QStringLiteral("Icon")), kAppId);
    // The window class the program's application name gives on X11.
    QCOMPARE(keys.value(QStringLiteral("StartupWMClass")), QStringLiteral("Brindlewick"));
    // The launcher's words in every shipped language.
    for (const char* language : {"de", "es", "fr", "pt_BR"}) {
        for (const char* key : {"Name", "GenericName", "Comment", "Keywords"})
            QVERIFY2(!keys.value(QStringLiteral("%1[%2]").arg(QLatin1String(key), QLatin1String(language))).isEmpty(),
                     key);
    }
}

void TestInstall::icons() {
    const QImage bitmap(installed(QStringLiteral("share/icons/hicolor/128x128/apps/%1.png").arg(kAppId)));
    QCOMPARE(bitmap.size(), QSize(128, 128));
    // Drawn, not blank: transparent around the picture, opaque inside it.
    QCOMPARE(qAlpha(bitmap.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(bitmap.pixel(64, 90)), 255);

    QFile vector(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId)));
    QVERIFY(vector.open(QIODevice::ReadOnly));
    QVERIFY(vector.readAll().contains("<svg"));
}

void TestInstall::metainfo() {
    const QString file = installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId));
    const ProcessRun run =
        runProcess(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"), file});
    QVERIFY2(run.exitCode == 0, run.out + run.err);

    QFile xml(file);
    QVERIFY(xml.open(QIODevice::ReadOnly));
    const QByteArray text = xml.readAll();
    QVERIFY(text.contains("<release version=\"" BRINDLEWICK_PROJECT_VERSION "\""));
    QVERIFY(text.contains("<launchable type=\"desktop-id\">" + kAppId.toUtf8() + ".desktop</launchable>"));
    QVERIFY(text.contains("/docs/screenshots/overview.png</image>"));
    for (const char* language : {"de", "es", "fr", "pt_BR"})
        QVERIFY2(text.contains("<summary xml:lang=\"" + QByteArray(language) + "\">"), language);
}

void TestInstall::manualPage() {
    const ProcessRun run = renderManualPage(installed(QStringLiteral("share/man/man1/brindlewick.1.gz")));
    QCOMPARE(run.exitCode, 0);
    // groff names every problem it finds on its error output.
    QVERIFY2(run.err.isEmpty(), run.err.constData());
    QVERIFY(run.out.contains("Brindlewick " BRINDLEWICK_PROJECT_VERSION));
    // Every switch and every environment variable the program reads is described.
    for (const char* word : {"--scan-cleanup",
                             "--scan-app",
                             "--self-test",
                             "-h, --help",
                             "-V, --version",
                             "--only",
                             "--list-apps",
                             "--clean",
                             "--dry-run",
                             "--yes",
                             "--put-back",
                             "--json",
                             "HOME",
                             "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME",
                             "XDG_CACHE_HOME",
                             "BRINDLEWICK_WALKERS",
                             "BRINDLEWICK_SYSTEM_ROOT",
                             "Brindlewick.conf",
                             "LANGUAGE",
                             "LC_MESSAGES"})
        QVERIFY2(run.out.contains(word), word);
}

QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
