/*
 * Lists and removes what flatpak and snapd no longer need: flatpak refs through a module loaded on
 * demand, snap revisions through requests to snapd. Listings come back empty when a manager is
 * absent or the scan is cancelled. A snap revision is offered only when the snap's current
 * revision is known and differs, and that is asked again right before removal. Whatever the
 * manager answers is reduced to one Outcome: removed, refused, or neither with a message for the
 * user.
 */
#include "cleanup/linux/SystemPackages.h"

#include "apps/linux/Modules.h"
#include "apps/linux/SnapSource.h"
#include "apps/linux/SnapdClient.h"
#include "fs/Disk.h"
#include "fs/Paths.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <map>
#include <sys/stat.h>

namespace SystemPackages {
namespace {

using AppSources::ManagerResult;
using AppSources::Removal;
using AppSources::SnapSource;

// Follows links, so a folder reached through one counts.
bool isFolder(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether a folder holds anything at all; one that cannot be read may.
bool holdsAnything(const Path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    // A missing folder holds nothing. With any other error, such as no permission, the answer is
    // yes, so that the caller does not rule out what it could not see.
    if (dir == nullptr)
        return errno != ENOENT && errno != ENOTDIR;
    bool any = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name(entry->d_name);
        // readdir also gives the folder itself and its parent, which an empty folder has too.
        if (name != "." && name != "..") {
            any = true;
            break;
        }
    }
    ::closedir(dir);
    return any;
}

// A variable that is set but empty counts as not set.
Path fromEnvironment(const char* variable, const Path& otherwise) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0' ? Path(value) : otherwise;
}

// No installation libflatpak would read has a runtime/ folder, so none has an unused runtime: then the
// flatpak module (and the dozens of libraries it maps) is not loaded for nothing.
bool noFlatpakRuntimeInstalled() {
    // Answers true only when each place has been ruled out, since a wrong true would hide unused
    // runtimes, while a wrong false merely loads the module. The user's installation is looked at
    // first.
    if (isFolder(fromEnvironment("FLATPAK_USER_DIR",
                                 FileSystem::xdgBaseFolder("XDG_DATA_HOME", ".local/share") / "flatpak") /
                 "runtime"))
        return false;
    // With a made-up root, the system installation is looked for under that root alone, and the
    // variables naming the running system's folders are ignored.
    const char* root = std::getenv("BRINDLEWICK_SYSTEM_ROOT");
    if (root != nullptr && *root != '\0')
        return !isFolder(FileSystem::systemPath("/var/lib/flatpak") / "runtime");
    // Files in installations.d can define further system installations in other places, so as soon
    // as there is one, nothing can be ruled out here.
    return !isFolder(fromEnvironment("FLATPAK_SYSTEM_DIR", "/var/lib/flatpak") / "runtime") &&
           !holdsAnything(fromEnvironment("FLATPAK_CONFIG_DIR", "/etc/flatpak") / "installations.d");
}

// Prefers the manager's own words and falls back to a general message when it gave none. whenGone
// comes from the caller, as the wording differs between refs, snaps and revisions.
Outcome outcomeOf(const ManagerResult& result, const QString& whenGone) {
    switch (result.status) {
    case Removal::removed:
        return {.removed = true, .refused = false, .message = QString()};
    case Removal::refused:
        return {.removed = false,
                .refused = true,
                .message = result.detail.isEmpty() ? QCoreApplication::translate(
                                                         "SystemPackages", "The administrator's consent was not given.")
                                                   : result.detail};
    // Something already gone is not counted as removed, so no freed space is claimed for it.
    case Removal::gone:
        return {.removed = false, .refused = false, .message = whenGone};
    case Removal::unavailable:
        return {.removed = false,
                .refused = false,
                .message = result.detail.isEmpty()
                               ? QCoreApplication::translate("SystemPackages", "Its manager cannot be reached.")
                               : result.detail};
    case Removal::cancelled:
        return {.removed = false,
                .refused = false,
                .message = QCoreApplication::translate("SystemPackages", "The removal was cancelled.")};
    // Leaves the switch for the general failure below, which also covers a value that no case
    // names.
    case Removal::failed:
        break;
    }
    return {.removed = false,
            .refused = false,
            .message = result.detail.isEmpty()
                           ? QCoreApplication::translate("SystemPackages", "Its manager could not remove it.")
                           : result.detail};
}

// snapd's revisions: a number, or "x" and a number for a snap installed from a file. The revision goes
// into a file name and a request, so nothing else is let through.
bool isRevision(const QString& revision) {
    // "42" and "x3" pass; "x", "4a" and an empty text do not.
    const QStringView digits = revision.startsWith(u'x') ? QStringView(revision).mid(1) : QStringView(revision);
    // all_of is true for an empty range, so a lone "x" has to be caught by the isEmpty test.
    return !digits.isEmpty() && digits.size() <= 19 &&
           std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// snapd gives revisions as text, though older versions gave numbers.
QString revisionOf(const QJsonObject& snap) {
    const QJsonValue value = snap.value(QStringLiteral("revision"));
    if (value.isDouble())
        return QString::number(value.toInteger());
    // Any other kind of value gives an empty text, which isRevision turns down.
    return value.toString();
}

SnapdClient::Reply get(const QByteArray& path) {
    SnapdClient::Request request;
    request.path = path;
    return SnapdClient::send(request);
}

// The result array or object of a sync reply; null when the reply is anything else.
QJsonValue syncResult(const SnapdClient::Reply& reply) {
    // A null result turns into an empty array or object, so callers can walk or test it without
    // looking at the reply first.
    if (reply.status != 200 || reply.body.value(QStringLiteral("type")).toString() != u"sync")
        return {};
    return reply.body.value(QStringLiteral("result"));
}

// Revision 42 of foo is foo_42.snap. Both parts become a file name, so they must have passed
// isSnapName and isRevision.
Path snapFile(const QString& name, const QString& revision) {
    return FileSystem::systemPath("/var/lib/snapd/snaps") /
           (name + u'_' + revision + QStringLiteral(".snap")).toStdString();
}

bool revisionLess(const SnapRevision& a, const SnapRevision& b) {
    if (a.name != b.name)
        return a.name < b.name;
    // The shorter revision comes first, which puts "9" before "10"; comparing the text alone would
    // turn them round.
    if (a.revision.size() != b.revision.size())
        return a.revision.size() < b.revision.size();
    return a.revision < b.revision;
}

} // namespace

std::vector<UnusedRef> unusedFlatpakRefs(ScanProgress* progress) {
    // The cheap look at the folders comes before Modules::flatpak(), which would load the module.
    if (isCancelled(progress) || noFlatpakRuntimeInstalled())
        return {};
    Modules::FlatpakModule* module = Modules::flatpak();
    if (module == nullptr)
        return {};
    const std::vector<Modules::UnusedFlatpakRef> listed = module->unusedRefs();
    std::vector<Path> deploys;
    deploys.reserve(listed.size());
    for (const Modules::UnusedFlatpakRef& ref : listed)
        deploys.push_back(ref.deployPath);
    // All folders are measured in one call, and sizes are matched to refs by position. Should
    // fewer sizes come back, the remaining refs get 0.
    const std::vector<std::int64_t> sizes = Disk::sizes(deploys, progress);
    std::vector<UnusedRef> refs;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const Modules::UnusedFlatpakRef& ref = listed[i];
        refs.push_back({.ref = ref.ref,
                        .name = ref.name,
                        .installation = ref.installationId,
                        .systemInstallation = ref.systemInstallation,
                        .installationPath = ref.installation,
                        .deployPath = ref.deployPath,
                        .size = i < sizes.size() ? sizes[i] : 0});
    }
    return refs;
}

// Needs the ref and its installation's path, as both go to the module; a ref without either is
// turned down before the module is loaded.
Outcome removeFlatpakRef(const UnusedRef& ref) {
    if (ref.ref.isEmpty() || ref.installationPath.empty())
        return {.removed = false,
                .refused = false,
                .message = QCoreApplication::translate("SystemPackages", "It is not a flatpak runtime or extension.")};
    Modules::FlatpakModule* module = Modules::flatpak();
    if (module == nullptr)
        return {.removed = false,
                .refused = false,
                .message = QCoreApplication::translate("SystemPackages", "Flatpak cannot be asked on this computer.")};
    return outcomeOf(module->removeUnusedRef(ref.installationPath, ref.ref),
                     QCoreApplication::translate("SystemPackages", "It is no longer installed."));
}

std::vector<SnapRevision> disabledSnapRevisions(ScanProgress* progress) {
    if (isCancelled(progress))
        return {};
    // Each snap's current revision, active or not (a disabled snap's too): that one is never offered.
    std::map<QString, QString> current;
    const SnapdClient::Reply snaps = get("/v2/snaps");
    // With no snapd to answer there are no revisions to offer, which is not an error.
    if (!snaps.reached)
        return {};
    for (const QJsonValue value : syncResult(snaps).toArray()) {
        const QJsonObject snap = value.toObject();
        const QString name = snap.value(QStringLiteral("name")).toString();
        const QString revision = revisionOf(snap);
        // A snap with an odd name or revision stays out of the map, and the loop below then offers
        // none of its revisions: without a known current one, nothing could be told apart from it.
        if (SnapSource::isSnapName(name) && isRevision(revision))
            current.emplace(name, revision);
    }
    if (current.empty() || isCancelled(progress))
        return {};
    std::vector<SnapRevision> revisions;
    // The second request asks for every revision snapd keeps, the current ones among them.
    for (const QJsonValue value : syncResult(get("/v2/snaps?select=all")).toArray()) {
        const QJsonObject snap = value.toObject();
        const QString name = snap.value(QStringLiteral("name")).toString();
        const QString revision = revisionOf(snap);
        const auto known = current.find(name);
        // With foo at 42 and snapd keeping 41 and 42, only 41 gets through. The status is tested
        // as well, since the snap may have been refreshed between the two requests.
        if (known == current.end() || !isRevision(revision) || revision == known->second ||
            snap.value(QStringLiteral("status")).toString() == u"active")
            continue;
        SnapRevision found{.name = name,
                           .revision = revision,
                           .version = snap.value(QStringLiteral("version")).toString(),
                           .mountPath = FileSystem::systemPath("/snap") / name.toStdString() / revision.toStdString(),
                           .size = Disk::fileSize(snapFile(name, revision))};
        // When the snap file gives no size, snapd's own figure is used. It arrives as a double, so
        // the range is checked before the cast, and 0 remains if it does not fit.
        if (found.size == 0) {
            const double size = snap.value(QStringLiteral("installed-size")).toDouble(0);
            if (size > 0 && size < 9.0e18)
                found.size = static_cast<std::int64_t>(size);
        }
        if (progress != nullptr)
            progress->add(1, found.size);
        // Keeps a revision that snapd lists twice from being offered twice.
        if (std::none_of(revisions.begin(), revisions.end(),
                         [&](const SnapRevision& seen) { return seen.name == name && seen.revision == revision; }))
            revisions.push_back(std::move(found));
    }
    // Gives an order that does not depend on how snapd sorted its answer.
    std::sort(revisions.begin(), revisions.end(), revisionLess);
    return revisions;
}

Outcome removeSnapRevision(const SnapRevision& revision) {
    // The name becomes part of the request's path and the revision part of its body, so both are
    // checked before anything is sent.
    if (!SnapSource::isSnapName(revision.name) || !isRevision(revision.revision))
        return {.removed = false,
                .refused = false,
                .message = QCoreApplication::translate("SystemPackages", "This is not a revision snapd knows.")};
    // Asked afresh: the revision in use now is never removed, nor one snapd no longer keeps.
    const QByteArray name = revision.name.toUtf8();
    const SnapdClient::Reply snap = get("/v2/snaps/" + name);
    if (!snap.reached)
        return {.removed = false,
                .refused = false,
                .message = QCoreApplication::translate("SystemPackages", "snapd is not running.")};
    const QJsonObject currentSnap = syncResult(snap).toObject();
    // No usable answer, or one about another snap: the reply itself then decides what the user is
    // told, such as that the snap is gone.
    if (currentSnap.isEmpty() || currentSnap.value(QStringLiteral("name")).toString() != revision.name)
        return outcomeOf(SnapSource::resultOf(snap),
                         QCoreApplication::translate("SystemPackages", "The snap is no longer installed."));
    const QString current = revisionOf(currentSnap);
    // A current revision that cannot be read is treated like the one in use: without it there is
    // no telling whether this one may go.
    if (!isRevision(current) || current == revision.revision)
        return {.removed = false,
                .refused = false,
                .message = QCoreApplication::translate("SystemPackages", "It is the revision in use; snapd keeps it.")};
    bool kept = false;
    // Looks for this very revision among those kept. If snapd calls it active, the removal stops
    // even though the first answer named another as current.
    for (const QJsonValue value : syncResult(get("/v2/snaps?select=all&snaps=" + name)).toArray()) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QStringLiteral("name")).toString() != revision.name || revisionOf(entry) != revision.revision)
            continue;
        if (entry.value(QStringLiteral("status")).toString() == u"active")
            return {.removed = false,
                    .refused = false,
                    .message =
                        QCoreApplication::translate("SystemPackages", "It is the revision in use; snapd keeps it.")};
        kept = true;
    }
    if (!kept)
        return {.removed = false,
                .refused = false,
                .message = QCoreApplication::translate("SystemPackages", "snapd no longer keeps this revision.")};
    SnapdClient::Request removal;
    removal.method = "POST";
    removal.path = "/v2/snaps/" + name;
    // The revision must be in the body: snapd takes a remove request without one as removing the
    // whole snap. For revision 41 it says action "remove", revision "41".
    removal.json = QJsonDocument(QJsonObject{{QStringLiteral("action"), QStringLiteral("remove")},
                                             {QStringLiteral("revision"), revision.revision}})
                       .toJson(QJsonDocument::Compact);
    return outcomeOf(SnapSource::runChange(std::move(removal), nullptr),
                     QCoreApplication::translate("SystemPackages", "snapd no longer keeps this revision."));
}

} // namespace SystemPackages
