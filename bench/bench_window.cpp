// The window, offscreen, on a fixture home:
//  (a) Scan This Mac: the longest single main-thread event and the longest gap between 1 ms timer
//      ticks while the nine scans run and their results are applied;
//  (b) a category with 20,000 items: showing it, ticking all of them and applying a new scan
//      result while it is shown, against the store applying the same result with no window;
//  (c) start-up to the first shown window, against a bare QMainWindow built the same way (each in
//      a fresh process). The bare window draws no text; a second line shows the same window with one
//      label, the least any window with text pays (font files opened, glyphs drawn).
//
// Usage: bench_window HOME_DIR [RUNS]            (HOME_DIR holds home/, config/, data/, system/)
//        bench_window --startup app|bare|label   (one start-up, prints milliseconds; used by the above)
#include "ActionBar.h"
#include "BenchSupport.h"
#include "BrindlewickApp.h"
#include "CategoryView.h"
#include "CleanupStore.h"
#include "ContentView.h"
#include "OverviewView.h"
#include "Pools.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void pointEnvironmentAt(const std::string& dir) {
    ::setenv("HOME", (dir + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    ::setenv("BRINDLEWICK_SYSTEM_ROOT", (dir + "/system").c_str(), 1);
}

// (c) One start-up in this process: from main() to the window shown and painted once.
int startup(int argc, char** argv, const std::string& kind, Clock::time_point mainEntered) {
    QApplication application(argc, argv);
    // The icon theme a desktop offers (the offscreen platform names none), so the window pays for
    // its symbols as it does on a desktop.
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    std::unique_ptr<QMainWindow> window;
    if (kind == "app") {
        window = std::make_unique<BrindlewickApp>();
    } else {
        window = std::make_unique<QMainWindow>();
        if (kind == "label")
            window->setCentralWidget(new QLabel(QStringLiteral("Brindlewick")));
        else
            window->setCentralWidget(new QListWidget);
        window->resize(1080, 680);
    }
    window->show();
    window->repaint();
    QCoreApplication::processEvents();
    std::printf("%.3f\n", msSince(mainEntered));
    return 0;
}

double childStartup(const char* self, const char* kind) {
    QProcess child;
    child.start(QString::fromLocal8Bit(self), {QStringLiteral("--startup"), QString::fromLatin1(kind)});
    child.waitForFinished(60000);
    return child.readAllStandardOutput().trimmed().toDouble();
}

std::vector<FoundFile> manyItems(const std::string& home, int count) {
    std::vector<FoundFile> items;
    items.reserve(static_cast<std::size_t>(count));
    const char* groups[] = {"Downloads", "Documents", "Desktop", "Movies"};
    for (int i = 0; i < count; ++i) {
        const std::string folder = groups[i % 4];
        items.push_back(
            {Path(home) / folder / ("project" + std::to_string(i / 40)) /
                 ("large file number " + std::to_string(i) + ".bin"),
             static_cast<std::int64_t>(1'000'000 + count - i), QString::fromStdString(folder),
             i % 3 == 0 ? std::optional<QString>(QStringLiteral("Last opened 3 months ago")) : std::nullopt});
    }
    return items;
}

// What the store does with a fresh result: a record with every item ticked (a safe category).
CleanupStore::State freshRecord(std::vector<FoundFile> items) {
    CleanupStore::State state;
    state.scanned = true;
    for (const FoundFile& item : items)
        state.checked.insert(item.url);
    state.items = std::move(items);
    return state;
}

} // namespace

int main(int argc, char** argv) {
    const auto mainEntered = Clock::now();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (argc == 3 && std::string(argv[1]) == "--startup")
        return startup(argc, argv, argv[2], mainEntered);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_window HOME_DIR [RUNS]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    pointEnvironmentAt(dir);

    TimedApplication<QApplication> app(argc, argv);
    BrindlewickApp window;
    window.show();
    window.repaint();
    ContentView& content = *window.content();
    CleanupStore& store = content.cleanup();

    // (a) Scan This Mac, first run with a cold window, then warm.
    std::printf("(a) Scan This Mac, window shown, %d runs\n", runs);
    const bool onlyLists = std::getenv("BENCH_WINDOW_LISTS_ONLY") != nullptr;
    for (int run = 0; run < (onlyLists ? 0 : runs); ++run) {
        content.nav().setPane(Pane::makeOverview());
        QCoreApplication::processEvents();
        auto* overview = qobject_cast<OverviewView*>(content.screen());
        double longestGap = 0;
        auto lastTick = Clock::now();
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
            longestGap = std::max(longestGap, msSince(lastTick));
            lastTick = Clock::now();
        });
        ticker.start(1);
        app.startMeasuring();
        const auto start = Clock::now();
        lastTick = start;
        overview->scanButton()->click();
        while (store.isScanningAny() || !Pools::isIdle()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::usleep(200);
        }
        QCoreApplication::processEvents();
        const double total = msSince(start);
        const LongestEvent longest = app.stopMeasuring();
        ticker.stop();
        std::size_t found = 0;
        for (const CleanCategory category : CleanCategory::allCases())
            found += store.record(category).items.size();
        std::printf("  run %d: %zu items in %.0f ms; longest event %.2f ms wall (%.2f ms processor, type %d); most "
                    "processor time in one event %.2f ms; longest gap between 1 ms ticks %.2f ms\n",
                    run + 1, found, total, longest.ms, longest.cpuMs, longest.type, longest.mostCpuMs, longestGap);
    }

    // (b) 20,000 items in one category.
    const CleanCategory category = CleanCategory::largeFiles;
    const std::vector<FoundFile> items = manyItems(dir + "/home", 20'000);
    std::vector<double> storeApply, showScreen, tickAll, applyShown;
    for (int run = 0; run < runs; ++run) {
        // The reference: the store replacing one result of this size with another, while no screen
        // shows the category (the apps pane is up; the sidebar row still follows).
        content.nav().setPane(Pane::makeApps());
        QCoreApplication::processEvents();
        store.setState(category, freshRecord(items));
        CleanupStore::State next = freshRecord(items);
        auto start = Clock::now();
        store.setState(category, std::move(next));
        storeApply.push_back(msSince(start));

        start = Clock::now();
        content.nav().setPane(Pane::makeCategory(category));
        window.repaint();
        QCoreApplication::processEvents();
        showScreen.push_back(msSince(start));

        auto* screen = qobject_cast<CategoryView*>(content.screen());
        screen->actionBar()->selectAllButton()->click(); // all ticked: untick all first
        window.repaint();
        start = Clock::now();
        screen->actionBar()->selectAllButton()->click();
        window.repaint();
        QCoreApplication::processEvents();
        tickAll.push_back(msSince(start));

        next = freshRecord(items);
        start = Clock::now();
        store.setState(category, std::move(next));
        window.repaint();
        QCoreApplication::processEvents();
        applyShown.push_back(msSince(start));
    }
    const double reference = median(storeApply);
    std::printf("(b) 20,000 items, median of %d runs\n", runs);
    std::printf("  store applies a result over the last, category not shown: %.2f ms (reference)\n", reference);
    std::printf("  show the category screen:            %.2f ms  ratio %.2f\n", median(showScreen),
                median(showScreen) / reference);
    std::printf("  tick all (Select All):               %.2f ms  ratio %.2f\n", median(tickAll),
                median(tickAll) / reference);
    std::printf("  apply a new result while shown:      %.2f ms  ratio %.2f (the store's own share included)\n",
                median(applyShown), median(applyShown) / reference);

    if (onlyLists)
        return 0;
    // (c) Start-up, each in a fresh process, alternating.
    std::vector<double> appStart, bareStart, labelStart;
    childStartup(argv[0], "bare"); // warm the file cache for all
    for (int run = 0; run < std::max(runs, 5); ++run) {
        bareStart.push_back(childStartup(argv[0], "bare"));
        labelStart.push_back(childStartup(argv[0], "label"));
        appStart.push_back(childStartup(argv[0], "app"));
    }
    std::printf("(c) start-up to the first painted window, median of %zu runs\n", appStart.size());
    std::printf("  bare QMainWindow: %.1f ms (reference)\n", median(bareStart));
    std::printf("  with one label:   %.1f ms  ratio %.2f (any window with text)\n", median(labelStart),
                median(labelStart) / median(bareStart));
    std::printf("  Brindlewick:      %.1f ms  ratio %.2f\n", median(appStart), median(appStart) / median(bareStart));
    return 0;
}
