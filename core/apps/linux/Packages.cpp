// Desktop applications of installed Debian packages, read from dpkg's own database; removal through
// PackageKit. Systems without a dpkg database (rpm-based ones) list nothing here: PackageKit could
// tell which package owns each entry (SearchFiles), but at a transaction per file a listing would
// take seconds, and no desktop of theirs is tested here.
#include "apps/linux/PackageSource.h"

#include "apps/AppScanner.h"
#include "apps/linux/DesktopEntries.h"
#include "apps/linux/PackageKit.h"
#include "apps/linux/Processes.h"
#include "base/Text.h"
#include "fs/Entries.h"
#include "fs/Paths.h"
#include "fs/Reading.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace AppSources {
namespace {

using DesktopEntries::Entry;

constexpr std::int64_t kMaxStatusBytes = 256 << 20;
// A line of the status file is held up to this length (a description's line may be longer; no field
// read here is), a field's value up to the other.
constexpr std::size_t kMaxLineBytes = 4096;
constexpr std::size_t kMaxFieldBytes = 1024;
// No system has this many packages that matter to one listing; past it, the rest are not kept.
constexpr std::size_t kMaxRecords = 100000;
constexpr std::int64_t kMaxListBytes = 64 << 20;

// Packages that are part of the desktop itself: removing one leaves a session without its shell, its
// settings or the file manager the rest of it opens. Package managers do not mark them essential.
const std::set<std::string_view> kDesktopShell = {
    "gnome-shell",             // GNOME's shell: the panel, the overview, the window management
    "gnome-control-center",    // GNOME's only settings (network, displays, users)
    "gnome-session",           // starts and ends a GNOME session
    "nautilus",                // GNOME's file manager; the desktop opens every folder in it
    "plasma-desktop",          // KDE Plasma's desktop and panel
    "plasma-workspace",        // KDE Plasma's session, shell and task manager
    "systemsettings",          // KDE Plasma's settings
    "dolphin",                 // KDE Plasma's file manager, opened for every folder
    "xfce4-session",           // starts and ends an Xfce session
    "xfce4-panel",             // Xfce's panel and menus
    "xfce4-settings",          // Xfce's settings
    "xfdesktop4",              // Xfce's desktop background and icons
    "thunar",                  // Xfce's file manager
    "cinnamon",                // Cinnamon's shell
    "cinnamon-control-center", // Cinnamon's settings
    "nemo",                    // Cinnamon's file manager, which also draws its desktop
    "mate-panel",              // MATE's panel and menus
    "mate-control-center",     // MATE's settings
    "mate-session-manager",    // starts and ends a MATE session
    "caja",                    // MATE's file manager, which also draws its desktop
    "lxqt-panel",              // LXQt's panel and menus
    "lxqt-config",             // LXQt's settings
    "lxqt-session",            // starts and ends an LXQt session
    "pcmanfm-qt",              // LXQt's file manager, which also draws its desktop
    "budgie-desktop",          // Budgie's panel and session
};

// One installed package as dpkg's status file records it.
struct Record {
    std::string name;
    std::string version;
    std::int64_t installedKiB = -1;
    std::string priority;
    bool essential = false;
    bool installed = false;

    bool required() const {
        return essential || priority == "required" || priority == "important" || kDesktopShell.contains(name);
    }
};

// Calls `line` with each line of a regular file (without its newline), read a piece at a time so
// that no more than one line is ever held. A line longer than kMaxLineBytes is never held whole:
// `line` gets its first kMaxLineBytes, and the rest is skipped. False when the file cannot be opened
// as a regular file of at most kMaxStatusBytes.
bool forEachLine(const Path& path, const std::function<void(std::string_view)>& line) {
    // Non-blocking, so that a FIFO put in its place never holds the listing up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxStatusBytes) {
        ::close(fd);
        return false;
    }
    std::string pending;   // the line read so far, at most kMaxLineBytes
    bool overlong = false; // the line at hand went past kMaxLineBytes: the rest of it is dropped
    std::int64_t total = 0;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        // A file that grows while it is read is read no further than its size allows.
        total += count;
        if (total > kMaxStatusBytes)
            break;
        std::string_view rest(buffer, static_cast<std::size_t>(count));
        while (!rest.empty()) {
            const std::size_t end = rest.find('\n');
            const std::string_view piece = rest.substr(0, end);
            if (!overlong) {
                const std::size_t room = kMaxLineBytes - pending.size();
                pending.append(piece.substr(0, room));
                overlong = piece.size() > room;
            }
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
            line(pending);
            pending.clear();
            overlong = false;
        }
    }
    ::close(fd);
    if (!pending.empty())
        line(pending);
    return true;
}

// The installed packages of dpkg's status file whose names `wanted` holds, by the names their file
// lists go by: "name" and "name:arch" (a package installed for several architectures has one list
// per architecture, named the second way). The file is read as a stream and only the few fields used
// here are kept, so that a status file of any size costs what the wanted packages cost.
std::unordered_map<std::string, Record> readStatus(const Path& file, const std::set<std::string, std::less<>>& wanted) {
    std::unordered_map<std::string, Record> records;
    if (wanted.empty())
        return records;
    Record record;
    std::string architecture;
    const auto keep = [&] {
        if (record.installed && !record.name.empty() && wanted.contains(record.name) && records.size() < kMaxRecords) {
            if (!architecture.empty())
                records.emplace(record.name + ':' + architecture, record);
            records.emplace(record.name, record);
        }
        record = Record();
        architecture.clear();
    };
    const bool read = forEachLine(file, [&](std::string_view line) {
        if (trimmed(line).empty()) {
            keep();
            return;
        }
        // Continuation lines (descriptions, conffiles) begin with a space; no field of ours has any.
        if (line.front() == ' ' || line.front() == '\t')
            return;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            return;
        const std::string_view key = line.substr(0, colon);
        const std::string_view value = trimmed(line.substr(colon + 1));
        // A field of ours is a short word; anything longer is no name, version or size of a package.
        if (value.size() > kMaxFieldBytes)
            return;
        if (key == "Package")
            record.name = value;
        else if (key == "Status")
            record.installed = value == "install ok installed";
        else if (key == "Version")
            record.version = value;
        else if (key == "Architecture")
            architecture = value;
        else if (key == "Priority")
            record.priority = value;
        else if (key == "Essential")
            record.essential = value == "yes";
        else if (key == "Installed-Size") {
            std::int64_t kib = 0;
            bool digits = !value.empty() && value.size() < 15;
            for (const char c : value) {
                digits = digits && c >= '0' && c <= '9';
                kib = kib * 10 + (c - '0');
            }
            record.installedKiB = digits ? kib : -1;
        }
    });
    if (!read)
        return {};
    keep();
    return records;
}

// A desktop entry some package's file list names.
struct OwnedEntry {
    std::string path;   // as the package names it, without any system root
    std::string id;     // the desktop id: its path below the applications folder, "/" made "-"
    std::string owner;  // the list's name: "name" or "name:arch"
    std::size_t folder; // which applications folder, by precedence
};

// Reads every file list of dpkg's info folder once, keeping only the lines that name a desktop entry in
// one of the applications folders. Each list is read as a stream (forEachLine), so that the largest
// list (some hold tens of thousands of files) costs no more memory than a line.
std::vector<OwnedEntry> ownedEntries(const Path& infoFolder, const std::vector<std::string>& folders) {
    static constexpr std::string_view kMark = "/applications/";
    std::vector<OwnedEntry> result;
    for (const Path& list : FileSystem::children(infoFolder, true)) {
        const std::string fileName = list.filename().native();
        if (fileName.size() <= 5 || !fileName.ends_with(".list"))
            continue;
        const std::string owner = fileName.substr(0, fileName.size() - 5);
        forEachLine(list, [&](std::string_view path) {
            if (!path.ends_with(".desktop") || path.find(kMark) == std::string_view::npos)
                return;
            for (std::size_t f = 0; f < folders.size(); ++f) {
                if (!path.starts_with(folders[f]) || path.size() <= folders[f].size() + 8)
                    continue;
                std::string id(path.substr(folders[f].size(), path.size() - folders[f].size() - 8));
                if (id.front() == '.' || id.find("/.") != std::string::npos)
                    break;
                std::replace(id.begin(), id.end(), '/', '-');
                result.push_back({std::string(path), std::move(id), owner, f});
                break;
            }
        });
    }
    return result;
}

// The applications folders as packages name them ("/usr/share/applications/"), by precedence.
std::vector<std::string> applicationFolders() {
    std::vector<std::string> folders;
    for (const Path& data : DesktopEntries::systemDataFolders()) {
        std::string folder = (data / "applications").native();
        folder += '/';
        folders.push_back(std::move(folder));
    }
    return folders;
}

Date dateOf(const timespec& stamp) {
    const auto since = std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec);
    return Date(std::chrono::duration_cast<Date::duration>(since));
}

std::optional<Date> lastUsedOf(const Path& executable) {
    struct stat st {};
    if (::stat(executable.c_str(), &st) != 0)
        return std::nullopt;
    // dpkg unpacks with the access time set to that moment: only a later access was a run.
    return AppScanner::recordedUse(dateOf(st.st_atim), dateOf(st.st_mtim), dateOf(st.st_ctim));
}

// The files a package installed, as its lists in dpkg's info folder name them ("name.list", and
// "name:arch.list" for each architecture it is installed for). Read once, on first use.
class PackageFiles final {
public:
    explicit PackageFiles(std::string packageName)
        : m_name(std::move(packageName)) {}

    // Whether the file (links followed) is one the package installed: a listed entry of the same file
    // name that is that very file. Entries that are links themselves never count, so that a package's
    // link to another package's program does not make that program its own.
    bool owns(const FileSystem::FileId& file, const std::vector<std::string>& names) const {
        load();
        for (const std::string& name : names) {
            const auto [first, last] = m_byName.equal_range(name);
            for (auto it = first; it != last; ++it) {
                if (FileSystem::fileId(FileSystem::systemPath(it->second), false) == file)
                    return true;
            }
        }
        return false;
    }
    // The same for a path as this process sees it, by its own name and the name its links lead to.
    bool owns(const Path& file) const {
        const std::optional<FileSystem::FileId> id = FileSystem::fileId(file);
        if (!id)
            return false;
        std::vector<std::string> names = {file.filename().native()};
        std::error_code error;
        const Path target = std::filesystem::canonical(file, error);
        if (!error && target.filename() != file.filename())
            names.push_back(target.filename().native());
        return owns(*id, names);
    }
    bool empty() const {
        load();
        return m_byName.empty();
    }

private:
    void load() const {
        if (m_loaded)
            return;
        m_loaded = true;
        const Path info = FileSystem::systemPath("/var/lib/dpkg/info");
        std::vector<Path> lists;
        if (FileSystem::exists(info / (m_name + ".list")))
            lists.push_back(info / (m_name + ".list"));
        else {
            for (const Path& list : FileSystem::children(info, true)) {
                const std::string name = list.filename().native();
                if (name.starts_with(m_name + ":") && name.ends_with(".list"))
                    lists.push_back(list);
            }
        }
        for (const Path& list : lists) {
            const std::optional<std::string> text = FileSystem::readFile(list, kMaxListBytes);
            if (!text)
                continue;
            std::string_view rest(*text);
            while (!rest.empty()) {
                const std::size_t end = rest.find('\n');
                const std::string_view line = rest.substr(0, end);
                rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
                const std::size_t slash = line.rfind('/');
                if (line.empty() || line.front() != '/' || slash + 1 == line.size())
                    continue;
                m_byName.emplace(std::string(line.substr(slash + 1)), std::string(line));
            }
        }
    }

    std::string m_name;
    mutable bool m_loaded = false;
    mutable std::multimap<std::string, std::string> m_byName; // file name -> path as listed
};

// The file an Exec= line runs for the application: its program, or for an interpreter the script
// it is given as an absolute path (below the system root). None when there is no such file.
std::optional<Path> launchedFile(const QStringList& arguments) {
    const QString program = DesktopEntries::execProgram(arguments);
    if (program.isEmpty())
        return std::nullopt;
    if (!DesktopEntries::isInterpreter(program.section(QLatin1Char('/'), -1).toStdString()))
        return DesktopEntries::resolveExecutable(program);
    std::vector<std::string> words;
    for (qsizetype i = arguments.indexOf(program); i >= 0 && i < arguments.size(); ++i)
        words.push_back(arguments.at(i).toStdString());
    const std::optional<std::size_t> index = DesktopEntries::scriptIndex(words);
    if (!index || !words[*index].starts_with('/') || words[*index].find("/..") != std::string::npos)
        return std::nullopt;
    const Path script = FileSystem::systemPath(words[*index]);
    return FileSystem::exists(script) ? std::optional<Path>(script) : std::nullopt;
}

AppInfo makeApp(const OwnedEntry& owned, const Entry& entry, const Record& record,
                const DesktopEntries::IconFinder& icons, const std::set<std::string>& metainfoFiles) {
    AppInfo app;
    app.source = AppSource::package;
    app.url = FileSystem::systemPath(owned.path);
    app.bundleID = QString::fromStdString(owned.id);
    app.managerID = QString::fromStdString(record.name);
    app.version = QString::fromStdString(record.version);
    if (record.installedKiB >= 0)
        app.size = record.installedKiB * 1024;
    app.required = record.required();
    app.name = entry.name;
    for (const char* suffix : {".metainfo.xml", ".appdata.xml"}) {
        const std::string file = owned.id + suffix;
        if (!metainfoFiles.contains(file))
            continue;
        const QString name = DesktopEntries::metainfoName(FileSystem::systemPath("/usr/share/metainfo") / file);
        if (!name.isEmpty()) {
            app.name = name;
            break;
        }
    }
    if (app.name.isEmpty())
        app.name = app.bundleID;
    app.icon = icons.find(entry.icon);
    const QStringList arguments = DesktopEntries::execArguments(entry.exec);
    const std::optional<Path> launched = launchedFile(arguments);
    if (launched)
        app.lastUsed = lastUsedOf(*launched);
    // The program's name and the window class are names of its files only when no other program goes
    // by them: an interpreter's, another package's command or any other command on PATH says nothing
    // of this application ("wine", "java", "git"). A command the package installed is its own.
    // (A program Exec= names by its full path may still be another package's: only the list says.)
    const PackageFiles files(owned.owner.substr(0, owned.owner.find(':')));
    const auto isOwn = [&](const Path& command) { return files.owns(command); };
    const auto addAlias = [&](const QString& alias) {
        if (!alias.isEmpty() && !app.aliases.contains(alias) && !DesktopEntries::isBorrowedName(alias, isOwn))
            app.aliases.append(alias);
    };
    addAlias(DesktopEntries::execProgram(arguments).section(QLatin1Char('/'), -1));
    addAlias(entry.startupWMClass);
    return app;
}

bool isPackageName(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^[a-z0-9][a-z0-9+.-]+$"));
    return pattern.match(name).hasMatch();
}

QString systemNeeds(const QString& packages) {
    return QCoreApplication::translate("AppSources", "The system needs %1, so it cannot be removed from here.")
        .arg(packages);
}

QString noPackageKit() {
    return QCoreApplication::translate("AppSources",
                                       "Packages cannot be removed from here because PackageKit is not running.");
}

// D-Bus errors that say PackageKit cannot be reached, and those that say the administrator's consent
// was not given (polkit's, PackageKit's own, the bus's).
bool isUnreachable(const QString& error) {
    static const QStringList names = {
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
    };
    return names.contains(error) || error.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}
bool isRefusal(const QString& error) {
    static const QStringList names = {
        QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
        QStringLiteral("org.freedesktop.DBus.Error.InteractiveAuthorizationRequired"),
        QStringLiteral("org.freedesktop.PackageKit.Transaction.RefusedByPolicy"),
        QStringLiteral("org.freedesktop.PackageKit.Transaction.NotAuthorized"),
        QStringLiteral("org.freedesktop.PolicyKit1.Error.NotAuthorized"),
        QStringLiteral("org.freedesktop.PolicyKit1.Error.Cancelled"),
    };
    return names.contains(error);
}

} // namespace

Source& packageSource() {
    static PackageSource source;
    return source;
}

ManagerResult PackageSource::resultOf(const PackageKit::Answer& answer) {
    if (!answer.dbusError.isEmpty()) {
        const QString detail = answer.detail.isEmpty() ? answer.dbusError : answer.detail;
        if (isUnreachable(answer.dbusError))
            return {Removal::unavailable, detail};
        if (isRefusal(answer.dbusError))
            return {Removal::refused, detail};
        return {Removal::failed, detail};
    }
    if (answer.errorCode) {
        switch (*answer.errorCode) {
        case PackageKit::errorNotAuthorized:
            return {Removal::refused, answer.detail};
        case PackageKit::errorPackageNotInstalled:
            return {Removal::gone, answer.detail};
        case PackageKit::errorTransactionCancelled:
            return {Removal::cancelled, answer.detail};
        default:
            return {Removal::failed, answer.detail};
        }
    }
    switch (answer.exit) {
    case PackageKit::exitSuccess:
        return {Removal::removed, QString()};
    case PackageKit::exitCancelled:
    case PackageKit::exitCancelledPriority:
        return {Removal::cancelled, answer.detail};
    default:
        break;
    }
    return {Removal::failed, answer.detail.isEmpty() ? QCoreApplication::translate(
                                                           "AppSources", "PackageKit could not finish the transaction.")
                                                     : answer.detail};
}

std::vector<AppInfo> PackageSource::apps() {
    const Path dpkg = FileSystem::systemPath("/var/lib/dpkg");
    const std::vector<std::string> folders = applicationFolders();
    std::vector<OwnedEntry> owned = ownedEntries(dpkg / "info", folders);
    // Only the packages that own a desktop entry matter here.
    std::set<std::string, std::less<>> owners;
    for (const OwnedEntry& entry : owned)
        owners.insert(entry.owner.substr(0, entry.owner.find(':')));
    const std::unordered_map<std::string, Record> records = readStatus(dpkg / "status", owners);
    if (records.empty())
        return {};
    // One entry per desktop id: the folder of higher precedence wins, as desktops choose.
    std::sort(owned.begin(), owned.end(), [](const OwnedEntry& a, const OwnedEntry& b) {
        return a.id != b.id ? a.id < b.id : a.folder < b.folder;
    });

    std::vector<Path> dataFolders;
    for (const Path& data : DesktopEntries::systemDataFolders())
        dataFolders.push_back(FileSystem::systemPath(data.native()));
    const DesktopEntries::IconFinder icons(dataFolders);
    std::set<std::string> metainfoFiles;
    for (const Path& file : FileSystem::children(FileSystem::systemPath("/usr/share/metainfo"), true))
        metainfoFiles.insert(file.filename().native());

    std::vector<AppInfo> result;
    std::set<std::string> seen;
    for (const OwnedEntry& entry : owned) {
        if (seen.contains(entry.id))
            continue;
        auto record = records.find(entry.owner);
        if (record == records.end())
            record = records.find(entry.owner.substr(0, entry.owner.find(':')));
        if (record == records.end() || !record->second.installed)
            continue;
        const std::optional<Entry> desktop = DesktopEntries::read(FileSystem::systemPath(entry.path));
        if (!desktop)
            continue;
        seen.insert(entry.id);
        if (!desktop->isShownApplication())
            continue;
        result.push_back(makeApp(entry, *desktop, record->second, icons, metainfoFiles));
    }
    return result;
}

std::optional<AppInfo> PackageSource::find(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    const std::vector<AppInfo> all = apps();
    if (text.startsWith(QLatin1Char('/'))) {
        const Path path = Path(text.toStdString()).lexically_normal();
        for (const AppInfo& app : all) {
            if (app.url == path)
                return app;
        }
        return std::nullopt;
    }
    // A desktop id names one entry; a package name may name several, and the first is as good as any.
    for (const AppInfo& app : all) {
        if (app.bundleID == text)
            return app;
    }
    for (const AppInfo& app : all) {
        if (app.managerID == text)
            return app;
    }
    return std::nullopt;
}

std::optional<AppInfo> PackageSource::findAt(const Path& location) {
    // A package's desktop entry is listed by its path, which its manager wrote in UTF-8.
    const std::string& bytes = location.native();
    if (!QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8())
        return std::nullopt;
    return find(QString::fromStdString(bytes));
}

std::vector<Processes::Process> PackageSource::processes(const AppInfo& app) {
    if (app.source != AppSource::package || !isPackageName(app.managerID))
        return {};
    const PackageFiles files(app.managerID.toStdString());
    if (files.empty())
        return {};
    // A process is the package's when it runs a program the package installed, or when an
    // interpreter runs a script the package installed. An interpreter of its own proves nothing: any
    // job runs it.
    return Processes::find([&](const Processes::Process& process) {
        const std::optional<Path> executable = process.executable();
        if (!executable)
            return false;
        if (!DesktopEntries::isInterpreter(executable->filename().native())) {
            const std::optional<FileSystem::FileId> id = process.executableId();
            return id && files.owns(*id, {executable->filename().native()});
        }
        const std::optional<Path> script = process.script();
        return script && files.owns(*script);
    });
}

Plan PackageSource::plan(const AppInfo& app) {
    const QString name = app.managerID;
    if (app.source != AppSource::package || !isPackageName(name))
        return {false, QCoreApplication::translate("AppSources", "This application is not a package."), {}};
    if (app.required)
        return {false, systemNeeds(QStringLiteral("the package %1").arg(name)), {}};
    // A query that went through reads as `removed` in the removal's terms.
    const PackageKit::Answer resolved = PackageKit::resolveInstalled(name);
    const ManagerResult resolving = resultOf(resolved);
    if (resolving.status == Removal::unavailable)
        return {false, noPackageKit(), {}};
    if (resolving.status != Removal::removed && resolving.status != Removal::gone)
        return {
            false,
            QCoreApplication::translate("AppSources", "PackageKit cannot look up %1: %2").arg(name, resolving.detail),
            {}};
    if (resolved.packageIds.isEmpty())
        return {false,
                QCoreApplication::translate("AppSources", "The package %1 is not installed any more.").arg(name),
                {}};

    const PackageKit::Answer simulated = PackageKit::remove(resolved.packageIds, true);
    const ManagerResult simulating = resultOf(simulated);
    switch (simulating.status) {
    case Removal::removed:
        break;
    case Removal::unavailable:
        return {false, noPackageKit(), {}};
    case Removal::gone:
        return {false,
                QCoreApplication::translate("AppSources", "The package %1 is not installed any more.").arg(name),
                {}};
    case Removal::refused:
    case Removal::failed:
    case Removal::cancelled:
        return {
            false,
            QCoreApplication::translate("AppSources", "PackageKit cannot remove %1: %2").arg(name, simulating.detail),
            {}};
    }
    std::set<QString> others;
    for (const QString& id : simulated.packageIds) {
        const QString other = PackageKit::nameOfId(id);
        if (other != name && !other.isEmpty())
            others.insert(other);
    }
    Plan result{true, QString(), QStringList(others.begin(), others.end())};
    // What goes with it is held to the same rule as the package itself.
    std::set<std::string, std::less<>> removed;
    for (const QString& other : result.alsoRemoved)
        removed.insert(other.toStdString());
    const std::unordered_map<std::string, Record> records =
        readStatus(FileSystem::systemPath("/var/lib/dpkg/status"), removed);
    QStringList needed;
    for (const QString& other : result.alsoRemoved) {
        const auto record = records.find(other.toStdString());
        if (record != records.end() && record->second.required())
            needed.append(other);
    }
    if (!needed.isEmpty())
        return {false,
                QCoreApplication::translate("AppSources", "Removing %1 would also remove %2, which the system needs.")
                    .arg(name, needed.join(u", ")),
                result.alsoRemoved};
    return result;
}

ManagerResult PackageSource::uninstall(const AppInfo& app, UninstallProgress* progress) {
    const QString name = app.managerID;
    if (app.source != AppSource::package || !isPackageName(name))
        return {Removal::failed, QCoreApplication::translate("AppSources", "This application is not a package.")};
    if (app.required)
        return {Removal::failed, systemNeeds(QStringLiteral("the package %1").arg(name))};
    if (progress != nullptr && progress->cancelRequested.load())
        return {Removal::cancelled, QString()};
    const PackageKit::Answer resolved = PackageKit::resolveInstalled(name);
    const ManagerResult resolving = resultOf(resolved);
    if (resolving.status != Removal::removed && resolving.status != Removal::gone)
        return resolving;
    if (resolved.packageIds.isEmpty())
        return {Removal::gone, QString()};
    const auto othersIn = [&name](const QStringList& ids) {
        std::set<QString> others;
        for (const QString& id : ids) {
            const QString other = PackageKit::nameOfId(id);
            if (other != name && !other.isEmpty())
                others.insert(other);
        }
        return QStringList(others.begin(), others.end());
    };
    if (progress != nullptr && progress->agreedAlsoRemoved) {
        // What goes with it is worked out again right before it goes: a package installed since the
        // confirmation that depends on it would go unnamed. Then nothing goes, and the user is asked again.
        const PackageKit::Answer simulated = PackageKit::remove(resolved.packageIds, true);
        const ManagerResult simulating = resultOf(simulated);
        if (simulating.status != Removal::removed)
            return simulating;
        const QStringList now = othersIn(simulated.packageIds);
        const QStringList& agreed = *progress->agreedAlsoRemoved;
        QStringList unnamed;
        for (const QString& other : now) {
            if (!agreed.contains(other))
                unnamed.append(other);
        }
        if (!unnamed.isEmpty()) {
            ManagerResult changed{Removal::failed,
                                  QStringLiteral("Removing %1 would now also remove %2, which was not named before. "
                                                 "Nothing was removed")
                                      .arg(name, unnamed.join(u", "))};
            changed.alsoRemoved = now;
            changed.planChanged = true;
            return changed;
        }
    }
    const PackageKit::Answer answer = PackageKit::remove(resolved.packageIds, false, progress);
    ManagerResult result = resultOf(answer);
    if (result.status == Removal::removed)
        result.alsoRemoved = othersIn(answer.packageIds);
    return result;
}

QString PackageSource::label(const AppInfo& app) const {
    return QCoreApplication::translate("AppSources", "Debian package · %1").arg(app.managerID);
}

QString PackageSource::managerName() const {
    return QCoreApplication::translate("AppSources", "the package manager");
}

QString PackageSource::reportName() const {
    return QStringLiteral("package");
}

OwnedNames PackageSource::ownedNames(const AppInfo& app) const {
    // The desktop id and the aliases are its launchers' ids; the package's name is its manager's.
    return managedAppNames(app, true);
}

} // namespace AppSources
