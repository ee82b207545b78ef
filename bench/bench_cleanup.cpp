// Times `brindlewick --scan-cleanup` over a fixture home of realistic volume against `du -s -l -B1`
// over the same folders, and shows that the scan's peak memory does not grow with the tree.
//
// Usage: bench_cleanup BRINDLEWICK_BINARY CACHE_DIR [RUNS]   (medians of RUNS rounds, du and the scan in turn)
// The fixture homes are built once into CACHE_DIR and reused by later runs: the base home (the first
// layout's Library and user folders beside a Linux home's ~/.cache, ~/.m2, flatpak data and localised user
// folders), one with twice the files in the same entries, one with twice the entries, and one holding
// only the Linux layout.
#include "AppFixture.h"
#include "BenchSupport.h"

#include <QSettings>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Volume at scale 1, as the cleanup issue describes a well-used home.
constexpr int kCacheFiles = 200'000;
constexpr int kDeveloperFiles = 200'000;
constexpr int kDownloads = 5'000;
constexpr int kLibraryEntries = 3'000;
constexpr int kApps = 200;
constexpr int kFlatpaks = 60;

// Bumped whenever the fixture's layout changes, so that homes cached by an older build are made again.
constexpr const char* kCompleteMarker = "complete-2";

// Small files, one in four with contents, so the tree is large in entries but modest on disk.
void fillTree(const fs::path& root, int folders, int files) {
    int made = 0;
    for (int folder = 0; folder < folders; ++folder) {
        const fs::path dir = root / ("sub" + std::to_string(folder % 7)) / ("f" + std::to_string(folder));
        fs::create_directories(dir);
        const int here = files / folders + (folder < files % folders ? 1 : 0);
        for (int i = 0; i < here; ++i, ++made)
            writeFile(dir / ("file" + std::to_string(i)), made % 4 == 0 ? 600 : 0);
    }
}

std::string identifier(int i) {
    // A third belongs to installed vendors, a third to vendors long gone, a third are plain names.
    switch (i % 3) {
    case 0:
        return "com.vendor" + std::to_string(i % 150) + ".tool" + std::to_string(i);
    case 1:
        return "org.gone" + std::to_string(i) + ".app";
    default:
        return "Plain Name " + std::to_string(i);
    }
}

// A child of ~/.cache: an application's, or (one in a hundred) a name close to a tool's that is none.
std::string linuxCacheName(int i) {
    if (i % 100 != 0)
        return "app-" + std::to_string(i);
    return std::string(i % 200 == 0 ? "pip" : "go-build") + std::to_string(i);
}

// The Linux layout: a ~/.cache as large as the Library's caches (tool caches among the application
// caches), a Maven repository as large as the npm cache, flatpak data (installed and gone), the X
// session log, and the documents and videos folders under the names user-dirs.dirs gives them.
void buildLinuxLayout(const fs::path& root, int entries, int files) {
    const fs::path home = root / "home";
    const int cacheEntries = kLibraryEntries * entries;
    const int filesPerCache = kCacheFiles * files / kLibraryEntries;
    for (int i = 0; i < cacheEntries; ++i) {
        const fs::path entry = home / ".cache" / linuxCacheName(i);
        fs::create_directories(entry);
        for (int f = 0; f < filesPerCache; ++f)
            writeFile(entry / ("blob" + std::to_string(f)), f % 4 == 0 ? 600 : 0);
    }
    fillTree(home / ".cache/pip", 200 * files, 20'000 * files);
    fillTree(home / ".m2/repository", 2'000 * files, kDeveloperFiles * files);
    for (int i = 0; i < kFlatpaks * entries; ++i) {
        const std::string id = (i % 3 == 0 ? "io.gone" : "org.flat") + std::to_string(i) + ".App";
        fillTree(home / ".var/app" / id / "cache", 5, 200 * files);
        fillTree(home / ".var/app" / id / "data", 2, 20 * files);
        if (i % 3 != 0)
            fs::create_directories(root / "system/var/lib/flatpak/app" / id / "current");
    }
    writeFile(home / ".xsession-errors", 200'000);
    fillTree(home / "Dokumente", 50 * files, 1'000 * files);
    fillTree(home / "Videos", 20 * files, 200 * files);
    writeFile(home / "Videos/film.mkv", 3'000'000);
    fs::create_directories(root / "config");
    const std::string userDirs = "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                                 "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_VIDEOS_DIR=\"$HOME/Videos\"\n";
    const int fd = ::open((root / "config/user-dirs.dirs").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        if (::write(fd, userDirs.data(), userDirs.size()) != static_cast<ssize_t>(userDirs.size()))
            std::fprintf(stderr, "could not write user-dirs.dirs\n");
        ::close(fd);
    }
}

// `entries` multiplies the listed entries (Library folders, Downloads, apps); `files` multiplies the
// files inside them (cache and developer trees, documents, backups, Trash).
void buildFixture(const fs::path& root, int entries, int files, bool firstLayout) {
    buildLinuxLayout(root, entries, files);
    if (!firstLayout) {
        fs::create_directories(root / "data");
        writeFile(root / kCompleteMarker, 0);
        return;
    }
    const fs::path home = root / "home";
    const fs::path library = home / "Library";
    // Caches: the 200,000 files spread over the 3,000 entries of the caches folder.
    const int cacheEntries = kLibraryEntries * entries;
    const int filesPerCache = kCacheFiles * files / kLibraryEntries;
    for (int i = 0; i < cacheEntries; ++i) {
        const fs::path entry = library / "Caches" / identifier(i);
        fs::create_directories(entry);
        for (int f = 0; f < filesPerCache; ++f)
            writeFile(entry / ("blob" + std::to_string(f)), f % 4 == 0 ? 600 : 0);
    }
    fillTree(home / ".npm/_cacache", 2'000 * files, kDeveloperFiles * files);
    for (const char* folder : {"Containers", "Application Scripts", "Saved Application State", "Preferences",
                               "HTTPStorages", "WebKit", "Cookies", "Logs"}) {
        fs::create_directories(library / folder);
        for (int i = 0; i < kLibraryEntries * entries; ++i)
            writeFile(library / folder / (identifier(i) + ".plist"), 300);
    }
    fs::create_directories(home / "Downloads");
    for (int i = 0; i < kDownloads * entries; ++i) {
        const std::string name = "download" + std::to_string(i);
        if (i % 10 == 0)
            fillTree(home / "Downloads" / name, 2, 10 * files);
        else
            writeFile(home / "Downloads" / (name + (i % 10 == 1 ? ".dmg" : ".pdf")), i % 100 == 2 ? 3'000'000 : 5'000);
    }
    for (const char* folder : {"Documents", "Desktop", "Movies"})
        fillTree(home / folder, 50 * files, 1'000 * files);
    fillTree(home / "Library/Application Support/MobileSync/Backup/device", 20 * files, 2'000 * files);
    fillTree(root / "data/Trash/files", 100 * entries, 2'000 * files);
    fs::create_directories(root / "config");
    const fs::path applications = root / "system/Applications";
    for (int i = 0; i < kApps * entries; ++i)
        AppFixture::makeApp(applications, "App" + std::to_string(i) + ".app",
                            QStringLiteral("com.vendor%1.app%2").arg(i % 150).arg(i));
    writeFile(root / kCompleteMarker, 0);
}

using Measure = ChildRun;

// Runs the program with the fixture's environment; output is discarded.
Measure runChild(const std::vector<std::string>& argv, const fs::path& root) {
    const char* path = std::getenv("PATH");
    const char* lang = std::getenv("LANG");
    std::vector<std::string> environment{
        "HOME=" + (root / "home").string(),
        "XDG_CONFIG_HOME=" + (root / "config").string(),
        "XDG_DATA_HOME=" + (root / "data").string(),
        "BRINDLEWICK_SYSTEM_ROOT=" + (root / "system").string(),
        "QT_QPA_PLATFORM=offscreen",
        "PATH=" + std::string(path != nullptr ? path : "/usr/bin:/bin"),
        "LANG=" + std::string(lang != nullptr ? lang : "C.UTF-8"),
    };
    return ::runChild(argv, std::move(environment));
}

// Medians of both commands run in turn, round after round, so that a burst of load elsewhere on the
// machine falls on both alike. The peak memory is the largest seen.
std::pair<Measure, Measure> medians(const std::vector<std::string>& reference, const std::vector<std::string>& scan,
                                    const fs::path& root, int runs) {
    std::vector<Measure> measured[2];
    for (int i = 0; i < runs; ++i) {
        for (int which = 0; which < 2; ++which) {
            const Measure m = runChild(which == 0 ? reference : scan, root);
            if (!m.ok)
                return which == 0 ? std::pair{m, Measure{}} : std::pair{Measure{.ok = true}, m};
            measured[which].push_back(m);
        }
    }
    Measure result[2];
    for (int which = 0; which < 2; ++which) {
        std::vector<Measure>& all = measured[which];
        const auto middle = [&all](auto field) {
            std::vector<double> values;
            values.reserve(all.size());
            for (const Measure& m : all)
                values.push_back(m.*field);
            std::sort(values.begin(), values.end());
            return values[values.size() / 2];
        };
        result[which].seconds = middle(&Measure::seconds);
        result[which].cpuSeconds = middle(&Measure::cpuSeconds);
        for (const Measure& m : all)
            result[which].peakKiB = std::max(result[which].peakKiB, m.peakKiB);
        result[which].ok = true;
    }
    return {result[0], result[1]};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s BRINDLEWICK_BINARY CACHE_DIR [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string binary = fs::absolute(argv[1]).string();
    const fs::path cache = fs::absolute(argv[2]);
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;

    struct Shape {
        const char* name;
        int entries;
        int files;
        bool firstLayout;
    };
    // The base home, the same entries holding twice the files, twice the entries, and the Linux layout alone.
    static constexpr Shape kShapes[] = {
        {"base", 1, 1, true}, {"files2", 1, 2, true}, {"entries2", 2, 1, true}, {"linux", 1, 1, false}};
    long peaks[std::size(kShapes)] = {};
    for (std::size_t shape = 0; shape < std::size(kShapes); ++shape) {
        const Shape& s = kShapes[shape];
        const fs::path root = cache / s.name;
        if (!fs::exists(root / kCompleteMarker)) {
            std::printf("building fixture home '%s' in %s ...\n", s.name, root.c_str());
            std::fflush(stdout);
            fs::remove_all(root);
            buildFixture(root, s.entries, s.files, s.firstLayout);
        }
        // A low large-file threshold, so that the large-files search keeps candidates while it walks.
        QSettings(QString::fromStdString((root / "config/Brindlewick/Brindlewick.conf").string()), QSettings::IniFormat)
            .setValue(QStringLiteral("largeFileMB"), 1);
        const std::string home = (root / "home").string();
        // Every folder the scan reads, each once; du skips those that a shape lacks with a message only.
        std::vector<std::string> du{"du", "-s", "-l", "-B1"};
        for (const char* folder : {"/Library", "/.npm", "/Downloads", "/Documents", "/Desktop", "/Movies", "/.cache",
                                   "/.m2", "/.var", "/.xsession-errors", "/Dokumente", "/Videos"}) {
            if (fs::exists(home + folder))
                du.push_back(home + folder);
        }
        for (const char* folder : {"data/Trash", "system/Applications", "system/var/lib/flatpak"}) {
            if (fs::exists(root / folder))
                du.push_back((root / folder).string());
        }
        runChild(du, root); // warm the caches for both
        const auto [reference, scan] = medians(du, {binary, "--scan-cleanup"}, root, runs);
        if (!reference.ok || !scan.ok) {
            std::fprintf(stderr, "a run failed (du: %d, scan: %d)\n", reference.ok, scan.ok);
            return 1;
        }
        peaks[shape] = scan.peakKiB;
        std::printf("%-8s (entries x%d, files x%d%s): scan %.2f s, du %.2f s, ratio %.2f; processor time scan %.2f "
                    "s, du %.2f s, ratio %.2f; peak memory scan %ld KiB, du %ld KiB\n",
                    s.name, s.entries, s.files, s.firstLayout ? "" : ", Linux layout only", scan.seconds,
                    reference.seconds, scan.seconds / reference.seconds, scan.cpuSeconds, reference.cpuSeconds,
                    scan.cpuSeconds / reference.cpuSeconds, scan.peakKiB, reference.peakKiB);
        std::fflush(stdout);
    }
    std::printf("peak memory, twice the files / base: %.2f (flat: no per-file lists)\n",
                static_cast<double>(peaks[1]) / static_cast<double>(peaks[0]));
    std::printf("peak memory, twice the entries / base: %.2f (the item lists themselves grow with the entries)\n",
                static_cast<double>(peaks[2]) / static_cast<double>(peaks[0]));
    return 0;
}
