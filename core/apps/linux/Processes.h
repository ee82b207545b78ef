#pragma once

#include "base/Types.h"
#include "fs/Entries.h"

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The processes of this user, as /proc shows them. Shared by the application sources, each of which
// knows its applications' processes by a proof of its own (an instance, a cgroup, an owned file).
//
// A process is held through a pidfd from the moment it is looked at: what /proc says of its pid is
// taken as said of that process only when it is still alive after the reading (a pid is reused only
// once its process is gone), and a request to quit goes through the same pidfd, so it never reaches
// a process that took the pid over.
namespace Processes {

// One process of this user, held while it is looked at. What it says is read from /proc on demand.
class Process final {
public:
    Process(pid_t pid, int pidfd);
    ~Process();
    Process(Process&& other) noexcept;
    Process& operator=(Process&& other) noexcept;
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return m_pid; }
    // Whether a pidfd holds it (none where the kernel has no pidfd_open: such a process is seen, never signalled).
    bool isHeld() const { return m_pidfd >= 0; }

    // Its executable as the link in /proc reads (" (deleted)" taken off); none when it cannot be read.
    std::optional<Path> executable() const;
    // Which file its executable is, even when that file was replaced since it started.
    std::optional<FileSystem::FileId> executableId() const;
    // Its command line, word by word (at most 64 KiB of it).
    std::vector<std::string> arguments() const;
    // Its working folder.
    std::optional<Path> workingFolder() const;
    // The cgroup paths of /proc/<pid>/cgroup, one per hierarchy.
    std::vector<std::string> cgroups() const;
    // For an interpreter or shell (DesktopEntries::isInterpreter of its executable's name): the file it
    // runs, its first argument that is not an option, made absolute against its working folder. None
    // for any other process, or when the code is given inline (sh -c, python -c, -m, perl -e, ...).
    std::optional<Path> script() const;
    // The root of its file system view (/proc/<pid>/root), for reading what it sees.
    Path rootFolder() const;

    // Whether it is still the process that was looked at: alive, so that its pid was not reused since.
    bool stillAlive() const;
    // Asks it to quit (SIGTERM) through its pidfd; false when it is not held or is gone.
    bool requestQuit() const;

private:
    std::string procPath(const char* entry) const;

    pid_t m_pid = 0;
    int m_pidfd = -1;
};

// Calls accept for every process of this user (real user id equal to ours; others', kernel threads
// and processes that end meanwhile are skipped). The processes it accepted and that were still alive
// afterwards are returned, still held.
std::vector<Process> find(const std::function<bool(const Process&)>& accept);

// A process of this user by its pid (one a manager named), held; none when it is not ours or gone.
std::optional<Process> byPid(pid_t pid);

// At most maxBytes of a file of /proc (whose size stat does not tell); none when it cannot be opened.
std::optional<std::string> readProcFile(const std::string& path, std::size_t maxBytes);

// The executable of this very process.
std::optional<Path> ownExecutable();

// Asks each held process to quit (SIGTERM, which a program may handle; never a forced kill). A
// process that is not held through a pidfd is not asked. Returns how many were asked.
int requestQuit(const std::vector<Process>& processes);

} // namespace Processes
