#pragma once

#include "base/ScanProgress.h"
#include "base/Types.h"

#include <QString>

#include <cstdint>
#include <vector>

// What the application managers keep that no application needs any more: flatpak runtimes and
// extensions that no installed application uses, and the disabled revisions snapd keeps of every snap.
// The System category lists them; only their managers remove them.
namespace SystemPackages {

// What a manager answered when asked to remove one thing.
struct Outcome {
    bool removed = false;
    // The administrator (polkit) was asked and said no, or the question was dismissed.
    bool refused = false;
    // The manager's own words when it did not remove it; empty when it did.
    QString message;
};

// A flatpak ref that no installed application uses (libflatpak's list of unused refs), in one
// installation.
struct UnusedRef {
    QString ref;          // "runtime/org.example.Platform/x86_64/23.08"
    QString name;         // "org.example.Platform", what the list shows
    QString installation; // "user", or the system installation's id ("default", ...)
    bool systemInstallation = false;
    Path installationPath; // the installation's folder, which the removal acts on
    Path deployPath;       // the deployed files (the ref's active deploy folder)
    std::int64_t size = 0; // bytes on disk of the deploy folder
};

// Every installation's unused refs, user installation first. Empty when flatpak is not there (its
// module cannot be loaded) or no installation can be read.
std::vector<UnusedRef> unusedFlatpakRefs(ScanProgress* progress = nullptr);

// Removes one unused ref with a flatpak transaction: the user's installation directly, a system one
// through flatpak's system helper (polkit asks). Checks first that the ref is still installed and
// still unused; otherwise removes nothing and says so.
Outcome removeFlatpakRef(const UnusedRef& ref);

// One disabled revision of a snap (snapd keeps the previous ones for a revert).
struct SnapRevision {
    QString name;          // "example-app"
    QString revision;      // "42"
    QString version;       // the version that revision holds
    Path mountPath;        // /snap/<name>/<revision> under the system root
    std::int64_t size = 0; // bytes of the revision's squashfs file (/var/lib/snapd/snaps/<name>_<rev>.snap)
};

// Every snap's disabled revisions, from snapd's API. Empty when snapd cannot be reached.
std::vector<SnapRevision> disabledSnapRevisions(ScanProgress* progress = nullptr);

// Asks snapd to remove one revision (POST /v2/snaps/<name> {"action":"remove","revision":...}), letting
// polkit ask the administrator, and waits for the change. Checks first that the revision is still
// disabled (never the active one).
Outcome removeSnapRevision(const SnapRevision& revision);

} // namespace SystemPackages
