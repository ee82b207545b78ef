#pragma once

#include "base/Types.h"

#include <QByteArray>
#include <QJsonObject>

#include <chrono>
#include <optional>

// A small HTTP/1.1 client of snapd's REST API on its unix socket. Blocking, with a deadline, so that
// it may be called from any worker thread. Private to the snap code (Snaps.cpp, SystemPackages.cpp).
namespace SnapdClient {

// The socket as this process sees it: /run/snapd.socket under the system root.
Path socketPath();

struct Reply {
    // False when snapd could not be reached at all (no socket, nobody listening); the rest is then empty.
    bool reached = false;
    // The HTTP status; 0 when the reply was late, too large or not HTTP.
    int status = 0;
    // The reply's JSON object ({"type": "sync" | "async" | "error", "status-code", "result", ...});
    // empty when the body was not one.
    QJsonObject body;
};

struct Request {
    QByteArray method = "GET";
    QByteArray path; // "/v2/snaps"
    QByteArray json; // a body, sent as application/json when not empty
    // Lets snapd ask the administrator through polkit; such a request waits for the answer.
    bool allowInteraction = false;
    std::chrono::milliseconds timeout = std::chrono::seconds(5);
};

// Sends one request on a fresh connection and reads the whole reply (at most a few mebibytes;
// chunked transfer coding is undone).
Reply send(const Request& request);

} // namespace SnapdClient
