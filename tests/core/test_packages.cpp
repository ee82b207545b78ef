/*
 * Asks the package source what it lists, finds, sees running and can remove, and checks the
 * answers. The listing tests follow one path: a Sandbox gives a system root, PackageFixture writes
 * desktop entries and dpkg records below it, apps() or find() reads them, and the resulting
 * AppInfo is compared field by field. The removal tests go from no PackageKit, through hand-made
 * PackageKit answers, to a real package removed over a private system bus. That last test also
 * starts this same program as a child, which is why main() looks at its arguments before Qt Test
 * does.
 */
#include "PackageFixture.h"
#include "Process.h"
#include "Sandbox.h"
#include "TestGuards.h"
#include "apps/linux/PackageSource.h"
#include "fs/Reading.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using Package = PackageFixture::Package;
using Removal = AppSources::Removal;

// Makes the enum usable as a test column in errorMapping_data(). The macro specialises a Qt
// template, so it has to stand outside the unnamed namespace and before the first use.
Q_DECLARE_METATYPE(AppSources::Removal)

namespace {

// The package source the list holds.
AppSources::Source& packages() {
    return AppSources::packageSource();
}

// Compared word for word in withoutPackageKit() and at the end of realPackageKit(), so a change to
// the program's wording has to be made here too.
const QString kNoPackageKit = QStringLiteral("Packages cannot be removed from here because PackageKit is not running.");

// Plan and uninstall run on pool threads in the program; so they do here.
template<typename Function>
auto onWorker(Function function) {
    // The async policy forces a new thread; without it the call could be deferred and run on this
    // thread inside get(). Since get() waits, lambdas may capture the caller's locals by
    // reference.
    return std::async(std::launch::async, function).get();
}

// Returns a copy of the first match, so callers may pass the temporary list that apps() returns
// and go on using the result.
std::optional<AppInfo> byId(const std::vector<AppInfo>& apps, const QString& id) {
    for (const AppInfo& app : apps) {
        if (app.bundleID == id)
            return app;
    }
    return std::nullopt;
}

// Sorted, so a comparison does not depend on the order of the listing; expected lists must
// therefore be written in sorted order as well.
QStringList idsOf(const std::vector<AppInfo>& apps) {
    QStringList ids;
    for (const AppInfo& app : apps)
        ids.append(app.bundleID);
    ids.sort();
    return ids;
}

// Asks the machine's own dpkg database, not the source under test, so it is an independent witness
// of what a removal did.
bool installed(const QString& package) {
    const ProcessRun run =
        runProcess(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), package});
    // Both halves are needed: an unknown package makes dpkg-query fail, while one removed with its
    // configuration kept still succeeds but reports "deinstall ok config-files".
    return run.exitCode == 0 && run.out.contains("install ok installed");
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and calls a test once for each
// row that the function of the same name ending in _data() adds.
class TestPackages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One package owning one entry: whether it is listed, and what the listing says of it.
    void listing_data() {
        // Each row must stream its values in this order and with these types. A bare string
        // literal is stored as a QString, which is why entry contents are always built as a
        // QByteArray.
        QTest::addColumn<QString>("packageName");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<bool>("essential");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("aliases");
        QTest::addColumn<bool>("required");

        // dpkg's three status words: what is wanted, a flag, and the state reached. The rows for
        // half-installed and removed packages change these words and leave the entry alone.
        const QString ok = QStringLiteral("install ok installed");
        const QString optional = QStringLiteral("optional");
        // Ends with a newline, so rows can append further keys, or a whole further group, to the
        // same entry.
        const QByteArray plain = "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor %F\n";
        QTest::newRow("owned application")
            << "editor" << ok << optional << false << plain << true << "Editor" << QStringList{"editor"} << false;
        // The appended key falls into the [Desktop Entry] group, since that is the only group in
        // the plain entry.
        QTest::newRow("NoDisplay") << "editor" << ok << optional << false << plain + "NoDisplay=true\n"
                                   << false << QString() << QStringList() << false;
        QTest::newRow("Hidden") << "editor" << ok << optional << false << plain + "Hidden=true\n"
                                << false << QString() << QStringList() << false;
        QTest::newRow("NoDisplay=false is shown") << "editor" << ok << optional << false << plain + "NoDisplay=false\n"
                                                  << true << "Editor" << QStringList{"editor"} << false;
        // The entry is complete and has a name; its Type alone keeps it out of the list.
        QTest::newRow("a link, not an application")
            << "editor" << ok << optional << false << QByteArray("[Desktop Entry]\nType=Link\nName=Site\nURL=x\n")
            << false << QString() << QStringList() << false;
        // Has every key an application needs, but under an action's group. Without a [Desktop
        // Entry] group there is nothing to list.
        QTest::newRow("keys of another group only")
            << "editor" << ok << optional << false
            << QByteArray("[Desktop Action new]\nType=Application\nName=New\nExec=editor\n") << false << QString()
            << QStringList() << false;
        // If keys were read past the end of their group, the name would become "Other" and
        // NoDisplay would hide the application.
        QTest::newRow("an action group after the entry does not count")
            << "editor" << ok << optional << false << plain + "[Desktop Action x]\nName=Other\nNoDisplay=true\n"
            << true << "Editor" << QStringList{"editor"} << false;
        // The length is given because the first byte is a null, at which a plain literal would
        // end: three odd bytes, "[Desk" and one more byte make 9.
        QTest::newRow("binary junk") << "editor" << ok << optional << false << QByteArray("\x00\xff\xfe[Desk\x01", 9)
                                     << false << QString() << QStringList() << false;
        // The first two status words are as for an installed package; only the third, the state,
        // differs, and that is enough to leave it out.
        QTest::newRow("package half installed") << "editor"
                                                << "install ok half-installed" << optional << false << plain << false
                                                << QString() << QStringList() << false;
        QTest::newRow("package removed, its configuration kept")
            << "editor"
            << "deinstall ok config-files" << optional << false << plain << false << QString() << QStringList()
            << false;
        // The essential flag alone makes the application required: the priority is still optional.
        QTest::newRow("essential") << "editor" << ok << optional << true << plain << true << "Editor"
                                   << QStringList{"editor"} << true;
        // Of the priorities tried here, required and important make an application required, while
        // standard and optional do not.
        QTest::newRow("priority required")
            << "editor" << ok << "required" << false << plain << true << "Editor" << QStringList{"editor"} << true;
        QTest::newRow("priority important")
            << "editor" << ok << "important" << false << plain << true << "Editor" << QStringList{"editor"} << true;
        QTest::newRow("priority standard")
            << "editor" << ok << "standard" << false << plain << true << "Editor" << QStringList{"editor"} << false;
        // Only the package name differs from the first row, so it is the name nautilus that makes
        // the application required.
        QTest::newRow("part of the desktop")
            << "nautilus" << ok << optional << false << plain << true << "Editor" << QStringList{"editor"} << true;
        // The quotes keep the space inside one word, so the program is /opt/My App/bin/my-app and
        // its last path component, my-app, becomes the alias. Splitting at every space would give
        // "My" instead.
        QTest::newRow("quoted executable with spaces, field codes dropped")
            << "editor" << ok << optional << false
            << QByteArray("[Desktop Entry]\nType=Application\nName=My App\nExec=\"/opt/My App/bin/my-app\" --new %U\n")
            << true << "My App" << QStringList{"my-app"} << false;
        // Two layers of escaping. The file holds a\\"b inside the quotes; reading the value turns
        // the double backslash into one, giving a\"b, and unquoting then gives a"b. The path is
        // /opt/a"b/run-it, hence run-it. Skipping the first layer would end the quotes too early.
        QTest::newRow("escaped quote inside quotes")
            << "editor" << ok << optional << false
            << QByteArray("[Desktop Entry]\nType=Application\nName=Q\nExec=\"/opt/a\\\\\"b/run-it\" %f\n") << true
            << "Q" << QStringList{"run-it"} << false;
        // The leading %k is dropped as a field code, and the next word is taken as the program.
        QTest::newRow("field code first is not the executable")
            << "editor" << ok << optional << false
            << QByteArray("[Desktop Entry]\nType=Application\nName=F\nExec=%k tool\n") << true << "F"
            << QStringList{"tool"} << false;
        // A doubled percent sign stands for one, so 100%%tool becomes 100%tool while %u is
        // dropped. The executable's name comes before the window class in the aliases.
        QTest::newRow("percent sign kept, StartupWMClass added")
            << "editor" << ok << optional << false
            << QByteArray("[Desktop Entry]\nType=Application\nName=P\nExec=100%%tool %u\nStartupWMClass=ToolWindow\n")
            << true << "P" << QStringList{"100%tool", "ToolWindow"} << false;
        // The opening quote is never closed, so no program can be read from Exec. The application
        // stays listed and still gets its alias from StartupWMClass.
        QTest::newRow("broken quoting gives no executable")
            << "editor" << ok << optional << false
            << QByteArray("[Desktop Entry]\nType=Application\nName=B\nExec=\"/usr/bin/broken\nStartupWMClass=B\n")
            << true << "B" << QStringList{"B"} << false;
        // A \s in a value stands for a space: Two\sWords reads as "Two Words", and the Exec value
        // begins with spaces that must not count as an empty first word. The carriage returns at
        // the line ends must not stick to the group name or the values.
        QTest::newRow("escapes and spaces around the equals sign")
            << "editor" << ok << optional << false
            << QByteArray(
                   "# comment\n[Desktop Entry]\r\nType = Application\r\nName = Two\\sWords\r\nExec=\\s editor\r\n")
            << true << "Two Words" << QStringList{"editor"} << false;
        // Neither python3 from Exec nor java from StartupWMClass becomes an alias, since many
        // applications share them. The script behind the interpreter is not taken in its place, so
        // the list is empty.
        QTest::newRow("an interpreter is no name of the application")
            << "editor" << ok << optional << false
            << QByteArray("[Desktop Entry]\nType=Application\nName=E\nExec=python3 /usr/share/editor/main.py\n"
                          "StartupWMClass=java\n")
            << true << "E" << QStringList() << false;
        // env and its assignment are passed over, which leads to sh; a shell names no application,
        // and its -c argument is not searched for one. Wine is dropped from the window class in
        // the same way.
        QTest::newRow("nor is env or a shell before the program")
            << "editor" << ok << optional << false
            << QByteArray("[Desktop Entry]\nType=Application\nName=E\nExec=env A=1 sh -c \"editor\"\n"
                          "StartupWMClass=Wine\n")
            << true << "E" << QStringList() << false;
        // After env, the option -u takes X as its argument and A=1 is an assignment, so three
        // words are passed over before editor is reached.
        QTest::newRow("the program after env")
            << "editor" << ok << optional << false
            << QByteArray("[Desktop Entry]\nType=Application\nName=E\nExec=env -u X A=1 editor %F\n") << true << "E"
            << QStringList{"editor"} << false;
        // The name comes from the entry's file name without its suffix: listing() writes each
        // row's entry as editor.desktop.
        QTest::newRow("no name falls back to the desktop id")
            << "editor" << ok << optional << false << QByteArray("[Desktop Entry]\nType=Application\nExec=editor\n")
            << true << "editor" << QStringList{"editor"} << false;
    }
    // Builds a database with a single package from the row, so the listing can hold one
    // application or none.
    void listing() {
        QFETCH(QString, packageName);
        QFETCH(QString, status);
        QFETCH(QString, priority);
        QFETCH(bool, essential);
        QFETCH(QByteArray, entry);
        QFETCH(bool, listed);
        QFETCH(QString, name);
        QFETCH(QStringList, aliases);
        QFETCH(bool, required);

        // Declared before the fixture, which writes below its root, so the sandbox also outlives
        // it.
        Sandbox sandbox;
        PackageFixture fixture(sandbox.systemRoot());
        Package package;
        package.name = packageName.toStdString();
        package.status = status.toStdString();
        package.priority = priority.toStdString();
        package.essential = essential;
        // The returned path starts at the system root, without the sandbox in front, which is the
        // form a dpkg file list holds.
        const std::string path = fixture.writeEntry("editor.desktop", entry.toStdString());
        // /usr/bin/editor is only named in the list and never written to disk: neither the listing
        // nor the aliases depend on the program being there.
        fixture.addPackage(package, {path, "/usr/bin/editor"});

        const std::vector<AppInfo> apps = packages().apps();
        QCOMPARE(apps.size(), listed ? 1U : 0U);
        // Rows that are not listed end here, before front() would be called on an empty vector;
        // their remaining columns are placeholders.
        if (!listed)
            return;
        const AppInfo& app = apps.front();
        QCOMPARE(app.name, name);
        QCOMPARE(app.aliases, aliases);
        QCOMPARE(app.required, required);
        // The manager's id is the package name, not the desktop id: in the nautilus row the entry
        // is still editor.desktop.
        QCOMPARE(app.managerID, packageName);
        QCOMPARE(app.source, AppSource::package);
    }

    // Everything one listing says of a package, and which entries it leaves out.
    void record() {
        // Six entries go in and three applications come out. Each of the other three breaks one
        // condition: its file is missing, no package owns it, or it lies outside the applications
        // folders.
        Sandbox sandbox;
        PackageFixture fixture(sandbox.systemRoot());
        Package gimp;
        gimp.name = "gimp";
        gimp.version = "2.10.34-1+deb12u2";
        gimp.installedSize = "21317";
        // The file list ties together what the listing needs: the entry itself, the program, the
        // metainfo and the icon. The entry's own Name is the long one, so the short name expected
        // below can only come from the metainfo.
        fixture.addPackage(gimp,
                           {fixture.writeEntry("gimp.desktop", "[Desktop Entry]\nType=Application\nName=GNU Image "
                                                               "Manipulation Program\nExec=/usr/bin/gimp-2.10 %U\n"
                                                               "Icon=gimp\nStartupWMClass=gimp-2.10\n"),
                            "/usr/bin/gimp-2.10", "/usr/share/metainfo/gimp.metainfo.xml",
                            "/usr/share/icons/hicolor/256x256/apps/gimp.png"});
        // Offers three names: a German one, a plain one and one nested in the summary. Only a
        // plain name directly below the component counts, so the answer is "GIMP".
        fixture.write("/usr/share/metainfo/gimp.metainfo.xml",
                      "<?xml version=\"1.0\"?>\n<component type=\"desktop-application\">\n  <id>gimp.desktop</id>\n"
                      "  <name xml:lang=\"de\">GIMP auf Deutsch</name>\n  <name>GIMP</name>\n"
                      "  <summary><name>not this</name></summary>\n</component>\n");
        // The content is no real image, since the icon is chosen by its path alone. The 48x48 file
        // written next is the smaller candidate that must lose.
        const Path icon = fixture.write("/usr/share/icons/hicolor/256x256/apps/gimp.png", "png");
        fixture.write("/usr/share/icons/hicolor/48x48/apps/gimp.png", "png");
        // The times of this file decide lastUsed, so it has to exist on disk, unlike the programs
        // of the other packages here.
        const Path executable = fixture.write("/usr/bin/gimp-2.10", "#!/bin/sh\n");
        ::chmod(executable.c_str(), 0755);
        const Date modified = Date(std::chrono::seconds(1700000000));
        // Run well after it was installed: setting the times makes its change time now.
        const Date accessed =
            std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()) + std::chrono::days(1);
        // The access time lies a day after the change time that this call causes, so it counts as
        // a real use. It was cut to whole seconds so that the exact comparison below does not
        // depend on the file system's precision.
        Sandbox::setTimes(executable, accessed, modified);

        // An appdata file names it when no metainfo does; Multi-Arch: same lists go by "name:arch".
        Package viewer;
        viewer.name = "viewer";
        viewer.multiArchSame = true;
        // A size that cannot be parsed has to give no size at all rather than zero; checked below
        // as nullopt.
        viewer.installedSize = "not a number";
        fixture.addPackage(viewer,
                           {fixture.writeEntry("org.example.Viewer.desktop",
                                               "[Desktop Entry]\nType=Application\nName=viewer\nExec=viewer\n")});
        // The package's file list does not name this file and the component has no id, so what
        // ties it to the entry is the file name: the desktop id with .appdata.xml after it.
        fixture.write("/usr/share/metainfo/org.example.Viewer.appdata.xml",
                      "<component><name>Viewer</name></component>");
        // An entry in a folder below applications/ has the folder in its desktop id.
        Package old;
        // The folder is joined to the name with a hyphen, so kde4/old.desktop gets the id
        // kde4-old.
        old.name = "old-app";
        fixture.addPackage(old, {"/usr/share/applications/kde4/old.desktop"});
        fixture.write("/usr/share/applications/kde4/old.desktop",
                      "[Desktop Entry]\nType=Application\nName=Old\nExec=old\n");
        // Listed by a package but missing from the disk, and on the disk but owned by nothing.
        Package missing;
        missing.name = "missing";
        fixture.addPackage(missing, {"/usr/share/applications/missing.desktop"});
        // The returned path is not given to any package, which is what leaves this entry without
        // an owner.
        fixture.writeEntry("stray.desktop", "[Desktop Entry]\nType=Application\nName=Stray\nExec=stray\n");
        // A file of the package outside the applications folders is no launcher.
        Package docs;
        docs.name = "docs";
        fixture.addPackage(docs, {"/usr/share/doc/docs/example.desktop"});
        fixture.write("/usr/share/doc/docs/example.desktop", "[Desktop Entry]\nType=Application\nName=Doc\nExec=doc\n");

        const std::vector<AppInfo> apps = packages().apps();
        // Also guards the lookups below: a failed comparison leaves the test here, so byId() finds
        // the ids that are dereferenced next.
        QCOMPARE(idsOf(apps), (QStringList{"gimp", "kde4-old", "org.example.Viewer"}));

        const AppInfo app = *byId(apps, QStringLiteral("gimp"));
        // The url is the entry's real place on disk, with the sandbox's root in front, unlike the
        // path in the package's file list.
        QCOMPARE(app.url, sandbox.systemRoot() / "usr/share/applications/gimp.desktop");
        QCOMPARE(app.source, AppSource::package);
        QCOMPARE(app.managerID, QStringLiteral("gimp"));
        QCOMPARE(app.name, QStringLiteral("GIMP"));
        QCOMPARE(app.version, QStringLiteral("2.10.34-1+deb12u2"));
        // Installed-Size counts KiB: 21317 times 1024 is 21828608 bytes.
        QCOMPARE(app.size, std::optional<std::int64_t>(21317LL * 1024));
        QCOMPARE(app.icon, icon);
        // Exec and StartupWMClass both give gimp-2.10, and the name is kept once.
        QCOMPARE(app.aliases, (QStringList{"gimp-2.10"}));
        QCOMPARE(app.lastUsed, std::optional<Date>(accessed));
        QVERIFY(!app.required);

        const AppInfo viewerApp = *byId(apps, QStringLiteral("org.example.Viewer"));
        QCOMPARE(viewerApp.name, QStringLiteral("Viewer"));
        QCOMPARE(viewerApp.managerID, QStringLiteral("viewer"));
        QCOMPARE(viewerApp.size, std::nullopt);
        // The viewer's entry has no Icon key, and its program was never written to disk, so there
        // is neither an icon nor a last use to report.
        QCOMPARE(viewerApp.icon, Path());
        QCOMPARE(viewerApp.lastUsed, std::nullopt);

        // Used no later than it was installed: nothing to tell.
        Sandbox::setTimes(executable, modified, modified);
        // The list is asked for again after the times changed, so the source must read them anew
        // and not answer from the earlier listing.
        QCOMPARE(byId(packages().apps(), QStringLiteral("gimp"))->lastUsed, std::nullopt);
        // Unpacked by dpkg: the access time is the moment of unpacking, the modification time the old one.
        Sandbox::setTimes(executable, std::chrono::system_clock::now(), modified);
        // Comparing with the modification time alone would report a use here, as the access time
        // is far later. It lies at about the file's change time, though, so it tells of the
        // unpacking only.
        QCOMPARE(byId(packages().apps(), QStringLiteral("gimp"))->lastUsed, std::nullopt);
    }

    // Which file an Icon= value leads to (paths below the system root; empty: none).
    void icons_data() {
        // The files are created in the order given. Several rows put the winner last or in the
        // middle, so being found first is not enough.
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");

        const QString hicolor = QStringLiteral("/usr/share/icons/hicolor/");
        QTest::newRow("scalable before any png")
            << "app" << QStringList{hicolor + "256x256/apps/app.png", hicolor + "scalable/apps/app.svg"}
            << hicolor + "scalable/apps/app.svg";
        QTest::newRow("largest png") << "app"
                                     << QStringList{hicolor + "48x48/apps/app.png", hicolor + "256x256/apps/app.png",
                                                    hicolor + "128x128/apps/app.png"}
                                     << hicolor + "256x256/apps/app.png";
        // Size times scale decides: 128 times 2 is 256 pixels, more than 192, although the
        // folder's first number is smaller.
        QTest::newRow("scaled folder counts its pixels")
            << "app" << QStringList{hicolor + "192x192/apps/app.png", hicolor + "128x128@2/apps/app.png"}
            << hicolor + "128x128@2/apps/app.png";
        // The theme is searched first whatever the size, so even a 16 pixel icon there beats the
        // one in pixmaps.
        QTest::newRow("hicolor before pixmaps")
            << "app" << QStringList{"/usr/share/pixmaps/app.png", hicolor + "16x16/apps/app.png"}
            << hicolor + "16x16/apps/app.png";
        // An .xpm is accepted in pixmaps, and the other file there shows that the name has to
        // match.
        QTest::newRow("pixmaps when hicolor has none")
            << "app" << QStringList{"/usr/share/pixmaps/app.xpm", "/usr/share/pixmaps/other.png"}
            << "/usr/share/pixmaps/app.xpm";
        QTest::newRow("local data folder too")
            << "app" << QStringList{"/usr/local/share/icons/hicolor/64x64/apps/app.png"}
            << "/usr/local/share/icons/hicolor/64x64/apps/app.png";
        // The extension is taken off before the search; otherwise app.png.png would be looked for.
        QTest::newRow("name given with its extension")
            << "app.png" << QStringList{hicolor + "32x32/apps/app.png"} << hicolor + "32x32/apps/app.png";
        // Only a known image extension may be cut. Treating .App as one would search for
        // org.example and find nothing.
        QTest::newRow("dotted name is not an extension")
            << "org.example.App" << QStringList{hicolor + "32x32/apps/org.example.App.png"}
            << hicolor + "32x32/apps/org.example.App.png";
        // The icon does exist in both places, but Adwaita is not hicolor, and "big" is not a size
        // that could be ranked.
        QTest::newRow("other themes and odd folders are not searched")
            << "app" << QStringList{"/usr/share/icons/Adwaita/64x64/apps/app.png", hicolor + "big/apps/app.png"}
            << QString();
        QTest::newRow("absolute path that exists")
            << "/opt/app/icon.png" << QStringList{"/opt/app/icon.png"} << "/opt/app/icon.png";
        QTest::newRow("absolute path that does not") << "/opt/app/gone.png" << QStringList() << QString();
        // The file in pixmaps is there so that /usr/share exists and the path has a real folder to
        // climb from. The path must not lead out of the system root to the machine's own files.
        QTest::newRow("absolute path climbing out")
            << "/usr/share/../../../etc/passwd" << QStringList{"/usr/share/pixmaps/x.png"} << QString();
        // The file that the value would reach from the icons folder is created, so an empty answer
        // means the value was refused and not merely that nothing was there.
        QTest::newRow("relative path") << "../pixmaps/app" << QStringList{"/usr/share/pixmaps/app.png"} << QString();
        QTest::newRow("no such icon") << "nothing" << QStringList{hicolor + "48x48/apps/app.png"} << QString();
    }
    void icons() {
        QFETCH(QString, icon);
        QFETCH(QStringList, files);
        QFETCH(QString, expected);

        Sandbox sandbox;
        PackageFixture fixture(sandbox.systemRoot());
        // Written before the listing is asked for, and owned by no package: icons are looked up on
        // disk, not in the package's file list.
        for (const QString& file : files)
            fixture.write(file.toStdString(), "image");
        Package package;
        package.name = "app";
        fixture.addPackage(package,
                           {fixture.writeEntry("app.desktop", "[Desktop Entry]\nType=Application\nName=App\nIcon=" +
                                                                  icon.toStdString() + "\nExec=app\n")});
        const std::vector<AppInfo> apps = packages().apps();
        QCOMPARE(apps.size(), 1U);
        // The leading slash is cut off because joining a path with an absolute one drops the left
        // side, and the sandbox's root would be lost.
        QCOMPARE(apps.front().icon, expected.isEmpty() ? Path() : sandbox.systemRoot() / expected.mid(1).toStdString());
    }

    // A broken database gives a calm answer: what can be read is listed, the rest is not.
    void brokenDatabase_data() {
        // The damage words are matched literally in brokenDatabase(), whose chain has no final
        // else. A new row needs a branch there, or it runs on an undamaged database that lists
        // both applications.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("no status file") << "no status" << QStringList();
        QTest::newRow("status is junk") << "junk status" << QStringList();
        QTest::newRow("status is a folder") << "status folder" << QStringList();
        QTest::newRow("no info folder") << "no info" << QStringList();
        // Opening a pipe for reading normally waits for a writer, and there is none here. That an
        // answer comes at all shows the source does not wait on it.
        QTest::newRow("a list is a pipe") << "list pipe" << QStringList{"good"};
        QTest::newRow("a list is a folder") << "list folder" << QStringList{"good"};
        QTest::newRow("an entry is a folder") << "entry folder" << QStringList{"good"};
        QTest::newRow("an entry is a pipe") << "entry pipe" << QStringList{"good"};
        // Both applications are expected: the end of the file has to close the last record just as
        // a blank line would.
        QTest::newRow("status cut off without a last newline") << "cut status" << QStringList{"bad", "good"};
    }
    void brokenDatabase() {
        QFETCH(QString, damage);
        QFETCH(QStringList, expected);

        Sandbox sandbox;
        PackageFixture fixture(sandbox.systemRoot());
        // The package that stays whole in the rows for a single list or entry: damage done to
        // "bad" must not take this one out of the listing.
        Package good;
        good.name = "good";
        fixture.addPackage(good,
                           {fixture.writeEntry("good.desktop", "[Desktop Entry]\nType=Application\nName=G\nExec=g\n")});
        Package bad;
        bad.name = "bad";
        const std::string badEntry = "/usr/share/applications/bad.desktop";
        fixture.addPackage(bad, {badEntry});
        fixture.write(badEntry, "[Desktop Entry]\nType=Application\nName=B\nExec=b\n");
        // The three places that get damaged: the status file shared by all packages, one package's
        // file list, and one entry on disk.
        const Path status = fixture.dpkg() / "status";
        const Path badList = fixture.dpkg() / "info/bad.list";
        const Path badFile = sandbox.systemRoot() / badEntry.substr(1);

        if (damage == QLatin1String("no status")) {
            std::filesystem::remove(status);
        } else if (damage == QLatin1String("junk status")) {
            // The line naming the package starts with a space, so it continues the line before and
            // is no field of its own. The status after it therefore belongs to no package, and
            // nothing is listed.
            static const char junk[] = "\xff\x00Package\n:::\n\n\n Package: good\nStatus: install ok installed\n";
            // Given by length, because the second byte is a null at which a plain string would
            // stop. The 1 taken off is the literal's closing null.
            Sandbox::makeText(status, std::string_view(junk, sizeof junk - 1));
        } else if (damage == QLatin1String("status folder")) {
            std::filesystem::remove(status);
            std::filesystem::create_directory(status);
        } else if (damage == QLatin1String("no info")) {
            // The status file still names both packages as installed, but without file lists no
            // entry has a known owner.
            std::filesystem::remove_all(fixture.dpkg() / "info");
        } else if (damage == QLatin1String("list pipe")) {
            std::filesystem::remove(badList);
            // The result is checked because a pipe that could not be made would leave a missing
            // list, which may well give the same answer and so prove nothing about pipes.
            QCOMPARE(::mkfifo(badList.c_str(), 0644), 0);
        } else if (damage == QLatin1String("list folder")) {
            std::filesystem::remove(badList);
            std::filesystem::create_directory(badList);
        } else if (damage == QLatin1String("entry folder")) {
            std::filesystem::remove(badFile);
            std::filesystem::create_directory(badFile);
        } else if (damage == QLatin1String("entry pipe")) {
            std::filesystem::remove(badFile);
            QCOMPARE(::mkfifo(badFile.c_str(), 0644), 0);
        } else if (damage == QLatin1String("cut status")) {
            // Reads up to 1 MiB (1 shifted left by 20 is 1048576 bytes), which is ample for two
            // records. Every newline at the end goes, so the last field is left without a line end
            // and its record without a closing blank line.
            std::string text = *FileSystem::readFile(status, 1 << 20);
            while (!text.empty() && text.back() == '\n')
                text.pop_back();
            Sandbox::makeText(status, text);
        }
        QCOMPARE(idsOf(packages().apps()), expected);
    }

    // A desktop id, a package name or an entry's path finds the application; anything else nothing.
    void find() {
        // The desktop id, the package name, the shown name and the program's name are all
        // different here, so each text below tries one key only.
        Sandbox sandbox;
        PackageFixture fixture(sandbox.systemRoot());
        Package package;
        package.name = "image-viewer";
        const std::string path = fixture.writeEntry("org.example.Viewer.desktop",
                                                    "[Desktop Entry]\nType=Application\nName=Viewer\nExec=viewer\n");
        fixture.addPackage(package, {path});
        const Path url = sandbox.systemRoot() / path.substr(1);

        // The last spelling has a "./" inside it and must still lead to the same url, so paths
        // cannot simply be compared as text.
        for (const QString& text :
             {QStringLiteral("org.example.Viewer"), QStringLiteral("image-viewer"),
              QString::fromStdString(url.native()),
              QString::fromStdString((url.parent_path() / "./org.example.Viewer.desktop").native())}) {
            const std::optional<AppInfo> app = packages().find(text);
            QVERIFY2(app.has_value(), qPrintable(text));
            QCOMPARE(app->url, url);
        }
        // Not accepted are empty text, the shown name, the start of an id, the program's name, and
        // the entry's path without the sandbox's root, which is a different file on the machine.
        for (const QString& text : {QString(), QStringLiteral("Viewer"), QStringLiteral("org.example"),
                                    QString::fromStdString(path), QStringLiteral("viewer")})
            QVERIFY2(!packages().find(text).has_value(), qPrintable(text));
    }

    // Running means a process whose executable the package installed.
    void isRunning() {
        Sandbox sandbox;
        PackageFixture fixture(sandbox.systemRoot());
        EnvironmentValue path("PATH", "/usr/local/bin:/usr/bin:/bin");
        // A copy of its own below the sandbox's root, so other sleep processes on the machine are
        // not mistaken for the package's program.
        const Path sleeper = sandbox.systemRoot() / "usr/bin/brindlewick-sleeper";
        std::filesystem::create_directories(sleeper.parent_path());
        // The target folder has to exist first, hence the line before. The copy keeps the
        // permission bits, so it can be started.
        std::filesystem::copy_file("/bin/sleep", sleeper);
        Package package;
        package.name = "sleeper";
        fixture.addPackage(package, {fixture.writeEntry("sleeper.desktop", "[Desktop Entry]\nType=Application\nName=S\n"
                                                                           "Exec=brindlewick-sleeper %U\n"),
                                     "/usr/bin/brindlewick-sleeper"});
        // An application whose program is not running. It must stay so while the sleeper runs,
        // which shows that the answer is not the same for every package.
        Package other;
        other.name = "other";
        fixture.addPackage(other, {fixture.writeEntry("other.desktop", "[Desktop Entry]\nType=Application\nName=O\n"
                                                                       "Exec=brindlewick-other\n")});
        const std::optional<AppInfo> app = packages().find(QStringLiteral("sleeper"));
        QVERIFY(app.has_value());
        QVERIFY(packages().processes(*app).empty());

        QProcess process;
        process.start(QString::fromStdString(sleeper.native()), {QStringLiteral("60")});
        // Waits until the new process runs the sleeper. Before that, the child is still a copy of
        // this test program and would not be recognised.
        QVERIFY(process.waitForStarted());
        QVERIFY(!packages().processes(*app).empty());
        QVERIFY(packages().processes(*packages().find(QStringLiteral("other"))).empty());
        process.kill();
        // Collects the killed child, so that it does not linger as a dead process when the last
        // question is asked.
        process.waitForFinished();
        QVERIFY(packages().processes(*app).empty());
    }

    // Without PackageKit nothing can be removed, and the answer says so; a package the system needs
    // is refused before anyone is asked.
    void withoutPackageKit_data() {
        // Both rows must end in the same answer: no connection at all, and a connection on which
        // PackageKit cannot be reached.
        QTest::addColumn<bool>("withBus");
        QTest::newRow("no system bus at all") << false;
        QTest::newRow("a system bus without PackageKit") << true;
    }
    void withoutPackageKit() {
        QFETCH(bool, withBus);
        QTemporaryDir dir;
        // Points at a socket in a fresh folder where nothing listens, so the machine's own system
        // bus, and a PackageKit on it, is not asked by mistake.
        EnvironmentValue nowhere("DBUS_SYSTEM_BUS_ADDRESS",
                                 ("unix:path=" + dir.filePath("no-bus").toStdString()).c_str());
        // Optional, so that the bus is started in one row only and yet lives until the end of the
        // test.
        std::optional<PrivateSystemBus> bus;
        if (withBus) {
            bus.emplace();
            if (!bus->error().isEmpty())
                QSKIP(qPrintable(QStringLiteral("no private bus here (dbus-daemon from the dbus package): ") +
                                 bus->error()));
        }
        // Filled in by hand: the source, the package name and the url are all this test gives, and
        // neither a listing nor a sandbox is needed.
        AppInfo app;
        app.source = AppSource::package;
        app.managerID = QStringLiteral("some-editor");
        app.url = "/usr/share/applications/some-editor.desktop";

        const AppSources::Plan plan = onWorker([&] { return packages().plan(app); });
        QVERIFY(!plan.possible);
        QCOMPARE(plan.problem, kNoPackageKit);
        // The null pointer means that nobody follows the progress or can ask for a stop.
        // realPackageKit() passes the same where neither matters.
        QCOMPARE(onWorker([&] { return packages().uninstall(app, nullptr); }).status, AppSources::Removal::unavailable);

        app.required = true;
        const AppSources::Plan needed = onWorker([&] { return packages().plan(app); });
        QVERIFY(!needed.possible);
        QVERIFY2(needed.problem.contains(QLatin1String("system needs")), qPrintable(needed.problem));
        // Failed and not unavailable, although PackageKit is still missing: the check for a
        // required package comes before any attempt to reach it.
        QCOMPARE(onWorker([&] { return packages().uninstall(app, nullptr); }).status, AppSources::Removal::failed);

        // A name PackageKit must never be handed.
        app.required = false;
        app.managerID = QStringLiteral("-x;rm");
        QVERIFY(!onWorker([&] { return packages().plan(app); }).possible);
    }

    // How PackageKit's answers read as a removal's end: by the D-Bus error's name, the transaction's
    // error code and its exit, never by the words that come with them (which are the detail).
    void errorMapping_data() {
        // The first four columns make up a PackageKit::Answer and the last two are what it must
        // become. Integer types have to match exactly, which is why rows write 0u and cast
        // PackageKit's constants.
        QTest::addColumn<QString>("dbusError");
        QTest::addColumn<int>("errorCode"); // -1: none sent
        QTest::addColumn<uint>("exit");
        QTest::addColumn<QString>("words");
        QTest::addColumn<AppSources::Removal>("expected");
        QTest::addColumn<QString>("detail");
        // Held as uint, the type of the exit column, so that rows can stream them without a cast.
        const uint success = PackageKit::exitSuccess;
        const uint failed = PackageKit::exitFailed;
        QTest::addRow("finished") << "" << -1 << success << "" << Removal::removed << "";
        // In the rows with a D-Bus error the exit is 0, since no transaction got far enough to
        // report one. The error's name alone picks the status.
        QTest::addRow("not activatable") << "org.freedesktop.DBus.Error.ServiceUnknown" << -1 << 0u
                                         << "The name is not activatable" << Removal::unavailable
                                         << "The name is not activatable";
        // When no words came along, the name of the error serves as the detail, so the user is not
        // left with an empty reason.
        QTest::addRow("no system bus") << "org.freedesktop.DBus.Error.NoServer" << -1 << 0u << ""
                                       << Removal::unavailable << "org.freedesktop.DBus.Error.NoServer";
        QTest::addRow("left the bus") << "org.freedesktop.DBus.Error.NameHasNoOwner" << -1 << 0u << "stopped"
                                      << Removal::unavailable << "stopped";
        QTest::addRow("no reply") << "org.freedesktop.DBus.Error.NoReply" << -1 << 0u << "late" << Removal::unavailable
                                  << "late";
        QTest::addRow("could not be started") << "org.freedesktop.DBus.Error.Spawn.ChildExited" << -1 << 0u << "exited"
                                              << Removal::unavailable << "exited";
        // Refusals come under three names, from PackageKit, from polkit and from the bus itself,
        // and all three read as refused, not as failed.
        QTest::addRow("refused by policy") << "org.freedesktop.PackageKit.Transaction.RefusedByPolicy" << -1 << 0u
                                           << "policy" << Removal::refused << "policy";
        QTest::addRow("polkit's refusal")
            << "org.freedesktop.PolicyKit1.Error.NotAuthorized" << -1 << 0u << "no" << Removal::refused << "no";
        QTest::addRow("access denied") << "org.freedesktop.DBus.Error.AccessDenied" << -1 << 0u << "denied"
                                       << Removal::refused << "denied";
        QTest::addRow("another D-Bus error")
            << "org.freedesktop.DBus.Error.InvalidArgs" << -1 << 0u << "bad" << Removal::failed << "bad";
        // kNoEnd travels in the field for the D-Bus error and reads as failed, not as unavailable:
        // PackageKit was there, but its transaction did not end.
        QTest::addRow("did not stop when asked")
            << PackageKit::kNoEnd << -1 << 0u << "went on" << Removal::failed << "went on";
        // The error code is more exact than the exit: both this row and the next exit as failed,
        // yet they read as refused and gone.
        QTest::addRow("not authorized") << "" << int(PackageKit::errorNotAuthorized) << failed << "Failed to obtain"
                                        << Removal::refused << "Failed to obtain";
        QTest::addRow("not installed") << "" << int(PackageKit::errorPackageNotInstalled) << failed << "not there"
                                       << Removal::gone << "not there";
        QTest::addRow("transaction cancelled")
            << "" << int(PackageKit::errorTransactionCancelled) << uint(PackageKit::exitCancelled) << "stopped"
            << Removal::cancelled << "stopped";
        // The exit alone is enough; the row before has both the code and the exit.
        QTest::addRow("cancelled exit") << "" << -1 << uint(PackageKit::exitCancelled) << "" << Removal::cancelled
                                        << "";
        // A code that the mapping does not know falls back to failed and keeps the words that came
        // with it.
        QTest::addRow("unknown code") << "" << 999 << failed << "something new" << Removal::failed << "something new";
        QTest::addRow("cannot remove a system package") << "" << int(PackageKit::errorCannotRemoveSystemPackage)
                                                        << failed << "needed" << Removal::failed << "needed";
        // With neither a code nor words there is nothing to pass on, so a fixed sentence takes the
        // place of the detail.
        QTest::addRow("failed without a code")
            << "" << -1 << failed << "" << Removal::failed << "PackageKit could not finish the transaction.";
        // Words are never read for their meaning.
        QTest::addRow("a refusal's words, another code")
            << "" << 4 << failed << "Not authorized" << Removal::failed << "Not authorized";
        // The words speak of a lost connection, but the error's name is the general one, so this
        // is failed and not unavailable.
        QTest::addRow("a connection's words, another error")
            << "org.freedesktop.DBus.Error.Failed" << -1 << 0u << "Unable to connect to system bus" << Removal::failed
            << "Unable to connect to system bus";
    }
    void errorMapping() {
        QFETCH(QString, dbusError);
        QFETCH(int, errorCode);
        QFETCH(uint, exit);
        QFETCH(QString, words);
        QFETCH(AppSources::Removal, expected);
        QFETCH(QString, detail);
        PackageKit::Answer answer;
        answer.dbusError = dbusError;
        // A negative number leaves the code unset, which keeps "none sent" apart from every code
        // that could be sent.
        if (errorCode >= 0)
            answer.errorCode = uint(errorCode);
        answer.exit = exit;
        answer.detail = words;
        // Called on the class with a plain value, so the mapping is checked without a bus or a
        // daemon.
        const AppSources::ManagerResult result = AppSources::PackageSource::resultOf(answer);
        QCOMPARE(result.status, expected);
        QCOMPARE(result.detail, detail);
    }

    // The real thing: a package made here, installed with dpkg, listed, planned and removed through
    // packagekitd and polkitd on a private system bus.
    void realPackageKit() {
        // Skipped rather than failed, as the test changes the machine's real package database and
        // can do so only as root.
        if (::geteuid() != 0)
            QSKIP("needs root: it installs a package with dpkg and runs packagekitd and polkitd");
        if (PrivateSystemBus::packageKitDaemon().isEmpty() || PrivateSystemBus::polkitDaemon().isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QSKIP("needs the packages packagekit, polkitd, dbus-daemon and dpkg (make deps installs them)");

        const QString appPackage = QStringLiteral("brindlewick-test-app");
        const QString addonPackage = QStringLiteral("brindlewick-test-addon");
        // Purged however the test ends, the add-on first since it depends on the application.
        struct Purge {
            // The guard is set up before anything is installed, so a check that fails halfway
            // through still cleans up. dpkg's result is not looked at, since by then the packages
            // may already be gone.
            QStringList packages;
            ~Purge() { runProcess(QStringLiteral("dpkg"), QStringList{QStringLiteral("--purge")} + packages); }
        } purge{{addonPackage, appPackage}};

        QTemporaryDir dir;
        QString error;
        // Gives the path of the built package, or nothing with the reason in the error. The third
        // argument is the package it depends on, which is empty for the application.
        const std::optional<Path> appDeb =
            buildDeb(dir.path().toStdString(), appPackage.toStdString(), "",
                     {{"/usr/share/applications/brindlewick-test-app.desktop",
                       "[Desktop Entry]\nType=Application\nName=Brindlewick Test App\n"
                       "Exec=/usr/share/brindlewick-test-app/run %U\nIcon=brindlewick-test-app\n"},
                      {"/usr/share/brindlewick-test-app/run", "#!/bin/sh\nexit 0\n"},
                      {"/usr/share/icons/hicolor/scalable/apps/brindlewick-test-app.svg",
                       "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n"}},
                     error);
        QVERIFY2(appDeb, qPrintable(error));
        // Depends on the application, so removing the application has to take this one along. The
        // plans and answers below rest on that.
        const std::optional<Path> addonDeb =
            buildDeb(dir.path().toStdString(), addonPackage.toStdString(), appPackage.toStdString(),
                     {{"/usr/share/brindlewick-test-addon/README", "an add-on\n"}}, error);
        QVERIFY2(addonDeb, qPrintable(error));
        // Both files go to one dpkg call, so the add-on's dependency can be met by the application
        // installed with it.
        const ProcessRun install =
            runProcess(QStringLiteral("dpkg"), {QStringLiteral("-i"), QString::fromStdString(appDeb->native()),
                                                QString::fromStdString(addonDeb->native())});
        QVERIFY2(install.exitCode == 0, install.err.constData());

        // This test alone reads the machine's own dpkg database.
        EnvironmentValue root("BRINDLEWICK_SYSTEM_ROOT", std::nullopt);
        // The entry and the icon were installed below /usr/share, so that folder has to be
        // searched whatever the session's own value is.
        EnvironmentValue data("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
        const std::optional<AppInfo> app = byId(packages().apps(), appPackage);
        QVERIFY(app.has_value());
        QCOMPARE(app->managerID, appPackage);
        QCOMPARE(app->name, QStringLiteral("Brindlewick Test App"));
        QCOMPARE(app->version, QStringLiteral("1.0"));
        QCOMPARE(app->url, Path("/usr/share/applications/brindlewick-test-app.desktop"));
        QCOMPARE(app->icon, Path("/usr/share/icons/hicolor/scalable/apps/brindlewick-test-app.svg"));
        QCOMPARE(app->aliases, QStringList{QStringLiteral("run")});
        // The size is given in KiB, so 4 becomes 4096 bytes.
        QCOMPARE(app->size, std::optional<std::int64_t>(4 * 1024)); // the Installed-Size buildDeb writes
        QVERIFY(!app->required);

        PrivateSystemBus bus;
        QVERIFY2(bus.error().isEmpty(), qPrintable(bus.error()));
        // polkit is started first, because PackageKit turns to it to decide whether a caller may
        // remove a package.
        QVERIFY2(bus.startPolkit(), qPrintable(bus.error()));
        QVERIFY2(bus.startPackageKit(), qPrintable(bus.error()));

        // Kept until the last removal, where its list of further packages is handed back as what
        // the user agreed to.
        const AppSources::Plan plan = onWorker([&] { return packages().plan(*app); });
        QVERIFY2(plan.possible, qPrintable(plan.problem));
        QCOMPARE(plan.alsoRemoved, QStringList{addonPackage});
        QVERIFY(installed(appPackage)); // a plan removes nothing

        // Another user, with no agent to ask for the administrator's password, is refused by polkit.
        const ProcessRun asNobody =
            runProcess(QCoreApplication::applicationFilePath(), {QStringLiteral("--uninstall-as-nobody"), appPackage});
        // The child exits with 0 whatever became of the removal and prints the outcome; another
        // code means that it never got as far as asking.
        QVERIFY2(asNobody.exitCode == 0, asNobody.err.constData());
        QCOMPARE(asNobody.out.trimmed(), QByteArray("refused"));
        QVERIFY(installed(appPackage));

        // Asked to stop before PackageKit was given the removal: nothing is asked of it.
        {
            AppSources::UninstallProgress early;
            // Set before the call, so the source finds the request already there when it starts.
            early.cancelRequested.store(true);
            QCOMPARE(onWorker([&] { return packages().uninstall(*app, &early); }).status, Removal::cancelled);
            QVERIFY(installed(appPackage));
        }
        // Asked to stop the moment PackageKit has accepted the removal: it cancels the transaction, or
        // (past the point where it can) removes the package. Either way the answer says what happened.
        {
            AppSources::UninstallProgress started;
            // The hook holds a reference to this block's progress object and makes the stop arrive
            // at a fixed point instead of after a guessed delay.
            PackageKit::setRemovalStartedHook([&started] { started.cancelRequested.store(true); });
            const AppSources::ManagerResult stopped = onWorker([&] { return packages().uninstall(*app, &started); });
            // Taken away before the checks, since a failing check returns at once and would leave
            // the hook pointing at an object that no longer exists.
            PackageKit::setRemovalStartedHook({});
            QVERIFY2(stopped.status == Removal::cancelled || stopped.status == Removal::removed,
                     qPrintable(stopped.detail));
            // Checks the answer against dpkg: a cancelled removal must leave the package in place,
            // and a finished one must not.
            QCOMPARE(installed(appPackage), stopped.status == Removal::cancelled);
            if (stopped.status == Removal::removed) {
                // The blocks below need both packages installed, so they are put back if the
                // removal won the race.
                const ProcessRun again =
                    runProcess(QStringLiteral("dpkg"), {QStringLiteral("-i"), QString::fromStdString(appDeb->native()),
                                                        QString::fromStdString(addonDeb->native())});
                QVERIFY2(again.exitCode == 0, again.err.constData());
            }
        }

        // Confirmed with no other package named, while the add-on depends on it (a plan that changed
        // since it was shown): nothing goes, and the answer names what would go now.
        {
            AppSources::UninstallProgress unnamed;
            // An empty list agrees to the application alone. It is set on purpose: the block
            // before leaves the field untouched, and there the removal may go through.
            unnamed.agreedAlsoRemoved = QStringList();
            const AppSources::ManagerResult stopped = onWorker([&] { return packages().uninstall(*app, &unnamed); });
            QCOMPARE(stopped.status, Removal::failed);
            // Tells this failure apart from others, so a caller can show the new plan and ask
            // again.
            QVERIFY(stopped.planChanged);
            QCOMPARE(stopped.alsoRemoved, QStringList{addonPackage});
            QVERIFY2(stopped.detail.contains(addonPackage), qPrintable(stopped.detail));
            QVERIFY(installed(appPackage));
            QVERIFY(installed(addonPackage));
        }

        // Followed to the end, with the plan as confirmed: PackageKit's percentage comes through, and
        // the answer names the package that went with it.
        AppSources::UninstallProgress progress;
        // The same list that plan() gave, so what was agreed and what would go now are equal and
        // the removal may proceed.
        progress.agreedAlsoRemoved = plan.alsoRemoved;
        const AppSources::ManagerResult removed = onWorker([&] { return packages().uninstall(*app, &progress); });
        QVERIFY2(removed.status == AppSources::Removal::removed, qPrintable(removed.detail));
        QVERIFY(!removed.planChanged);
        QCOMPARE(removed.alsoRemoved, QStringList{addonPackage});
        QVERIFY(progress.percent.load() >= 0 && progress.percent.load() <= 100);
        QVERIFY(!installed(appPackage));
        QVERIFY(!installed(addonPackage));
        // Asked anew after the removal, so the listing must follow the changed dpkg database.
        QVERIFY(!byId(packages().apps(), appPackage));

        // PackageKit still runs here and answers that the package is not installed, which reads as
        // gone. Once the daemon is stopped below, the same call gives unavailable.
        QCOMPARE(onWorker([&] { return packages().uninstall(*app, nullptr); }).status, AppSources::Removal::gone);
        const AppSources::Plan again = onWorker([&] { return packages().plan(*app); });
        QVERIFY(!again.possible);
        QVERIFY2(again.problem.contains(QLatin1String("not installed")), qPrintable(again.problem));

        // Only the daemon goes; the bus stays. The source has to notice this on its next call and
        // not rely on having reached PackageKit earlier.
        QVERIFY2(bus.stopPackageKit(), "packagekitd did not leave the bus");
        const AppSources::Plan without = onWorker([&] { return packages().plan(*app); });
        QVERIFY(!without.possible);
        QCOMPARE(without.problem, kNoPackageKit);
        QCOMPARE(onWorker([&] { return packages().uninstall(*app, nullptr); }).status,
                 AppSources::Removal::unavailable);
    }
};

// Removes a package through PackageKit as the user "nobody" and prints how it ended; the real test
// runs this executable so for the refusal, since the bus knows a connection by the user who made it.
int uninstallAsNobody(int argc, char** argv) {
    constexpr uid_t kNobody = 65534;
    // The group is changed first, because a process that has given up root may no longer change
    // it. If either step fails the child stops here, as a removal tried as root would not test the
    // refusal.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
        return 2;
    // Created only after the change of user, so that no connection to the bus can have been made
    // as root.
    QCoreApplication application(argc, argv);
    AppInfo app;
    app.source = AppSource::package;
    // main() has checked that there are exactly three arguments, so this one exists.
    app.managerID = QString::fromLocal8Bit(argv[2]);
    const AppSources::ManagerResult result = packages().uninstall(app, nullptr);
    // Indexed by the numeric value of Removal, so the names must be kept in that enum's order and
    // extended along with it. The parent test compares the printed word.
    static const char* const names[] = {"removed", "refused", "gone", "unavailable", "failed", "cancelled"};
    std::printf("%s\n", names[static_cast<int>(result.status)]);
    return 0;
}

int main(int argc, char** argv) {
    // Checked before Qt Test sees the arguments, since it would reject an option it does not know.
    if (argc == 3 && std::string_view(argv[1]) == "--uninstall-as-nobody")
        return uninstallAsNobody(argc, argv);
    // Must exist before the tests run: realPackageKit() asks it for the path of this program in
    // order to start the child.
    QCoreApplication application(argc, argv);
    TestPackages test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_packages.moc"
