#include "base/Platform.h"

#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace Platform {

// On Linux the "process" priority of a thread id is that thread's own nice value.

void lowerCurrentThreadPriority() {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
}

bool currentThreadIsLowered() {
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    return errno == 0 && nice > 0;
}

} // namespace Platform
