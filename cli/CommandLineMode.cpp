#include "CommandLineMode.h"

#include "Reports.h"
#include "base/Models.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

namespace CommandLineMode {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The categories a comma-separated list names, each once; none when one of the names is no category's
// id, with that line written to `err`.
std::optional<std::vector<CleanCategory>> categoriesIn(const std::string& list, std::ostream& err) {
    std::vector<CleanCategory> categories;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const std::string id = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::optional<CleanCategory> category = CleanCategory::fromRawValue(id);
        if (!category) {
            err << "brindlewick: unknown category '" << Reports::escaped(id) << "'; the categories are";
            for (const CleanCategory known : CleanCategory::allCases())
                err << (known == CleanCategory::allCases().front() ? " " : ", ") << known.rawValue();
            err << '\n';
            return std::nullopt;
        }
        if (std::find(categories.begin(), categories.end(), *category) == categories.end())
            categories.push_back(*category);
        if (comma == std::string::npos)
            return categories;
        start = comma + 1;
    }
}

} // namespace

bool runIfRequested(const std::vector<std::string>& arguments, std::ostream& out) {
    int status = 0;
    return runIfRequested(arguments, out, std::cerr, status);
}

bool runIfRequested(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, int& status) {
    status = 0;
    // Arguments that are the value of a switch: taken as they stand, even when they look like switches.
    std::vector<bool> isValue(arguments.size(), false);
    const auto position = [&](std::string_view flag) {
        for (std::size_t i = 0; i < arguments.size(); ++i)
            if (!isValue[i] && arguments[i] == flag)
                return i;
        return kNone;
    };
    // The switch's position, its one value marked as such; kNone when the switch is not given.
    const auto withValue = [&](std::string_view flag) {
        const std::size_t at = position(flag);
        if (at != kNone && at + 1 < arguments.size())
            isValue[at + 1] = true;
        return at;
    };
    const auto valueAfter = [&](std::size_t at) -> const std::string* {
        return at != kNone && at + 1 < arguments.size() ? &arguments[at + 1] : nullptr;
    };
    // "--scan-app" as the last argument has no path and is ignored.
    const std::size_t scanApp = withValue("--scan-app");
    const std::size_t diskUsage = withValue("--disk-usage");
    const std::size_t cleanAt = withValue("--clean");
    const std::size_t onlyAt = withValue("--only");
    // --put-back takes every argument after it up to the next switch ("-" is standard input).
    std::vector<std::string> putBackSources;
    const std::size_t putBackAt = position("--put-back");
    if (putBackAt != kNone) {
        for (std::size_t i = putBackAt + 1; i < arguments.size() && !arguments[i].starts_with("--"); ++i) {
            isValue[i] = true;
            putBackSources.push_back(arguments[i]);
        }
    }
    const auto given = [&](std::string_view flag) { return position(flag) != kNone; };
    // --json changes how the reports are written and means nothing alone.
    const auto output = given("--json") ? Reports::Output::json : Reports::Output::text;
    // A switch used wrongly: one line on the error stream, and status 2.
    const auto usageError = [&](std::string_view line) {
        err << "brindlewick: " << line << '\n';
        status = 2;
        return true;
    };
    // Matching order matters: an application report wins over the other reports, then the self-test;
    // the reports that only look come before those that change anything.
    if (const std::string* path = valueAfter(scanApp)) {
        Reports::appReport(*path, out, output);
        return true;
    }
    if (diskUsage != kNone) {
        const std::string* path = valueAfter(diskUsage);
        if (path == nullptr)
            return usageError("--disk-usage needs a folder: --disk-usage PATH [--json]");
        status = Reports::diskUsage(*path, out, err, output);
        return true;
    }
    if (given("--self-test")) {
        Reports::selfTest(out);
        return true;
    }
    if (given("--scan-cleanup")) {
        if (onlyAt == kNone) {
            Reports::cleanupDump(out, output);
            return true;
        }
        const std::string* list = valueAfter(onlyAt);
        if (list == nullptr)
            return usageError("--only needs categories: --scan-cleanup --only ID[,ID...] [--json]");
        const std::optional<std::vector<CleanCategory>> only = categoriesIn(*list, err);
        if (!only) {
            status = 2;
            return true;
        }
        Reports::cleanupDump(out, output, *only);
        return true;
    }
    if (given("--list-apps")) {
        Reports::listApps(out, output);
        return true;
    }
    if (cleanAt != kNone) {
        const std::string* list = valueAfter(cleanAt);
        if (list == nullptr)
            return usageError("--clean needs categories: --clean ID[,ID...] [--dry-run] [--yes] [--json]");
        const std::optional<std::vector<CleanCategory>> categories = categoriesIn(*list, err);
        if (!categories) {
            status = 2;
            return true;
        }
        const bool dryRun = given("--dry-run");
        // Emptying the Trash cannot be undone: it is done only when asked for in so many words.
        const bool emptiesTrash =
            std::find(categories->begin(), categories->end(), CleanCategory::trash) != categories->end();
        if (emptiesTrash && !dryRun && !given("--yes"))
            return usageError("--clean trash deletes the Trash's items for good; add --yes to do it");
        status = Reports::clean(*categories, dryRun, out, err, output);
        return true;
    }
    if (putBackAt != kNone) {
        if (putBackSources.empty())
            return usageError("--put-back needs what to put back: --put-back FILE.json | - | PATH...");
        status = Reports::putBack(putBackSources, std::cin, out, err, output);
        return true;
    }
    // Help and the version come only after the reports: a script that asks for a report gets it,
    // whatever else is on the line.
    if (given("--help") || given("-h")) {
        Reports::usage(out);
        return true;
    }
    if (given("--version") || given("-V")) {
        Reports::version(out);
        return true;
    }
    // A switch that only modifies another, given without it, would otherwise open the window.
    if (given("--dry-run"))
        return usageError("--dry-run goes with --clean: --clean ID[,ID...] --dry-run");
    if (given("--yes"))
        return usageError("--yes goes with --clean: --clean trash --yes");
    if (onlyAt != kNone)
        return usageError("--only goes with --scan-cleanup: --scan-cleanup --only ID[,ID...]");
    return false;
}

bool runIfRequested(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    int status = 0;
    const bool handled = runIfRequested(arguments, std::cout, std::cerr, status);
    std::cout.flush();
    // A report that failed ends the process with its status (main() returns 0 for a handled switch).
    if (handled && status != 0) {
        std::cerr.flush();
        std::exit(status);
    }
    return handled;
}

} // namespace CommandLineMode
