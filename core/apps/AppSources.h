#pragma once

#include "base/Models.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <vector>

// The applications this platform's managers installed (flatpaks, packaged desktop applications,
// AppImages, snaps), behind the one seam the app scanner calls. Bundles are the scanner's own.
// Every function may block (libraries, D-Bus, a socket) and may be called from any thread.
namespace AppSources {

// Every application of every source, in no particular order. A manager that cannot be asked
// contributes nothing; one that can tells the size where it records it.
std::vector<AppInfo> installedApps();

// The application a text names: a flatpak id, a package or snap name, a desktop id, or a path to an
// AppImage or a desktop entry. None when no source knows it.
std::optional<AppInfo> find(const QString& text);
// The application a file is: an AppImage, a desktop entry that launches one, a package's desktop
// entry, or a desktop entry a flatpak exports (the installation's link to it included). The path's bytes are kept as
// they are, whether or not they are UTF-8; a relative path is taken from the working directory. None when the file is
// no application.
std::optional<AppInfo> findAt(const Path& location);

// Whether a process of the application runs now.
bool isRunning(const AppInfo& app);
// Asks the application's processes to quit (a normal termination request, never a forced kill).
// Returns how many were asked.
int requestQuit(const AppInfo& app);

// What removing an application through its manager would do, worked out before the user confirms.
struct Plan {
    // False when it cannot be removed from here now; `problem` then says why, in one sentence.
    bool possible = true;
    QString problem;
    // Other packages its manager would remove with it, by name.
    QStringList alsoRemoved;

    friend bool operator==(const Plan&, const Plan&) = default;
};
Plan plan(const AppInfo& app);

// How a removal by the manager ended.
enum class Removal : std::uint8_t {
    removed,     // the manager removed it
    refused,     // the administrator's consent was not given
    gone,        // it was not installed any more
    unavailable, // the manager could not be reached
    failed,      // the manager tried and failed
    cancelled,   // the user cancelled it before the manager was done; nothing was removed
};
struct ManagerResult {
    Removal status = Removal::failed;
    // The manager's own words when it failed; may be empty.
    QString detail;
    // Other packages the manager removed with it, by name. When it stopped because it would now take
    // a package along that the user was not told of (`planChanged`, status `failed`, nothing
    // removed): everything it would take along now.
    QStringList alsoRemoved = {};
    bool planChanged = false;

    friend bool operator==(const ManagerResult&, const ManagerResult&) = default;
};
// A removal by a manager as the screen follows it, shared between the worker running the removal and
// whoever watches it (any thread).
struct UninstallProgress {
    // 0 to 100 as the manager reports it; -1 while it reports nothing.
    std::atomic<int> percent{-1};
    // Set by the watcher: the manager is asked to stop (where it still can, the removal then ends as
    // `cancelled`; past that point it finishes).
    std::atomic<bool> cancelRequested{false};
    // Set before the removal starts: the other packages the user was told would go with it
    // (Plan::alsoRemoved, as confirmed). A manager that would now take another one along removes
    // nothing and says so (ManagerResult::planChanged). Absent: nothing was confirmed to check against.
    std::optional<QStringList> agreedAlsoRemoved;
};

// Removes a managed application through its manager (asking for the administrator's consent where
// the manager needs it). For a bundle or an AppImage, nothing is done and the answer is `failed`:
// those go to the Trash like any file. Blocks until the manager is done; with a progress object,
// reports into it and stops when asked.
ManagerResult uninstall(const AppInfo& app, UninstallProgress* progress = nullptr);

// The files an integration tool made for an AppImage (its launcher entries and icons), which go with it.
std::vector<Path> integrationFiles(const AppInfo& app);

// The bytes of the application's icon (PNG or SVG) when the source keeps it inside a file instead of
// naming it in `AppInfo::icon` (an AppImage's own icon); empty otherwise.
QByteArray iconData(const AppInfo& app);

// How the detail's header names the source: "Flatpak · org.gimp.GIMP", "Debian package · gimp",
// "AppImage". Empty for a bundle.
QString sourceLabel(const AppInfo& app);
// Who removes the application, inside a sentence ("Flatpak", "the package manager", "snapd"); empty
// for what goes to the Trash like a file.
QString managerName(const AppInfo& app);
// The source's name in the headless reports: "bundle", "flatpak", "package", "appImage", "snap".
QString reportName(const AppInfo& app);

// The names an application's files and data go by, as far as its source vouches for them (the
// related-files finder and the Leftovers category use them; neither branches on the source).
struct OwnedNames {
    // Names a file or folder of it may carry (compared in lower case).
    QStringList names;
    // Desktop ids of its launchers.
    QStringList desktopIds;
    // Its flatpak id, for ~/.var/app and the sandbox's data; empty for others.
    QString flatpakId;
    // Its snap name, for ~/snap; empty for others.
    QString snapName;
    // The names its manager records it by (a package's or a snap's name), which its data may go by
    // too; empty where the manager's id is no such name (a flatpak's ref).
    QStringList managerNames;
};
OwnedNames ownedNames(const AppInfo& app);

} // namespace AppSources
