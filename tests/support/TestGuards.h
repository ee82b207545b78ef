#pragma once

#include "Sandbox.h"

#include <QByteArray>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// Guards shared by tests that check permissions, change the environment or leave odd names behind.

// Sets an environment variable (or unsets it, for no value) while the object lives, then puts back
// what was there.
class EnvironmentValue final {
public:
    EnvironmentValue(const char* name, const std::optional<std::string>& value)
        : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvironmentValue() {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

// Permission checks mean nothing to root. When the tests run as root, the checks run with the
// effective ids of "nobody" while an AsOtherUser object lives; without root it changes nothing.
class AsOtherUser final {
public:
    static constexpr uid_t kNobody = 65534;
    AsOtherUser() { m_switched = ::getegid() == 0 && ::geteuid() == 0 && switchToNobody(); }
    // Also makes the sandbox's temporary folder, private to its maker, reachable: what lies below is
    // open to all already.
    explicit AsOtherUser(const Sandbox& sandbox) {
        if (::geteuid() != 0)
            return;
        ::chmod(sandbox.root().c_str(), 0755);
        m_switched = switchToNobody();
    }
    ~AsOtherUser() {
        if (m_switched) {
            (void)::seteuid(0);
            (void)::setegid(0);
        }
    }
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;
    // False when running as root but the switch failed: permission results would be meaningless.
    bool effective() const { return ::geteuid() != 0; }

    // Makes every folder below `root` (and root) 0777 and every file 0666, when running as root, so
    // that "nobody" reaches the whole fixture.
    static void openToEveryone(const Path& root) {
        if (::geteuid() != 0)
            return;
        ::chmod(root.c_str(), 0777);
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(root, error);
             it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            if (error)
                break;
            if (!it->is_symlink())
                ::chmod(it->path().c_str(), it->is_directory() ? 0777 : 0666);
        }
    }

private:
    static bool switchToNobody() { return ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0; }

    bool m_switched = false;
};

// Removes a folder when the test ends, however it ends: the temporary folder's own clean-up
// cannot remove names that are not valid UTF-8.
class RemovedAtEnd final {
public:
    explicit RemovedAtEnd(Path path)
        : m_path(std::move(path)) {}
    ~RemovedAtEnd() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

private:
    Path m_path;
};

// A chain of `depth` folders named "d" (far deeper than PATH_MAX allows as one path) with a file
// "f" at the bottom; returns the file's allocated bytes, or -1 when the tree could not be made.
inline std::int64_t makeDeepTree(const Path& root, int depth, std::size_t fileBytes) {
    int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < depth && fd >= 0; ++i) {
        ::mkdirat(fd, "d", 0755);
        const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        return -1;
    const int file = ::openat(fd, "f", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::string bytes(fileBytes, 'x');
    struct stat st {};
    const bool ok = file >= 0 && ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                    ::fsync(file) == 0 && ::fstat(file, &st) == 0;
    if (file >= 0)
        ::close(file);
    ::close(fd);
    return ok ? static_cast<std::int64_t>(st.st_blocks) * 512 : -1;
}

// Removes a chain of folders named "d" (with a file "f" at the bottom): down with one descriptor, then
// up through "..", so that it costs as much as the chain is long and holds two descriptors at most.
inline void removeDeepTree(const Path& root) {
    int current = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (current < 0)
        return;
    std::size_t depth = 0;
    for (;;) {
        const int next = ::openat(current, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0)
            break;
        ::close(current);
        current = next;
        ++depth;
    }
    ::unlinkat(current, "f", 0);
    for (; depth > 0; --depth) {
        const int up = ::openat(current, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        if (up < 0)
            return;
        current = up;
        ::unlinkat(current, "d", AT_REMOVEDIR);
    }
    ::close(current);
}

// A mount made for one test (the mount point must exist) and always taken away again, even when the
// test fails half way. Mounting needs root; callers skip with why() where it is refused.
class Mount final {
public:
    Mount(const Path& where, const char* source, const char* type, unsigned long flags)
        : m_where(where) {
        m_mounted = ::mount(source, where.c_str(), type, flags, nullptr) == 0;
        m_error = errno;
    }
    ~Mount() {
        if (m_mounted)
            ::umount2(m_where.c_str(), MNT_DETACH);
    }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;
    bool mounted() const { return m_mounted; }
    QByteArray why() const { return QByteArray("cannot mount here: ") + std::strerror(m_error); }

private:
    Path m_where;
    bool m_mounted = false;
    int m_error = 0;
};
