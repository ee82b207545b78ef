// Leftovers: Library entries named after applications that nothing installed owns any more.
#include "cleanup/CleanupScanner.h"

#include "apps/AppScanner.h"
#include "apps/AppSources.h"
#include "apps/Flatpaks.h"
#include "apps/RelatedFilesFinder.h"
#include "base/Platform.h"
#include "cleanup/CleanupLocations.h"
#include "fs/Reading.h"

namespace CleanupScanner {

namespace {

// The data folders of sandboxed applications installed nowhere any more, noted with the application's id.
void appendAppDataLeftovers(std::vector<FoundFile>& items, const detail::Owners& owners) {
    const QString group = QStringLiteral("Flatpak Data");
    for (const Path& folder : CleanupLocations::appDataFolders()) {
        for (const Path& app : FileSystem::children(folder, true)) {
            const QString id = QString::fromStdString(app.filename().native());
            if (detail::isLeftoverAppData(id, owners))
                items.push_back(FoundFile{app, 0, group, id});
        }
    }
}

} // namespace

std::optional<QString> vendorPrefix(const QString& identifier) {
    const QStringList pieces = identifier.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    QString prefix = pieces.at(0) + QLatin1Char('.') + pieces.at(1);
    if (!CleanupLocations::isUmbrellaPrefix(prefix.toLower().toStdString()))
        return prefix;
    // A code host or a desktop project is no vendor: the project below it is.
    if (pieces.size() < 3)
        return std::nullopt;
    return prefix + QLatin1Char('.') + pieces.at(2);
}

bool matchesIdentifierPattern(const QString& stem) {
    // Matched by hand in one pass, as ^[a-z]{2,}\.[a-z0-9_-]+\.[a-z0-9._-]+$ would: a recursive
    // regular-expression engine overflows the stack on a name of some ten thousand characters,
    // and a container's metadata can record an identifier of any length.
    const auto isLower = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); };
    const auto isWordChar = [&](QChar c) {
        return isLower(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') ||
               c == QLatin1Char('-');
    };
    const qsizetype firstDot = stem.indexOf(QLatin1Char('.'));
    if (firstDot < 2)
        return false;
    const qsizetype secondDot = stem.indexOf(QLatin1Char('.'), firstDot + 1);
    if (secondDot < 0 || secondDot == firstDot + 1 || secondDot + 1 == stem.size())
        return false;
    for (qsizetype i = 0; i < stem.size(); ++i) {
        const QChar c = stem.at(i);
        const bool fits = i < firstDot    ? isLower(c)
                          : i == firstDot ? true
                          : i < secondDot ? isWordChar(c)
                                          : c == QLatin1Char('.') || isWordChar(c);
        if (!fits)
            return false;
    }
    return true;
}

namespace {

// Steps 1 and 2 of the test, and step 4: what precedes and what follows the comparison with each
// installed identifier.
bool ownedByPlatformOrVendor(const QString& identifier, const QSet<QString>& vendors) {
    if (identifier.startsWith(QLatin1String("com.apple.")) || identifier.startsWith(QLatin1String("group.")))
        return true;
    const std::optional<QString> vendor = vendorPrefix(identifier);
    return vendor && vendors.contains(*vendor);
}

bool knownToThePlatform(const QString& identifier) {
    return Platform::applicationLocation(identifier).has_value();
}

} // namespace

bool isOrphan(const QString& identifier, const std::vector<QString>& installed, const QSet<QString>& vendors) {
    if (ownedByPlatformOrVendor(identifier, vendors))
        return false;
    // Without building "owner." texts.
    const auto extends = [](const QString& longer, const QString& shorter) {
        return longer.size() > shorter.size() && longer.at(shorter.size()) == QLatin1Char('.') &&
               longer.startsWith(shorter) && RelatedFilesFinder::claimsLongerNames(shorter);
    };
    for (const QString& owner : installed) {
        if (identifier == owner || extends(identifier, owner) || extends(owner, identifier))
            return false;
    }
    return !knownToThePlatform(identifier);
}

namespace detail {

Owners installedOwners() {
    Owners owners;
    const auto add = [&owners](const QString& identifier) {
        if (identifier.isEmpty())
            return;
        owners.installed.push_back(identifier);
        if (std::optional<QString> vendor = vendorPrefix(identifier))
            owners.vendors.insert(*vendor);
    };
    // Whatever installed an application, every name it goes by owns the data named after it.
    for (const AppInfo& app : AppScanner::installedApps()) {
        add(app.bundleID.toLower());
        // Its source says which of its manager's names are names of data (a flatpak's ref is not).
        for (const QString& name : AppSources::ownedNames(app).managerNames)
            add(name.toLower());
        for (const QString& alias : app.aliases)
            add(alias.toLower());
    }
    // Flatpaks of any installation own their ids as well. When libflatpak cannot answer, every id with
    // data under ~/.var/app counts as installed, so that no such data is ever taken for a leftover.
    if (const std::optional<std::vector<QString>> flatpaks = Flatpaks::installedAppIds()) {
        for (const QString& id : *flatpaks)
            add(id.toLower());
    } else {
        for (const Path& folder : CleanupLocations::appDataFolders()) {
            for (const Path& app : FileSystem::children(folder, true))
                add(QString::fromStdString(app.filename().native()).toLower());
        }
    }
    owners.index();
    return owners;
}

void Owners::index() {
    installedSet.clear();
    installedParents.clear();
    for (const QString& identifier : installed) {
        installedSet.insert(identifier);
        for (qsizetype dot = identifier.indexOf(QLatin1Char('.')); dot >= 0;
             dot = identifier.indexOf(QLatin1Char('.'), dot + 1))
            installedParents.insert(identifier.left(dot));
    }
}

bool isOrphan(const QString& identifier, const Owners& owners) {
    if (ownedByPlatformOrVendor(identifier, owners.vendors))
        return false;
    // Equal to an installed identifier, a parent of one, or a child of one: one of its own beginnings
    // that a dot follows is installed.
    if (owners.installedSet.contains(identifier) ||
        (owners.installedParents.contains(identifier) && RelatedFilesFinder::claimsLongerNames(identifier)))
        return false;
    for (qsizetype dot = identifier.indexOf(QLatin1Char('.')); dot >= 0;
         dot = identifier.indexOf(QLatin1Char('.'), dot + 1)) {
        const QString owner = identifier.left(dot);
        if (owners.installedSet.contains(owner) && RelatedFilesFinder::claimsLongerNames(owner))
            return false;
    }
    return !knownToThePlatform(identifier);
}

bool isLeftoverAppData(const QString& id, const Owners& owners) {
    const QString identifier = id.toLower();
    return matchesIdentifierPattern(identifier) && isOrphan(identifier, owners);
}

std::vector<FoundFile> leftovers(ScanProgress* progress, Sizes sizes) {
    const Owners owners = installedOwners();

    struct Folder {
        const char* name;
        const char* group;
    };
    static constexpr Folder kFolders[] = {
        {"Containers", "Containers"},
        {"Application Scripts", "Containers"},
        {"Saved Application State", "Saved State"},
        {"Preferences", "Preferences"},
        {"Caches", "Caches"},
        {"HTTPStorages", "Web Data"},
        {"WebKit", "Web Data"},
        {"Cookies", "Web Data"},
    };

    const Path library = home() / "Library";
    std::vector<FoundFile> items;
    for (const Folder& folder : kFolders) {
        const QString group = QString::fromLatin1(folder.group);
        for (const Path& child : FileSystem::children(library / folder.name, true)) {
            const QString name = RelatedFilesFinder::containerIdentifier(child).value_or(
                QString::fromStdString(child.filename().native()));
            const QString stem = RelatedFilesFinder::stem(name);
            if (matchesIdentifierPattern(stem) && isOrphan(stem, owners))
                items.push_back(FoundFile{child, 0, group, stem});
        }
    }
    appendAppDataLeftovers(items, owners);
    return measureAll(std::move(items), progress, sizes);
}

} // namespace detail

} // namespace CleanupScanner
