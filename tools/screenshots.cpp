// Opens the window offscreen on a made-up Linux home and saves pictures of its main screens:
//   screenshots OUTPUT_FOLDER
// overview.png (after a scan), category.png (ticks and an outcome banner), category-folder.png (a cache
// folder opened to show what it holds), trash-confirmation.png,
// settings.png, apps.png (a selected application with its files) and uninstall-confirmation.png,
// overview-scanning.png and category-scanning.png (scans under way, with what they counted so far),
// disk-usage.png (the map of the home) and disk-usage-selection.png (the caches folder entered, an
// application's cache selected with its category's link),
// and each again in a dark palette (overview-dark.png, ...) and in a desktop's high-contrast palettes,
// black on white and white on black (overview-high-contrast.png, overview-high-contrast-dark.png, ...).
//   screenshots --language de OUTPUT_FOLDER
// takes the same pictures in a shipped translation (overview-de.png, ...).
#include "ActionBar.h"
#include "AppImageFixture.h"
#include "AppStore.h"
#include "AppsView.h"
#include "BrindlewickApp.h"
#include "CategoryView.h"
#include "CleanupStore.h"
#include "ContentView.h"
#include "DarkPalette.h"
#include "DiskMapView.h"
#include "DiskUsageModel.h"
#include "DiskUsageStore.h"
#include "DiskUsageView.h"
#include "FileList.h"
#include "HighContrastPalette.h"
#include "HomeFixture.h"
#include "Language.h"
#include "OverviewView.h"
#include "PackageFixture.h"
#include "Pools.h"
#include "ProgressPage.h"
#include "Sandbox.h"

#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QImageWriter>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QTemporaryFile>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace std::chrono_literals;

// Runs the event loop until the background pools are idle and the queue has drained.
void settle() {
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        if (Pools::isIdle()) {
            QCoreApplication::processEvents();
            if (Pools::isIdle())
                break;
        }
        QThread::msleep(5);
    }
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

bool save(QWidget* widget, const QString& path) {
    // A picture taken from inside a signal comes before the event loop has laid out what the signal
    // changed; the window a user sees is always laid out before it is painted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const bool saved = widget->grab().save(path);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(path));
    return saved;
}

// A home laid out as on a Linux desktop: caches under ~/.cache, the tools' folders, a flatpak's data
// left behind, the user's folders and the Trash.
void makeHome(const Sandbox& sandbox, const HomeFixture& home) {
    const auto now = std::chrono::system_clock::now();
    const Path cache = sandbox.home() / ".cache";
    HomeFixture::folderWithFile(cache / "spotify", 512'000'000);
    // What the opened cache folder shows in category-folder.png.
    HomeFixture::folderWithFile(cache / "spotify" / "Storage", 120'000'000);
    HomeFixture::folderWithFile(cache / "spotify" / "Browser", 18'000'000);
    HomeFixture::folderWithFile(cache / "spotify" / "Users" / "listener-user", 2'200'000);
    Sandbox::makeFile(cache / "spotify" / "offline.bnk", 400'000);
    HomeFixture::folderWithFile(cache / "mozilla" / "firefox", 96'000'000);
    HomeFixture::folderWithFile(cache / "thumbnails", 41'000'000);
    HomeFixture::folderWithFile(cache / "gstreamer-1.0", 2'000'000);
    Sandbox::makeFile(sandbox.home() / ".xsession-errors", 2'400'000);
    Sandbox::makeFile(sandbox.dataHome() / "xorg" / "Xorg.0.log", 800'000);
    home.developerFolder(".gradle/caches", 1'900'000'000);
    home.developerFolder(".npm/_cacache", 320'000'000);
    home.developerFolder(".cargo/registry", 210'000'000);
    HomeFixture::folderWithFile(sandbox.home() / ".var" / "app" / "org.example.RemovedEditor" / "data", 58'000'000);
    home.userFile("Downloads", "tool_2.4_amd64.deb", 36'000'000);
    home.userFile("Downloads", "driver-installer.run", 240'000'000);
    home.userFile("Downloads", "tax-return-2024.pdf", 2'000'000, now - 400 * 24h);
    home.userFile("Downloads", "holiday-photos.zip", 880'000'000, now - 200 * 24h);
    home.userFile("Videos", "Family reunion, summer evening by the lake (full length, uncut).mkv", 3'600'000'000);
    home.userFile("Documents", "Archive/disk-image-backup.img", 1'200'000'000);
    home.backup("00008110-001A2B3C4D5E", 2'300'000'000, now - 90 * 24h);
    home.trashFile("old-report.odt", 1'200'000);
    home.trashFile("screen recording.webm", 64'000'000);
    home.trashFile("notes.txt", 12'000);
}

// What the disk map shows besides: photos, music, a project with its build output. Made only before
// the map's pictures, so that the other screens' pictures stay as they were.
void makeMoreForTheMap(const HomeFixture& home) {
    for (int photo = 0; photo < 14; ++photo)
        home.userFile("Pictures", "2024/IMG_" + std::to_string(4100 + photo) + ".jpg", 4'000'000 + photo * 420'000);
    home.userFile("Pictures", "Screenshots/Screenshot from 2024-05-02.png", 900'000);
    for (int track = 1; track <= 9; ++track)
        home.userFile("Music", "Quiet Harbour/0" + std::to_string(track) + " Track.flac",
                      28'000'000 + track * 1'500'000);
    home.userFile("Projects", "tidechart/target/release/tidechart", 140'000'000);
    home.userFile("Projects", "tidechart/target/release/deps/libtide.rlib", 260'000'000);
    home.userFile("Projects", "tidechart/src/main.rs", 24'000);
    home.userFile("Documents", "Thesis/thesis-final.pdf", 48'000'000);
    home.userFile("Documents", "Thesis/figures.tar.xz", 310'000'000);
}

// The child of a folder of the tree by its name, or kNoNode.
DiskUsage::Node childNamed(const DiskUsage::Tree& tree, DiskUsage::Node folder, std::string_view name) {
    for (const DiskUsage::Node child : tree.children(folder)) {
        if (tree.name(child) == name)
            return child;
    }
    return DiskUsage::kNoNode;
}

// An application icon: a rounded square in the colour with the letter on it.
QImage iconImage(const QColor& colour, QChar letter) {
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(10, 10, 108, 108), 24, 24);
    QFont font = painter.font();
    font.setPixelSize(70);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QString(letter));
    painter.end();
    return image;
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Applications as this desktop installs them: packages of a made-up dpkg system below the system
// root, each with its launcher and icon, and an AppImage in ~/Applications; some files of their own
// in the home. Returns the one to select.
Path makeApps(const Sandbox& sandbox) {
    PackageFixture packages(sandbox.systemRoot());
    struct App {
        const char* package;
        const char* name;
        const char* version;
        const char* kib;
        QColor colour;
    };
    const App apps[] = {
        {"gimp", "GNU Image Manipulation Program", "2.10.34-1", "21240", QColor(120, 100, 80)},
        {"inkscape", "Inkscape", "1.2.2-2", "52316", QColor(40, 40, 40)},
        {"audacity", "Audacity", "3.2.4+dfsg-1", "16800", QColor(40, 110, 220)},
        {"thunderbird", "Thunderbird Mail", "1:115.12.0-1", "231220", QColor(0, 120, 200)},
    };
    Path selected;
    for (const App& app : apps) {
        const std::string name = app.package;
        std::string text = "[Desktop Entry]\nType=Application\nName=";
        text.append(app.name).append("\nExec=").append(name).append(" %U\nIcon=").append(name).append("\n");
        const std::string entry = packages.writeEntry(name + ".desktop", text);
        const std::string icon = "/usr/share/icons/hicolor/128x128/apps/" + name + ".png";
        packages.write(icon, pngOf(iconImage(app.colour, QLatin1Char(app.name[0]))).toStdString());
        packages.addPackage({.name = name, .version = app.version, .installedSize = app.kib}, {entry, icon});
        if (selected.empty())
            selected = sandbox.systemRoot() / entry.substr(1);
    }
    HomeFixture::folderWithFile(sandbox.configHome() / "GIMP" / "2.10", 1'400'000);
    HomeFixture::folderWithFile(sandbox.home() / ".cache" / "gimp", 38'000'000);
    HomeFixture::folderWithFile(sandbox.dataHome() / "gimp", 6'200'000);
    Sandbox::makeFile(sandbox.dataHome() / "applications" / "gimp.desktop", 2'000);

    AppImageFixture::Contents image =
        AppImageFixture::usual(QStringLiteral("TideChart"), QStringLiteral("Tide Chart"), QStringLiteral("3.4"));
    image.files["TideChart.png"] = pngOf(iconImage(QColor(30, 160, 150), QLatin1Char('T')));
    AppImageFixture::make(sandbox.home() / "Applications" / "TideChart-3.4-x86_64.AppImage", image);
    return selected;
}

// Saves the widget the first time the store announces what a scan counted: the scan is still under
// way then (its last figures come before its result), so the picture shows it mid-scan.
void saveAtFirstCount(CleanupStore& store, QWidget* widget, const QString& path, bool& ok) {
    auto connection = std::make_shared<QMetaObject::Connection>();
    bool saved = false;
    *connection = QObject::connect(&store, &CleanupStore::progressChanged, widget, [&, connection, widget, path] {
        QObject::disconnect(*connection);
        saved = save(widget, path);
    });
    settle();
    QObject::disconnect(*connection);
    ok &= saved;
}

// Enough cache files that a scan counts for a while.
void makeManyCaches(const Sandbox& sandbox) {
    for (int entry = 0; entry < 40; ++entry) {
        for (int file = 0; file < 150; ++file)
            Sandbox::makeFile(sandbox.home() / ".cache" / ("thumbnails-" + std::to_string(entry)) /
                                  ("t" + std::to_string(file) + ".png"),
                              9000 + 40 * file);
    }
}

// Every picture of one theme, on a home of its own (a removal in one must not change the other).
bool takePictures(const QString& folder, const QString& suffix) {
    Sandbox sandbox;
    // The settings and data folders where a desktop keeps them, so the pictures show "~/.config/…"
    // rather than the sandbox's own folders.
    Sandbox::makeDir(sandbox.home() / ".local");
    std::filesystem::create_symlink(sandbox.configHome(), sandbox.home() / ".config");
    std::filesystem::create_symlink(sandbox.dataHome(), sandbox.home() / ".local" / "share");
    ::setenv("XDG_CONFIG_HOME", (sandbox.home() / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (sandbox.home() / ".local" / "share").c_str(), 1);
    HomeFixture home(sandbox);
    makeHome(sandbox, home);
    const Path selectedApp = makeApps(sandbox);
    bool ok = true;

    BrindlewickApp window;
    window.show();
    settle();
    ContentView& content = *window.content();
    auto* overview = qobject_cast<OverviewView*>(content.screen());
    overview->scanButton()->click();
    settle();
    ok &= save(&window, folder + QStringLiteral("/overview%1.png").arg(suffix));

    // A category with some ticks removed, after which its banner shows.
    content.nav().setPane(Pane::makeCategory(CleanCategory::largeFiles));
    settle();
    auto* category = qobject_cast<CategoryView*>(content.screen());
    FileListModel* model = category->fileList()->fileModel();
    const QModelIndex firstGroup = model->index(0, 0);
    model->setData(model->index(0, 0, firstGroup), Qt::Checked, Qt::CheckStateRole);
    category->actionBar()->actionButton()->click();
    settle();
    model->setData(model->index(0, 0, model->index(0, 0)), Qt::Checked, Qt::CheckStateRole);
    settle();
    ok &= save(&window, folder + QStringLiteral("/category%1.png").arg(suffix));

    // A category of folders, the first one opened to show its largest children.
    content.nav().setPane(Pane::makeCategory(CleanCategory::caches));
    settle();
    category = qobject_cast<CategoryView*>(content.screen());
    model = category->fileList()->fileModel();
    const QModelIndex opened = model->index(0, 0, model->index(0, 0));
    if (model->isExpandable(opened)) {
        category->fileList()->expand(opened);
        settle();
        ok &= save(&window, folder + QStringLiteral("/category-folder%1.png").arg(suffix));
    } else {
        ok = false;
    }

    content.nav().setPane(Pane::makeCategory(CleanCategory::trash));
    settle();
    category = qobject_cast<CategoryView*>(content.screen());
    category->actionBar()->actionButton()->click();
    settle();
    if (QMessageBox* confirmation = category->confirmation())
        ok &= save(confirmation, folder + QStringLiteral("/trash-confirmation%1.png").arg(suffix));
    else
        ok = false;

    QDialog* settings = window.openSettings();
    settle();
    ok &= save(settings, folder + QStringLiteral("/settings%1.png").arg(suffix));
    settings->close();

    // The apps screen: the list with sizes, one application selected with its files.
    content.nav().setPane(Pane::makeApps());
    settle();
    auto* apps = qobject_cast<AppsView*>(content.screen());
    content.apps().setSelection(selectedApp);
    settle();
    ok &= save(&window, folder + QStringLiteral("/apps%1.png").arg(suffix));
    apps->actionBar()->actionButton()->click();
    settle();
    if (QMessageBox* confirmation = apps->confirmation()) {
        ok &= save(confirmation, folder + QStringLiteral("/uninstall-confirmation%1.png").arg(suffix));
        confirmation->reject();
    } else {
        ok = false;
    }
    settle();

    // The disk map of the home; then the caches folder entered, the largest cache selected.
    makeMoreForTheMap(home);
    content.nav().setPane(Pane::makeDiskUsage());
    settle();
    ok &= save(&window, folder + QStringLiteral("/disk-usage%1.png").arg(suffix));
    auto* disk = qobject_cast<DiskUsageView*>(content.screen());
    const std::shared_ptr<const DiskUsage::Tree> tree = content.diskUsage().tree();
    const DiskUsage::Node caches = tree ? childNamed(*tree, tree->root(), ".cache") : DiskUsage::kNoNode;
    if (disk != nullptr && caches != DiskUsage::kNoNode) {
        disk->enter(caches);
        disk->select(childNamed(*tree, caches, "spotify"));
        settle();
        ok &= save(&window, folder + QStringLiteral("/disk-usage-selection%1.png").arg(suffix));
    } else {
        ok = false;
    }

    // Scans under way: the overview's counted total and Cancel, then a category's progress page.
    makeManyCaches(sandbox);
    content.nav().setPane(Pane::makeOverview());
    settle();
    overview = qobject_cast<OverviewView*>(content.screen());
    overview->scanButton()->click();
    saveAtFirstCount(content.cleanup(), &window, folder + QStringLiteral("/overview-scanning%1.png").arg(suffix), ok);
    content.nav().setPane(Pane::makeCategory(CleanCategory::caches));
    settle();
    category = qobject_cast<CategoryView*>(content.screen());
    category->scanAgainAction()->trigger();
    saveAtFirstCount(content.cleanup(), &window, folder + QStringLiteral("/category-scanning%1.png").arg(suffix), ok);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    // --language de: the pictures in that language (overview-de.png, ...), light palette only.
    const bool translated = argc == 4 && std::string(argv[1]) == "--language";
    if (argc != 2 && !translated) {
        std::fprintf(stderr, "usage: screenshots [--language LANGUAGE] OUTPUT_FOLDER\n");
        return 2;
    }
    // A screen of a desktop's size: the window never opens larger than its screen, and the offscreen
    // platform's own is 800 × 800.
    QTemporaryFile screens;
    if (!screens.open())
        return 1;
    screens.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1920, "height": 1200,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    screens.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlewick"));
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    const QString folder = QString::fromLocal8Bit(argv[argc - 1]);
    QDir().mkpath(folder);
    if (translated) {
        const QString language = QString::fromLocal8Bit(argv[2]);
        if (!Language::load(app, language)) {
            std::fprintf(stderr, "no translation for %s\n", argv[2]);
            return 2;
        }
        return takePictures(folder, QLatin1Char('-') + language) ? 0 : 1;
    }
    bool ok = takePictures(folder, QString());
    QApplication::setPalette(darkPalette());
    ok &= takePictures(folder, QStringLiteral("-dark"));
    QApplication::setPalette(highContrastPalette(false));
    ok &= takePictures(folder, QStringLiteral("-high-contrast"));
    QApplication::setPalette(highContrastPalette(true));
    ok &= takePictures(folder, QStringLiteral("-high-contrast-dark"));
    return ok ? 0 : 1;
}
