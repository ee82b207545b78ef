#include "CommandLineMode.h"

#include "Reports.h"

#include <algorithm>
#include <iostream>

namespace CommandLineMode {

bool runIfRequested(const std::vector<std::string>& arguments, std::ostream& out) {
    const auto scanApp = std::find(arguments.begin(), arguments.end(), "--scan-app");
    const auto appPath = scanApp != arguments.end() ? std::next(scanApp) : arguments.end();
    // Asking for help or the version never does any work, whatever else is on the line; only the
    // path after --scan-app is taken as it stands, even when it looks like one of these.
    const auto given = [&](const char* flag) {
        for (auto it = arguments.begin(); it != arguments.end(); ++it)
            if (it != appPath && *it == flag)
                return true;
        return false;
    };
    const auto asks = [&](const char* longForm, const char* shortForm) { return given(longForm) || given(shortForm); };
    if (asks("--help", "-h")) {
        Reports::usage(out);
        return true;
    }
    if (asks("--version", "-V")) {
        Reports::version(out);
        return true;
    }
    const auto has = [&](const char* flag) {
        return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
    };
    // --json changes how the two scans are written and means nothing alone; like the other switches it
    // is never the path after --scan-app.
    const auto output = given("--json") ? Reports::Output::json : Reports::Output::text;
    // Matching order matters: an application report wins over the other reports, then the self-test.
    if (appPath != arguments.end()) {
        Reports::appReport(*appPath, out, output);
        return true;
    }
    if (has("--self-test")) {
        Reports::selfTest(out);
        return true;
    }
    if (has("--scan-cleanup")) {
        Reports::cleanupDump(out, output);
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
