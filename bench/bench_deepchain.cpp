// Large Files and App Caches over one chain of nested folders, at several depths: the time per
// level must stay flat as the chain grows (a cost that builds a path per folder grows with depth).
//   bench_deepchain [RUNS] [DEPTH...]
// Prints, per depth, the median of RUNS scans of each category, and the time per thousand levels.
#include "Sandbox.h"
#include "TestGuards.h"
#include "base/Models.h"
#include "cleanup/CleanupScanner.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double medianSeconds(CleanCategory category, int runs) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const std::vector<FoundFile> found = CleanupScanner::scan(category);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e9);
        if (found.empty())
            std::fprintf(stderr, "warning: %s found nothing\n", qPrintable(category.title()));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<int> depths;
    for (int i = 2; i < argc; ++i)
        depths.push_back(std::atoi(argv[i]));
    if (depths.empty())
        depths = {5000, 20000, 50000};

    std::printf("%8s %14s %14s %16s %16s\n", "levels", "Large Files s", "App Caches s", "LF ms/1k levels",
                "AC ms/1k levels");
    for (const int depth : depths) {
        Sandbox sandbox;
        sandbox.setSetting("largeFileMB", QStringLiteral("1"));
        // The chain under Downloads with a large file beside it, and the same chain as one cache.
        const Path downloads = Sandbox::makeDir(sandbox.home() / "Downloads");
        const Path cache = Sandbox::makeDir(sandbox.home() / ".cache" / "tool");
        if (makeDeepTree(downloads, depth, 4096) < 0 || makeDeepTree(cache, depth, 4096) < 0) {
            std::fprintf(stderr, "could not make a chain of %d levels\n", depth);
            return 1;
        }
        Sandbox::makeFile(downloads / "big.iso", 2'000'000);
        const double large = medianSeconds(CleanCategory::largeFiles, runs);
        const double caches = medianSeconds(CleanCategory::caches, runs);
        std::printf("%8d %14.3f %14.3f %16.2f %16.2f\n", depth, large, caches, large * 1e6 / depth,
                    caches * 1e6 / depth);
        removeDeepTree(downloads);
        removeDeepTree(cache);
    }
    return 0;
}
