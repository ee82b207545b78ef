#include "apps/AppFileLocations.h"

#include "fs/Paths.h"
#include "fs/Reading.h"

#include <array>

namespace AppFileLocations {
namespace {

enum class Base : std::uint8_t { config, cache, data, state, home };

struct Row {
    Base base;
    const char* below; // a folder below the base, "" for the base itself
    const char* group;
    Names names;
};

// Each row is a place that holds one entry per application, named after it, which nothing but that
// application reads: removing the entry loses only that application's own settings, data or cache.
constexpr std::array<Row, 10> kRows = {{
    // Its settings, written by the application itself under its own name.
    {Base::config, "", QT_TRANSLATE_NOOP("FoundFile", "Settings"), Names::any},
    // Its cache: rebuilt whenever it is missing.
    {Base::cache, "", QT_TRANSLATE_NOOP("FoundFile", "Caches"), Names::any},
    // Its data: what the application keeps for itself between runs.
    {Base::data, "", QT_TRANSLATE_NOOP("FoundFile", "App Data"), Names::any},
    // Its state (history, recent files, window positions).
    {Base::state, "", QT_TRANSLATE_NOOP("FoundFile", "State"), Names::any},
    // The older habit of one dot-folder in the home for everything.
    {Base::home, "", QT_TRANSLATE_NOOP("FoundFile", "App Data"), Names::dotted},
    // A flatpak's whole sandbox: settings, data and cache of that one application, as one item.
    {Base::home, ".var/app", QT_TRANSLATE_NOOP("FoundFile", "Sandbox Data"), Names::flatpakId},
    // A snap's own home folder, likewise one item.
    {Base::home, "snap", QT_TRANSLATE_NOOP("FoundFile", "Sandbox Data"), Names::snapName},
    // Started at login: only this application's entry, which would fail once it is gone.
    {Base::config, "autostart", QT_TRANSLATE_NOOP("FoundFile", "Autostart"), Names::desktopFile},
    // The user's own copy of its launcher, which would point at nothing once it is gone.
    {Base::data, "applications", QT_TRANSLATE_NOOP("FoundFile", "Launcher Entries"), Names::desktopFile},
    // Its icons the user's theme folder was given; placeholders for the sizes are added below.
    {Base::data, "icons/hicolor", QT_TRANSLATE_NOOP("FoundFile", "Icons"), Names::iconFile},
}};

Path baseFolder(Base base) {
    switch (base) {
    case Base::config:
        return FileSystem::xdgBaseFolder("XDG_CONFIG_HOME", ".config");
    case Base::cache:
        return FileSystem::xdgBaseFolder("XDG_CACHE_HOME", ".cache");
    case Base::data:
        return FileSystem::xdgBaseFolder("XDG_DATA_HOME", ".local/share");
    case Base::state:
        return FileSystem::xdgBaseFolder("XDG_STATE_HOME", ".local/state");
    case Base::home:
        break;
    }
    return FileSystem::home();
}

// Entries of the base folders and the home that belong to the desktop or to every program, whatever an
// application happens to be called: a program named "Fonts" or "Applications" must not take them.
constexpr const char* kSharedNames[] = {
    "applications",
    "autostart",
    "cache",
    "config",
    "dbus-1",
    "dconf",
    "desktop-directories",
    "environment.d",
    "flatpak",
    "fontconfig",
    "fonts",
    "gnupg",
    "gtk-2.0",
    "gtk-3.0",
    "gtk-4.0",
    "gvfs-metadata",
    "icons",
    "keyrings",
    "local",
    "menus",
    "mime",
    "mimeapps.list",
    "pki",
    "pulse",
    "recently-used.xbel",
    "snap",
    "ssh",
    "systemd",
    "themes",
    "trash",
    "user-dirs.dirs",
    "user-dirs.locale",
    "var",
    "wireplumber",
    "xdg-desktop-portal",
    "xsessions",
    "wayland-sessions",
};

} // namespace

bool isSharedName(const QString& name) {
    for (const char* shared : kSharedNames) {
        if (name == QLatin1StringView(shared))
            return true;
    }
    return false;
}

std::vector<Place> places() {
    std::vector<Place> result;
    for (const Row& row : kRows) {
        const Path folder = *row.below == '\0' ? baseFolder(row.base) : baseFolder(row.base) / row.below;
        if (row.names != Names::iconFile) {
            result.push_back({folder, QString::fromLatin1(row.group), row.names});
            continue;
        }
        // hicolor/<size>/apps for every size the theme folder has ("48x48", "scalable", ...).
        for (const Path& size : FileSystem::children(folder, true))
            result.push_back({size / "apps", QString::fromLatin1(row.group), row.names});
    }
    return result;
}

} // namespace AppFileLocations
