// The disk map in the window, offscreen, for bench/diskmap.sh:
//  (a) scanning a folder with the Disk Usage screen shown: how long until the finished tree's map is
//      on screen (against the headless scan the script times in its own process), and the longest
//      main-thread event meanwhile;
//  (b) resizing the window twenty times with that tree shown: the longest main-thread event;
//  (c) the same two for a folder of a million entries (--make-million builds one).
// Events are timed by wall and by processor time: on a shared machine the wall time includes what the
// other processes took, the processor time only what the window's thread did.
//
// Usage: bench_diskmap PATH                 prints "map_ms=… longest_ms=… longest_cpu_ms=…" lines
//        bench_diskmap --make-million DIR   creates DIR with 1,000,000 files (one in ten of 1 byte)
#include "BenchSupport.h"
#include "DiskMapView.h"
#include "DiskUsageStore.h"
#include "DiskUsageView.h"

#include <QApplication>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int makeMillion(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0755) != 0) {
        std::perror(dir.c_str());
        return 1;
    }
    const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < 1'000'000; ++i) {
        const std::string name = "entry-" + std::to_string(i) + (i % 3 == 0 ? ".mkv" : i % 3 == 1 ? ".jpg" : ".txt");
        const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::perror(name.c_str());
            return 1;
        }
        if (i % 10 == 0 && ::write(fd, "x", 1) != 1) {
            std::perror(name.c_str());
            return 1;
        }
        ::close(fd);
    }
    ::close(folder);
    return 0;
}

// Runs the loop until `done` holds.
template<typename Done>
void spinUntil(Done done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(200);
    }
    QCoreApplication::processEvents();
}

void print(const char* what, double ms, const LongestEvent& longest) {
    std::printf("%s: %.0f ms; longest event %.2f ms wall, %.2f ms processor (type %d, %s); most processor time "
                "in one event %.2f ms\n",
                what, ms, longest.ms, longest.cpuMs, longest.type, longest.receiver, longest.mostCpuMs);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--make-million")
        return makeMillion(argv[2]);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_diskmap PATH | --make-million DIR\n");
        return 2;
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    TimedApplication<QApplication> app(argc, argv);
    DiskUsageStore store;
    // A tree already there, so that showing the screen does not start a scan of the home.
    store.open(std::make_shared<DiskUsage::Tree>());
    DiskUsageView view(store);
    view.resize(1080, 680);
    view.show();
    QCoreApplication::processEvents();

    // (a) The scan with the map filling in, until the finished tree's picture is on screen.
    app.startMeasuring();
    const auto start = Clock::now();
    store.scan(Path(argv[1]));
    spinUntil([&] { return !store.isScanning() && view.map()->isPictureCurrent(); });
    const double mapMs = msSince(start);
    print("scan with the map", mapMs, app.stopMeasuring());
    if (!store.tree() || store.tree()->nodeCount() == 0) {
        std::fprintf(stderr, "cannot scan %s\n", argv[1]);
        return 1;
    }
    std::printf("map_ms=%.0f entries=%u\n", mapMs, static_cast<unsigned>(store.tree()->nodeCount()));

    // (b) Twenty resizes, each shown before the next; the last one's picture awaited.
    app.startMeasuring();
    const auto resizing = Clock::now();
    for (int step = 0; step < 20; ++step) {
        view.resize(800 + 40 * step, 500 + 25 * step);
        QCoreApplication::processEvents();
    }
    spinUntil([&] { return view.map()->isPictureCurrent(); });
    print("twenty resizes", msSince(resizing), app.stopMeasuring());
    return 0;
}
