#include "apps/linux/FlatpakErrors.h"

#include "apps/linux/GLibOwned.h"

#include <array>
#include <string_view>

namespace FlatpakLibrary {
namespace {

using AppSources::Removal;

// Errors that D-Bus peers other than flatpak's own send by name, unknown to GLib: polkit's refusal,
// and its cancelled prompt.
constexpr std::array<std::string_view, 3> kRefusedRemotely = {
    "org.freedesktop.PolicyKit1.Error.NotAuthorized",
    "org.freedesktop.PolicyKit1.Error.Cancelled",
    "org.freedesktop.PolicyKit1.Error.NotAuthorizedDueToTimeout",
};

Removal statusOfDBus(gint code) {
    switch (code) {
    case G_DBUS_ERROR_ACCESS_DENIED:
    case G_DBUS_ERROR_AUTH_FAILED:
        return Removal::refused;
    case G_DBUS_ERROR_SERVICE_UNKNOWN:
    case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
    case G_DBUS_ERROR_NO_SERVER:
    case G_DBUS_ERROR_DISCONNECTED:
    case G_DBUS_ERROR_NO_REPLY:
    case G_DBUS_ERROR_TIMEOUT:
    case G_DBUS_ERROR_TIMED_OUT:
    case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
    case G_DBUS_ERROR_SPAWN_FORK_FAILED:
    case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
    case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
    case G_DBUS_ERROR_SPAWN_FAILED:
    case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
    case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        return Removal::unavailable;
    default:
        return Removal::failed;
    }
}

Removal statusOfIO(const GError* error) {
    switch (error->code) {
    case G_IO_ERROR_CANCELLED:
        return Removal::cancelled;
    // The bus or the helper went away, or never answered.
    case G_IO_ERROR_CONNECTION_REFUSED:
    case G_IO_ERROR_CONNECTION_CLOSED: // the same as G_IO_ERROR_BROKEN_PIPE
    case G_IO_ERROR_NOT_CONNECTED:
    case G_IO_ERROR_TIMED_OUT:
        return Removal::unavailable;
    case G_IO_ERROR_DBUS_ERROR: {
        // A peer's error that GLib has no domain for: only its name tells.
        const Owned<char> name(g_dbus_error_get_remote_error(error));
        for (std::string_view refused : kRefusedRemotely) {
            if (name && refused == name.get())
                return Removal::refused;
        }
        return Removal::failed;
    }
    default:
        return Removal::failed;
    }
}

} // namespace

Removal statusOf(const GError* error) {
    if (error == nullptr)
        return Removal::failed;
    if (error->domain == FLATPAK_ERROR) {
        switch (error->code) {
        case FLATPAK_ERROR_NOT_INSTALLED:
            return Removal::gone;
        case FLATPAK_ERROR_PERMISSION_DENIED:
            return Removal::refused;
        // What a transaction ends with when it was told to stop before its operations ran.
        case FLATPAK_ERROR_ABORTED:
            return Removal::cancelled;
        default:
            return Removal::failed;
        }
    }
    if (error->domain == G_DBUS_ERROR)
        return statusOfDBus(error->code);
    if (error->domain == G_IO_ERROR)
        return statusOfIO(error);
    return Removal::failed;
}

AppSources::ManagerResult resultOf(const GError* error) {
    if (error == nullptr)
        return {Removal::failed, QString()};
    const Owned<GError> copy(g_error_copy(error));
    g_dbus_error_strip_remote_error(copy.get());
    return {statusOf(error), QString::fromUtf8(copy->message)};
}

} // namespace FlatpakLibrary
