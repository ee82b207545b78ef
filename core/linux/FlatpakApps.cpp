// Placeholder until the source is written: it knows no applications.
#include "Sources.h"

namespace Flatpaks {

std::vector<AppInfo> apps() {
    return {};
}
std::optional<AppInfo> find(const QString& /*text*/) {
    return std::nullopt;
}
bool isRunning(const AppInfo& /*app*/) {
    return false;
}
AppSources::Plan plan(const AppInfo& /*app*/) {
    return {false, QStringLiteral("Not available yet."), {}};
}
AppSources::ManagerResult uninstall(const AppInfo& /*app*/) {
    return {AppSources::Removal::unavailable, QString()};
}

} // namespace Flatpaks
