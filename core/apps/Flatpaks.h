#pragma once

#include <QString>

#include <optional>
#include <vector>

// The flatpak applications installed on this machine, as libflatpak (the library software centres use)
// reports them.
namespace Flatpaks {

// The ids (ref names, as stored) of the applications installed in any installation: the user's
// ($FLATPAK_USER_DIR, else $XDG_DATA_HOME/flatpak) and every system-wide one libflatpak knows (the
// default and those of installations.d). Under $BRINDLEWICK_SYSTEM_ROOT the system-wide one is
// <root>/var/lib/flatpak alone, and the real ones are never read. Each id once, sorted.
// None when libflatpak cannot answer for some installation: then any id may be installed.
std::optional<std::vector<QString>> installedAppIds();

} // namespace Flatpaks
