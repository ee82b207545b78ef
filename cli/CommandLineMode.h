#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Decides, before any window exists, whether the command line asks for a headless run.
namespace CommandLineMode {

// Runs the requested headless mode, writing its report to `out`. Returns true when a switch was
// recognised and handled (the caller must not start the interface). `arguments` includes argument 0.
bool runIfRequested(const std::vector<std::string>& arguments, std::ostream& out);
// The same with the process's own arguments and standard output.
bool runIfRequested(int argc, char** argv);

} // namespace CommandLineMode
