// What counting a scan's progress costs: CleanupScanner::scan of App Caches over a cache tree of
// 200,000 files, with a progress object and without, in alternating order round after round, medians
// of the wall and processor times and their ratio. Also checks that the figures counted are the
// result's own.
//
// Usage: bench_progress CACHE_DIR [RUNS]   (the fixture home is built once into CACHE_DIR and reused)
#include "BenchSupport.h"
#include "base/ScanProgress.h"
#include "cleanup/CleanupScanner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 2'000; // children of the caches folder
constexpr int kFolders = 10;    // folders in each
constexpr int kFiles = 10;      // files in each folder: 200,000 in all
constexpr const char* kCompleteMarker = "complete-1";

// Small files, one in four with contents, as in bench_cleanup.
void buildFixture(const fs::path& root) {
    int made = 0;
    for (int entry = 0; entry < kEntries; ++entry) {
        for (int folder = 0; folder < kFolders; ++folder) {
            const fs::path dir = root / "home/Library/Caches" / ("com.vendor" + std::to_string(entry) + ".app") /
                                 ("f" + std::to_string(folder));
            fs::create_directories(dir);
            for (int file = 0; file < kFiles; ++file, ++made)
                writeFile(dir / ("blob" + std::to_string(file)), made % 4 == 0 ? 600 : 0);
        }
    }
    fs::create_directories(root / "config");
    fs::create_directories(root / "data");
    fs::create_directories(root / "system");
    writeFile(root / kCompleteMarker, 0);
}

double processorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Timing {
    double wall = 0;
    double cpu = 0;
    std::int64_t bytes = 0;
};

Timing timeScan(ScanProgress* progress) {
    const double cpuBefore = processorSeconds();
    const auto start = std::chrono::steady_clock::now();
    const std::vector<FoundFile> items =
        CleanupScanner::scan(CleanCategory::caches, std::chrono::system_clock::now(), progress);
    Timing timing;
    timing.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timing.cpu = processorSeconds() - cpuBefore;
    for (const FoundFile& item : items)
        timing.bytes += item.size;
    return timing;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_progress CACHE_DIR [RUNS]\n");
        return 2;
    }
    const fs::path root = fs::absolute(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
    if (!fs::exists(root / kCompleteMarker)) {
        std::printf("building the fixture in %s, once...\n", root.c_str());
        fs::remove_all(root);
        buildFixture(root);
    }
    ::setenv("HOME", (root / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    ::setenv("BRINDLEWICK_SYSTEM_ROOT", (root / "system").c_str(), 1);
    ::unsetenv("XDG_CACHE_HOME");

    // One of each to warm the page cache and the walker pool.
    timeScan(nullptr);
    ScanProgress check;
    const Timing counted = timeScan(&check);
    const ScanProgress::Counts figures = check.counts();

    std::vector<double> walls[2], cpus[2];
    for (int round = 0; round < runs; ++round) {
        // Alternating which goes first, so that a burst of load elsewhere hits both alike.
        for (int turn = 0; turn < 2; ++turn) {
            const bool withProgress = (round + turn) % 2 == 0;
            ScanProgress progress;
            const Timing timing = timeScan(withProgress ? &progress : nullptr);
            walls[withProgress].push_back(timing.wall);
            cpus[withProgress].push_back(timing.cpu);
        }
    }
    const double wallWithout = median(walls[0]), wallWith = median(walls[1]);
    const double cpuWithout = median(cpus[0]), cpuWith = median(cpus[1]);
    std::printf("App Caches over %d files, median of %d rounds each, in alternating order\n",
                kEntries * kFolders * kFiles, runs);
    std::printf("%-22s %10s %10s\n", "", "wall s", "cpu s");
    std::printf("%-22s %10.4f %10.4f\n", "without progress", wallWithout, cpuWithout);
    std::printf("%-22s %10.4f %10.4f\n", "with progress", wallWith, cpuWith);
    std::printf("%-22s %10.4f %10.4f\n", "with / without", wallWith / wallWithout, cpuWith / cpuWithout);
    std::printf(
        "counted %lld files, %lld bytes; the result holds %lld bytes: %s\n", static_cast<long long>(figures.files),
        static_cast<long long>(figures.bytes), static_cast<long long>(counted.bytes),
        figures.files == kEntries * kFolders * kFiles && figures.bytes == counted.bytes ? "equal" : "DIFFERENT");
    return 0;
}
