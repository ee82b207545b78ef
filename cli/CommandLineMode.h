#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Decides, before any window exists, whether the command line asks for a headless run.
namespace CommandLineMode {

// Runs the requested headless mode, writing its report to `out`. Returns true when a switch was
// recognised and handled (the caller must not start the interface). `arguments` includes argument 0.
bool runIfRequested(const std::vector<std::string>& arguments, std::ostream& out);
// The same with the stream for error lines, and the exit status the run asks for (0 when it went
// well; 1 when a report could not be made; 2 for a switch used wrongly).
bool runIfRequested(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, int& status);
// The same with the process's own arguments and standard output.
bool runIfRequested(int argc, char** argv);

} // namespace CommandLineMode
