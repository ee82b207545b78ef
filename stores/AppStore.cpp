#include "AppStore.h"

#include "Pools.h"
#include "apps/AppScanner.h"
#include "apps/AppSources.h"
#include "apps/RelatedFilesFinder.h"
#include "base/Format.h"
#include "base/Platform.h"
#include "base/Preferences.h"
#include "fs/Disk.h"
#include "trash/Remover.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace {

// Both walk the processes of the machine (and may read each one's environment): never on the
// main thread.
bool runsNow(const AppInfo& app) {
    return app.isRunning();
}

void askToQuit(const AppInfo& app) {
    if (app.source == AppSource::bundle)
        Platform::requestQuit(app.bundleID);
    else
        AppSources::requestQuit(app);
}

// A process asked to quit takes a moment to go: look a few times before saying it still runs.
constexpr int kLooksAfterQuit = 20;
constexpr unsigned long kBetweenLooksMs = 100;

// One item's removal result added to those of the items before it.
void append(RemovalResult& into, RemovalResult&& more) {
    const auto add = [](std::vector<Path>& to, std::vector<Path>& from) {
        to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    };
    add(into.removed, more.removed);
    into.freed += more.freed;
    add(into.failed, more.failed);
    add(into.failedOtherwise, more.failedOtherwise);
    add(into.failedMounted, more.failedMounted);
    add(into.failedChanged, more.failedChanged);
    add(into.trashed, more.trashed);
}

} // namespace

// What the worker of one uninstall shares with the store: the manager's progress and the request to
// stop, whether the manager is at work, and whether the worker is done (which the store's
// destruction waits for, a bounded while). Outlives whichever of the two lets go last.
struct AppStore::UninstallWork {
    AppSources::UninstallProgress progress;
    std::atomic<bool> withManager{false};

    void finish() {
        const std::lock_guard lock(m_lock);
        m_done = true;
        m_doneChanged.notify_all();
    }
    bool waitUntilDone(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(m_lock);
        return m_doneChanged.wait_until(lock, deadline, [this] { return m_done; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_doneChanged;
    bool m_done = false;
};

// ---- SortOrder ----

const std::array<AppStore::SortOrder, 3>& AppStore::SortOrder::allCases() {
    static const std::array<SortOrder, 3> cases{name, size, lastUsed};
    return cases;
}

std::optional<AppStore::SortOrder> AppStore::SortOrder::fromRawValue(const QString& rawValue) {
    for (const SortOrder order : allCases()) {
        if (order.rawValue() == rawValue)
            return order;
    }
    return std::nullopt;
}

QString AppStore::SortOrder::rawValue() const {
    switch (m_value) {
    case name:
        return QStringLiteral(QT_TRANSLATE_NOOP("AppsView", "Name"));
    case size:
        return QStringLiteral(QT_TRANSLATE_NOOP("AppsView", "Size"));
    case lastUsed:
        return QStringLiteral(QT_TRANSLATE_NOOP("AppsView", "Last Used"));
    }
    return {};
}

// ---- AppStore ----

AppStore::AppStore(QObject* parent)
    : QObject(parent)
    , m_progressTicker(new QTimer(this)) {
    m_progressTicker->setInterval(kProgressInterval);
    connect(m_progressTicker, &QTimer::timeout, this, &AppStore::readUninstallProgress);
}

// Pending results are dropped with the watchers, which are children of this object. A running
// uninstall is asked to stop, and waited for a bounded while: its manager stops where it still can,
// and no file starts moving after the request (each that moved did so in one rename, with its record).
AppStore::~AppStore() {
    for (auto& [app, running] : m_uninstalls)
        running.work->progress.cancelRequested.store(true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kShutdownWaitMs);
    for (auto& [app, running] : m_uninstalls)
        running.work->waitUntilDone(deadline);
}

std::optional<AppInfo> AppStore::selectedApp() const {
    if (!m_selection)
        return std::nullopt;
    const auto found =
        std::find_if(m_apps.begin(), m_apps.end(), [this](const AppInfo& app) { return app.url == *m_selection; });
    if (found == m_apps.end())
        return std::nullopt;
    return *found;
}

std::vector<AppInfo> AppStore::visibleApps() const {
    return visibleApps(std::chrono::system_clock::now());
}

std::vector<AppInfo> AppStore::visibleApps(Date now) const {
    // Read on every evaluation, so a change in the settings shows at the next redraw.
    const Date cutoff = Preferences::daysBefore(now, Preferences::value(Preferences::unusedAppDays));

    std::vector<AppInfo> visible;
    for (const AppInfo& app : m_apps) {
        // Case-insensitive containment; Qt folds case by Unicode rules, not by the user's locale.
        if (!m_search.isEmpty() && !app.name.contains(m_search, Qt::CaseInsensitive))
            continue;
        // A never-used application counts as used in the distant past.
        if (m_unusedOnly && (app.isProtected() || (app.lastUsed && !(*app.lastUsed < cutoff))))
            continue;
        visible.push_back(app);
    }

    switch (m_sortOrder) {
    case SortOrder::name:
        break;
    case SortOrder::size:
        std::stable_sort(visible.begin(), visible.end(),
                         [](const AppInfo& a, const AppInfo& b) { return a.size.value_or(0) > b.size.value_or(0); });
        break;
    case SortOrder::lastUsed:
        std::stable_sort(visible.begin(), visible.end(), [](const AppInfo& a, const AppInfo& b) {
            // Absent dates (never used) come first.
            if (!a.lastUsed || !b.lastUsed)
                return !a.lastUsed && b.lastUsed;
            return *a.lastUsed < *b.lastUsed;
        });
        break;
    }
    return visible;
}

void AppStore::reload() {
    if (m_loading)
        return;
    setLoading(true);
    m_didLoad = true;
    Pools::whenFinished(this,
                        Pools::runUserInitiated(Pools::guarded([] { return AppScanner::installedApps(); },
                                                               [] { return std::vector<AppInfo>(); })),
                        [this](std::vector<AppInfo> found) { applyFolderScan(std::move(found)); });
}

void AppStore::applyFolderScan(std::vector<AppInfo> found) {
    // Only what no manager has measured: a package's record is its size, a bundle must be walked.
    std::vector<Path> measured;
    LocationSet foundSet;
    for (const AppInfo& app : found) {
        foundSet.insert(app.url);
        if (!app.size)
            measured.push_back(app.url);
    }

    // Applications added by open() from elsewhere, and ones the scan no longer finds, stay listed
    // with their fields as they are.
    std::vector<AppInfo> list = std::move(found);
    for (const AppInfo& app : m_apps) {
        if (!foundSet.contains(app.url))
            list.push_back(app);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const AppInfo& a, const AppInfo& b) { return Format::compareNames(a.name, b.name) < 0; });

    setApps(std::move(list));
    setLoading(false);
    if (m_selection)
        scanSelection();
    measureSizes(std::move(measured), 0);
}

void AppStore::measureSizes(std::vector<Path> locations, std::size_t next) {
    if (next >= locations.size())
        return;
    const Path location = locations[next];
    // One at a time: the next measurement starts only once this one has been stored.
    Pools::whenFinished(
        this,
        Pools::runUtility(Pools::guarded([location] { return Disk::size(location); }, [] { return std::int64_t{0}; })),
        [this, locations = std::move(locations), next](std::int64_t bytes) mutable {
            const auto entry = std::find_if(m_apps.begin(), m_apps.end(),
                                            [&](const AppInfo& app) { return app.url == locations[next]; });
            // Matched by location: an entry that went meanwhile gets nothing.
            if (entry != m_apps.end()) {
                entry->size = bytes;
                Q_EMIT appsChanged();
            }
            measureSizes(std::move(locations), next + 1);
        });
}

void AppStore::setSelection(const std::optional<Path>& selection) {
    const bool changed = selection != m_selection;
    m_selection = selection;
    Q_EMIT selectionChanged();
    readUninstallProgress();
    if (changed)
        scanSelection();
}

void AppStore::open(const Path& given) {
    // One spelling per bundle: "Outer.app/", "Outer.app/." and "Apps/../Apps/Outer.app" all name the
    // row of "Outer.app", so the selection finds it and a second open adds no duplicate.
    Path location = given.lexically_normal();
    while (!location.has_filename() && location.has_relative_path())
        location = location.parent_path();
    const auto isListed = [this](const Path& url) {
        return std::any_of(m_apps.begin(), m_apps.end(), [&url](const AppInfo& app) { return app.url == url; });
    };
    if (!isListed(location)) {
        if (std::optional<AppInfo> app = AppScanner::info(location)) {
            // A launcher entry names the application it starts: select that one's row.
            location = app->url;
            if (!isListed(location)) {
                std::vector<AppInfo> apps = m_apps;
                apps.push_back(std::move(*app));
                setApps(std::move(apps));
            }
        }
    }
    setSelection(location);
}

void AppStore::scanSelection() {
    setOutcome(std::nullopt);
    setRelated({});
    setChecked({});
    setPlan(std::nullopt);
    // What was found for another application says nothing of this one; the same one keeps its
    // answer until the new look replaces it.
    if (m_running && m_selection != m_runningApp)
        setRunning(std::nullopt);
    checkRunning();
    // Any scan still running is stale from here on.
    const std::uint64_t scanNumber = ++m_relatedScans;

    const std::optional<AppInfo> app = selectedApp();
    if (!app || app->isProtected()) {
        // Protected applications are never scanned. A scan started for an earlier selection will
        // be dropped, so it must not leave the indicator on.
        if (m_scanning)
            setScanning(false);
        return;
    }
    setScanning(true);
    if (app->isManaged()) {
        // Asked beside the files: a manager may take a moment to work out what goes with it.
        Pools::whenFinished(
            this,
            Pools::runUserInitiated(Pools::guarded(
                [app = *app] { return AppSources::plan(app); },
                [] {
                    return AppSources::Plan{
                        false, QCoreApplication::translate("AppStore", "Its manager could not be asked."), {}};
                })),
            [this, url = app->url, scanNumber](const AppSources::Plan& plan) {
                if (scanNumber == m_relatedScans && m_selection == url)
                    setPlan(plan);
            });
    }
    Pools::whenFinished(this,
                        Pools::runUserInitiated(Pools::guarded(
                            [app = *app, installed = m_apps] { return RelatedFilesFinder::find(app, installed); },
                            [] { return std::vector<FoundFile>(); })),
                        [this, url = app->url, scanNumber](std::vector<FoundFile> items) {
                            applyRelated(url, scanNumber, std::move(items));
                        });
}

void AppStore::applyRelated(const Path& app, std::uint64_t scanNumber, std::vector<FoundFile> items) {
    // The selection moved on (or the same application was scanned again) while this scan ran.
    if (scanNumber != m_relatedScans || m_selection != app)
        return;
    LocationSet ticks;
    for (const FoundFile& item : items)
        ticks.insert(item.url);
    setRelated(std::move(items));
    setChecked(std::move(ticks));
    setScanning(false);
}

bool AppStore::quitting() const {
    return m_selection && m_quitting.contains(*m_selection);
}

void AppStore::checkRunning() {
    const std::optional<AppInfo> app = selectedApp();
    if (app && !app->isProtected() && m_quitting.contains(app->url))
        return;
    // Any look still running is stale from here on.
    const std::uint64_t number = ++m_runningChecks;
    if (!app || app->isProtected()) {
        if (m_running)
            setRunning(std::nullopt);
        return;
    }
    Pools::whenFinished(
        this, Pools::runUserInitiated(Pools::guarded([app = *app] { return runsNow(app); }, [] { return false; })),
        [this, url = app->url, number](bool running) {
            if (number == m_runningChecks && m_selection == url) {
                m_runningApp = url;
                setRunning(running);
            }
        });
}

bool AppStore::quitSelection() {
    const std::optional<AppInfo> app = selectedApp();
    if (!app || app->isProtected() || m_quitting.contains(app->url))
        return false;
    m_quitting.insert(app->url);
    // Looks started before the request would answer for the processes as they were.
    const std::uint64_t number = ++m_runningChecks;
    Q_EMIT runningChanged();
    Pools::whenFinished(this,
                        Pools::runStandard(Pools::guarded(
                            [app = *app] {
                                askToQuit(app);
                                for (int look = 1; look < kLooksAfterQuit; ++look) {
                                    if (!runsNow(app))
                                        return false;
                                    QThread::msleep(kBetweenLooksMs);
                                }
                                return runsNow(app);
                            },
                            // Nothing is known of what happened: it is shown as still running.
                            [] { return true; })),
                        [this, url = app->url, number](bool running) {
                            m_quitting.erase(url);
                            if (number == m_runningChecks && m_selection == url) {
                                m_runningApp = url;
                                setRunning(running);
                            } else {
                                Q_EMIT runningChanged();
                                // Away and back while it quit: the looks started meanwhile were for others.
                                if (m_selection == url)
                                    checkRunning();
                            }
                        });
    return true;
}

bool AppStore::isUninstalling(const Path& app) const {
    return m_uninstalls.contains(app);
}

bool AppStore::uninstallingSelection() const {
    return m_selection && isUninstalling(*m_selection);
}

bool AppStore::cancelUninstall() {
    if (!m_selection)
        return false;
    const auto running = m_uninstalls.find(*m_selection);
    if (running == m_uninstalls.end() || running->second.work->progress.cancelRequested.exchange(true))
        return false;
    readUninstallProgress();
    return true;
}

void AppStore::readUninstallProgress() {
    int percent = -1;
    bool cancellable = false;
    if (m_selection) {
        if (const auto running = m_uninstalls.find(*m_selection); running != m_uninstalls.end()) {
            const UninstallWork& work = *running->second.work;
            if (work.withManager.load()) {
                percent = std::clamp(work.progress.percent.load(), -1, 100);
                cancellable = !work.progress.cancelRequested.load();
            }
        }
    }
    if (m_uninstalls.empty())
        m_progressTicker->stop();
    if (percent == m_uninstallPercent && cancellable == m_uninstallCancellable)
        return;
    m_uninstallPercent = percent;
    m_uninstallCancellable = cancellable;
    Q_EMIT uninstallProgressChanged();
}

bool AppStore::uninstall() {
    const Path app = m_selection.value_or(Path());
    if (isUninstalling(app))
        return false;
    const auto held = [this](const Path& location) {
        return std::any_of(m_uninstalls.begin(), m_uninstalls.end(),
                           [&location](const auto& running) { return running.second.items.contains(location); });
    };
    const std::optional<AppInfo> selected = selectedApp();
    // A managed application is not a file: its manager takes it, the Trash takes the rest.
    const bool managedApp = selected && selected->isManaged();
    const bool byManager = managedApp && m_checked.contains(app) && !held(app);
    std::vector<FoundFile> targets;
    LocationSet locations;
    for (const FoundFile& item : m_related) {
        if (m_checked.contains(item.url) && !held(item.url)) {
            if (!(managedApp && item.url == app))
                targets.push_back(item);
            locations.insert(item.url);
        }
    }
    if (locations.empty())
        return false;
    auto work = std::make_shared<UninstallWork>();
    const std::optional<AppInfo> managed = byManager ? selected : std::nullopt;
    // Set before the task starts, so that the screen offers Cancel from the first moment.
    work->withManager.store(managed.has_value());
    // What the confirmation named goes, and nothing more: with no plan known, nothing else may go.
    if (managed)
        work->progress.agreedAlsoRemoved = m_plan ? m_plan->alsoRemoved : QStringList();
    m_uninstalls.emplace(app, RunningUninstall{std::move(locations), work});
    Q_EMIT uninstallingChanged();
    m_progressTicker->start();
    readUninstallProgress();
    Pools::whenFinished(this,
                        Pools::runStandard(Pools::guarded(
                            [targets, managed, work] {
                                // However the task ends, whoever waits for it learns so.
                                struct Finish {
                                    UninstallWork& work;
                                    ~Finish() { work.finish(); }
                                } finish{*work};
                                Uninstalled done;
                                if (managed) {
                                    done.manager = AppSources::uninstall(*managed, &work->progress);
                                    work->withManager.store(false);
                                    // Its files stay unless it really went: they are what it would run with again.
                                    if (done.manager->status != AppSources::Removal::removed)
                                        return done;
                                }
                                // One item at a time, so that a request to stop (the window closing)
                                // leaves every item either where it was or wholly in the Trash.
                                for (const FoundFile& item : targets) {
                                    if (work->progress.cancelRequested.load())
                                        break;
                                    append(done.files, Remover::moveToTrash({item}));
                                }
                                return done;
                            },
                            [targets, managed, work] {
                                work->finish();
                                Uninstalled none{std::nullopt, Pools::noneRemoved(targets)};
                                if (managed)
                                    none.manager = AppSources::ManagerResult{AppSources::Removal::failed, QString()};
                                return none;
                            })),
                        [this, app, name = selected ? selected->name : QString()](const Uninstalled& result) {
                            applyUninstall(app, name, result);
                        });
    return true;
}

void AppStore::applyUninstall(const Path& app, const QString& name, const Uninstalled& result) {
    LocationSet removed(result.files.removed.begin(), result.files.removed.end());
    if (result.manager && result.manager->status == AppSources::Removal::removed)
        removed.insert(app);

    std::vector<FoundFile> related = m_related;
    std::erase_if(related, [&removed](const FoundFile& item) { return removed.contains(item.url); });
    setRelated(std::move(related));

    LocationSet checked = m_checked;
    for (const Path& location : removed)
        checked.erase(location);
    setChecked(std::move(checked));

    // The application went (to the Trash, or by its manager): it leaves the list, and the selection
    // when it is still selected. Matched by the uninstalled application's location, so an uninstall
    // that finishes after the user selected another application still takes its own entry out.
    if (!app.empty() && removed.contains(app)) {
        std::vector<AppInfo> apps = m_apps;
        std::erase_if(apps, [&app](const AppInfo& entry) { return entry.url == app; });
        setApps(std::move(apps));
        if (m_selection == app)
            setSelection(std::nullopt);
    }

    // Last, so that the clearing caused by the change of selection does not take it away. Over
    // before the outcome is published, so a screen redrawn for it offers the button again.
    m_uninstalls.erase(app);
    readUninstallProgress();
    Outcome outcome = Outcome::from(result.files, false);
    if (result.manager)
        outcome.manager = Outcome::ManagerPart{name, result.manager->status, result.manager->detail,
                                               result.manager->alsoRemoved, result.manager->planChanged};
    // What would go with it changed since the confirmation: the next one names what goes now.
    if (result.manager && result.manager->planChanged && m_selection == app)
        setPlan(AppSources::Plan{true, QString(), result.manager->alsoRemoved});
    setOutcome(outcome);
    Q_EMIT uninstallingChanged();
    if (!result.files.removed.empty())
        Q_EMIT movedToTrash();
}

bool AppStore::putBackLastUninstall() {
    if (m_puttingBack || !m_outcome || !m_outcome->canPutBack())
        return false;
    std::vector<FoundFile> items;
    for (const Path& trashed : m_outcome->trashed)
        items.push_back(FoundFile{trashed, 0, QString(), std::nullopt});
    m_puttingBack = true;
    Pools::whenFinished(this,
                        Pools::runStandard(Pools::guarded([items] { return Remover::putBack(items); },
                                                          [items] { return Pools::noneRestored(items); })),
                        [this](const PutBackResult& result) {
                            m_puttingBack = false;
                            setOutcome(Outcome::fromPutBack(result));
                            if (!result.restored.empty()) {
                                // The Trash shrank, and a bundle or an AppImage may be back in its place.
                                Q_EMIT movedToTrash();
                                reload();
                            }
                        });
    return true;
}

void AppStore::setApps(std::vector<AppInfo> apps) {
    m_apps = std::move(apps);
    Q_EMIT appsChanged();
}

void AppStore::setLoading(bool loading) {
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void AppStore::setRelated(std::vector<FoundFile> related) {
    m_related = std::move(related);
    Q_EMIT relatedChanged();
}

void AppStore::setChecked(LocationSet checked) {
    m_checked = std::move(checked);
    Q_EMIT checkedChanged();
}

void AppStore::setScanning(bool scanning) {
    m_scanning = scanning;
    Q_EMIT scanningChanged();
}

void AppStore::setOutcome(const std::optional<Outcome>& outcome) {
    m_outcome = outcome;
    Q_EMIT outcomeChanged();
}

void AppStore::setPlan(const std::optional<AppSources::Plan>& plan) {
    m_plan = plan;
    Q_EMIT planChanged();
}

void AppStore::setRunning(const std::optional<bool>& running) {
    m_running = running;
    Q_EMIT runningChanged();
}

void AppStore::setSearch(const QString& search) {
    m_search = search;
    Q_EMIT searchChanged();
}

void AppStore::setSortOrder(SortOrder sortOrder) {
    m_sortOrder = sortOrder;
    Q_EMIT sortOrderChanged();
}

void AppStore::setUnusedOnly(bool unusedOnly) {
    m_unusedOnly = unusedOnly;
    Q_EMIT unusedOnlyChanged();
}

#include "moc_AppStore.cpp"
