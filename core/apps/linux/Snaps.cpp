// Snaps, through snapd's REST API on its unix socket. Only snaps of type "app" are applications:
// bases, core, snapd, kernels and gadgets are the system that applications run on, and removing
// one would break every snap built on it (snapd refuses most of them anyway).
#include "apps/linux/SnapSource.h"

#include "apps/linux/DesktopEntries.h"
#include "apps/linux/Processes.h"
#include "apps/linux/SnapdClient.h"
#include "fs/Paths.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace AppSources {
namespace {

using SnapdClient::Reply;
using SnapdClient::Request;

// An interactive request waits while the administrator reads the polkit dialog.
constexpr std::chrono::minutes kConsentTimeout{5};
// How often a change is asked about, and for how long at most.
constexpr std::chrono::milliseconds kPollInterval{200};
constexpr std::chrono::minutes kChangeTimeout{30};
// Asked to abort, snapd gets this long to undo what it did and say the change is ready.
constexpr std::chrono::seconds kAbortGrace{30};

Path snapFolder(const QString& name) {
    return FileSystem::systemPath("/snap") / name.toStdString();
}

bool isRegularFile(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The AppInfo of one entry of /v2/snaps; none for a snap that is not an application or whose name
// cannot be trusted.
std::optional<AppInfo> appInfo(const QJsonObject& snap) {
    const QString name = snap.value(QStringLiteral("name")).toString();
    if (snap.value(QStringLiteral("type")).toString() != u"app" || !SnapSource::isSnapName(name))
        return std::nullopt;
    AppInfo app;
    app.url = snapFolder(name);
    app.source = AppSource::snap;
    const QString title = snap.value(QStringLiteral("title")).toString().trimmed();
    app.name = title.isEmpty() ? name : title;
    app.bundleID = name;
    app.managerID = name;
    app.version = snap.value(QStringLiteral("version")).toString();
    const double size = snap.value(QStringLiteral("installed-size")).toDouble(-1);
    if (size >= 0 && size < 9.0e18)
        app.size = static_cast<std::int64_t>(size);
    for (const char* icon : {"current/meta/gui/icon.png", "current/meta/gui/icon.svg"}) {
        if (isRegularFile(app.url / icon)) {
            app.icon = app.url / icon;
            break;
        }
    }
    // Its commands and their launchers ("<snap>_<app>.desktop") are the names its files go by; a
    // command is not when an interpreter or another program goes by its name. snapd puts the snap's
    // own commands in /snap/bin.
    const std::string ownCommands = FileSystem::systemPath("/snap/bin").native() + "/";
    const auto isOwnCommand = [&](const Path& command) { return command.native().starts_with(ownCommands); };
    for (const QJsonValue value : snap.value(QStringLiteral("apps")).toArray()) {
        const QJsonObject command = value.toObject();
        const QString commandName = command.value(QStringLiteral("name")).toString();
        if (FileSystem::isPlainName(commandName.toStdString()) && !app.aliases.contains(commandName) &&
            !DesktopEntries::isBorrowedName(commandName, isOwnCommand))
            app.aliases.append(commandName);
        const QString desktopFile = command.value(QStringLiteral("desktop-file")).toString();
        if (!desktopFile.isEmpty() && FileSystem::isPlainName(commandName.toStdString())) {
            const QString id = name + u'_' + commandName;
            if (!app.aliases.contains(id))
                app.aliases.append(id);
        }
    }
    return app;
}

Reply get(const QByteArray& path) {
    Request request;
    request.path = path;
    return SnapdClient::send(request);
}

// The result of a sync reply; empty when the reply is anything else.
QJsonValue syncResult(const Reply& reply) {
    if (reply.status != 200 || reply.body.value(QStringLiteral("type")).toString() != u"sync")
        return {};
    return reply.body.value(QStringLiteral("result"));
}

QString errorMessage(const Reply& reply) {
    const QString message =
        reply.body.value(QStringLiteral("result")).toObject().value(QStringLiteral("message")).toString();
    return message.left(1000);
}

// The change's progress as its tasks tell it: what they have done of their total, summed. -1 while
// no task says.
int percentOf(const QJsonObject& change) {
    double done = 0;
    double total = 0;
    for (const QJsonValue value : change.value(QStringLiteral("tasks")).toArray()) {
        const QJsonObject progress = value.toObject().value(QStringLiteral("progress")).toObject();
        const double taskDone = progress.value(QStringLiteral("done")).toDouble(-1);
        const double taskTotal = progress.value(QStringLiteral("total")).toDouble(-1);
        if (taskDone < 0 || taskTotal <= 0 || taskDone > taskTotal)
            continue;
        done += taskDone;
        total += taskTotal;
    }
    if (total <= 0)
        return -1;
    return static_cast<int>(std::clamp(done * 100.0 / total, 0.0, 100.0));
}

// Asks snapd to abort a change; its tasks then undo what they did and the change ends as "Undone"
// (or "Error"), unless it was past the point where it could stop.
void abortChange(const QByteArray& path) {
    Request abort;
    abort.method = "POST";
    abort.path = path;
    abort.json = R"({"action":"abort"})";
    SnapdClient::send(abort);
}

// How a change ended once snapd says it is ready, following its progress and passing a request to
// stop on as an abort.
ManagerResult changeOutcome(const QString& id, UninstallProgress* progress) {
    const auto start = std::chrono::steady_clock::now();
    auto deadline = start + kChangeTimeout;
    bool aborted = false;
    const QByteArray path = "/v2/changes/" + id.toUtf8();
    while (std::chrono::steady_clock::now() < deadline) {
        const Reply reply = get(path);
        if (!reply.reached)
            return {Removal::failed, QStringLiteral("snapd went away before the removal ended.")};
        const QJsonObject change = syncResult(reply).toObject();
        if (change.isEmpty())
            return {Removal::failed, errorMessage(reply)};
        const QString status = change.value(QStringLiteral("status")).toString();
        if (change.value(QStringLiteral("ready")).toBool()) {
            if (status == u"Done")
                return {Removal::removed, QString()};
            // Undone: every task was rolled back, as an abort does; the snap is as it was.
            if (aborted && (status == u"Undone" || status == u"Hold"))
                return {Removal::cancelled, QString()};
            return {Removal::failed, change.value(QStringLiteral("err")).toString().left(1000)};
        }
        if (progress != nullptr) {
            progress->percent.store(percentOf(change));
            if (!aborted && progress->cancelRequested.load()) {
                aborted = true;
                abortChange(path);
                deadline = std::min(deadline, std::chrono::steady_clock::now() + kAbortGrace);
            }
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    if (aborted)
        return {Removal::failed, QStringLiteral("snapd did not stop the removal when asked to.")};
    return {Removal::failed, QStringLiteral("snapd did not finish the removal in time.")};
}

} // namespace

Source& snapSource() {
    static SnapSource source;
    return source;
}

// A snap name as snapd gives them ("hello-world", "firefox_beta" for a parallel install): lower-case
// letters, digits, '-' and '_' only. The name goes into a URL path and a file system path, so nothing
// else is let through, a '/' or ".." least of all.
bool SnapSource::isSnapName(const QString& name) {
    if (name.isEmpty() || name.size() > 64 || name.startsWith(u'-') || name.startsWith(u'_'))
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_';
    });
}

ManagerResult SnapSource::resultOf(const Reply& reply) {
    if (!reply.reached)
        return {Removal::unavailable, QString()};
    const QString detail = errorMessage(reply);
    const QString kind = reply.body.value(QStringLiteral("result")).toObject().value(QStringLiteral("kind")).toString();
    if (kind == u"snap-not-installed" || kind == u"snap-not-found")
        return {Removal::gone, detail};
    if (kind == u"login-required" || kind == u"auth-cancelled")
        return {Removal::refused, detail};
    // Any other kind, or none: the status says what it can.
    if (reply.status == 404)
        return {Removal::gone, detail};
    if (reply.status == 401 || reply.status == 403)
        return {Removal::refused, detail};
    if (detail.isEmpty())
        return {Removal::failed, QStringLiteral("snapd gave an answer that could not be read.")};
    return {Removal::failed, detail};
}

std::vector<AppInfo> SnapSource::apps() {
    std::vector<AppInfo> result;
    for (const QJsonValue snap : syncResult(get("/v2/snaps")).toArray()) {
        if (std::optional<AppInfo> app = appInfo(snap.toObject()))
            result.push_back(std::move(*app));
    }
    return result;
}

std::optional<AppInfo> SnapSource::find(const QString& text) {
    if (!isSnapName(text))
        return std::nullopt;
    const Reply reply = get("/v2/snaps/" + text.toUtf8());
    std::optional<AppInfo> app = appInfo(syncResult(reply).toObject());
    // snapd answers for the name asked about; anything else is not taken on trust.
    if (!app || app->managerID != text)
        return std::nullopt;
    return app;
}

std::vector<Processes::Process> SnapSource::processes(const AppInfo& app) {
    if (!isSnapName(app.managerID))
        return {};
    // snapd starts every command of a snap in a cgroup of its own, "snap.<name>.<command>-<uuid>.scope"
    // (or "snap.<name>.<service>.service"), which its children inherit and no other program is put
    // in. A program of the snap's own file system is the snap's too, unless it is an interpreter,
    // which runs whatever it is given.
    const std::string prefix = "snap." + app.managerID.toStdString() + ".";
    const std::string folder = snapFolder(app.managerID).native() + "/";
    return Processes::find([&](const Processes::Process& process) {
        if (const std::optional<Path> executable = process.executable();
            executable && executable->native().starts_with(folder) &&
            !DesktopEntries::isInterpreter(executable->filename().native()))
            return true;
        for (const std::string& cgroup : process.cgroups()) {
            const std::size_t slash = cgroup.rfind('/');
            const std::string_view last = std::string_view(cgroup).substr(slash == std::string::npos ? 0 : slash + 1);
            if (last.starts_with(prefix) && last.size() > prefix.size())
                return true;
        }
        return false;
    });
}

Plan SnapSource::plan(const AppInfo& app) {
    if (!isSnapName(app.managerID))
        return {false, QCoreApplication::translate("AppSources", "This is not a snap that snapd knows by name."), {}};
    // Any answer at all says snapd is there to do the removal; it removes the one snap only.
    if (!get("/v2/snaps/" + app.managerID.toUtf8()).reached)
        return {false,
                QCoreApplication::translate("AppSources",
                                            "Snaps cannot be removed from here because snapd is not running."),
                {}};
    return {};
}

ManagerResult SnapSource::uninstall(const AppInfo& app, UninstallProgress* progress) {
    if (!isSnapName(app.managerID))
        return {Removal::failed,
                QCoreApplication::translate("AppSources", "This is not a snap that snapd knows by name.")};
    if (progress != nullptr && progress->cancelRequested.load())
        return {Removal::cancelled, QString()};
    Request removal;
    removal.method = "POST";
    removal.path = "/v2/snaps/" + app.managerID.toUtf8();
    removal.json = R"({"action":"remove"})";
    return runChange(std::move(removal), progress);
}

ManagerResult SnapSource::runChange(Request request, UninstallProgress* progress) {
    request.allowInteraction = true;
    request.timeout = kConsentTimeout;
    const Reply reply = SnapdClient::send(request);
    const QString type = reply.body.value(QStringLiteral("type")).toString();
    if (reply.reached && type == u"async" && reply.status == 202) {
        const QString change = reply.body.value(QStringLiteral("change")).toString();
        // The change's id goes into the next request's path: digits only, as snapd makes them.
        if (change.isEmpty() || change.size() > 20 ||
            !std::all_of(change.begin(), change.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return {Removal::failed, QStringLiteral("snapd gave an answer that could not be read.")};
        return changeOutcome(change, progress);
    }
    if (reply.reached && type != u"error")
        return {Removal::failed, QStringLiteral("snapd gave an answer that could not be read.")};
    return resultOf(reply);
}

QString SnapSource::label(const AppInfo& app) const {
    return QCoreApplication::translate("AppSources", "Snap · %1").arg(app.managerID);
}

QString SnapSource::managerName() const {
    return QStringLiteral("snapd");
}

QString SnapSource::reportName() const {
    return QStringLiteral("snap");
}

OwnedNames SnapSource::ownedNames(const AppInfo& app) const {
    // Its name is snapd's name for it, its folder's in ~/snap, and its launchers' prefix.
    OwnedNames names = managedAppNames(app, true);
    names.snapName = app.managerID;
    return names;
}

} // namespace AppSources
