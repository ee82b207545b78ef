#pragma once

// The flatpak installations this program reads, shared by the list of installed ids (Flatpaks.cpp)
// and the source of applications (FlatpakApps.cpp), inside the flatpak module. Include it first: libflatpak's GLib
// headers must come before any Qt header, so that no Qt macro can rewrite a name in them.
#include <flatpak.h>

#include "apps/linux/GLibOwned.h"

#include "base/Types.h"

#include <QString>

#include <mutex>
#include <optional>
#include <vector>

namespace FlatpakLibrary {

// One listing at a time, held while libflatpak is asked what is installed (the overview runs every
// scan together, and listing the same installations twice at once gains nothing). Never held across
// a change: a removal's transaction may wait on the administrator's password prompt.
std::mutex& queryLock();

// The user's installation as the environment names it now ($FLATPAK_USER_DIR, else
// $XDG_DATA_HOME/flatpak). libflatpak works its own out once per process, and the engine follows the
// environment on every call.
Path userInstallation();

// Whether $BRINDLEWICK_SYSTEM_ROOT stands in for the system: then <root>/var/lib/flatpak is the only
// system-wide installation, and the real ones are never read or changed.
bool underSystemRoot();

// The folders of every installation, the user's first, each once: the user's and the system-wide ones
// (the default one and those of installations.d; under a system root its stand-in alone). None when
// libflatpak cannot name the system-wide ones. The caller holds queryLock().
std::optional<std::vector<Path>> installationFolders();

// The applications installed at a folder, with the installation they were listed from.
struct Listing {
    bool answered = false;                   // false: the installation could not be opened or listed
    Owned<FlatpakInstallation> installation; // null when nothing is installed there
    Owned<GPtrArray> refs;                   // FlatpakInstalledRef of kind app, every branch; may be null
};
// Lists the applications at a folder without setting anything up there (see Flatpaks.cpp). The caller
// holds queryLock().
Listing listApps(const Path& folder);

// The installation at a folder as libflatpak must open it to change it: the user's (and, under a system
// root, the stand-in) directly, a system-wide one as libflatpak knows it, so that it goes through its
// system helper where it must. Null (with the reason in `error`) when no installation is there. The
// caller holds queryLock().
Owned<FlatpakInstallation> openForChange(const Path& folder, GError** error);

// The system-wide installation at a folder, as libflatpak knows it; null when it knows none there.
Owned<FlatpakInstallation> systemInstallationAt(const Path& folder);

// Whether a system-wide installation is changed through the system helper (we are not root).
bool needsSystemHelper(const Path& folder);

// Whether flatpak's system helper can be asked now: the system bus answers and the helper is running or
// can be started by it.
bool systemHelperReachable();

// What Flatpaks::installedAppIds() answers (apps/Flatpaks.h), as the module hands it over.
std::optional<std::vector<QString>> installedAppIds();

} // namespace FlatpakLibrary
