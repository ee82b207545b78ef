/*
 * Answers questions about processes from /proc and signals them by pid, keeping no state between
 * calls. The walk over processes and the lookup of our own share one reader of the exe link. Pids
 * are a snapshot, so a process may end before a later call uses its number.
 */
#include "Processes.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace Processes {
namespace {

bool isProcessNumber(const char* name) {
    if (*name == '\0')
        return false;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

// The executable a /proc entry records; none when it cannot be read.
std::optional<Path> executableOf(const std::string& procEntry) {
    const std::string link = "/proc/" + procEntry + "/exe";
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
    // readlink adds no terminating NUL and cuts long targets silently, so a completely filled
    // buffer counts as possibly truncated and is rejected.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return std::nullopt;
    return Path(std::string(buffer, static_cast<std::size_t>(length)));
}

} // namespace

std::optional<Path> ownExecutable() {
    return executableOf("self");
}

void forEach(const std::function<void(pid_t, const Path&)>& visit) {
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return;
    while (const dirent* entry = ::readdir(proc)) {
        // /proc also holds entries such as "self" and "meminfo"; only all-digit names are pids.
        if (!isProcessNumber(entry->d_name))
            continue;
        if (const std::optional<Path> executable = executableOf(entry->d_name))
            visit(static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10)), *executable);
    }
    ::closedir(proc);
}

std::optional<std::string> environment(pid_t process, std::size_t maxBytes) {
    const std::string path = "/proc/" + std::to_string(process) + "/environ";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes(maxBytes, '\0');
    std::size_t filled = 0;
    // A read may return less than asked, so reading resumes at filled; a longer environment is cut
    // at maxBytes, perhaps inside an assignment.
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.resize(filled);
    return bytes;
}

int requestQuit(const std::vector<pid_t>& processes) {
    int asked = 0;
    for (const pid_t pid : processes) {
        // To kill, 0 or a negative pid means a whole group of processes, so these are skipped.
        if (pid > 0 && ::kill(pid, SIGTERM) == 0)
            ++asked;
    }
    return asked;
}

} // namespace Processes
