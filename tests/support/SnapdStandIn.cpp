/*
 * Runs a small HTTP server on a unix socket that answers snap listing, removal and change requests
 * in JSON from an in-memory table. The constructor binds the socket and starts one thread, in
 * which serve() waits for connections, answer() reads and records a request, and reply() builds
 * the response. A removal POST queues a change; the snap or revision leaves the table when a later
 * GET of that change finds it finished. The calling thread and the serving thread share the table,
 * the switches, the request log and the changes under m_lock.
 */
#include "SnapdStandIn.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Used for both the HTTP status line and the JSON "status" field, so the two agree for a given
// code. Codes not listed here become "Error".
QByteArray statusText(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 202:
        return "Accepted";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    default:
        return "Error";
    }
}

// The JSON envelope snapd wraps every reply in.
QByteArray envelope(const QString& type, int status, const QJsonValue& result, const QString& change = {}) {
    QJsonObject body{{"type", type},
                     {"status-code", status},
                     {"status", QString::fromLatin1(statusText(status))},
                     {"result", result}};
    // The change id sits beside "result", not inside it, and is left out when empty, so immediate
    // and error replies have no "change" key.
    if (!change.isEmpty())
        body.insert("change", change);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

QByteArray error(int status, const QString& kind, const QString& message) {
    QJsonObject result{{"message", message}};
    // The kind is what tells two replies with the same code apart: a cancelled 403 has
    // "auth-cancelled", a denied 403 has no "kind" key at all.
    if (!kind.isEmpty())
        result.insert("kind", kind);
    return envelope("error", status, result);
}

// One revision of the snap as snapd lists it: the current one, or one it keeps (never active).
QJsonObject snapObject(const SnapdStandIn::Snap& snap, const QString& revision = {}) {
    // An empty revision means the current one. With version 1.0 and current revision 12, asking
    // for revision 11 gives version "1.0~r11" and status "installed".
    const bool current = revision.isEmpty() || revision == snap.revision;
    QJsonArray apps;
    for (const QString& app : snap.apps)
        apps.append(
            QJsonObject{{"snap", snap.name},
                        {"name", app},
                        {"desktop-file", "/var/lib/snapd/desktop/applications/" + snap.name + "_" + app + ".desktop"}});
    QJsonObject object{{"id", "id-" + snap.name},
                       {"name", snap.name},
                       {"type", snap.type},
                       {"version", current ? snap.version : snap.version + "~r" + revision},
                       {"revision", current ? snap.revision : revision},
                       {"channel", "stable"},
                       {"confinement", "strict"},
                       {"status", current && snap.enabled ? "active" : "installed"},
                       {"installed-size", qint64(snap.installedSize)},
                       {"apps", apps},
                       {"summary", "A stand-in"}};
    if (!snap.title.isEmpty())
        object.insert("title", snap.title);
    return object;
}

// send() may take part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL turns
// a client that has hung up into a false return instead of a SIGPIPE that would end the test
// process.
bool sendAll(int fd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t count =
            ::send(fd, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        sent += count;
    }
    return true;
}

} // namespace

SnapdStandIn::SnapdStandIn(const Path& socket)
    : m_socket(socket) {
    std::error_code ignored;
    std::filesystem::create_directories(socket.parent_path(), ignored);
    // bind() refuses a path that already exists, so a socket file left by an earlier server has to
    // go first.
    std::filesystem::remove(socket, ignored);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room in sun_path for its closing NUL, hence >= and not >. The pipe is
    // made last, so when an earlier check fails there is no pipe to close.
    if (fd < 0 || socket.native().size() >= sizeof address.sun_path || ::pipe(m_wake) != 0) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    std::memcpy(address.sun_path, socket.c_str(), socket.native().size() + 1);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        // m_listener is still -1 here, so isListening() reports the failure. The pipe stays open
        // until the destructor closes it.
        return;
    }
    m_listener = fd;
    // The thread starts last because serve() reads m_listener and m_wake without the lock; both
    // must have their final values by then.
    m_thread = std::thread([this] { serve(); });
}

SnapdStandIn::~SnapdStandIn() {
    // The thread polls the pipe, so it must be joined before the pipe's ends are closed.
    stop();
    for (int fd : m_wake) {
        if (fd >= 0)
            ::close(fd);
    }
}

void SnapdStandIn::stop() {
    // A second call finds no joinable thread, no listener and no held connections, so calling
    // stop() and then destroying the object is fine.
    if (m_thread.joinable()) {
        const char byte = 0;
        (void)::write(m_wake[1], &byte, 1);
        // Joining comes before closing the listener, so that the thread cannot poll a descriptor
        // number that is closed or already reused. It must also come before taking m_lock, which
        // the thread may need to finish its current request.
        m_thread.join();
    }
    if (m_listener >= 0)
        ::close(m_listener);
    m_listener = -1;
    const std::lock_guard<std::mutex> lock(m_lock);
    // A client still waiting on a silent connection sees the end of the stream now.
    for (int fd : m_held)
        ::close(fd);
    m_held.clear();
}

void SnapdStandIn::setSnaps(std::vector<Snap> snaps) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_snaps = std::move(snaps);
}

void SnapdStandIn::setRemoval(Removal removal) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_removal = removal;
}

void SnapdStandIn::setChunked(bool chunked) {
    const std::lock_guard<std::mutex> lock(m_lock);
    m_chunked = chunked;
}

void SnapdStandIn::setRawReply(QByteArray raw) {
    const std::lock_guard<std::mutex> lock(m_lock);
    // An empty array switches back to normal replies, because answer() calls reply() when there
    // are no raw bytes.
    m_raw = std::move(raw);
}

void SnapdStandIn::setSilent(bool silent) {
    const std::lock_guard<std::mutex> lock(m_lock);
    // Turning silence off affects later requests; connections already held stay unanswered until
    // stop() closes them.
    m_silent = silent;
}

void SnapdStandIn::finishChanges() {
    const std::lock_guard<std::mutex> lock(m_lock);
    // Looks made while a change was held were not counted, so after this its first GET still says
    // "Doing" and the second says "Done".
    for (Change& change : m_changes)
        change.held = false;
}

std::vector<SnapdStandIn::Seen> SnapdStandIn::requests() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    // Returns a copy made under the lock, since the serving thread may append while the caller
    // reads.
    return m_requests;
}

QStringList SnapdStandIn::revisions(const QString& name) const {
    const std::lock_guard<std::mutex> lock(m_lock);
    for (const Snap& snap : m_snaps) {
        if (snap.name == name)
            return QStringList{snap.revision} + snap.disabledRevisions;
    }
    return {};
}

QStringList SnapdStandIn::installed() const {
    const std::lock_guard<std::mutex> lock(m_lock);
    QStringList names;
    for (const Snap& snap : m_snaps)
        names.append(snap.name);
    return names;
}

void SnapdStandIn::serve() {
    for (;;) {
        pollfd fds[2] = {{m_listener, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        // Waits without a time limit; a failed poll, such as one interrupted by a signal, is tried
        // again.
        if (::poll(fds, 2, -1) < 0)
            continue;
        // The wake pipe is checked before the listener, so stop() wins over a connection that is
        // waiting. The byte is not read, as one wake-up ends the thread.
        if (fds[1].revents != 0)
            return;
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection >= 0)
            answer(connection);
    }
}

void SnapdStandIn::answer(int connection) {
    // A client that sends nothing does not hold the stand-in up for long.
    timeval timeout{2, 0};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    QByteArray raw;
    char buffer[4096];
    qsizetype headerEnd = -1;
    qsizetype length = 0;
    for (;;) {
        // The request is complete once the headers, the four bytes of the blank line and the
        // announced body are in. With the separator at 50 and a 19-byte body such as
        // {"action":"remove"}, that is 73 bytes.
        if (headerEnd >= 0 && raw.size() >= headerEnd + 4 + length)
            break;
        const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
        // The client closed, the read failed or two seconds passed without data; the request is
        // then handled with what has arrived.
        if (count <= 0)
            break;
        raw.append(buffer, count);
        // Searches everything received so far, not just the new bytes, so a separator split across
        // two reads is still found.
        if (headerEnd < 0 && (headerEnd = raw.indexOf("\r\n\r\n")) >= 0) {
            for (const QByteArray& line : raw.first(headerEnd).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
        }
    }
    Seen seen;
    // Without a complete header, all fields of the request stay empty; it is still recorded, and
    // reply() answers it with 404.
    if (headerEnd >= 0) {
        const QList<QByteArray> lines = raw.first(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
        seen.method = requestLine.value(0);
        seen.path = requestLine.value(1);
        seen.headers = raw.first(headerEnd).mid(lines.first().size() + 1);
        seen.body = raw.mid(headerEnd + 4, length);
    }
    QByteArray bytes;
    {
        // The lock ends with this block because reply() takes the same mutex, which is not
        // recursive; holding it on would deadlock. It also keeps a slow client from blocking the
        // test's calls during the send.
        const std::lock_guard<std::mutex> lock(m_lock);
        m_requests.push_back(seen);
        if (m_silent) {
            // The descriptor now belongs to m_held, so it must not be closed here.
            m_held.push_back(connection);
            return;
        }
        bytes = m_raw;
    }
    if (bytes.isEmpty())
        bytes = reply(seen);
    sendAll(connection, bytes);
    ::close(connection);
}

QByteArray SnapdStandIn::reply(const Seen& request) {
    // Held for the whole reply, so the iterators from snapNamed and the reference into m_changes
    // stay valid.
    const std::lock_guard<std::mutex> lock(m_lock);
    int status = 200;
    QByteArray body;
    const auto snapNamed = [&](const QString& name) {
        return std::find_if(m_snaps.begin(), m_snaps.end(), [&](const Snap& snap) { return snap.name == name; });
    };
    const QString target = QString::fromUtf8(request.path);
    const QString path = target.section(u'?', 0, 0);
    // Without a question mark this section is empty, and so are the query values read below.
    const QUrlQuery query(target.section(u'?', 1));
    if (request.method == "GET" && path == u"/v2/snaps") {
        const bool all = query.queryItemValue("select") == u"all";
        const QStringList wanted = query.queryItemValue("snaps").split(u',', Qt::SkipEmptyParts);
        QJsonArray snaps;
        for (const Snap& snap : m_snaps) {
            // No "snaps" parameter means no filter; names that are not in the table are skipped
            // without an error.
            if (!wanted.isEmpty() && !wanted.contains(snap.name))
                continue;
            snaps.append(snapObject(snap));
            for (const QString& revision : all ? snap.disabledRevisions : QStringList())
                snaps.append(snapObject(snap, revision));
        }
        body = envelope("sync", 200, snaps);
    } else if (request.method == "GET" && path.startsWith(u"/v2/snaps/")) {
        const auto snap = snapNamed(path.mid(10));
        if (snap == m_snaps.end()) {
            status = 404;
            body = error(404, "snap-not-found", "snap not installed");
        } else {
            body = envelope("sync", 200, snapObject(*snap));
        }
    } else if (request.method == "POST" && path.startsWith(u"/v2/snaps/")) {
        const QString name = path.mid(10);
        // A body that is not valid JSON gives an empty object, and so ends as an unknown action.
        const QJsonObject action = QJsonDocument::fromJson(request.body).object();
        const QString revision = action.value("revision").toString();
        const auto snap = snapNamed(name);
        // The order of these checks decides which error wins: an unknown snap gets 400 even when
        // removals are set to be refused, and the active-revision check comes after the refusals.
        if (action.value("action").toString() != u"remove") {
            status = 400;
            body = error(400, "", "unknown action");
        } else if (snap == m_snaps.end() ||
                   (!revision.isEmpty() && revision != snap->revision && !snap->disabledRevisions.contains(revision))) {
            status = 400;
            body = error(400, "snap-not-installed", "snap \"" + name + "\" is not installed");
        } else if (m_removal == Removal::refused) {
            status = 401;
            body = error(401, "login-required", "access denied");
        } else if (m_removal == Removal::cancelled) {
            status = 403;
            body = error(403, "auth-cancelled", "cancelled");
        } else if (m_removal == Removal::denied) {
            status = 403;
            body = error(403, "", "access denied");
        } else if (revision == snap->revision && !snap->disabledRevisions.isEmpty()) {
            // With current revision 12 and 11 still kept, removing 12 by number fails, while
            // naming no revision removes the whole snap.
            status = 400;
            body = error(400, "", "cannot remove active revision " + revision + " of snap \"" + name + "\"");
        } else {
            // The current revision when it is the only one is the whole snap.
            m_changes.push_back({name, revision == snap->revision ? QString() : revision, m_removal != Removal::fails,
                                 0, m_removal == Removal::held, false});
            status = 202;
            // The id is the count after the push, so the first change is "1" at index 0. Entries
            // are not erased, which keeps earlier ids valid.
            body = envelope("async", 202, QJsonValue(), QString::number(m_changes.size()));
        }
    } else if (path.startsWith(u"/v2/changes/") && (request.method == "GET" || request.method == "POST")) {
        bool ok = false;
        const qsizetype id = path.mid(12).toLongLong(&ok);
        const QJsonObject action = QJsonDocument::fromJson(request.body).object();
        if (!ok || id < 1 || id > qsizetype(m_changes.size())) {
            status = 404;
            body = error(404, "", "cannot find change with id \"" + path.mid(12) + "\"");
        } else if (request.method == "POST" && action.value("action").toString() != u"abort") {
            status = 400;
            body = error(400, "", "change action \"" + action.value("action").toString() + "\" is unsupported");
        } else {
            Change& change = m_changes[std::size_t(id - 1)];
            if (request.method == "POST") {
                // The abort is just noted; its own reply still says "Doing", and the next GET
                // reports "Undone".
                change.aborted = true;
            } else if (!change.held || change.aborted) {
                ++change.polls;
            }
            // Busy at the first look, finished at the second; a held change stays busy until let go
            // or aborted, and an aborted one is undone at the next look.
            const bool ready = request.method == "GET" && (change.aborted || (!change.held && change.polls > 1));
            // The order matters: an aborted change reads "Undone" even if it would have succeeded.
            const QString state = !ready            ? QStringLiteral("Doing")
                                  : change.aborted  ? QStringLiteral("Undone")
                                  : change.succeeds ? QStringLiteral("Done")
                                                    : QStringLiteral("Error");
            // Two tasks: the first done, the second half way (2 of 4 units), or all done once ready.
            const QJsonArray tasks{
                QJsonObject{{"kind", "stop-snap-services"},
                            {"status", "Done"},
                            {"progress", QJsonObject{{"label", ""}, {"done", 1}, {"total", 1}}}},
                QJsonObject{{"kind", "remove-snap"},
                            {"status", ready ? state : QStringLiteral("Doing")},
                            {"progress", QJsonObject{{"label", ""}, {"done", ready ? 3 : 1}, {"total", 3}}}},
            };
            QJsonObject result{{"id", QString::number(id)},
                               {"kind", "remove-snap"},
                               {"summary", "Remove \"" + change.snap + "\" snap"},
                               {"ready", ready},
                               {"status", state},
                               {"tasks", tasks}};
            // A failed change is still an HTTP 200 "sync" reply; the failure shows in its "Error"
            // status and this "err" text.
            if (ready && !change.aborted && !change.succeeds)
                result.insert("err", "cannot perform the following tasks:\n- Remove data for snap \"" + change.snap +
                                         "\" (boom)");
            if (ready && !change.aborted && change.succeeds) {
                // The table changes during this look, so until then the snap is still listed.
                // Looking again finds nothing left to remove and does no harm.
                if (const auto snap = snapNamed(change.snap); snap != m_snaps.end() && change.revision.isEmpty())
                    m_snaps.erase(snap);
                else if (snap != m_snaps.end())
                    snap->disabledRevisions.removeAll(change.revision);
            }
            body = envelope("sync", 200, result);
        }
    } else {
        status = 404;
        body = error(404, "", "not found");
    }

    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + statusText(status) +
                      "\r\nContent-Type: application/json\r\nDate: Mon, 01 Jan 2024 00:00:00 GMT\r\n";
    if (!m_chunked)
        return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    // Chunks of a few hundred bytes, the last with a chunk extension, then the empty chunk.
    QByteArray chunked = head + "Transfer-Encoding: chunked\r\n\r\n";
    // A 700-byte body goes out as chunks of 300, 300 and 100 bytes with the hexadecimal sizes 12c,
    // 12c and 64, the last written as "64;last=1".
    for (qsizetype at = 0; at < body.size(); at += 300) {
        const QByteArray piece = body.mid(at, 300);
        chunked +=
            QByteArray::number(piece.size(), 16) + (at + 300 >= body.size() ? ";last=1" : "") + "\r\n" + piece + "\r\n";
    }
    return chunked + "0\r\n\r\n";
}
