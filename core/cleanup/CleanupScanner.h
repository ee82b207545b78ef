#pragma once

#include "base/Models.h"
#include "base/ScanProgress.h"

#include <QSet>
#include <QString>

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// Finds the items of one cleanup category. Stateless and safe to run from several threads at once.
namespace CleanupScanner {

// The items of one category, each larger than zero bytes, largest first (stable).
std::vector<FoundFile> scan(CleanCategory category);
// The same, with the present moment given (age thresholds and relative notes are measured from it).
std::vector<FoundFile> scan(CleanCategory category, Date now);
// The same, counting into `progress` (when given) the regular files and bytes its walks meet, and
// stopping soon once it is cancelled. A cancelled scan returns nothing: what it found is partial.
std::vector<FoundFile> scan(CleanCategory category, Date now, ScanProgress* progress);

// Whether a fresh scan ticks the item: every item of a safe category; of System, those that need no
// administrator's permission; none of the others.
bool tickedByDefault(CleanCategory category, const FoundFile& item);

// What scanAll finds: each category's items, indexed by CleanCategory::index().
using AllItems = std::array<std::vector<FoundFile>, CleanCategory::count>;
// scan() of every category: the ten searches first, then the union of their items measured together
// at one moment, once per distinct location (the same path, or the same name in one folder reached by
// two paths; a mount root is never taken for what lies under it): a folder two categories list is
// walked once and reported with its full size in both. Each category's list is then what scan() gives
// it. A cancelled scanAll returns ten empty lists.
AllItems scanAll(Date now, ScanProgress* progress = nullptr);

// Whether the Trash can be listed right now (a Trash never used counts as readable and empty).
bool canReadTrash();

// The pieces below are what the searches are made of; exposed so that they can be checked one by one.

// The home folder as it is right now (read afresh on every call).
Path home();
// Where the items of the home Trash sit (its files/ folder).
Path trashPath();

struct DeveloperPath {
    Path path;
    QString label;
};
// The 14 folders of developer tools whose contents can be rebuilt or downloaded again, in order.
std::vector<DeveloperPath> developerPaths();
// Every folder Developer Junk claims: the 14 above, then this platform's tool folders.
std::vector<DeveloperPath> allDeveloperPaths();

// Whether a lower-cased file-name extension marks an installer (dmg, pkg, mpkg, iso, xip, and this
// platform's own).
bool isInstallerExtension(std::string_view lowerCaseExtension);

// The first two dot-separated components of an identifier joined by a dot; none when there are fewer.
// When those two are an umbrella of this platform (CleanupLocations::isUmbrellaPrefix: "org.gnome",
// "io.github"), the first three; none when there are only two.
std::optional<QString> vendorPrefix(const QString& identifier);
// Whether a stem looks like a lower-case reverse-DNS identifier of at least three components.
bool matchesIdentifierPattern(const QString& stem);
// Whether nothing installed owns the identifier (a stem): the conservative chain of four tests.
bool isOrphan(const QString& identifier, const std::vector<QString>& installed, const QSet<QString>& vendors);

// The raw lists of the searches, before empty items are dropped and the list is sorted. Each
// takes the scan's progress object (may be null): its walks count into it and stop on its cancel.
namespace detail {

// A folder a search starts from, with the group its items get and the other search roots that lie
// inside it (a search of this one leaves them out, so that nothing is found twice).
struct SearchRoot {
    Path path;
    QString group;
    std::vector<Path> inner;
};
// The folders that exist, each once: a later name of a folder met before (same device and inode) is
// dropped, so a folder reached twice is searched once, under its first name.
std::vector<SearchRoot> searchRoots(const std::vector<std::pair<Path, QString>>& folders);
// Whether `path` is one of the root's inner roots.
bool isInnerRoot(const SearchRoot& root, const Path& path);

// Whether a search measures what it found before returning it (scan) or leaves that to its caller
// (scanAll, which measures every category's items together).
enum class Sizes : bool { measured, unmeasured };

// Sets the size of every item, all of them measured together (see Disk::sizes); returns them. Asked
// for them unmeasured, returns them as they are.
std::vector<FoundFile> measureAll(std::vector<FoundFile> items, ScanProgress* progress = nullptr,
                                  Sizes sizes = Sizes::measured);

// What the leftover tests compare against: the installed identifiers (bundles and sandboxed apps, lower
// case) and their vendor prefixes.
struct Owners {
    std::vector<QString> installed;
    QSet<QString> vendors;
    // `installed` indexed by index(): the identifiers, and every proper beginning of one that a dot
    // follows ("com.vendor" of "com.vendor.app").
    QSet<QString> installedSet;
    QSet<QString> installedParents;
    void index();
};
Owners installedOwners();
// isOrphan by lookups in the indexed owners instead of a pass over every installed identifier: the
// same answer, for a search that asks once per Library entry.
bool isOrphan(const QString& identifier, const Owners& owners);
// Whether the data folder of a sandboxed application with this id is a leftover.
bool isLeftoverAppData(const QString& id, const Owners& owners);

std::vector<FoundFile> caches(ScanProgress* progress = nullptr, Sizes sizes = Sizes::measured);
std::vector<FoundFile> logs(ScanProgress* progress = nullptr, Sizes sizes = Sizes::measured);
// The developer folders of allDeveloperPaths(), then projectFolders() as of `now`.
std::vector<FoundFile> developer(ScanProgress* progress = nullptr, Sizes sizes = Sizes::measured,
                                 Date now = std::chrono::system_clock::now());

// How deep below the home the search for build output looks: a tagged folder at most this many levels
// below it is found (~/src/github.com/owner/repo/crates/name/target is 7).
inline constexpr std::size_t kDeepestProjectLevel = 12;
// The program a cache directory tag's text says made it: the rest of its first comment line after
// "This file is a cache directory tag created by" (or that whole line), "" when it has none; absent
// when the text is not a tag (no signature at its start, or longer than a tag ever is).
std::optional<QString> cacheTagCreator(std::string_view text);
// Build output in the user's projects: the folders below the home's visible folders that carry a cache
// directory tag, hold no version-control metadata and no project manifest of their own, and lie right
// inside a project (their parent holds a manifest), as Developer Junk items noted with their creator and
// project folder, unmeasured. Hidden folders, the first layout's Library, the downloads folders, the
// other categories' folders, the platform's projectSearchSkipped(), folders named like installers and
// mounts are not entered, nor is build output or a Python virtual environment; build output that is or
// holds the user's own data, or another category's folder, is not listed.
// The same walk lists the node_modules folder of every idle JavaScript project below the home (not the
// home itself), noted "node_modules in ~/<project>": one whose folder holds package.json and a lock file
// of npm, Yarn, pnpm or Bun (regular files), and in which nothing outside node_modules changed for the
// old-downloads age before `now`. node_modules folders are never searched, so none inside another is.
std::vector<FoundFile> projectFolders(ScanProgress* progress = nullptr, Date now = std::chrono::system_clock::now());
std::vector<FoundFile> leftovers(ScanProgress* progress = nullptr, Sizes sizes = Sizes::measured);
std::vector<FoundFile> installers(ScanProgress* progress = nullptr, Sizes sizes = Sizes::measured);
std::vector<FoundFile> oldDownloads(Date now, ScanProgress* progress = nullptr, Sizes sizes = Sizes::measured);
// At most 300 items, already largest first and measured by the search itself. The progress counts every
// file looked at.
std::vector<FoundFile> largeFiles(ScanProgress* progress = nullptr);
std::vector<FoundFile> iosBackups(ScanProgress* progress = nullptr, Sizes sizes = Sizes::measured);
std::vector<FoundFile> trash(ScanProgress* progress = nullptr, Sizes sizes = Sizes::measured);
} // namespace detail

} // namespace CleanupScanner
