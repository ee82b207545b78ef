/*
 * Gives each cleanup category its fixed data and its explanatory text, and hashes the records for
 * found files and applications. Category lookups go through one constant table whose row position
 * is the enum value, so the raw name, title, symbol and flag of a category come from the same row,
 * and a raw name is turned back by finding its position. The explanations are built anew at each
 * call, because they quote current preferences and the user's own folder names. The hashes fold
 * one field after another into a running seed, so the order of the steps is part of the result.
 */
#include "base/Models.h"

#include "base/PlatformWords.h"
#include "base/Preferences.h"
#include "cleanup/CleanupLocations.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>
#include <iterator>

namespace {

// Holds only views and pointers to string literals, so the table can be constexpr and the text
// lives as long as the program.
struct CategoryInfo {
    std::string_view rawValue;
    const char* title;
    const char* symbol;
    bool isSafe;
};

// Indexed by CleanCategory::Value; the order is the order of every list of categories.
constexpr std::array<CategoryInfo, CleanCategory::count> kCategories{{
    {"caches", "App Caches", "internaldrive", true},
    {"logs", "Logs", "doc.text", true},
    {"developer", "Developer Junk", "hammer", true},
    {"leftovers", "Leftovers", "puzzlepiece", false},
    {"installers", "Installers", "shippingbox", false},
    {"oldDownloads", "Old Downloads", "arrow.down.circle", false},
    {"largeFiles", "Large Files", "doc.zipper", false},
    {"iosBackups", "iPhone Backups", "iphone", false},
    {"trash", "Trash", "trash", true},
    {"system", "System", "gearshape", false},
}};

// There is no bounds check: the index must be below the count. If the count grows without a new
// row, the array still compiles and its last row is zeroed, with an empty raw value and null text.
const CategoryInfo& infoOf(CleanCategory category) {
    return kCategories[category.index()];
}

// Mixes one more value into a running hash (the 64-bit variant of the usual golden-ratio combine).
void combine(std::size_t& seed, std::size_t value) {
    // The shifted copies of the seed make the result depend on order, so two fields with swapped
    // values normally hash differently. A zero value still counts: from seed 0, value 0 gives
    // 0x9e3779b97f4a7c15 and value 1 gives 0x9e3779b97f4a7c16.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 12) + (seed >> 4);
}

void combineText(std::size_t& seed, const QString& text) {
    combine(seed, static_cast<std::size_t>(qHash(text)));
}

// A presence marker first, so an absent value and any present one feed different sequences into the hash.
template<typename T, typename HashOf>
void combineOptional(std::size_t& seed, const std::optional<T>& value, HashOf hashOf) {
    combine(seed, value.has_value() ? 1 : 0);
    if (value)
        combine(seed, hashOf(*value));
}

} // namespace

const std::array<CleanCategory, CleanCategory::count>& CleanCategory::allCases() {
    // Static, so the returned reference stays valid. The order here is written out by hand and
    // must match the table's rows; a new category needs an entry in both.
    static constexpr std::array<CleanCategory, count> cases{caches,       logs,       developer,  leftovers, installers,
                                                            oldDownloads, largeFiles, iosBackups, trash,     system};
    return cases;
}

std::optional<CleanCategory> CleanCategory::fromRawValue(std::string_view rawValue) {
    // The match is exact, case included: "logs" is found, "Logs" is not.
    const auto found = std::find_if(kCategories.begin(), kCategories.end(),
                                    [rawValue](const CategoryInfo& info) { return info.rawValue == rawValue; });
    if (found == kCategories.end())
        return std::nullopt;
    // The row's position becomes the value: "logs" is in the second row, at distance 1, so it
    // yields Value 1.
    return CleanCategory(static_cast<Value>(std::distance(kCategories.begin(), found)));
}

std::string_view CleanCategory::rawValue() const {
    return infoOf(*this).rawValue;
}

QString CleanCategory::title() const {
    return QString::fromUtf8(infoOf(*this).title);
}

QString CleanCategory::symbol() const {
    return QString::fromUtf8(infoOf(*this).symbol);
}

bool CleanCategory::isSafe() const {
    // True for caches, logs, developer and trash; it depends on the table alone, not on
    // preferences or what is on disk.
    return infoOf(*this).isSafe;
}

namespace {

// A user folder by the name the desktop gives it (a localised "Vidéos"), or the usual name.
QString folderName(CleanupLocations::UserFolder role, const char* usual) {
    const std::optional<Path> folder = CleanupLocations::userFolder(role);
    // A path ending in a slash has an empty filename, as the root does: "/home/u/Vidéos" gives
    // "Vidéos", while "/home/u/Vidéos/" gives the usual name.
    if (!folder || folder->filename().empty())
        return QString::fromUtf8(usual);
    return QString::fromStdString(folder->filename().string());
}

QString blurbAsWritten(CleanCategory::Value value) {
    using CleanupLocations::UserFolder;
    using enum CleanCategory::Value;
    // Without a default label, compilers can warn when a new category has no text here.
    switch (value) {
    case caches:
        return QCoreApplication::translate(
            "CleanCategory", "Temporary data apps keep to start faster. Apps rebuild it when they need it.");
    case logs:
        return QCoreApplication::translate("CleanCategory", "Diagnostic logs and crash reports written by apps.");
    case developer:
        return QCoreApplication::translate("CleanCategory",
                                           "Build output and package-manager caches from Xcode, Homebrew, npm and "
                                           "similar tools. They are re-downloaded or rebuilt on demand.");
    case leftovers:
        return QCoreApplication::translate("CleanCategory",
                                           "Settings and data that belong to apps no longer installed on this Mac. "
                                           "Review before removing: a few command-line tools keep data "
                                           "here too.");
    case installers:
        // One arg call fills all three places in a single pass, so a folder whose name contains
        // "%2" is inserted as it is and not substituted again.
        return QCoreApplication::translate("CleanCategory", "Disk images and installer packages in %1, %2 and %3. "
                                                            "Once the app is installed these are usually not needed.")
            .arg(folderName(UserFolder::downloads, "Downloads"), folderName(UserFolder::desktop, "Desktop"),
                 folderName(UserFolder::documents, "Documents"));
    case oldDownloads:
        // Read afresh so the text always names the threshold the next scan applies.
        return QCoreApplication::translate("CleanCategory",
                                           "Items in %1 that have not been opened or changed in the last %2.")
            .arg(folderName(UserFolder::downloads, "Downloads"),
                 Preferences::describeDays(Preferences::value(Preferences::oldDownloadDays)));
    case largeFiles:
        // The size limit is read at each call too, so a changed preference shows the next time the
        // text is asked for.
        return QCoreApplication::translate("CleanCategory", "Files over %1 in %2, %3, %4 and %5.")
            .arg(Preferences::describeMegabytes(Preferences::value(Preferences::largeFileMB)),
                 folderName(UserFolder::downloads, "Downloads"), folderName(UserFolder::documents, "Documents"),
                 folderName(UserFolder::desktop, "Desktop"), folderName(UserFolder::videos, "Movies"));
    case iosBackups:
        return QCoreApplication::translate("CleanCategory", "Local iPhone and iPad backups made through Finder. "
                                                            "Removing one cannot be undone once the Trash is emptied.");
    case trash:
        return QCoreApplication::translate("CleanCategory",
                                           "Everything currently in the Trash. Emptying it is permanent.");
    case system:
        return QCoreApplication::translate(
                   "CleanCategory",
                   "Downloaded packages, system journals older than %1, crash reports, and runtimes and snap "
                   "revisions nothing uses any more. The system's own tools remove them, most with the "
                   "administrator's permission.")
            .arg(Preferences::describeKeep(Preferences::value(Preferences::journalKeepDays)));
    }
    // Reached only by a value outside the enumerators; the result is then an empty text.
    return {};
}

} // namespace

QString CleanCategory::blurb() const {
    // The wording step comes last, so it receives the translated sentence with folder names and
    // limits already filled in.
    return PlatformWords::say(blurbAsWritten(m_value));
}

// Hashed containers need equal records to hash equally, so a field may be mixed in only if
// equality compares it too, and by the same notion of equal.
std::size_t hashValue(const FoundFile& file) {
    // Path equality is component-wise ("a//b" == "a/b"); std::filesystem::hash_value agrees with it.
    std::size_t seed = std::filesystem::hash_value(file.url);
    combine(seed, std::hash<std::int64_t>{}(file.size));
    combineText(seed, file.group);
    combineOptional(seed, file.note, [](const QString& note) { return static_cast<std::size_t>(qHash(note)); });
    combineOptional(seed, file.origin, [](const Path& origin) { return std::filesystem::hash_value(origin); });
    combineOptional(seed, file.deletedAt,
                    [](Date date) { return std::hash<Date::rep>{}(date.time_since_epoch().count()); });
    return seed;
}

std::size_t hashValue(const AppInfo& app) {
    std::size_t seed = std::filesystem::hash_value(app.url);
    combineText(seed, app.name);
    combineText(seed, app.bundleID);
    combineText(seed, app.version);
    combineOptional(seed, app.lastUsed,
                    [](Date date) { return std::hash<Date::rep>{}(date.time_since_epoch().count()); });
    // An unknown size feeds only 0, while a known size of 0 feeds 1 and then its own hash, which
    // keeps the two apart.
    combineOptional(seed, app.size, [](std::int64_t size) { return std::hash<std::int64_t>{}(size); });
    combine(seed, static_cast<std::size_t>(app.source));
    combineText(seed, app.managerID);
    combine(seed, std::filesystem::hash_value(app.installation));
    // Aliases count in list order: the same names in another order normally give another hash, and
    // an empty list adds nothing.
    for (const QString& alias : app.aliases)
        combineText(seed, alias);
    combine(seed, std::filesystem::hash_value(app.icon));
    combine(seed, app.required ? 1 : 0);
    return seed;
}

// For showing only: names differing just in an invalid byte, such as 0xFE and 0xFF, give the same
// text, so the result cannot be relied on to reach the file again.
QString displayPath(const Path& path) {
    // fromUtf8 replaces every invalid sequence with U+FFFD.
    return QString::fromUtf8(path.native().data(), static_cast<qsizetype>(path.native().size()));
}
