// Opens the window offscreen on a made-up Linux home and saves pictures of its main screens:
//   screenshots OUTPUT_FOLDER
// overview.png (after a scan), category.png (ticks and an outcome banner), trash-confirmation.png,
// settings.png, apps.png (a selected application with its files) and uninstall-confirmation.png,
// and each again in a dark palette (overview-dark.png, ...).
#include "ActionBar.h"
#include "AppFixture.h"
#include "AppStore.h"
#include "AppsView.h"
#include "BrindlewickApp.h"
#include "CategoryView.h"
#include "CleanupStore.h"
#include "ContentView.h"
#include "DarkPalette.h"
#include "FileList.h"
#include "HomeFixture.h"
#include "OverviewView.h"
#include "Pools.h"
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
#include <QThread>

#include <chrono>
#include <cstdio>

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

// An ICNS icon: a rounded square in the colour with the letter on it, as an application has.
void giveIcon(const Path& bundle, const QColor& colour, QChar letter) {
    QImage image(256, 256, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(20, 20, 216, 216), 48, 48);
    QFont font = painter.font();
    font.setPixelSize(140);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QString(letter));
    painter.end();
    QImageWriter writer(QString::fromStdString((bundle / "Contents/Resources/AppIcon.icns").native()), "icns");
    writer.write(image);
}

// Applications with icons, sizes and a few files of their own beside the home's.
Path makeApps(const Sandbox& sandbox, const HomeFixture& home) {
    const Path folder = AppFixture::systemApplications(sandbox);
    const QVariantMap icon{{QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon")}};
    struct App {
        const char* file;
        const char* id;
        const char* version;
        QColor colour;
        std::int64_t bytes;
    };
    const App apps[] = {
        {"Spotify.app", "com.spotify.client", "1.2.31", QColor(30, 185, 84), 31'000'000},
        {"Firefox.app", "org.mozilla.firefox", "128.0", QColor(230, 96, 0), 24'000'000},
        {"Tide Chart.app", "com.example.tidechart", "3.4", QColor(40, 110, 220), 1'800'000},
        {"Sketchbook.app", "com.example.sketchbook", "7.0.1", QColor(200, 60, 120), 9'600'000},
    };
    Path selected;
    for (const App& app : apps) {
        const Path bundle = AppFixture::makeApp(folder, app.file, QString::fromLatin1(app.id),
                                                QString::fromLatin1(app.version), AppFixture::Format::Xml, icon);
        Sandbox::makeFile(bundle / "Contents/Resources/payload.bin", app.bytes);
        giveIcon(bundle, app.colour, QLatin1Char(app.file[0]));
        if (selected.empty())
            selected = bundle;
    }
    home.libraryFile("Preferences", "com.spotify.client.plist", 12'000);
    home.libraryFile("Application Support", "Spotify/Users/state.db", 24'000'000);
    home.libraryFile("Saved Application State", "com.spotify.client.savedState/windows.plist", 4'000);
    home.libraryFile("HTTPStorages", "com.spotify.client/httpstorages.sqlite", 300'000);
    return selected;
}

// Every picture of one theme, on a home of its own (a removal in one must not change the other).
bool takePictures(const QString& folder, const QString& suffix) {
    Sandbox sandbox;
    HomeFixture home(sandbox);
    makeHome(sandbox, home);
    const Path selectedApp = makeApps(sandbox, home);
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
    if (QMessageBox* confirmation = apps->confirmation())
        ok &= save(confirmation, folder + QStringLiteral("/uninstall-confirmation%1.png").arg(suffix));
    else
        ok = false;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlewick"));
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    bool ok = takePictures(folder, QString());
    QApplication::setPalette(darkPalette());
    ok &= takePictures(folder, QStringLiteral("-dark"));
    return ok ? 0 : 1;
}
