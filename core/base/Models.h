#pragma once

#include "base/Types.h"
#include "fs/Entries.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// The ten kinds of disposable data, in the order every list of categories follows.
class CleanCategory final {
public:
    enum Value : std::uint8_t {
        caches,
        logs,
        developer,
        leftovers,
        installers,
        oldDownloads,
        largeFiles,
        iosBackups,
        trash,
        system
    };
    // How many there are: the size of every array indexed by category.
    static constexpr std::size_t count = 10;

    constexpr CleanCategory(Value value)
        : m_value(value) {}
    constexpr operator Value() const { return m_value; }
    // The position in allCases(), for arrays indexed by category.
    constexpr std::size_t index() const { return static_cast<std::size_t>(m_value); }

    static const std::array<CleanCategory, count>& allCases();
    // The case whose raw value equals the text exactly (case-sensitive), or none.
    static std::optional<CleanCategory> fromRawValue(std::string_view rawValue);

    // The raw value; also the identity of the category wherever categories are keyed.
    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    QString title() const;
    // Name of the symbol image drawn beside the title.
    QString symbol() const;
    // Whether a fresh scan ticks every item and whether the category counts towards the safe total.
    bool isSafe() const;
    // One paragraph explaining the category; reads the current settings on every call.
    QString blurb() const;

private:
    Value m_value;
};

// One removable item. Its identity (`id`) is its location; equality compares the fields the user
// sees, not `found`.
struct FoundFile {
    Path url;
    std::int64_t size = 0; // bytes on disk when it was found
    QString group;
    std::optional<QString> note;
    // The entry the location led to when it was found, where the search recorded it: a deletion
    // refuses whatever holds the name by then instead.
    std::optional<FileSystem::EntryIdentity> found = std::nullopt;
    // Only the administrator's permission (asked through polkit) lets it go: a fresh scan leaves it
    // unticked. Set by the System category's search; not part of what the user sees compared.
    bool needsPermission = false;
    // A Trash item's record: where it was before it went to the Trash, and when it went. Absent for
    // other items, and for a Trash item without a readable record (or date).
    std::optional<Path> origin = std::nullopt;
    std::optional<Date> deletedAt = std::nullopt;
    // The moment the note tells of in words ("Last touched ...", "Backed up ..."), for the reports that
    // write it as a date; absent when the note tells of none.
    std::optional<Date> notedDate = std::nullopt;

    const Path& id() const { return url; }
    friend bool operator==(const FoundFile& a, const FoundFile& b) {
        return a.url == b.url && a.size == b.size && a.group == b.group && a.note == b.note && a.origin == b.origin &&
               a.deletedAt == b.deletedAt;
    }
};

// What the remover did: every handed-in item ends in exactly one of `removed` and `failed`.
struct RemovalResult {
    std::vector<Path> removed;
    std::int64_t freed = 0; // sum of the recorded sizes of the removed items
    std::vector<Path> failed;
    // The failed items whose cause was not a lack of rights: refused as unsafe (a mount point, a link
    // where a Trash folder belongs, ...), vanished, or any other error. A subset of `failed`.
    std::vector<Path> failedOtherwise = {};
    // Of those, the items left in place because a file system is mounted in them, and those whose
    // location led to another entry than the one listed. Subsets of `failedOtherwise`.
    std::vector<Path> failedMounted = {};
    std::vector<Path> failedChanged = {};
    // Where each moved item now is in a Trash's files/ folder, in the order of `removed`; empty for a
    // deletion. Put Back restores exactly these.
    std::vector<Path> trashed = {};

    // What was removed and why the rest stayed; not which free name each item found in the Trash.
    friend bool operator==(const RemovalResult& a, const RemovalResult& b) {
        return a.removed == b.removed && a.freed == b.freed && a.failed == b.failed &&
               a.failedOtherwise == b.failedOtherwise && a.failedMounted == b.failedMounted &&
               a.failedChanged == b.failedChanged;
    }
};

// Who installed an application, and so who takes it away again. Bundles and AppImages are files the
// Trash takes; the others belong to a manager that removes them (and cannot put them back).
enum class AppSource : std::uint8_t { bundle, flatpak, package, appImage, snap };

// One installed application. Identity is `url`; equality and hashing cover every field.
struct AppInfo {
    Path url;
    QString name;
    QString bundleID; // the identifier its source knows: bundle identifier, flatpak id, desktop id
    QString version;
    std::optional<Date> lastUsed;
    std::optional<std::int64_t> size; // bytes on disk; absent until measured
    AppSource source = AppSource::bundle;
    // What its manager calls it: the flatpak ref ("app/org.gimp.GIMP/x86_64/stable"), the package
    // name, the snap name. Empty for bundles and AppImages.
    QString managerID = {};
    // The installation folder a flatpak belongs to; empty for the other sources.
    Path installation = {};
    // More names it goes by, for finding its files: desktop id, executable name, StartupWMClass.
    QStringList aliases = {};
    // An icon file the source names, if any.
    Path icon = {};
    // The system needs it (an essential or required package, part of the desktop, a base snap).
    bool required = false;

    const Path& id() const { return url; }
    friend bool operator==(const AppInfo&, const AppInfo&) = default;

    // Platform identifiers, the system folder and this program's own bundle are never offered for removal.
    bool isProtected() const;
    // Whether some running process's executable lies inside a bundle with this identifier.
    bool isRunning() const;
    // Removed by its manager rather than moved to the Trash.
    bool isManaged() const {
        return source == AppSource::flatpak || source == AppSource::package || source == AppSource::snap;
    }
};

std::size_t hashValue(const FoundFile& file);
std::size_t hashValue(const AppInfo& app);

template<>
struct std::hash<FoundFile> {
    std::size_t operator()(const FoundFile& file) const { return hashValue(file); }
};
template<>
struct std::hash<AppInfo> {
    std::size_t operator()(const AppInfo& app) const { return hashValue(app); }
};
template<>
struct std::hash<CleanCategory> {
    std::size_t operator()(CleanCategory category) const { return category.index(); }
};

// Text of a path for display only; invalid UTF-8 is replaced, never used to find the file again.
QString displayPath(const Path& path);
