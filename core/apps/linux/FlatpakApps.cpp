// The flatpak source of applications, the flatpak module's own (Modules.h): the installed applications of
// every installation, as libflatpak lists them, and their removal through a FlatpakTransaction. GLib
// headers come before any Qt header.
#include "apps/linux/FlatpakInstallations.h"

#include "apps/linux/DesktopEntries.h"
#include "apps/linux/FlatpakErrors.h"
#include "apps/linux/FlatpakUnused.h"
#include "apps/linux/ModuleSources.h"
#include "apps/linux/Modules.h"

#include "fs/Paths.h"
#include "fs/Reading.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <thread>

namespace FlatpakLibrary {
namespace {

using AppSources::ManagerResult;
using AppSources::Removal;

constexpr std::int64_t kMaxKeyFile = 1 << 20; // bytes; a desktop entry or metadata is a few hundred

QString textOf(const char* value) {
    return value != nullptr ? QString::fromUtf8(value).trimmed() : QString();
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
    if (!alias.isEmpty() && FileSystem::isPlainName(alias.toStdString()) && alias != app.bundleID &&
        !app.aliases.contains(alias) &&
        !(borrowable && DesktopEntries::isBorrowedName(alias, [](const Path&) { return false; })))
        app.aliases.append(alias);
}

// The application a listed ref is, as the rest of the program sees it; none for a ref without a usable id.
std::optional<AppInfo> appOf(const Path& installation, FlatpakInstalledRef* ref) {
    const char* name = flatpak_ref_get_name(FLATPAK_REF(ref));
    if (name == nullptr || !FileSystem::isPlainName(name))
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

// One removal as libflatpak reports it: its operations, the one under way and its progress, and
// whether the user asked it to stop.
struct Removing {
    AppSources::UninstallProgress* progress = nullptr;
    GCancellable* cancellable = nullptr;
    int operations = 1; // known once the transaction is ready
    int started = 0;

    bool cancelRequested() const { return progress != nullptr && progress->cancelRequested.load(); }
    // The whole removal's share done: the operations before this one, and this one's own progress.
    void report(int percentOfOperation) const {
        if (progress == nullptr || started == 0)
            return;
        const int total = std::max(operations, started);
        const int percent = ((started - 1) * 100 + std::clamp(percentOfOperation, 0, 100)) / total;
        // Never backwards: libflatpak restarts its count for each operation.
        int shown = progress->percent.load();
        while (percent > shown && !progress->percent.compare_exchange_weak(shown, percent)) {
        }
    }
};

// Everything is resolved and nothing changed yet: the last point where stopping costs nothing.
gboolean onReady(FlatpakTransaction* transaction, gpointer data) {
    auto* removing = static_cast<Removing*>(data);
    GList* operations = flatpak_transaction_get_operations(transaction);
    removing->operations = std::max(1, static_cast<int>(g_list_length(operations)));
    g_list_free_full(operations, g_object_unref);
    // Returning false ends the transaction with FLATPAK_ERROR_ABORTED, before any change.
    return removing->cancelRequested() ? FALSE : TRUE;
}

void onProgressChanged(FlatpakTransactionProgress* progress, gpointer data) {
    static_cast<const Removing*>(data)->report(flatpak_transaction_progress_get_progress(progress));
}

void onNewOperation(FlatpakTransaction* /*transaction*/, FlatpakTransactionOperation* /*operation*/,
                    FlatpakTransactionProgress* progress, gpointer data) {
    auto* removing = static_cast<Removing*>(data);
    ++removing->started;
    removing->report(0);
    // The progress object lives as long as its operation; the handler goes with it.
    g_signal_connect(progress, "changed", G_CALLBACK(onProgressChanged), removing);
    std::function<void()> hook;
    {
        const std::lock_guard<std::mutex> lock(hookLock);
        hook = operationStartedHook();
    }
    if (hook)
        hook();
    if (removing->cancelRequested())
        g_cancellable_cancel(removing->cancellable);
}

// Passes the user's request to stop on to libflatpak while a transaction runs: the transaction blocks
// the removing thread (it may wait on the administrator's password), so another thread watches.
class CancelWatcher final {
public:
    CancelWatcher(const AppSources::UninstallProgress* progress, GCancellable* cancellable) {
        if (progress == nullptr)
            return;
        m_thread = std::thread([this, progress, cancellable] {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (!m_done) {
                if (progress->cancelRequested.load()) {
                    g_cancellable_cancel(cancellable);
                    return;
                }
                m_wake.wait_for(lock, std::chrono::milliseconds(50));
            }
        });
    }
    ~CancelWatcher() {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    CancelWatcher(const CancelWatcher&) = delete;
    CancelWatcher& operator=(const CancelWatcher&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

class FlatpakSource final : public AppSources::FlatpakWords {
public:
    bool available() const override { return true; }
    std::vector<AppInfo> apps() override;
    std::optional<AppInfo> find(const QString& text) override;
    std::optional<AppInfo> findAt(const Path& location) override;
    std::vector<Processes::Process> processes(const AppInfo& app) override;
    AppSources::Plan plan(const AppInfo& app) override;
    ManagerResult uninstall(const AppInfo& app, AppSources::UninstallProgress* progress) override;
    // Its exports go with the installation; its icon is a file the listing names.
    std::vector<Path> integrationFiles(const AppInfo& /*app*/) override { return {}; }
    QByteArray iconData(const AppInfo& /*app*/) override { return {}; }
};

std::vector<AppInfo> FlatpakSource::apps() {
    const std::lock_guard<std::mutex> lock(queryLock());
    return listAll();
}

std::optional<AppInfo> FlatpakSource::find(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    for (AppInfo& app : apps()) {
        if (app.bundleID == text || app.managerID == text)
            return std::move(app);
    }
    return std::nullopt;
}

// A flatpak is found at a path only through a desktop entry it exports: the installation's
// exports/share/applications/<name>.desktop, a link into the deploy of the application that exports it
// (app/<id>/<arch>/<branch>/<commit>/export/share/applications/<name>.desktop), or that file itself. The
// deploy it leads to names the application and its installation; nothing is taken from the entry's text.
std::optional<AppInfo> FlatpakSource::findAt(const Path& location) {
    const std::string name = location.filename().native();
    if (name.size() <= std::string_view(".desktop").size() || !name.ends_with(".desktop"))
        return std::nullopt;
    std::error_code error;
    const Path entry = std::filesystem::canonical(location, error);
    if (error || !isFileAt(entry))
        return std::nullopt;
    const std::lock_guard<std::mutex> lock(queryLock());
    const std::vector<Path> folders = installationFolders().value_or(std::vector<Path>{userInstallation()});
    for (const Path& installation : folders) {
        const Path deploys = std::filesystem::canonical(installation / "app", error);
        if (error)
            continue;
        const Path relative = entry.lexically_relative(deploys);
        const std::vector<Path> pieces(relative.begin(), relative.end());
        constexpr std::size_t kPieces = 8; // id, arch, branch, commit, export/share/applications, the entry
        if (pieces.size() != kPieces || pieces[0] == ".." || pieces[0] == "." || pieces[4] != "export" ||
            pieces[5] != "share" || pieces[6] != "applications")
            continue;
        const QString id = QString::fromStdString(pieces[0].native());
        for (AppInfo& app : listAll()) {
            if (app.bundleID == id && app.installation == installation)
                return std::move(app);
        }
    }
    return std::nullopt;
}

std::vector<Processes::Process> FlatpakSource::processes(const AppInfo& app) {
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

AppSources::Plan FlatpakSource::plan(const AppInfo& app) {
    if (app.source != AppSource::flatpak || app.managerID.isEmpty() || app.installation.empty())
        return {false, QCoreApplication::translate("AppSources", "It is not a flatpak."), {}};
    if (needsSystemHelper(app.installation) && !systemHelperReachable())
        return {false,
                QCoreApplication::translate("AppSources",
                                            "It is installed for all users, and Flatpak's system helper, which "
                                            "alone may remove it, cannot be reached."),
                {}};
    // The runtimes it used stay: other applications may need them.
    return {};
}

ManagerResult FlatpakSource::uninstall(const AppInfo& app, AppSources::UninstallProgress* progress) {
    if (app.source != AppSource::flatpak || app.managerID.isEmpty() || app.installation.empty())
        return {Removal::failed, QCoreApplication::translate("AppSources", "It is not a flatpak.")};
    // Without a repository nothing is installed there, and libflatpak would set one up.
    if (!isFolderAt(app.installation / "repo"))
        return {Removal::gone, QString()};
    if (progress != nullptr && progress->cancelRequested.load())
        return {Removal::cancelled, QString()};
    if (needsSystemHelper(app.installation) && !systemHelperReachable())
        return {Removal::unavailable,
                QCoreApplication::translate("AppSources", "Flatpak's system helper cannot be reached.")};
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
    const Owned<GCancellable> cancellable(g_cancellable_new());
    const Owned<FlatpakTransaction> transaction(
        flatpak_transaction_new_for_installation(installation.get(), cancellable.get(), &error));
    failure.reset(error);
    if (!transaction)
        return resultOf(failure.get());
    Removing removing{progress, cancellable.get()};
    Owned<GError> operationError;
    g_signal_connect(transaction.get(), "operation-error", G_CALLBACK(onOperationError), &operationError);
    g_signal_connect(transaction.get(), "ready", G_CALLBACK(onReady), &removing);
    g_signal_connect(transaction.get(), "new-operation", G_CALLBACK(onNewOperation), &removing);
    error = nullptr;
    if (!flatpak_transaction_add_uninstall(transaction.get(), app.managerID.toUtf8().constData(), &error)) {
        failure.reset(error);
        return resultOf(failure.get());
    }
    error = nullptr;
    bool ran = false;
    {
        const CancelWatcher watcher(progress, cancellable.get());
        ran = flatpak_transaction_run(transaction.get(), cancellable.get(), &error);
    }
    failure.reset(error);
    if (!ran) {
        // Told to stop, libflatpak ends the run with whatever its interrupted step says (an aborted
        // transaction, or "not installed" from a lookup the cancellation cut short): the removal
        // failed, so nothing was removed, and that is the user's own request.
        if (removing.cancelRequested())
            return {Removal::cancelled, QString()};
        return resultOf(operationError ? operationError.get() : failure.get());
    }
    if (progress != nullptr)
        progress->percent.store(100);
    return {Removal::removed, QString()};
}

class Module final : public Modules::FlatpakModule {
public:
    AppSources::Source& source() override { return m_source; }
    std::optional<std::vector<QString>> installedAppIds() override { return FlatpakLibrary::installedAppIds(); }
    std::mutex& queryLock() override { return FlatpakLibrary::queryLock(); }
    void setOperationStartedHook(std::function<void()> hook) override {
        const std::lock_guard<std::mutex> lock(hookLock);
        operationStartedHook() = std::move(hook);
    }
    std::vector<Modules::UnusedFlatpakRef> unusedRefs() override { return FlatpakLibrary::unusedRefs(); }
    ManagerResult removeUnusedRef(const Path& installation, const QString& ref) override {
        return FlatpakLibrary::removeUnusedRef(installation, ref);
    }

private:
    FlatpakSource m_source;
};

} // namespace
} // namespace FlatpakLibrary

extern "C" __attribute__((visibility("default"))) Modules::Module* brindlewick_module(const char* build) {
    if (build == nullptr || std::strcmp(build, BRINDLEWICK_MODULE_BUILD) != 0)
        return nullptr;
    // Never destroyed: the program may still call into it while the process ends.
    static auto* module = new FlatpakLibrary::Module();
    return module;
}
