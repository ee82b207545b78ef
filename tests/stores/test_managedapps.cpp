// Uninstalling an application that a manager installed: a real flatpak, removed by libflatpak, its
// sandbox data moved to the Trash only once the application is gone.
#include "AppStore.h"
#include "FlatpakFixture.h"
#include "Sandbox.h"
#include "Settle.h"
#include "base/Format.h"

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

constexpr int kTimeout = 60000;
constexpr const char* kSketch = "org.fixture.Sketch";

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
    if (!settle())
        return std::nullopt;
    const std::optional<AppInfo> app = listed(store, id);
    if (!app)
        return std::nullopt;
    store.setSelection(app->url);
    if (!settle() || store.scanning())
        return std::nullopt;
    return app;
}

} // namespace

class TestManagedApps final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void removedByItsManagerThenItsFilesMove();
    void filesStayWhenTheManagerCannotRemoveIt();

private:
    std::unique_ptr<FlatpakFixture> m_flatpaks;
    QTemporaryDir m_runtimeDir;
};

void TestManagedApps::initTestCase() {
    // GLib reads XDG_RUNTIME_DIR once per process: set before anything asks.
    QVERIFY(m_runtimeDir.isValid());
    ::setenv("XDG_RUNTIME_DIR", m_runtimeDir.path().toUtf8().constData(), 1);
    m_flatpaks = std::make_unique<FlatpakFixture>(
        std::vector<FlatpakFixture::App>{{.id = kSketch, .name = "Sketch", .version = "2.0"}});
    QVERIFY2(m_flatpaks->error().isEmpty(), qPrintable(m_flatpaks->error()));
}

void TestManagedApps::removedByItsManagerThenItsFilesMove() {
    Sandbox sandbox;
    const Path installation = sandbox.dataHome() / "flatpak";
    QVERIFY(m_flatpaks->installInto(installation, kSketch));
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
    QTRY_VERIFY_WITH_TIMEOUT(store.plan().has_value(), kTimeout);
    QVERIFY(store.plan()->possible);

    QVERIFY(store.uninstall());
    QTRY_VERIFY_WITH_TIMEOUT(store.outcome().has_value(), kTimeout);
    const Outcome outcome = *store.outcome();
    QVERIFY(outcome.manager);
    QCOMPARE(outcome.manager->status, AppSources::Removal::removed);
    QCOMPARE(outcome.removedCount, 1);
    QCOMPARE(outcome.headline(), QStringLiteral("Removed Sketch and moved 1 item (") + Format::bytes(outcome.freed) +
                                     QStringLiteral(") to the Trash"));
    // The application is gone as flatpak itself sees it; its data waits in the Trash.
    QVERIFY(!listed(store, QString::fromLatin1(kSketch)));
    QCOMPARE(m_flatpaks->listedBy(installation).value_or(QStringList{QStringLiteral("?")}), QStringList());
    QVERIFY(!std::filesystem::exists(data));
    QVERIFY(std::filesystem::exists(sandbox.dataHome() / "Trash/files" / kSketch / "config/sketch.conf"));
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
    QVERIFY(openApp(second, QString::fromLatin1(kSketch)));
    // The first removes the application alone.
    first.setChecked(LocationSet{app->url});
    QVERIFY(first.uninstall());
    QTRY_VERIFY_WITH_TIMEOUT(first.outcome().has_value(), kTimeout);
    QCOMPARE(first.outcome()->manager->status, AppSources::Removal::removed);
    QCOMPARE(first.outcome()->removedCount, 0);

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

QTEST_GUILESS_MAIN(TestManagedApps)
#include "test_managedapps.moc"
