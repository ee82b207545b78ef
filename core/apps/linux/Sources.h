#pragma once

#include "apps/AppSources.h"
#include "apps/linux/Processes.h"

// The flatpak and AppImage sources as namespaces, one file each; SourceAdapters.cpp makes source
// objects of them (Source.h), and nothing else calls them. Each may block and may be called from any
// thread.

// Each source's processes() lists only what it can prove is the application's, never a process that
// merely shares a name, a variable or an interpreter with it.

// Flatpaks of every installation libflatpak knows (Flatpaks.cpp).
namespace Flatpaks {
std::vector<AppInfo> apps();
std::optional<AppInfo> find(const QString& text);
// Its processes now, held (Processes.h); isRunning() when there is one.
std::vector<Processes::Process> processes(const AppInfo& app);
inline bool isRunning(const AppInfo& app) {
    return !processes(app).empty();
}
AppSources::Plan plan(const AppInfo& app);
AppSources::ManagerResult uninstall(const AppInfo& app);
} // namespace Flatpaks

// AppImage files where people keep them (AppImages.cpp).
namespace AppImages {
std::vector<AppInfo> apps();
std::optional<AppInfo> find(const QString& text);
// The image at a path, or the one the desktop entry there launches; the path's bytes as they are.
std::optional<AppInfo> findAt(const Path& location);
// Its processes now, held (Processes.h); isRunning() when there is one.
std::vector<Processes::Process> processes(const AppInfo& app);
inline bool isRunning(const AppInfo& app) {
    return !processes(app).empty();
}
std::vector<Path> integrationFiles(const AppInfo& app);
QByteArray iconData(const AppInfo& app);
} // namespace AppImages
