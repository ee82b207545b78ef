#include "Process.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// Builds the Debian package from the finished build, as `make package` does, and checks it the way
// the archive would: its fields, its contents, that the program in it runs, and lintian.

class TestPackage final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fields_data();
    void fields();
    void contents();
    void programLeavesTheHeavyLibrariesToItsModules();
    void packagedProgramRuns();
    void lintianFindsNoError();

private:
    QByteArray field(const char* name) const;
    QTemporaryDir m_out;
    QString m_package;
};

void TestPackage::initTestCase() {
    QVERIFY(m_out.isValid());
    // Into a folder of its own, so the test never meets a package made by hand in the build tree.
    const ProcessRun run =
        runProcess(QStringLiteral(CPACK_COMMAND),
                   {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), m_out.path()},
                   QProcessEnvironment::systemEnvironment(), QStringLiteral(BRINDLEWICK_BUILD_DIR), 600000);
    QVERIFY2(run.exitCode == 0, run.out + run.err);
    const QStringList made = QDir(m_out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(made.size(), 1);
    const ProcessRun arch = runProcess(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")});
    QCOMPARE(made.first(), QStringLiteral("brindlewick_" BRINDLEWICK_PROJECT_VERSION "_%1.deb")
                               .arg(QString::fromLatin1(arch.out.trimmed())));
    m_package = m_out.filePath(made.first());
}

QByteArray TestPackage::field(const char* name) const {
    return runProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_package, QString::fromLatin1(name)})
        .out.trimmed();
}

void TestPackage::fields_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("contains");

    QTest::addRow("package") << QByteArray("Package") << QByteArray("brindlewick");
    QTest::addRow("version") << QByteArray("Version") << QByteArray(BRINDLEWICK_PROJECT_VERSION);
    QTest::addRow("section") << QByteArray("Section") << QByteArray("utils");
    QTest::addRow("maintainer") << QByteArray("Maintainer") << QByteArray("<");
    // Computed from the libraries the program links, with the versions they need.
    QTest::addRow("depends on Qt Widgets") << QByteArray("Depends") << QByteArray("libqt6widgets6 (>=");
    QTest::addRow("depends on libplist") << QByteArray("Depends") << QByteArray("libplist");
    QTest::addRow("depends on ICU") << QByteArray("Depends") << QByteArray("libicu");
    // The modules' libraries, found by the same scan over the modules.
    QTest::addRow("depends on libflatpak") << QByteArray("Depends") << QByteArray("libflatpak0 (>=");
    QTest::addRow("depends on libappimage") << QByteArray("Depends") << QByteArray("libappimage");
}

void TestPackage::fields() {
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, contains);
    const QByteArray value = field(name.constData());
    QVERIFY2(value.contains(contains), value.constData());
}

void TestPackage::contents() {
    const ProcessRun run = runProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), m_package});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(" ./usr/bin/brindlewick\n"));
    QVERIFY(run.out.contains(" ./usr/share/applications/" BRINDLEWICK_APP_ID ".desktop\n"));
    QVERIFY(run.out.contains(" ./usr/share/man/man1/brindlewick.1.gz\n"));
    QVERIFY(run.out.contains(" ./usr/share/bash-completion/completions/brindlewick\n"));
    QVERIFY(run.out.contains(" ./usr/share/zsh/vendor-completions/_brindlewick\n"));
    QVERIFY(run.out.contains(" ./usr/share/brindlewick/translations/brindlewick_de.qm\n"));
    // The modules, in the package's private library folder.
    QVERIFY2(run.out.contains(" ./usr/" BRINDLEWICK_MODULE_INSTALL_DIR "/libbrindlewick-flatpak.so\n"),
             run.out.constData());
    QVERIFY2(run.out.contains(" ./usr/" BRINDLEWICK_MODULE_INSTALL_DIR "/libbrindlewick-appimage.so\n"),
             run.out.constData());
    // Static libraries of our own layers stay in the build.
    QVERIFY2(!run.out.contains(".a\n"), run.out.constData());
}

// The program itself links neither libflatpak nor libappimage: every process would pay for them.
void TestPackage::programLeavesTheHeavyLibrariesToItsModules() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const ProcessRun unpack =
        runProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), m_package, root.path()});
    QVERIFY2(unpack.exitCode == 0, unpack.err.constData());
    const auto needed = [](const QString& file) {
        const ProcessRun run = runProcess(QStringLiteral("readelf"), {QStringLiteral("-d"), file});
        QByteArrayList names;
        for (const QByteArray& line : run.out.split('\n')) {
            if (line.contains("(NEEDED)"))
                names << line.mid(line.indexOf('[') + 1).chopped(1);
        }
        return names;
    };
    const QByteArrayList program = needed(root.filePath(QStringLiteral("usr/bin/brindlewick")));
    QVERIFY(program.contains("libQt6Widgets.so.6"));
    for (const QByteArray& name : program)
        QVERIFY2(!name.startsWith("libflatpak") && !name.startsWith("libappimage") && !name.startsWith("libostree") &&
                     !name.startsWith("libglib"),
                 name.constData());
    // Each module links its own library, and nothing of ours: it needs no RUNPATH.
    const QString modules = root.filePath(QStringLiteral("usr/" BRINDLEWICK_MODULE_INSTALL_DIR));
    const auto links = [](const QByteArrayList& names, const char* prefix) {
        return std::any_of(names.begin(), names.end(), [&](const QByteArray& name) { return name.startsWith(prefix); });
    };
    QVERIFY(links(needed(modules + QStringLiteral("/libbrindlewick-flatpak.so")), "libflatpak"));
    QVERIFY(links(needed(modules + QStringLiteral("/libbrindlewick-appimage.so")), "libappimage"));
    const ProcessRun dynamic = runProcess(
        QStringLiteral("readelf"), {QStringLiteral("-d"), modules + QStringLiteral("/libbrindlewick-flatpak.so")});
    QVERIFY2(!dynamic.out.contains("RUNPATH") && !dynamic.out.contains("RPATH"), dynamic.out.constData());
}

void TestPackage::packagedProgramRuns() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const ProcessRun unpack =
        runProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), m_package, root.path()});
    QVERIFY2(unpack.exitCode == 0, unpack.err.constData());
    const ProcessRun run = runProcess(root.filePath(QStringLiteral("usr/bin/brindlewick")), {QStringLiteral("-V")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("Brindlewick " BRINDLEWICK_PROJECT_VERSION "\n"));
}

void TestPackage::lintianFindsNoError() {
    const ProcessRun run =
        runProcess(QStringLiteral("lintian"), {m_package}, QProcessEnvironment::systemEnvironment(), {}, 600000);
    // Warnings may stay; an error is what the archive would refuse.
    const bool anyError = run.out.startsWith("E: ") || run.out.contains("\nE: ");
    QVERIFY2(run.exitCode == 0 && !anyError, run.out + run.err);
}

QTEST_GUILESS_MAIN(TestPackage)
#include "test_package.moc"
