#pragma once

#include "apps/linux/Source.h"

// The sources whose work is done in a module (Modules.h): flatpak and AppImage. What each says of
// itself (its words and the names it vouches for) needs no library and is the same whether or not its
// module loads, so the program's stand-in and the module's object share it from here.
namespace AppSources {

class FlatpakWords : public Source {
public:
    AppSource kind() const final { return AppSource::flatpak; }
    QString label(const AppInfo& app) const final { return QStringLiteral("Flatpak · ") + app.bundleID; }
    QString managerName() const final { return QStringLiteral("Flatpak"); }
    QString reportName() const final { return QStringLiteral("flatpak"); }
    OwnedNames ownedNames(const AppInfo& app) const final {
        // Its ref (managerID) is no name of a file.
        OwnedNames owned = managedAppNames(app, false);
        owned.flatpakId = app.bundleID;
        return owned;
    }
};

class AppImageWords : public Source {
public:
    AppSource kind() const final { return AppSource::appImage; }
    QString label(const AppInfo& /*app*/) const final { return QStringLiteral("AppImage"); }
    // An AppImage goes to the Trash like a file.
    QString managerName() const final { return QString(); }
    QString reportName() const final { return QStringLiteral("appImage"); }
    // A downloaded image can call itself anything (its Name=, its window class): only its desktop id
    // and file name, where no other program goes by them, were vouched for (AppInfo::aliases).
    OwnedNames ownedNames(const AppInfo& app) const final {
        OwnedNames owned;
        owned.names = app.aliases;
        owned.desktopIds = app.aliases;
        return owned;
    }
};

// The flatpak and AppImage sources as the program uses them: each forwards to its module's object,
// loading the module the first time a call needs it, and answers as unavailable when the module cannot
// be loaded (nothing listed or found, removal `unavailable`). Their words never load anything.
Source& flatpakSource();
Source& appImageSource();

} // namespace AppSources
