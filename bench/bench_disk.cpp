// Disk measurement benchmark.
//   bench_disk ROOT                  measures ROOT once: prints "bytes=N seconds=S peak_rss_kb=K"
//   bench_disk --make-tree ROOT [S]  builds the synthetic tree (S times the usual size) below ROOT
// bench/disk.sh drives both and compares with du, ncdu and gdu.

#include "fs/Disk.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool writeBytes(const std::string& path, std::size_t bytes) {
    static const std::string chunk(1 << 20, 'b');
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    while (bytes > 0 && ok) {
        const std::size_t part = std::min(bytes, chunk.size());
        ok = ::write(fd, chunk.data(), part) == static_cast<ssize_t>(part);
        bytes -= part;
    }
    return ::close(fd) == 0 && ok;
}

bool makeSparse(const std::string& path, off_t length) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string tail(4096, 's');
    const bool ok = ::ftruncate(fd, length) == 0 &&
                    ::pwrite(fd, tail.data(), tail.size(), length / 2) == static_cast<ssize_t>(tail.size());
    return ::close(fd) == 0 && ok;
}

// Mostly small files, as in a real home folder, with a thin tail of large ones.
std::size_t fileLength(std::mt19937& random) {
    const unsigned roll = random() % 1000;
    if (roll < 550)
        return random() % 600;
    if (roll < 950)
        return 600 + random() % 5400;
    if (roll < 997)
        return 6000 + random() % 54000;
    return 60000 + random() % 540000;
}

// About 400,000 files in about 40,000 folders per unit of scale: 40 x 40 x 24 folders (x scale at
// the top), ten files in each deepest folder, ten in each middle one, plus sparse files, hard
// links, links to big folders and a few folders nobody but root may read.
int makeTree(const std::string& root, int scale) {
    std::mt19937 random(20261216);
    std::vector<std::string> middles;
    std::vector<std::string> files;
    int folderCount = 0;
    int fileCount = 0;
    auto folder = [&](const std::string& path) {
        if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
            std::perror(path.c_str());
            std::exit(1);
        }
        ++folderCount;
    };
    auto file = [&](const std::string& path) {
        if (!writeBytes(path, fileLength(random))) {
            std::perror(path.c_str());
            std::exit(1);
        }
        ++fileCount;
        if (random() % 200 == 0)
            files.push_back(path);
    };
    folder(root);
    for (int a = 0; a < 40 * scale; ++a) {
        const std::string top = root + "/top" + std::to_string(a);
        folder(top);
        for (int b = 0; b < 40; ++b) {
            const std::string middle = top + "/mid" + std::to_string(b) + (b % 10 == 0 ? ".app" : "");
            folder(middle);
            middles.push_back(middle);
            for (int f = 0; f < 10; ++f)
                file(middle + (f == 0 ? "/.hidden" : "/file") + std::to_string(f) + ".dat");
            for (int c = 0; c < 24; ++c) {
                const std::string leaf = middle + "/leaf" + std::to_string(c);
                folder(leaf);
                for (int f = 0; f < 10; ++f)
                    file(leaf + "/f" + std::to_string(f) + (f % 3 == 0 ? ".txt" : ".bin"));
            }
        }
    }
    int sparse = 0;
    int hardLinks = 0;
    int symlinks = 0;
    for (std::size_t i = 0; i < middles.size(); i += 8) {
        if (makeSparse(middles[i] + "/sparse.img", 256LL * 1024 * 1024))
            ++sparse;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (::link(files[i].c_str(), (middles[i % middles.size()] + "/hardlink" + std::to_string(i)).c_str()) == 0)
            ++hardLinks;
    }
    for (int a = 0; a < 40 * scale; ++a) {
        const std::string target = root + "/top" + std::to_string((a + 1) % (40 * scale));
        if (::symlink(target.c_str(), (root + "/top" + std::to_string(a) + "/link-to-neighbour").c_str()) == 0)
            ++symlinks;
    }
    for (std::size_t i = 3; i < middles.size(); i += middles.size() / 5)
        ::chmod((middles[i] + "/leaf0").c_str(), 0);
    std::printf("tree: %d folders, %d files, %d sparse files, %d hard links, %d links to folders, 5 unreadable "
                "folders\n",
                folderCount, fileCount + sparse, sparse, hardLinks, symlinks);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--make-tree") == 0)
        return makeTree(argv[2], argc >= 4 ? std::max(1, std::atoi(argv[3])) : 1);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s ROOT | --make-tree ROOT [SCALE]\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::int64_t bytes = Disk::size(argv[1]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("bytes=%lld seconds=%.3f peak_rss_kb=%ld\n", static_cast<long long>(bytes), seconds, usage.ru_maxrss);
    return 0;
}
