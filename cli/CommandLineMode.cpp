#include "CommandLineMode.h"

#include "Reports.h"

#include <algorithm>
#include <iostream>

namespace CommandLineMode {

bool runIfRequested(const std::vector<std::string>& arguments, std::ostream& out) {
    const auto scanApp = std::find(arguments.begin(), arguments.end(), "--scan-app");
    // "--scan-app" as the last argument has no path and is ignored.
    const auto appPath = scanApp != arguments.end() ? std::next(scanApp) : arguments.end();
    // The path after --scan-app is taken as it stands, even when it looks like a switch.
    const auto given = [&](const char* flag) {
        for (auto it = arguments.begin(); it != arguments.end(); ++it)
            if (it != appPath && *it == flag)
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
    const bool handled = runIfRequested(arguments, std::cout);
    std::cout.flush();
    return handled;
}

} // namespace CommandLineMode
