#pragma once

#include "base/Types.h"

#include <QString>

#include <optional>
#include <sys/types.h>
#include <vector>

// What the desktop platform offers about applications, behind one small seam.
namespace Platform {

// The bundle identifier of the bundle this program's executable lies in, or none.
std::optional<QString> ownBundleIdentifier();

// Processes whose executable lies inside a bundle with this identifier.
std::vector<pid_t> runningProcesses(const QString& bundleID);

// Asks the processes of that application to quit (a normal termination request, never a forced kill).
// Returns how many were asked.
int requestQuit(const QString& bundleID);

// Where the system knows an application with this identifier to be installed, anywhere on the
// machine; none when it knows of none. This platform has no such registry, so the answer is none.
std::optional<Path> applicationLocation(const QString& bundleID);

// Lowers the scheduling priority of the calling thread (nice 10), for work nobody waits for.
void lowerCurrentThreadPriority();
// Whether the calling thread runs at a lowered priority.
bool currentThreadIsLowered();

} // namespace Platform
