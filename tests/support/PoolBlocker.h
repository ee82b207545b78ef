#pragma once

#include "Pools.h"

#include <condition_variable>
#include <mutex>

// Holds every thread of a pool (the user-initiated one unless told) until released (or destroyed), so
// that a task started meanwhile waits in the pool's queue, deterministically, without having done
// anything yet.
class PoolBlocker final {
public:
    explicit PoolBlocker(QThreadPool* pool = Pools::userInitiated()) {
        const int threads = pool->maxThreadCount();
        for (int i = 0; i < threads; ++i) {
            pool->start([this] {
                std::unique_lock lock(m_mutex);
                ++m_started;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_released; });
                --m_started;
                m_changed.notify_all();
            });
        }
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this, threads] { return m_started == threads; });
    }
    // Waits until every held thread has let go of this object.
    ~PoolBlocker() {
        release();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_started == 0; });
    }
    PoolBlocker(const PoolBlocker&) = delete;
    PoolBlocker& operator=(const PoolBlocker&) = delete;

    void release() {
        const std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_started = 0;
    bool m_released = false;
};
