#pragma once

#include <string_view>

// Small text helpers the readers of line-based files (settings, desktop entries, tags) share.

// The text without the spaces, tabs and carriage returns around it: a file written on another
// system ends its lines with "\r\n".
inline std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}
