// Uninstalling an application that a manager installed: a real flatpak, removed by libflatpak, its
// sandbox data moved to the Trash only once the application is gone.
#include "AppStore.h"
#include "FlatpakFixture.h"
#include "PackageFixture.h"
#include "PackageKitStandIn.h"
#include "Sandbox.h"
#include "Settle.h"
#include "base/Format.h"

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

// Milliseconds, as Qt Test's waiting macros expect. It is only an upper bound: a wait ends as soon
// as its condition holds.
constexpr int kTimeout = 60000;
constexpr const char* kSketch = "org.fixture.Sketch";

// Returns a copy of the entry, so a caller can keep it while the store reloads or uninstalls; an
// unknown id gives nullopt.
std::optional<AppInfo> listed(const AppStore& store, const QString& id) {
    const auto found = std::find_if(store.apps().begin(), store.apps().end(),
                                    [&id](const AppInfo& app) { return app.bundleID == id; });
    if (found == store.apps().end())
        return std::nullopt;
    return *found;
}

// Lists, selects and scans the application with this id; none when it is not listed.
std::optional<AppInfo> openApp(AppStore& store, const QString& id) {
    store.reload();
    // The list is read only once reload() has settled; a settle that fails counts as "not listed"
    // for the caller.
    if (!settle())
        return std::nullopt;
    const std::optional<AppInfo> app = listed(store, id);
    if (!app)
        return std::nullopt;
    // Selection goes by url, not by id, so the entry has to be found first.
    store.setSelection(app->url);
    if (!settle() || store.scanning())
        return std::nullopt;
    // This copy was taken before the selection, so its fields, such as the size, are those of the
    // listing.
    return app;
}

} // namespace

// Qt Test calls initTestCase first and then the other slots in the order declared. Each test
// builds its own Sandbox and stores; they share only the two members below.
class TestManagedApps final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void removedByItsManagerThenItsFilesMove();
    void filesStayWhenTheManagerCannotRemoveIt();
    void packagesThatGoAlongAreNamedAndChecked();

private:
    // Built once in initTestCase. The two flatpak tests install from it into their own sandboxes,
    // so a removal in one does not reach the other.
    std::unique_ptr<FlatpakFixture> m_flatpaks;
    // A member rather than a local, because the directory is deleted with its object and
    // XDG_RUNTIME_DIR points at it for the whole run.
    QTemporaryDir m_runtimeDir;
};

void TestManagedApps::initTestCase() {
    // GLib reads XDG_RUNTIME_DIR once per process: set before anything asks.
    QVERIFY(m_runtimeDir.isValid());
    ::setenv("XDG_RUNTIME_DIR", m_runtimeDir.path().toUtf8().constData(), 1);
    m_flatpaks = std::make_unique<FlatpakFixture>(
        std::vector<FlatpakFixture::App>{{.id = kSketch, .name = "Sketch", .version = "2.0"}});
    // A failure here keeps Qt Test from running any of the test functions.
    QVERIFY2(m_flatpaks->error().isEmpty(), qPrintable(m_flatpaks->error()));
}

void TestManagedApps::removedByItsManagerThenItsFilesMove() {
    Sandbox sandbox;
    const Path installation = sandbox.dataHome() / "flatpak";
    QVERIFY(m_flatpaks->installInto(installation, kSketch));
    // Two steps up from .var/app/org.fixture.Sketch/config/sketch.conf give
    // .var/app/org.fixture.Sketch, the folder expected as one related item.
    const Path data = Sandbox::makeFile(sandbox.home() / ".var/app" / kSketch / "config/sketch.conf", 100)
                          .parent_path()
                          .parent_path();

    AppStore store;
    const std::optional<AppInfo> app = openApp(store, QString::fromLatin1(kSketch));
    QVERIFY(app);
    QCOMPARE(app->source, AppSource::flatpak);
    QCOMPARE(app->name, QStringLiteral("Sketch"));
    QVERIFY(app->size.value_or(0) > 0);
    QCOMPARE(store.related().size(), std::size_t(2));
    QCOMPARE(store.related()[0].url, app->url);
    QCOMPARE(store.related()[1].url, data);
    QCOMPARE(store.related()[1].group, QStringLiteral("Sandbox Data"));
    // openApp only makes sure that the scan is over, so the plan is waited for here before it is
    // dereferenced.
    QTRY_VERIFY_WITH_TIMEOUT(store.plan().has_value(), kTimeout);
    QVERIFY(store.plan()->possible);

    // Nothing was unticked, so both the application and its data are up for removal. The result
    // arrives later, through outcome().
    QVERIFY(store.uninstall());
    QTRY_VERIFY_WITH_TIMEOUT(store.outcome().has_value(), kTimeout);
    const Outcome outcome = *store.outcome();
    QVERIFY(outcome.manager);
    QCOMPARE(outcome.manager->status, AppSources::Removal::removed);
    // Counts items moved to the Trash, not the application: the sandbox folder is one item,
    // whatever it holds.
    QCOMPARE(outcome.removedCount, 1);
    QCOMPARE(outcome.headline(), QStringLiteral("Removed Sketch and moved 1 item (") + Format::bytes(outcome.freed) +
                                     QStringLiteral(") to the Trash"));
    // The application is gone as flatpak itself sees it; its data waits in the Trash.
    QVERIFY(!listed(store, QString::fromLatin1(kSketch)));
    // The "?" stands in for a query that failed, so only a successful and empty answer passes.
    QCOMPARE(m_flatpaks->listedBy(installation).value_or(QStringList{QStringLiteral("?")}), QStringList());
    QVERIFY(!std::filesystem::exists(data));
    QVERIFY(std::filesystem::exists(sandbox.dataHome() / "Trash/files" / kSketch / "config/sketch.conf"));
    // Lets pending work end before the locals go; the store, declared last, is destroyed before
    // the sandbox it works in.
    QVERIFY(settle());
}

// Two screens over the same application: the first removes it, the second's manager finds it gone.
void TestManagedApps::filesStayWhenTheManagerCannotRemoveIt() {
    Sandbox sandbox;
    const Path installation = sandbox.dataHome() / "flatpak";
    QVERIFY(m_flatpaks->installInto(installation, kSketch));
    const Path data = Sandbox::makeDir(sandbox.home() / ".var/app" / kSketch);
    Sandbox::makeFile(data / "data/drawing.svg", 100);

    AppStore first;
    AppStore second;
    const std::optional<AppInfo> app = openApp(first, QString::fromLatin1(kSketch));
    QVERIFY(app);
    // Has to be opened before the first store uninstalls, while the application can still be
    // listed; afterwards this store's view is out of date, which the test relies on.
    QVERIFY(openApp(second, QString::fromLatin1(kSketch)));
    // The first removes the application alone.
    first.setChecked(LocationSet{app->url});
    QVERIFY(first.uninstall());
    QTRY_VERIFY_WITH_TIMEOUT(first.outcome().has_value(), kTimeout);
    QCOMPARE(first.outcome()->manager->status, AppSources::Removal::removed);
    // Zero although the removal succeeded, since only the application was ticked and no file was
    // moved.
    QCOMPARE(first.outcome()->removedCount, 0);

    // Application and data are both still ticked here, so the data staying put is due to the
    // manager's answer and not to a missing tick.
    QCOMPARE(second.checked().size(), std::size_t(2));
    QVERIFY(second.uninstall());
    QTRY_VERIFY_WITH_TIMEOUT(second.outcome().has_value(), kTimeout);
    const Outcome outcome = *second.outcome();
    QCOMPARE(outcome.manager->status, AppSources::Removal::gone);
    QCOMPARE(outcome.removedCount, 0);
    QCOMPARE(outcome.headline(), QStringLiteral("Sketch was not removed"));
    QCOMPARE(outcome.detail().value_or(QString()),
             QStringLiteral("Sketch was no longer installed. The ticked files were left in place."));
    // Nothing moved, and the list still offers what is there.
    QVERIFY(std::filesystem::exists(data / "data/drawing.svg"));
    QVERIFY(!std::filesystem::exists(sandbox.dataHome() / "Trash/files" / kSketch));
    QCOMPARE(second.related().size(), std::size_t(2));
    QVERIFY(settle());
}

// A packaged application that another package depends on, through a stand-in for PackageKit: the
// plan names the dependent package; a package installed after the plan was shown stops the removal
// (nothing goes, its files stay) and the plan then names it too; uninstalled again, exactly what was
// named goes, and the outcome names it.
void TestManagedApps::packagesThatGoAlongAreNamedAndChecked() {
    Sandbox sandbox;
    PrivateSystemBus bus;
    // A machine that cannot run a private bus skips the test rather than failing it.
    if (!bus.error().isEmpty())
        QSKIP(qPrintable(QStringLiteral("no private bus here (dbus-daemon from the dbus package): ") + bus.error()));
    PackageKitStandIn packageKit(bus.address());
    if (!packageKit.isServing())
        QSKIP("the stand-in cannot take PackageKit's name on the private bus (that takes root)");
    PackageFixture packages(sandbox.systemRoot());
    const std::string entry =
        packages.writeEntry("quill.desktop", "[Desktop Entry]\nType=Application\nName=Quill\nExec=quill %U\n");
    packages.addPackage({.name = "quill", .version = "1.0-1", .installedSize = "64"}, {entry});
    packages.addPackage({.name = "quill-spell"}, {});
    packages.addPackage({.name = "quill-lint"}, {});
    packageKit.install(QStringLiteral("quill"));
    packageKit.install(QStringLiteral("quill-spell"), {QStringLiteral("quill")});
    const Path settings = Sandbox::makeFile(sandbox.configHome() / "quill" / "quill.conf", 100).parent_path();

    AppStore store;
    store.reload();
    QVERIFY(settle());
    // Checked before front(), which is undefined on an empty list.
    QCOMPARE(store.apps().size(), std::size_t(1));
    const AppInfo app = store.apps().front();
    QCOMPARE(app.source, AppSource::package);
    store.setSelection(app.url);
    QVERIFY(settle());
    QTRY_VERIFY_WITH_TIMEOUT(store.plan().has_value(), kTimeout);
    QVERIFY2(store.plan()->possible, qPrintable(store.plan()->problem));
    QCOMPARE(store.plan()->alsoRemoved, QStringList{QStringLiteral("quill-spell")});
    QCOMPARE(store.related().size(), std::size_t(2));
    QCOMPARE(store.checked().size(), std::size_t(2));

    // Installed after the plan was shown: it would go unnamed.
    packageKit.install(QStringLiteral("quill-lint"), {QStringLiteral("quill")});
    // Still returns true with an outdated plan: the change shows up only in the outcome.
    QVERIFY(store.uninstall());
    QTRY_VERIFY_WITH_TIMEOUT(store.outcome().has_value(), kTimeout);
    QVERIFY(settle());
    const Outcome stopped = *store.outcome();
    QVERIFY(stopped.manager && stopped.manager->planChanged);
    QCOMPARE(stopped.manager->status, AppSources::Removal::failed);
    QCOMPARE(stopped.removedCount, 0);
    QCOMPARE(stopped.headline(), QStringLiteral("Quill was not removed"));
    QVERIFY2(stopped.detail().value_or(QString()).contains(QStringLiteral("quill-lint")),
             qPrintable(stopped.detail().value_or(QString())));
    QVERIFY(packageKit.removals().empty());
    QVERIFY(packageKit.installed(QStringLiteral("quill")));
    QVERIFY(std::filesystem::exists(settings / "quill.conf"));
    // Still selected, with its files; the next confirmation names both.
    QCOMPARE(store.selection(), std::optional<Path>(app.url));
    QCOMPARE(store.related().size(), std::size_t(2));
    // The plan is already there again after settle(), without a new selection.
    QVERIFY(store.plan());
    QCOMPARE(store.plan()->alsoRemoved, (QStringList{QStringLiteral("quill-lint"), QStringLiteral("quill-spell")}));

    QVERIFY(store.uninstall());
    // The stopped outcome may still be in place right after uninstall(), so having a value is not
    // enough; its planChanged is true, which keeps the wait going until the new one arrives.
    QTRY_VERIFY_WITH_TIMEOUT(store.outcome().has_value() && !store.outcome()->manager->planChanged, kTimeout);
    QVERIFY(settle());
    const Outcome removed = *store.outcome();
    QCOMPARE(removed.manager->status, AppSources::Removal::removed);
    QCOMPARE(removed.manager->alsoRemoved, (QStringList{QStringLiteral("quill-lint"), QStringLiteral("quill-spell")}));
    QVERIFY2(
        removed.detail().value_or(QString()).contains(QStringLiteral("Also removed with it: quill-lint, quill-spell.")),
        qPrintable(removed.detail().value_or(QString())));
    // One outer entry means a single removal that took all three packages, quill first and then
    // those named in the plan.
    QCOMPARE(packageKit.removals(), (std::vector<QStringList>{{QStringLiteral("quill"), QStringLiteral("quill-lint"),
                                                               QStringLiteral("quill-spell")}}));
    // The settings folder is the one item; the three packages are not counted.
    QCOMPARE(removed.removedCount, 1);
    QVERIFY(!std::filesystem::exists(settings));
}

// Runs on a QCoreApplication, so the waits have an event loop but no display is needed.
QTEST_GUILESS_MAIN(TestManagedApps)
#include "test_managedapps.moc"
