#pragma once

#include "Types.h"

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The processes this user may look at, as /proc shows them. Shared by the application sources, each
// of which knows its applications' processes by something else (an executable, a folder, a variable).
namespace Processes {

// Calls visit(pid, executable) for every process whose executable can be read (another user's
// process, a kernel thread or one that just ended is skipped).
void forEach(const std::function<void(pid_t, const Path&)>& visit);

// The executable of this very process.
std::optional<Path> ownExecutable();

// The process's environment (NUL-separated assignments), at most maxBytes of it; none when it
// cannot be read.
std::optional<std::string> environment(pid_t process, std::size_t maxBytes);

// Asks each process to quit (SIGTERM, which a program may handle; never a forced kill). Returns how
// many were asked.
int requestQuit(const std::vector<pid_t>& processes);

} // namespace Processes
