// The disk map's scan alone, for bench/diskusage.sh.
//   bench_diskusage ROOT   scans ROOT once and prints, on one line: entries, seconds, entries per second,
//                          the tree's bytes and bytes per entry, peak_rss_kb, and what one copy for the
//                          map while the walk runs costs on a tree this size (copy_ms: the walkers wait
//                          that long; finish_ms: summing and sorting the copy, on the copier's thread).

#include "disk/DiskScan.h"
#include "disk/DiskTree.h"

#include <chrono>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ROOT\n", argv[0]);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    const auto milliseconds = [](Clock::duration span) {
        return std::chrono::duration<double, std::milli>(span).count();
    };
    DiskUsage::Scan scan{Path(argv[1])};
    scan.setPartialInterval(std::chrono::milliseconds(0));
    const auto start = Clock::now();
    const std::shared_ptr<const DiskUsage::Tree> tree = scan.run();
    const auto end = Clock::now();
    if (!tree) {
        std::fprintf(stderr, "cannot scan %s\n", argv[1]);
        return 1;
    }
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const long scanPeak = usage.ru_maxrss;
    // A copy of the whole tree as the copier makes one while the walk runs: the worst case, at the end.
    const auto copyStart = Clock::now();
    DiskUsage::Tree copy(*tree);
    const auto copied = Clock::now();
    copy.finish();
    const auto finished = Clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    const std::size_t entries = tree->nodeCount();
    std::printf("entries=%zu seconds=%.3f entries_per_s=%.0f tree_bytes=%zu bytes_per_entry=%.1f peak_rss_kb=%ld "
                "copy_ms=%.1f finish_ms=%.1f disk_bytes=%lld\n",
                entries, seconds, static_cast<double>(entries) / seconds, tree->memoryBytes(),
                static_cast<double>(tree->memoryBytes()) / static_cast<double>(entries), scanPeak,
                milliseconds(copied - copyStart), milliseconds(finished - copied),
                static_cast<long long>(tree->diskBytes(tree->root())));
    return 0;
}
