// The files of an application that a manager installed, in this platform's own places.
#include "Sandbox.h"
#include "apps/AppFileLocations.h"
#include "apps/RelatedFilesFinder.h"

#include <QTest>

#include <algorithm>

namespace {

// "~/x" below the home, "C/x" the config folder, "D/x" the data folder (as the sandbox sets them).
Path placeOf(const Sandbox& sandbox, const QString& key) {
    // The three prefixes are all two characters long, so one mid(2) serves them: "C/gimp" becomes
    // "gimp" below configHome(). A key without a prefix would lose its first two characters and
    // land below the home.
    const std::string rest = key.mid(2).toStdString();
    if (key.startsWith(QLatin1String("C/")))
        return sandbox.configHome() / rest;
    if (key.startsWith(QLatin1String("D/")))
        return sandbox.dataHome() / rest;
    return sandbox.home() / rest;
}

// bundleID and managerID both take the package name, and the url is built from it as well. Two
// records made with one package are therefore alike in all three, and a caller that wants a second
// launcher of the package must change its url.
AppInfo packaged(const QString& package, const QString& name, const QStringList& aliases) {
    AppInfo app;
    app.url = Path("/usr/share/applications") / (package.toStdString() + ".desktop");
    app.source = AppSource::package;
    app.bundleID = package;
    app.managerID = package;
    app.name = name;
    app.aliases = aliases;
    app.size = 1000;
    return app;
}

// A kind other than "flatpak" or "snap" gets the package record. The flatpak goes by the alias
// gimp besides its id org.gimp.GIMP, which lets a row tell a match by id from a match by another
// name.
AppInfo ofSource(const QString& kind) {
    if (kind == QLatin1String("flatpak")) {
        AppInfo app;
        app.url = Path("/var/lib/flatpak/app/org.gimp.GIMP");
        app.source = AppSource::flatpak;
        app.bundleID = QStringLiteral("org.gimp.GIMP");
        app.managerID = QStringLiteral("app/org.gimp.GIMP/x86_64/stable");
        app.name = QStringLiteral("GNU Image Manipulation Program");
        app.aliases = {QStringLiteral("gimp")};
        return app;
    }
    if (kind == QLatin1String("snap")) {
        AppInfo app;
        app.url = Path("/snap/gimp");
        app.source = AppSource::snap;
        app.bundleID = QStringLiteral("gimp");
        app.managerID = QStringLiteral("gimp");
        app.name = QStringLiteral("GIMP");
        return app;
    }
    return packaged(QStringLiteral("gimp"), QStringLiteral("GNU Image Manipulation Program"),
                    {QStringLiteral("gimp-2.10"), QStringLiteral("Gimp-2.10")});
}

} // namespace

class TestAppFiles final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placesFollowTheEnvironment();
    void offered_data();
    void offered();
    void theApplicationComesFirstWithItsRecordedSize();
};

void TestAppFiles::placesFollowTheEnvironment() {
    Sandbox sandbox;
    // The size folders are made before places() is asked, so that there are icon folders to list.
    // The check goes one way: each expected folder must be among the places, while further places
    // and their order are left open.
    Sandbox::makeDir(sandbox.dataHome() / "icons/hicolor/48x48/apps");
    Sandbox::makeDir(sandbox.dataHome() / "icons/hicolor/scalable/apps");
    std::vector<Path> folders;
    for (const AppFileLocations::Place& place : AppFileLocations::places())
        folders.push_back(place.folder);
    for (const Path& expected :
         {sandbox.configHome(), sandbox.home() / ".cache", sandbox.dataHome(), sandbox.home() / ".local/state",
          sandbox.home(), sandbox.home() / ".var/app", sandbox.home() / "snap", sandbox.configHome() / "autostart",
          sandbox.dataHome() / "applications", sandbox.dataHome() / "icons/hicolor/48x48/apps",
          sandbox.dataHome() / "icons/hicolor/scalable/apps"})
        QVERIFY2(std::find(folders.begin(), folders.end(), expected) != folders.end(), expected.c_str());
}

void TestAppFiles::offered_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("expected"); // "group=key", in search order

    // The package is gimp, so ~/.cache/GIMP is found by ignoring case, and the versioned entries
    // come from the alias gimp-2.10. Launchers and icons match by their name without the
    // extension.
    QTest::addRow("every place, by every name") << "package"
                                                << QStringList{"C/gimp",
                                                               "~/.cache/GIMP",
                                                               "D/gimp-2.10",
                                                               "~/.local/state/gimp",
                                                               "~/.gimp",
                                                               "C/autostart/gimp.desktop",
                                                               "D/applications/gimp.desktop",
                                                               "D/icons/hicolor/48x48/apps/gimp-2.10.png"}
                                                << QStringList{"Settings=C/gimp",
                                                               "Caches=~/.cache/GIMP",
                                                               "App Data=D/gimp-2.10",
                                                               "State=~/.local/state/gimp",
                                                               "App Data=~/.gimp",
                                                               "Autostart=C/autostart/gimp.desktop",
                                                               "Launcher Entries=D/applications/gimp.desktop",
                                                               "Icons=D/icons/hicolor/48x48/apps/gimp-2.10.png"};
    // Each entry misses by a little: a longer name, a suffix, a prefix, a backup of the launcher.
    // In the home folder the dot is needed, since ~/.gimp is offered above and ~/gimp is not.
    QTest::addRow("whole names only") << "package"
                                      << QStringList{"C/gimp2", "C/gimp.old", "C/xgimp", "~/gimp",
                                                     "D/applications/gimp.desktop~"}
                                      << QStringList{};
    QTest::addRow("the display name counts, whole")
        << "package" << QStringList{"C/GNU Image Manipulation Program", "C/GNU Image"}
        << QStringList{"Settings=C/GNU Image Manipulation Program"};
    // ~/.var/app/gimp fits the alias but not the id, and ~/snap/gimp belongs to another kind of
    // source, so both are left out. C/gimp still comes in through the alias, and first, as the
    // config folder is searched earlier.
    QTest::addRow("a flatpak's sandbox is one item, by its id")
        << "flatpak" << QStringList{"~/.var/app/org.gimp.GIMP", "~/.var/app/gimp", "~/snap/gimp", "C/gimp"}
        << QStringList{"Settings=C/gimp", "Sandbox Data=~/.var/app/org.gimp.GIMP"};
    QTest::addRow("a snap's folder, by its name")
        << "snap" << QStringList{"~/snap/gimp", "~/.var/app/gimp"} << QStringList{"Sandbox Data=~/snap/gimp"};
    // offered() gives the application the alias inkscape as well, and puts a separate Inkscape
    // among the installed ones. The name then has two owners, so C/inkscape is held back while
    // C/gimp stays.
    QTest::addRow("a name another installed application goes by")
        << "package" << QStringList{"C/inkscape", "C/gimp"} << QStringList{"Settings=C/gimp"};
    // offered() compares this tag as text to search for the viewer instead, so both must be
    // changed together.
    QTest::addRow("another launcher of the same package is no other owner")
        << "package" << QStringList{"C/gimp-viewer"} << QStringList{"Settings=C/gimp-viewer"};
    // offered() adds fonts, autostart, local, config and icons as aliases, so each entry here
    // matches a name whole and must still be refused.
    QTest::addRow("names the desktop shares are never one application's")
        << "package" << QStringList{"C/fonts", "C/autostart", "~/.local", "~/.config", "D/icons"} << QStringList{};
    QTest::addRow("a folder holding the user's documents")
        << "package" << QStringList{"D/notes", "D/notes/letter.txt"} << QStringList{};
}

void TestAppFiles::offered() {
    QFETCH(QString, source);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, expected);

    Sandbox sandbox;
    for (const QString& entry : entries) {
        const Path path = placeOf(sandbox, entry);
        // These endings make a file; anything else becomes a folder, including names with a dot
        // such as gimp-2.10 and gimp.old.
        if (entry.endsWith(QLatin1String(".desktop")) || entry.endsWith(QLatin1String(".png")) ||
            entry.endsWith(QLatin1String(".txt")) || entry.endsWith(QLatin1Char('~')))
            Sandbox::makeFile(path, 100);
        else
            Sandbox::makeDir(path);
    }
    // Hostile names the application might go by: the desktop's own folders, and the user's documents
    // (which user-dirs.dirs puts in the data folder here).
    Sandbox::makeText(sandbox.configHome() / "user-dirs.dirs",
                      "XDG_DOCUMENTS_DIR=\"" + sandbox.dataHome().native() + "/notes\"\n");
    // These aliases go in for every row, so rows that expect finds also check that the shared
    // folders stay out: the first row's launcher lies in C/autostart, yet that folder is not
    // expected.
    AppInfo app = ofSource(source);
    app.aliases << QStringLiteral("fonts") << QStringLiteral("autostart") << QStringLiteral("local")
                << QStringLiteral("config") << QStringLiteral("icons") << QStringLiteral("notes");

    AppInfo viewer = packaged(QStringLiteral("gimp"), QStringLiteral("Image Viewer"), {QStringLiteral("gimp-viewer")});
    viewer.url = "/usr/share/applications/gimp-viewer.desktop";
    const AppInfo inkscape =
        packaged(QStringLiteral("inkscape"), QStringLiteral("Inkscape"), {QStringLiteral("INKSCAPE")});
    std::vector<AppInfo> installed = {app, inkscape};
    // The vector holds copies, so the list is built anew after the alias is added; otherwise the
    // installed record would lack a name that the searched one has.
    if (source == QLatin1String("package")) {
        app.aliases << QStringLiteral("inkscape");
        installed = {app, viewer, inkscape};
    }
    // Only the same package's other launcher may add its names to what the application owns.
    std::vector<FoundFile> found = RelatedFilesFinder::find(app, installed);
    if (QTest::currentDataTag() == QLatin1String("another launcher of the same package is no other owner"))
        found = RelatedFilesFinder::find(viewer, installed);

    QStringList offered;
    // The first item is the application itself, which the rows do not list.
    for (std::size_t i = 1; i < found.size(); ++i) {
        QString key;
        for (const QString& entry : entries) {
            if (placeOf(sandbox, entry) == found[i].url)
                key = entry;
        }
        // An item that matches no entry is shown by its full path, so that a failure tells what
        // was found unexpectedly.
        offered << found[i].group + QLatin1Char('=') + (key.isEmpty() ? QString::fromStdString(found[i].url) : key);
    }
    QCOMPARE(offered, expected);
}

void TestAppFiles::theApplicationComesFirstWithItsRecordedSize() {
    Sandbox sandbox;
    const AppInfo app = ofSource(QStringLiteral("package"));
    const std::vector<FoundFile> found = RelatedFilesFinder::find(app, {app});
    // front() on an empty vector is undefined, and a failed QVERIFY returns from the test before
    // that.
    QVERIFY(!found.empty());
    QCOMPARE(found.front().url, app.url);
    QCOMPARE(found.front().group, QStringLiteral("Application"));
    // The manager's record, not the few bytes of its launcher entry.
    QCOMPARE(found.front().size, std::int64_t{1000});
}

QTEST_GUILESS_MAIN(TestAppFiles)
#include "test_appfiles.moc"
