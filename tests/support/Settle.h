#pragma once

#include "Pools.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

// Runs the event loop until no background work is left. An applied result may start the next
// task (the next size measurement, a Trash rescan), so the pools must stay idle across a turn of
// the loop. False when that did not happen within the time given.
inline bool settle(int timeoutMs = 20000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        if (Pools::isIdle()) {
            QCoreApplication::processEvents();
            if (Pools::isIdle())
                return true;
        }
        QThread::msleep(2);
    }
    return false;
}
