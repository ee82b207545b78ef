#include "fs/WalkerPool.h"
#include "fs/Walk.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace FileSystem::WalkerPool {

namespace {

int configuredWalkers() {
    // For measurements: BRINDLEWICK_WALKERS=N sets the pool's size (0: every walk alone).
    if (const char* text = std::getenv("BRINDLEWICK_WALKERS"); text != nullptr && *text != '\0') {
        char* end = nullptr;
        const long wanted = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && wanted >= 0 && wanted <= 64)
            return static_cast<int>(wanted);
    }
    // Warm trees are bound by the processor: about one walker per core does the work, the
    // caller's thread being one of them. Cold trees are bound by the disk's latency: more requests
    // in flight pay, and a walker waiting for the disk costs no processor time, while an idle one
    // costs nothing at all. Measured with bench/disk.sh (WALKERS=...) on two busy shared cores:
    // warm, 1 to 16 walkers used the same processor time (within 3 %), the wall times following
    // the machine's load more than the pool's size; cold, 8 and 16 beat 2 by a fifth, 16 adding
    // nothing over 8. Measured again on a quiet machine of the same kind: warm, 4 to 16 walkers
    // within 2 % of each other; cold, the virtual disk served from the host's cache, the walk was
    // bound by the processor as well (1.7 of 2 cores busy) and 4 to 16 walkers measured alike.
    // Hence three per core, at least four, at most sixteen.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(3 * cores, 4, 16);
}

} // namespace

// Owned by nobody and never destroyed: walker threads sleep in it until the process ends, so its
// lock and signals must outlive every static destructor.
struct Pool final {
    static Pool& instance() {
        static Pool* pool = new Pool();
        return *pool;
    }

    Pool()
        : size(configuredWalkers()) {
        for (int i = 0; i < size; ++i)
            std::thread([this] { serve(); }).detach();
    }

    void serve() {
        std::unique_lock lock(mutex);
        for (;;) {
            const auto found = std::find_if(walks.begin(), walks.end(), [](const SharedWalk* walk) {
                return !walk->m_queue.empty() && walk->m_sharing.load(std::memory_order_relaxed);
            });
            if (found == walks.end()) {
                idle.fetch_add(1, std::memory_order_relaxed);
                workQueued.wait(lock);
                idle.fetch_sub(1, std::memory_order_relaxed);
                continue;
            }
            SharedWalk* walk = *found;
            work(lock, *walk);
        }
    }

    // Takes the walk's next task and runs it with the lock released. Called with the lock held.
    static void work(std::unique_lock<std::mutex>& lock, SharedWalk& walk) {
        Task task = std::move(walk.m_queue.front());
        walk.m_queue.pop_front();
        walk.m_queued.fetch_sub(1, std::memory_order_relaxed);
        ++walk.m_active;
        lock.unlock();
        walk.m_process(std::move(task));
        lock.lock();
        // The owner may leave (and destroy the walk) once it sees nothing active: tell it last.
        if (--walk.m_active == 0 && walk.m_queue.empty())
            walk.m_changed.notify_all();
    }

    const int size;
    std::mutex mutex;
    std::condition_variable workQueued;
    std::vector<SharedWalk*> walks; // those that may queue tasks
    std::atomic<int> idle = 0;      // walkers waiting for a task
};

SharedWalk::SharedWalk(std::function<void(Task&&)> process, bool helped)
    : m_process(std::move(process))
    , m_sharing(helped && walkerCount() > 0) {}

SharedWalk::~SharedWalk() = default;

void SharedWalk::run(Task&& first) {
    std::deque<Task> tasks;
    tasks.push_back(std::move(first));
    run(std::move(tasks));
}

void SharedWalk::run(std::deque<Task>&& tasks) {
    if (tasks.empty())
        return;
    if (!m_sharing.load(std::memory_order_relaxed)) {
        for (Task& task : tasks)
            m_process(std::move(task));
        return;
    }
    Pool& pool = Pool::instance();
    std::unique_lock lock(pool.mutex);
    pool.walks.push_back(this);
    // The first task is the caller's own; the others wait for whoever is idle first.
    Task first = std::move(tasks.front());
    tasks.pop_front();
    const int queued = static_cast<int>(tasks.size());
    m_queue = std::move(tasks);
    m_queued.store(queued, std::memory_order_relaxed);
    ++m_active;
    lock.unlock();
    if (queued == 1)
        pool.workQueued.notify_one();
    else if (queued > 1)
        pool.workQueued.notify_all();
    m_process(std::move(first));
    lock.lock();
    --m_active;
    // Work on what is queued, else wait for the walkers still busy with pieces of this walk.
    for (;;) {
        if (!m_queue.empty()) {
            Pool::work(lock, *this);
            continue;
        }
        if (m_active == 0)
            break;
        m_ownerWaiting.store(true, std::memory_order_relaxed);
        m_changed.wait(lock);
        m_ownerWaiting.store(false, std::memory_order_relaxed);
    }
    pool.walks.erase(std::find(pool.walks.begin(), pool.walks.end(), this));
}

bool SharedWalk::wanted() const {
    if (!m_sharing.load(std::memory_order_relaxed) || m_queued.load(std::memory_order_relaxed) > 0)
        return false;
    return m_ownerWaiting.load(std::memory_order_relaxed) || Pool::instance().idle.load(std::memory_order_relaxed) > 0;
}

void SharedWalk::donate(Task&& task) {
    Pool& pool = Pool::instance();
    const std::lock_guard lock(pool.mutex);
    m_queue.push_back(std::move(task));
    m_queued.fetch_add(1, std::memory_order_relaxed);
    if (m_ownerWaiting.load(std::memory_order_relaxed))
        m_changed.notify_all();
    pool.workQueued.notify_one();
}

int walkerCount() {
    static const int count = configuredWalkers();
    return count;
}

} // namespace FileSystem::WalkerPool
