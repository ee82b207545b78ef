// Cleanup store benchmark: scanAll (nine scans at once, results applied on the main thread) against
// the nine scans run one after the other in one thread, over one fixture home.
//   bench_stores --make-home DIR [S]  builds the fixture home below DIR (S times the usual size)
//   bench_stores DIR [RUNS]           runs both RUNS times (default 3), alternating, and prints
//                                     the medians, the ratio and the longest main-thread stretch
// DIR holds home/, config/, data/ and system/; HOME, the XDG folders and the system root are
// pointed there before anything is read. bench/stores.sh drives both.

#include "AppFixture.h"
#include "BenchSupport.h"
#include "CleanupStore.h"
#include "cleanup/CleanupScanner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// `folders` folders of `files` small files each under `root`.
void fill(const Path& root, int folders, int files, const std::string& prefix = "item") {
    for (int f = 0; f < folders; ++f) {
        const Path folder = root / (prefix + std::to_string(f));
        std::filesystem::create_directories(folder);
        for (int i = 0; i < files; ++i)
            writeFile(folder / ("f" + std::to_string(i)), 200 + static_cast<std::size_t>((f * 31 + i * 17) % 6000));
    }
}

void pointEnvironmentAt(const Path& dir) {
    ::setenv("HOME", (dir / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("BRINDLEWICK_SYSTEM_ROOT", (dir / "system").c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME"); // the home's own .cache, never the caller's
}

int makeHome(const Path& dir, int scale) {
    pointEnvironmentAt(dir);
    const Path home = dir / "home";
    const Path library = home / "Library";
    for (const char* folder : {"home", "config", "data", "system"})
        std::filesystem::create_directories(dir / folder);

    fill(library / "Caches", 100 * scale, 400, "org.example.cache");                    // caches: 40,000 files
    fill(library / "Developer/Xcode/DerivedData", 40 * scale, 400, "Project");          // developer: 16,000
    fill(home / ".npm/_cacache", 20 * scale, 400, "index");                             // developer: 8,000
    fill(library / "Logs", 20 * scale, 50, "tool");                                     // logs: 1,000
    fill(library / "Application Support/MobileSync/Backup", 3 * scale, 2000, "device"); // backups: 6,000
    fill(library / "Application Support", 10 * scale, 10, "com.gone.app");              // leftovers
    fill(library / "Preferences", 1, 500 * scale, "com.gone.prefs");
    fill(home / "Documents", 200 * scale, 25, "project");      // large files walk: 5,000
    fill(dir / "data/Trash/files", 50 * scale, 20, "trashed"); // trash: 1,000
    const Path downloads = home / "Downloads";
    std::filesystem::create_directories(downloads);
    for (int i = 0; i < 2000 * scale; ++i)
        writeFile(downloads / ("download" + std::to_string(i) + (i % 20 == 0 ? ".dmg" : ".zip")), 3000);
    for (int i = 0; i < 20; ++i) // large files and installers at once
        writeFile(downloads / ("big" + std::to_string(i) + ".iso"), 2'000'000);
    for (int i = 0; i < 100 * scale; ++i)
        AppFixture::makeApp(dir / "system/Applications", "App" + std::to_string(i) + ".app",
                            QStringLiteral("com.example.app%1").arg(i));
    // Large files from 1 MB, so that the large-file search finds something in a home of this size.
    QSettings settings(QString::fromStdString((dir / "config/Brindlewick/Brindlewick.conf").string()),
                       QSettings::IniFormat);
    settings.setValue(QStringLiteral("largeFileMB"), 1);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--make-home") {
        TimedApplication<QCoreApplication> app(argc, argv);
        return makeHome(argv[2], argc >= 4 ? std::max(1, std::atoi(argv[3])) : 1);
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_stores --make-home DIR [SCALE] | bench_stores DIR [RUNS]\n");
        return 2;
    }
    pointEnvironmentAt(argv[1]);
    const int runs = argc >= 3 ? std::max(1, std::atoi(argv[2])) : 3;
    TimedApplication<QCoreApplication> app(argc, argv);

    std::size_t items = 0;
    for (const CleanCategory category : CleanCategory::allCases()) // warm the cache
        items += CleanupScanner::scan(category).size();

    std::vector<double> sequential;
    std::vector<double> together;
    std::vector<double> longestEvent;
    std::vector<double> longestGap;
    // Of the last run: each category's scan alone, and when its result was applied in scanAll.
    std::map<CleanCategory, double> alone;
    std::map<CleanCategory, double> appliedAt;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (const CleanCategory category : CleanCategory::allCases()) {
            QElapsedTimer one;
            one.start();
            CleanupScanner::scan(category);
            alone[category] = one.nsecsElapsed() / 1e6;
        }
        sequential.push_back(timer.nsecsElapsed() / 1e6);

        CleanupStore store;
        QEventLoop loop;
        qint64 doneNs = 0;
        appliedAt.clear();
        QObject::connect(&store, &CleanupStore::statesChanged, &loop, [&] {
            for (const auto& [category, state] : store.states()) {
                if (state.scanned && !appliedAt.contains(category))
                    appliedAt[category] = timer.nsecsElapsed() / 1e6;
            }
            if (!store.isScanningAny()) {
                doneNs = timer.nsecsElapsed();
                loop.quit();
            }
        });
        // A 1 ms tick: the longest gap between ticks is the longest the loop could not turn.
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        tick.setInterval(1);
        QElapsedTimer sinceTick;
        qint64 gapNs = 0;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            gapNs = std::max(gapNs, sinceTick.nsecsElapsed());
            sinceTick.restart();
        });
        tick.start();
        sinceTick.start();
        app.startMeasuring();
        timer.restart();
        store.scanAll();
        loop.exec();
        longestEvent.push_back(app.stopMeasuring().ms);
        together.push_back(doneNs / 1e6);
        longestGap.push_back(gapNs / 1e6);
    }

    const double seq = median(sequential);
    const double all = median(together);
    std::printf("items found: %zu in nine categories; %d runs, medians, warm cache\n", items, runs);
    std::printf("nine scans one after the other, one thread: %9.1f ms\n", seq);
    std::printf("scanAll, call to last applied result:      %9.1f ms\n", all);
    std::printf("ratio scanAll / one after the other:        %9.2f\n", seq > 0 ? all / seq : 0.0);
    std::printf("longest single main-thread event:           %9.2f ms (worst run %.2f ms)\n", median(longestEvent),
                *std::max_element(longestEvent.begin(), longestEvent.end()));
    std::printf("longest gap between 1 ms ticks:             %9.2f ms (worst run %.2f ms)\n", median(longestGap),
                *std::max_element(longestGap.begin(), longestGap.end()));
    std::printf("\nlast run, per category:   scan alone   applied in scanAll at\n");
    for (const CleanCategory category : CleanCategory::allCases())
        std::printf("  %-14s %12.1f ms %14.1f ms\n", category.rawValue().data(), alone[category], appliedAt[category]);
    return 0;
}
