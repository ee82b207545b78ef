// Feeds arbitrary bytes to the property-list reader: it must refuse or answer, never crash, hang or
// run out of memory.
#include "base/PropertyList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dictionary = PropertyList::parseDictionary(std::string_view(reinterpret_cast<const char*>(data), size));
    if (dictionary)
        (void)PropertyList::text(*dictionary, QStringLiteral("CFBundleIdentifier"));
    return 0;
}
