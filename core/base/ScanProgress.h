#pragma once

#include <atomic>
#include <cstdint>

// What a scan has counted so far, and the request to stop it, shared between the thread that asked
// for the scan and every walker working on it. The walks add once per folder, never per file, with
// relaxed atomics: the figures are for showing movement, and nothing is ordered by them. A scan
// given none counts nothing and cannot be cancelled.
struct ScanProgress {
    struct Counts {
        std::int64_t files = 0;
        std::int64_t bytes = 0;
        friend bool operator==(const Counts&, const Counts&) = default;
    };

    // Regular files met by the measuring walks, and their allocated bytes (hard links each time met).
    std::atomic<std::int64_t> files{0};
    std::atomic<std::int64_t> bytes{0};
    // Set by anyone; the walks and searches look at it once per folder and stop soon after.
    std::atomic<bool> cancelled{false};

    void add(std::int64_t moreFiles, std::int64_t moreBytes) {
        files.fetch_add(moreFiles, std::memory_order_relaxed);
        bytes.fetch_add(moreBytes, std::memory_order_relaxed);
    }
    Counts counts() const { return {files.load(std::memory_order_relaxed), bytes.load(std::memory_order_relaxed)}; }
    void cancel() { cancelled.store(true, std::memory_order_relaxed); }
    bool isCancelled() const { return cancelled.load(std::memory_order_relaxed); }
};

// Whether a scan that may have been given no progress object was asked to stop.
inline bool isCancelled(const ScanProgress* progress) {
    return progress != nullptr && progress->isCancelled();
}
