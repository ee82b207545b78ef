/*
 * Builds the list of files that belong to one application, starting with the application itself.
 * find() walks the folders given by locations(), reduces each entry's name to a lower-case stem
 * and compares that with the bundle identifier and, in some folders, with the application's name.
 * Entries named by a UUID are compared under the identifier in their metadata when it can be read.
 * Matches come out in search order, each path once, with a size, a group and a note when rights
 * are lacking.
 */
#include "RelatedFilesFinder.h"

#include "Disk.h"
#include "FileSystem.h"
#include "PropertyList.h"

#include <QList>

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

// One row of the search table: a folder relative to a library root, the heading its finds are
// listed under, and whether the application's name counts as a match there besides its identifier.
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
        // Hyphens are required at exactly these four offsets and hex digits of either case
        // everywhere else.
        if (hyphen ? name[i] != '-' : !isHexDigit(name[i]))
            return false;
    }
    return true;
}

// Counts characters as the user reads them: code points, not UTF-16 units.
qsizetype characterCount(const QString& text) {
    // A character outside the 16-bit range, such as an emoji, is two QChars but counts as one
    // here.
    return text.toUcs4().size();
}

// Accepts a longer name only when a separator follows the identifier: "com.acme.app.helper"
// belongs to "com.acme.app", but "com.acme.apple" does not. The length test also keeps the at()
// below in range.
bool startsWithSeparatedIdentifier(const QString& stem, const QString& identifier) {
    if (!claimsLongerNames(identifier) || stem.size() <= identifier.size() || !stem.startsWith(identifier))
        return false;
    const QChar next = stem.at(identifier.size());
    return next == u'.' || next == u'-' || next == u'_' || next == u' ';
}

std::optional<QString> adminNote(const Path& path) {
    if (FileSystem::isDeletable(path))
        return std::nullopt;
    return QStringLiteral("Needs administrator rights");
}

} // namespace

// True once two non-empty dot-separated parts are seen, so "com.acme" passes while "acme" and
// ".acme." do not. A one-word identifier would otherwise claim unrelated names that merely begin
// or end with it.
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
    // Two roots with 15 endings each, plus the receipts folder.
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
    // Passes repeat until one removes nothing, so stacked endings go in whatever order they stand:
    // "a.plist.lockfile" loses ".lockfile" in the first pass and ".plist" in the second.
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
    std::vector<FoundFile> answer;
    answer.push_back({app.url, Disk::size(app.url), QStringLiteral("Application"), adminNote(app.url)});
    // Seeded with the application so that a search hit on the same path cannot list it twice.
    std::set<Path> seen = {app.url};

    const QString identifier = app.bundleID.toLower();
    const QString appName = app.name.toLower();
    QString appNameWithoutBlanks = appName;
    appNameWithoutBlanks.remove(QLatin1Char(' '));
    // Very short names would match unrelated entries too easily, so below three characters only
    // the identifier counts.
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
                // Group containers may carry a prefix before the identifier, so
                // "group.com.acme.app" matches "com.acme.app" there.
                matches = entryStem == identifier || startsWithSeparatedIdentifier(entryStem, identifier) ||
                          (groupContainers && claimsLongerNames(identifier) &&
                           entryStem.endsWith(QLatin1Char('.') + identifier));
            }
            // Names must be equal to the whole stem, with or without blanks: "My App" finds "my
            // app" and "myapp", but not "my app helper".
            if (!matches && byName)
                matches = entryStem == appName || entryStem == appNameWithoutBlanks;
            // The path is recorded only after a match, and a repeated one is skipped before its
            // size is measured.
            if (!matches || !seen.insert(entry).second)
                continue;
            answer.push_back({entry, Disk::size(entry), location.group, adminNote(entry)});
        }
    }
    return answer;
}

} // namespace RelatedFilesFinder
