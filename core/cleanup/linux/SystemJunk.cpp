/*
 * Lists system leftovers on Linux and removes the ones chosen: apt's downloads, archived journal
 * files, crash reports, unused flatpak runtimes and disabled snap revisions. A scan turns each
 * into a FoundFile with its size and a note on who removes it. A removal works out each item's
 * route again from its path, checks the item against the disk or a fresh listing, and records the
 * outcome in one slot per item before building the result. Work that needs no permission runs
 * first. A refusal is remembered in one flag, and later steps that need the administrator are then
 * skipped.
 */
#include "cleanup/SystemJunk.h"

#include "base/Preferences.h"
#include "cleanup/linux/Privileged.h"
#include "cleanup/linux/SystemJunkHooks.h"
#include "cleanup/linux/SystemPackages.h"
#include "fs/NativeFolders.h"
#include "fs/Paths.h"
#include "fs/Reading.h"
#include "trash/Remover.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemJunk {

namespace detail {

namespace {

// Guards the optional that replaced() hands out. A function's own static is built on first use, so
// other files' static initialisers may call this too.
std::mutex& managersLock() {
    static std::mutex lock;
    return lock;
}

// Hands out a reference to shared state: hold managersLock() for as long as it is used.
std::optional<Managers>& replaced() {
    static std::optional<Managers> managers;
    return managers;
}

// The lambdas drop the progress parameter of the listing functions, which the Managers signatures
// have no room for. appendManaged therefore checks for a cancel before each listing.
Managers ownManagers() {
    return Managers{
        [] { return SystemPackages::unusedFlatpakRefs(); },
        [](const SystemPackages::UnusedRef& ref) { return SystemPackages::removeFlatpakRef(ref); },
        [] { return SystemPackages::disabledSnapRevisions(); },
        [](const SystemPackages::SnapRevision& revision) { return SystemPackages::removeSnapRevision(revision); },
    };
}

// The managers asked now: a test's, or SystemPackages' own.
Managers managers() {
    // The lock covers only the copying. The caller then runs slow listings and removals on its own
    // copy, without blocking setManagers.
    const std::lock_guard guard(managersLock());
    return replaced() ? *replaced() : ownManagers();
}

} // namespace

// Takes effect at the next managers() call; a scan or removal under way keeps the copy it took.
void setManagers(std::optional<Managers> managers) {
    const std::lock_guard guard(managersLock());
    replaced() = std::move(managers);
}

// Reads the figure by its English wording, which holds because Privileged::output runs the tool in
// the C locale. "take up 3.9G" gives 3.9 and G, so 3.9 × 1024³, cut to 4187593113 bytes.
std::optional<std::int64_t> parseDiskUsage(const QByteArray& output) {
    static const QRegularExpression pattern(QStringLiteral("take up ([0-9]+(?:\\.[0-9]+)?)([BKMGTPE]?)"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(output));
    if (!match.hasMatch())
        return std::nullopt;
    double bytes = match.captured(1).toDouble();
    const QString units = QStringLiteral("BKMGTPE");
    // A unit's place in the string is its power of 1024: B is 0, K is 1, G is 3. A figure without
    // a unit counts as bytes.
    const qsizetype power = match.captured(2).isEmpty() ? 0 : units.indexOf(match.captured(2));
    for (qsizetype i = 0; i < power; ++i)
        bytes *= 1024.0;
    // No journal holds exabytes: a figure beyond what a byte count holds is not one.
    if (bytes >= 9.0e18)
        return std::nullopt;
    // Converting a double that does not fit is undefined behaviour, so the limit has to be tested
    // before this cast; 9.0e18 lies just below the largest 64-bit value, about 9.22e18.
    return static_cast<std::int64_t>(bytes);
}

} // namespace detail

namespace {

// The tools, by absolute path on this machine: never looked up in $PATH.
const QString kAptGet = QStringLiteral("/usr/bin/apt-get");
const QString kJournalctl = QStringLiteral("/usr/bin/journalctl");
const QString kRm = QStringLiteral("/usr/bin/rm");

// journalctl --disk-usage reads the journal's headers; a journal on a slow disk takes a moment.
constexpr int kDiskUsageTimeoutMs = 30000;

QString permissionWords() {
    return QCoreApplication::translate("SystemJunk", "Needs the administrator's permission");
}

// Leaves out empty parts, so callers can pass a part that may not apply without leaving a stray
// separator: a name, "Removed by Flatpak" and an empty string give two parts with one dot between
// them.
QString joined(std::initializer_list<QString> parts) {
    QStringList kept;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            kept << part;
    }
    return kept.join(QStringLiteral(" · "));
}

QString text(const Path& path) {
    return QFile::decodeName(path.native().c_str());
}

// Whether the system root is a made-up one (tests, a mounted system looked at from outside): the
// tools are then pointed at it wherever they accept a root folder, and nothing asks the running system.
bool madeUpRoot() {
    // A variable that is set but empty counts as not set.
    const char* root = std::getenv("BRINDLEWICK_SYSTEM_ROOT");
    return root != nullptr && *root != '\0';
}

Path aptCache() {
    return FileSystem::systemPath("/var/cache/apt");
}
Path aptArchives() {
    return FileSystem::systemPath("/var/cache/apt/archives");
}
Path journalFolder() {
    return FileSystem::systemPath("/var/log/journal");
}
Path crashFolder() {
    return FileSystem::systemPath("/var/crash");
}

// What one lstat call saw, so that kind, owner and size all belong to the same entry.
struct Entry {
    FileSystem::EntryIdentity identity;
    uid_t owner = 0;
    // Space taken on disk, not the file's length; the two differ for sparse files.
    std::int64_t allocated = 0;
};

// The entry a path names now, links not followed.
std::optional<Entry> entryAt(const Path& path) {
    struct stat st {};
    // Any error counts as no entry, a path that may not be looked at included; callers then leave
    // the item out or report it as changed.
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    // st_blocks counts units of 512 bytes whatever the file system's own block size, so 8 blocks
    // are 4096 bytes.
    return Entry{{{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
                  FileSystem::Native::kindOfMode(st.st_mode)},
                 st.st_uid,
                 static_cast<std::int64_t>(st.st_blocks) * 512};
}

// A link to a folder is not a folder here, because entryAt does not follow links.
bool isFolder(const Path& path) {
    const std::optional<Entry> entry = entryAt(path);
    return entry && entry->identity.kind == FileSystem::Kind::directory;
}

// Whether the path still names the entry that was listed (when the listing recorded it).
bool stillListed(const FoundFile& item) {
    // The recorded identity holds device, inode and kind, so something else put under the same
    // name is noticed. Without a recorded identity, it is enough that the path exists.
    const std::optional<Entry> entry = entryAt(item.url);
    return entry && (!item.found || entry->identity == *item.found);
}

// Looks only at the folder's direct children and adds up allocated bytes. Children without info,
// subfolders and links add nothing.
std::int64_t regularFilesBytes(const Path& folder, const std::function<bool(std::string_view)>& wanted) {
    std::int64_t total = 0;
    for (const FileSystem::ChildInfo& child : FileSystem::childrenWithInfo(folder, false)) {
        if (child.info && child.info->kind == FileSystem::Kind::regular && wanted(child.path.filename().native()))
            total += child.info->allocatedBytes;
    }
    return total;
}

// The downloaded packages apt-get clean takes: archives/*.deb and whatever lies in archives/partial.
std::int64_t packageDownloadsBytes() {
    // Measured for the listing, then again before and after apt-get clean, so that the removal can
    // report the difference.
    const Path archives = aptArchives();
    return regularFilesBytes(archives, [](std::string_view name) { return name.ends_with(".deb"); }) +
           regularFilesBytes(archives / "partial", [](std::string_view) { return true; });
}

// An archived journal file: "system@…​.journal", "user-1000@….journal", or one journald set aside
// after a crash ("….journal~"); the active ones ("system.journal") carry no "@".
bool isArchivedJournal(std::string_view name) {
    return name.find('@') != std::string_view::npos && (name.ends_with(".journal") || name.ends_with(".journal~"));
}

// The archived journal files in the journal folder and in its machines' folders below.
std::int64_t archivedJournalBytes() {
    // journald keeps a folder per machine below this one, so one level down is enough.
    // regularFilesBytes does not descend, so no file is counted twice.
    const Path folder = journalFolder();
    std::int64_t total = regularFilesBytes(folder, isArchivedJournal);
    for (const FileSystem::ChildInfo& child : FileSystem::childrenWithInfo(folder, true)) {
        if (child.info && child.info->kind == FileSystem::Kind::directory)
            total += regularFilesBytes(child.path, isArchivedJournal);
    }
    return total;
}

std::int64_t journalBytes() {
    // The query below names no folder and would answer for the running system, so under a made-up
    // root the files are counted directly.
    if (madeUpRoot())
        return archivedJournalBytes();
    // journalctl's figure takes in active journal files as well, while the count used when it
    // fails or cannot be parsed covers archived ones only. The size listed can thus be larger than
    // what a vacuum frees.
    if (const std::optional<QByteArray> output = Privileged::output(
            kJournalctl, {QStringLiteral("--disk-usage"), QStringLiteral("--no-pager")}, kDiskUsageTimeoutMs)) {
        if (const std::optional<std::int64_t> bytes = detail::parseDiskUsage(*output))
            return *bytes;
    }
    return archivedJournalBytes();
}

// Read afresh on each call, so a removal uses the preference as it stands then, even if it changed
// after the scan wrote its note.
int journalKeepDays() {
    return Preferences::value(Preferences::journalKeepDays);
}

void appendPackageDownloads(std::vector<FoundFile>& items) {
    const Path archives = aptArchives();
    const std::optional<Entry> entry = entryAt(archives);
    // Without the tool nothing here could empty the folder, so it is not offered. A link in the
    // folder's place is not offered either.
    if (!Privileged::isExecutable(kAptGet) || !entry || entry->identity.kind != FileSystem::Kind::directory)
        return;
    FoundFile item{archives, packageDownloadsBytes(), packageDownloadsGroup(),
                   joined({QCoreApplication::translate("SystemJunk", "Emptied by apt-get"), permissionWords()})};
    // Lets runCleaning notice that the folder was replaced between the scan and the removal.
    item.found = entry->identity;
    item.needsPermission = true;
    items.push_back(std::move(item));
}

void appendJournal(std::vector<FoundFile>& items) {
    const Path folder = journalFolder();
    const std::optional<Entry> entry = entryAt(folder);
    if (!Privileged::isExecutable(kJournalctl) || !entry || entry->identity.kind != FileSystem::Kind::directory)
        return;
    FoundFile item{folder, journalBytes(), journalGroup(),
                   joined({QCoreApplication::translate("SystemJunk", "journalctl keeps the last %1")
                               .arg(Preferences::describeKeep(journalKeepDays())),
                           permissionWords()})};
    item.found = entry->identity;
    item.needsPermission = true;
    items.push_back(std::move(item));
}

// Shared by the listing and kindOf, which must agree: a report listed under a name that kindOf did
// not accept would be sent to the package managers instead.
bool isCrashReportName(std::string_view name) {
    return FileSystem::isPlainName(name) && !FileSystem::isHiddenName(name) && name.ends_with(".crash");
}

void appendCrashReports(std::vector<FoundFile>& items) {
    const Path folder = crashFolder();
    if (!isFolder(folder))
        return;
    const uid_t me = ::geteuid();
    for (const Path& child : FileSystem::children(folder, true)) {
        if (!isCrashReportName(child.filename().native()))
            continue;
        const std::optional<Entry> entry = entryAt(child);
        // Links, folders and anything else with a fitting name are passed over; only regular files
        // may reach the Trash or rm.
        if (!entry || entry->identity.kind != FileSystem::Kind::regular)
            continue;
        // Ownership picks the route: own reports go to the Trash, others need rm run as the
        // administrator. kindOf later reads this choice back from needsPermission.
        const bool own = entry->owner == me;
        FoundFile item{child, entry->allocated, crashReportsGroup(),
                       own ? QCoreApplication::translate("SystemJunk", "Moved to the Trash")
                           : joined({QCoreApplication::translate("SystemJunk", "Another user's"), permissionWords()})};
        item.found = entry->identity;
        item.needsPermission = !own;
        items.push_back(std::move(item));
    }
}

QString flatpakNote(const SystemPackages::UnusedRef& ref) {
    return joined({ref.name.isEmpty() ? ref.ref : ref.name,
                   QCoreApplication::translate("SystemJunk", "Removed by Flatpak"),
                   ref.systemInstallation ? permissionWords() : QString()});
}

// A snap foo at version 1.2 and revision 42 starts as "foo 1.2, revision 42"; without a version it
// is "foo, revision 42".
QString snapNote(const SystemPackages::SnapRevision& revision) {
    QString what = revision.name;
    if (!revision.version.isEmpty())
        what += QLatin1Char(' ') + revision.version;
    what += QCoreApplication::translate("SystemJunk", ", revision %1").arg(revision.revision);
    return joined({what, QCoreApplication::translate("SystemJunk", "Removed by snapd"), permissionWords()});
}

// Managed items carry no recorded identity; a removal finds them again by path in a fresh listing
// instead.
void appendManaged(std::vector<FoundFile>& items, const detail::Managers& managers, ScanProgress* progress) {
    if (isCancelled(progress))
        return;
    for (const SystemPackages::UnusedRef& ref : managers.unusedFlatpakRefs()) {
        FoundFile item{ref.deployPath, ref.size, runtimesGroup(), flatpakNote(ref)};
        // Only shared installations need the administrator; a runtime in the user's own
        // installation does not.
        item.needsPermission = ref.systemInstallation;
        items.push_back(std::move(item));
    }
    if (isCancelled(progress))
        return;
    for (const SystemPackages::SnapRevision& revision : managers.disabledSnapRevisions()) {
        FoundFile item{revision.mountPath, revision.size, snapRevisionsGroup(), snapNote(revision)};
        item.needsPermission = true;
        items.push_back(std::move(item));
    }
}

// What became of one item.
struct Slot {
    bool removed = false;
    std::int64_t freed = 0;
    std::optional<Path> trashed;
    // Set when a step could not remove the item. A slot with neither this nor removed is reported
    // as a general failure at the end of remove.
    std::optional<ItemFailure> failure;
};

// The route an item takes through remove.
enum class Kind : std::uint8_t { packages, journal, ownCrash, otherCrash, managed };

// Goes by the path, not by the item's group. A path that fits nothing falls to the managers, and
// since only what their fresh listings contain is removed, an unknown path ends as changed.
Kind kindOf(const FoundFile& item) {
    if (item.url == aptArchives())
        return Kind::packages;
    if (item.url == journalFolder())
        return Kind::journal;
    // The report must lie directly in the crash folder; one in a subfolder does not count.
    if (item.url.parent_path() == crashFolder() && isCrashReportName(item.url.filename().native()))
        return item.needsPermission ? Kind::otherCrash : Kind::ownCrash;
    return Kind::managed;
}

ItemFailure failureOf(const FoundFile& item, Actor actor, Failure failure, QString message = {}) {
    return ItemFailure{item.url, actor, failure, std::move(message)};
}

// Turns a run that did not succeed into a reason. Callers deal with done themselves before they
// get here; it is listed so that the switch names each status.
Failure failureFor(Privileged::Status status) {
    switch (status) {
    case Privileged::Status::refused:
        return Failure::refused;
    case Privileged::Status::unavailable:
        return Failure::unavailable;
    case Privileged::Status::done:
    case Privileged::Status::failed:
        break;
    }
    return Failure::failed;
}

// Runs the one command that empties or vacuums a folder, and records what it freed.
void runCleaning(const FoundFile& item, Slot& slot, Actor actor, const QString& program, const QStringList& arguments,
                 const std::function<std::int64_t()>& measure, bool& refused) {
    // Checked before anything is asked, so the user is not questioned about a folder that is gone,
    // replaced or now a link. It also comes before the refusal check, so such an item is reported
    // as changed even after a refusal.
    if (!isFolder(item.url) || !stillListed(item)) {
        slot.failure = failureOf(item, actor, Failure::changed);
        return;
    }
    if (refused) {
        slot.failure = failureOf(item, actor, Failure::refused);
        return;
    }
    // Measured around the command because it may leave files behind: 500 MB before and 120 MB
    // after count as 380 MB freed, whatever the scan said.
    const std::int64_t before = measure();
    const Privileged::Run run = Privileged::asAdministrator(program, arguments);
    if (run.status != Privileged::Status::done) {
        // Once set, the flag stays set; a later failure of another sort must not clear it.
        refused = refused || run.status == Privileged::Status::refused;
        slot.failure = failureOf(item, actor, failureFor(run.status), run.message);
        return;
    }
    // For these items removed means that the command succeeded; the folder itself is not expected
    // to vanish.
    slot.removed = true;
    // Files can arrive while the command runs: 100 bytes before and 130 after would give -30,
    // which is reported as 0.
    slot.freed = std::max<std::int64_t>(0, before - measure());
}

// Unlike runCleaning, this takes the freed bytes from the item's scanned size, as the managers
// report none.
void applyManagerOutcome(const FoundFile& item, Slot& slot, Actor actor, const SystemPackages::Outcome& outcome,
                         bool& refused) {
    if (outcome.removed) {
        slot.removed = true;
        slot.freed = item.size;
        return;
    }
    refused = refused || outcome.refused;
    slot.failure = failureOf(item, actor, outcome.refused ? Failure::refused : Failure::failed, outcome.message);
}

} // namespace

QString packageDownloadsGroup() {
    return QCoreApplication::translate("SystemJunk", "Package Downloads");
}
QString journalGroup() {
    return QCoreApplication::translate("SystemJunk", "System Journal");
}
QString crashReportsGroup() {
    return QCoreApplication::translate("SystemJunk", "Crash Reports");
}
QString runtimesGroup() {
    return QCoreApplication::translate("SystemJunk", "Unused Runtimes");
}
// Also compared with an item's group in remove, to name the actor when the item is in no listing
// any more.
QString snapRevisionsGroup() {
    return QCoreApplication::translate("SystemJunk", "Disabled Snap Revisions");
}

// Gathers each category in turn, then filters and sorts. A cancelled scan gives an empty list
// rather than a partial one.
std::vector<FoundFile> scan(ScanProgress* progress) {
    if (isCancelled(progress))
        return {};
    std::vector<FoundFile> items;
    appendPackageDownloads(items);
    appendJournal(items);
    appendCrashReports(items);
    appendManaged(items, detail::managers(), progress);
    if (isCancelled(progress))
        return {};
    std::int64_t bytes = 0;
    for (const FoundFile& item : items)
        bytes += item.size;
    // Reported before the empty items are dropped, so the count includes them.
    if (progress != nullptr)
        progress->add(static_cast<std::int64_t>(items.size()), bytes);
    // An empty cache, or a thing whose size could not be found, is not worth offering.
    std::erase_if(items, [](const FoundFile& item) { return item.size <= 0; });
    // A stable sort keeps items of equal size in the order they were gathered.
    std::stable_sort(items.begin(), items.end(),
                     [](const FoundFile& a, const FoundFile& b) { return a.size > b.size; });
    return items;
}

// Works through the items by route, not in the order given: own crash reports, the user's flatpak
// refs, apt, the journal, others' crash reports, then system refs and snaps. The items may be out
// of date, so each is checked again just before it is acted on.
Removal remove(const std::vector<FoundFile>& items) {
    // One slot per item at the same index, so the routes can finish in any order and the result
    // still follows the items' order.
    std::vector<Slot> slots(items.size());
    std::vector<Kind> kinds;
    kinds.reserve(items.size());
    for (const FoundFile& item : items)
        kinds.push_back(kindOf(item));
    // Shared by the steps below. Once a question has been declined, what still needs the
    // administrator is marked refused without asking again.
    bool refused = false;

    // The user's own crash reports first, to the Trash, as every other category's items go.
    const uid_t me = ::geteuid();
    std::vector<FoundFile> own;
    // Leads from a position in own back to the index in items: with own reports at items 1 and 3
    // this holds 1 and 3, so the outcome of own[1] goes to slots[3].
    std::vector<std::size_t> ownSlots;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (kinds[i] != Kind::ownCrash)
            continue;
        const std::optional<Entry> entry = entryAt(items[i].url);
        // The owner is read again, as the file may have been replaced by another user's since the
        // scan.
        if (!entry || entry->owner != me || !stillListed(items[i])) {
            slots[i].failure = failureOf(items[i], Actor::trash, Failure::changed);
            continue;
        }
        own.push_back(items[i]);
        ownSlots.push_back(i);
    }
    if (!own.empty()) {
        const RemovalResult moved = Remover::moveToTrash(own);
        for (std::size_t k = 0; k < own.size(); ++k) {
            Slot& slot = slots[ownSlots[k]];
            // The outcome is looked up by path, since items that failed are missing from the
            // removed list and positions no longer match.
            const auto at = std::find(moved.removed.begin(), moved.removed.end(), own[k].url);
            if (at != moved.removed.end()) {
                slot.removed = true;
                slot.freed = own[k].size;
                const auto index = static_cast<std::size_t>(at - moved.removed.begin());
                // The Trash locations run parallel to the removed list, but may be fewer; the item
                // then counts as removed with no location known.
                if (index < moved.trashed.size())
                    slot.trashed = moved.trashed[index];
                continue;
            }
            const bool changed = std::find(moved.failedChanged.begin(), moved.failedChanged.end(), own[k].url) !=
                                 moved.failedChanged.end();
            slot.failure = failureOf(own[k], Actor::trash, changed ? Failure::changed : Failure::failed);
        }
    }

    // The managers' things: found again in a fresh listing, by where they are deployed, or they stay.
    const detail::Managers managers = detail::managers();
    // None means not asked yet, an empty list means asked and nothing found. Each manager is thus
    // asked at most once here, and not at all when no item needs it.
    std::optional<std::vector<SystemPackages::UnusedRef>> refs;
    std::optional<std::vector<SystemPackages::SnapRevision>> revisions;
    const auto refFor = [&](const FoundFile& item) -> std::optional<SystemPackages::UnusedRef> {
        if (!refs)
            refs = managers.unusedFlatpakRefs();
        const auto found = std::find_if(refs->begin(), refs->end(), [&item](const SystemPackages::UnusedRef& ref) {
            // A ref without a known path must not match an item whose path is empty.
            return !ref.deployPath.empty() && ref.deployPath == item.url;
        });
        return found == refs->end() ? std::nullopt : std::optional(*found);
    };
    const auto revisionFor = [&](const FoundFile& item) -> std::optional<SystemPackages::SnapRevision> {
        if (!revisions)
            revisions = managers.disabledSnapRevisions();
        const auto found =
            std::find_if(revisions->begin(), revisions->end(), [&item](const SystemPackages::SnapRevision& revision) {
                return !revision.mountPath.empty() && revision.mountPath == item.url;
            });
        return found == revisions->end() ? std::nullopt : std::optional(*found);
    };
    // The user's own flatpak installation needs nobody's permission.
    std::vector<std::size_t> privilegedManaged;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (kinds[i] != Kind::managed)
            continue;
        // Whether permission is needed comes from the fresh listing, not from the item. Snap
        // revisions and refs not found wait in privilegedManaged for the last loop.
        if (const std::optional<SystemPackages::UnusedRef> ref = refFor(items[i]); ref && !ref->systemInstallation)
            applyManagerOutcome(items[i], slots[i], Actor::flatpak, managers.removeFlatpakRef(*ref), refused);
        else
            privilegedManaged.push_back(i);
    }

    // Then what needs the administrator: each asked once, and nothing more once they said no.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (kinds[i] == Kind::packages) {
            // Under a made-up root apt is pointed at the cache there, and the option has to stand
            // before the command word; otherwise the plain command would empty the running
            // system's cache.
            QStringList arguments;
            if (madeUpRoot())
                arguments << QStringLiteral("-o") << QStringLiteral("Dir::Cache=") + text(aptCache());
            arguments << QStringLiteral("clean");
            runCleaning(items[i], slots[i], Actor::packages, kAptGet, arguments, packageDownloadsBytes, refused);
        }
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (kinds[i] == Kind::journal) {
            QStringList arguments;
            if (madeUpRoot())
                arguments << QStringLiteral("--directory=") + text(journalFolder());
            // Keeping 14 days gives --vacuum-time=14d.
            arguments << QStringLiteral("--vacuum-time=%1d").arg(journalKeepDays());
            // Measured by archived files only, as vacuuming leaves the active ones alone.
            runCleaning(items[i], slots[i], Actor::journal, kJournalctl, arguments, archivedJournalBytes, refused);
        }
    }
    // Other users' crash reports, all in one command: still the files listed, still not ours.
    QStringList others;
    std::vector<std::size_t> otherSlots;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (kinds[i] != Kind::otherCrash)
            continue;
        const std::optional<Entry> entry = entryAt(items[i].url);
        // These paths go to rm with the administrator's rights, so kind, owner and identity are
        // all looked at again first. A report that has become the user's own is left where it is
        // and reported as changed.
        if (!entry || entry->owner == me || entry->identity.kind != FileSystem::Kind::regular ||
            !stillListed(items[i])) {
            slots[i].failure = failureOf(items[i], Actor::administrator, Failure::changed);
            continue;
        }
        if (refused) {
            slots[i].failure = failureOf(items[i], Actor::administrator, Failure::refused);
            continue;
        }
        others << text(items[i].url);
        otherSlots.push_back(i);
    }
    if (!others.isEmpty()) {
        // One command means one question for all the reports. The "--" ends the options, so no
        // path can be read as one.
        const Privileged::Run run = Privileged::asAdministrator(kRm, QStringList{QStringLiteral("--")} + others);
        refused = refused || run.status == Privileged::Status::refused;
        for (const std::size_t i : otherSlots) {
            // One exit status covers the whole list, so each path is looked at: if rm fails on the
            // second of three files, the first and third still count as removed. When rm was
            // refused or unavailable it did not run, and a file missing by then is not credited to
            // it.
            if (run.status != Privileged::Status::refused && run.status != Privileged::Status::unavailable &&
                !entryAt(items[i].url)) {
                slots[i].removed = true;
                slots[i].freed = items[i].size;
            } else {
                // A file still there after a run that reported success is a failure too, which
                // failureFor is not asked to judge.
                const Failure failure =
                    run.status == Privileged::Status::done ? Failure::failed : failureFor(run.status);
                slots[i].failure = failureOf(items[i], Actor::administrator, failure, run.message);
            }
        }
    }
    for (const std::size_t i : privilegedManaged) {
        const FoundFile& item = items[i];
        // Flatpak is searched first and snapd only when it has no match. The flag is tested for
        // each item, because one removal in this loop may be the one that gets refused.
        if (const std::optional<SystemPackages::UnusedRef> ref = refFor(item)) {
            if (refused)
                slots[i].failure = failureOf(item, Actor::flatpak, Failure::refused);
            else
                applyManagerOutcome(item, slots[i], Actor::flatpak, managers.removeFlatpakRef(*ref), refused);
        } else if (const std::optional<SystemPackages::SnapRevision> revision = revisionFor(item)) {
            if (refused)
                slots[i].failure = failureOf(item, Actor::snapd, Failure::refused);
            else
                applyManagerOutcome(item, slots[i], Actor::snapd, managers.removeSnapRevision(*revision), refused);
        } else {
            // Gone, in use again, or never one of ours: nothing is asked to remove it.
            const Actor actor = item.group == snapRevisionsGroup() ? Actor::snapd : Actor::flatpak;
            slots[i].failure = failureOf(item, actor, Failure::changed);
        }
    }

    Removal removal;
    bool allTrashed = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Slot& slot = slots[i];
        if (slot.removed) {
            removal.result.removed.push_back(items[i].url);
            removal.result.freed += slot.freed;
            // Stays true only while each removed item has a known place in the Trash.
            allTrashed = allTrashed && slot.trashed.has_value();
            if (slot.trashed) {
                removal.result.trashed.push_back(*slot.trashed);
                ++removal.movedToTrash;
            }
            continue;
        }
        ItemFailure failure = slot.failure ? *slot.failure : failureOf(items[i], Actor::administrator, Failure::failed);
        removal.result.failed.push_back(items[i].url);
        // Refused items stay out of failedOtherwise; changed ones are in both that list and
        // failedChanged.
        if (failure.failure != Failure::refused)
            removal.result.failedOtherwise.push_back(items[i].url);
        if (failure.failure == Failure::changed)
            removal.result.failedChanged.push_back(items[i].url);
        removal.failures.push_back(std::move(failure));
    }
    // The Trash locations are of use only when they match the removed list one for one. With one
    // report trashed and the apt cache emptied, removed has two entries and trashed none, while
    // movedToTrash still says 1.
    if (!allTrashed)
        removal.result.trashed.clear();
    return removal;
}

} // namespace SystemJunk
