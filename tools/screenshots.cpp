// Opens the window offscreen on a made-up home and saves pictures of its main screens:
//   screenshots OUTPUT_FOLDER
// overview.png (after Scan This Mac), category.png (ticks and an outcome banner),
// trash-confirmation.png and settings.png.
#include "ActionBar.h"
#include "BrindlewickApp.h"
#include "CategoryView.h"
#include "CleanupStore.h"
#include "ContentView.h"
#include "FileList.h"
#include "HomeFixture.h"
#include "OverviewView.h"
#include "Pools.h"
#include "Sandbox.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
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

void makeHome(const HomeFixture& home) {
    const auto now = std::chrono::system_clock::now();
    home.installApp("Safari", "com.apple.Safari");
    home.installApp("Spotify", "com.spotify.client");
    home.installApp("Firefox", "org.mozilla.firefox");
    home.cache("com.apple.Safari", 184'000'000);
    home.cache("com.spotify.client", 512'000'000);
    home.cache("org.mozilla.firefox", 96'000'000);
    home.cache("com.microsoft.VSCode", 41'000'000);
    home.libraryFile("Application Support", "com.example.removed-editor/state.db", 58'000'000);
    home.log("DiagnosticReports/Finder-2026-11-02.ips", 2'400'000);
    home.log("com.apple.Safari.log", 800'000);
    home.developerFolder("Library/Developer/Xcode/DerivedData/Brindlewick-abc", 1'900'000'000);
    home.developerFolder(".npm/_cacache", 320'000'000);
    home.developerFolder(".cargo/registry", 210'000'000);
    home.userFile("Downloads", "Setup Assistant.dmg", 240'000'000);
    home.userFile("Downloads", "driver-installer.pkg", 36'000'000);
    home.userFile("Downloads", "tax-return-2024.pdf", 2'000'000, now - 400 * 24h);
    home.userFile("Downloads", "holiday-photos.zip", 880'000'000, now - 200 * 24h);
    home.userFile("Movies", "Family reunion, summer evening by the lake (full length, uncut).mov", 3'600'000'000);
    home.userFile("Documents", "Archive/disk-image-backup.img", 1'200'000'000);
    home.backup("00008110-001A2B3C4D5E", 2'300'000'000, now - 90 * 24h);
    home.trashFile("old-report.docx", 1'200'000);
    home.trashFile("screen recording.mov", 64'000'000);
    home.trashFile("notes.txt", 12'000);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Sandbox sandbox;
    HomeFixture home(sandbox);
    makeHome(home);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlewick"));
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    bool ok = true;

    BrindlewickApp window;
    window.show();
    settle();
    ContentView& content = *window.content();
    auto* overview = qobject_cast<OverviewView*>(content.screen());
    overview->scanButton()->click();
    settle();
    ok &= save(&window, folder + QStringLiteral("/overview.png"));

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
    ok &= save(&window, folder + QStringLiteral("/category.png"));

    content.nav().setPane(Pane::makeCategory(CleanCategory::trash));
    settle();
    category = qobject_cast<CategoryView*>(content.screen());
    category->actionBar()->actionButton()->click();
    settle();
    if (QMessageBox* confirmation = category->confirmation())
        ok &= save(confirmation, folder + QStringLiteral("/trash-confirmation.png"));
    else
        ok = false;

    QDialog* settings = window.openSettings();
    settle();
    ok &= save(settings, folder + QStringLiteral("/settings.png"));
    return ok ? 0 : 1;
}
