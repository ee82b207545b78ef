#pragma once

#include "base/Types.h"

#include <QString>

#include <cstdint>
#include <vector>

// Where this platform keeps the files of an application that a manager installed (a flatpak, a
// package, an AppImage, a snap): its counterparts of the Library folders, from one table in the
// platform layer, read afresh under the current environment on every call.
namespace AppFileLocations {

// Which of the application's names an entry of the folder is compared with.
enum class Names : std::uint8_t {
    any,         // every name it goes by
    dotted,      // every name, with a "." before it (the home's own dot-folders)
    flatpakId,   // its flatpak id only
    snapName,    // its snap name only
    desktopFile, // its desktop ids, with ".desktop" after
    iconFile,    // its desktop ids and icon names, with ".png", ".svg" or ".xpm" after
};

struct Place {
    Path folder;
    QString group;
    Names names;
};

// The folders searched, in order.
std::vector<Place> places();

// Whether an entry name (lower case, without its leading dot or ending) is one the desktop itself or
// many programs share in those folders ("autostart", "icons", "gtk-3.0", ...): never one application's.
bool isSharedName(const QString& name);

} // namespace AppFileLocations
