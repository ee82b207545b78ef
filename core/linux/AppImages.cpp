// Placeholder until the source is written: it knows no applications.
#include "Sources.h"

namespace AppImages {

std::vector<AppInfo> apps() {
    return {};
}
std::optional<AppInfo> find(const QString& /*text*/) {
    return std::nullopt;
}
bool isRunning(const AppInfo& /*app*/) {
    return false;
}
std::vector<Path> integrationFiles(const AppInfo& /*app*/) {
    return {};
}

QByteArray iconData(const AppInfo& /*app*/) {
    return {};
}

} // namespace AppImages
