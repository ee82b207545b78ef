/*
 * Finds this user's running processes through the numbered folders of /proc, reads what they say
 * of themselves, and asks chosen ones to quit. find() passes each number to byPid(), which opens a
 * pidfd first and checks the user id second, so that the readings are tied to one process and not
 * to a number that can be reused. A Process keeps only the pid and the pidfd and reads /proc anew
 * at each call. What it returns therefore counts only if stillAlive() is asked afterwards, as
 * find() does after accept.
 */
#include "apps/linux/Processes.h"

#include "apps/linux/DesktopEntries.h"
#include "fs/Entries.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Processes {
namespace {

constexpr std::size_t kArgumentBytes = 64 * 1024;
constexpr std::size_t kSmallFileBytes = 64 * 1024;

bool isProcessNumber(const char* name) {
    if (*name == '\0')
        return false;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9')
            return false;
    }
    return true;
}

// The kernel's pidfd calls, made directly: the C library may be older than the kernel. -1 with
// errno ENOSYS where the kernel has none.
int pidfdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    errno = ENOSYS;
    return -1;
#endif
}

int pidfdSendSignal(int pidfd, int signal) {
#ifdef SYS_pidfd_send_signal
    return static_cast<int>(::syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
#else
    (void)pidfd;
    (void)signal;
    errno = ENOSYS;
    return -1;
#endif
}

std::optional<Path> readLink(const std::string& link) {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
    // readlink() adds no terminator and cuts a long target without an error, so a completely
    // filled buffer is taken as cut and given up.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer)
        return std::nullopt;
    return Path(std::string(buffer, static_cast<std::size_t>(length)));
}

// The real user id the status file records; none when it cannot be read.
std::optional<uid_t> realUser(const std::string& procEntry) {
    const std::optional<std::string> status = readProcFile(procEntry + "/status", kSmallFileBytes);
    if (!status)
        return std::nullopt;
    // The newline in the pattern ties the match to the start of a line; its 5 characters are then
    // stepped over. From "Uid:", 1000 and 1001 parted by tabs, strtoul takes 1000, the real id,
    // and stops.
    const std::size_t at = status->find("\nUid:");
    if (at == std::string::npos)
        return std::nullopt;
    const char* c = status->c_str() + at + 5;
    while (*c == ' ' || *c == '\t')
        ++c;
    char* end = nullptr;
    errno = 0;
    const unsigned long uid = std::strtoul(c, &end, 10);
    if (end == c || errno != 0)
        return std::nullopt;
    return static_cast<uid_t>(uid);
}

} // namespace

Process::Process(pid_t pid, int pidfd)
    : m_pid(pid)
    , m_pidfd(pidfd) {}

Process::~Process() {
    if (m_pidfd >= 0)
        ::close(m_pidfd);
}

// The pidfd has one owner: the source is left with -1, so its destructor closes nothing.
Process::Process(Process&& other) noexcept
    : m_pid(other.m_pid)
    , m_pidfd(other.m_pidfd) {
    other.m_pidfd = -1;
}

Process& Process::operator=(Process&& other) noexcept {
    if (this != &other) {
        if (m_pidfd >= 0)
            ::close(m_pidfd);
        m_pid = other.m_pid;
        m_pidfd = other.m_pidfd;
        other.m_pidfd = -1;
    }
    return *this;
}

std::string Process::procPath(const char* entry) const {
    return "/proc/" + std::to_string(m_pid) + "/" + entry;
}

std::optional<Path> Process::executable() const {
    std::optional<Path> link = readLink(procPath("exe"));
    if (!link)
        return std::nullopt;
    // A file replaced since the process started (an upgrade) reads "<path> (deleted)".
    static constexpr std::string_view kDeleted = " (deleted)";
    if (std::string text = link->native(); text.ends_with(kDeleted)) {
        text.resize(text.size() - kDeleted.size());
        return Path(std::move(text));
    }
    return link;
}

std::optional<FileSystem::FileId> Process::executableId() const {
    // The /proc link itself is handed over, not the path it reads as: the kernel follows it to the
    // file being run even when that path now names another.
    return FileSystem::fileId(procPath("exe"));
}

std::vector<std::string> Process::arguments() const {
    std::vector<std::string> words;
    const std::optional<std::string> bytes = readProcFile(procPath("cmdline"), kArgumentBytes);
    if (!bytes)
        return words;
    // Each word ends in a NUL: "sh\0-c\0\0" gives "sh", "-c" and an empty word, kept so that
    // positions stay true. A last word without its NUL, as when the size limit cuts it, is kept
    // too.
    for (std::size_t start = 0; start < bytes->size();) {
        std::size_t end = bytes->find('\0', start);
        if (end == std::string::npos)
            end = bytes->size();
        words.emplace_back(*bytes, start, end - start);
        start = end + 1;
    }
    return words;
}

std::optional<Path> Process::workingFolder() const {
    return readLink(procPath("cwd"));
}

std::vector<std::string> Process::cgroups() const {
    // "<hierarchy>:<controllers>:<path>" per line.
    std::vector<std::string> paths;
    const std::optional<std::string> text = readProcFile(procPath("cgroup"), kSmallFileBytes);
    if (!text)
        return paths;
    std::string_view rest(*text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const std::size_t first = line.find(':');
        // npos is passed on as it is, because npos + 1 wraps to 0 and would search from the line's
        // start. Only the first two colons split: "0::/a:b" gives "/a:b".
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second != std::string_view::npos)
            paths.emplace_back(line.substr(second + 1));
    }
    return paths;
}

std::optional<Path> Process::script() const {
    const std::optional<Path> program = executable();
    if (!program || !DesktopEntries::isInterpreter(program->filename().native()))
        return std::nullopt;
    const std::vector<std::string> words = arguments();
    const std::optional<std::size_t> index = DesktopEntries::scriptIndex(words, program->filename().native());
    if (!index || words[*index].empty())
        return std::nullopt;
    const Path named(words[*index]);
    if (named.is_absolute())
        return named.lexically_normal();
    const std::optional<Path> folder = workingFolder();
    if (!folder)
        return std::nullopt;
    // Tidied as text only: "../b/./run.py" in /home/a becomes /home/b/run.py, and symbolic links
    // stay unresolved.
    return (*folder / named).lexically_normal();
}

Path Process::rootFolder() const {
    return Path(procPath("root"));
}

bool Process::stillAlive() const {
    // Without a pidfd nothing can tell a reused pid; such a process is only ever looked at.
    if (m_pidfd < 0)
        return ::access(procPath("").c_str(), F_OK) == 0;
    return pidfdSendSignal(m_pidfd, 0) == 0;
}

bool Process::requestQuit() const {
    // Without a pidfd the pid may be another process's by now: never signalled by number.
    return m_pidfd >= 0 && pidfdSendSignal(m_pidfd, SIGTERM) == 0;
}

std::optional<Process> byPid(pid_t pid) {
    if (pid <= 0)
        return std::nullopt;
    const int pidfd = pidfdOpen(pid);
    // Only a kernel without the call lets an unheld process through; on other errors, such as a
    // pid already gone, nothing is returned.
    if (pidfd < 0 && errno != ENOSYS)
        return std::nullopt;
    // Takes ownership of the pidfd before the user check, so the early return closes it too.
    Process process(pid, pidfd);
    if (realUser("/proc/" + std::to_string(pid)) != ::getuid())
        return std::nullopt;
    return process;
}

std::vector<Process> find(const std::function<bool(const Process&)>& accept) {
    std::vector<Process> result;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr)
        return result;
    while (const dirent* entry = ::readdir(proc)) {
        if (!isProcessNumber(entry->d_name))
            continue;
        const auto pid = static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10));
        // Held first, then read: whatever /proc says from now on is of this process while it lives.
        std::optional<Process> process = byPid(pid);
        // The order matters: accept reads /proc, and stillAlive() then confirms that those
        // readings were of this process. One that has ended is dropped, and its pidfd closed.
        if (process && accept(*process) && process->stillAlive())
            result.push_back(std::move(*process));
    }
    ::closedir(proc);
    return result;
}

std::optional<std::string> readProcFile(const std::string& path, std::size_t maxBytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buffer[16384];
    // One read may give only part of the file, so it reads on to the end or the limit. An error
    // midway also ends the loop, and the caller gets what was read so far, possibly an empty
    // string.
    while (bytes.size() < maxBytes) {
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

std::optional<Path> ownExecutable() {
    return readLink("/proc/self/exe");
}

// Counts the signals the kernel took, not the processes that ended: one that was asked may still
// be running.
int requestQuit(const std::vector<Process>& processes) {
    int asked = 0;
    for (const Process& process : processes) {
        if (process.requestQuit())
            ++asked;
    }
    return asked;
}

} // namespace Processes
