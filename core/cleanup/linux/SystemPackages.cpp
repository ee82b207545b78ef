#include "cleanup/linux/SystemPackages.h"

// Placeholder until the managers are asked: nothing is found, nothing removed.
namespace SystemPackages {

std::vector<UnusedRef> unusedFlatpakRefs(ScanProgress*) {
    return {};
}

Outcome removeFlatpakRef(const UnusedRef&) {
    return {.removed = false, .refused = false, .message = QStringLiteral("not available")};
}

std::vector<SnapRevision> disabledSnapRevisions(ScanProgress*) {
    return {};
}

Outcome removeSnapRevision(const SnapRevision&) {
    return {.removed = false, .refused = false, .message = QStringLiteral("not available")};
}

} // namespace SystemPackages
