#include "apps/linux/ModuleSources.h"

#include "apps/Flatpaks.h"
#include "apps/linux/FlatpakHooks.h"
#include "apps/linux/Modules.h"
#include "apps/linux/Sources.h"
#include "fs/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>

namespace AppSources {
namespace {

// A process that never meets a flatpak or an AppImage never loads their modules (each maps dozens of
// libraries): where the answer is sure to be "none" without the library, it is given here. Anything
// less than sure loads the module.

bool isFolder(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether a folder holds anything at all; a folder that cannot be read may hold something.
bool holdsAnything(const Path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return errno != ENOENT && errno != ENOTDIR;
    bool any = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") {
            any = true;
            break;
        }
    }
    ::closedir(dir);
    return any;
}

Path fromEnvironment(const char* variable, const Path& otherwise) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? Path(value) : otherwise;
}

// No installation libflatpak would read has an app/ folder, the module's own sign that nothing is
// installed there: the user's, the default system-wide one (or its stand-in under a system root), and
// no other system-wide one configured (installations.d empty or missing).
bool noFlatpakInstalled() {
    if (isFolder(fromEnvironment("FLATPAK_USER_DIR",
                                 FileSystem::xdgBaseFolder("XDG_DATA_HOME", ".local/share") / "flatpak") /
                 "app"))
        return false;
    const char* root = std::getenv("BRINDLEWICK_SYSTEM_ROOT");
    if (root != nullptr && *root != '\0')
        return !isFolder(FileSystem::systemPath("/var/lib/flatpak") / "app");
    return !isFolder(fromEnvironment("FLATPAK_SYSTEM_DIR", "/var/lib/flatpak") / "app") &&
           !holdsAnything(fromEnvironment("FLATPAK_CONFIG_DIR", "/etc/flatpak") / "installations.d");
}

// Nothing where AppImages are looked for (AppImages.cpp): the folders people keep them in, and the
// user's desktop entries that may launch one.
bool noAppImageAnywhere() {
    const Path home = FileSystem::home();
    for (const Path& folder : {home / "Applications", home / "AppImages", home / ".local/bin", home / "bin",
                               FileSystem::xdgBaseFolder("XDG_DATA_HOME", ".local/share") / "applications"}) {
        if (holdsAnything(folder))
            return false;
    }
    return true;
}

// A bare word names a package or a snap, never an AppImage.
bool mayNameAnAppImage(const QString& text) {
    return text.contains(u'/') || text.endsWith(u".AppImage", Qt::CaseInsensitive) || text.endsWith(u".desktop");
}

// Forwards every question that needs the library to the module's object; without the module, answers
// as a source that cannot be asked.
template<typename Words, Modules::Kind kModule>
class ModuleSource final : public Words {
public:
    bool available() const override { return loaded() != nullptr; }
    std::vector<AppInfo> apps() override {
        if (nothingToList())
            return {};
        Source* source = loaded();
        return source != nullptr ? source->apps() : std::vector<AppInfo>{};
    }
    std::optional<AppInfo> find(const QString& text) override {
        if (kModule == Modules::Kind::flatpak ? nothingToList() : !mayNameAnAppImage(text))
            return std::nullopt;
        Source* source = loaded();
        return source != nullptr ? source->find(text) : std::nullopt;
    }
    std::optional<AppInfo> findAt(const Path& location) override {
        // A flatpak is found at a path only through a desktop entry it exports.
        if (kModule == Modules::Kind::flatpak && (!location.native().ends_with(".desktop") || nothingToList()))
            return std::nullopt;
        Source* source = loaded();
        return source != nullptr ? source->findAt(location) : std::nullopt;
    }
    std::vector<Processes::Process> processes(const AppInfo& app) override {
        Source* source = loaded();
        return source != nullptr ? source->processes(app) : std::vector<Processes::Process>{};
    }
    Plan plan(const AppInfo& app) override {
        if (Source* source = loaded())
            return source->plan(app);
        return {false, QStringLiteral("%1 cannot be asked on this computer.").arg(sourceName()), {}};
    }
    ManagerResult uninstall(const AppInfo& app, UninstallProgress* progress) override {
        if (Source* source = loaded())
            return source->uninstall(app, progress);
        return {Removal::unavailable, QStringLiteral("%1 cannot be asked on this computer.").arg(sourceName())};
    }
    std::vector<Path> integrationFiles(const AppInfo& app) override {
        Source* source = loaded();
        return source != nullptr ? source->integrationFiles(app) : std::vector<Path>{};
    }
    QByteArray iconData(const AppInfo& app) override {
        Source* source = loaded();
        return source != nullptr ? source->iconData(app) : QByteArray();
    }

private:
    static bool nothingToList() {
        return kModule == Modules::Kind::flatpak ? noFlatpakInstalled() : noAppImageAnywhere();
    }
    static Source* loaded() {
        Modules::Module* module = Modules::load(kModule);
        return module != nullptr ? &module->source() : nullptr;
    }
    static QString sourceName() {
        return kModule == Modules::Kind::flatpak ? QStringLiteral("Flatpak") : QStringLiteral("AppImage support");
    }
};

} // namespace

Source& flatpakSource() {
    // Never destroyed: a worker may still ask while the process ends.
    static auto* source = new ModuleSource<FlatpakWords, Modules::Kind::flatpak>();
    return *source;
}

Source& appImageSource() {
    static auto* source = new ModuleSource<AppImageWords, Modules::Kind::appImage>();
    return *source;
}

} // namespace AppSources

// The sources' functions as the rest of the core still calls them (Sources.h), through the stand-ins.
namespace Flatpaks {

std::vector<AppInfo> apps() {
    return AppSources::flatpakSource().apps();
}
std::optional<AppInfo> find(const QString& text) {
    return AppSources::flatpakSource().find(text);
}
std::vector<Processes::Process> processes(const AppInfo& app) {
    return AppSources::flatpakSource().processes(app);
}
AppSources::Plan plan(const AppInfo& app) {
    return AppSources::flatpakSource().plan(app);
}
AppSources::ManagerResult uninstall(const AppInfo& app) {
    return AppSources::flatpakSource().uninstall(app, nullptr);
}

// Without the module libflatpak cannot answer: then any id may be installed.
std::optional<std::vector<QString>> installedAppIds() {
    if (AppSources::noFlatpakInstalled())
        return std::vector<QString>{};
    Modules::FlatpakModule* module = Modules::flatpak();
    return module != nullptr ? module->installedAppIds() : std::nullopt;
}

std::mutex& queryLock() {
    // Without the module no listing takes a lock; the tests' hooks then lock one of their own.
    static std::mutex unused;
    Modules::FlatpakModule* module = Modules::flatpak();
    return module != nullptr ? module->queryLock() : unused;
}

void setOperationStartedHook(std::function<void()> hook) {
    if (Modules::FlatpakModule* module = Modules::flatpak())
        module->setOperationStartedHook(std::move(hook));
}

} // namespace Flatpaks

namespace AppImages {

std::vector<AppInfo> apps() {
    return AppSources::appImageSource().apps();
}
std::optional<AppInfo> find(const QString& text) {
    return AppSources::appImageSource().find(text);
}
std::optional<AppInfo> findAt(const Path& location) {
    return AppSources::appImageSource().findAt(location);
}
std::vector<Processes::Process> processes(const AppInfo& app) {
    return AppSources::appImageSource().processes(app);
}
std::vector<Path> integrationFiles(const AppInfo& app) {
    return AppSources::appImageSource().integrationFiles(app);
}
QByteArray iconData(const AppInfo& app) {
    return AppSources::appImageSource().iconData(app);
}

} // namespace AppImages
