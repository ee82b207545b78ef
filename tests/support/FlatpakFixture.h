#pragma once

#include "base/Types.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <optional>
#include <string>
#include <vector>

// Real flatpak installations for tests, made offline with the flatpak command: a tiny runtime and a
// few applications on it are exported to a local repository, and each application is installed from
// there into an installation of its own, once. Every flatpak command runs in a private world (its
// home, XDG folders, FLATPAK_* locations all in the fixture's temporary folder).
class FlatpakFixture final {
public:
    // One application to make. Its command is `start`; the rest is there only when asked for.
    struct App {
        std::string id;
        // AppStream data (files/share/app-info/xmls/<id>.xml.gz, which flatpak reads when it deploys):
        // a component with this name and one release of this version. None when the name is empty.
        std::string name = {};
        std::string version = {};
        // A desktop entry <id>.desktop with this Name= (and StartupWMClass= when given), which flatpak
        // exports. None when empty.
        std::string desktopName = {};
        std::string wmClass = {};
        // Icons named after the id in these folders of the hicolor theme ("64x64", "scalable"), which
        // flatpak exports: a PNG of that size, an SVG in "scalable".
        std::vector<std::string> iconSizes = {};
        // The branches built and installed side by side; the last one installed is the current one.
        std::vector<std::string> branches = {"stable"};
    };

    explicit FlatpakFixture(const std::vector<App>& apps);
    // Applications with nothing but their command.
    explicit FlatpakFixture(const std::vector<std::string>& appIds);
    FlatpakFixture(const FlatpakFixture&) = delete;
    FlatpakFixture& operator=(const FlatpakFixture&) = delete;

    // Empty when everything was made; else what failed, with the command's own words.
    QString error() const { return m_error; }

    // Adds application `appId` to the installation at `location` (made when missing), as flatpak
    // installed it. Several applications may go into one installation. False when `appId` was not made.
    bool installInto(const Path& location, const std::string& appId) const;

    // The ids of the applications the flatpak command lists in the installation at `location`, as
    // `flatpak --user list --app` says in the fixture's world, sorted; none when the command fails.
    std::optional<QStringList> listedBy(const Path& location) const;

    // Makes `branch` the current branch of `appId` in the installation at `location`, as
    // `flatpak make-current` does. False when the command fails.
    bool makeCurrent(const Path& location, const std::string& appId, const std::string& branch) const;

    // Installs application `appId` (its first branch) into the installation at `location` (made when
    // missing) the way a user does, from the fixture's repository with the runtime it needs. Takes the
    // flatpak command's time, unlike installInto(). False when the command fails.
    bool installWithRuntime(const Path& location, const std::string& appId) const;

    // Uninstalls `ref` ("org.fixture.Editor", "runtime/org.fixture.Platform/x86_64/1") from the
    // installation at `location`, as `flatpak uninstall` does (an application's runtime stays). False
    // when the command fails.
    bool uninstall(const Path& location, const QString& ref) const;

    // The ids of the runtimes and extensions `flatpak --user list --runtime` lists in the installation at
    // `location`, sorted; none when the command fails.
    std::optional<QStringList> runtimesListedBy(const Path& location) const;

    // The one runtime every application is built on, and its branch.
    static QString runtimeId();
    static QString runtimeBranch();

    // Makes `location` an installation with an application that libflatpak cannot open: its repository
    // is a plain file.
    static void makeBroken(const Path& location);

private:
    bool run(const QStringList& arguments, const Path& userDir);
    // The command's standard output, or none when it fails.
    std::optional<QByteArray> output(const QStringList& arguments, const Path& userDir) const;
    bool build(const App& app, const Path& repo, const Path& builder);
    QProcessEnvironment environmentFor(const Path& userDir) const;
    Path root() const;
    QString repoUrl() const;

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    std::vector<App> m_apps;
    std::map<std::string, Path> m_installed; // appId -> an installation holding it alone
    QString m_error;
};
