// Where the cleanup categories look on Linux, beside the first layout's folders: one table per category.
// Only what is disposable by the category's own definition is named here: a cache rebuilds itself, a
// package cache downloads again, a log is diagnostic. Nothing that holds the user's own data.
#include "cleanup/CleanupLocations.h"

#include "fs/Entries.h"
#include "fs/Paths.h"
#include "fs/Reading.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace CleanupLocations {
namespace {

// What a table row is relative to.
enum class Base {
    home,       // $HOME
    cacheHome,  // $XDG_CACHE_HOME, by default ~/.cache
    dataHome,   // $XDG_DATA_HOME, by default ~/.local/share
    stateHome,  // $XDG_STATE_HOME, by default ~/.local/state
    configHome, // $XDG_CONFIG_HOME, by default ~/.config
};

struct Place {
    Base base;
    const char* path;
};

// ---- App Caches ----
// Every child of these folders is one application's cache. The XDG base directory rules define this
// folder as the place for non-essential, re-creatable data.
constexpr std::array<Place, 1> kCacheFolders = {{
    {Base::cacheHome, ""},
}};
// What tools keep under the caches folder although losing it loses the user's work. An item of App
// Caches never holds one of these: a folder with such a part inside is listed as its other pieces.
// Checked and found disposable as a whole: thumbnails, fontconfig, mesa_shader_cache, mozilla,
// chromium, google-chrome, thunderbird, evolution, tracker3, gnome-software, ksycoca6, kwin,
// plasmashell, qtshadercache, pip, pypoetry/{cache,artifacts}, virtualenv, pre-commit, huggingface,
// matplotlib, borg, restic, deja-dup, spotify, Steam, lutris, wine, yay, paru, bazel, gitstatus,
// JetBrains/*/{caches,index,log}, Code, darktable, gimp, kdenlive, calibre.
constexpr std::array<const char*, 12> kPreciousCacheParts = {
    // Poetry's virtual environments of the user's projects: what was installed into them by hand is
    // nowhere else, and the projects point at them.
    "pypoetry/virtualenvs",
    // The IntelliJ-based IDEs' local history: past versions of the user's files, kept nowhere else.
    "JetBrains/*/LocalHistory",
    "Google/AndroidStudio*/LocalHistory",
    // The desktop's saved sessions (xfce4-session and others): what the user asked to start at login.
    "sessions",
    // KeePassXC's state: which databases and key files the user opens.
    "keepassxc",
    // Files received over Bluetooth, which obexd keeps here until the desktop moves them.
    "obexd",
    // KDE's copies of remote files opened for editing: written back only when the editor closes.
    "kioexec",
    // The phrases ibus-libpinyin learned from the user's typing.
    "ibus/libpinyin",
    // A common place to keep Vim's swap, undo and backup files: unsaved edits and undo history.
    "vim/swap",
    "vim/undo",
    "vim/backup",
    // A common place to keep the shell's history file.
    "zsh/history",
};
// Qt places this program's own cache under its application name.
constexpr std::string_view kOwnCacheName = "Brindlewick";
// Flatpak gives every application a private home, ~/.var/app/<id>; its cache/ subfolder is that
// application's $XDG_CACHE_HOME, so it is as disposable as any cache. The rest (config/, data/) is not.
constexpr std::array<Place, 1> kAppDataFolders = {{
    {Base::home, ".var/app"},
}};
constexpr const char* kAppCacheSubfolder = "cache";

// Chromium and every Electron application keep the engine's caches in their user-data folder, which on
// Linux is a folder of the config folder (~/.config/google-chrome, ~/.config/Code, ~/.config/discord):
// Chrome in each profile folder, an Electron application in the folder itself. Only a folder holding
// the engine's own marker file is taken for one, so a look-alike folder of another program is never
// touched; a profile folder holds the engine's Preferences file too.
constexpr std::array<Place, 1> kEngineFolders = {{
    {Base::configHome, ""},
}};
// The engine writes "Local State" into the user-data folder and "Preferences" into every profile; an
// Electron application's user-data folder is its only profile, so it holds the latter.
constexpr std::array<const char*, 2> kEngineMarkers = {"Local State", "Preferences"};
// What the engine rebuilds by itself (checked against Chromium's sources: the HTTP cache, V8's compiled
// code, the GPU shader caches of GL, Dawn/WebGPU and Graphite, and the service workers' Cache API
// storage, which the sites fill again on their next visit). Never "Local Storage", "IndexedDB",
// "Cookies", "Session Storage", "Service Worker/Database" or the profile's files: the user's sign-ins
// and the sites' saved data.
constexpr std::array<const char*, 10> kEngineCaches = {
    "Cache",             // HTTP cache
    "Code Cache",        // V8's compiled scripts
    "GPUCache",          // GL shader cache
    "DawnCache",         // WebGPU pipeline cache (older versions)
    "DawnWebGPUCache",   // WebGPU pipeline cache
    "DawnGraphiteCache", // Graphite's Dawn pipeline cache (per profile)
    "GraphiteDawnCache", // the same, shared by the profiles (user-data folder)
    "GrShaderCache",     // Skia's shader cache (user-data folder)
    "ShaderCache",       // the GPU process's shader cache (user-data folder, older versions)
    "Service Worker/CacheStorage",
};

// What an Electron application (VS Code and the editors built from it) keeps in its user-data folder beside
// the engine's caches: the same marker rule applies, so a look-alike folder of another program is never
// touched. Only in the user-data folder itself, never in a profile.
constexpr std::array<const char*, 2> kElectronCaches = {
    // V8's code cache of the application's own scripts, a folder per build; made again on the next start.
    "CachedData",
    // Extension packages kept after they were installed; the marketplace serves them again when needed.
    "CachedExtensionVSIXs",
};
// The application's own logs, a folder per session: diagnostics nobody reads once the session is over.
constexpr std::array<const char*, 1> kElectronLogs = {"logs"};

// Every snap has a home of its own per revision, ~/snap/<name>/<revision>, and one shared by all of
// them, ~/snap/<name>/common; snapd points $XDG_CACHE_HOME at .cache inside them, so each is as
// disposable as the caches folder. "current" is a link to the running revision: never followed, the
// revision itself is listed.
constexpr std::array<Place, 1> kSnapFolders = {{
    {Base::home, "snap"},
}};
constexpr const char* kSnapCommon = "common";
constexpr const char* kSnapCacheSubfolder = ".cache";

// ---- Logs ----
// The X session's standard error, rewritten at every login, and the previous session's copy.
constexpr std::array<Place, 3> kLogFiles = {{
    {Base::home, ".xsession-errors"},
    {Base::home, ".xsession-errors.old"},
    // Neovim's own log (0.8 to 0.11 name it "log", in stdpath("log"), which is its state folder). Only this
    // file: the folder also holds the ShaDa history, swap and undo files.
    {Base::stateHome, "nvim/log"},
}};
// Folders whose regular files ending in kLogEndings are logs; nothing else in them is listed.
constexpr std::array<Place, 5> kLogFolders = {{
    // A rootless X server writes Xorg.N.log here and keeps the previous run as Xorg.N.log.old.
    {Base::dataHome, "xorg"},
    // npm's debug logs of past commands (it keeps the last ten by itself); never _cacache beside them.
    {Base::home, ".npm/_logs"},
    // Neovim's stdpath("log") up to 0.12 is its state folder: lsp.log, nvim.log and the plugins' logs
    // sit here beside the ShaDa, swap and undo files, which do not end in ".log".
    {Base::stateHome, "nvim"},
    // Later Neovim versions give the logs a folder of their own.
    {Base::stateHome, "nvim/logs"},
    // SDDM writes the session's output here (xorg-session.log, wayland-session.log), anew at every login.
    {Base::dataHome, "sddm"},
}};
constexpr std::array<std::string_view, 2> kLogEndings = {".log", ".log.old"};

// ---- Developer Junk ----
struct Tool {
    Base base;
    const char* path;
    const char* label;
};
// Each folder is a download cache or build output its tool fills again on demand. The label is that of
// the first layout's entry for the same tool, else one of the same form. Cache-home rows are children of
// $XDG_CACHE_HOME and therefore never listed under App Caches as well.
constexpr std::array<Tool, 15> kDeveloperTools = {{
    // Downloaded bottles and sources; brew fetches them again.
    {Base::cacheHome, "Homebrew", "Homebrew downloads"},
    // Downloaded wheels and HTTP responses; pip fetches them again.
    {Base::cacheHome, "pip", "pip cache"},
    // Yarn 1's package cache; projects keep their own node_modules.
    {Base::cacheHome, "yarn", "Yarn cache"},
    // Compiled package objects; go build recreates them.
    {Base::cacheHome, "go-build", "Go build cache"},
    // Browser builds that `playwright install` downloads again.
    {Base::cacheHome, "ms-playwright", "Playwright browsers"},
    // Node.js headers node-gyp downloads for native add-ons.
    {Base::cacheHome, "node-gyp", "node-gyp cache"},
    // Yarn 2+'s global package cache; projects keep their own copies or lock files.
    {Base::home, ".yarn/berry/cache", "Yarn cache"},
    // Downloaded artifacts; Maven fetches them again. Only repository/, never settings.xml beside it.
    {Base::home, ".m2/repository", "Maven repository"},
    // Extracted module sources, read-only by design; go fetches them again. Never ~/go/src or ~/go/bin.
    {Base::home, "go/pkg/mod", "Go module cache"},
    // Unpacked crate sources and git checkouts of dependencies; cargo recreates them from the crate cache
    // or the network. Never ~/.cargo/bin (installed tools) or config.toml.
    {Base::home, ".cargo/registry/src", "Cargo sources"},
    {Base::home, ".cargo/git", "Cargo sources"},
    // The registry index cargo downloaded (sparse index files, or a clone of the index); cargo fetches it
    // again on the next build that needs it. Never credentials.toml beside it.
    {Base::home, ".cargo/registry/index", "Cargo index"},
    // Gradle versions the wrapper downloaded; each project's wrapper fetches its own again.
    {Base::home, ".gradle/wrapper/dists", "Gradle distributions"},
    // The Android tools' download cache; never the SDK, AVDs or signing keys beside it in ~/.android.
    {Base::home, ".android/cache", "Android tools cache"},
    // pnpm's content-addressed store; pnpm install fills it again (projects link into it, and relink).
    {Base::dataHome, "pnpm/store", "pnpm store"},
}};

// ---- Leftovers ----
// Identifier beginnings that are no vendor: code hosts whose every user names applications below them
// (io.github.<user>.<app>, as Flathub asks of applications hosted there) and desktop projects whose
// applications are made, installed and removed one by one. An installed application of one of them says
// nothing of another's data, so the vendor there is the first three parts (org.gnome.baobab installed
// does not keep the data of org.gnome.Fictional). Lower case, as the leftover tests compare.
constexpr std::array<std::string_view, 12> kUmbrellaPrefixes = {
    "org.gnome",       // GNOME's applications and those of GNOME Circle
    "org.kde",         // KDE's applications
    "org.freedesktop", // freedesktop.org's projects (and the runtimes' ids)
    "org.gtk",         // GTK's demos and tools
    "org.xfce",        // Xfce's applications
    "io.github",       // GitHub Pages: io.github.<user>.<app>
    "com.github",      // github.com/<user>/<app>, the older form
    "io.gitlab",       // GitLab Pages
    "com.gitlab",      // gitlab.com/<user>/<app>, the older form
    "page.codeberg",   // Codeberg Pages
    "net.sourceforge", // sourceforge.net/projects/<app>
    "io.sourceforge",  // <app>.sourceforge.io
};

// ---- iPhone Backups ----
// No Linux desktop backs up iPhones and iPads at a fixed place: the tools that can (idevicebackup2 of
// libimobiledevice, for one) write wherever they are told. The category has nothing of this platform's
// to look at, so the window leaves it out.
constexpr bool kDeviceBackupPlace = false;

// ---- Installers ----
// Packages and installers that have done their work once installed. Not .AppImage: those run in place.
constexpr std::array<std::string_view, 6> kInstallerExtensions = {"deb", "rpm", "run", "flatpak", "flatpakref", "snap"};

// ---- Old Downloads, Large Files, Installers ----
// The desktop's names for the user's folders (user-dirs.dirs), with the name xdg-user-dirs gives when
// the file names none. The first layout's "Downloads", "Documents", "Desktop" and "Movies" come first.
struct UserFolderKey {
    UserFolder role;
    const char* key;
    const char* defaultName;
};
constexpr std::array<UserFolderKey, 4> kUserFolders = {{
    {UserFolder::downloads, "XDG_DOWNLOAD_DIR", "Downloads"},
    {UserFolder::documents, "XDG_DOCUMENTS_DIR", "Documents"},
    {UserFolder::desktop, "XDG_DESKTOP_DIR", "Desktop"},
    {UserFolder::videos, "XDG_VIDEOS_DIR", "Videos"},
}};
// Every user folder that user-dirs.dirs may name, with its usual place below the home.
constexpr std::array<std::pair<const char*, const char*>, 8> kAllUserDirs = {{
    {"XDG_DESKTOP_DIR", "Desktop"},
    {"XDG_DOCUMENTS_DIR", "Documents"},
    {"XDG_DOWNLOAD_DIR", "Downloads"},
    {"XDG_MUSIC_DIR", "Music"},
    {"XDG_PICTURES_DIR", "Pictures"},
    {"XDG_PUBLICSHARE_DIR", "Public"},
    {"XDG_TEMPLATES_DIR", "Templates"},
    {"XDG_VIDEOS_DIR", "Videos"},
}};
// user-dirs.dirs holds a few lines; anything far larger is not one.
constexpr std::int64_t kUserDirsMaxBytes = 64 * 1024;

Path xdgFolder(const char* variable, const char* defaultBelowHome) {
    return FileSystem::xdgBaseFolder(variable, defaultBelowHome);
}

// The base folder itself for an empty path (no trailing slash), else the path below it.
Path below(const Path& base, const char* path) {
    return *path == '\0' ? base : base / path;
}

// The folder a row is relative to: trusted as the environment or the home names it, links and all.
Path baseOf(Base base) {
    switch (base) {
    case Base::home:
        return FileSystem::home();
    case Base::cacheHome:
        return xdgFolder("XDG_CACHE_HOME", ".cache");
    case Base::dataHome:
        return xdgFolder("XDG_DATA_HOME", ".local/share");
    case Base::stateHome:
        return xdgFolder("XDG_STATE_HOME", ".local/state");
    case Base::configHome:
        return xdgFolder("XDG_CONFIG_HOME", ".config");
    }
    return {};
}

Path resolve(const Place& place) {
    return below(baseOf(place.base), place.path);
}

template<std::size_t N>
std::vector<Path> resolveAll(const std::array<Place, N>& places) {
    std::vector<Path> paths;
    paths.reserve(N);
    for (const Place& place : places)
        paths.push_back(resolve(place));
    return paths;
}

// One double-quoted value of user-dirs.dirs: $HOME only at the start, backslash escapes, no other
// expansion. Absent when the value is anything else.
std::optional<Path> parseValue(std::string_view value, const Path& home) {
    if (value.size() < 2 || value.front() != '"')
        return std::nullopt;
    std::string text;
    bool fromHome = false;
    std::size_t i = 1;
    if (value.substr(1).starts_with("$HOME") && (value.size() <= 6 || value[6] == '/' || value[6] == '"')) {
        fromHome = true;
        i = 6;
    }
    bool closed = false;
    for (; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\\') {
            if (++i == value.size())
                return std::nullopt;
            text += value[i];
        } else if (c == '"') {
            closed = true;
            ++i;
            break;
        } else if (c == '$' || c == '`') {
            return std::nullopt; // would expand in a shell; we do not guess what to
        } else {
            text += c;
        }
    }
    if (!closed || value.substr(i).find_first_not_of(" \t\r") != std::string_view::npos)
        return std::nullopt;
    if (fromHome)
        return Path(home.native() + text);
    if (text.empty() || text.front() != '/')
        return std::nullopt;
    return Path(text);
}

// Every row is reached from its base one piece at a time without following a link (FileSystem::infoBelow):
// a link anywhere below the base, the row's last piece included, would make the row name whatever it
// leads to (a snap revision linked to ~/Documents made ~/Documents/.cache a snap's cache).

bool isFolder(const std::optional<FileSystem::Info>& info) {
    return info && info->kind == FileSystem::Kind::directory;
}

bool isRegular(const std::optional<FileSystem::Info>& info) {
    return info && info->kind == FileSystem::Kind::regular;
}

// Whether `relative` below `base` is a real folder, reached through real folders only.
bool isRealFolderBelow(const Path& base, const Path& relative) {
    return isFolder(FileSystem::infoBelow(base, relative));
}

// Whether `relative` below `base` is a regular file, reached through real folders only.
bool isRegularFileBelow(const Path& base, const Path& relative) {
    return isRegular(FileSystem::infoBelow(base, relative));
}

// The folders among the children of `relative` below `base`, by name (hidden ones left out): real folders only.
std::vector<std::string> subfoldersBelow(const Path& base, const Path& relative) {
    std::vector<std::string> names;
    for (const FileSystem::ChildInfo& child : FileSystem::childrenBelow(base, relative, true)) {
        if (isFolder(child.info))
            names.push_back(child.path.filename().native());
    }
    return names;
}

// The engine's (or the application's) folders of those named that are real folders in `relative` below `base`.
template<std::size_t N>
void appendFolders(const std::array<const char*, N>& names, const Path& base, const Path& relative, const QString& app,
                   std::vector<AppCache>& found) {
    for (const char* name : names) {
        if (isRealFolderBelow(base, relative / name))
            found.push_back({base / relative / name, app, false});
    }
}

// Calls visit(base, user-data folder below it, application) for every folder of the engine folders that
// holds the engine's marker file: Chromium's or an Electron application's user-data folder.
template<typename Visit>
void forEachEngineFolder(const Visit& visit) {
    for (const Place& place : kEngineFolders) {
        const Path base = baseOf(place.base);
        const Path folder = place.path;
        for (const std::string& app : subfoldersBelow(base, folder)) {
            if (std::none_of(kEngineMarkers.begin(), kEngineMarkers.end(),
                             [&](const char* marker) { return isRegularFileBelow(base, folder / app / marker); }))
                continue;
            visit(base, folder / app, QString::fromStdString(app));
        }
    }
}

// A snap revision: digits, or "x" and digits for one installed from a local file.
bool isSnapRevision(std::string_view name) {
    if (name.starts_with('x'))
        name.remove_prefix(1);
    return !name.empty() && name.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

std::vector<Path> cacheFolders() {
    std::vector<Path> folders = resolveAll(kCacheFolders);
    const std::vector<Path> kept = userDataFolders();
    std::erase_if(folders, [&kept](const Path& folder) { return holdsUserData(folder, kept); });
    return folders;
}

std::vector<Path> userDataFolders() {
    const Path home = FileSystem::home();
    std::vector<Path> folders{xdgFolder("XDG_CONFIG_HOME", ".config"), xdgFolder("XDG_DATA_HOME", ".local/share"),
                              xdgFolder("XDG_STATE_HOME", ".local/state")};
    std::map<std::string, Path> named;
    const Path file = xdgFolder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs";
    if (const std::optional<std::string> text = FileSystem::readFile(file, kUserDirsMaxBytes))
        named = parseUserDirs(*text, home);
    for (const auto& [key, usual] : kAllUserDirs) {
        const auto found = named.find(key);
        folders.push_back(found != named.end() ? found->second : home / usual);
    }
    std::error_code error;
    const Path ownHome = std::filesystem::weakly_canonical(home, error);
    std::vector<Path> resolved;
    for (const Path& folder : folders) {
        Path real = std::filesystem::weakly_canonical(folder, error);
        if (error)
            real = folder.lexically_normal();
        // The home is user-dirs' way of saying "not set"; the home itself is guarded by the base-folder rule.
        if (!real.empty() && real != ownHome)
            resolved.push_back(std::move(real));
    }
    return resolved;
}

bool holdsUserData(const Path& folder, const std::vector<Path>& kept) {
    std::error_code error;
    const Path real = std::filesystem::weakly_canonical(folder, error);
    if (error)
        return true; // cannot be told apart: kept out
    return std::any_of(kept.begin(), kept.end(), [&real](const Path& keptFolder) {
        const auto end = std::mismatch(real.begin(), real.end(), keptFolder.begin(), keptFolder.end()).first;
        return end == real.end() || (std::next(end) == real.end() && end->empty());
    });
}

const std::vector<std::vector<std::string>>& preciousCacheParts() {
    static const std::vector<std::vector<std::string>> parts = [] {
        std::vector<std::vector<std::string>> split;
        for (const std::string_view part : kPreciousCacheParts) {
            std::vector<std::string>& pieces = split.emplace_back();
            for (std::size_t from = 0; from <= part.size();) {
                const std::size_t slash = std::min(part.find('/', from), part.size());
                pieces.emplace_back(part.substr(from, slash - from));
                from = slash + 1;
            }
        }
        return split;
    }();
    return parts;
}

bool isOwnCacheName(std::string_view name) {
    return name == kOwnCacheName;
}

std::vector<Path> appDataFolders() {
    std::vector<Path> folders;
    for (const Place& place : kAppDataFolders) {
        if (isRealFolderBelow(baseOf(place.base), place.path))
            folders.push_back(resolve(place));
    }
    return folders;
}

std::optional<Path> appCacheOf(const Path& appData) {
    // The application's folder and its cache, neither a link: the folder holding them came from appDataFolders().
    if (!isRealFolderBelow(appData.parent_path(), appData.filename() / kAppCacheSubfolder))
        return std::nullopt;
    return appData / kAppCacheSubfolder;
}

std::vector<AppCache> appCaches() {
    std::vector<AppCache> found;
    forEachEngineFolder([&found](const Path& base, const Path& userData, const QString& name) {
        appendFolders(kEngineCaches, base, userData, name, found);
        appendFolders(kElectronCaches, base, userData, name, found);
        for (const std::string& profile : subfoldersBelow(base, userData)) {
            if (isRegularFileBelow(base, userData / profile / "Preferences"))
                appendFolders(kEngineCaches, base, userData / profile, name, found);
        }
    });
    for (const Place& place : kSnapFolders) {
        const Path base = baseOf(place.base);
        const Path snaps = place.path;
        if (!isRealFolderBelow(base, snaps))
            continue;
        for (const std::string& snap : subfoldersBelow(base, snaps)) {
            const QString name = QString::fromStdString(snap);
            // Each revision's home (and common) must itself be a real folder, as every piece below it.
            for (const std::string& revision : subfoldersBelow(base, snaps / snap)) {
                if (revision != kSnapCommon && !isSnapRevision(revision))
                    continue;
                const Path cache = snaps / snap / revision / kSnapCacheSubfolder;
                if (isRealFolderBelow(base, cache))
                    found.push_back({base / cache, name, true});
            }
        }
    }
    return found;
}

std::vector<AppCache> appLogs() {
    std::vector<AppCache> found;
    forEachEngineFolder([&found](const Path& base, const Path& userData, const QString& name) {
        appendFolders(kElectronLogs, base, userData, name, found);
    });
    return found;
}

std::vector<Path> projectSearchSkipped() {
    std::vector<Path> skipped{xdgFolder("XDG_CONFIG_HOME", ".config"), xdgFolder("XDG_DATA_HOME", ".local/share"),
                              xdgFolder("XDG_STATE_HOME", ".local/state"), xdgFolder("XDG_CACHE_HOME", ".cache")};
    for (const Path& folder : resolveAll(kAppDataFolders))
        skipped.push_back(folder);
    for (const Path& folder : resolveAll(kSnapFolders))
        skipped.push_back(folder);
    return skipped;
}

std::vector<Path> logs() {
    std::optional<std::vector<Path>> kept; // only worked out when some log is there
    // A log location that the user's folders name (user-dirs may point anywhere) is theirs, logs or not.
    const auto isUsers = [&kept](const Path& location) {
        if (!kept)
            kept = userDataFolders();
        return holdsUserData(location, *kept);
    };
    std::vector<Path> found;
    for (const Place& place : kLogFiles) {
        if (isRegularFileBelow(baseOf(place.base), place.path) && !isUsers(resolve(place)))
            found.push_back(resolve(place));
    }
    for (const Place& place : kLogFolders) {
        // Opened without following a link on the way or at the folder itself: npm's _logs linked to a
        // folder of the user's would list the user's .log files.
        std::vector<Path> here;
        for (const FileSystem::ChildInfo& child : FileSystem::childrenBelow(baseOf(place.base), place.path, true)) {
            const std::string name = child.path.filename().native();
            if (std::any_of(kLogEndings.begin(), kLogEndings.end(),
                            [&](std::string_view ending) { return name.ends_with(ending); }) &&
                isRegular(child.info))
                here.push_back(child.path);
        }
        if (!here.empty() && !isUsers(resolve(place)))
            found.insert(found.end(), here.begin(), here.end());
    }
    return found;
}

std::vector<CleanupScanner::DeveloperPath> developerPaths() {
    std::vector<CleanupScanner::DeveloperPath> paths;
    paths.reserve(kDeveloperTools.size());
    for (const Tool& tool : kDeveloperTools)
        paths.push_back({resolve({tool.base, tool.path}), QString::fromLatin1(tool.label)});
    return paths;
}

bool isReachedWithoutLinks(const Path& location) {
    const Path normal = location.lexically_normal();
    std::optional<Path> base;
    std::size_t baseDepth = 0;
    for (const Base candidate : {Base::home, Base::cacheHome, Base::dataHome, Base::stateHome, Base::configHome}) {
        const Path folder = baseOf(candidate).lexically_normal();
        const Path relative = normal.lexically_relative(folder);
        if (relative.empty() || *relative.begin() == "..")
            continue;
        if (relative == ".")
            return true; // the base itself is trusted as named
        const auto depth = static_cast<std::size_t>(std::distance(folder.begin(), folder.end()));
        if (!base || depth > baseDepth) {
            base = folder;
            baseDepth = depth;
        }
    }
    if (!base)
        return false;
    const Path onTheWay = normal.lexically_relative(*base).parent_path();
    return onTheWay.empty() || isRealFolderBelow(*base, onTheWay);
}

bool isUmbrellaPrefix(std::string_view lowerCaseFirstTwoParts) {
    return std::find(kUmbrellaPrefixes.begin(), kUmbrellaPrefixes.end(), lowerCaseFirstTwoParts) !=
           kUmbrellaPrefixes.end();
}

bool hasDeviceBackupPlace() {
    return kDeviceBackupPlace;
}

bool isInstallerExtension(std::string_view lowerCaseExtension) {
    return std::find(kInstallerExtensions.begin(), kInstallerExtensions.end(), lowerCaseExtension) !=
           kInstallerExtensions.end();
}

std::map<std::string, Path> parseUserDirs(std::string_view text, const Path& home) {
    std::map<std::string, Path> folders;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos || line[start] == '#')
            continue;
        line.remove_prefix(start);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        if (!key.starts_with("XDG_") || !key.ends_with("_DIR") ||
            key.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") != std::string_view::npos)
            continue;
        if (std::optional<Path> folder = parseValue(line.substr(equals + 1), home))
            folders[std::string(key)] = std::move(*folder);
    }
    return folders;
}

std::optional<Path> userFolder(UserFolder role) {
    const auto row = std::find_if(kUserFolders.begin(), kUserFolders.end(),
                                  [role](const UserFolderKey& entry) { return entry.role == role; });
    if (row == kUserFolders.end())
        return std::nullopt;
    const Path home = FileSystem::home();
    Path folder = home / row->defaultName;
    const Path file = xdgFolder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs";
    if (const std::optional<std::string> text = FileSystem::readFile(file, kUserDirsMaxBytes)) {
        const std::map<std::string, Path> named = parseUserDirs(*text, home);
        if (const auto found = named.find(row->key); found != named.end())
            folder = found->second;
    }
    // ".." could lead anywhere, even where links make it look harmless.
    if (std::any_of(folder.begin(), folder.end(), [](const Path& piece) { return piece == ".."; }))
        return std::nullopt;
    folder = folder.lexically_normal();
    if (!folder.has_filename() && folder.has_relative_path())
        folder = folder.parent_path();
    // The home is xdg-user-dirs' way of saying "none"; the shared rule refuses it and all above it.
    if (!FileSystem::isUsableBaseFolder(folder))
        return std::nullopt;
    return folder;
}

} // namespace CleanupLocations
