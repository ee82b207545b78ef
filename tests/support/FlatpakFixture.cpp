#include "FlatpakFixture.h"

#include "Process.h"
#include "Sandbox.h"

#include <filesystem>

namespace {
constexpr const char* kRemote = "fixture";
constexpr const char* kRuntime = "org.fixture.Platform";
constexpr const char* kRuntimeBranch = "1";
} // namespace

FlatpakFixture::FlatpakFixture(const std::vector<std::string>& appIds) {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const Path world = root() / "world";
    m_environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR",
                             "FLATPAK_SYSTEM_DIR", "FLATPAK_CONFIG_DIR"}) {
        const Path place = world / name;
        std::filesystem::create_directories(place);
        m_environment.insert(QString::fromLatin1(name), QString::fromStdString(place.native()));
    }
    // No session or system bus: nothing may ask a portal or the system helper.
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
    m_environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("disabled:"));

    // The runtime: metadata and an empty /usr are all an application needs to be built and installed.
    const Path repo = root() / "repo";
    const Path runtime = root() / "runtime";
    std::filesystem::create_directories(runtime / "files");
    std::filesystem::create_directories(runtime / "usr");
    Sandbox::makeText(runtime / "metadata", std::string("[Runtime]\nname=") + kRuntime + "\n");
    const Path builder = root() / "builder";
    const QString repoUrl = QStringLiteral("file://") + QString::fromStdString(repo.native());
    if (!run({"build-export", "--runtime", QString::fromStdString(repo.native()),
              QString::fromStdString(runtime.native()), kRuntimeBranch},
             builder) ||
        !run({"--user", "remote-add", "--no-gpg-verify", kRemote, repoUrl}, builder) ||
        !run({"--user", "install", "-y", "--noninteractive", kRemote, kRuntime}, builder))
        return;

    for (const std::string& id : appIds) {
        const QString appId = QString::fromStdString(id);
        const Path build = root() / "build" / id;
        std::filesystem::create_directories(build.parent_path());
        const QString buildDir = QString::fromStdString(build.native());
        if (!run({"build-init", buildDir, appId, kRuntime, kRuntime, kRuntimeBranch}, builder))
            return;
        std::filesystem::create_directories(build / "files/bin");
        Sandbox::makeText(build / "files/bin/start", "#!/bin/sh\n");
        std::filesystem::permissions(build / "files/bin/start", std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        if (!run({"build-finish", buildDir, "--command=start"}, builder) ||
            !run({"build-export", QString::fromStdString(repo.native()), buildDir, "stable"}, builder))
            return;
        // Installed alone, without its runtime: what libflatpak lists is the application's own deploy.
        const Path installed = root() / "installed" / id;
        if (!run({"--user", "remote-add", "--no-gpg-verify", kRemote, repoUrl}, installed) ||
            !run({"--user", "install", "-y", "--noninteractive", "--no-deps", kRemote, appId}, installed))
            return;
        m_installed[id] = installed;
    }
}

Path FlatpakFixture::root() const {
    return Path(m_dir.path().toStdString());
}

bool FlatpakFixture::run(const QStringList& arguments, const Path& userDir) {
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("FLATPAK_USER_DIR"), QString::fromStdString(userDir.native()));
    const ProcessRun done = runProcess(QStringLiteral("flatpak"), arguments, environment);
    if (done.exitCode == 0)
        return true;
    m_error = QStringLiteral("flatpak %1: %2").arg(arguments.join(QLatin1Char(' ')), QString::fromUtf8(done.err));
    return false;
}

bool FlatpakFixture::installInto(const Path& location, const std::string& appId) const {
    const auto installed = m_installed.find(appId);
    if (installed == m_installed.end())
        return false;
    std::error_code error;
    std::filesystem::create_directories(location, error);
    std::filesystem::copy(installed->second, location,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks |
                              std::filesystem::copy_options::skip_existing,
                          error);
    return !error;
}

void FlatpakFixture::makeBroken(const Path& location) {
    std::filesystem::create_directories(location / "app/org.broken.App");
    Sandbox::makeText(location / "repo", "not a repository\n");
}
