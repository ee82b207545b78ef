// Installed flatpaks through libflatpak, and the installations they are read from. Its GLib headers come
// before any Qt header, so that no Qt macro can rewrite a name in them.
#include "apps/linux/FlatpakInstallations.h"

#include "fs/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace FlatpakLibrary {
namespace {

// Whether a folder (or a link to one) is there.
bool isFolder(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Path folderOf(FlatpakInstallation* installation) {
    const Owned<GFile> folder(flatpak_installation_get_path(installation));
    const Owned<char> path(folder ? g_file_get_path(folder.get()) : nullptr);
    return path ? Path(path.get()) : Path();
}

// Whether a folder is one this program changes directly, without flatpak's system helper: the user's,
// and under a system root the stand-in for the system-wide one (the helper would act on the real one).
bool changedDirectly(const Path& folder) {
    return folder == userInstallation() || (underSystemRoot() && folder == FileSystem::systemPath("/var/lib/flatpak"));
}

} // namespace

Owned<FlatpakInstallation> systemInstallationAt(const Path& folder) {
    GError* error = nullptr;
    const Owned<GPtrArray> installations(flatpak_get_system_installations(nullptr, &error));
    const Owned<GError> failure(error);
    if (!installations)
        return nullptr;
    for (guint i = 0; i < installations->len; ++i) {
        auto* installation = FLATPAK_INSTALLATION(g_ptr_array_index(installations.get(), i));
        if (folderOf(installation) == folder)
            return Owned<FlatpakInstallation>(FLATPAK_INSTALLATION(g_object_ref(installation)));
    }
    return nullptr;
}

std::mutex& queryLock() {
    static std::mutex lock;
    return lock;
}

Path userInstallation() {
    const char* dir = std::getenv("FLATPAK_USER_DIR");
    if (dir != nullptr && *dir != '\0')
        return Path(dir);
    return FileSystem::xdgBaseFolder("XDG_DATA_HOME", ".local/share") / "flatpak";
}

bool underSystemRoot() {
    const char* root = std::getenv("BRINDLEWICK_SYSTEM_ROOT");
    return root != nullptr && *root != '\0';
}

std::optional<std::vector<Path>> installationFolders() {
    std::vector<Path> folders{userInstallation()};
    if (underSystemRoot()) {
        folders.push_back(FileSystem::systemPath("/var/lib/flatpak"));
    } else {
        GError* error = nullptr;
        const Owned<GPtrArray> installations(flatpak_get_system_installations(nullptr, &error));
        const Owned<GError> failure(error);
        if (!installations)
            return std::nullopt;
        for (guint i = 0; i < installations->len; ++i) {
            const Path folder = folderOf(FLATPAK_INSTALLATION(g_ptr_array_index(installations.get(), i)));
            if (folder.empty())
                return std::nullopt;
            folders.push_back(folder);
        }
    }
    std::vector<Path> unique;
    for (const Path& folder : folders) {
        if (std::find(unique.begin(), unique.end(), folder) == unique.end())
            unique.push_back(folder);
    }
    return unique;
}

// Without an app/ folder nothing is installed there. libflatpak sets up a repository in a folder that lacks
// one, and a scan only looks: applications without a repository are not asked about and cannot be listed.
// Opened as a user installation, system-wide ones too: listing reads the same files either way, and asked
// as a system one libflatpak would make a repository in a system folder that lacks one (as root), call on
// its system helper for one that does not exist, or prepare the helper's cache in the home it saw first.
Listing listApps(const Path& folder) {
    Listing listing;
    if (!isFolder(folder / "app")) {
        listing.answered = true;
        return listing;
    }
    if (!isFolder(folder / "repo"))
        return listing;
    const Owned<GFile> file(g_file_new_for_path(folder.c_str()));
    GError* error = nullptr;
    listing.installation.reset(flatpak_installation_new_for_path(file.get(), TRUE, nullptr, &error));
    if (!listing.installation) {
        g_clear_error(&error);
        return listing;
    }
    listing.refs.reset(flatpak_installation_list_installed_refs_by_kind(listing.installation.get(),
                                                                        FLATPAK_REF_KIND_APP, nullptr, &error));
    g_clear_error(&error);
    listing.answered = listing.refs != nullptr;
    return listing;
}

Owned<FlatpakInstallation> openForChange(const Path& folder, GError** error) {
    if (changedDirectly(folder)) {
        const Owned<GFile> file(g_file_new_for_path(folder.c_str()));
        return Owned<FlatpakInstallation>(flatpak_installation_new_for_path(file.get(), TRUE, nullptr, error));
    }
    if (!underSystemRoot()) {
        if (Owned<FlatpakInstallation> installation = systemInstallationAt(folder))
            return installation;
    }
    g_set_error(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "No flatpak installation is known at %s", folder.c_str());
    return nullptr;
}

bool needsSystemHelper(const Path& folder) {
    return !changedDirectly(folder) && ::geteuid() != 0;
}

bool systemHelperReachable() {
    constexpr const char* kHelper = "org.freedesktop.Flatpak.SystemHelper";
    constexpr int kTimeout = 5000; // milliseconds
    // A connection of our own: the shared one ends the process when the bus goes away.
    const Owned<char> address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr));
    if (!address)
        return false;
    const Owned<GDBusConnection> bus(g_dbus_connection_new_for_address_sync(
        address.get(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr));
    if (!bus)
        return false;
    const auto ask = [&](const char* method, GVariant* parameters, const char* replyType) {
        return Owned<GVariant>(g_dbus_connection_call_sync(
            bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, parameters,
            G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE, kTimeout, nullptr, nullptr));
    };
    bool reachable = false;
    if (const Owned<GVariant> owned = ask("NameHasOwner", g_variant_new("(s)", kHelper), "(b)")) {
        gboolean hasOwner = FALSE;
        g_variant_get(owned.get(), "(b)", &hasOwner);
        reachable = hasOwner != FALSE;
    }
    if (!reachable) {
        if (const Owned<GVariant> names = ask("ListActivatableNames", nullptr, "(as)")) {
            const Owned<GVariant> list(g_variant_get_child_value(names.get(), 0));
            gsize count = 0;
            const Owned<const char*> entries(g_variant_get_strv(list.get(), &count));
            for (gsize i = 0; i < count && !reachable; ++i)
                reachable = g_strcmp0(entries.get()[i], kHelper) == 0;
        }
    }
    g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
    return reachable;
}

std::optional<std::vector<QString>> installedAppIds() {
    const std::lock_guard<std::mutex> lock(queryLock());
    const std::optional<std::vector<Path>> folders = installationFolders();
    if (!folders)
        return std::nullopt;
    std::set<QString> ids;
    for (const Path& folder : *folders) {
        const Listing listing = listApps(folder);
        if (!listing.answered)
            return std::nullopt;
        for (guint i = 0; listing.refs && i < listing.refs->len; ++i) {
            const char* name = flatpak_ref_get_name(FLATPAK_REF(g_ptr_array_index(listing.refs.get(), i)));
            if (name != nullptr && *name != '\0')
                ids.insert(QString::fromUtf8(name));
        }
    }
    return std::vector<QString>(ids.begin(), ids.end());
}

} // namespace FlatpakLibrary
