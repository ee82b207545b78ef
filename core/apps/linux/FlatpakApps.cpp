// The flatpak source of applications: the installed applications of every installation, as libflatpak
// lists them, and their removal through a FlatpakTransaction. GLib headers come before any Qt header.
#include "apps/linux/FlatpakInstallations.h"

#include "apps/linux/Sources.h"

#include "apps/linux/DesktopEntries.h"
#include "apps/linux/FlatpakHooks.h"

#include "fs/Reading.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace Flatpaks {
namespace {

using AppSources::ManagerResult;
using AppSources::Removal;

constexpr std::int64_t kMaxKeyFile = 1 << 20; // bytes; a desktop entry or metadata is a few hundred

QString textOf(const char* value) {
    return value != nullptr ? QString::fromUtf8(value).trimmed() : QString();
}

// Whether a text is one plain name: never a path, never a way out of a folder.
bool isPlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool isFileAt(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isFolderAt(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Keys of a desktop entry or of flatpak metadata; null when unreadable.
Owned<GKeyFile> keysFrom(const char* data, gsize size) {
    Owned<GKeyFile> keys(g_key_file_new());
    if (!g_key_file_load_from_data(keys.get(), data, size, G_KEY_FILE_NONE, nullptr))
        return nullptr;
    return keys;
}

Owned<GKeyFile> keysAt(const Path& file) {
    const std::optional<std::string> bytes = FileSystem::readFile(file, kMaxKeyFile);
    return bytes ? keysFrom(bytes->data(), bytes->size()) : nullptr;
}

QString keyText(GKeyFile* keys, const char* group, const char* key, bool localised = false) {
    if (keys == nullptr)
        return {};
    const Owned<char> value(localised ? g_key_file_get_locale_string(keys, group, key, nullptr, nullptr)
                                      : g_key_file_get_string(keys, group, key, nullptr));
    return textOf(value.get());
}

// How good an icon folder of the hicolor theme is: scalable first, then the most pixels ("64x64",
// "64x64@2"); negative for any other folder (symbolic icons).
long iconRank(const std::string& folder) {
    if (folder == "scalable")
        return LONG_MAX;
    unsigned width = 0;
    unsigned height = 0;
    unsigned scale = 1;
    char rest = '\0';
    const int read = std::sscanf(folder.c_str(), "%ux%u@%u%c", &width, &height, &scale, &rest);
    if ((read != 2 && read != 3) || width == 0 || width != height || scale == 0 || scale > 8 ||
        folder.find_first_not_of("0123456789x@") != std::string::npos)
        return -1;
    return static_cast<long>(width) * scale;
}

// The icon the installation exports for the application, best first; empty when it exports none.
Path exportedIcon(const Path& installation, const std::string& id) {
    Path best;
    long bestRank = -1;
    for (const Path& folder : FileSystem::children(installation / "exports/share/icons/hicolor", true)) {
        const long rank = iconRank(folder.filename().string());
        if (rank <= bestRank)
            continue;
        for (const char* extension : {".svg", ".png"}) {
            const Path icon = folder / "apps" / (id + extension);
            if (isFileAt(icon)) {
                best = icon;
                bestRank = rank;
                break;
            }
        }
    }
    return best;
}

// The desktop entries an application exports (its deploy's export folder holds its own alone), sorted.
std::vector<Path> exportedDesktopEntries(const char* deployDir) {
    std::vector<Path> entries;
    if (deployDir == nullptr)
        return entries;
    for (const Path& file : FileSystem::children(Path(deployDir) / "export/share/applications", true)) {
        const std::string name = file.filename().string();
        if (name.size() > 8 && name.ends_with(".desktop") && isFileAt(file))
            entries.push_back(file);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

// `borrowable`: the name comes from what the application says of itself (its window class, its
// command), not from a file it exports, and so counts only when no interpreter or command on the
// host goes by it (a "java" command, a "git" window class). Nothing on the host is a flatpak's own.
void addAlias(AppInfo& app, const QString& alias, bool borrowable = false) {
    if (!alias.isEmpty() && isPlainName(alias.toStdString()) && alias != app.bundleID && !app.aliases.contains(alias) &&
        !(borrowable && DesktopEntries::isBorrowedName(alias, [](const Path&) { return false; })))
        app.aliases.append(alias);
}

// The application a listed ref is, as the rest of the program sees it; none for a ref without a usable id.
std::optional<AppInfo> appOf(const Path& installation, FlatpakInstalledRef* ref) {
    const char* name = flatpak_ref_get_name(FLATPAK_REF(ref));
    if (name == nullptr || !isPlainName(name))
        return std::nullopt;
    const std::string id(name);
    AppInfo app;
    app.source = AppSource::flatpak;
    app.url = installation / "app" / id;
    app.bundleID = QString::fromUtf8(name);
    const Owned<char> formatted(flatpak_ref_format_ref(FLATPAK_REF(ref)));
    app.managerID = textOf(formatted.get());
    app.installation = installation;
    app.version = textOf(flatpak_installed_ref_get_appdata_version(ref));
    app.size = static_cast<std::int64_t>(flatpak_installed_ref_get_installed_size(ref));

    // Its main desktop entry is the one named after it, else the first it exports.
    const std::vector<Path> entries = exportedDesktopEntries(flatpak_installed_ref_get_deploy_dir(ref));
    const auto named = std::find_if(entries.begin(), entries.end(),
                                    [&](const Path& file) { return file.filename() == id + ".desktop"; });
    const Owned<GKeyFile> entry = entries.empty() ? nullptr : keysAt(named != entries.end() ? *named : entries.front());

    app.name = textOf(flatpak_installed_ref_get_appdata_name(ref));
    if (app.name.isEmpty())
        app.name = keyText(entry.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_NAME, true);
    if (app.name.isEmpty())
        app.name = app.bundleID;

    for (const Path& file : entries)
        addAlias(app, QString::fromStdString(file.stem().string()));
    addAlias(app, keyText(entry.get(), G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_STARTUP_WM_CLASS), true);
    GError* error = nullptr;
    const Owned<GBytes> metadata(flatpak_installed_ref_load_metadata(ref, nullptr, &error));
    g_clear_error(&error);
    if (metadata) {
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(metadata.get(), &size));
        const Owned<GKeyFile> keys = size <= kMaxKeyFile ? keysFrom(data, size) : nullptr;
        const QString command = keyText(keys.get(), "Application", "command");
        addAlias(app, command.section(QLatin1Char('/'), -1), true);
    }
    app.icon = exportedIcon(installation, id);
    return app;
}

// Of the branches of one application installed side by side, the current one (what `flatpak run` starts
// and what the exports show); the first listed when libflatpak cannot say.
Owned<FlatpakInstalledRef> currentOf(FlatpakInstallation* installation, const std::vector<FlatpakInstalledRef*>& refs) {
    if (refs.size() > 1) {
        GError* error = nullptr;
        Owned<FlatpakInstalledRef> current(flatpak_installation_get_current_installed_app(
            installation, flatpak_ref_get_name(FLATPAK_REF(refs.front())), nullptr, &error));
        g_clear_error(&error);
        if (current)
            return current;
    }
    return Owned<FlatpakInstalledRef>(FLATPAK_INSTALLED_REF(g_object_ref(refs.front())));
}

std::vector<AppInfo> listAll() {
    std::vector<AppInfo> apps;
    // Without the system-wide installations, the user's still answers.
    const std::vector<Path> folders = installationFolders().value_or(std::vector<Path>{userInstallation()});
    for (const Path& folder : folders) {
        const Listing listing = listApps(folder);
        if (!listing.answered || !listing.refs)
            continue;
        std::map<std::string, std::vector<FlatpakInstalledRef*>> byId;
        for (guint i = 0; i < listing.refs->len; ++i) {
            auto* ref = FLATPAK_INSTALLED_REF(g_ptr_array_index(listing.refs.get(), i));
            if (const char* name = flatpak_ref_get_name(FLATPAK_REF(ref)))
                byId[name].push_back(ref);
        }
        for (const auto& [id, refs] : byId) {
            const Owned<FlatpakInstalledRef> ref = currentOf(listing.installation.get(), refs);
            if (std::optional<AppInfo> app = appOf(folder, ref.get()))
                apps.push_back(std::move(*app));
        }
    }
    return apps;
}

// What a failure of libflatpak (or of its system helper, over D-Bus) means for the removal.
Removal statusOf(const GError* error) {
    if (g_error_matches(error, FLATPAK_ERROR, FLATPAK_ERROR_NOT_INSTALLED))
        return Removal::gone;
    if (g_error_matches(error, FLATPAK_ERROR, FLATPAK_ERROR_PERMISSION_DENIED) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED) ||
        std::strstr(error->message, "Not authorized") != nullptr)
        return Removal::refused;
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
            return Removal::unavailable;
        default:
            break;
        }
    }
    // libflatpak's own words when it cannot reach the system bus (untranslated where no catalogue applies).
    if (std::strstr(error->message, "Unable to connect to system bus") != nullptr)
        return Removal::unavailable;
    return Removal::failed;
}

ManagerResult resultOf(const GError* error) {
    if (error == nullptr)
        return {Removal::failed, QString()};
    const Owned<GError> copy(g_error_copy(error));
    g_dbus_error_strip_remote_error(copy.get());
    return {statusOf(error), QString::fromUtf8(copy->message)};
}

// Keeps the first fatal error of an operation (the transaction's own reports it only as "aborted") and
// stops there; a non-fatal one lets the rest go on.
gboolean onOperationError(FlatpakTransaction* /*transaction*/, FlatpakTransactionOperation* /*operation*/,
                          const GError* error, gint details, gpointer data) {
    if ((details & FLATPAK_TRANSACTION_ERROR_DETAILS_NON_FATAL) != 0)
        return TRUE;
    auto* first = static_cast<Owned<GError>*>(data);
    if (!*first && error != nullptr)
        first->reset(g_error_copy(error));
    return FALSE;
}

std::mutex hookLock;
std::function<void()>& operationStartedHook() {
    static std::function<void()> hook;
    return hook;
}

void onNewOperation(FlatpakTransaction* /*transaction*/, FlatpakTransactionOperation* /*operation*/,
                    FlatpakTransactionProgress* /*progress*/, gpointer /*data*/) {
    std::function<void()> hook;
    {
        const std::lock_guard<std::mutex> lock(hookLock);
        hook = operationStartedHook();
    }
    if (hook)
        hook();
}

} // namespace

void setOperationStartedHook(std::function<void()> hook) {
    const std::lock_guard<std::mutex> lock(hookLock);
    operationStartedHook() = std::move(hook);
}

std::vector<AppInfo> apps() {
    const std::lock_guard<std::mutex> lock(queryLock());
    return listAll();
}

std::optional<AppInfo> find(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    for (AppInfo& app : apps()) {
        if (app.bundleID == text || app.managerID == text)
            return std::move(app);
    }
    return std::nullopt;
}

std::vector<Processes::Process> processes(const AppInfo& app) {
    std::vector<Processes::Process> result;
    if (app.source != AppSource::flatpak || app.bundleID.isEmpty())
        return result;
    const QByteArray id = app.bundleID.toUtf8();
    const Owned<GPtrArray> instances(flatpak_instance_get_all());
    for (guint i = 0; instances && i < instances->len; ++i) {
        auto* instance = FLATPAK_INSTANCE(g_ptr_array_index(instances.get(), i));
        // An instance without its pid file reads as pid 0, which is no process of its own. The
        // application's own process, as this side sees it, is the sandbox's child.
        if (g_strcmp0(flatpak_instance_get_app(instance), id.constData()) != 0 ||
            flatpak_instance_get_pid(instance) <= 0 || !flatpak_instance_is_running(instance))
            continue;
        const int child = flatpak_instance_get_child_pid(instance);
        std::optional<Processes::Process> process =
            Processes::byPid(child > 0 ? child : flatpak_instance_get_pid(instance));
        if (!process)
            continue;
        // The pid came from a file the instance wrote; the process held now is that instance's only
        // when the sandbox it sees says so (.flatpak-info at its root names the application and the
        // instance, as flatpak's own portal checks), and it is still alive after that reading.
        const Owned<GKeyFile> info = keysAt(process->rootFolder() / ".flatpak-info");
        if (keyText(info.get(), "Application", "name") != app.bundleID ||
            keyText(info.get(), "Instance", "instance-id") != textOf(flatpak_instance_get_id(instance)) ||
            !process->stillAlive())
            continue;
        result.push_back(std::move(*process));
    }
    return result;
}

AppSources::Plan plan(const AppInfo& app) {
    if (app.source != AppSource::flatpak || app.managerID.isEmpty() || app.installation.empty())
        return {false, QStringLiteral("It is not a flatpak."), {}};
    if (needsSystemHelper(app.installation) && !systemHelperReachable())
        return {false,
                QStringLiteral("It is installed for all users, and Flatpak's system helper, which alone may "
                               "remove it, cannot be reached."),
                {}};
    // The runtimes it used stay: other applications may need them.
    return {};
}

ManagerResult uninstall(const AppInfo& app) {
    if (app.source != AppSource::flatpak || app.managerID.isEmpty() || app.installation.empty())
        return {Removal::failed, QStringLiteral("It is not a flatpak.")};
    // Without a repository nothing is installed there, and libflatpak would set one up.
    if (!isFolderAt(app.installation / "repo"))
        return {Removal::gone, QString()};
    if (needsSystemHelper(app.installation) && !systemHelperReachable())
        return {Removal::unavailable, QStringLiteral("Flatpak's system helper cannot be reached.")};
    GError* error = nullptr;
    Owned<FlatpakInstallation> installation;
    {
        // Only finding the installation goes with the listings. The transaction runs without the lock:
        // it may wait on the administrator for as long as the password prompt stays open, and
        // libflatpak's installation objects may be used from several threads (a listing opens its
        // own), while flatpak's own lock on the installation keeps its changes and reads apart.
        const std::lock_guard<std::mutex> lock(queryLock());
        installation = openForChange(app.installation, &error);
    }
    Owned<GError> failure(error);
    if (!installation)
        return resultOf(failure.get());
    // Nothing is asked of the user but the administrator's consent, which the system helper asks through
    // polkit (and no interaction would refuse).
    const Owned<FlatpakTransaction> transaction(
        flatpak_transaction_new_for_installation(installation.get(), nullptr, &error));
    failure.reset(error);
    if (!transaction)
        return resultOf(failure.get());
    Owned<GError> operationError;
    g_signal_connect(transaction.get(), "operation-error", G_CALLBACK(onOperationError), &operationError);
    g_signal_connect(transaction.get(), "new-operation", G_CALLBACK(onNewOperation), nullptr);
    error = nullptr;
    if (!flatpak_transaction_add_uninstall(transaction.get(), app.managerID.toUtf8().constData(), &error)) {
        failure.reset(error);
        return resultOf(failure.get());
    }
    error = nullptr;
    const bool ran = flatpak_transaction_run(transaction.get(), nullptr, &error);
    failure.reset(error);
    if (!ran)
        return resultOf(operationError ? operationError.get() : failure.get());
    return {Removal::removed, QString()};
}

} // namespace Flatpaks
