#include "apps/AppScanner.h"

#include "apps/AppSources.h"
#include "base/Format.h"
#include "base/PropertyList.h"
#include "fs/Entries.h"
#include "fs/Paths.h"
#include "fs/Reading.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <set>

namespace AppScanner {
namespace {

bool hasAppExtension(const Path& location) {
    return FileSystem::extension(location.filename().native()) == "app";
}

// A bundle path as written, without trailing separators ("Editor.app/" names Editor.app).
Path withoutTrailingSeparator(const Path& location) {
    Path path = location;
    while (!path.has_filename() && path.has_relative_path())
        path = path.parent_path();
    return path;
}

// The name a bundle shows when its dictionary offers none: the file name without its extension.
QString fileNameForm(const Path& bundle) {
    const std::string fileName = bundle.filename().native();
    const std::string_view ext = FileSystem::extension(fileName);
    std::string_view stem = fileName;
    if (!ext.empty())
        stem.remove_suffix(ext.size() + 1);
    return QString::fromUtf8(stem.empty() ? std::string_view(fileName) : stem);
}

QVariantMap infoDictionary(const Path& bundle) {
    return PropertyList::readDictionary(bundle / "Contents/Info.plist").value_or(QVariantMap());
}

// The access time of the bundle's main executable when it is later than its modification time:
// running a program reads it, installing or updating it writes it.
std::optional<Date> bundleLastUsed(const Path& bundle, const QVariantMap& dictionary) {
    const std::optional<QString> executable = PropertyList::text(dictionary, QStringLiteral("CFBundleExecutable"));
    // Only a plain file name: the dictionary must not point outside Contents/MacOS.
    if (!executable || executable->isEmpty() || executable->contains(QLatin1Char('/')) ||
        *executable == QLatin1String(".") || *executable == QLatin1String(".."))
        return std::nullopt;
    const std::optional<FileSystem::Info> info =
        FileSystem::info(bundle / "Contents/MacOS" / Path(executable->toStdString()));
    if (!info || !info->lastUsed || !info->modified || *info->lastUsed <= *info->modified)
        return std::nullopt;
    return info->lastUsed;
}

// The record of a bundle at `bundle` (a folder, or a link to one), read through that path.
AppInfo record(const Path& bundle) {
    const QVariantMap dictionary = infoDictionary(bundle);
    AppInfo app;
    app.url = bundle;
    std::optional<QString> name = PropertyList::text(dictionary, QStringLiteral("CFBundleDisplayName"));
    if (!name)
        name = PropertyList::text(dictionary, QStringLiteral("CFBundleName"));
    app.name = name && !name->isEmpty() ? *name : fileNameForm(bundle);
    app.bundleID = PropertyList::text(dictionary, QStringLiteral("CFBundleIdentifier")).value_or(QString());
    app.version = PropertyList::text(dictionary, QStringLiteral("CFBundleShortVersionString")).value_or(QString());
    app.lastUsed = bundleLastUsed(bundle, dictionary);
    return app;
}

// A link named *.app to a bundle folder: an application installed by linking it in. It is listed
// as the link, read through it, so that its identifier counts as installed while an uninstall
// moves only the link.
bool isLinkedBundle(const Path& entry) {
    const std::optional<FileSystem::Info> own = FileSystem::info(entry);
    std::error_code error;
    return own && own->kind == FileSystem::Kind::symlink && std::filesystem::is_directory(entry, error);
}

// Adds the record of one candidate bundle unless it was met before.
void consider(const Path& entry, std::set<Path>& seen, std::vector<AppInfo>& result) {
    if (!seen.insert(entry).second)
        return;
    if (std::optional<AppInfo> app = info(entry)) {
        result.push_back(std::move(*app));
    } else if (hasAppExtension(entry) && isLinkedBundle(entry)) {
        result.push_back(record(entry));
    }
}

} // namespace

std::vector<AppInfo> installedApps() {
    // The platform's managers are asked while the bundle folders are read: their answers come from
    // libraries, the system bus and a socket, and need no help from this thread.
    std::future<std::vector<AppInfo>> managed =
        std::async(std::launch::async, [] { return AppSources::installedApps(); });
    const Path roots[3] = {FileSystem::systemPath("/Applications"), FileSystem::systemPath("/Applications/Utilities"),
                           FileSystem::home() / "Applications"};
    std::vector<AppInfo> result;
    std::set<Path> seen;
    for (const Path& root : roots) {
        for (const Path& entry : FileSystem::children(root, true)) {
            if (hasAppExtension(entry)) {
                consider(entry, seen, result);
            } else if (FileSystem::isDirectory(entry)) {
                // One folder level below a root, no deeper.
                for (const Path& inner : FileSystem::children(entry, true)) {
                    if (hasAppExtension(inner))
                        consider(inner, seen, result);
                }
            }
        }
    }
    // Bundles first: a location listed twice keeps the bundle's record.
    for (AppInfo& app : managed.get()) {
        if (seen.insert(app.url).second)
            result.push_back(std::move(app));
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const AppInfo& a, const AppInfo& b) { return Format::compareNames(a.name, b.name) < 0; });
    return result;
}

std::optional<AppInfo> info(const Path& location) {
    const Path bundle = withoutTrailingSeparator(location);
    if (!hasAppExtension(bundle)) {
        // A path is the file it names, looked at through its own bytes (a name need not be UTF-8); a
        // bare word may also be an application id or a package name.
        if (location.is_absolute() || location.native().find('/') != std::string::npos)
            return AppSources::findAt(location);
        return AppSources::find(QString::fromStdString(location.native()));
    }
    // A bundle is a real folder; a link or a plain file with the extension does not open.
    if (!FileSystem::isDirectory(bundle))
        return std::nullopt;
    return record(bundle);
}

std::optional<Date> recordedUse(std::optional<Date> accessed, std::optional<Date> modified,
                                std::optional<Date> changed) {
    // Without the entry's change time nothing says the access was not the install itself.
    if (!accessed || !changed || (modified && *accessed <= *modified))
        return std::nullopt;
    // Compared as a difference, so that no moment near the ends of the clock overflows.
    if (*accessed <= *changed || *accessed - *changed <= kInstallGrace)
        return std::nullopt;
    return accessed;
}

std::optional<Date> lastUsedDate(const Path& location) {
    const Path bundle = withoutTrailingSeparator(location);
    if (hasAppExtension(bundle) && FileSystem::isDirectory(bundle))
        return bundleLastUsed(bundle, infoDictionary(bundle));
    const std::optional<FileSystem::Info> info = FileSystem::info(location);
    if (!info)
        return std::nullopt;
    return info->lastUsed;
}

} // namespace AppScanner
