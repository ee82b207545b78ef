#pragma once

#include "fs/Walk.h"
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// The walker threads every deep walk of the process shares. A walk stays synchronous: its caller
// works on it itself and hands pieces (whole subfolders) to idle walkers only when one is asking,
// so nine walks at once never start more threads than the pool holds, and a walk started from any
// thread (a pool thread of the stores included) always finishes, helped or not.
namespace FileSystem::WalkerPool {

// One piece of a walk: a folder already opened by whoever found it (or -1: to be opened by its
// path when the piece is taken up), its full path (to open it again when its descriptor has to be
// given up), which of the walk's results it adds to, and (for a search) its place in the walk.
struct Task {
    int folder = -1;
    std::string path;
    std::size_t slot = 0;
    std::vector<std::uint32_t> order; // for a search: where the folder comes in the walk's order
    std::size_t level = 0;            // how far below its root the folder lies (0: the root)
};

class SharedWalk final {
public:
    // `process` runs once per task, on the caller's thread or on a walker; it may donate().
    // A walk that is not `helped` runs on its caller's thread alone.
    SharedWalk(std::function<void(Task&&)> process, bool helped);
    ~SharedWalk();
    SharedWalk(const SharedWalk&) = delete;
    SharedWalk& operator=(const SharedWalk&) = delete;

    // Processes `first` and every task donated meanwhile; returns once all are done.
    void run(Task&& first);
    // The same for many first tasks at once (queued in their order, so idle walkers take them up
    // before any task is split further).
    void run(std::deque<Task>&& tasks);

    // True when a donated task would be taken up right now (a walker or the caller is idle and
    // nothing is queued yet). Cheap: meant to be asked once per folder.
    bool wanted() const;
    // Queues a task for whoever is idle. Called from inside `process`.
    void donate(Task&& task);
    // From now on wanted() says no and the pool's walkers take nothing more of this walk (used when
    // descriptors run short: fewer hands, fewer open folders).
    void stopSharing() { m_sharing.store(false, std::memory_order_relaxed); }

private:
    friend struct Pool;
    std::function<void(Task&&)> m_process;
    std::atomic<bool> m_sharing;
    std::atomic<bool> m_ownerWaiting = false;
    std::atomic<int> m_queued = 0;
    // Guarded by the pool's lock.
    std::deque<Task> m_queue;
    int m_active = 0; // tasks being processed
    std::condition_variable m_changed;
};

// How many walker threads the pool holds.
int walkerCount();

} // namespace FileSystem::WalkerPool
