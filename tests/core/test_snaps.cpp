// Snaps through snapd's REST API, against a stand-in server on the sandbox's /run/snapd.socket.
#include "Sandbox.h"
#include "SnapdStandIn.h"
#include "apps/linux/SnapSource.h"
#include "fs/Paths.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <future>

namespace fs = std::filesystem;
using Removal = AppSources::Removal;

Q_DECLARE_METATYPE(SnapdStandIn::Removal)
Q_DECLARE_METATYPE(AppSources::Removal)

namespace {

// The snap source the list holds.
AppSources::Source& snaps() {
    return AppSources::snapSource();
}

Path socketIn(const Sandbox& sandbox) {
    return sandbox.systemRoot() / "run/snapd.socket";
}

// The mix behind most tests here. The first two entries are the ones a listing must keep. The next
// five have a type other than "app", and the last four are apps that differ from the first two by
// names that must not be used. A new entry changes what listsAppSnaps() expects.
std::vector<SnapdStandIn::Snap> usualSnaps() {
    return {
        {"hello-world", "app", "Hello World", "6.4", 20480, {"hello-world", "evil"}},
        {"plain", "app", "", "2.0", 4096, {}},
        {"core22", "base", "Core 22", "20240111", 77860864, {}},
        {"core", "os", "", "16-2.61", 110000000, {}},
        {"snapd", "snapd", "", "2.61", 40000000, {}},
        {"pc-kernel", "kernel", "", "5.15", 300000000, {}},
        {"pc", "gadget", "", "22", 100000, {}},
        {"../x", "app", "Escape", "1", 1, {}},
        {"a/b", "app", "Slash", "1", 1, {}},
        {"", "app", "Nameless", "1", 1, {}},
        {"Upper Case", "app", "Spaces", "1", 1, {}},
    };
}

// Matches on managerID, the snap's own name, not on the title shown to the user. Gives a copy, or
// nullopt when nothing matches.
std::optional<AppInfo> named(const std::vector<AppInfo>& apps, const QString& name) {
    const auto found =
        std::find_if(apps.begin(), apps.end(), [&](const AppInfo& app) { return app.managerID == name; });
    return found == apps.end() ? std::nullopt : std::optional<AppInfo>(*found);
}

// Builds by hand the entry a listing would give, with just the fields set here. It does not ask
// snapd whether the snap exists, so tests can also try to remove or look up snaps that are not
// installed.
AppInfo snapApp(const Sandbox& sandbox, const QString& name) {
    AppInfo app;
    app.url = sandbox.systemRoot() / "snap" / name.toStdString();
    app.name = name;
    app.bundleID = name;
    app.managerID = name;
    app.source = AppSource::snap;
    return app;
}

} // namespace

class TestSnaps final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Applications only, with the fields snapd gives; names that could lead anywhere are left out.
    void listsAppSnaps_data() {
        // The same reply is read once by its declared length and once as chunks. Both ways of
        // framing the body must give the same list.
        QTest::addColumn<bool>("chunked");
        QTest::addRow("content length") << false;
        QTest::addRow("chunked") << true;
    }
    void listsAppSnaps() {
        QFETCH(bool, chunked);
        Sandbox sandbox;
        SnapdStandIn snapd(socketIn(sandbox));
        QVERIFY(snapd.isListening());
        snapd.setSnaps(usualSnaps());
        snapd.setChunked(chunked);
        const Path icon =
            Sandbox::makeText(sandbox.systemRoot() / "snap/hello-world/current/meta/gui/icon.svg", "<svg/>");
        // A folder named like an icon is no icon.
        Sandbox::makeDir(sandbox.systemRoot() / "snap/plain/current/meta/gui/icon.png");

        const std::vector<AppInfo> apps = snaps().apps();
        QStringList names;
        for (const AppInfo& app : apps)
            names.append(app.managerID);
        // Compares the whole list, so an extra snap, a missing one or a changed order fails too.
        // Of the eleven snaps snapd reports, two are left.
        QCOMPARE(names, QStringList({"hello-world", "plain"}));

        // The optional is read without a check because the comparison above has already left the
        // test if this snap were missing.
        const AppInfo hello = *named(apps, "hello-world");
        QCOMPARE(hello.url, sandbox.systemRoot() / "snap/hello-world");
        QCOMPARE(hello.name, QStringLiteral("Hello World"));
        QCOMPARE(hello.bundleID, QStringLiteral("hello-world"));
        QCOMPARE(hello.version, QStringLiteral("6.4"));
        QCOMPARE(hello.size, std::optional<std::int64_t>(20480));
        QCOMPARE(hello.source, AppSource::snap);
        QCOMPARE(hello.icon, icon);
        // Each command gives two names, the bare one and one with the snap's name and an
        // underscore in front: "evil" becomes "evil" and "hello-world_evil". The second form is
        // there even when the command is called the same as the snap.
        QCOMPARE(hello.aliases, QStringList({"hello-world", "hello-world_hello-world", "evil", "hello-world_evil"}));
        QVERIFY(!hello.required);
        QVERIFY(hello.isManaged());

        const AppInfo plain = *named(apps, "plain");
        QCOMPARE(plain.name, QStringLiteral("plain"));
        QVERIFY(plain.icon.empty());
        QVERIFY(plain.aliases.isEmpty());
    }

    void findsByName() {
        Sandbox sandbox;
        SnapdStandIn snapd(socketIn(sandbox));
        snapd.setSnaps(usualSnaps());
        // A single lookup follows the same rules as the listing: a snap that snapd knows but that
        // is not an app, such as core22, is not found.
        const std::optional<AppInfo> hello = snaps().find("hello-world");
        QVERIFY(hello);
        QCOMPARE(hello->url, sandbox.systemRoot() / "snap/hello-world");
        QCOMPARE(hello->name, QStringLiteral("Hello World"));
        QVERIFY(!snaps().find("core22"));  // a base
        QVERIFY(!snaps().find("missing")); // snapd says 404
        const std::size_t asked = snapd.requests().size();
        // Never sent: not one plain snap name.
        for (const char* hostile : {"../x", "a/b", "", "x y", "x\r\nX-Allow-Interaction: true", "/v2/snaps"})
            QVERIFY(!snaps().find(QString::fromUtf8(hostile)));
        // An unchanged count shows that these names were turned down before a request was made.
        // Put into a request unchecked, the name with the line break would add a header line of
        // its own.
        QCOMPARE(snapd.requests().size(), asked);
    }

    void uninstall_data() {
        QTest::addColumn<SnapdStandIn::Removal>("outcome");
        QTest::addColumn<QString>("snap");
        QTest::addColumn<AppSources::Removal>("expected");
        QTest::addColumn<QString>("detail"); // a part of the detail
        QTest::addRow("removed") << SnapdStandIn::Removal::done << "hello-world" << Removal::removed << "";
        QTest::addRow("the change fails") << SnapdStandIn::Removal::fails << "hello-world" << Removal::failed << "boom";
        QTest::addRow("login required") << SnapdStandIn::Removal::refused << "hello-world" << Removal::refused
                                        << "access denied";
        QTest::addRow("the dialog dismissed")
            << SnapdStandIn::Removal::cancelled << "hello-world" << Removal::refused << "cancelled";
        QTest::addRow("not installed") << SnapdStandIn::Removal::done << "gone-already" << Removal::gone
                                       << "not installed";
    }
    void uninstall() {
        QFETCH(SnapdStandIn::Removal, outcome);
        QFETCH(QString, snap);
        QFETCH(AppSources::Removal, expected);
        QFETCH(QString, detail);
        Sandbox sandbox;
        SnapdStandIn snapd(socketIn(sandbox));
        snapd.setSnaps(usualSnaps());
        snapd.setRemoval(outcome);
        const AppInfo app = snapApp(sandbox, snap);
        // With snapd answering, the plan equals a default one: removal is possible and there is no
        // problem to show. withoutSnapd() checks the opposite case.
        QCOMPARE(snaps().plan(app), AppSources::Plan());

        const AppSources::ManagerResult result = snaps().uninstall(app, nullptr);
        QCOMPARE(result.status, expected);
        QVERIFY2(result.detail.contains(detail), qPrintable(result.detail));
        // One line covers every row: hello-world is gone exactly when the row expects "removed".
        // For the failed and refused rows, and for the row about another snap, it must still be
        // installed.
        QCOMPARE(snapd.installed().contains("hello-world"), expected != Removal::removed);
        // The removal was asked for as snapd documents it, letting it ask the administrator.
        const std::vector<SnapdStandIn::Seen> requests = snapd.requests();
        // Picks out the first POST, so other requests made along the way do not disturb the
        // checks. The iterator points into `requests`, which has to stay alive while it is used.
        const auto post = std::find_if(requests.begin(), requests.end(),
                                       [](const SnapdStandIn::Seen& seen) { return seen.method == "POST"; });
        QVERIFY(post != requests.end());
        QCOMPARE(post->path, "/v2/snaps/" + snap.toUtf8());
        // Comparing parsed objects ignores spacing and the order of keys, but one more key beside
        // "action" would still fail.
        QCOMPARE(QJsonDocument::fromJson(post->body).object(), QJsonObject({{"action", "remove"}}));
        QVERIFY(post->headers.contains("X-Allow-Interaction: true"));
        QVERIFY(post->headers.contains("Content-Type: application/json"));
    }

    // A removal followed through its change: the tasks' progress is reported while snapd works, and a
    // request to stop is passed on as an abort, after which the snap is as it was.
    void followsTheChange_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addRow("let finish") << false;
        QTest::addRow("cancelled while it runs") << true;
    }
    void followsTheChange() {
        QFETCH(bool, cancel);
        Sandbox sandbox;
        SnapdStandIn snapd(socketIn(sandbox));
        snapd.setSnaps(usualSnaps());
        snapd.setRemoval(SnapdStandIn::Removal::held);
        const AppInfo app = snapApp(sandbox, "hello-world");
        AppSources::UninstallProgress progress;
        // uninstall() blocks until the change ends, so it needs a thread of its own while the test
        // watches. The lambda holds `app` and `progress` by reference; both are declared before
        // the future and so outlive it.
        auto removal = std::async(std::launch::async, [&] { return snaps().uninstall(app, &progress); });
        // Should a check below fail, the removal still ends before the test does.
        struct LetGo {
            // The guard must be declared after `removal`. Locals are destroyed in reverse order,
            // and the destructor of a future from std::async waits for its thread. With the two
            // swapped, a failing check would wait for a removal that nobody has let go.
            SnapdStandIn& snapd;
            AppSources::UninstallProgress& progress;
            ~LetGo() {
                // Asks the removal to stop and also ends the held change, so the thread can finish
                // whichever of the two it is waiting for. This runs after a passing test too, when
                // the removal is already over.
                progress.cancelRequested.store(true);
                snapd.finishChanges();
            }
        } letGo{snapd, progress};
        // The stand-in's change stays half done (two of four units) until it is let go or aborted.
        QTRY_COMPARE_WITH_TIMEOUT(progress.percent.load(), 50, 30000);
        // Reached only after 50 percent has been seen, so the change is known to be running. A
        // request to stop set earlier would be the case of cancelledBeforeItStarts(), where no
        // abort is sent.
        if (cancel)
            progress.cancelRequested.store(true);
        else
            snapd.finishChanges();
        // Waits for the thread to end, so the requests read below include the last ones the
        // removal made.
        const AppSources::ManagerResult result = removal.get();
        QCOMPARE(result.status, cancel ? Removal::cancelled : Removal::removed);
        QCOMPARE(snapd.installed().contains("hello-world"), cancel);
        const std::vector<SnapdStandIn::Seen> requests = snapd.requests();
        const auto abort = std::find_if(requests.begin(), requests.end(), [](const SnapdStandIn::Seen& seen) {
            return seen.method == "POST" && seen.path == "/v2/changes/1";
        });
        // Checked both ways: an abort sent when nobody asked to stop is as wrong as a missing one.
        // When cancelling, this also makes sure that `abort` can be read below.
        QCOMPARE(abort != requests.end(), cancel);
        if (cancel)
            QCOMPARE(QJsonDocument::fromJson(abort->body).object(), QJsonObject({{"action", "abort"}}));
    }

    // Asked to stop before snapd was asked anything, the removal never starts.
    void cancelledBeforeItStarts() {
        Sandbox sandbox;
        SnapdStandIn snapd(socketIn(sandbox));
        snapd.setSnaps(usualSnaps());
        AppSources::UninstallProgress progress;
        progress.cancelRequested.store(true);
        // The flag is already set when uninstall() is called. That no request at all was seen
        // means it is looked at before the first question to snapd, not only while following a
        // change.
        QCOMPARE(snaps().uninstall(snapApp(sandbox, "hello-world"), &progress).status, Removal::cancelled);
        QVERIFY(snapd.installed().contains("hello-world"));
        QVERIFY(snapd.requests().empty());
    }

    // snapd's error replies, by their kind and then their status; the message is only ever the
    // detail, whatever it says.
    void errorMapping_data() {
        QTest::addColumn<bool>("reached");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<AppSources::Removal>("expected");
        QTest::addColumn<QString>("detail");
        QTest::addRow("snapd not reached") << false << 0 << ""
                                           << "" << Removal::unavailable << "";
        // The kind decides before the status. This row and "unknown kind" both carry status 400,
        // yet one ends as gone and the other as failed.
        QTest::addRow("snap-not-installed")
            << true << 400 << "snap-not-installed"
            << "snap \"x\" is not installed" << Removal::gone << "snap \"x\" is not installed";
        QTest::addRow("snap-not-found") << true << 404 << "snap-not-found"
                                        << "not found" << Removal::gone << "not found";
        QTest::addRow("login-required") << true << 401 << "login-required"
                                        << "access denied" << Removal::refused << "access denied";
        QTest::addRow("auth-cancelled") << true << 403 << "auth-cancelled"
                                        << "cancelled" << Removal::refused << "cancelled";
        QTest::addRow("unknown kind") << true << 400 << "snap-change-conflict"
                                      << "snap has changes in progress" << Removal::failed
                                      << "snap has changes in progress";
        // From here the reply has no kind and the status decides: 404 means gone, 403 refused, and
        // 500 failed.
        QTest::addRow("no kind, 404") << true << 404 << ""
                                      << "gone" << Removal::gone << "gone";
        QTest::addRow("no kind, 403") << true << 403 << ""
                                      << "forbidden" << Removal::refused << "forbidden";
        QTest::addRow("no kind, 500") << true << 500 << ""
                                      << "internal error" << Removal::failed << "internal error";
        QTest::addRow("no kind, no message") << true << 500 << ""
                                             << "" << Removal::failed << "snapd gave an answer that could not be read.";
        // Words are never read for their meaning.
        QTest::addRow("a refusal's words, another kind") << true << 500 << "internal-error"
                                                         << "Not authorized" << Removal::failed << "Not authorized";
        // The text speaks of a failed connection, but snapd did answer. Among these rows
        // "unavailable" comes only from a reply that was never reached.
        QTest::addRow("a connection's words, no kind")
            << true << 400 << ""
            << "Unable to connect to system bus" << Removal::failed << "Unable to connect to system bus";
    }
    void errorMapping() {
        QFETCH(bool, reached);
        QFETCH(int, status);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(AppSources::Removal, expected);
        QFETCH(QString, detail);
        // The reply is put together by hand and given straight to resultOf(), so this test needs
        // neither a sandbox nor a server.
        SnapdClient::Reply reply;
        reply.reached = reached;
        reply.status = status;
        if (reached) {
            QJsonObject result{{"message", message}};
            // A row without a kind gets no "kind" key at all, rather than a key with nothing in
            // it.
            if (!kind.isEmpty())
                result.insert("kind", kind);
            reply.body = QJsonObject{{"type", "error"}, {"status-code", status}, {"result", result}};
        }
        const AppSources::ManagerResult result = AppSources::SnapSource::resultOf(reply);
        QCOMPARE(result.status, expected);
        // The detail is compared whole here, whereas uninstall() only looks for a part of it.
        QCOMPARE(result.detail, detail);
    }

    // Without snapd: nothing listed, nothing found, removal not possible and the manager unavailable.
    void withoutSnapd_data() {
        QTest::addColumn<bool>("staleSocket");
        QTest::addRow("no socket") << false;
        QTest::addRow("a socket nobody listens on") << true;
    }
    void withoutSnapd() {
        QFETCH(bool, staleSocket);
        Sandbox sandbox;
        if (staleSocket) {
            SnapdStandIn snapd(socketIn(sandbox));
            // Stops the listening but leaves the socket file behind, so connecting finds a path
            // with nobody there. The check after it keeps this row from quietly becoming a repeat
            // of "no socket".
            snapd.stop();
            QVERIFY(fs::exists(socketIn(sandbox)));
        }
        const AppInfo app = snapApp(sandbox, "hello-world");
        QVERIFY(snaps().apps().empty());
        QVERIFY(!snaps().find("hello-world"));
        const AppSources::Plan plan = snaps().plan(app);
        QVERIFY(!plan.possible);
        QCOMPARE(plan.problem, QStringLiteral("Snaps cannot be removed from here because snapd is not running."));
        // uninstall() is called although the plan says it is not possible: it must cope alone,
        // since snapd can also go away between the plan and the removal.
        QCOMPARE(snaps().uninstall(app, nullptr).status, Removal::unavailable);
    }

    // Replies that are not what snapd sends give nothing, calmly.
    void badReplies_data() {
        QTest::addColumn<QByteArray>("raw");
        const QByteArray good =
            R"({"type":"sync","status-code":200,"status":"OK","result":[{"name":"x","type":"app"}]})";
        QTest::addRow("not HTTP") << QByteArray("hello there\r\n\r\n");
        // Declares 500 bytes while the body has 84. The part that arrives is complete JSON, so the
        // missing bytes have to be noticed by their count.
        QTest::addRow("cut short") << "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + good;
        QTest::addRow("no headers' end") << "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n" + good;
        QTest::addRow("not JSON") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n{oops");
        QTest::addRow("a JSON array") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n[]");
        const QByteArray notAList = R"({"type":"sync","status-code":200,"result":{"name":"x"}})";
        // The length is worked out from the body, so the shape of "result" is all that is wrong
        // with this row.
        QTest::addRow("result not a list")
            << "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(notAList.size()) + "\r\n\r\n" + notAList;
        QTest::addRow("an error status with a sync body")
            << "HTTP/1.1 500 Oops\r\nContent-Length: " + QByteArray::number(good.size()) + "\r\n\r\n" + good;
        QTest::addRow("a bad chunk size")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n" + good + "\r\n0\r\n\r\n";
        QTest::addRow("a length beyond the limit") << "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n" + good;
        // Over the size limit, in chunks that are each well formed.
        QByteArray huge = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        const QByteArray piece(65536, ' ');
        // Hexadecimal 10000 is 65536, and 160 such chunks make 10485760 bytes, exactly ten
        // mebibytes. They are all spaces, which JSON allows before a value, so without a size
        // limit the good list at the end would be read and the test would notice.
        for (int i = 0; i < 160; ++i)
            huge += "10000\r\n" + piece + "\r\n";
        huge += QByteArray::number(good.size(), 16) + "\r\n" + good + "\r\n0\r\n\r\n";
        QTest::addRow("ten mebibytes") << huge;
    }
    void badReplies() {
        QFETCH(QByteArray, raw);
        Sandbox sandbox;
        SnapdStandIn snapd(socketIn(sandbox));
        // The same bytes answer whatever is asked, so the listing, the lookup and the removal
        // below all meet the same broken reply.
        snapd.setRawReply(raw);
        QVERIFY(snaps().apps().empty());
        QVERIFY(!snaps().find("x"));
        const AppSources::ManagerResult result = snaps().uninstall(snapApp(sandbox, "x"), nullptr);
        // "Failed" and not "unavailable": a connection was made, and only the answer was of no
        // use.
        QCOMPARE(result.status, Removal::failed);
    }

    // The same good reply goes through: the bad ones above fail for their fault alone.
    void goodRawReply() {
        Sandbox sandbox;
        SnapdStandIn snapd(socketIn(sandbox));
        const QByteArray good =
            R"({"type":"sync","status-code":200,"status":"OK","result":[{"name":"x","type":"app"}]})";
        // The 84 bytes are sent as chunks of 74 (4a in hexadecimal) and 10 (a). The cut falls
        // inside the second "type" key, so the pieces have to be joined before the JSON is read.
        snapd.setRawReply("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                          QByteArray::number(good.size() - 10, 16) + "\r\n" + good.first(good.size() - 10) +
                          "\r\na\r\n" + good.last(10) + "\r\n0\r\n\r\n");
        const std::vector<AppInfo> apps = snaps().apps();
        QCOMPARE(apps.size(), std::size_t(1));
        QCOMPARE(apps.front().managerID, QStringLiteral("x"));
    }

    // A snapd that takes the connection and never answers is given up on.
    void silentSnapd() {
        Sandbox sandbox;
        SnapdStandIn snapd(socketIn(sandbox));
        snapd.setSnaps(usualSnaps());
        snapd.setSilent(true);
        QVERIFY(snaps().apps().empty());
        // The request did arrive, so the empty list comes from giving up on the answer. One
        // request also means that it was not tried again.
        QCOMPARE(snapd.requests().size(), std::size_t(1));
    }

    // A snap runs when a process's executable lies in one of its revisions.
    void isRunning() {
        Sandbox sandbox;
        // The revision folder, 12, appears nowhere in the entry that is asked about: a match has
        // to cover whichever revision the process was started from.
        const Path executable = sandbox.systemRoot() / "snap/hello-world/12/bin/sleep";
        fs::create_directories(executable.parent_path());
        // A copy and not a link: a process started through a symbolic link has the link's target
        // as its executable, and that would lie outside the snap.
        fs::copy_file("/bin/sleep", executable);
        // A snap whose name begins the same is another snap.
        QVERIFY(snaps().processes(snapApp(sandbox, "hello-world")).empty());
        QProcess process;
        process.start(QString::fromStdString(executable.native()), {"60"});
        QVERIFY(process.waitForStarted());
        // The three answers are collected first and checked after the process has ended, because a
        // failing QVERIFY leaves the function at once.
        const bool running = !snaps().processes(snapApp(sandbox, "hello-world")).empty();
        // "hello" is the beginning of "hello-world", so comparing paths as plain text without the
        // separator would wrongly match here.
        const bool otherRunning = !snaps().processes(snapApp(sandbox, "hello")).empty();
        const bool hostileRunning = !snaps().processes(snapApp(sandbox, "")).empty();
        process.kill();
        process.waitForFinished();
        QVERIFY(running);
        QVERIFY(!otherRunning);
        QVERIFY(!hostileRunning);
    }
};

// Runs without a display, on a QCoreApplication. The .moc file has to be included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestSnaps)
#include "test_snaps.moc"
