#pragma once

#include "apps/linux/PackageKit.h"
#include "apps/linux/Source.h"

namespace AppSources {

// Desktop applications of installed Debian packages, read from dpkg's own database; removal through
// PackageKit (Packages.cpp). packageSource() is the one the list holds.
class PackageSource final : public Source {
public:
    AppSource kind() const override { return AppSource::package; }
    bool available() const override { return true; }

    std::vector<AppInfo> apps() override;
    std::optional<AppInfo> find(const QString& text) override;
    std::optional<AppInfo> findAt(const Path& location) override;
    std::vector<Processes::Process> processes(const AppInfo& app) override;
    Plan plan(const AppInfo& app) override;
    ManagerResult uninstall(const AppInfo& app, UninstallProgress* progress) override;
    std::vector<Path> integrationFiles(const AppInfo& /*app*/) override { return {}; }
    QByteArray iconData(const AppInfo& /*app*/) override { return {}; }
    QString label(const AppInfo& app) const override;
    QString managerName() const override;
    QString reportName() const override;
    OwnedNames ownedNames(const AppInfo& app) const override;

    // How a PackageKit transaction ended, as a removal's result: by the D-Bus error's name, the
    // transaction's error code and its exit, never by PackageKit's words (which become the detail).
    // A transaction that succeeded is `removed`.
    static ManagerResult resultOf(const PackageKit::Answer& answer);
};

} // namespace AppSources
