#include "CommandLineMode.h"

#include "Reports.h"

#include <algorithm>
#include <iostream>

namespace CommandLineMode {

bool runIfRequested(const std::vector<std::string>& arguments, std::ostream& out) {
    // Matching order matters: an application report wins over everything, then the self-test.
    const auto scanApp = std::find(arguments.begin(), arguments.end(), "--scan-app");
    if (scanApp != arguments.end() && std::next(scanApp) != arguments.end()) {
        Reports::appReport(*std::next(scanApp), out);
        return true;
    }
    const auto has = [&](const char* flag) {
        return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
    };
    if (has("--self-test")) {
        Reports::selfTest(out);
        return true;
    }
    if (has("--scan-cleanup")) {
        Reports::cleanupDump(out);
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
