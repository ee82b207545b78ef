// The app inventory at realistic volume: installedApps() over 300 bundles (half with binary
// dictionaries) and RelatedFilesFinder::find() for one app against Library folders of 5,000 entries
// each. Each figure is the median of several runs, set against a reference measured in the same
// run over the same folders: a plain listing (and, for the apps, reading every dictionary's bytes).
// Usage: bench_apps [RUNS]

#include "AppFixture.h"
#include "Sandbox.h"
#include "apps/AppScanner.h"
#include "apps/RelatedFilesFinder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using AppFixture::Format;

namespace {

// The 300 bundles are spread over three roots and some subfolders by makeApps. The 5,000 entries
// and 4 matches apply to each of the eight folders makeLibraries fills.
constexpr int kApps = 300;
constexpr int kEntriesPerFolder = 5000;
constexpr int kMatchesPerFolder = 4;

// Times each run on the steady clock, so a change of the system time during a run cannot distort
// it. runs must be at least 1, because the result is read from the sorted times by index; main
// clamps the argument for this.
double medianMilliseconds(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // With 7 runs this is index 3, the fourth of the sorted times. An even number of runs gives
    // the higher of the two middle times: index 2 of 4.
    return times[times.size() / 2];
}

// Every direct entry of the folders, with nothing read about any of them.
std::size_t listing(const std::vector<Path>& folders) {
    std::size_t count = 0;
    for (const Path& folder : folders) {
        std::error_code error;
        // The overloads taking an error code do not throw. A folder that cannot be opened gives
        // the end iterator at once and counts as zero, so a missing Library folder does not stop
        // the benchmark.
        for (auto it = std::filesystem::directory_iterator(folder, error); it != std::filesystem::directory_iterator();
             it.increment(error))
            ++count;
    }
    return count;
}

void makeApps(const Sandbox& sandbox) {
    const Path roots[3] = {AppFixture::systemApplications(sandbox),
                           AppFixture::systemApplications(sandbox) / "Utilities",
                           AppFixture::userApplications(sandbox)};
    // Of each ten apps one goes to Utilities, one to the user's folder and eight to the system
    // folder, which makes 30, 30 and 240 of the 300.
    for (int i = 0; i < kApps; ++i) {
        // Most in /Applications, some in Utilities, some in the user's folder, a few one folder down.
        Path folder = roots[i % 10 == 0 ? 1 : (i % 10 == 1 ? 2 : 0)];
        // Picks 2, 27, 52 and so on up to 277, twelve apps in all. Their last digit is 2 or 7, so
        // they all come from the system folder: app 27 ends up in "Suite 27/App 27.app" below it.
        if (i % 25 == 2)
            folder /= "Suite " + std::to_string(i);
        const std::string name = "App " + std::to_string(i);
        // arg() replaces both %1 markers with the same number, so app 7 gets the identifier
        // com.vendor7.app7. Even numbers write an XML dictionary and odd ones a binary one, 150 of
        // each.
        AppFixture::makeApp(folder, name + ".app", QStringLiteral("com.vendor%1.app%1").arg(i),
                            QStringLiteral("1.%1").arg(i), i % 2 == 0 ? Format::xml : Format::binary,
                            {{"CFBundleName", QString::fromStdString(name)},
                             {"CFBundleVersion", QString::number(i)},
                             {"LSMinimumSystemVersion", "13.0"},
                             {"CFBundleDocumentTypes", QVariantList{QVariantMap{{"CFBundleTypeName", "Document"}}}}});
    }
}

void makeLibraries(const Sandbox& sandbox) {
    const Path user = AppFixture::userLibrary(sandbox);
    const Path system = AppFixture::systemLibrary(sandbox);
    const std::vector<std::pair<Path, std::string>> folders = {
        {user, "Application Support"}, {user, "Caches"},   {user, "Preferences"},   {user, "Containers"},
        {user, "Group Containers"},    {system, "Caches"}, {system, "Preferences"}, {AppFixture::receipts(sandbox), ""},
    };
    // The receipts folder has an empty sub, so its entries go straight into that folder.
    for (const auto& [library, sub] : folders) {
        const Path folder = Sandbox::makeDir(library / sub);
        for (int i = 0; i < kEntriesPerFolder; ++i) {
            // In Containers this makes 200 of the 5,000 entries containers; the rest are empty
            // files like those in the other folders.
            if (sub == "Containers" && i % 25 == 0) // some containers named by UUID, each with metadata
                AppFixture::makeContainer(folder, AppFixture::newUuid(), QStringLiteral("com.other%1.tool").arg(i));
            else
                Sandbox::makeFile(folder / ("com.other" + std::to_string(i) + ".tool.plist"), 0);
        }
        // These names start with the bundle identifier that main gives its editor app, while the
        // com.other entries above do not.
        for (int i = 0; i < kMatchesPerFolder; ++i)
            AppFixture::makeLibraryEntry(library, sub, "com.example.editor.part" + std::to_string(i) + ".plist", 4096);
    }
}

} // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for text that is not a number, and the lower bound turns that into a single
    // run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    Sandbox sandbox;
    std::printf("building fixture: %d bundles, Library folders of %d entries...\n", kApps, kEntriesPerFolder);
    // Building takes a while, and a redirected stdout is buffered, so the message is flushed
    // before the work starts.
    std::fflush(stdout);
    makeApps(sandbox);
    makeLibraries(sandbox);

    // installedApps against listing the same folders, and against also reading every Info.plist.
    std::vector<Path> appFolders = {AppFixture::systemApplications(sandbox),
                                    AppFixture::systemApplications(sandbox) / "Utilities",
                                    AppFixture::userApplications(sandbox)};
    std::vector<Path> dictionaries;
    // Walks a copy, because the body appends to appFolders; growing a vector while iterating over
    // it would invalidate the loop's iterators.
    for (const Path& root : std::vector<Path>(appFolders)) {
        for (const auto& entry : std::filesystem::directory_iterator(root)) {
            if (entry.path().extension() == ".app")
                dictionaries.push_back(entry.path() / "Contents/Info.plist");
            else if (entry.is_directory()) {
                appFolders.push_back(entry.path());
                // The extension is not checked here, as makeApps puts nothing but bundles into
                // these subfolders.
                for (const auto& inner : std::filesystem::directory_iterator(entry.path()))
                    dictionaries.push_back(inner.path() / "Contents/Info.plist");
            }
        }
    }
    std::size_t found = 0;
    const double apps = medianMilliseconds(runs, [&] { found = AppScanner::installedApps().size(); });
    const double appListing = medianMilliseconds(runs, [&] { listing(appFolders); });
    std::size_t bytesRead = 0;
    const double appReading = medianMilliseconds(runs, [&] {
        listing(appFolders);
        // Reset in each run, so the printed number is the bytes of one run and not the sum over
        // all of them.
        bytesRead = 0;
        for (const Path& plist : dictionaries) {
            std::ifstream in(plist, std::ios::binary);
            bytesRead += std::string(std::istreambuf_iterator<char>(in), {}).size();
        }
    });

    AppInfo editor;
    // Added only after the app timings are done, so the editor is neither in their count nor in
    // the folders they listed.
    editor.url = AppFixture::makeApp(AppFixture::systemApplications(sandbox), "Editor.app", "com.example.editor");
    editor.name = QStringLiteral("Editor");
    editor.bundleID = QStringLiteral("com.example.editor");
    // The reference lists the very locations the finder reports, so both figures cover the same
    // folders.
    std::vector<Path> searched;
    for (const RelatedFilesFinder::Location& location : RelatedFilesFinder::locations())
        searched.push_back(location.path);
    std::size_t items = 0;
    const double finding = medianMilliseconds(runs, [&] { items = RelatedFilesFinder::find(editor).size(); });
    std::size_t entries = 0;
    const double searchListing = medianMilliseconds(runs, [&] { entries = listing(searched); });

    std::printf("runs: %d (median)\n", runs);
    std::printf("installedApps    %4zu apps      %8.2f ms | listing %7.2f ms  ratio %5.1f | listing+reading "
                "dictionaries (%zu bytes) %7.2f ms  ratio %4.1f\n",
                found, apps, appListing, apps / appListing, bytesRead, appReading, apps / appReading);
    std::printf("find             %4zu items     %8.2f ms | listing of the 31 folders (%zu entries) %7.2f ms  ratio "
                "%5.1f\n",
                items, finding, entries, searchListing, finding / searchListing);
    return 0;
}
