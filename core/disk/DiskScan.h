#pragma once

#include "base/Types.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

struct ScanProgress; // base/ScanProgress.h: files, bytes, cancel flag

namespace DiskUsage {

class Tree;

// Scans a folder as `du -x` does: one file system, hard-linked inodes once, links never followed,
// unreadable folders marked, on the process's walker pool. Blocks; call from a worker.
class Scan final {
public:
    explicit Scan(Path root);
    ~Scan();
    Scan(const Scan&) = delete;
    Scan& operator=(const Scan&) = delete;

    // The finished tree; null when the root cannot be read as a folder or the scan was cancelled
    // (a cancelled scan publishes nothing half-built).
    std::shared_ptr<const Tree> run(ScanProgress* progress = nullptr);
    // While run() works: a finished copy of what has been walked so far (summed and sorted), made at
    // most every `interval`; null before the first one. Safe from any thread.
    std::shared_ptr<const Tree> partial() const;
    // Default 500 ms; zero: no copies at all (the headless report, which only wants the end).
    void setPartialInterval(std::chrono::milliseconds interval);

    // What the last copy cost to make (copying under the walk's lock, then summing and sorting), for
    // the benchmark; zero before the first.
    std::chrono::microseconds lastPartialCost() const;
    std::chrono::microseconds lastPartialPause() const; // of which the walkers waited

private:
    Path m_root;
    std::atomic<std::int64_t> m_intervalMs{500}; // may be changed while run() works
    mutable std::mutex m_partialLock;
    std::shared_ptr<const Tree> m_partial;
    std::atomic<std::int64_t> m_partialCost{0};
    std::atomic<std::int64_t> m_partialPause{0};
};

} // namespace DiskUsage

// For tests: runs on the walker, between a folder's listing and the reading of each entry in it, so
// that an entry can vanish, or the scan be cancelled, at a point the test chooses. Empty: nothing.
// Set it only while no scan runs.
namespace DiskUsage::Testing {
void setBeforeEntry(std::function<void(const char* name)> hook);
} // namespace DiskUsage::Testing
