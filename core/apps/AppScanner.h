#pragma once

#include "base/Models.h"

#include <chrono>
#include <optional>
#include <vector>

// Finds installed applications and reads one bundle into an AppInfo. Stateless; any thread.
namespace AppScanner {

// Every application in the system and user application folders, then every one the platform's
// managers know, sorted by name; a bundle's size is absent, a manager's where it records one.
std::vector<AppInfo> installedApps();
// The record of one application bundle, or of the application a path names (an AppImage or a desktop
// entry, looked at through the path's own bytes), or of what the platform's sources know by a bare
// word (an application id, a package name); absent when nothing is.
std::optional<AppInfo> info(const Path& location);
// When the file was last used; for an application bundle, when its main executable was last run.
std::optional<Date> lastUsedDate(const Path& location);

// What an installed program's access time says of its use, for the platform's sources (packages,
// AppImages): the access time, or none when it tells nothing. Installing writes it: dpkg sets an unpacked
// file's access time to the moment it unpacks and keeps the old modification time, and a download or a
// copy reads the file it writes. Only an access later than the last change of the contents and more than
// kInstallGrace after the last change of the entry itself (its ctime, which every install, copy or touch
// moves) was a use.
inline constexpr std::chrono::seconds kInstallGrace{60};
std::optional<Date> recordedUse(std::optional<Date> accessed, std::optional<Date> modified,
                                std::optional<Date> changed);

} // namespace AppScanner
