/*
 * Checks how the three pools treat work: the priority it runs at, how its result reaches the
 * caller, and what becomes of an exception. The tests of priority and of guarded work call
 * result(), which blocks until the pool is done. Results handed over by whenFinished arrive later
 * on the context's thread, so that thread must not block while it waits for them.
 */
#include "Pools.h"
#include "Settle.h"

#include <QTest>

#include <cerrno>
#include <stdexcept>
#include <sys/resource.h>
#include <unistd.h>

namespace {
// On Linux a nice value belongs to a thread, so gettid() makes this read the value of whichever
// pool thread runs it.
int ownNiceValue() {
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}
} // namespace

// The three pools the stores run their work on.
class TestPools final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void utilityRunsLowered();
    void poolsAreDistinctWithRoomyStacks();
    void resultArrivesOnContextThread();
    void resultDroppedWithContext();
    void throwingWorkGivesFallback();
};

void TestPools::utilityRunsLowered() {
    // A higher value means a lower priority. Started at 0, utility work runs at 10; started at 15
    // it stays at 15, hence the max().
    const int before = ownNiceValue();
    // Size measurements yield to everything else; scans and removals keep the normal priority.
    QCOMPARE(Pools::runUtility([] { return ownNiceValue(); }).result(), std::max(before, 10));
    QCOMPARE(Pools::runUserInitiated([] { return ownNiceValue(); }).result(), before);
    QCOMPARE(Pools::runStandard([] { return ownNiceValue(); }).result(), before);
    QCOMPARE(ownNiceValue(), before);
}

void TestPools::poolsAreDistinctWithRoomyStacks() {
    QThreadPool* const pools[] = {Pools::userInitiated(), Pools::utility(), Pools::standard()};
    QVERIFY(pools[0] != pools[1] && pools[1] != pools[2] && pools[0] != pools[2]);
    for (QThreadPool* pool : pools) {
        QVERIFY(pool != QThreadPool::globalInstance());
        QCOMPARE(pool->stackSize(), 8u * 1024 * 1024);
    }
    // Every category's scan can run at once.
    QVERIFY(Pools::userInitiated()->maxThreadCount() >= static_cast<int>(CleanCategory::count));
}

void TestPools::resultArrivesOnContextThread() {
    QObject context;
    QThread* appliedOn = nullptr;
    int applied = 0;
    Pools::whenFinished(&context, Pools::runUserInitiated([] { return 42; }), [&](int value) {
        appliedOn = QThread::currentThread();
        applied = value;
    });
    QCOMPARE(applied, 0); // never synchronously
    QTRY_COMPARE(applied, 42);
    QCOMPARE(appliedOn, QThread::currentThread());
}

void TestPools::resultDroppedWithContext() {
    // Lives outside the block because it is read after the context is gone; the sleep lets the
    // context go first.
    bool applied = false;
    {
        QObject context;
        Pools::whenFinished(&context, Pools::runUserInitiated([] {
            QThread::msleep(50);
            return 1;
        }),
                            [&applied](int) { applied = true; });
    }
    QVERIFY(settle());
    QVERIFY(!applied);
}

void TestPools::throwingWorkGivesFallback() {
    const std::vector<FoundFile> items{{"/a", 1, "G", {}}, {"/b", 2, "G", {}}};
    const auto removal = Pools::guarded([]() -> RemovalResult { throw std::runtime_error("engine broke its promise"); },
                                        [items] { return Pools::noneRemoved(items); });
    // Nothing claimed as removed: every item reported as failed, in order.
    QVERIFY(Pools::runStandard(removal).result() == (RemovalResult{{}, 0, {"/a", "/b"}}));
    // The fallback's -1 would show if it were used although nothing was thrown.
    const auto fine = Pools::guarded([] { return 7; }, [] { return -1; });
    QCOMPARE(Pools::runUserInitiated(fine).result(), 7);
}

QTEST_GUILESS_MAIN(TestPools)
#include "test_pools.moc"
