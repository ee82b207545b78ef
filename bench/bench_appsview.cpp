// Apps screen benchmark, with the screen up offscreen over fixture applications.
//   bench_appsview --make-root DIR   builds 300 bundles below DIR/system/Applications
//   bench_appsview --make-linux-root DIR
//                                    builds what a Linux desktop has: 300 packaged desktop
//                                    applications of a made-up dpkg system below DIR/system, 30
//                                    flatpaks in the user's installation and 10 AppImages in
//                                    ~/Applications
//   bench_appsview DIR [RUNS]        per run: shows a fresh screen on a fresh store and reports the
//                                    time to the first painted list, to every size filled and the
//                                    longest main-thread event meanwhile; then types a search into
//                                    the field and reports the time per keystroke to the repainted
//                                    list against AppStore::visibleApps alone (ratio). Medians.
// DIR holds home/, config/, data/ and system/; HOME, the XDG folders and the system root are
// pointed there before anything is read. bench/appsview.sh drives both.

#include "AppFixture.h"
#include "AppImageFixture.h"
#include "AppListModel.h"
#include "AppStore.h"
#include "AppsView.h"
#include "BenchSupport.h"
#include "FlatpakFixture.h"
#include "PackageFixture.h"
#include "Pools.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace {

// One keystroke as the window system delivers it: a press carrying the text, then a release.
void typeKey(QWidget* target, QChar character) {
    // Qt's key codes for Latin letters are those of the capitals, so 'p' is sent as 0x50, which is
    // Qt::Key_P, while the event's text keeps the small letter. Digits and the space are unchanged
    // by toUpper() and match their key codes too.
    const int key = character.toUpper().unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack,
    // and the field has handled the key when the call returns. It also goes straight to the
    // target, whichever widget has the focus.
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
    QCoreApplication::sendEvent(target, &release);
}

// The Linux root holds all three kinds, 340 applications together; the other root holds only the
// 300 bundles.
constexpr int kApps = 300;
constexpr int kFlatpaks = 30;
constexpr int kAppImages = 10;

// Notes the first paint of the list's viewport once it has rows.
class PaintWatch final : public QObject {
public:
    // Keeps a reference to the clock, not a copy, so the clock must outlive the watch and may be
    // started after the watch is made. main relies on both.
    PaintWatch(QListView* list, const QElapsedTimer& clock)
        : m_list(list)
        , m_clock(clock) {
        // A QListView draws on its viewport, so the paint events arrive there and not at the list
        // itself.
        list->viewport()->installEventFilter(this);
    }
    // Stays at -1 until the first paint with rows, and main waits for it to become 0 or more. It
    // is set once and then kept.
    qint64 firstListPaintNs = -1;
    // Counts all paints of the viewport, with or without rows. main compares it before and after a
    // keystroke to see that a repaint took place.
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // An empty list is painted too while the store is still loading, so a paint counts as the
        // first only when the model has rows.
        if (event->type() == QEvent::Paint && firstListPaintNs < 0 && m_list->model()->rowCount() > 0 &&
            m_list->isVisible())
            firstListPaintNs = m_clock.nsecsElapsed();
        // The base class returns false, which lets the event go on to the viewport; returning true
        // would keep the list from being painted.
        return QObject::eventFilter(watched, event);
    }

private:
    QListView* m_list;
    const QElapsedTimer& m_clock;
};

// Draws a rounded square in the given hue on a transparent ground and returns it encoded as an
// ICNS file. The hue may exceed 360: 370 wraps to 10.
QByteArray icnsBytes(int hue) {
    QImage image(128, 128, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv(hue % 360, 160, 220));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(8, 8, 112, 112), 26, 26);
    // The painter must be finished before the image is read by the writer below.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "icns");
    writer.write(image);
    return bytes;
}

void makeRoot(const Path& root) {
    const Path applications = root / "system/Applications";
    // The same four folders that pointAt later names in the environment.
    for (const char* folder : {"home", "config", "data", "system"})
        std::filesystem::create_directories(root / folder);
    static const char* const words[] = {"Photo", "Note", "Code", "Mail", "Chart", "Sound", "Video", "Map",
                                        "Book",  "Chat", "Draw", "Scan", "Tide",  "Clock", "Paint", "Shell"};
    for (int i = 0; i < kApps; ++i) {
        // The first word changes with each app and the second after every 16, so app 35 is "Mail
        // Code 35". The 256 pairs start again at app 256, "Photo Photo 256", and the number keeps
        // the names distinct.
        const std::string name = std::string(words[i % 16]) + " " + words[(i / 16) % 16] + " " + std::to_string(i);
        const QString id = QStringLiteral("com.example.app%1").arg(i);
        const Path app =
            AppFixture::makeApp(applications, name + ".app", id, QStringLiteral("1.%1").arg(i), AppFixture::Format::xml,
                                {{QStringLiteral("CFBundleIconFile"), QStringLiteral("AppIcon")}});
        // 37 and 360 share no factor, so the 300 bundles get 300 different hues and no two icons
        // are the same picture.
        const QByteArray icon = icnsBytes(i * 37);
        // open() with O_CREAT makes the file but not its folders, so Resources has to exist first.
        std::filesystem::create_directories(app / "Contents/Resources");
        const int fd = ::open((app / "Contents/Resources/AppIcon.icns").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            (void)!::write(fd, icon.constData(), static_cast<std::size_t>(icon.size()));
            ::close(fd);
        }
        // A bundle of some 60 files, as a small real application has thousands.
        for (int f = 0; f < 60; ++f)
            writeFile(app / "Contents/Resources" / ("part" + std::to_string(f)),
                      1000 + static_cast<std::size_t>(f * 97));
    }
}

void makeLinuxRoot(const Path& root) {
    for (const char* folder : {"home", "config", "data", "system"})
        std::filesystem::create_directories(root / folder);
    static const char* const words[] = {"Photo", "Note", "Code", "Mail", "Chart", "Sound", "Video", "Map",
                                        "Book",  "Chat", "Draw", "Scan", "Tide",  "Clock", "Paint", "Shell"};
    // The packages go below system, the folder pointAt sets as the system root.
    PackageFixture packages(root / "system");
    for (int i = 0; i < kApps; ++i) {
        const std::string package = "app" + std::to_string(i);
        const std::string name = std::string(words[i % 16]) + " " + words[(i / 16) % 16] + " " + std::to_string(i);
        // The package name serves as the entry's file name, command and icon name. The returned
        // path is kept because the package has to list the entry among its files.
        const std::string entry =
            packages.writeEntry(package + ".desktop", "[Desktop Entry]\nType=Application\nName=" + name +
                                                          "\nExec=" + package + " %U\nIcon=" + package + "\n");
        // The file is named as the entry's Icon key, in the hicolor theme's layout, so a lookup by
        // icon name can lead to it.
        const std::string icon = "/usr/share/icons/hicolor/48x48/apps/" + package + ".png";
        packages.write(icon, AppImageFixture::png().toStdString());
        // The installed size differs from package to package, from 1000 to 1299.
        packages.addPackage({.name = package, .installedSize = std::to_string(1000 + i)}, {entry, icon});
    }
    std::vector<FlatpakFixture::App> flatpaks;
    for (int i = 0; i < kFlatpaks; ++i)
        flatpaks.push_back({.id = "org.example.Flat" + std::to_string(i),
                            .name = "Flat " + std::to_string(i),
                            .version = "1." + std::to_string(i),
                            .iconSizes = {"64x64"}});
    // One fixture is built from all 30 descriptions, and each application is then installed from
    // it by its identifier.
    FlatpakFixture made(flatpaks);
    if (!made.error().isEmpty())
        std::fprintf(stderr, "flatpaks: %s\n", qPrintable(made.error()));
    // data becomes XDG_DATA_HOME in pointAt, and flatpak keeps a user's installation in the
    // flatpak folder below it.
    for (const FlatpakFixture::App& app : flatpaks)
        made.installInto(root / "data/flatpak", app.id);
    for (int i = 0; i < kAppImages; ++i) {
        const QString id = QStringLiteral("image%1").arg(i);
        AppImageFixture::make(root / "home/Applications" / ("Image" + std::to_string(i) + ".AppImage"),
                              AppImageFixture::usual(id, QStringLiteral("Image %1").arg(i), QStringLiteral("2.0")));
    }
    // Written last, with the total of 340. The temporary stream closes the file at the end of the
    // statement.
    std::ofstream(root / "expected") << kApps + kFlatpaks + kAppImages << "\n";
}

// How many applications the root holds: written by the Linux root, 300 bundles otherwise.
int expectedApps(const Path& root) {
    // If the file is missing the read fails and count stays 0, which selects the 300 of a root
    // made by makeRoot.
    int count = 0;
    std::ifstream(root / "expected") >> count;
    return count > 0 ? count : kApps;
}

// Must run before the application object and the store are made, since they may read these
// variables as they start. Values already in the environment are overwritten.
void pointAt(const Path& root) {
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("BRINDLEWICK_SYSTEM_ROOT", (root / "system").c_str(), 1);
}

// Runs the event loop until done() holds and returns false if that takes longer than the timeout,
// five minutes by default. The condition is tested before the time, so one that already holds
// succeeds without handling any event. The time is checked only between rounds, so a single long
// event can overrun it.
template<typename Predicate>
bool runUntil(Predicate done, int timeoutMs = 300000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        // Returns as soon as no event is waiting, so the loop polls and does not sleep. It notices
        // a change in the condition quickly, at the cost of keeping this thread busy.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Brings the program to rest between measurements. Work finished in the pools can still have
// results queued for this thread, and handling those can queue more events, so several rounds
// follow once the pools are idle.
void settle() {
    runUntil([] { return Pools::isIdle(); });
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--make-root") {
        // Qt picks its platform plugin while the application object is constructed, so the
        // variable has to be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv); // the ICNS writer is a GUI plugin
        makeRoot(argv[2]);
        return 0;
    }
    if (argc >= 3 && std::string(argv[1]) == "--make-linux-root") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        makeLinuxRoot(argv[2]);
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: bench_appsview --make-root DIR | --make-linux-root DIR | bench_appsview DIR [RUNS]\n");
        return 2;
    }
    const Path root = argv[1];
    // At least one run, also when the argument is 0 or not a number.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const int expected = expectedApps(root);
    pointAt(root);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Made after the environment is set up. Between startMeasuring() and stopMeasuring() it tracks
    // the longest event, which the loop below reads twice per run.
    TimedApplication<QApplication> app(argc, argv);

    // keystroke and reference collect the samples of all runs together, 35 from each; the other
    // lists get one value per run.
    std::vector<double> firstPaint, allSizes, longest, longestCpu, firstShow, keystroke, reference;
    for (int run = 0; run < runs; ++run) {
        // The view is declared after the store it refers to, so it is destroyed first at the end
        // of each run.
        AppStore store;
        AppsView view(store);
        view.resize(1000, 640);
        QElapsedTimer clock;
        // Installed before the view is shown, so the first paint cannot slip past it.
        PaintWatch watch(view.appList(), clock);
        app.startMeasuring();
        clock.start();
        view.show();
        // Showing the window only begins the work; the list is filled and painted by events
        // handled in this wait. A timeout is remembered and reported after the second wait.
        const bool listed = runUntil([&] { return watch.firstListPaintNs >= 0; });
        // The first showing of a window loads fonts, the style and the icon theme once; what follows
        // is the list filling in.
        const double firstShowMs = app.stopMeasuring().ms;
        // A second measurement starts here, so the cost of the first showing stays out of the
        // figure for filling the list.
        app.startMeasuring();
        // The count is needed as well as the sizes: all_of is true for an empty list, so a store
        // that has found nothing yet would otherwise pass as complete.
        const bool measured = runUntil([&] {
            return !store.loading() && store.apps().size() >= static_cast<std::size_t>(expected) &&
                   std::all_of(store.apps().begin(), store.apps().end(), [](const AppInfo& a) { return a.size; });
        });
        // Taken before the last events are handled, on the clock started just before show(), so it
        // spans the whole time from showing to the last size.
        const qint64 sizesNs = clock.nsecsElapsed();
        // Let the last size's repaint through before the measurement stops.
        QCoreApplication::processEvents();
        const LongestEvent filling = app.stopMeasuring();
        // A run that timed out has no usable figures, so the program ends with 1 instead of mixing
        // them into the medians.
        if (!listed || !measured) {
            std::fprintf(stderr, "the list did not fill in time\n");
            return 1;
        }
        firstPaint.push_back(watch.firstListPaintNs / 1e6);
        allSizes.push_back(sizesNs / 1e6);
        longest.push_back(filling.ms);
        longestCpu.push_back(filling.mostCpuMs);
        firstShow.push_back(firstShowMs);
        std::printf("run %d: longest event while filling %.2f ms (%s event %d); first show's longest %.2f ms\n",
                    run + 1, filling.ms, filling.receiver, filling.type, firstShowMs);
        // Background work left over from filling the list would otherwise fall into the keystroke
        // times.
        settle();

        // Typing: each keystroke until the list is repainted, against the store's own list work.
        const QString typed = QStringLiteral("photo 1");
        for (int round = 0; round < 5; ++round) {
            // Each round starts from an empty field, and the settling after it keeps the cost of
            // clearing the search out of the first keystroke.
            view.searchField()->clear();
            settle();
            for (const QChar c : typed) {
                QElapsedTimer key;
                key.start();
                const int paintsBefore = watch.paints;
                typeKey(view.searchField(), c);
                // repaint() paints before it returns, whereas update() would only queue a paint,
                // so the whole redraw falls inside the measured time.
                view.appList()->viewport()->repaint();
                // Checks that the viewport really received a paint; without one the sample would
                // cover the key handling alone.
                if (watch.paints == paintsBefore)
                    std::fprintf(stderr, "the list was not repainted\n");
                keystroke.push_back(key.nsecsElapsed() / 1e6);
                QElapsedTimer alone;
                alone.start();
                const std::vector<AppInfo> visible = store.visibleApps();
                // Printed once per run: '1' is the last character of the text and occurs in it
                // only once.
                if (round == 0 && c == typed.back())
                    std::printf("typed \"%s\": %zu listed\n", qPrintable(store.search()), visible.size());
                reference.push_back(alone.nsecsElapsed() / 1e6);
                // The comparison is fair only if the list shows what the reference computed, so
                // the number of rows must equal the number of visible applications after each key.
                if (visible.size() != static_cast<std::size_t>(view.listModel()->rowCount()))
                    std::fprintf(stderr, "list and store disagree\n");
            }
        }
        view.hide();
    }

    const double keyMs = median(keystroke);
    const double refMs = median(reference);
    std::printf("applications: %d, runs: %d (medians)\n", expected, runs);
    std::printf("show -> first painted list:      %8.1f ms\n", median(firstPaint));
    std::printf("show -> every size filled:       %8.1f ms\n", median(allSizes));
    // Each run contributes its single longest event, and the median of those is printed, not the
    // worst over all runs.
    std::printf("longest main-thread event:       %8.2f ms while the list fills (aim: under 16)\n", median(longest));
    std::printf("  its processor time (longest):  %8.2f ms\n", median(longestCpu));
    std::printf("  (first showing of the window:  %8.2f ms, fonts, style and icon theme loaded once)\n",
                median(firstShow));
    std::printf("keystroke -> repainted list:     %8.3f ms\n", keyMs);
    std::printf("AppStore::visibleApps alone:     %8.3f ms\n", refMs);
    // A reference too short for the clock to register would be 0; the ratio is then printed as 0
    // instead of dividing by it.
    std::printf("ratio keystroke / visibleApps:   %8.1f\n", refMs > 0 ? keyMs / refMs : 0.0);
    return 0;
}
