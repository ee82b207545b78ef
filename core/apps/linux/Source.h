#pragma once

#include "apps/AppSources.h"
#include "apps/linux/Processes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One source of applications on this platform (flatpak, packages, AppImages, snaps): everything the
// portable seam (AppSources.h) asks of it, in one object per source. AppSources.cpp keeps the one list
// of them and dispatches on AppInfo::source through it; nothing else calls a source.
// Every method may block (a library, D-Bus, a socket) and may be called from any thread at once.
namespace AppSources {

class Source {
public:
    virtual ~Source() = default;
    Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Which AppInfo::source values this object answers for.
    virtual AppSource kind() const = 0;

    // False when the source cannot answer at all on this machine (its module or library missing, ...).
    // An unavailable source lists nothing, finds nothing, and its uninstall answers `unavailable`.
    virtual bool available() const = 0;

    // ---- The applications ----
    virtual std::vector<AppInfo> apps() = 0;
    // The application a text names (an id, a package or snap name, a desktop id, a path).
    virtual std::optional<AppInfo> find(const QString& text) = 0;
    // The application a file is (an AppImage, a desktop entry launching one, a package's entry); the
    // path absolute, its bytes as they are.
    virtual std::optional<AppInfo> findAt(const Path& location) = 0;

    // ---- Its processes ----
    // Only what it can prove is the application's (Processes.h), held.
    virtual std::vector<Processes::Process> processes(const AppInfo& app) = 0;

    // ---- Removing it through its manager ----
    virtual Plan plan(const AppInfo& app) = 0;
    virtual ManagerResult uninstall(const AppInfo& app, UninstallProgress* progress) = 0;

    // ---- What goes with it, and how it looks ----
    virtual std::vector<Path> integrationFiles(const AppInfo& app) = 0;
    virtual QByteArray iconData(const AppInfo& app) = 0;

    // ---- Its words, said once ----
    // The detail's header: "Flatpak · org.gimp.GIMP", "Debian package · gimp", "AppImage".
    virtual QString label(const AppInfo& app) const = 0;
    // Who removes it, inside a sentence: "Flatpak", "the package manager", "snapd"; empty when the
    // application goes to the Trash like a file.
    virtual QString managerName() const = 0;
    // The machine-readable name of the source in the headless reports: "flatpak", "package", ...
    virtual QString reportName() const = 0;

    // ---- The names its files go by ----
    virtual OwnedNames ownedNames(const AppInfo& app) const = 0;
};

// The platform's sources, each defined with its part (PackageSource.h, SnapSource.h; the flatpak and
// AppImage ones in SourceAdapters.cpp). One object each for the life of the process.
Source& packageSource();
Source& snapSource();
Source& flatpakSource();
Source& appImageSource();

// What an application its manager installed goes by: its launchers' desktop ids (its own and its
// aliases) and its name; with `managerName`, the manager's name for it too.
inline OwnedNames managedAppNames(const AppInfo& app, bool managerName) {
    OwnedNames names;
    names.desktopIds = QStringList{app.bundleID} + app.aliases;
    names.names = names.desktopIds + QStringList{app.name};
    if (managerName && !app.managerID.isEmpty()) {
        names.names.append(app.managerID);
        names.managerNames.append(app.managerID);
    }
    return names;
}

// Every source, in the order a name is tried on them (AppSources::find).
const std::vector<Source*>& sources();
// The source of an application; none for a bundle.
Source* sourceOf(const AppInfo& app);

} // namespace AppSources
