// Emptying the Trash through the program's own deletion (Remover::deletePermanently with a progress
// object, as the Trash screen runs it) against `rm -rf` of an identical tree, rounds interleaved.
// Usage: bench_emptytrash FILES ROUNDS [FOLDER [SINGLE]]
// The trees are made afresh for every round in FOLDER (default: a new folder in the temporary
// folder), on one file system: a home Trash whose files/ holds a few large folders (subfolders of
// 1,000 empty files) and SINGLE single files (default 100), each item with its .trashinfo; the reference is the same
// layout outside any Trash, removed with its records by one `rm -rf`.
#include "BenchSupport.h"
#include "trash/Remover.h"
#include "trash/Trash.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFilesPerFolder = 1000;
int singleFiles = 100;

void makeEmptyFile(int folder, const std::string& name) {
    const int fd = ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
}

void writeRecord(const std::string& info, const std::string& name, const std::string& original) {
    const std::string text = "[Trash Info]\nPath=" + original + "\nDeletionDate=2026-01-01T12:00:00\n";
    const int fd = ::open((info + "/" + name + ".trashinfo").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        (void)::write(fd, text.data(), text.size());
        ::close(fd);
    }
}

// files/ and info/ below `trash`, holding `total` files in all: large folders of subfolders of
// kFilesPerFolder files (at most 20 subfolders to a folder) and singleFiles single files.
void makeTrash(const std::string& trash, long total) {
    const std::string files = trash + "/files";
    const std::string info = trash + "/info";
    ::mkdir(trash.c_str(), 0700);
    ::mkdir(files.c_str(), 0700);
    ::mkdir(info.c_str(), 0700);
    for (int single = 0; single < singleFiles; ++single) {
        const std::string name = "single-" + std::to_string(single) + ".txt";
        const int folder = ::open(files.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        makeEmptyFile(folder, name);
        ::close(folder);
        writeRecord(info, name, "/home/user/" + name);
    }
    long left = std::max<long>(0, total - singleFiles);
    for (int item = 0; left > 0; ++item) {
        const std::string name = "project-" + std::to_string(item);
        const std::string top = files + "/" + name;
        ::mkdir(top.c_str(), 0755);
        writeRecord(info, name, "/home/user/" + name);
        for (int sub = 0; sub < 20 && left > 0; ++sub) {
            const std::string folderPath = top + "/part-" + std::to_string(sub);
            ::mkdir(folderPath.c_str(), 0755);
            const int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            for (int file = 0; file < kFilesPerFolder && left > 0; ++file, --left)
                makeEmptyFile(folder, "file-" + std::to_string(file) + ".o");
            ::close(folder);
        }
    }
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const long files = argc > 1 ? std::atol(argv[1]) : 200000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    if (argc > 4)
        singleFiles = std::max(0, std::atoi(argv[4]));
    QTemporaryDir scratch(argc > 3 ? QString::fromLocal8Bit(argv[3]) + QStringLiteral("/emptytrash-XXXXXX")
                                   : QString());
    if (!scratch.isValid() || files < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: bench_emptytrash FILES ROUNDS [FOLDER [SINGLE]]\n");
        return 2;
    }
    const std::string base = scratch.path().toStdString();
    const std::string data = base + "/home/.local/share";
    ::mkdir((base + "/home").c_str(), 0700);
    ::mkdir((base + "/home/.local").c_str(), 0700);
    ::mkdir(data.c_str(), 0700);
    ::setenv("HOME", (base + "/home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);

    std::vector<double> own;
    std::vector<double> reference;
    long deleted = 0;
    std::size_t itemCount = 0;
    for (int round = 0; round < rounds; ++round) {
        makeTrash(data + "/Trash", files);
        makeTrash(base + "/plain", files);
        ::sync();
        std::vector<FoundFile> items;
        for (const FileSystem::TrashItem& item : FileSystem::trashContents())
            items.push_back(FoundFile{item.path, 0, QStringLiteral("Trash"), std::nullopt, item.identity});
        itemCount = items.size();
        const auto runOwn = [&] {
            EmptyingProgress progress;
            const auto start = std::chrono::steady_clock::now();
            const RemovalResult result = Remover::deletePermanently(items, &progress);
            own.push_back(secondsSince(start));
            deleted = progress.entries.load();
            if (!result.failed.empty())
                std::fprintf(stderr, "%zu items were not deleted\n", result.failed.size());
        };
        const auto runReference = [&] {
            const ChildRun run = runChild({"rm", "-rf", base + "/plain"}, {"PATH=/usr/bin:/bin"});
            reference.push_back(run.seconds);
        };
        // Interleaved, each first in every other round.
        if (round % 2 == 0) {
            runOwn();
            runReference();
        } else {
            runReference();
            runOwn();
        }
        std::printf("round %d: emptying %.3f s, rm -rf %.3f s\n", round + 1, own.back(), reference.back());
    }
    const double ownMedian = median(own);
    const double referenceMedian = median(reference);
    std::printf("%ld files in %zu items (%ld entries deleted, records apart); medians of %d rounds:\n", files,
                itemCount, deleted, rounds);
    std::printf("emptying %.3f s, rm -rf %.3f s, ratio %.2f\n", ownMedian, referenceMedian,
                referenceMedian > 0 ? ownMedian / referenceMedian : 0.0);
    return 0;
}
