#pragma once

#include "base/Types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// A stand-in for snapd: snapd cannot run in a test, so this small server answers on a unix socket in
// the sandbox's system root the way snapd's REST API documents it (replies of type "sync", "async"
// or "error" with "status-code" and "result"), for GET /v2/snaps (with select=all, every revision
// kept, and snaps=<names>), GET /v2/snaps/<name>, POST /v2/snaps/<name> {"action":"remove"} (with
// "revision", that revision alone), GET /v2/changes/<id> (with its tasks' progress) and
// POST /v2/changes/<id> {"action":"abort"}. What it answers comes from a
// table the test sets. It serves on a thread of its own, so that the blocking client can talk to it.
class SnapdStandIn final {
public:
    struct Snap {
        QString name;
        QString type = QStringLiteral("app");
        QString title = {};
        QString version = QStringLiteral("1.0");
        std::int64_t installedSize = 0;
        QStringList apps = {};                   // its commands, each with a desktop file
        QString revision = QStringLiteral("12"); // the current revision
        // The earlier revisions snapd keeps (listed only with select=all, status "installed").
        QStringList disabledRevisions = {};
        // False: the snap was disabled, and its current revision is not active either.
        bool enabled = true;
    };
    // How a removal goes.
    enum class Removal : std::uint8_t {
        done,      // an async change that ends "Done" (the snap leaves the table)
        fails,     // an async change that ends "Error"
        refused,   // 401, kind "login-required"
        cancelled, // 403, kind "auth-cancelled": the polkit dialog was dismissed
        denied,    // 403 "access denied", no kind: polkit said no
        held,      // an async change that stays "Doing", its tasks half done, until finishChanges() (then
                   // it ends "Done") or an abort (then it ends "Undone" and the snap stays)
    };
    // A request as it arrived.
    struct Seen {
        QByteArray method;
        QByteArray path;
        QByteArray headers; // the header lines, as sent
        QByteArray body;
    };

    // Listens on `socket` (its folder is made) until stop() or destruction.
    explicit SnapdStandIn(const Path& socket);
    ~SnapdStandIn();
    SnapdStandIn(const SnapdStandIn&) = delete;
    SnapdStandIn& operator=(const SnapdStandIn&) = delete;

    bool isListening() const { return m_listener >= 0; }
    // Stops serving and closes the socket; the socket file stays, as snapd's does when it dies.
    void stop();

    void setSnaps(std::vector<Snap> snaps);
    void setRemoval(Removal removal);
    // Every reply goes out in chunked transfer coding.
    void setChunked(bool chunked);
    // Every reply is these bytes exactly, whatever was asked (a malformed or oversized reply).
    void setRawReply(QByteArray raw);
    // Connections are accepted and never answered.
    void setSilent(bool silent);

    // Lets every held change end "Done" at the next look.
    void finishChanges();

    std::vector<Seen> requests() const;
    QStringList installed() const;
    // Every revision of the snap still kept, the current one first; empty when it is not installed.
    QStringList revisions(const QString& name) const;

private:
    void serve();
    void answer(int connection);
    QByteArray reply(const Seen& request);

    Path m_socket;
    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;

    mutable std::mutex m_lock;
    std::vector<Snap> m_snaps;
    Removal m_removal = Removal::done;
    bool m_chunked = false;
    QByteArray m_raw;
    bool m_silent = false;
    std::vector<int> m_held; // connections a silent stand-in keeps open
    std::vector<Seen> m_requests;
    struct Change {
        QString snap;
        QString revision; // empty: the whole snap
        bool succeeds = true;
        int polls = 0;
        bool held = false;
        bool aborted = false;
    };
    std::vector<Change> m_changes; // id - 1 is the index
};
