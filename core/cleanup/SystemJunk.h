#pragma once

#include "base/Models.h"
#include "base/ScanProgress.h"

#include <QString>

#include <cstdint>
#include <vector>

// The System category: what the system keeps that can go (the package manager's downloaded packages,
// the system journal's archived files, crash reports, application runtimes and revisions nothing uses
// any more). Each is removed by the system's own tool, asking for the administrator's permission
// through polkit where the system's files are touched; nothing is ever run as root by this program.
// Stateless; safe on any thread.
namespace SystemJunk {

// The headings the category's items are listed under.
QString packageDownloadsGroup();
QString journalGroup();
QString crashReportsGroup();
QString runtimesGroup();
QString snapRevisionsGroup();

// The category's items, largest first, each measured, noted with what will act on it, and marked
// when it needs the administrator's permission.
std::vector<FoundFile> scan(ScanProgress* progress = nullptr);

// Who acts on an item.
enum class Actor : std::uint8_t {
    trash,         // the user's own file, moved to the Trash
    packages,      // the package manager's own cleaning, as the administrator
    journal,       // the journal's own vacuum, as the administrator
    administrator, // a file removed as the administrator
    flatpak,       // Flatpak removes it
    snapd,         // snapd removes it
};

// Why an item stayed.
enum class Failure : std::uint8_t {
    refused,     // the administrator's permission was not given (declined, dismissed, or nobody to ask)
    changed,     // it is no longer what was listed: gone, replaced, or in use again
    unavailable, // the tool that removes it is not there
    failed,      // the tool tried and did not remove it
};

struct ItemFailure {
    Path item;
    Actor actor = Actor::administrator;
    Failure failure = Failure::failed;
    QString message; // the tool's own words, when it gave any
    friend bool operator==(const ItemFailure&, const ItemFailure&) = default;
};

struct Removal {
    // removed and failed in the order the items were given; `freed` counts the bytes that really went
    // (for a cleaning or a vacuum: what the folder held before less what it holds after). `trashed` is
    // filled only when every removed item went to the Trash.
    RemovalResult result;
    // One entry per failed item, in the order of result.failed.
    std::vector<ItemFailure> failures;
    // How many of the removed items went to the Trash (the user's own crash reports).
    int movedToTrash = 0;
    friend bool operator==(const Removal&, const Removal&) = default;
};

// Removes the items (as listed by scan()), each only when it is still the thing listed: found again in
// a fresh look (the same folder, file, ref or revision). The user's own items go first; once the
// administrator refuses, nothing more is asked and the other items that need permission stay too.
Removal remove(const std::vector<FoundFile>& items);

} // namespace SystemJunk
