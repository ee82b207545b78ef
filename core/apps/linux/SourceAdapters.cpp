// The flatpak and AppImage sources, whose parts are namespaces (Sources.h), as source objects.
#include "apps/linux/Source.h"
#include "apps/linux/Sources.h"

namespace AppSources {
namespace {

class FlatpakSource final : public Source {
public:
    AppSource kind() const override { return AppSource::flatpak; }
    bool available() const override { return true; }
    std::vector<AppInfo> apps() override { return Flatpaks::apps(); }
    std::optional<AppInfo> find(const QString& text) override { return Flatpaks::find(text); }
    // A flatpak goes by its id, never by a path.
    std::optional<AppInfo> findAt(const Path& /*location*/) override { return std::nullopt; }
    std::vector<Processes::Process> processes(const AppInfo& app) override { return Flatpaks::processes(app); }
    Plan plan(const AppInfo& app) override { return Flatpaks::plan(app); }
    ManagerResult uninstall(const AppInfo& app, UninstallProgress* progress) override {
        // libflatpak's transaction is not followed here: a request to stop counts until it starts.
        if (progress != nullptr && progress->cancelRequested.load())
            return {Removal::cancelled, QString()};
        return Flatpaks::uninstall(app);
    }
    std::vector<Path> integrationFiles(const AppInfo& /*app*/) override { return {}; }
    QByteArray iconData(const AppInfo& /*app*/) override { return {}; }
    QString label(const AppInfo& app) const override { return QStringLiteral("Flatpak · ") + app.bundleID; }
    QString managerName() const override { return QStringLiteral("Flatpak"); }
    QString reportName() const override { return QStringLiteral("flatpak"); }
    OwnedNames ownedNames(const AppInfo& app) const override {
        // Its id names its sandbox's data (~/.var/app); its ref (managerID) is no name of a file.
        OwnedNames names;
        names.desktopIds = QStringList{app.bundleID} + app.aliases;
        names.names = names.desktopIds + QStringList{app.name};
        names.flatpakId = app.bundleID;
        return names;
    }
};

class AppImageSource final : public Source {
public:
    AppSource kind() const override { return AppSource::appImage; }
    bool available() const override { return true; }
    std::vector<AppInfo> apps() override { return AppImages::apps(); }
    std::optional<AppInfo> find(const QString& text) override { return AppImages::find(text); }
    std::optional<AppInfo> findAt(const Path& location) override { return AppImages::findAt(location); }
    std::vector<Processes::Process> processes(const AppInfo& app) override { return AppImages::processes(app); }
    // An AppImage is a file: it goes to the Trash, and no manager is asked.
    Plan plan(const AppInfo& /*app*/) override { return {}; }
    ManagerResult uninstall(const AppInfo& /*app*/, UninstallProgress* /*progress*/) override {
        return {Removal::failed, QString()};
    }
    std::vector<Path> integrationFiles(const AppInfo& app) override { return AppImages::integrationFiles(app); }
    QByteArray iconData(const AppInfo& app) override { return AppImages::iconData(app); }
    QString label(const AppInfo& /*app*/) const override { return QStringLiteral("AppImage"); }
    QString managerName() const override { return QString(); }
    QString reportName() const override { return QStringLiteral("appImage"); }
    OwnedNames ownedNames(const AppInfo& app) const override {
        // A downloaded image can call itself anything (its Name=, its window class, even its desktop
        // id may be another program's): only the names its source vouched for count, its desktop id
        // and file name where no other program goes by them (AppInfo::aliases).
        OwnedNames names;
        names.names = app.aliases;
        names.desktopIds = app.aliases;
        return names;
    }
};

} // namespace

Source& flatpakSource() {
    static FlatpakSource source;
    return source;
}

Source& appImageSource() {
    static AppImageSource source;
    return source;
}

} // namespace AppSources
