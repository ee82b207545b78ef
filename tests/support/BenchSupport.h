#pragma once

#include "base/Types.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Small helpers the benchmarks share.

// A file of `bytes` bytes of filler, written (not sparse), replacing any file there; nothing when it
// cannot be made.
inline void writeFile(const Path& path, std::size_t bytes) {
    static const std::string chunk(64 * 1024, 'x');
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    while (bytes > 0) {
        const std::size_t part = std::min(bytes, chunk.size());
        if (::write(fd, chunk.data(), part) != static_cast<ssize_t>(part))
            break;
        bytes -= part;
    }
    ::close(fd);
}

// The middle value (the upper one of an even count); 0 for none.
inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What one run of a child program took: wall and processor (user + system) time, its peak memory,
// and whether it ended with status 0.
struct ChildRun {
    double seconds = 0;
    double cpuSeconds = 0;
    long peakKiB = 0;
    bool ok = false;
};

// Runs `argv` with exactly `environment` ("NAME=value" entries), its output discarded. posix_spawn
// (not fork), so that the child's peak memory is its own, not a copy of this process's.
inline ChildRun runChild(const std::vector<std::string>& argv, std::vector<std::string> environment) {
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return {};
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto toSeconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return {seconds, toSeconds(usage.ru_utime) + toSeconds(usage.ru_stime), usage.ru_maxrss,
            WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// Processor time of the calling thread, in milliseconds: on a busy machine, wall time also counts
// waiting for a core.
inline double threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The longest main-thread events of one measurement.
struct LongestEvent {
    double ms = 0;             // the longest by wall time
    double cpuMs = 0;          // that event's processor time
    const char* receiver = ""; // that event's receiver's class
    int type = 0;              // and its QEvent::Type
    double mostCpuMs = 0;      // the most processor time any one event took
};

// An application (QCoreApplication or QApplication) that times every event its main thread
// dispatches from its loop while measuring: the longest one is how long a window would freeze.
// Nested events are part of the one that dispatched them, and other threads' events freeze nothing.
template<typename Base>
class TimedApplication final : public Base {
public:
    using Base::Base;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!m_measuring || m_depth > 0 || QThread::currentThread() != this->thread())
            return Base::notify(receiver, event);
        // Both may be gone once the event is handled.
        const int type = event->type();
        const char* className = receiver->metaObject()->className();
        ++m_depth;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        const bool handled = Base::notify(receiver, event);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double cpuMs = threadCpuMs() - cpuStart;
        --m_depth;
        if (ms > m_longest.ms)
            m_longest = {ms, cpuMs, className, type, m_longest.mostCpuMs};
        m_longest.mostCpuMs = std::max(m_longest.mostCpuMs, cpuMs);
        return handled;
    }

    void startMeasuring() {
        m_longest = {};
        m_measuring = true;
    }
    LongestEvent stopMeasuring() {
        m_measuring = false;
        return m_longest;
    }

private:
    bool m_measuring = false;
    int m_depth = 0;
    LongestEvent m_longest;
};
