#include "CleanupStore.h"

#include "Pools.h"
#include "cleanup/CleanupScanner.h"
#include "cleanup/SystemJunk.h"
#include "fs/Disk.h"
#include "trash/Remover.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <string>
#include <unordered_map>
#include <utility>

std::int64_t CleanupStore::State::checkedSize() const {
    std::int64_t total = 0;
    for (const FoundFile& item : items) {
        if (checked.contains(item.url))
            total += item.size;
    }
    return total;
}

CleanupStore::CleanupStore(QObject* parent)
    : QObject(parent)
    , m_volume(Disk::volumeUsage())
    , m_ticker(new QTimer(this)) {
    m_ticker->setInterval(kProgressInterval);
    connect(m_ticker, &QTimer::timeout, this, &CleanupStore::readProgress);
}

// Pending results are dropped with the watchers, which are children of this object; the scans still
// walking are told to stop, since nobody will read what they find.
CleanupStore::~CleanupStore() {
    for (auto& [category, running] : m_scans)
        running.progress->cancel();
    // An emptying still deleting stops after its current item: the rest stays in the Trash, put back-able.
    if (m_emptying)
        m_emptying->progress->cancelRequested.store(true);
}

CleanupStore::State CleanupStore::state(CleanCategory category) const {
    return record(category);
}

const CleanupStore::State& CleanupStore::record(CleanCategory category) const {
    static const State empty;
    const auto found = m_states.find(category);
    return found == m_states.end() ? empty : found->second;
}

namespace {
// Locations compared by their bytes: comparing paths component by component costs more than the
// rest of a write for a list of many thousand items.
bool sameItems(const std::vector<FoundFile>& a, const std::vector<FoundFile>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const FoundFile& x, const FoundFile& y) {
        return x.size == y.size && x.url.native() == y.url.native() && x.group == y.group && x.note == y.note &&
               x.origin == y.origin && x.deletedAt == y.deletedAt;
    });
}
} // namespace

void CleanupStore::setState(CleanCategory category, State state) {
    State& stored = m_states[category];
    // Most writes are ticks: the list compares equal, and views keep their rows.
    const bool itemsChanged = !sameItems(stored.items, state.items);
    stored = std::move(state);
    announce(category, itemsChanged);
}

void CleanupStore::setChecked(CleanCategory category, LocationSet checked) {
    m_states[category].checked = std::move(checked);
    announce(category, false);
}

void CleanupStore::announce(CleanCategory category, bool itemsChanged) {
    Q_EMIT stateChanged(category, itemsChanged);
    Q_EMIT statesChanged();
}

bool CleanupStore::hasScanned() const {
    for (const auto& [category, state] : m_states) {
        if (state.scanned)
            return true;
    }
    return false;
}

bool CleanupStore::isScanningAny() const {
    for (const auto& [category, state] : m_states) {
        if (state.scanning)
            return true;
    }
    return false;
}

std::int64_t CleanupStore::safeTotal() const {
    std::int64_t total = 0;
    for (const auto& [category, state] : m_states) {
        if (!category.isSafe())
            continue;
        for (const FoundFile& item : state.items)
            total += item.size;
    }
    return total;
}

void CleanupStore::scan(CleanCategory category) {
    if (record(category).scanning)
        return;
    RunningScan running;
    running.progress = std::make_shared<ScanProgress>();
    running.generation = ++m_lastGeneration;
    running.hadRecord = m_states.contains(category);
    // Only the flag and the outcome change here; the list and the ticks stay until the result.
    State& current = m_states[category];
    running.clearedOutcome = std::move(current.outcome);
    current.outcome.reset();
    current.scanning = true;
    const std::uint64_t generation = running.generation;
    std::shared_ptr<ScanProgress> progress = running.progress;
    m_scans.insert_or_assign(category, std::move(running));
    if (!m_ticker->isActive())
        m_ticker->start();
    announce(category, false);

    // The task shares the progress object: a cancelled scan may still be walking after the store
    // forgot it, or was destroyed.
    Pools::whenFinished(this,
                        Pools::runUserInitiated(Pools::guarded(
                            [category, progress] {
                                return CleanupScanner::scan(category, std::chrono::system_clock::now(), progress.get());
                            },
                            [] { return std::vector<FoundFile>(); })),
                        [this, category, generation](std::vector<FoundFile> items) {
                            applyScan(category, generation, std::move(items));
                        });
}

CleanupStore::Counts CleanupStore::progress(CleanCategory category) const {
    const auto found = m_scans.find(category);
    return found == m_scans.end() ? Counts{} : found->second.progress->counts();
}

CleanupStore::Counts CleanupStore::progressTotal() const {
    Counts total;
    for (const auto& [category, running] : m_scans) {
        const Counts counts = running.progress->counts();
        total.files += counts.files;
        total.bytes += counts.bytes;
    }
    return total;
}

void CleanupStore::readProgress() {
    // A slot may cancel a scan (or start one) while the figures are announced: walk a copy of the keys.
    std::vector<CleanCategory> scanning;
    for (const auto& [category, running] : m_scans)
        scanning.push_back(category);
    for (const CleanCategory category : scanning) {
        if (const auto found = m_scans.find(category); found != m_scans.end())
            announceProgress(category, found->second);
    }
}

void CleanupStore::announceProgress(CleanCategory category, RunningScan& running) {
    const Counts counts = running.progress->counts();
    if (counts == running.announced)
        return;
    running.announced = counts;
    Q_EMIT progressChanged(category);
}

void CleanupStore::stopTickerWhenIdle() {
    if (m_scans.empty())
        m_ticker->stop();
}

void CleanupStore::cancel(CleanCategory category) {
    const auto found = m_scans.find(category);
    if (found == m_scans.end())
        return;
    RunningScan running = std::move(found->second);
    m_scans.erase(found);
    running.progress->cancel();
    stopTickerWhenIdle();
    State& current = m_states[category];
    current.scanning = false;
    // An outcome written meanwhile (a removal that ended) is newer than the one the scan cleared.
    if (!current.outcome)
        current.outcome = std::move(running.clearedOutcome);
    // A category never seen before goes back to having no record at all.
    if (!running.hadRecord && current == State{})
        m_states.erase(category);
    announce(category, false);
}

void CleanupStore::cancelAll() {
    std::vector<CleanCategory> scanning;
    for (const auto& [category, running] : m_scans)
        scanning.push_back(category);
    for (const CleanCategory category : scanning)
        cancel(category);
}

void CleanupStore::scanAll() {
    for (const CleanCategory category : CleanCategory::allCases())
        scan(category);
}

void CleanupStore::applyScan(CleanCategory category, std::uint64_t generation, std::vector<FoundFile> items) {
    const auto found = m_scans.find(category);
    if (found == m_scans.end() || found->second.generation != generation)
        return; // cancelled: its record was put back when it was, and stays so
    // The final figures first, so that the last progress shown is the whole scan's.
    announceProgress(category, found->second);
    if (const auto still = m_scans.find(category); still == m_scans.end() || still->second.generation != generation)
        return; // a slot cancelled it on that last announcement
    m_scans.erase(category);
    stopTickerWhenIdle();
    State fresh;
    fresh.scanned = true;
    // Ticks made before or during the scan are dropped: a safe category starts all ticked, System
    // with what needs nobody's permission ticked.
    for (const FoundFile& item : items) {
        if (CleanupScanner::tickedByDefault(category, item))
            fresh.checked.insert(item.url);
    }
    fresh.items = std::move(items);
    setState(category, std::move(fresh));
}

bool CleanupStore::isRemoving(CleanCategory category) const {
    return m_removals.contains(category);
}

bool CleanupStore::isHeld(const Path& location) const {
    return (m_putBack && m_putBack->contains(location)) ||
           std::any_of(m_removals.begin(), m_removals.end(),
                       [&location](const auto& removal) { return removal.second.contains(location); });
}

bool CleanupStore::remove(CleanCategory category) {
    if (isRemoving(category))
        return false;
    const State& current = record(category);
    std::vector<FoundFile> selected;
    LocationSet locations;
    for (const FoundFile& item : current.items) {
        if (current.checked.contains(item.url) && !isHeld(item.url)) {
            selected.push_back(item);
            locations.insert(item.url);
        }
    }
    if (selected.empty())
        return false;
    const bool permanent = category == CleanCategory::trash;
    m_removals.emplace(category, std::move(locations));
    Q_EMIT removingChanged(category);

    if (category == CleanCategory::system) {
        // The system's own tools remove these (the user's own crash reports still go to the Trash):
        // the same route whoever drives the store, the window or a headless clean.
        Pools::whenFinished(
            this,
            Pools::runStandard(Pools::guarded([selected] { return SystemJunk::remove(selected); },
                                              [selected] {
                                                  return SystemJunk::Removal{Pools::noneRemoved(selected), {}};
                                              })),
            [this, category, selected](const SystemJunk::Removal& removal) {
                applyRemoval(category, false, removal.result, selected, Outcome::fromSystem(removal));
            });
        return true;
    }
    Pools::whenFinished(this,
                        Pools::runStandard(Pools::guarded(
                            [selected, permanent] {
                                return permanent ? Remover::deletePermanently(selected)
                                                 : Remover::moveToTrash(selected);
                            },
                            [selected] { return Pools::noneRemoved(selected); })),
                        [this, category, permanent, selected](const RemovalResult& result) {
                            applyRemoval(category, permanent, result, selected);
                        });
    return true;
}

void CleanupStore::applyRemoval(CleanCategory category, bool permanent, const RemovalResult& result,
                                const std::vector<FoundFile>& selected, std::optional<Outcome> outcome) {
    const LocationSet removed(result.removed.begin(), result.removed.end());
    if (permanent) {
        for (const Path& location : result.removed)
            m_moved.erase(location.native());
    } else if (result.trashed.size() == result.removed.size()) {
        // Each item moved is remembered by where it went, as it was listed, for putting it back.
        std::unordered_map<std::string, const FoundFile*> listed;
        for (const FoundFile& item : selected)
            listed.emplace(item.url.native(), &item);
        for (std::size_t i = 0; i < result.removed.size(); ++i) {
            if (const auto found = listed.find(result.removed[i].native()); found != listed.end())
                m_moved.insert_or_assign(result.trashed[i].native(), std::pair{category, *found->second});
        }
    }
    // Over before the records are written, so a screen redrawn for the outcome offers the button again.
    m_removals.erase(category);
    // An item listed by several categories leaves every list once it is gone. The map is ordered
    // by category, so records are written back in the declared order. Each record is changed where
    // it is and announced like any other write.
    for (auto& [listed, record] : m_states) {
        const auto erased =
            std::erase_if(record.items, [&removed](const FoundFile& item) { return removed.contains(item.url); });
        for (const Path& location : removed)
            record.checked.erase(location);
        if (listed == category)
            record.outcome = outcome ? *outcome : Outcome::from(result, permanent);
        announce(listed, erased > 0);
    }
    Q_EMIT removingChanged(category);

    setVolume(Disk::volumeUsage());

    // Show what was just moved to the Trash, when the Trash list is being shown at all.
    if (!permanent)
        trashChanged();
}

bool CleanupStore::emptyTrash() {
    const CleanCategory category = CleanCategory::trash;
    if (isRemoving(category))
        return false;
    const State& current = record(category);
    std::vector<FoundFile> selected;
    LocationSet locations;
    std::int64_t totalBytes = 0;
    for (const FoundFile& item : current.items) {
        if (current.checked.contains(item.url) && !isHeld(item.url)) {
            selected.push_back(item);
            locations.insert(item.url);
            totalBytes += item.size;
        }
    }
    if (selected.empty())
        return false;
    auto progress = std::make_shared<EmptyingProgress>();
    m_emptying = RunningEmptying{progress, totalBytes, static_cast<std::int64_t>(selected.size()), std::nullopt};
    m_removals.emplace(category, std::move(locations));
    if (m_emptyingTicker == nullptr) {
        m_emptyingTicker = new QTimer(this);
        m_emptyingTicker->setInterval(kEmptyingInterval);
        connect(m_emptyingTicker, &QTimer::timeout, this, &CleanupStore::readEmptying);
    }
    m_emptyingTicker->start();
    Q_EMIT removingChanged(category);
    readEmptying();

    // The task shares the progress object: it may still be deleting after the store is gone.
    Pools::whenFinished(this,
                        Pools::runStandard(Pools::guarded(
                            [selected, progress] { return Remover::deletePermanently(selected, progress.get()); },
                            [selected] { return Pools::noneRemoved(selected); })),
                        [this, category, selected, progress](const RemovalResult& result) {
                            // The last figures first, so that the last progress shown is the whole emptying's.
                            readEmptying();
                            if (m_emptying && m_emptying->progress == progress) {
                                m_emptying.reset();
                                m_emptyingTicker->stop();
                            }
                            applyRemoval(category, true, result, selected);
                            Q_EMIT emptyingProgressChanged();
                        });
    return true;
}

std::optional<CleanupStore::EmptyingCounts> CleanupStore::emptyingProgress() const {
    if (!m_emptying)
        return std::nullopt;
    const EmptyingProgress& progress = *m_emptying->progress;
    return EmptyingCounts{progress.entries.load(), progress.bytes.load(),  m_emptying->totalBytes,
                          progress.items.load(),   m_emptying->totalItems, progress.cancelRequested.load()};
}

bool CleanupStore::cancelEmptying() {
    if (!m_emptying || m_emptying->progress->cancelRequested.exchange(true))
        return false;
    readEmptying();
    return true;
}

void CleanupStore::readEmptying() {
    const std::optional<EmptyingCounts> counts = emptyingProgress();
    if (!counts || counts == m_emptying->announced)
        return;
    m_emptying->announced = counts;
    Q_EMIT emptyingProgressChanged();
}

void CleanupStore::setVolume(const Volume& volume) {
    m_volume = volume;
    Q_EMIT volumeChanged();
}

void CleanupStore::trashChanged() {
    if (state(CleanCategory::trash).scanned)
        scan(CleanCategory::trash);
}

bool CleanupStore::putBack(CleanCategory category, const std::vector<Path>& items) {
    if (isPuttingBack())
        return false;
    // The Trash's own list knows which entry each name led to when it was listed.
    std::unordered_map<std::string, const FoundFile*> listed;
    for (const FoundFile& item : record(CleanCategory::trash).items)
        listed.emplace(item.url.native(), &item);
    std::vector<FoundFile> selected;
    LocationSet locations;
    for (const Path& location : items) {
        if (isHeld(location) || locations.contains(location))
            continue;
        const auto found = listed.find(location.native());
        selected.push_back(found != listed.end() ? *found->second : FoundFile{location, 0, QString(), std::nullopt});
        locations.insert(location);
    }
    if (selected.empty())
        return false;
    m_putBack = std::move(locations);
    Q_EMIT puttingBackChanged();

    Pools::whenFinished(this,
                        Pools::runStandard(Pools::guarded([selected] { return Remover::putBack(selected); },
                                                          [selected] { return Pools::noneRestored(selected); })),
                        [this, category](const PutBackResult& result) { applyPutBack(category, result); });
    return true;
}

void CleanupStore::applyPutBack(CleanCategory category, const PutBackResult& result) {
    const LocationSet restored(result.restored.begin(), result.restored.end());
    m_putBack.reset();
    // What this store moved comes back to the list it left, unticked, before the first smaller item
    // (lists are in decreasing size); nothing is listed twice.
    std::map<CleanCategory, std::vector<FoundFile>> returning;
    for (std::size_t i = 0; i < result.restored.size(); ++i) {
        const auto moved = m_moved.find(result.restored[i].native());
        if (moved == m_moved.end())
            continue;
        FoundFile item = moved->second.second;
        item.url = result.restoredTo[i];
        item.found.reset();
        returning[moved->second.first].push_back(std::move(item));
        m_moved.erase(moved);
    }
    for (auto& [listed, record] : m_states) {
        bool changed =
            std::erase_if(record.items, [&restored](const FoundFile& item) { return restored.contains(item.url); }) > 0;
        for (const Path& location : restored)
            record.checked.erase(location);
        if (const auto back = returning.find(listed); back != returning.end() && record.scanned) {
            for (FoundFile& item : back->second) {
                const bool present = std::any_of(record.items.begin(), record.items.end(),
                                                 [&item](const FoundFile& other) { return other.url == item.url; });
                if (present)
                    continue;
                const auto before = std::find_if(record.items.begin(), record.items.end(),
                                                 [&item](const FoundFile& other) { return other.size < item.size; });
                record.items.insert(before, std::move(item));
                changed = true;
            }
        }
        if (listed == category)
            record.outcome = Outcome::fromPutBack(result);
        announce(listed, changed);
    }
    if (!m_states.contains(category)) {
        m_states[category].outcome = Outcome::fromPutBack(result);
        announce(category, false);
    }
    Q_EMIT puttingBackChanged();
    // The Trash's list lost what was put back; a Trash showing this outcome keeps it rather than rescan.
    if (category != CleanCategory::trash)
        trashChanged();
}

#include "moc_CleanupStore.cpp"
