#pragma once

#include <chrono>
#include <filesystem>

// A location is a native path: its bytes are kept as they are, whatever the encoding.
using Path = std::filesystem::path;
// A point in time, compared with the current moment.
using Date = std::chrono::system_clock::time_point;
