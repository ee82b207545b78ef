#include "CommandLineMode.h"

#include "Reports.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace CommandLineMode {

bool runIfRequested(const std::vector<std::string>& arguments, std::ostream& out) {
    int status = 0;
    return runIfRequested(arguments, out, std::cerr, status);
}

bool runIfRequested(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, int& status) {
    status = 0;
    const auto scanApp = std::find(arguments.begin(), arguments.end(), "--scan-app");
    // "--scan-app" as the last argument has no path and is ignored.
    const auto appPath = scanApp != arguments.end() ? std::next(scanApp) : arguments.end();
    const auto diskUsage = std::find(arguments.begin(), arguments.end(), "--disk-usage");
    const auto diskPath = diskUsage != arguments.end() ? std::next(diskUsage) : arguments.end();
    // The paths after --scan-app and --disk-usage are taken as they stand, even when they look like switches.
    const auto given = [&](const char* flag) {
        for (auto it = arguments.begin(); it != arguments.end(); ++it)
            if (it != appPath && (diskUsage == arguments.end() || it != diskPath) && *it == flag)
                return true;
        return false;
    };
    // --json changes how the two scans are written and means nothing alone.
    const auto output = given("--json") ? Reports::Output::json : Reports::Output::text;
    // Matching order matters: an application report wins over the other reports, then the self-test.
    if (appPath != arguments.end()) {
        Reports::appReport(*appPath, out, output);
        return true;
    }
    if (diskUsage != arguments.end()) {
        if (diskPath == arguments.end()) {
            err << "brindlewick: --disk-usage needs a folder: --disk-usage PATH [--json]\n";
            status = 2;
            return true;
        }
        status = Reports::diskUsage(*diskPath, out, err, output);
        return true;
    }
    if (given("--self-test")) {
        Reports::selfTest(out);
        return true;
    }
    if (given("--scan-cleanup")) {
        Reports::cleanupDump(out, output);
        return true;
    }
    // Help and the version come only after the three reports: a script that asks for a report gets
    // it, whatever else is on the line.
    if (given("--help") || given("-h")) {
        Reports::usage(out);
        return true;
    }
    if (given("--version") || given("-V")) {
        Reports::version(out);
        return true;
    }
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
