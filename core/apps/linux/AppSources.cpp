#include "apps/AppSources.h"

#include "apps/linux/ModuleSources.h"
#include "apps/linux/Processes.h"
#include "apps/linux/Sources.h"

#include <QByteArrayView>

#include <filesystem>

namespace AppSources {

std::vector<AppInfo> installedApps() {
    std::vector<AppInfo> result = Flatpaks::apps();
    for (std::vector<AppInfo> (*source)() : {&Packages::apps, &AppImages::apps, &Snaps::apps}) {
        std::vector<AppInfo> apps = source();
        result.insert(result.end(), std::make_move_iterator(apps.begin()), std::make_move_iterator(apps.end()));
    }
    return result;
}

std::optional<AppInfo> find(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    // A path names a file first; a name is tried on the sources in the order they are listed.
    for (std::optional<AppInfo> (*source)(const QString&) :
         {&AppImages::find, &Flatpaks::find, &Snaps::find, &Packages::find}) {
        if (std::optional<AppInfo> app = source(text))
            return app;
    }
    return std::nullopt;
}

std::optional<AppInfo> findAt(const Path& location) {
    std::error_code error;
    const Path path = std::filesystem::absolute(location, error);
    if (error || path.empty())
        return std::nullopt;
    if (std::optional<AppInfo> app = AppImages::findAt(path))
        return app;
    // A package's desktop entry is listed by its path, which its manager wrote in UTF-8; flatpaks and
    // snaps go by names, never by a path.
    const std::string& bytes = path.native();
    if (!QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8())
        return std::nullopt;
    return Packages::find(QString::fromStdString(bytes));
}

namespace {

std::vector<Processes::Process> processesOf(const AppInfo& app) {
    switch (app.source) {
    case AppSource::flatpak:
        return Flatpaks::processes(app);
    case AppSource::package:
        return Packages::processes(app);
    case AppSource::appImage:
        return AppImages::processes(app);
    case AppSource::snap:
        return Snaps::processes(app);
    case AppSource::bundle:
        break;
    }
    return {};
}

} // namespace

bool isRunning(const AppInfo& app) {
    return !processesOf(app).empty();
}

int requestQuit(const AppInfo& app) {
    return Processes::requestQuit(processesOf(app));
}

Plan plan(const AppInfo& app) {
    switch (app.source) {
    case AppSource::flatpak:
        return Flatpaks::plan(app);
    case AppSource::package:
        return Packages::plan(app);
    case AppSource::snap:
        return Snaps::plan(app);
    case AppSource::bundle:
    case AppSource::appImage:
        break;
    }
    return {};
}

ManagerResult uninstall(const AppInfo& app, UninstallProgress* progress) {
    switch (app.source) {
    case AppSource::flatpak:
        return flatpakSource().uninstall(app, progress);
    case AppSource::package:
        return Packages::uninstall(app);
    case AppSource::snap:
        return Snaps::uninstall(app);
    case AppSource::bundle:
    case AppSource::appImage:
        break;
    }
    return {Removal::failed, QString()};
}

std::vector<Path> integrationFiles(const AppInfo& app) {
    if (app.source != AppSource::appImage)
        return {};
    return AppImages::integrationFiles(app);
}

QByteArray iconData(const AppInfo& app) {
    if (app.source != AppSource::appImage)
        return {};
    return AppImages::iconData(app);
}

QString sourceLabel(const AppInfo& app) {
    switch (app.source) {
    case AppSource::flatpak:
        return QStringLiteral("Flatpak · ") + app.bundleID;
    case AppSource::package:
        return QStringLiteral("Debian package · ") + app.managerID;
    case AppSource::appImage:
        return QStringLiteral("AppImage");
    case AppSource::snap:
        return QStringLiteral("Snap · ") + app.managerID;
    case AppSource::bundle:
        break;
    }
    return QString();
}

} // namespace AppSources
