#pragma once

#include "base/Models.h"
#include "trash/Remover.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>
#include <vector>

// The three kinds of background work the stores start. Each kind has a pool of its own, so that
// slow size measurements never hold up a scan the user is waiting for. Tasks get copies of what
// they need and touch no store state.
namespace Pools {

// Scans the user is waiting for: category scans, the application-folder scan, related-files scans,
// the look at whether the selected application runs.
QThreadPool* userInitiated();
// Work nobody waits for (application sizes): its threads run at a lower scheduling priority.
QThreadPool* utility();
// Work with no priority of its own (removals, asking an application to quit).
QThreadPool* standard();

// True when no task of any of the three pools is queued or running.
bool isIdle();

// Lowers the scheduling priority of the calling thread (nice 10). Called at the start of every
// utility task, so a thread of that pool always runs lowered.
void lowerCurrentThreadPriority();

// `function`, made to give `fallback()` when it throws. The engines promise not to; should one
// break that promise, the store still gets a result (nothing found, nothing removed) instead of
// an exception rethrown on the main thread or a flag that never clears.
template<typename Function, typename Fallback>
auto guarded(Function function, Fallback fallback) {
    return [function = std::move(function), fallback = std::move(fallback)]() mutable {
        try {
            return function();
        } catch (...) {
            return fallback();
        }
    };
}

// What a removal that could not run reports: every item failed.
inline RemovalResult noneRemoved(const std::vector<FoundFile>& items) {
    RemovalResult result;
    for (const FoundFile& item : items)
        result.failed.push_back(item.url);
    return result;
}

// The same for putting back: every item failed.
inline PutBackResult noneRestored(const std::vector<FoundFile>& items) {
    PutBackResult result;
    for (const FoundFile& item : items)
        result.failed.push_back(item.url);
    return result;
}

template<typename Function>
auto runUserInitiated(Function function) {
    return QtConcurrent::run(userInitiated(), std::move(function));
}

template<typename Function>
auto runUtility(Function function) {
    return QtConcurrent::run(utility(), [function = std::move(function)]() mutable {
        lowerCurrentThreadPriority();
        return function();
    });
}

template<typename Function>
auto runStandard(Function function) {
    return QtConcurrent::run(standard(), std::move(function));
}

// Calls `apply` with the future's result on the context's thread once the future has finished.
// The watcher is a child of `context`: when the context is destroyed first, the result is dropped
// and `apply` never runs. (A `then(context, ...)` continuation asserts in that case in Qt 6.4.)
template<typename T, typename Apply>
void whenFinished(QObject* context, QFuture<T> future, Apply apply) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, apply = std::move(apply)]() mutable {
        watcher->deleteLater();
        apply(watcher->future().takeResult());
    });
    watcher->setFuture(std::move(future));
}

} // namespace Pools
