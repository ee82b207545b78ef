#pragma once

#include "base/Types.h"
#include "cleanup/CleanupScanner.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where this platform keeps what the cleanup categories look for, beside the folders of the first
// layout (~/Library and the four user folders), which the searches always take first. One table per
// category lives in the platform's source; these calls turn the tables into locations under the
// current environment ($HOME, the XDG variables, the system root), read afresh on every call.
namespace CleanupLocations {

// App Caches: folders each of whose children is one application's cache ($XDG_CACHE_HOME). A caches
// folder that is or holds one of userDataFolders() is left out.
std::vector<Path> cacheFolders();
// The folders of the user's own settings, data and files: the config, data and state folders and
// the user folders of user-dirs.dirs (or their usual places), resolved. No cache item is one of them
// or holds one, whatever the environment says.
std::vector<Path> userDataFolders();
// Whether the folder is one of `kept` (from userDataFolders()) or lies above one.
bool holdsUserData(const Path& folder, const std::vector<Path>& kept);
// Parts of a caches folder (or of a sandboxed application's cache) that hold the user's own work
// rather than a cache, each as its path below that folder, piece by piece. A piece ending in "*"
// matches every name that begins with what comes before the star.
const std::vector<std::vector<std::string>>& preciousCacheParts();
// Whether a child of a caches folder is this program's own.
bool isOwnCacheName(std::string_view name);

// Folders each of whose children is the data of one sandboxed application, named by its id; only
// those reached from their base through real folders, no link on the way.
std::vector<Path> appDataFolders();
// The cache inside one such application's data folder, when both are real folders (neither is a link).
std::optional<Path> appCacheOf(const Path& appData);

// One application's cache found where this platform's own layouts put it, with the application it
// belongs to; `spare` when the folder is a whole $XDG_CACHE_HOME of its own, whose precious parts
// (preciousCacheParts()) must stay.
struct AppCache {
    Path path;
    QString app;
    bool spare = false;
};
// App Caches: the browser-engine caches of Chromium-based browsers and Electron applications under
// the config folder, then the snaps' caches, as found right now (real folders only, no link followed
// anywhere below the config folder or the home: a snap revision that is a link is no revision).
std::vector<AppCache> appCaches();

// Logs: the log folders Electron applications keep in their user-data folders under the config folder,
// found by the same marker as their caches in appCaches() (real folders only), each with its application.
std::vector<AppCache> appLogs();

// Folders the search for tagged build output below the home never enters, beside the other categories'
// own: where applications keep their settings, data, state and caches rather than the user's projects.
std::vector<Path> projectSearchSkipped();

// Logs: this platform's log files that exist right now, in table order: regular files reached with
// no link on the way, from log folders that are not the user's own (userDataFolders()).
std::vector<Path> logs();

// Developer Junk: this platform's tool folders, after the first layout's list, in table order.
std::vector<CleanupScanner::DeveloperPath> developerPaths();
// Whether nothing between the folder a location is given below (the home or an XDG base folder, the
// deepest of them that holds it) and the location is a link: every folder on the way is a real one,
// checked without following links. The location itself may be anything. False below none of them.
bool isReachedWithoutLinks(const Path& location);

// Leftovers: whether the first two parts of an identifier ("org.gnome", in lower case) are an umbrella
// that many unrelated applications share (a code host, a desktop project) rather than one vendor's name;
// the vendor is then the first three parts.
bool isUmbrellaPrefix(std::string_view lowerCaseFirstTwoParts);

// iPhone Backups: whether this platform's device sync keeps its backups at a place of its own, where the
// category could find them. When it does not, the window leaves the category out; the headless reports
// keep it (they list every category, for scripts).
bool hasDeviceBackupPlace();

// Installers: this platform's own installer extensions (lower case).
bool isInstallerExtension(std::string_view lowerCaseExtension);

// The user's folders as the desktop names them (often localised).
enum class UserFolder { downloads, documents, desktop, videos };
// The folder the desktop names for this role, or none when it names none that may be searched (the
// home itself means "not set", and neither the home nor any folder above it is ever a user folder).
std::optional<Path> userFolder(UserFolder role);

// The assignments of a user-dirs.dirs text (XDG_DOWNLOAD_DIR="$HOME/Downloads"), later ones winning. Only
// double-quoted values that are absolute or begin with $HOME are taken, with backslash escapes; a value
// that asks for any other shell expansion is left out.
std::map<std::string, Path> parseUserDirs(std::string_view text, const Path& home);

} // namespace CleanupLocations
