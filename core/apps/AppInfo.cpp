#include "apps/AppSources.h"
#include "base/Models.h"
#include "base/Platform.h"
#include "fs/Paths.h"

#include <string>

bool AppInfo::isProtected() const {
    if (required)
        return true;
    if (bundleID.startsWith(QLatin1String("com.apple.")))
        return true;
    // The system folder is tested both where it really is and where this process sees it (the
    // system root), so that a sandboxed run protects its own "/System" too.
    // Compared as normalised paths, so that "//System" or "/./System" name the system folder too.
    const std::string path = url.lexically_normal().native();
    const std::string sandboxedSystem = FileSystem::systemPath("/System").lexically_normal().native() + "/";
    if (path.starts_with("/System/") || path.starts_with(sandboxedSystem))
        return true;
    const std::optional<QString> own = Platform::ownBundleIdentifier();
    return own && *own == bundleID;
}

bool AppInfo::isRunning() const {
    if (source != AppSource::bundle)
        return AppSources::isRunning(*this);
    if (bundleID.isEmpty())
        return false;
    return !Platform::runningProcesses(bundleID).empty();
}
