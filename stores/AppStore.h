#pragma once

#include "LocationSet.h"
#include "Outcome.h"
#include "apps/AppSources.h"
#include "base/Models.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

// The state behind the apps pane: the installed applications with their sizes, the list's search,
// filter and order, the selected application with its related items and ticks, and what the last
// uninstall did. Lives on the main thread; the folder scan, the related-files scans, the size
// measurements and the removals run on the pools. Every assignment to a published property emits
// its change signal, even when the value is the same.
class AppStore final : public QObject {
    Q_OBJECT

public:
    // The order of the list; its raw value is also its label.
    class SortOrder final {
    public:
        enum Value : std::uint8_t { name, size, lastUsed };

        constexpr SortOrder(Value value = name)
            : m_value(value) {}
        constexpr operator Value() const { return m_value; }

        static const std::array<SortOrder, 3>& allCases();
        // The case whose raw value equals the text exactly, or none.
        static std::optional<SortOrder> fromRawValue(const QString& rawValue);
        QString rawValue() const;
        QString id() const { return rawValue(); }

    private:
        Value m_value;
    };

private:
    Q_PROPERTY(std::vector<AppInfo> apps READ apps NOTIFY appsChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(std::optional<Path> selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(std::vector<FoundFile> related READ related NOTIFY relatedChanged)
    Q_PROPERTY(LocationSet checked READ checked WRITE setChecked NOTIFY checkedChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(std::optional<Outcome> outcome READ outcome NOTIFY outcomeChanged)
    Q_PROPERTY(std::optional<AppSources::Plan> plan READ plan NOTIFY planChanged)
    Q_PROPERTY(std::optional<bool> running READ running NOTIFY runningChanged)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(AppStore::SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(bool unusedOnly READ unusedOnly WRITE setUnusedOnly NOTIFY unusedOnlyChanged)
    Q_PROPERTY(int uninstallPercent READ uninstallPercent NOTIFY uninstallProgressChanged)
    Q_PROPERTY(bool uninstallCancellable READ uninstallCancellable NOTIFY uninstallProgressChanged)

public:
    explicit AppStore(QObject* parent = nullptr);
    ~AppStore() override;

    // Every known application, in name order after each reload; sizes fill in afterwards.
    const std::vector<AppInfo>& apps() const { return m_apps; }
    // True while a reload waits for the folder scan.
    bool loading() const { return m_loading; }
    // The selected application's location (or the location last passed to open()).
    const std::optional<Path>& selection() const { return m_selection; }
    // True once reload() has been started; never reset. Not published.
    bool didLoad() const { return m_didLoad; }
    // The items found for the selected application, bundle first.
    const std::vector<FoundFile>& related() const { return m_related; }
    // The ticked entries of `related`.
    const LocationSet& checked() const { return m_checked; }
    // True while the latest related-files scan runs.
    bool scanning() const { return m_scanning; }
    // What the last uninstall did.
    const std::optional<Outcome>& outcome() const { return m_outcome; }
    // What the selected application's manager would do to remove it; absent for a bundle or an
    // AppImage, and until its manager has answered.
    const std::optional<AppSources::Plan>& plan() const { return m_plan; }
    // Whether a process of the selected application runs, as the last look found. Absent with no
    // selected application, for a protected one, and until the first look at a new selection has
    // answered. The looks run on the pools: when the selection changes, on checkRunning(), and
    // after quitSelection().
    const std::optional<bool>& running() const { return m_running; }
    // True from quitSelection() until the look that follows the request has answered. Announced
    // by runningChanged.
    bool quitting() const;
    const QString& search() const { return m_search; }
    SortOrder sortOrder() const { return m_sortOrder; }
    bool unusedOnly() const { return m_unusedOnly; }

    // A change of value starts scanSelection(); writing the same value again does nothing more.
    void setSelection(const std::optional<Path>& selection);
    void setChecked(LocationSet checked);
    void setSearch(const QString& search);
    void setSortOrder(SortOrder sortOrder);
    void setUnusedOnly(bool unusedOnly);

    // Worked out on every read. The first entry of `apps` at the selected location.
    std::optional<AppInfo> selectedApp() const;
    // The entries that pass the search and the unused filter, in the chosen order. Reads the
    // unusedAppDays setting each time.
    std::vector<AppInfo> visibleApps() const;
    std::vector<AppInfo> visibleApps(Date now) const;

    // Rescans the application folders, publishes the list, then measures sizes one at a time.
    // Ignored while a folder scan is pending.
    Q_INVOKABLE void reload();
    // Selects the application at the location, adding it to the end of `apps` when it is not listed.
    void open(const Path& location);
    // Clears the related items, their ticks and the outcome; scans afresh for a selected
    // unprotected application.
    Q_INVOKABLE void scanSelection();
    // Moves the ticked related items of the selected application to the Trash and records the
    // outcome. When the application itself is ticked and a manager installed it, that manager removes
    // it first, and the other items move only once it has: if it refuses or fails, they stay. True when an uninstall
    // started. Refused (false) while an uninstall of the same application runs, so a second press cannot race the first
    // over the same items; items that another running uninstall holds are left out. Nothing ticked: nothing happens.
    Q_INVOKABLE bool uninstall();
    // Looks again, on the pools, whether the selected application runs; a quit of it still pending
    // answers instead. An answer that comes after the selection moved on is dropped.
    Q_INVOKABLE void checkRunning();
    // Asks the selected application's processes to quit (a normal request, never a forced kill) on
    // the pools, then looks again until they have gone or a short while has passed. False, and
    // nothing asked, with no selected application, for a protected one, or while a quit of it is
    // pending.
    Q_INVOKABLE bool quitSelection();
    // Puts back what the last uninstall moved to the Trash (its outcome's `trashed`), never over
    // anything, then lists the applications again. An application its manager removed is not among
    // them: only its files come back. True when it started; refused while one runs.
    Q_INVOKABLE bool putBackLastUninstall();
    // True from uninstall() until its outcome has been published. Not published itself: see
    // uninstallingChanged.
    bool isUninstalling(const Path& app) const;
    // isUninstalling() of the selection, the one a screen offers to uninstall.
    bool uninstallingSelection() const;
    // How far the manager removing the selection has got, 0 to 100 as it reports it; -1 while it
    // reports nothing, and when the selection is not being removed by its manager. Read from the
    // worker every kProgressInterval while an uninstall runs.
    int uninstallPercent() const { return m_uninstallPercent; }
    // True while the selection's manager works on removing it and it has not been asked to stop:
    // the moment a screen offers Cancel.
    bool uninstallCancellable() const { return m_uninstallCancellable; }
    // Asks the manager removing the selection to stop; the uninstall then ends as its manager says
    // (`cancelled` when it stopped in time), and no file of it moves from then on. False when the
    // selection is not being uninstalled or was already asked.
    Q_INVOKABLE bool cancelUninstall();

    static constexpr int kProgressInterval = 100;
    // How long the destruction of the store waits for running uninstalls to stop once asked to.
    static constexpr int kShutdownWaitMs = 5000;

Q_SIGNALS:
    void appsChanged();
    void loadingChanged();
    void selectionChanged();
    void relatedChanged();
    void checkedChanged();
    void scanningChanged();
    void outcomeChanged();
    void planChanged();
    // `running` or quitting() changed.
    void runningChanged();
    void searchChanged();
    void sortOrderChanged();
    void unusedOnlyChanged();
    // An uninstall started or ended; emitted after the outcome of one that ended.
    void uninstallingChanged();
    // uninstallPercent or uninstallCancellable changed.
    void uninstallProgressChanged();
    // An uninstall moved items to the Trash, or a put back took them out: what shows the Trash's
    // contents is out of date.
    void movedToTrash();

private:
    void applyFolderScan(std::vector<AppInfo> found);
    void measureSizes(std::vector<Path> locations, std::size_t next);
    void applyRelated(const Path& app, std::uint64_t scanNumber, std::vector<FoundFile> items);
    struct Uninstalled {
        std::optional<AppSources::ManagerResult> manager;
        RemovalResult files;
    };
    void applyUninstall(const Path& app, const QString& name, const Uninstalled& result);
    // Publishes the selection's uninstall progress when it changed; stops the ticker when no
    // uninstall runs.
    void readUninstallProgress();

    void setApps(std::vector<AppInfo> apps);
    void setLoading(bool loading);
    void setRelated(std::vector<FoundFile> related);
    void setScanning(bool scanning);
    void setOutcome(const std::optional<Outcome>& outcome);
    void setPlan(const std::optional<AppSources::Plan>& plan);
    void setRunning(const std::optional<bool>& running);

    std::vector<AppInfo> m_apps;
    bool m_loading = false;
    std::optional<Path> m_selection;
    bool m_didLoad = false;
    std::vector<FoundFile> m_related;
    LocationSet m_checked;
    bool m_scanning = false;
    std::optional<Outcome> m_outcome;
    std::optional<AppSources::Plan> m_plan;
    std::optional<bool> m_running;
    // The application `m_running` was found for.
    Path m_runningApp;
    // The applications a quit request is pending for.
    LocationSet m_quitting;
    QString m_search;
    SortOrder m_sortOrder;
    bool m_unusedOnly = false;
    // What the worker of one uninstall shares with the store (AppStore.cpp).
    struct UninstallWork;
    struct RunningUninstall {
        // The items it holds.
        LocationSet items;
        std::shared_ptr<UninstallWork> work;
    };
    // The running uninstalls, by the application each was started for.
    std::map<Path, RunningUninstall> m_uninstalls;
    QTimer* m_progressTicker;
    int m_uninstallPercent = -1;
    bool m_uninstallCancellable = false;
    bool m_puttingBack = false;
    // Numbers the related-files scans: only the latest one started may publish its result.
    std::uint64_t m_relatedScans = 0;
    // Numbers the looks at whether the selection runs: only the latest one started may publish.
    std::uint64_t m_runningChecks = 0;
};
