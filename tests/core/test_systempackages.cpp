// What the application managers keep that no application needs: unused flatpak runtimes on real
// installations the flatpak command made offline, and the disabled revisions of snaps through a
// stand-in for snapd on the sandbox's /run/snapd.socket. Each is removed only through its manager, and
// only while it is still what was listed.
#include "FlatpakFixture.h"
#include "Process.h"
#include "Sandbox.h"
#include "SnapdStandIn.h"
#include "cleanup/linux/SystemPackages.h"
#include "fs/Disk.h"
#include "fs/Entries.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using SystemPackages::Outcome;
using SystemPackages::SnapRevision;
using SystemPackages::UnusedRef;

// Makes the enum known to Qt's meta-type system, so that snapdRefusing can carry it in a test data
// column and fetch it back. The macro has to stand at global scope, ahead of the first addColumn
// or QFETCH that names the type.
Q_DECLARE_METATYPE(SnapdStandIn::Removal)

namespace {

using Listed = std::optional<QStringList>;

// The fixture is built from just these two ids in initTestCase, so a test that wants another
// application has to add it there too. The Viewer id is also spelled out in a row of
// removesOnlyWhatWasListed_data and has to change along with this one.
constexpr const char* kEditor = "org.fixture.Editor";
constexpr const char* kViewer = "org.fixture.Viewer";

// unusedFlatpakRefs takes no path, so this and the system-wide location below have to be the very
// places where the code under test looks inside a sandbox. With a wrong path here, the tests that
// expect an empty list would pass for no reason.
Path userInstallation(const Sandbox& sandbox) {
    return sandbox.dataHome() / "flatpak";
}

Path systemInstallation(const Sandbox& sandbox) {
    return sandbox.systemRoot() / "var/lib/flatpak";
}

Path socketIn(const Sandbox& sandbox) {
    return sandbox.systemRoot() / "run/snapd.socket";
}

// Three snaps: one with two earlier revisions kept, one with none, and a disabled one whose current
// revision is inactive too and one earlier revision kept.
std::vector<SnapdStandIn::Snap> keptRevisions() {
    // The listing should give editor/28, editor/29 and dormant/x1 from this, and nothing for
    // plain. The editor snap has to stay first, since keepsWhatIsNotDisabled changes it through
    // front().
    return {
        {.name = "editor",
         .version = "3.0",
         .installedSize = 70000,
         .revision = "30",
         .disabledRevisions = {"28", "29"}},
        {.name = "plain", .version = "1.0", .installedSize = 4096, .revision = "5"},
        {.name = "dormant",
         .version = "2.0",
         .installedSize = 9000,
         .revision = "7",
         .disabledRevisions = {"x1"},
         .enabled = false},
    };
}

// Each entry is the path, a space and the raw body, in the order the requests were seen. An empty
// list therefore proves that snapd was asked to change nothing, and one entry that it was asked
// exactly once.
QStringList postsTo(const SnapdStandIn& snapd) {
    QStringList posts;
    for (const SnapdStandIn::Seen& seen : snapd.requests()) {
        if (seen.method == "POST")
            posts.append(QString::fromUtf8(seen.path + ' ' + seen.body));
    }
    return posts;
}

// Builds an entry by hand instead of taking it from a listing, so a test can ask for the removal
// of something that was never listed. Version and size stay blank; snapdRefusing still gets as far
// as the POST with such an entry, so the removal can't depend on them.
SnapRevision revisionOf(const Sandbox& sandbox, const QString& name, const QString& revision) {
    return {.name = name,
            .revision = revision,
            .version = {},
            .mountPath = sandbox.systemRoot() / "snap" / name.toStdString() / revision.toStdString(),
            .size = 0};
}

} // namespace

// Every test makes its own Sandbox, so installations and snaps never carry over from one to the
// next. Only the fixture, the architecture and the runtime directory are shared, and initTestCase
// has to set them up before any test runs.
class TestSystemPackages final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void listsUnusedRuntimes_data();
    void listsUnusedRuntimes();
    void removesAnUnusedRuntime_data();
    void removesAnUnusedRuntime();
    void runtimeUsedAgainIsKept();
    void runtimeAlreadyGoneRemovesNothing();
    void removesOnlyWhatWasListed_data();
    void removesOnlyWhatWasListed();
    void keepsASystemRuntimeTheUsersAppNeeds();
    void nothingInstalledListsNothing();

    void listsDisabledRevisions();
    void removesOneRevision();
    void keepsWhatIsNotDisabled_data();
    void keepsWhatIsNotDisabled();
    void snapdRefusing_data();
    void snapdRefusing();
    void withoutSnapd();

private:
    // Needs m_arch, so it is of use only once initTestCase has run. The parts are joined in
    // flatpak's own order for a full ref: kind, id, architecture, branch.
    QString runtimeRef() const {
        return QStringLiteral("runtime/%1/%2/%3")
            .arg(FlatpakFixture::runtimeId(), m_arch, FlatpakFixture::runtimeBranch());
    }
    // An installation at `location` with the applications installed the way a user does, then those
    // of `removed` uninstalled again.
    bool installThenRemove(const Path& location, const QStringList& installed, const QStringList& removed) const {
        // Uninstalling an application leaves its runtime behind, which is how the tests come by an
        // unused one. With Editor installed and then removed, the runtime is left with no user;
        // with an empty `removed` it stays in use. The first failing step ends the work and leaves
        // the installation half made, so callers wrap the call in QVERIFY.
        for (const QString& id : installed) {
            if (!m_flatpaks->installWithRuntime(location, id.toStdString()))
                return false;
        }
        for (const QString& id : removed) {
            if (!m_flatpaks->uninstall(location, id))
                return false;
        }
        return true;
    }

    // Held by pointer because it can be built only in initTestCase, after XDG_RUNTIME_DIR has been
    // set.
    std::unique_ptr<FlatpakFixture> m_flatpaks;
    QString m_arch;
    QTemporaryDir m_runtimeDir; // XDG_RUNTIME_DIR, which GLib reads once per process
};

void TestSystemPackages::initTestCase() {
    // The variable has to be set before anything here runs flatpak or touches GLib, since a later
    // change would not be noticed. The directory is a member so that it lasts as long as the tests
    // do.
    QVERIFY(m_runtimeDir.isValid());
    ::setenv("XDG_RUNTIME_DIR", m_runtimeDir.path().toUtf8().constData(), 1);
    // Asked of flatpak itself, so refs and deploy paths match on whatever machine the tests run.
    // The output ends in a newline, which would spoil both if it weren't trimmed.
    const ProcessRun arch = runProcess(QStringLiteral("flatpak"), {QStringLiteral("--default-arch")});
    QCOMPARE(arch.exitCode, 0);
    m_arch = QString::fromUtf8(arch.out).trimmed();
    m_flatpaks = std::make_unique<FlatpakFixture>(std::vector<std::string>{kEditor, kViewer});
    // A failure in initTestCase keeps QTest from running the tests at all, so a broken fixture
    // shows up once, with its own message.
    QVERIFY2(m_flatpaks->error().isEmpty(), qPrintable(m_flatpaks->error()));
}

void TestSystemPackages::listsUnusedRuntimes_data() {
    QTest::addColumn<bool>("system");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("removed");
    // Whether the runtime should be reported: true only where `removed` takes away every
    // application in `installed`. Editor and Viewer less Editor leaves Viewer on the runtime, so
    // that row expects false.
    QTest::addColumn<bool>("listed");
    QTest::addRow("its one application removed") << false << QStringList{kEditor} << QStringList{kEditor} << true;
    QTest::addRow("its application still there") << false << QStringList{kEditor} << QStringList{} << false;
    QTest::addRow("one of its two applications removed")
        << false << QStringList{kEditor, kViewer} << QStringList{kEditor} << false;
    // Removed in the opposite order to the installation, while the row above takes Editor first:
    // what counts is that no application is left, not which one goes last.
    QTest::addRow("both its applications removed")
        << false << QStringList{kEditor, kViewer} << QStringList{kViewer, kEditor} << true;
    QTest::addRow("system-wide, its application removed")
        << true << QStringList{kEditor} << QStringList{kEditor} << true;
    QTest::addRow("system-wide, its application still there") << true << QStringList{kEditor} << QStringList{} << false;
}

void TestSystemPackages::listsUnusedRuntimes() {
    QFETCH(bool, system);
    QFETCH(QStringList, installed);
    QFETCH(QStringList, removed);
    QFETCH(bool, listed);
    Sandbox sandbox;
    const Path location = system ? systemInstallation(sandbox) : userInstallation(sandbox);
    QVERIFY(installThenRemove(location, installed, removed));
    // The runtime is there in every row, so an empty listing below can only mean that it was left
    // out as used, not that it was missing.
    QCOMPARE(m_flatpaks->runtimesListedBy(location), Listed(QStringList{FlatpakFixture::runtimeId()}));

    const std::vector<UnusedRef> refs = SystemPackages::unusedFlatpakRefs();
    // An exact count, so an unexpected extra ref fails as well. QCOMPARE wants the same type on
    // both sides, hence the cast.
    QCOMPARE(refs.size(), std::size_t(listed ? 1 : 0));
    // front() on an empty vector is undefined, so the rows that expect nothing have to stop here.
    if (!listed)
        return;
    const UnusedRef& ref = refs.front();
    QCOMPARE(ref.ref, runtimeRef());
    QCOMPARE(ref.name, FlatpakFixture::runtimeId());
    // "default" is flatpak's own id for the standard system-wide installation.
    QCOMPARE(ref.installation, system ? QStringLiteral("default") : QStringLiteral("user"));
    QCOMPARE(ref.systemInstallation, system);
    QCOMPARE(ref.installationPath, location);
    // The deployed files of that very runtime, measured.
    const Path branch = location / "runtime" / FlatpakFixture::runtimeId().toStdString() / m_arch.toStdString() /
                        FlatpakFixture::runtimeBranch().toStdString();
    // Flatpak names the last folder after the deployed commit, which the test can't know
    // beforehand, so only its parent is compared.
    QCOMPARE(ref.deployPath.parent_path(), branch);
    QVERIFY(FileSystem::isDirectory(ref.deployPath));
    QVERIFY(FileSystem::info(ref.deployPath / "metadata").has_value());
    // Checked before the comparison, which would also hold if both sizes came out as zero.
    QVERIFY(ref.size > 0);
    QCOMPARE(ref.size, Disk::size(ref.deployPath));
}

void TestSystemPackages::removesAnUnusedRuntime_data() {
    QTest::addColumn<bool>("system");
    QTest::addRow("the user's installation") << false;
    QTest::addRow("the system-wide one") << true;
}

void TestSystemPackages::removesAnUnusedRuntime() {
    QFETCH(bool, system);
    Sandbox sandbox;
    const Path location = system ? systemInstallation(sandbox) : userInstallation(sandbox);
    // The other installation's application and runtime are not touched.
    const Path other = system ? userInstallation(sandbox) : systemInstallation(sandbox);
    QVERIFY(installThenRemove(location, {kEditor}, {kEditor}));
    // Viewer stays installed here, so this second runtime is in use and the listing must hold
    // exactly one ref, that of `location`.
    QVERIFY(installThenRemove(other, {kViewer}, {}));
    const std::vector<UnusedRef> refs = SystemPackages::unusedFlatpakRefs();
    QCOMPARE(refs.size(), std::size_t(1));

    const Outcome outcome = SystemPackages::removeFlatpakRef(refs.front());
    QVERIFY2(outcome.removed, qPrintable(outcome.message));
    QVERIFY(!outcome.refused);
    QVERIFY(outcome.message.isEmpty());
    // An optional that holds an empty list, which is not the same as an empty optional: the
    // comparison passes only if a list was really obtained and had nothing in it.
    QCOMPARE(m_flatpaks->runtimesListedBy(location), Listed(QStringList()));
    // Looks at the disk as well, so the result doesn't rest on flatpak's list alone.
    QVERIFY(!FileSystem::info(refs.front().deployPath).has_value());
    QCOMPARE(m_flatpaks->runtimesListedBy(other), Listed(QStringList{FlatpakFixture::runtimeId()}));
    QCOMPARE(m_flatpaks->listedBy(other), Listed(QStringList{kViewer}));
    QVERIFY(SystemPackages::unusedFlatpakRefs().empty());
}

// Listed while unused, then an application that needs it is installed again before the removal.
void TestSystemPackages::runtimeUsedAgainIsKept() {
    Sandbox sandbox;
    const Path location = userInstallation(sandbox);
    QVERIFY(installThenRemove(location, {kEditor}, {kEditor}));
    // This listing goes stale on purpose: the installation below gives the runtime a user again,
    // so the removal has to check the present state and not trust the entry it is handed.
    const std::vector<UnusedRef> refs = SystemPackages::unusedFlatpakRefs();
    QCOMPARE(refs.size(), std::size_t(1));
    QVERIFY(m_flatpaks->installWithRuntime(location, kViewer));

    const Outcome outcome = SystemPackages::removeFlatpakRef(refs.front());
    QVERIFY(!outcome.removed);
    // `refused` stays false though nothing was removed: it is kept for a removal that was asked
    // for and turned down, as in snapdRefusing. Here the message alone tells why nothing happened.
    QVERIFY(!outcome.refused);
    QVERIFY(!outcome.message.isEmpty());
    QCOMPARE(m_flatpaks->runtimesListedBy(location), Listed(QStringList{FlatpakFixture::runtimeId()}));
    QCOMPARE(m_flatpaks->listedBy(location), Listed(QStringList{kViewer}));
    QVERIFY(FileSystem::isDirectory(refs.front().deployPath));
}

void TestSystemPackages::runtimeAlreadyGoneRemovesNothing() {
    Sandbox sandbox;
    const Path location = userInstallation(sandbox);
    QVERIFY(installThenRemove(location, {kEditor}, {kEditor}));
    const std::vector<UnusedRef> refs = SystemPackages::unusedFlatpakRefs();
    QCOMPARE(refs.size(), std::size_t(1));
    // Takes the runtime away behind the listing's back, by its full ref. The removal must then
    // report that it did nothing, rather than count the missing runtime as its own success.
    QVERIFY(m_flatpaks->uninstall(location, runtimeRef()));

    const Outcome outcome = SystemPackages::removeFlatpakRef(refs.front());
    QVERIFY(!outcome.removed);
    QVERIFY(!outcome.refused);
    QVERIFY(!outcome.message.isEmpty());
}

// A ref changed after the listing, or made up, is never handed to flatpak: nothing goes.
void TestSystemPackages::removesOnlyWhatWasListed_data() {
    QTest::addColumn<QString>("ref");      // %1: the architecture
    QTest::addColumn<QString>("location"); // "user", "system", or a folder below the sandbox
    QTest::addRow("an application's ref") << QStringLiteral("app/org.fixture.Viewer/%1/stable") << "user";
    QTest::addRow("a used runtime's ref") << QStringLiteral("runtime/org.fixture.Platform/%1/1") << "user";
    // Only the location matters in this row: the test body replaces the whole entry, ref included,
    // with one from a real listing.
    QTest::addRow("another installation") << QStringLiteral("runtime/org.fixture.Platform/%1/1") << "system";
    QTest::addRow("a folder that is no installation")
        << QStringLiteral("runtime/org.fixture.Platform/%1/1") << "elsewhere/flatpak";
    // Becomes something like ../../x86_64, which has the form of a path and not of a ref.
    QTest::addRow("no ref at all") << QStringLiteral("../../%1") << "user";
}

void TestSystemPackages::removesOnlyWhatWasListed() {
    QFETCH(QString, ref);
    QFETCH(QString, location);
    Sandbox sandbox;
    // The user's installation: one application on the runtime; the system-wide one: the runtime unused.
    QVERIFY(installThenRemove(userInstallation(sandbox), {kViewer}, {}));
    QVERIFY(installThenRemove(systemInstallation(sandbox), {kEditor}, {kEditor}));
    // Any location other than the two known words is taken as a folder below the sandbox root, so
    // a misspelt word would silently become a folder of that name.
    const Path installation = location == u"user"     ? userInstallation(sandbox)
                              : location == u"system" ? systemInstallation(sandbox)
                                                      : sandbox.root() / location.toStdString();
    // A real installation with a truly unused runtime is made in that folder. The removal
    // therefore has to fail because of where it is, not because there was nothing to remove.
    if (location != u"user" && location != u"system")
        QVERIFY(installThenRemove(installation, {kEditor}, {kEditor}));
    // deployPath names the whole installation, so a removal that simply deleted that path would
    // take everything with it and the checks at the end would notice.
    UnusedRef forged{.ref = ref.arg(m_arch),
                     .name = FlatpakFixture::runtimeId(),
                     .installation = QStringLiteral("user"),
                     .installationPath = installation,
                     .deployPath = installation,
                     .size = 1};
    // Starts from a genuine entry and changes one field, so that ref, name and deploy path are all
    // real and only the installation is wrong. The same runtime ref exists in the user's
    // installation too, where Viewer needs it.
    if (location == u"system") {
        // Listed from the system-wide installation, then asked of the user's, where it is used.
        const std::vector<UnusedRef> refs = SystemPackages::unusedFlatpakRefs();
        QCOMPARE(refs.size(), std::size_t(1));
        QCOMPARE(refs.front().installationPath, installation);
        forged = refs.front();
        forged.installationPath = userInstallation(sandbox);
    }

    // Whatever the row, both standard installations have to look afterwards as they did before:
    // Viewer on its runtime in one, the unused runtime in the other.
    const Outcome outcome = SystemPackages::removeFlatpakRef(forged);
    QVERIFY(!outcome.removed);
    QVERIFY(!outcome.refused);
    QVERIFY(!outcome.message.isEmpty());
    QCOMPARE(m_flatpaks->listedBy(userInstallation(sandbox)), Listed(QStringList{kViewer}));
    QCOMPARE(m_flatpaks->runtimesListedBy(userInstallation(sandbox)), Listed(QStringList{FlatpakFixture::runtimeId()}));
    QCOMPARE(m_flatpaks->runtimesListedBy(systemInstallation(sandbox)),
             Listed(QStringList{FlatpakFixture::runtimeId()}));
    if (location != u"user" && location != u"system")
        QCOMPARE(m_flatpaks->runtimesListedBy(installation), Listed(QStringList{FlatpakFixture::runtimeId()}));
}

// A user's application runs on the system-wide runtime when the user's installation has none of its own.
void TestSystemPackages::keepsASystemRuntimeTheUsersAppNeeds() {
    Sandbox sandbox;
    // installInto brings the application without its runtime, unlike installWithRuntime, so Viewer
    // has only the system-wide runtime to run on.
    QVERIFY(m_flatpaks->installInto(userInstallation(sandbox), kViewer));
    QVERIFY(installThenRemove(systemInstallation(sandbox), {kEditor}, {kEditor}));
    // No application is left in the system-wide installation itself, so judging each installation
    // on its own would wrongly list this runtime.
    QVERIFY(SystemPackages::unusedFlatpakRefs().empty());
    // Once the user's installation has that runtime too (brought by another application), the
    // system-wide one is unused.
    QVERIFY(m_flatpaks->installWithRuntime(userInstallation(sandbox), kEditor));
    QCOMPARE(m_flatpaks->runtimesListedBy(userInstallation(sandbox)), Listed(QStringList{FlatpakFixture::runtimeId()}));
    const std::vector<UnusedRef> refs = SystemPackages::unusedFlatpakRefs();
    QCOMPARE(refs.size(), std::size_t(1));
    QCOMPARE(refs.front().installationPath, systemInstallation(sandbox));
}

void TestSystemPackages::nothingInstalledListsNothing() {
    Sandbox sandbox;
    QVERIFY(SystemPackages::unusedFlatpakRefs().empty());
    // An application alone, its runtime elsewhere: nothing is unused where it is.
    QVERIFY(m_flatpaks->installInto(userInstallation(sandbox), kEditor));
    QVERIFY(SystemPackages::unusedFlatpakRefs().empty());
}

void TestSystemPackages::listsDisabledRevisions() {
    Sandbox sandbox;
    // Declared after the sandbox, so it is destroyed first, while the folder that holds its socket
    // still exists.
    SnapdStandIn snapd(socketIn(sandbox));
    QVERIFY(snapd.isListening());
    snapd.setSnaps(keptRevisions());
    // The squashfs file of one revision is there; the others are measured as snapd says.
    const Path file = Sandbox::makeFile(sandbox.systemRoot() / "var/lib/snapd/snaps/editor_28.snap", 50000);

    const std::vector<SnapRevision> revisions = SystemPackages::disabledSnapRevisions();
    QStringList listed;
    for (const SnapRevision& revision : revisions)
        listed.append(revision.name + u'/' + revision.revision);
    // Never a current revision, even a disabled snap's.
    QCOMPARE(listed, QStringList({"dormant/x1", "editor/28", "editor/29"}));
    const SnapRevision& measured = revisions[1];
    QCOMPARE(measured.version, QStringLiteral("3.0~r28"));
    QCOMPARE(measured.mountPath, sandbox.systemRoot() / "snap/editor/28");
    // The file on disk decides when there is one. It was written with 50000 bytes while snapd
    // reports 70000 for the snap, so the two sources can't be mistaken for each other.
    QCOMPARE(measured.size, Sandbox::allocated(file));
    QCOMPARE(revisions[2].size, std::int64_t(70000));
    QCOMPARE(revisions[0].mountPath, sandbox.systemRoot() / "snap/dormant/x1");
    // Listing asks and changes nothing.
    QVERIFY(postsTo(snapd).isEmpty());
}

void TestSystemPackages::removesOneRevision() {
    Sandbox sandbox;
    SnapdStandIn snapd(socketIn(sandbox));
    snapd.setSnaps(keptRevisions());
    const std::vector<SnapRevision> revisions = SystemPackages::disabledSnapRevisions();
    const auto listed = std::find_if(revisions.begin(), revisions.end(), [](const SnapRevision& revision) {
        return revision.name == u"editor" && revision.revision == u"29";
    });
    // Guards the dereference of `listed` below, which would be undefined if the revision hadn't
    // been found.
    QVERIFY(listed != revisions.end());

    const Outcome outcome = SystemPackages::removeSnapRevision(*listed);
    QVERIFY2(outcome.removed, qPrintable(outcome.message));
    QVERIFY(!outcome.refused);
    QCOMPARE(snapd.revisions("editor"), QStringList({"30", "28"}));
    // snapd removes the whole snap when a request names no revision, so the snap itself has to be
    // seen to survive.
    QCOMPARE(snapd.installed(), QStringList({"editor", "plain", "dormant"}));
    // Exactly one removal, of that revision, letting snapd ask the administrator.
    const std::vector<SnapdStandIn::Seen> requests = snapd.requests();
    // Kept as whole requests instead of going through postsTo, because the headers are checked too
    // and the body is compared as a JSON object, whatever the order of its keys.
    std::vector<SnapdStandIn::Seen> posts;
    std::copy_if(requests.begin(), requests.end(), std::back_inserter(posts),
                 [](const SnapdStandIn::Seen& seen) { return seen.method == "POST"; });
    QCOMPARE(posts.size(), std::size_t(1));
    QCOMPARE(posts.front().path, QByteArray("/v2/snaps/editor"));
    QCOMPARE(QJsonDocument::fromJson(posts.front().body).object(),
             QJsonObject({{"action", "remove"}, {"revision", "29"}}));
    QVERIFY(posts.front().headers.contains("X-Allow-Interaction: true"));
    // And its change followed to the end.
    QVERIFY(std::any_of(requests.begin(), requests.end(), [](const SnapdStandIn::Seen& seen) {
        // snapd answers a removal with the id of a change that runs on its own. Success is known
        // only once that change has been asked about, and the first one here has the id 1.
        return seen.method == "GET" && seen.path == "/v2/changes/1";
    }));
}

// What is in use, or no longer kept, is refused here: snapd is never asked to remove it.
void TestSystemPackages::keepsWhatIsNotDisabled_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("revision");
    QTest::addColumn<bool>("revertedFirst"); // snapd went back to that revision after the listing
    QTest::addRow("the active revision") << "editor"
                                         << "30" << false;
    QTest::addRow("a disabled snap's current revision") << "dormant"
                                                        << "7" << false;
    QTest::addRow("the only revision") << "plain"
                                       << "5" << false;
    QTest::addRow("reverted to since the listing") << "editor"
                                                   << "28" << true;
    QTest::addRow("no longer kept") << "editor"
                                    << "27" << false;
    QTest::addRow("a snap no longer installed") << "gone"
                                                << "3" << false;
    // Revision and name also end up in paths, so values that would climb out of a folder are tried
    // in both fields.
    QTest::addRow("no revision at all") << "editor"
                                        << "../30" << false;
    QTest::addRow("no snap name") << "../editor"
                                  << "28" << false;
}

void TestSystemPackages::keepsWhatIsNotDisabled() {
    QFETCH(QString, name);
    QFETCH(QString, revision);
    QFETCH(bool, revertedFirst);
    Sandbox sandbox;
    SnapdStandIn snapd(socketIn(sandbox));
    std::vector<SnapdStandIn::Snap> snaps = keptRevisions();
    // The revert is played by setting up its result: 28 is current and 29 and 30 are disabled,
    // while the entry still asks for 28 as if it were kept. A removal that relied on the entry
    // would ask snapd to take the revision in use.
    if (revertedFirst) {
        snaps.front().revision = revision;
        snaps.front().disabledRevisions = {"29", "30"};
    }
    snapd.setSnaps(snaps);
    const QStringList before = snapd.revisions(name);

    const Outcome outcome = SystemPackages::removeSnapRevision(revisionOf(sandbox, name, revision));
    QVERIFY(!outcome.removed);
    QVERIFY(!outcome.refused);
    QVERIFY(!outcome.message.isEmpty());
    QCOMPARE(postsTo(snapd), QStringList());
    QCOMPARE(snapd.revisions(name), before);
}

void TestSystemPackages::snapdRefusing_data() {
    QTest::addColumn<SnapdStandIn::Removal>("answer");
    // Tells a removal that was turned down from one that was accepted and then went wrong. Only
    // the last row is of the second kind.
    QTest::addColumn<bool>("refused");
    QTest::addRow("polkit says no (403)") << SnapdStandIn::Removal::denied << true;
    QTest::addRow("the dialog dismissed") << SnapdStandIn::Removal::cancelled << true;
    QTest::addRow("login required") << SnapdStandIn::Removal::refused << true;
    QTest::addRow("the change fails") << SnapdStandIn::Removal::fails << false;
}

void TestSystemPackages::snapdRefusing() {
    QFETCH(SnapdStandIn::Removal, answer);
    QFETCH(bool, refused);
    Sandbox sandbox;
    SnapdStandIn snapd(socketIn(sandbox));
    snapd.setSnaps(keptRevisions());
    snapd.setRemoval(answer);

    // 28 really is disabled in this setup, so the request passes the checks made beforehand and
    // the outcome depends on snapd's answer alone.
    const Outcome outcome = SystemPackages::removeSnapRevision(revisionOf(sandbox, "editor", "28"));
    QVERIFY(!outcome.removed);
    QCOMPARE(outcome.refused, refused);
    QVERIFY(!outcome.message.isEmpty());
    // Exactly one request, so a refusal isn't followed by another try. The body is compared as
    // text here, which fixes the order of its keys and the absence of spaces.
    QCOMPARE(postsTo(snapd), QStringList{R"(/v2/snaps/editor {"action":"remove","revision":"28"})"});
    QCOMPARE(snapd.revisions("editor"), QStringList({"30", "28", "29"}));
}

void TestSystemPackages::withoutSnapd() {
    Sandbox sandbox;
    QVERIFY(SystemPackages::disabledSnapRevisions().empty());
    const Outcome outcome = SystemPackages::removeSnapRevision(revisionOf(sandbox, "editor", "28"));
    QVERIFY(!outcome.removed);
    QVERIFY(!outcome.refused);
    QVERIFY(!outcome.message.isEmpty());
    // A socket nobody answers on any more, as snapd leaves it when it dies.
    SnapdStandIn snapd(socketIn(sandbox));
    // Set before the stop, so the empty list below comes from the dead socket and not from a snapd
    // that has no snaps.
    snapd.setSnaps(keptRevisions());
    snapd.stop();
    QVERIFY(SystemPackages::disabledSnapRevisions().empty());
}

// Runs the tests under QCoreApplication, so no display is needed. The moc file has to be included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSystemPackages)
#include "test_systempackages.moc"
