#include "Pools.h"
#include "base/Platform.h"

#include <QThread>

#include <algorithm>

namespace {

// Property-list parsing runs on these threads and recurses deeply on nested input.
constexpr uint kStackBytes = 8 * 1024 * 1024;

// A pool that lives until the process ends; like Qt's global pool, its destruction at exit waits
// for tasks still running, so none of them runs on into the teardown of the statics it uses.
struct Pool final {
    Pool(const char* name, int maxThreads) {
        pool.setObjectName(QString::fromLatin1(name));
        pool.setStackSize(kStackBytes);
        pool.setMaxThreadCount(maxThreads);
    }
    QThreadPool pool;
};
} // namespace

namespace Pools {

QThreadPool* userInitiated() {
    // Every category's scan may start at once. Their walks mostly wait for the disk, so each gets a
    // thread: a small category is then never queued behind a big one.
    static Pool pool("userInitiated", std::max(QThread::idealThreadCount(), static_cast<int>(CleanCategory::count)));
    return &pool.pool;
}

QThreadPool* utility() {
    // One measurement per reload runs at a time; two overlapping reloads may each have one.
    static Pool pool("utility", 2);
    return &pool.pool;
}

QThreadPool* standard() {
    static Pool pool("standard", std::max(QThread::idealThreadCount(), 4));
    return &pool.pool;
}

bool isIdle() {
    return userInitiated()->activeThreadCount() == 0 && utility()->activeThreadCount() == 0 &&
           standard()->activeThreadCount() == 0;
}

void lowerCurrentThreadPriority() {
    Platform::lowerCurrentThreadPriority();
}

} // namespace Pools
