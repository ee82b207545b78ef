#pragma once

#include "Models.h"

#include <optional>
#include <vector>

// Finds installed applications and reads one bundle into an AppInfo. Stateless; any thread.
namespace AppScanner {

// Every application in the system and user application folders, sorted by name; sizes absent.
std::vector<AppInfo> installedApps();
// The record of one application bundle; absent when the location is not one.
std::optional<AppInfo> info(const Path& location);
// When the file was last used; for an application bundle, when its main executable was last run.
std::optional<Date> lastUsedDate(const Path& location);

} // namespace AppScanner
