// AppImages where people keep them, read through libappimage from real images the tests build.
#include <appimage/appimage.h>

#include "AppImageFixture.h"
#include "Sandbox.h"
#include "apps/linux/Sources.h"
#include "fs/Entries.h"

#include <QProcess>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::optional<AppInfo> listed(const std::vector<AppInfo>& apps, const Path& url) {
    const auto found = std::find_if(apps.begin(), apps.end(), [&](const AppInfo& app) { return app.url == url; });
    return found == apps.end() ? std::nullopt : std::optional<AppInfo>(*found);
}

std::set<Path> filesBelow(const Path& root) {
    std::set<Path> files;
    std::error_code error;
    // Errors go into the error code instead of being thrown. A missing root gives the end iterator
    // at once and so an empty set. Links to folders are not descended into, and is_directory()
    // follows them, so they are left out as well.
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (error)
            break;
        if (!it->is_directory(error))
            files.insert(it->path());
    }
    return files;
}

// Ends a process started by a test, however the test ends.
class Running final {
public:
    // Leaving the environment out lets the program inherit the test's own. The constructor waits
    // until the program has started, so a test can check started() and then look for the process
    // straight away.
    Running(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment = {}) {
        if (!environment.isEmpty())
            m_process.setProcessEnvironment(environment);
        m_process.start(program, arguments);
        m_started = m_process.waitForStarted();
    }
    ~Running() {
        // Waiting after the kill collects the ended process before QProcess is destroyed. For a
        // process that has already ended both calls have no effect.
        m_process.kill();
        m_process.waitForFinished();
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    bool started() const { return m_started; }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    // Whether it ended within the time, and by SIGTERM (a polite request, not a kill).
    bool endsByTermination(int msecs) {
        // On Unix QProcess reports death by a signal as CrashExit and puts the signal's number in
        // exitCode(). A normal exit with that same number as its code is told apart by the status.
        // waitForFinished() gives false once the end has been noted, so this can be asked with
        // success just once.
        return m_process.waitForFinished(msecs) && m_process.exitStatus() == QProcess::CrashExit &&
               m_process.exitCode() == SIGTERM;
    }

private:
    QProcess m_process;
    bool m_started = false;
};

} // namespace

// The slots share no members: each builds its own Sandbox with real images in it and then asks
// AppImages about them. makeImage() and usual() stand outside the slots section, so Qt Test does
// not run them as tests.
class TestAppImages final : public QObject {
    Q_OBJECT

private:
    // Makes an image or fails the test.
    static bool makeImage(const Path& image, const AppImageFixture::Contents& contents) {
        // The reason is printed here, as the caller's QVERIFY can show no more than the failed
        // expression. This returns false and does not stop the test itself, so a call has to stand
        // in a QVERIFY.
        QByteArray why;
        const bool made = AppImageFixture::make(image, contents, &why);
        if (!made)
            qWarning("%s", why.constData());
        return made;
    }
    static AppImageFixture::Contents usual() {
        return AppImageFixture::usual(QStringLiteral("foo"), QStringLiteral("Foo App"), QStringLiteral("1.2"));
    }

private Q_SLOTS:
    void listsFromEachPlace_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("linkFrom"); // when set, the image lies elsewhere and this link is in the place
        QTest::addColumn<bool>("expected");
        QTest::addRow("~/Applications") << "Applications/Foo.AppImage"
                                        << "" << true;
        // ~/Applications is searched one folder deep, so Applications/Foo/Foo.AppImage is listed
        // and Applications/a/b/Foo.AppImage further down is not. ~/AppImages is searched without
        // its subfolders.
        QTest::addRow("a folder of its own in ~/Applications") << "Applications/Foo/Foo.AppImage"
                                                               << "" << true;
        QTest::addRow("~/AppImages") << "AppImages/Foo.AppImage"
                                     << "" << true;
        // The name has no extension here: an image is known by its content, not by its name.
        QTest::addRow("~/.local/bin") << ".local/bin/foo"
                                      << "" << true;
        QTest::addRow("~/bin") << "bin/Foo.AppImage"
                               << "" << true;
        // ~/Downloads is no searched place, as a later row shows, so the image is found through
        // the link alone.
        QTest::addRow("a link in ~/bin") << "Downloads/Foo.AppImage"
                                         << "bin/foo" << true;
        QTest::addRow("two folders down in ~/Applications") << "Applications/a/b/Foo.AppImage"
                                                            << "" << false;
        QTest::addRow("a folder of its own in ~/AppImages") << "AppImages/Foo/Foo.AppImage"
                                                            << "" << false;
        QTest::addRow("~/Downloads") << "Downloads/Foo.AppImage"
                                     << "" << false;
        QTest::addRow("hidden in ~/Applications") << "Applications/.Foo.AppImage"
                                                  << "" << false;
        // A link to an image counts, but a link to a folder is not followed, although a real
        // folder at Applications/Foo is searched.
        QTest::addRow("a link to a folder in ~/Applications") << "Elsewhere/Foo/Foo.AppImage"
                                                              << "Applications/Foo" << false;
    }
    void listsFromEachPlace() {
        QFETCH(QString, where);
        QFETCH(QString, linkFrom);
        QFETCH(bool, expected);
        Sandbox sandbox;
        const Path image = sandbox.home() / where.toStdString();
        QVERIFY(makeImage(image, usual()));
        Path found = image;
        // An image reached through a link is listed under the link's path: with bin/foo pointing
        // at Downloads/Foo.AppImage, the url is bin/foo. found holds that path for the checks
        // below.
        if (!linkFrom.isEmpty()) {
            found = sandbox.home() / linkFrom.toStdString();
            fs::create_directories(found.parent_path());
            // A link to the folder holding the image, or to the image itself.
            fs::create_symlink(where.endsWith(u"/Foo/Foo.AppImage") ? image.parent_path() : image, found);
        }

        const std::vector<AppInfo> apps = AppImages::apps();
        if (!expected) {
            QVERIFY(apps.empty());
            return;
        }
        QCOMPARE(apps.size(), std::size_t(1));
        const AppInfo& app = apps.front();
        QCOMPARE(app.url, found);
        QCOMPARE(app.source, AppSource::appImage);
        QCOMPARE(app.name, QStringLiteral("Foo App"));
        QCOMPARE(app.version, QStringLiteral("1.2"));
        QCOMPARE(app.bundleID, QStringLiteral("org.example.foo"));
        // Its names are its desktop id and its file name; what its Exec= and window class say is not.
        const QString stem = QString::fromStdString(found.filename().native()).remove(QStringLiteral(".AppImage"));
        // The file name comes from the path the image was found by, so the link bin/foo gives foo
        // where the image itself would give Foo. Order counts: the desktop id comes before the
        // file name.
        QCOMPARE(app.aliases, QStringList({QStringLiteral("org.example.foo"), stem}));
        // The size is the space allocated to image, not to found, so a link reports the size of
        // what it points to.
        QCOMPARE(app.size, std::optional<std::int64_t>(Sandbox::allocated(image)));
        QVERIFY(app.managerID.isEmpty());
        QVERIFY(!app.isManaged());
    }

    // What the image's own desktop entry says, in its different shapes.
    void readsTheImagesOwnEntry_data() {
        QTest::addColumn<QByteArray>("entry"); // empty: the image has none
        QTest::addColumn<bool>("entryIsLink"); // the root entry links to usr/share/applications
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("bundleID");
        QTest::addColumn<QStringList>("aliases");
        const QByteArray usualEntry = AppImageFixture::desktopEntry("Foo App", "1.2", "foo", "foo %U", "FooWin");
        // The names are the image's desktop id and file name, whatever its Exec= and window class say.
        const QStringList ownNames = {"org.example.foo", "Tool-x86_64"};
        QTest::addRow("plain") << usualEntry << false << "Foo App"
                               << "1.2"
                               << "org.example.foo" << ownNames;
        QTest::addRow("a link into usr/share") << usualEntry << true << "Foo App"
                                               << "1.2"
                                               << "org.example.foo" << ownNames;
        // With no entry there is no version and no id; the name and the single alias fall back to
        // the file name without .AppImage.
        QTest::addRow("none: the file's name") << QByteArray() << false << "Tool-x86_64"
                                               << ""
                                               << "" << QStringList{"Tool-x86_64"};
        // Name[de] stands first but is another key than Name, and the action group at the end has
        // a Name and an Exec of its own. Taking either would give Werkzeug or Other instead of
        // Tool.
        QTest::addRow("started through AppRun, localised name first")
            << QByteArray("[Desktop Entry]\nName[de]=Werkzeug\nName=Tool\nExec=AppRun\nIcon=tool\n"
                          "[Desktop Action New]\nName=Other\nExec=other\n")
            << false << "Tool"
            << ""
            << "org.example.foo" << ownNames;
        QTest::addRow("quoted program with a path")
            << QByteArray("[Desktop Entry]\nName=Tool\nExec=\"usr/bin/my tool\" --x\n") << false << "Tool"
            << ""
            << "org.example.foo" << ownNames;
    }
    void readsTheImagesOwnEntry() {
        QFETCH(QByteArray, entry);
        QFETCH(bool, entryIsLink);
        QFETCH(QString, name);
        QFETCH(QString, version);
        QFETCH(QString, bundleID);
        QFETCH(QStringList, aliases);
        Sandbox sandbox;
        AppImageFixture::Contents contents;
        contents.files["AppRun"] = "#!/bin/sh\n";
        if (!entry.isEmpty() && entryIsLink) {
            contents.files["usr/share/applications/org.example.foo.desktop"] = entry;
            contents.links["org.example.foo.desktop"] = "usr/share/applications/org.example.foo.desktop";
        } else if (!entry.isEmpty()) {
            contents.files["org.example.foo.desktop"] = entry;
        }
        // The file name differs from the names in the entries, so a check can tell which of the
        // two a value came from: Tool is the entry's, Tool-x86_64 is the file's.
        const Path image = sandbox.home() / "Applications/Tool-x86_64.AppImage";
        QVERIFY(makeImage(image, contents));

        const std::vector<AppInfo> apps = AppImages::apps();
        QCOMPARE(apps.size(), std::size_t(1));
        QCOMPARE(apps.front().name, name);
        QCOMPARE(apps.front().version, version);
        QCOMPARE(apps.front().bundleID, bundleID);
        QCOMPARE(apps.front().aliases, aliases);
    }

    // Only AppImages: a file merely named like one, another executable, a special file and a broken
    // image beside a good one.
    void listsOnlyImages() {
        Sandbox sandbox;
        const Path folder = sandbox.home() / "Applications";
        QVERIFY(makeImage(folder / "Good.AppImage", usual()));
        // Text has the right name but the wrong content, and Plain is a real executable without
        // being an image. Neither the name nor the executable format is enough.
        Sandbox::makeText(folder / "Text.AppImage", "#!/bin/sh\necho not an image\n");
        fs::copy_file("/bin/true", folder / "Plain.AppImage");
        // Opening a pipe for reading normally blocks until something opens it for writing, so a
        // scan that opened it like a plain file would hang the test here.
        QCOMPARE(::mkfifo((folder / "Pipe.AppImage").c_str(), 0644), 0);
        fs::create_symlink(folder / "Missing.AppImage", folder / "Dangling.AppImage");
        Sandbox::makeFile(sandbox.home() / "bin/empty", 0);
        QVERIFY(AppImageFixture::makeBroken(folder / "Garbage.AppImage"));
        // A real image cut short: its file system's superblock is there, the rest is not.
        QVERIFY(makeImage(sandbox.root() / "whole.AppImage", usual()));
        // whole.AppImage lies in the sandbox's root, outside the searched places, so its shortened
        // copy is listed and it is not.
        fs::copy_file(sandbox.root() / "whole.AppImage", folder / "Cut.AppImage");
        // The cut keeps the length of /bin/sleep and 120 bytes more. The length is read from the
        // system at hand, as it differs between machines.
        fs::resize_file(folder / "Cut.AppImage", fs::file_size("/bin/sleep") + 120);

        const std::vector<AppInfo> apps = AppImages::apps();
        std::set<Path> urls;
        for (const AppInfo& app : apps)
            urls.insert(app.url);
        // The broken ones carry the magic bytes, so they are AppImages; they have nothing to tell.
        QCOMPARE(urls,
                 (std::set<Path>{folder / "Good.AppImage", folder / "Garbage.AppImage", folder / "Cut.AppImage"}));
        // There is no entry to read in either image, and that must end in fallbacks rather than a
        // lost item: the name comes from the file name, the id stays empty and the icon has no
        // bytes.
        for (const char* broken : {"Garbage", "Cut"}) {
            const std::optional<AppInfo> app = listed(apps, folder / (std::string(broken) + ".AppImage"));
            QVERIFY(app);
            QCOMPARE(app->name, QString::fromLatin1(broken));
            QVERIFY(app->bundleID.isEmpty());
            QVERIFY(AppImages::iconData(*app).isEmpty());
        }
    }

    // One file found in several places and through a desktop entry is one application.
    void listsEachFileOnce() {
        Sandbox sandbox;
        const Path image = sandbox.home() / "Applications/Foo.AppImage";
        QVERIFY(makeImage(image, usual()));
        // With these links and the entry below, the file can be reached in four ways: in
        // ~/Applications, through two links and through Exec. The record kept has the path of the
        // real file, not of a link.
        Sandbox::makeSymlink(image, sandbox.home() / "bin/foo");
        Sandbox::makeSymlink(image, sandbox.home() / ".local/bin/foo");
        Sandbox::makeText(sandbox.dataHome() / "applications/foo.desktop",
                          "[Desktop Entry]\nName=Foo\nExec=" + image.native() + " %U\n");
        const std::vector<AppInfo> apps = AppImages::apps();
        QCOMPARE(apps.size(), std::size_t(1));
        QCOMPARE(apps.front().url, image);
    }

    // A desktop entry in the user's applications finds an image kept anywhere, by the keys that name it.
    void desktopEntryFindsImageElsewhere_data() {
        QTest::addColumn<QString>("folder"); // where the image lies, below the sandbox
        QTest::addColumn<QString>("lines");  // %1 is the image's path
        QTest::addColumn<bool>("expected");
        QTest::addRow("Exec") << "elsewhere"
                              << "Exec=%1 %U" << true;
        // Quotes keep the path whole. Without them, in the next row, the program ends at the space
        // and names the path up to "else", where no image lies.
        QTest::addRow("Exec quoted, a space in the path") << "else where"
                                                          << "Exec=\"%1\" --flag" << true;
        QTest::addRow("Exec not quoted, a space in the path") << "else where"
                                                              << "Exec=%1 --flag" << false;
        QTest::addRow("Exec after env") << "elsewhere"
                                        << "Exec=env GDK_BACKEND=x11 %1" << true;
        // TryExec and X-AppImage-Path hold a path and no command line, so a space needs no quotes
        // there.
        QTest::addRow("TryExec") << "else where"
                                 << "Exec=launcher\nTryExec=%1" << true;
        QTest::addRow("X-AppImage-Path") << "else where"
                                         << "Exec=launcher\nX-AppImage-Path=%1" << true;
        QTest::addRow("in another group only") << "elsewhere"
                                               << "Exec=launcher\n[Desktop Action Run]\nExec=%1" << false;
        QTest::addRow("a quote left open") << "elsewhere"
                                           << "Exec=\"%1 %U" << false;
        QTest::addRow("a bare name") << "elsewhere"
                                     << "Exec=Foo.AppImage" << false;
    }
    void desktopEntryFindsImageElsewhere() {
        QFETCH(QString, folder);
        QFETCH(QString, lines);
        QFETCH(bool, expected);
        Sandbox sandbox;
        // The image lies outside the searched places, so it can be listed through the entry alone.
        const Path image = sandbox.root() / folder.toStdString() / "Foo.AppImage";
        QVERIFY(makeImage(image, usual()));
        const Path entry = sandbox.dataHome() / "applications/vendor/foo.desktop";
        // arg() is called where %1 occurs, as QString warns about a missing marker, and the row
        // with the bare name has none. %U is not a numbered marker and stays as it is.
        Sandbox::makeText(entry,
                          ("[Desktop Entry]\nType=Application\nName=Foo\n" +
                           (lines.contains(u"%1") ? lines.arg(QString::fromStdString(image.native())) : lines) + "\n")
                              .toStdString());

        const std::vector<AppInfo> apps = AppImages::apps();
        QCOMPARE(listed(apps, image).has_value(), expected);
        QCOMPARE(apps.size(), std::size_t(expected ? 1 : 0));
        // find() takes the path of the desktop entry too, and has to agree with the list in each
        // row.
        const std::optional<AppInfo> found = AppImages::find(QString::fromStdString(entry.native()));
        QCOMPARE(found.has_value(), expected);
        if (expected) {
            QCOMPARE(found->url, image);
            // The entry says Foo and the image says Foo App: the image's own name wins.
            QCOMPARE(found->name, QStringLiteral("Foo App"));
        }
    }

    void findsByPath() {
        Sandbox sandbox;
        const Path image = sandbox.root() / "Downloads/Foo.AppImage";
        QVERIFY(makeImage(image, usual()));
        Sandbox::makeText(sandbox.root() / "Downloads/Text.AppImage", "not an image");

        const std::optional<AppInfo> app = AppImages::find(QString::fromStdString(image.native()));
        QVERIFY(app);
        QCOMPARE(app->url, image);
        QCOMPARE(app->bundleID, QStringLiteral("org.example.foo"));
        // A path relative to the working folder is made absolute.
        const Path previous = fs::current_path();
        // The working folder belongs to the whole process. Both relative lookups are done and the
        // old folder is set again before the next QVERIFY, which could return early and leave the
        // later tests in the wrong folder.
        fs::current_path(image.parent_path());
        const std::optional<AppInfo> relative = AppImages::find(QStringLiteral("Foo.AppImage"));
        const std::optional<AppInfo> bareWord = AppImages::find(QStringLiteral("Foo"));
        fs::current_path(previous);
        QVERIFY(relative);
        QCOMPARE(relative->url, image);
        QVERIFY(!bareWord);
        QVERIFY(!AppImages::find(QString::fromStdString((sandbox.root() / "Downloads/Text.AppImage").native())));
        QVERIFY(!AppImages::find(QString::fromStdString((sandbox.root() / "Downloads/Missing.AppImage").native())));
        // find() takes paths, not ids: even the id of the image found above gives nothing.
        QVERIFY(!AppImages::find(QStringLiteral("org.example.foo")));
    }

    // Looking at an image is not using it: listing, finding and reading its icon leave its access
    // time as it was, so an image never run stays "never used" after any number of scans.
    void readingLeavesTheAccessTime() {
        Sandbox sandbox;
        const Path image = sandbox.home() / "Applications/Foo.AppImage";
        QVERIFY(makeImage(image, usual()));
        // Whole seconds, as the times are set.
        const Date modified = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()) -
                              std::chrono::hours(24 * 30);
        // An access time older than the modification makes a read visible: under the relatime
        // mount option Linux updates the access time on reading when it is not newer than the
        // modification. Here the image was modified 30 days ago and accessed 31 days ago.
        const Date accessed = modified - std::chrono::hours(24);
        Sandbox::setTimes(image, accessed, modified);
        // The second round scans after the first has read the icon, so a read that moved the
        // access time could show up there as a use.
        for (int round = 0; round < 2; ++round) {
            const std::vector<AppInfo> apps = AppImages::apps();
            QCOMPARE(apps.size(), std::size_t(1));
            QVERIFY(!apps.front().lastUsed);
            QVERIFY(AppImages::find(QString::fromStdString(image.native())));
            QVERIFY(!AppImages::iconData(apps.front()).isEmpty());
        }
        const std::optional<FileSystem::Info> after = FileSystem::info(image);
        QVERIFY(after);
        QCOMPARE(after->lastUsed, std::optional<Date>(accessed));
        QCOMPARE(after->modified, std::optional<Date>(modified));
    }

    // What libappimage's own integration makes for an image, and the user's own launcher for it, go
    // with it; another image's files and anything of the image outside the data folder do not.
    void findsTheIntegrationFiles() {
        Sandbox sandbox;
        const Path image = sandbox.home() / "Applications/Foo.AppImage";
        const Path other = sandbox.home() / "Applications/Bar.AppImage";
        QVERIFY(makeImage(image, usual()));
        QVERIFY(makeImage(other, AppImageFixture::usual(QStringLiteral("bar"), QStringLiteral("Bar"), {})));
        // The other image is registered before the snapshot, so its files are part of before and
        // do not count as made for Foo. A result of 0 means success.
        QCOMPARE(appimage_register_in_system(other.c_str(), false), 0);
        const std::set<Path> before = filesBelow(sandbox.dataHome());
        QCOMPARE(appimage_register_in_system(image.c_str(), false), 0);
        std::set<Path> made;
        for (const Path& file : filesBelow(sandbox.dataHome())) {
            if (!before.contains(file))
                made.insert(file);
        }
        // libappimage made a launcher and an icon at least.
        QVERIFY(std::any_of(made.begin(), made.end(), [](const Path& p) { return p.extension() == ".desktop"; }));
        QVERIFY(std::any_of(made.begin(), made.end(), [](const Path& p) { return p.extension() == ".png"; }));
        // This launcher is written after the comparison and so is added to made by hand. Its
        // quoted Exec with an option shows that a launcher is tied to the image by the path in it,
        // not by the name libappimage would give it. my-bar points to the other image and is left
        // out.
        const Path ownLauncher =
            Sandbox::makeText(sandbox.dataHome() / "applications/my-foo.desktop",
                              "[Desktop Entry]\nName=Mine\nExec=\"" + image.native() + "\" --safe\n");
        Sandbox::makeText(sandbox.dataHome() / "applications/my-bar.desktop",
                          "[Desktop Entry]\nName=Bar\nExec=" + other.native() + "\n");
        made.insert(ownLauncher);

        const std::optional<AppInfo> app = AppImages::find(QString::fromStdString(image.native()));
        QVERIFY(app);
        const std::vector<Path> files = AppImages::integrationFiles(*app);
        QCOMPARE(std::set<Path>(files.begin(), files.end()), made);
        // The set above hides order and duplicates, so the counts are compared to catch a file
        // given twice.
        QCOMPARE(files.size(), made.size());
        for (const Path& file : files)
            QVERIFY(file.native().starts_with(sandbox.dataHome().native() + "/"));
        // A file at the same place that is not an image leaves nothing behind to find.
        AppInfo gone = *app;
        // The path changes while the id and the names are still those of Foo. The files are thus
        // found by the image's path, not by its id.
        gone.url = sandbox.home() / "Applications/Never.AppImage";
        QVERIFY(AppImages::integrationFiles(gone).empty());
    }

    void iconData_data() {
        QTest::addColumn<QString>("icon");     // the Icon= value
        QTest::addColumn<QString>("place");    // where the picture lies in the image
        QTest::addColumn<QString>("format");   // png, svg, text, large
        QTest::addColumn<bool>("dirIcon");     // a .DirIcon (an SVG) is there as well
        QTest::addColumn<QString>("expected"); // png, svg, dirIcon, none
        QTest::addRow("png at the root") << "foo"
                                         << "foo.png"
                                         << "png" << true << "png";
        QTest::addRow("svg at the root") << "foo"
                                         << "foo.svg"
                                         << "svg" << false << "svg";
        QTest::addRow("named with its extension") << "foo.png"
                                                  << "foo.png"
                                                  << "png" << false << "png";
        QTest::addRow("a link into usr/share/icons") << "foo"
                                                     << "usr/share/icons/hicolor/16x16/apps/foo.png"
                                                     << "png" << false << "png";
        QTest::addRow("missing: .DirIcon") << "foo"
                                           << ""
                                           << "png" << true << "dirIcon";
        // Icon= is a path here, so it is not looked up, though foo.png lies at the root.
        QTest::addRow("a path: .DirIcon") << "../foo"
                                          << "foo.png"
                                          << "png" << true << "dirIcon";
        QTest::addRow("too large: .DirIcon") << "foo"
                                             << "foo.png"
                                             << "large" << true << "dirIcon";
        // The name ends in .png but the content is no picture; with no .DirIcon to fall back on,
        // the result is empty.
        QTest::addRow("not a picture") << "foo"
                                       << "foo.png"
                                       << "text" << false << "none";
        QTest::addRow("nothing") << ""
                                 << ""
                                 << "png" << false << "none";
    }
    void iconData() {
        QFETCH(QString, icon);
        QFETCH(QString, place);
        QFETCH(QString, format);
        QFETCH(bool, dirIcon);
        QFETCH(QString, expected);
        Sandbox sandbox;
        AppImageFixture::Contents contents;
        contents.files["org.example.foo.desktop"] = AppImageFixture::desktopEntry("Foo", {}, icon, "foo");
        // The "text" and "large" formats start from the PNG too. The large one keeps the PNG's
        // bytes and adds 2 MiB (2,097,152 bytes) after them, so it is refused for its size and not
        // for its format.
        QByteArray picture = format == u"svg" ? AppImageFixture::svg() : AppImageFixture::png();
        if (format == u"text")
            picture = "just text";
        if (format == u"large")
            picture += QByteArray(2 * 1024 * 1024, 'x');
        if (!place.isEmpty()) {
            contents.files[place.toStdString()] = picture;
            if (place.startsWith(u"usr/"))
                contents.links["foo.png"] = place.toStdString();
        }
        // The added XML comment makes these bytes differ from plain svg(), so a match proves where
        // the icon came from.
        if (dirIcon)
            contents.files[".DirIcon"] = AppImageFixture::svg() + "<!-- the folder's own -->";
        const Path image = sandbox.home() / "Applications/Foo.AppImage";
        QVERIFY(makeImage(image, contents));
        const std::optional<AppInfo> app = AppImages::find(QString::fromStdString(image.native()));
        QVERIFY(app);

        const QByteArray bytes = AppImages::iconData(*app);
        if (expected == u"none")
            QVERIFY(bytes.isEmpty());
        else if (expected == u"dirIcon")
            QCOMPARE(bytes, AppImageFixture::svg() + "<!-- the folder's own -->");
        else
            QCOMPARE(bytes, picture);
    }

    // An image runs as itself (its runtime is the process's executable). A program that merely
    // carries APPIMAGE in its environment (one the application started, a browser for a link) is not
    // the image's: the variable is inherited by everything it starts.
    void isRunning() {
        Sandbox sandbox;
        const Path image = sandbox.home() / "Applications/Foo.AppImage";
        const Path other = sandbox.home() / "Applications/Bar.AppImage";
        const Path third = sandbox.home() / "Applications/Baz.AppImage";
        QVERIFY(makeImage(image, usual()));
        // The three files have the same content and id, so the path is what tells them apart, both
        // in the list and among the processes.
        fs::copy_file(image, other);
        fs::copy_file(image, third);
        const std::vector<AppInfo> apps = AppImages::apps();
        QCOMPARE(apps.size(), std::size_t(3));
        const AppInfo foo = *listed(apps, image);
        const AppInfo bar = *listed(apps, other);
        const AppInfo baz = *listed(apps, third);
        QVERIFY(!AppImages::isRunning(foo));
        QVERIFY(!AppImages::isRunning(bar));

        Running itself(QString::fromStdString(image.native()), {QStringLiteral("60")});
        QVERIFY(itself.started());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The variable names Bar while the process is /bin/sleep, so a check by environment would
        // report Bar as running. Baz is neither started nor named, and serves as the control.
        environment.insert(QStringLiteral("APPIMAGE"), QString::fromStdString(other.native()));
        Running inherited(QStringLiteral("/bin/sleep"), {QStringLiteral("60")}, environment);
        QVERIFY(inherited.started());
        QVERIFY(AppImages::isRunning(foo));
        QVERIFY(!AppImages::isRunning(bar));
        QVERIFY(!AppImages::isRunning(baz));

        // Quit asks exactly that application's processes, and they end; the other is left alone.
        QCOMPARE(AppSources::requestQuit(baz), 0);
        QCOMPARE(AppSources::requestQuit(bar), 0);
        // The result is the number of processes asked. Foo comes last, so the zeros for Baz and
        // Bar are given while both started processes should still be alive.
        QCOMPARE(AppSources::requestQuit(foo), 1);
        // Waiting also collects the ended child, which would otherwise remain in the process table
        // as a zombie when isRunning() looks next.
        QVERIFY(itself.endsByTermination(10000));
        QVERIFY(!AppImages::isRunning(foo));
        QVERIFY(inherited.isRunning());
    }
};

QTEST_GUILESS_MAIN(TestAppImages)
#include "test_appimages.moc"
