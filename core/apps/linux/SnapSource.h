#pragma once

#include "apps/linux/SnapdClient.h"
#include "apps/linux/Source.h"

namespace AppSources {

// Snaps, through snapd's REST API (Snaps.cpp). snapSource() is the one the list holds.
class SnapSource final : public Source {
public:
    AppSource kind() const override { return AppSource::snap; }
    bool available() const override { return true; }

    std::vector<AppInfo> apps() override;
    std::optional<AppInfo> find(const QString& text) override;
    std::optional<AppInfo> findAt(const Path& /*location*/) override { return std::nullopt; }
    std::vector<Processes::Process> processes(const AppInfo& app) override;
    Plan plan(const AppInfo& app) override;
    ManagerResult uninstall(const AppInfo& app, UninstallProgress* progress) override;
    std::vector<Path> integrationFiles(const AppInfo& /*app*/) override { return {}; }
    QByteArray iconData(const AppInfo& /*app*/) override { return {}; }
    QString label(const AppInfo& app) const override;
    QString managerName() const override;
    QString reportName() const override;
    OwnedNames ownedNames(const AppInfo& app) const override;

    // An error reply of snapd as a removal's result: by its result's kind ("auth-cancelled",
    // "snap-not-installed", ...) and then its HTTP status, never by its message (which becomes the
    // detail). A reply that never came (`reached` false) is `unavailable`.
    static ManagerResult resultOf(const SnapdClient::Reply& reply);

    // Sends a request that starts a change (a removal), letting snapd ask the administrator through
    // polkit, and follows the change until snapd says it is ready; a request to stop is passed on as
    // an abort. An error reply is read by resultOf().
    static ManagerResult runChange(SnapdClient::Request request, UninstallProgress* progress);

    // Whether a name is one snapd gives a snap, safe in a URL path and a file system path.
    static bool isSnapName(const QString& name);
};

} // namespace AppSources
