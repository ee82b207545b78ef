#include "apps/AppSources.h"

#include "apps/linux/Processes.h"
#include "apps/linux/Source.h"

#include <filesystem>

namespace AppSources {

const std::vector<Source*>& sources() {
    // A path names a file first (an AppImage); a name is tried on the managers after.
    static const std::vector<Source*> list = {&appImageSource(), &flatpakSource(), &snapSource(), &packageSource()};
    return list;
}

Source* sourceOf(const AppInfo& app) {
    for (Source* source : sources()) {
        if (source->kind() == app.source)
            return source;
    }
    return nullptr;
}

// A source that cannot answer lists and finds nothing by itself; asking it whether it can first would
// load a module that the question may not need (a module source loads only when something is there).

std::vector<AppInfo> installedApps() {
    std::vector<AppInfo> result;
    for (Source* source : sources()) {
        std::vector<AppInfo> apps = source->apps();
        result.insert(result.end(), std::make_move_iterator(apps.begin()), std::make_move_iterator(apps.end()));
    }
    return result;
}

std::optional<AppInfo> find(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    for (Source* source : sources()) {
        if (std::optional<AppInfo> app = source->find(text))
            return app;
    }
    return std::nullopt;
}

std::optional<AppInfo> findAt(const Path& location) {
    std::error_code error;
    const Path path = std::filesystem::absolute(location, error);
    if (error || path.empty())
        return std::nullopt;
    for (Source* source : sources()) {
        if (std::optional<AppInfo> app = source->findAt(path))
            return app;
    }
    return std::nullopt;
}

namespace {

std::vector<Processes::Process> processesOf(const AppInfo& app) {
    Source* source = sourceOf(app);
    return source != nullptr ? source->processes(app) : std::vector<Processes::Process>();
}

} // namespace

bool isRunning(const AppInfo& app) {
    return !processesOf(app).empty();
}

int requestQuit(const AppInfo& app) {
    return Processes::requestQuit(processesOf(app));
}

Plan plan(const AppInfo& app) {
    Source* source = sourceOf(app);
    if (source == nullptr)
        return {};
    return source->plan(app);
}

ManagerResult uninstall(const AppInfo& app, UninstallProgress* progress) {
    Source* source = sourceOf(app);
    if (source == nullptr)
        return {Removal::failed, QString()};
    return source->uninstall(app, progress);
}

std::vector<Path> integrationFiles(const AppInfo& app) {
    Source* source = sourceOf(app);
    return source != nullptr ? source->integrationFiles(app) : std::vector<Path>();
}

QByteArray iconData(const AppInfo& app) {
    Source* source = sourceOf(app);
    return source != nullptr ? source->iconData(app) : QByteArray();
}

QString sourceLabel(const AppInfo& app) {
    const Source* source = sourceOf(app);
    return source != nullptr ? source->label(app) : QString();
}

QString managerName(const AppInfo& app) {
    const Source* source = sourceOf(app);
    return source != nullptr ? source->managerName() : QString();
}

QString reportName(const AppInfo& app) {
    const Source* source = sourceOf(app);
    // A bundle is the scanner's own kind, with no source object.
    return source != nullptr ? source->reportName() : QStringLiteral("bundle");
}

OwnedNames ownedNames(const AppInfo& app) {
    if (const Source* source = sourceOf(app))
        return source->ownedNames(app);
    // A bundle vouches for what it says of itself.
    OwnedNames names;
    names.desktopIds = QStringList{app.bundleID} + app.aliases;
    names.names = names.desktopIds + QStringList{app.name};
    if (!app.managerID.isEmpty()) {
        names.names.append(app.managerID);
        names.managerNames.append(app.managerID);
    }
    return names;
}

} // namespace AppSources
