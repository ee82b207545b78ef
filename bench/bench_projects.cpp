// Times the search for build output in the user's projects (folders carrying a cache directory tag)
// against `find HOME -name CACHEDIR.TAG` over the same home: 2,000 projects and 400,000 files.
//
// Usage: bench_projects CACHE_DIR [RUNS]   (medians of RUNS rounds, find and the search in turn)
// The home is built once into CACHE_DIR and reused by later runs. Both commands run as fresh processes
// on a warm tree: the search is this program started again with --search HOME.
#include "BenchSupport.h"
#include "cleanup/CleanupScanner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kProjects = 2'000;
constexpr int kFiles = 400'000;
// Bumped whenever the home's layout changes, so that a home cached by an older build is made again.
constexpr const char* kCompleteMarker = "complete-1";
constexpr const char* kCargoTag = "Signature: 8a477f597d28d172789f06886806bc55\n"
                                  "# This file is a cache directory tag created by cargo.\n"
                                  "# For information about cache directory tags see https://bford.info/cachedir/\n";

int made = 0;

// Empty files but for every fourth, of a few bytes: the tree is large in entries, small on disk.
void writeFile(const fs::path& path, const char* text = nullptr) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::string bytes = text != nullptr ? text : (made % 4 == 0 ? "fn main() {}\n" : "");
    if (!bytes.empty() && ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::fprintf(stderr, "could not write %s\n", path.c_str());
    ::close(fd);
    ++made;
}

// `files` files spread over `folders` folders below `root`, two levels deep.
void fillTree(const fs::path& root, int folders, int files) {
    for (int folder = 0; folder < folders; ++folder) {
        const fs::path dir = root / ("m" + std::to_string(folder % 3)) / ("f" + std::to_string(folder));
        fs::create_directories(dir);
        const int here = files / folders + (folder < files % folders ? 1 : 0);
        for (int i = 0; i < here; ++i)
            writeFile(dir / ("file" + std::to_string(i) + ".rs"));
    }
}

// Each project: its sources, its history (.git, hidden) and, for three in four, build output that Cargo
// tagged. 190 files a project: 85 sources, 10 of history, the manifest, 94 of build output with its tag (or
// more sources instead); the rest of the 400,000 in the user's documents.
void buildHome(const fs::path& home) {
    for (int i = 0; i < kProjects; ++i) {
        const fs::path project = home / "code" / ("group" + std::to_string(i % 40)) / ("project" + std::to_string(i));
        const bool built = i % 4 != 0;
        fillTree(project / "src", 9, built ? 85 : 179);
        fillTree(project / ".git/objects", 2, 10);
        writeFile(project / "Cargo.toml", "[package]\n");
        if (!built)
            continue;
        fs::create_directories(project / "target");
        writeFile(project / "target/CACHEDIR.TAG", kCargoTag);
        fillTree(project / "target/debug/deps", 5, 60);
        fillTree(project / "target/debug/build", 3, 33);
    }
    // The rest of the files in the user's other folders.
    fillTree(home / "Documents", 200, std::max(0, kFiles - made));
    writeFile(home.parent_path() / kCompleteMarker, "");
}

// Runs a command with the fixture's environment; output is discarded.
ChildRun run(const std::vector<std::string>& argv, const fs::path& root) {
    const char* path = std::getenv("PATH");
    std::vector<std::string> environment{
        "HOME=" + (root / "home").string(),
        "XDG_CONFIG_HOME=" + (root / "config").string(),
        "XDG_DATA_HOME=" + (root / "data").string(),
        "XDG_CACHE_HOME=" + (root / "cache").string(),
        "XDG_STATE_HOME=" + (root / "state").string(),
        "BRINDLEWICK_SYSTEM_ROOT=" + (root / "system").string(),
        "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
        "LANG=C.UTF-8",
    };
    return runChild(argv, std::move(environment));
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--search") {
        // The child: one search over $HOME.
        return CleanupScanner::detail::projectFolders().empty() ? 1 : 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CACHE_DIR [RUNS]\n", argv[0]);
        return 2;
    }
    const fs::path root = fs::absolute(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (!fs::exists(root / kCompleteMarker)) {
        std::fprintf(stderr, "building the home (%d projects, %d files) in %s ...\n", kProjects, kFiles, root.c_str());
        fs::remove_all(root);
        for (const char* folder : {"home", "config", "data", "cache", "state", "system"})
            fs::create_directories(root / folder);
        buildHome(root / "home");
    }
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::vector<std::string> find{"find", (root / "home").string(), "-name", "CACHEDIR.TAG"};
    const std::vector<std::string> search{self, "--search"};

    // The search finds every tagged folder (once, in this process, which also warms the tree).
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        ::unsetenv(variable);
    ::setenv("HOME", (root / "home").c_str(), 1);
    const std::size_t found = CleanupScanner::detail::projectFolders().size();
    if (found != kProjects * 3 / 4) {
        std::fprintf(stderr, "the search found %zu tagged folders of %d\n", found, kProjects * 3 / 4);
        return 1;
    }
    // One round of each first, to warm the tree.
    if (!run(find, root).ok || !run(search, root).ok) {
        std::fprintf(stderr, "a command failed\n");
        return 1;
    }
    std::vector<double> times[2];
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            const ChildRun m = run(which == 0 ? find : search, root);
            if (!m.ok) {
                std::fprintf(stderr, "a command failed\n");
                return 1;
            }
            times[which].push_back(m.seconds);
        }
    }
    const double findSeconds = median(times[0]);
    const double searchSeconds = median(times[1]);
    std::printf("projects (%d projects, %d files, %d tagged): search %.3f s, find %.3f s, ratio %.2f\n", kProjects,
                kFiles, kProjects * 3 / 4, searchSeconds, findSeconds, searchSeconds / findSeconds);
    return 0;
}
