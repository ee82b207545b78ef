// Installed flatpaks through libflatpak. Its GLib headers come before any Qt header, so that no Qt
// macro can rewrite a name in them.
#include <flatpak.h>

#include "Flatpaks.h"

#include "FileSystem.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>

namespace Flatpaks {
namespace {

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
    void operator()(GPtrArray* array) const { g_ptr_array_unref(array); }
    void operator()(GError* error) const { g_error_free(error); }
    void operator()(char* text) const { g_free(text); }
};
template<typename T>
using Owned = std::unique_ptr<T, Unref>;

// libflatpak documents nothing about calls from several threads at once, and the overview runs every
// scan together: one query at a time.
std::mutex queryLock;

// The user's installation as the environment names it now. libflatpak works its own out once per
// process, and the engine follows the environment on every call.
Path userInstallation() {
    const char* dir = std::getenv("FLATPAK_USER_DIR");
    if (dir != nullptr && *dir != '\0')
        return Path(dir);
    return FileSystem::xdgBaseFolder("XDG_DATA_HOME", ".local/share") / "flatpak";
}

// Whether a folder (or a link to one) is there.
bool isFolder(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Adds the ref names of the installation's applications; false when it cannot be listed.
bool appendApps(FlatpakInstallation* installation, std::set<QString>& ids) {
    GError* error = nullptr;
    const Owned<GPtrArray> refs(
        flatpak_installation_list_installed_refs_by_kind(installation, FLATPAK_REF_KIND_APP, nullptr, &error));
    const Owned<GError> failure(error);
    if (!refs)
        return false;
    for (guint i = 0; i < refs->len; ++i) {
        const char* name = flatpak_ref_get_name(FLATPAK_REF(g_ptr_array_index(refs.get(), i)));
        if (name != nullptr && *name != '\0')
            ids.insert(QString::fromUtf8(name));
    }
    return true;
}

// Adds the applications of the installation at a folder; false when it cannot be listed. Without an app/
// folder nothing is installed there. libflatpak sets up a repository in a folder that lacks one, and a scan
// only looks: applications without a repository are not asked about and cannot be listed. Opened as a
// user installation: listing reads the same files either way, and a system one would have libflatpak
// prepare its system helper's cache in the home it saw first.
bool appendAppsAt(const Path& location, std::set<QString>& ids) {
    if (!isFolder(location / "app"))
        return true;
    if (!isFolder(location / "repo"))
        return false;
    const Owned<GFile> file(g_file_new_for_path(location.c_str()));
    GError* error = nullptr;
    const Owned<FlatpakInstallation> installation(flatpak_installation_new_for_path(file.get(), TRUE, nullptr, &error));
    const Owned<GError> failure(error);
    return installation && appendApps(installation.get(), ids);
}

// Every system-wide installation libflatpak knows: the default one and those of installations.d.
bool appendSystemApps(std::set<QString>& ids) {
    GError* error = nullptr;
    const Owned<GPtrArray> installations(flatpak_get_system_installations(nullptr, &error));
    const Owned<GError> failure(error);
    if (!installations)
        return false;
    // Each is listed by its folder, as above: asked directly, libflatpak would make a repository in a
    // system folder that lacks one (as root), or call on its system helper for one that does not exist.
    for (guint i = 0; i < installations->len; ++i) {
        const Owned<GFile> folder(
            flatpak_installation_get_path(FLATPAK_INSTALLATION(g_ptr_array_index(installations.get(), i))));
        const Owned<char> path(folder ? g_file_get_path(folder.get()) : nullptr);
        if (!path || !appendAppsAt(Path(path.get()), ids))
            return false;
    }
    return true;
}

bool underSystemRoot() {
    const char* root = std::getenv("BRINDLEWICK_SYSTEM_ROOT");
    return root != nullptr && *root != '\0';
}

} // namespace

std::optional<std::vector<QString>> installedAppIds() {
    const std::lock_guard<std::mutex> lock(queryLock);
    std::set<QString> ids;
    const bool answered =
        appendAppsAt(userInstallation(), ids) &&
        (underSystemRoot() ? appendAppsAt(FileSystem::systemPath("/var/lib/flatpak"), ids) : appendSystemApps(ids));
    if (!answered)
        return std::nullopt;
    return std::vector<QString>(ids.begin(), ids.end());
}

} // namespace Flatpaks
