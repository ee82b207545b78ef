// Feeds arbitrary bytes to the settings reader and writer: they must answer, never crash or hang, and
// a value just stored must read back whatever the rest of the file holds.
#include "base/Preferences.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)Preferences::integerIn(text, "largeFileMB");
    const std::string merged = Preferences::withInteger(text, "largeFileMB", 500);
    if (Preferences::integerIn(merged, "largeFileMB") != 500)
        std::abort();
    return 0;
}
