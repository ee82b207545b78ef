/*
 * Sends one HTTP request over a unix socket and reads the reply until it is known to be whole.
 * send() drives it: connectTo() and sendAll() first, then a receive loop that gathers everything
 * in one buffer, has parseHead() find the head once, and from then on asks body() after each read
 * whether the reply is complete. The socket is non-blocking; waitFor() waits for it to be ready,
 * and all steps share the one deadline set when send() starts. Without a whole reply the status
 * stays 0, and `reached` stays false when no connection was made.
 */
#include "apps/linux/SnapdClient.h"

#include "fs/Paths.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace SnapdClient {
namespace {

using Clock = std::chrono::steady_clock;

// The list of every installed snap is the largest reply asked for: a few kilobytes a snap.
constexpr qsizetype kReplyBytes = 8 * 1024 * 1024;
// Status line and headers.
constexpr qsizetype kHeaderBytes = 64 * 1024;

class Descriptor final {
public:
    explicit Descriptor(int fd)
        : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Hands the descriptor to the caller, who must close it; the destructor then finds -1.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Rounds down, so less than a millisecond left counts as none. The cap keeps the value within an
// int; a five-minute wait is simply made of several polls in waitFor().
int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

// Waits until the descriptor is ready for `events`; false at the deadline or on an error.
bool waitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const int wait = millisecondsUntil(deadline);
        if (wait == 0)
            return false;
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, wait);
        // An error or hang-up on the socket counts as ready too: the send or recv that follows
        // reports it.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// A connected socket, or -1 when nobody listens there. A path too long for a socket address is
// reached through its folder's descriptor.
int connectTo(const Path& path, Clock::time_point deadline) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    Descriptor socket(fd);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string name = path.native();
    std::optional<Descriptor> folder;
    // `>=` keeps a byte for the terminator: with the 108 bytes Linux gives sun_path, a name of 107
    // still fits. A longer one becomes something like /proc/self/fd/7/name, and `folder` has to
    // stay open until connect() has followed it.
    if (name.size() >= sizeof address.sun_path) {
        folder.emplace(::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder->get() < 0)
            return -1;
        name = "/proc/self/fd/" + std::to_string(folder->get()) + "/" + path.filename().native();
        if (name.size() >= sizeof address.sun_path)
            return -1;
    }
    std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
    for (;;) {
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            break;
        // A full backlog answers EAGAIN on a unix socket: try again shortly, until the deadline.
        if (errno == EAGAIN && millisecondsUntil(deadline) > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (errno == EINTR)
            continue;
        return -1;
    }
    return socket.release();
}

bool sendAll(int fd, const QByteArray& bytes, Clock::time_point deadline) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a connection closed by the other side into an error here, instead of
        // a SIGPIPE that would by default end the whole process.
        const ssize_t count =
            ::send(fd, bytes.constData() + sent, static_cast<std::size_t>(bytes.size() - sent), MSG_NOSIGNAL);
        if (count > 0) {
            sent += count;
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    return true;
}

// `incomplete` is the default, so an empty Parsed tells send() to read on.
enum class Framing : std::uint8_t { incomplete, complete, malformed };
struct Parsed {
    Framing framing = Framing::incomplete;
    int status = 0;
    QByteArray body;
};

// Undoes chunked transfer coding as far as the bytes go.
Parsed unchunked(QByteArrayView bytes, bool ended) {
    Parsed parsed;
    qsizetype at = 0;
    for (;;) {
        // In "5\r\nhello\r\n0\r\n\r\n" the first size line ends at 1, so the data starts at 3 and
        // the next size line at 3 + 5 + 2 = 10, where 0 ends the body. Decoding starts again from
        // the first chunk on each call.
        const qsizetype lineEnd = bytes.indexOf(QByteArrayView("\r\n"), at);
        if (lineEnd < 0)
            return {ended ? Framing::malformed : Framing::incomplete, 0, {}};
        QByteArrayView sizeText = bytes.sliced(at, lineEnd - at);
        if (const qsizetype extension = sizeText.indexOf(';'); extension >= 0)
            sizeText = sizeText.first(extension);
        bool ok = false;
        const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
        // Checked before it is used as an offset: the bound keeps at + size + 2 from overflowing
        // and the decoded body within kReplyBytes.
        if (!ok || size < 0 || size > kReplyBytes || parsed.body.size() + size > kReplyBytes)
            return {Framing::malformed, 0, {}};
        at = lineEnd + 2;
        if (size == 0) {
            // Trailers may follow; nothing in them is needed.
            parsed.framing = Framing::complete;
            return parsed;
        }
        if (bytes.size() < at + size + 2)
            return {ended ? Framing::malformed : Framing::incomplete, 0, {}};
        if (bytes.sliced(at + size, 2) != QByteArrayView("\r\n"))
            return {Framing::malformed, 0, {}};
        parsed.body.append(bytes.sliced(at, size));
        at += size + 2;
    }
}

// The status line and the headers that frame the body.
struct Head {
    int status = 0;
    std::optional<qlonglong> length;
    bool chunked = false;
    qsizetype bodyStart = 0;
};
// None while the headers have not all arrived; a head with status 0 when they are not HTTP.
std::optional<Head> parseHead(const QByteArray& raw) {
    const qsizetype headerEnd = raw.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return raw.size() > kHeaderBytes ? std::optional<Head>(Head{}) : std::nullopt;
    const QList<QByteArray> lines = raw.first(headerEnd).split('\n');
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    bool ok = false;
    Head head;
    head.bodyStart = headerEnd + 4;
    const int status = statusLine.size() >= 2 ? statusLine.at(1).toInt(&ok) : 0;
    // A refused head is a fresh Head{} with status 0, which makes send() stop.
    if (!statusLine.first().startsWith("HTTP/1.") || !ok || status < 100 || status > 599)
        return Head{};
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = lines.at(i).first(colon).trimmed().toLower();
        const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
        if (name == "content-length") {
            head.length = value.toLongLong(&ok);
            // body() cuts the reply by this length, so a negative one must not get through.
            if (!ok || *head.length < 0 || *head.length > kReplyBytes)
                return Head{};
        } else if (name == "transfer-encoding") {
            head.chunked = value.toLower().contains("chunked");
        }
    }
    head.status = status;
    return head;
}

// The body once it has all arrived; `ended` when the other side closed.
Parsed body(const QByteArray& raw, const Head& head, bool ended) {
    const QByteArrayView rest = QByteArrayView(raw).sliced(head.bodyStart);
    // Chunked goes before Content-Length when both are given, as HTTP/1.1 asks.
    if (head.chunked) {
        // Undone only when the last chunk may be there: a reply arriving in many reads is not
        // decoded again at every read.
        if (!ended && !rest.endsWith(QByteArrayView("\r\n")))
            return {};
        Parsed parsed = unchunked(rest, ended);
        parsed.status = head.status;
        return parsed;
    }
    if (head.length) {
        // Surplus bytes are dropped, and a length of 0 is complete at once.
        if (rest.size() >= *head.length)
            return {Framing::complete, head.status, rest.first(*head.length).toByteArray()};
        return {ended ? Framing::malformed : Framing::incomplete, 0, {}};
    }
    // Neither: the body runs to the end of the connection.
    if (!ended)
        return {};
    return {Framing::complete, head.status, rest.toByteArray()};
}

// Method and path go in as they are, without escaping, so the caller must pass ones fit for a
// request line. "Connection: close" asks snapd to end the connection after its reply, and that end
// is what completes a body without a stated length.
QByteArray requestBytes(const Request& request) {
    QByteArray bytes = request.method + ' ' + request.path + " HTTP/1.1\r\n";
    bytes += "Host: localhost\r\nAccept: application/json\r\nConnection: close\r\n";
    if (request.allowInteraction)
        bytes += "X-Allow-Interaction: true\r\n";
    if (!request.json.isEmpty()) {
        bytes += "Content-Type: application/json\r\n";
        bytes += "Content-Length: " + QByteArray::number(request.json.size()) + "\r\n";
    }
    bytes += "\r\n";
    bytes += request.json;
    return bytes;
}

} // namespace

Path socketPath() {
    return FileSystem::systemPath("/run/snapd.socket");
}

Reply send(const Request& request) {
    const Clock::time_point deadline = Clock::now() + request.timeout;
    const int fd = connectTo(socketPath(), deadline);
    if (fd < 0)
        return {};
    // connectTo() gave up its ownership, so the socket is owned here and closed on every return
    // below.
    const Descriptor socket(fd);
    Reply reply;
    reply.reached = true;
    if (!sendAll(fd, requestBytes(request), deadline))
        return reply;
    QByteArray raw;
    std::optional<Head> head;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN) {
            if (!waitFor(fd, POLLIN, deadline))
                return reply;
            continue;
        }
        if (count < 0)
            return reply;
        if (count > 0)
            raw.append(buffer, count);
        // The two limits are summed because `raw` holds head and body together, before chunks are
        // undone.
        if (raw.size() > kReplyBytes + kHeaderBytes)
            return reply;
        if (!head)
            head = parseHead(raw);
        if (!head && count == 0)
            return reply;
        if (!head)
            continue;
        if (head->status == 0)
            return reply;
        // A count of 0 means the other side closed; body() then calls a reply cut short malformed
        // and accepts one without a stated length as whole.
        const Parsed parsed = body(raw, *head, count == 0);
        if (parsed.framing == Framing::malformed)
            return reply;
        if (parsed.framing == Framing::complete) {
            // Set only once the whole body is there; a body that is not a JSON object leaves
            // reply.body empty but keeps the status.
            reply.status = parsed.status;
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(parsed.body, &error);
            if (error.error == QJsonParseError::NoError && document.isObject())
                reply.body = document.object();
            return reply;
        }
        if (count == 0)
            return reply;
    }
}

} // namespace SnapdClient
