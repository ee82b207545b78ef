// The reference of bench/startup.sh: a bare Qt Widgets program, built and linked as the program is
// (Qt Widgets, the same compiler and linker flags), and the launcher that measures processes.
//
// Usage: bench_bare --version                 prints one line, no application object (as the
//                                             program's own --version)
//        bench_bare --window bare|label       a QMainWindow (an empty list, or one label) shown until
//                                             the process is ended (bench/firstwindow.cpp watches it)
//        bench_bare --measure RUNS PROGRAM ARGS...
//                                             runs PROGRAM RUNS times, one after the other, its output
//                                             discarded, and prints the medians of its processor time
//                                             (user + system), wall time and peak resident memory
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double milliseconds(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1000.0 + static_cast<double>(time.tv_usec) / 1000.0;
}

int measure(int runs, char** command) {
    std::vector<double> processor, wall, peak;
    for (int run = 0; run < runs; ++run) {
        const auto started = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child < 0)
            return 1;
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::execvp(command[0], command);
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s did not end well (status %d)\n", command[0], status);
            return 1;
        }
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
        processor.push_back(milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime));
        peak.push_back(static_cast<double>(usage.ru_maxrss) / 1024.0); // kibibytes to mebibytes
    }
    std::printf("%.2f %.2f %.1f\n", median(processor), median(wall), median(peak));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("Bare 1.0");
        return 0;
    }
    if (argc > 3 && std::strcmp(argv[1], "--measure") == 0)
        return measure(std::max(1, std::atoi(argv[2])), argv + 3);
    if (argc == 3 && std::strcmp(argv[1], "--window") == 0) {
        QApplication application(argc, argv);
        QMainWindow window;
        if (std::strcmp(argv[2], "label") == 0)
            window.setCentralWidget(new QLabel(QStringLiteral("Brindlewick")));
        else
            window.setCentralWidget(new QListWidget);
        window.resize(1080, 680);
        window.show();
        return QApplication::exec();
    }
    std::fprintf(stderr, "usage: bench_bare --version | --window bare|label | --measure RUNS PROGRAM ARGS...\n");
    return 2;
}
