#include "apps/RelatedFilesFinder.h"

#include "apps/AppFileLocations.h"
#include "apps/AppScanner.h"
#include "apps/AppSources.h"
#include "base/PropertyList.h"
#include "cleanup/CleanupLocations.h"
#include "fs/Disk.h"
#include "fs/Entries.h"
#include "fs/Paths.h"
#include "fs/Reading.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>

#include <array>
#include <set>
#include <string_view>

namespace RelatedFilesFinder {
namespace {

// Endings removed by stem(), in the order each pass tests them.
const std::array<QLatin1StringView, 6> kStrippedSuffixes = {
    QLatin1StringView(".plist"), QLatin1StringView(".savedstate"), QLatin1StringView(".binarycookies"),
    QLatin1StringView(".log"),   QLatin1StringView(".bom"),        QLatin1StringView(".lockfile"),
};

struct Ending {
    const char* path;
    const char* group;
    bool matchesAppName;
};

// The folders of one library, in search order.
constexpr std::array<Ending, 15> kLibraryEndings = {{
    {"Application Support", "Application Support", true},
    {"Caches", "Caches", true},
    {"Logs", "Logs", true},
    {"Preferences", "Preferences", false},
    {"Preferences/ByHost", "Preferences", false},
    {"Saved Application State", "Saved State", false},
    {"Containers", "Containers", false},
    {"Group Containers", "Containers", false},
    {"Application Scripts", "Containers", false},
    {"HTTPStorages", "Web Data", false},
    {"WebKit", "Web Data", false},
    {"Cookies", "Web Data", false},
    {"LaunchAgents", "Launch Items", false},
    {"LaunchDaemons", "Launch Items", false},
    {"PrivilegedHelperTools", "Launch Items", false},
}};

const char* const kContainerMetadata = ".com.apple.containermanagerd.metadata.plist";

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The standard 36-character form: five groups of 8, 4, 4, 4 and 12 hexadecimal digits.
bool isUuid(std::string_view name) {
    if (name.size() != 36)
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? name[i] != '-' : !isHexDigit(name[i]))
            return false;
    }
    return true;
}

// Counts characters as the user reads them: code points, not UTF-16 units.
qsizetype characterCount(const QString& text) {
    return text.toUcs4().size();
}

bool startsWithSeparatedIdentifier(const QString& stem, const QString& identifier) {
    if (!claimsLongerNames(identifier) || stem.size() <= identifier.size() || !stem.startsWith(identifier))
        return false;
    const QChar next = stem.at(identifier.size());
    return next == u'.' || next == u'-' || next == u'_' || next == u' ';
}

std::optional<QString> adminNote(const Path& path) {
    if (FileSystem::isDeletable(path))
        return std::nullopt;
    return QCoreApplication::translate("RelatedFilesFinder", "Needs administrator rights");
}

// The names an application of a platform source goes by, lower-cased, by the kind of place that
// uses them. A name of fewer than three characters or one the desktop shares claims nothing.
struct Names {
    QSet<QString> any;
    QSet<QString> desktopIds;
    QString flatpakId;
    QString snapName;
};

void addName(QSet<QString>& names, const QString& name) {
    const QString lower = name.trimmed().toLower();
    if (characterCount(lower) >= 3 && !lower.contains(QLatin1Char('/')) && !AppFileLocations::isSharedName(lower))
        names.insert(lower);
}

// Its source says which names are its own (AppSources::ownedNames); here they are only lower-cased and
// kept where they can claim anything.
Names namesOf(const AppInfo& app) {
    const AppSources::OwnedNames owned = AppSources::ownedNames(app);
    Names names;
    for (const QString& name : owned.names)
        addName(names.any, name);
    for (const QString& id : owned.desktopIds)
        addName(names.desktopIds, id);
    names.flatpakId = owned.flatpakId.toLower();
    names.snapName = owned.snapName.toLower();
    return names;
}

// Two entries of one manager's package (or snap) are one owner: a package may bring several launchers.
bool sameOwner(const AppInfo& a, const AppInfo& b) {
    if (a.url == b.url)
        return true;
    return a.source == b.source && a.isManaged() && !a.managerID.isEmpty() && a.managerID == b.managerID;
}

// The name an entry is compared by in a place, or none when the entry's name cannot match there.
std::optional<QString> comparedName(const QString& entry, AppFileLocations::Names kind) {
    const QString lower = entry.toLower();
    const auto without = [&lower](QLatin1StringView ending) -> std::optional<QString> {
        if (!lower.endsWith(ending) || lower.size() == ending.size())
            return std::nullopt;
        return lower.left(lower.size() - ending.size());
    };
    switch (kind) {
    case AppFileLocations::Names::dotted:
        if (lower.size() < 2 || !lower.startsWith(QLatin1Char('.')))
            return std::nullopt;
        return lower.mid(1);
    case AppFileLocations::Names::desktopFile:
        return without(QLatin1StringView(".desktop"));
    case AppFileLocations::Names::iconFile:
        for (const QLatin1StringView ending :
             {QLatin1StringView(".png"), QLatin1StringView(".svg"), QLatin1StringView(".xpm")}) {
            if (std::optional<QString> name = without(ending))
                return name;
        }
        return std::nullopt;
    case AppFileLocations::Names::any:
    case AppFileLocations::Names::flatpakId:
    case AppFileLocations::Names::snapName:
        break;
    }
    return lower;
}

bool matches(const QString& name, AppFileLocations::Names kind, const Names& names) {
    switch (kind) {
    case AppFileLocations::Names::flatpakId:
        return !names.flatpakId.isEmpty() && name == names.flatpakId;
    case AppFileLocations::Names::snapName:
        return !names.snapName.isEmpty() && name == names.snapName;
    case AppFileLocations::Names::desktopFile:
    case AppFileLocations::Names::iconFile:
        return names.desktopIds.contains(name);
    case AppFileLocations::Names::any:
    case AppFileLocations::Names::dotted:
        break;
    }
    return names.any.contains(name);
}

// The application itself, then what an integrator made for it, then its entries in this platform's
// places. Matching is by whole names only; a name another installed application also goes by, and a
// folder that is or holds the user's own data, are never offered.
std::vector<FoundFile> findForSource(const AppInfo& app, const std::vector<AppInfo>& installed) {
    std::vector<FoundFile> answer;
    if (app.isManaged()) {
        // Its manager removes it; the size is the one the manager records.
        // Noted with its source, so that a launcher entry standing for a package reads as what it is.
        answer.push_back({app.url, app.size.value_or(0), QStringLiteral(QT_TRANSLATE_NOOP("FoundFile", "Application")),
                          AppSources::sourceLabel(app)});
    } else {
        answer.push_back({app.url, Disk::size(app.url), QStringLiteral(QT_TRANSLATE_NOOP("FoundFile", "Application")),
                          adminNote(app.url)});
    }
    std::set<Path> seen = {app.url};
    for (const Path& file : AppSources::integrationFiles(app)) {
        if (!seen.insert(file).second)
            continue;
        const bool entry = file.extension() == ".desktop";
        answer.push_back({file, Disk::size(file),
                          entry ? QStringLiteral(QT_TRANSLATE_NOOP("FoundFile", "Launcher Entries"))
                                : QStringLiteral(QT_TRANSLATE_NOOP("FoundFile", "Icons")),
                          adminNote(file)});
    }

    const Names names = namesOf(app);
    QSet<QString> claimedByOthers;
    for (const AppInfo& other : installed) {
        if (!sameOwner(app, other))
            claimedByOthers.unite(namesOf(other).any);
    }
    const std::vector<Path> kept = CleanupLocations::userDataFolders();
    for (const AppFileLocations::Place& place : AppFileLocations::places()) {
        const bool hidden = place.names == AppFileLocations::Names::dotted;
        for (const Path& entry : FileSystem::children(place.folder, !hidden)) {
            const std::optional<QString> name =
                comparedName(QString::fromStdString(entry.filename().native()), place.names);
            if (!name || !matches(*name, place.names, names) || claimedByOthers.contains(*name))
                continue;
            if (CleanupLocations::holdsUserData(entry, kept) || !seen.insert(entry).second)
                continue;
            answer.push_back({entry, Disk::size(entry), place.group, adminNote(entry)});
        }
    }
    return answer;
}

} // namespace

bool claimsLongerNames(const QString& identifier) {
    int parts = 0;
    bool inPart = false;
    for (const QChar c : identifier) {
        if (c == u'.') {
            inPart = false;
        } else if (!inPart) {
            inPart = true;
            if (++parts == 2)
                return true;
        }
    }
    return false;
}

std::vector<Location> locations() {
    const Path roots[2] = {FileSystem::home() / "Library", FileSystem::systemPath("/Library")};
    std::vector<Location> result;
    result.reserve(31);
    for (const Path& root : roots) {
        for (const Ending& ending : kLibraryEndings)
            result.push_back({root / ending.path, QString::fromLatin1(ending.group), ending.matchesAppName});
    }
    result.push_back({FileSystem::systemPath("/private/var/db/receipts"), QStringLiteral("Installer Receipts"), false});
    return result;
}

QString stem(const QString& name) {
    QString text = name.toLower();
    for (bool removed = true; removed;) {
        removed = false;
        for (const QLatin1StringView suffix : kStrippedSuffixes) {
            if (text.endsWith(suffix)) {
                text.chop(suffix.size());
                removed = true;
            }
        }
    }
    return text;
}

std::optional<QString> containerIdentifier(const Path& location) {
    if (!isUuid(location.filename().native()))
        return std::nullopt;
    const std::optional<QVariantMap> metadata = PropertyList::readDictionary(location / kContainerMetadata);
    if (!metadata)
        return std::nullopt;
    return PropertyList::text(*metadata, QStringLiteral("MCMMetadataIdentifier"));
}

std::vector<FoundFile> find(const AppInfo& app) {
    if (app.source == AppSource::bundle)
        return find(app, {});
    return find(app, AppScanner::installedApps());
}

std::vector<FoundFile> find(const AppInfo& app, const std::vector<AppInfo>& installed) {
    if (app.source != AppSource::bundle)
        return findForSource(app, installed);
    std::vector<FoundFile> answer;
    answer.push_back({app.url, Disk::size(app.url), QStringLiteral(QT_TRANSLATE_NOOP("FoundFile", "Application")),
                      adminNote(app.url)});
    std::set<Path> seen = {app.url};

    const QString identifier = app.bundleID.toLower();
    const QString appName = app.name.toLower();
    QString appNameWithoutBlanks = appName;
    appNameWithoutBlanks.remove(QLatin1Char(' '));
    const bool nameIsUsable = characterCount(appName) >= 3;

    for (const Location& location : locations()) {
        const bool groupContainers = location.path.native().ends_with("/Group Containers");
        const bool byName = location.matchesAppName && nameIsUsable;
        if (identifier.isEmpty() && !byName)
            continue; // nothing here could match; skip the listing
        for (const Path& entry : FileSystem::children(location.path, true)) {
            // Entry names are native bytes; they are decoded only to be compared.
            const std::string name = entry.filename().native();
            std::optional<QString> label = isUuid(name) ? containerIdentifier(entry) : std::nullopt;
            if (!label)
                label = QString::fromStdString(name);
            const QString entryStem = stem(*label);
            bool matches = false;
            if (!identifier.isEmpty()) {
                matches = entryStem == identifier || startsWithSeparatedIdentifier(entryStem, identifier) ||
                          (groupContainers && claimsLongerNames(identifier) &&
                           entryStem.endsWith(QLatin1Char('.') + identifier));
            }
            if (!matches && byName)
                matches = entryStem == appName || entryStem == appNameWithoutBlanks;
            if (!matches || !seen.insert(entry).second)
                continue;
            answer.push_back({entry, Disk::size(entry), location.group, adminNote(entry)});
        }
    }
    return answer;
}

} // namespace RelatedFilesFinder
