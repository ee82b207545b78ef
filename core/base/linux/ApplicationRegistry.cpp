#include "base/Platform.h"

namespace Platform {

// No system-wide registry of applications exists here; a lookup would be plugged in at this point.
std::optional<Path> applicationLocation(const QString& /*bundleID*/) {
    return std::nullopt;
}

} // namespace Platform
