// Where the cleanup categories look on Linux, beside the first layout's folders: one table per category.
// Only what is disposable by the category's own definition is named here: a cache rebuilds itself, a
// package cache downloads again, a log is diagnostic. Nothing that holds the user's own data.
#include "CleanupLocations.h"

#include "FileSystem.h"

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
    Home,      // $HOME
    CacheHome, // $XDG_CACHE_HOME, by default ~/.cache
    DataHome,  // $XDG_DATA_HOME, by default ~/.local/share
};

struct Place {
    Base base;
    const char* path;
};

// ---- App Caches ----
// Every child of these folders is one application's cache. The XDG base directory rules define this
// folder as the place for non-essential, re-creatable data.
constexpr std::array<Place, 1> kCacheFolders = {{
    {Base::CacheHome, ""},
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
    {Base::Home, ".var/app"},
}};
constexpr const char* kAppCacheSubfolder = "cache";

// ---- Logs ----
// The X session's standard error, rewritten at every login, and the previous session's copy.
constexpr std::array<Place, 2> kLogFiles = {{
    {Base::Home, ".xsession-errors"},
    {Base::Home, ".xsession-errors.old"},
}};
// A rootless X server writes Xorg.N.log here and keeps the previous run as Xorg.N.log.old: diagnostics only.
constexpr std::array<Place, 1> kLogFolders = {{
    {Base::DataHome, "xorg"},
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
constexpr std::array<Tool, 14> kDeveloperTools = {{
    // Downloaded bottles and sources; brew fetches them again.
    {Base::CacheHome, "Homebrew", "Homebrew downloads"},
    // Downloaded wheels and HTTP responses; pip fetches them again.
    {Base::CacheHome, "pip", "pip cache"},
    // Yarn 1's package cache; projects keep their own node_modules.
    {Base::CacheHome, "yarn", "Yarn cache"},
    // Compiled package objects; go build recreates them.
    {Base::CacheHome, "go-build", "Go build cache"},
    // Browser builds that `playwright install` downloads again.
    {Base::CacheHome, "ms-playwright", "Playwright browsers"},
    // Node.js headers node-gyp downloads for native add-ons.
    {Base::CacheHome, "node-gyp", "node-gyp cache"},
    // Yarn 2+'s global package cache; projects keep their own copies or lock files.
    {Base::Home, ".yarn/berry/cache", "Yarn cache"},
    // Downloaded artifacts; Maven fetches them again. Only repository/, never settings.xml beside it.
    {Base::Home, ".m2/repository", "Maven repository"},
    // Extracted module sources, read-only by design; go fetches them again. Never ~/go/src or ~/go/bin.
    {Base::Home, "go/pkg/mod", "Go module cache"},
    // Unpacked crate sources and git checkouts of dependencies; cargo recreates them from the crate cache
    // or the network. Never ~/.cargo/bin (installed tools) or config.toml.
    {Base::Home, ".cargo/registry/src", "Cargo sources"},
    {Base::Home, ".cargo/git", "Cargo sources"},
    // Gradle versions the wrapper downloaded; each project's wrapper fetches its own again.
    {Base::Home, ".gradle/wrapper/dists", "Gradle distributions"},
    // The Android tools' download cache; never the SDK, AVDs or signing keys beside it in ~/.android.
    {Base::Home, ".android/cache", "Android tools cache"},
    // pnpm's content-addressed store; pnpm install fills it again (projects link into it, and relink).
    {Base::DataHome, "pnpm/store", "pnpm store"},
}};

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
    {UserFolder::Downloads, "XDG_DOWNLOAD_DIR", "Downloads"},
    {UserFolder::Documents, "XDG_DOCUMENTS_DIR", "Documents"},
    {UserFolder::Desktop, "XDG_DESKTOP_DIR", "Desktop"},
    {UserFolder::Videos, "XDG_VIDEOS_DIR", "Videos"},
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

Path resolve(const Place& place) {
    switch (place.base) {
    case Base::Home:
        return below(FileSystem::home(), place.path);
    case Base::CacheHome:
        return below(xdgFolder("XDG_CACHE_HOME", ".cache"), place.path);
    case Base::DataHome:
        return below(xdgFolder("XDG_DATA_HOME", ".local/share"), place.path);
    }
    return {};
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
    return resolveAll(kAppDataFolders);
}

Path appCacheOf(const Path& appData) {
    return appData / kAppCacheSubfolder;
}

std::vector<Path> logs() {
    std::vector<Path> found;
    for (const Path& file : resolveAll(kLogFiles)) {
        if (FileSystem::exists(file))
            found.push_back(file);
    }
    for (const Path& folder : resolveAll(kLogFolders)) {
        for (const Path& child : FileSystem::children(folder, true)) {
            const std::string name = child.filename().native();
            if (std::any_of(kLogEndings.begin(), kLogEndings.end(),
                            [&](std::string_view ending) { return name.ends_with(ending); }))
                found.push_back(child);
        }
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
