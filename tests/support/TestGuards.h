#pragma once

#include "Sandbox.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// Guards shared by tests that check permissions or leave odd names behind.

// Permission checks mean nothing to root. When the tests run as root, the checks run with the
// effective ids of "nobody" instead, and the fixtures are made reachable for that user.
class AsOtherUser final {
public:
    static constexpr uid_t kNobody = 65534;
    explicit AsOtherUser(const Sandbox& sandbox) {
        if (::geteuid() != 0)
            return;
        // The temporary folder is private to its maker; what lies below is open to all already.
        ::chmod(sandbox.root().c_str(), 0755);
        m_switched = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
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

private:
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

// Removes a chain of folders named "d" (with a file "f" at the bottom), bottom-up, holding a bounded number of
// descriptors.
inline void removeDeepTree(const Path& root) {
    constexpr std::size_t kWindow = 256;
    for (;;) {
        std::vector<int> fds{::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
        if (fds.front() < 0)
            return;
        for (;;) {
            const int next = ::openat(fds.back(), "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (next < 0)
                break;
            if (fds.size() == kWindow) {
                ::close(fds.front());
                fds.erase(fds.begin());
            }
            fds.push_back(next);
        }
        ::unlinkat(fds.back(), "f", 0);
        const bool reachedRoot = fds.size() < kWindow;
        while (fds.size() > 1) {
            ::close(fds.back());
            fds.pop_back();
            ::unlinkat(fds.back(), "d", AT_REMOVEDIR);
        }
        ::close(fds.back());
        if (reachedRoot)
            return;
    }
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
