// The runtimes and extensions that no installed application uses any more, as libflatpak lists them for
// each installation, and their removal through a FlatpakTransaction. Part of the flatpak module. GLib
// headers come before any Qt header.
#include "apps/linux/FlatpakUnused.h"

#include "apps/linux/FlatpakErrors.h"

#include "fs/Paths.h"

#include <QCoreApplication>

#include <algorithm>
#include <set>
#include <string>
#include <sys/stat.h>

namespace FlatpakLibrary {
namespace {

using AppSources::ManagerResult;
using AppSources::Removal;

constexpr gsize kMaxMetadata = 1 << 20; // bytes; an application's metadata is a few hundred

bool isFolder(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString textOf(const char* value) {
    return value != nullptr ? QString::fromUtf8(value) : QString();
}

// Whether the installation at a folder holds a runtime at all: without a runtime/ folder none is
// installed, and without a repository libflatpak would set one up where a listing only looks.
bool holdsRuntimes(const Path& folder) {
    return isFolder(folder / "runtime") && isFolder(folder / "repo");
}

// Whether a folder is read as the user's own (the user's installation, and under a system root the
// stand-in for the system-wide one, which the real system helper must never be asked about).
bool readDirectly(const Path& folder) {
    return folder == userInstallation() || underSystemRoot();
}

// The installation at a folder as libflatpak must see it to tell what is unused there: a system-wide one
// as the system installation it knows, so that the runtimes the user's own applications use from it
// count as used.
Owned<FlatpakInstallation> openForListing(const Path& folder) {
    if (readDirectly(folder)) {
        const Owned<GFile> file(g_file_new_for_path(folder.c_str()));
        GError* error = nullptr;
        Owned<FlatpakInstallation> installation(flatpak_installation_new_for_path(file.get(), TRUE, nullptr, &error));
        g_clear_error(&error);
        return installation;
    }
    return systemInstallationAt(folder);
}

// The runtimes the applications of the user's installation take from a system-wide installation
// ("runtime/<name>/<arch>/<branch>": those the user's installation lacks, as flatpak looks there first),
// which that installation must keep even when libflatpak read it apart from the user's (a stand-in
// under a system root).
std::set<std::string> runtimesOfUserApps() {
    std::set<std::string> used;
    const Path user = userInstallation();
    const Listing listing = listApps(user);
    for (guint i = 0; listing.refs && i < listing.refs->len; ++i) {
        auto* app = FLATPAK_INSTALLED_REF(g_ptr_array_index(listing.refs.get(), i));
        GError* error = nullptr;
        const Owned<GBytes> metadata(flatpak_installed_ref_load_metadata(app, nullptr, &error));
        g_clear_error(&error);
        if (!metadata)
            continue;
        gsize size = 0;
        const auto* data = static_cast<const char*>(g_bytes_get_data(metadata.get(), &size));
        const Owned<GKeyFile> keys(g_key_file_new());
        if (size > kMaxMetadata || !g_key_file_load_from_data(keys.get(), data, size, G_KEY_FILE_NONE, nullptr))
            continue;
        const Owned<char> runtime(g_key_file_get_string(keys.get(), "Application", "runtime", nullptr));
        if (runtime && !isFolder(user / "runtime" / runtime.get() / "active"))
            used.insert(std::string("runtime/") + runtime.get());
    }
    return used;
}

// The unused refs of one installation, formatted ("runtime/org.example.Platform/x86_64/23.08") with the
// installed ref; null when the installation cannot be read.
struct Unused {
    Owned<FlatpakInstallation> installation;
    std::vector<std::pair<std::string, Owned<FlatpakInstalledRef>>> refs;
};
std::optional<Unused> unusedAt(const Path& folder, const std::set<std::string>& usedElsewhere) {
    Unused unused;
    if (!holdsRuntimes(folder))
        return unused;
    unused.installation = openForListing(folder);
    if (!unused.installation)
        return std::nullopt;
    GError* error = nullptr;
    const Owned<GPtrArray> refs(
        flatpak_installation_list_unused_refs(unused.installation.get(), nullptr, nullptr, &error));
    g_clear_error(&error);
    if (!refs)
        return std::nullopt;
    for (guint i = 0; i < refs->len; ++i) {
        auto* ref = FLATPAK_INSTALLED_REF(g_ptr_array_index(refs.get(), i));
        const Owned<char> formatted(flatpak_ref_format_ref(FLATPAK_REF(ref)));
        if (!formatted || usedElsewhere.contains(formatted.get()))
            continue;
        unused.refs.emplace_back(formatted.get(), Owned<FlatpakInstalledRef>(FLATPAK_INSTALLED_REF(g_object_ref(ref))));
    }
    return unused;
}

// The id the list shows for an installation: "user" for the user's, the system installation's own id
// ("default" for the stand-in under a system root).
QString idOf(const Path& folder, FlatpakInstallation* installation) {
    if (folder == userInstallation())
        return QStringLiteral("user");
    if (underSystemRoot())
        return QStringLiteral("default");
    const QString id = textOf(flatpak_installation_get_id(installation));
    return id.isEmpty() ? QStringLiteral("default") : id;
}

// Keeps the first fatal error of an operation (the transaction's own error says only "aborted").
gboolean onOperationError(FlatpakTransaction* /*transaction*/, FlatpakTransactionOperation* /*operation*/,
                          const GError* error, gint details, gpointer data) {
    if ((details & FLATPAK_TRANSACTION_ERROR_DETAILS_NON_FATAL) != 0)
        return TRUE;
    auto* first = static_cast<Owned<GError>*>(data);
    if (!*first && error != nullptr)
        first->reset(g_error_copy(error));
    return FALSE;
}

} // namespace

std::vector<Modules::UnusedFlatpakRef> unusedRefs() {
    std::vector<Modules::UnusedFlatpakRef> result;
    const std::lock_guard<std::mutex> lock(queryLock());
    // Without the system-wide installations, the user's still answers.
    const std::vector<Path> folders = installationFolders().value_or(std::vector<Path>{userInstallation()});
    std::optional<std::set<std::string>> usedByUser;
    for (const Path& folder : folders) {
        const bool system = folder != userInstallation();
        if (system && !usedByUser)
            usedByUser = runtimesOfUserApps();
        const std::optional<Unused> unused = unusedAt(folder, system ? *usedByUser : std::set<std::string>{});
        if (!unused)
            continue;
        for (const auto& [formatted, ref] : unused->refs) {
            const char* deploy = flatpak_installed_ref_get_deploy_dir(ref.get());
            const char* name = flatpak_ref_get_name(FLATPAK_REF(ref.get()));
            if (deploy == nullptr || name == nullptr)
                continue;
            result.push_back({QString::fromStdString(formatted), QString::fromUtf8(name),
                              idOf(folder, unused->installation.get()), system, folder, Path(deploy)});
        }
    }
    return result;
}

ManagerResult removeUnusedRef(const Path& installation, const QString& ref) {
    const QByteArray wanted = ref.toUtf8();
    GError* error = nullptr;
    const Owned<FlatpakRef> parsed(flatpak_ref_parse(wanted.constData(), &error));
    Owned<GError> failure(error);
    if (!parsed || flatpak_ref_get_kind(parsed.get()) != FLATPAK_REF_KIND_RUNTIME)
        return {Removal::failed,
                QCoreApplication::translate("SystemPackages", "It is not a flatpak runtime or extension.")};
    {
        // Only the refs listed from an installation this program reads are ever removed, and only while
        // they are still installed there and still unused.
        const std::lock_guard<std::mutex> lock(queryLock());
        const std::vector<Path> folders = installationFolders().value_or(std::vector<Path>{userInstallation()});
        if (std::find(folders.begin(), folders.end(), installation) == folders.end())
            return {Removal::failed, QCoreApplication::translate(
                                         "SystemPackages", "It is not in a flatpak installation of this computer.")};
        if (!holdsRuntimes(installation))
            return {Removal::gone, QString()};
        const Owned<FlatpakInstallation> reading = openForListing(installation);
        if (!reading)
            return {Removal::failed,
                    QCoreApplication::translate("SystemPackages", "The flatpak installation cannot be read.")};
        error = nullptr;
        const Owned<FlatpakInstalledRef> installed(flatpak_installation_get_installed_ref(
            reading.get(), FLATPAK_REF_KIND_RUNTIME, flatpak_ref_get_name(parsed.get()),
            flatpak_ref_get_arch(parsed.get()), flatpak_ref_get_branch(parsed.get()), nullptr, &error));
        failure.reset(error);
        if (!installed)
            return failure && !g_error_matches(failure.get(), FLATPAK_ERROR, FLATPAK_ERROR_NOT_INSTALLED)
                       ? resultOf(failure.get())
                       : ManagerResult{Removal::gone, QString()};
        const bool system = installation != userInstallation();
        const std::optional<Unused> unused =
            unusedAt(installation, system ? runtimesOfUserApps() : std::set<std::string>{});
        if (!unused)
            return {Removal::failed,
                    QCoreApplication::translate("SystemPackages", "The flatpak installation cannot be read.")};
        if (std::none_of(unused->refs.begin(), unused->refs.end(),
                         [&](const auto& entry) { return entry.first == wanted.toStdString(); }))
            return {Removal::failed,
                    QCoreApplication::translate("SystemPackages",
                                                "An installed application uses it now; nothing was removed.")};
    }
    if (needsSystemHelper(installation) && !systemHelperReachable())
        return {Removal::unavailable,
                QCoreApplication::translate("SystemPackages", "Flatpak's system helper cannot be reached.")};
    Owned<FlatpakInstallation> changing;
    {
        const std::lock_guard<std::mutex> lock(queryLock());
        error = nullptr;
        changing = openForChange(installation, &error);
        failure.reset(error);
    }
    if (!changing)
        return resultOf(failure.get());
    // The transaction runs without the lock: the system helper may wait on the administrator's password.
    // Should an application that needs the ref come in meanwhile, flatpak itself refuses to remove it.
    error = nullptr;
    const Owned<FlatpakTransaction> transaction(
        flatpak_transaction_new_for_installation(changing.get(), nullptr, &error));
    failure.reset(error);
    if (!transaction)
        return resultOf(failure.get());
    Owned<GError> operationError;
    g_signal_connect(transaction.get(), "operation-error", G_CALLBACK(onOperationError), &operationError);
    error = nullptr;
    if (!flatpak_transaction_add_uninstall(transaction.get(), wanted.constData(), &error)) {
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

} // namespace FlatpakLibrary
