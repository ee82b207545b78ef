#include "CleanupStore.h"

#include "CleanupScanner.h"
#include "Disk.h"
#include "Pools.h"
#include "Remover.h"

#include <algorithm>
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
    , m_volume(Disk::volumeUsage()) {}

// Pending results are dropped with the watchers, which are children of this object.
CleanupStore::~CleanupStore() = default;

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
        return x.size == y.size && x.url.native() == y.url.native() && x.group == y.group && x.note == y.note;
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
    State current = state(category);
    if (current.scanning)
        return;
    current.scanning = true;
    current.outcome.reset();
    setState(category, std::move(current));

    Pools::whenFinished(this,
                        Pools::runUserInitiated(Pools::guarded([category] { return CleanupScanner::scan(category); },
                                                               [] { return std::vector<FoundFile>(); })),
                        [this, category](std::vector<FoundFile> items) { applyScan(category, std::move(items)); });
}

void CleanupStore::scanAll() {
    for (const CleanCategory category : CleanCategory::allCases())
        scan(category);
}

void CleanupStore::applyScan(CleanCategory category, std::vector<FoundFile> items) {
    State fresh;
    fresh.scanned = true;
    // Ticks made before or during the scan are dropped: a safe category starts all ticked.
    if (category.isSafe()) {
        for (const FoundFile& item : items)
            fresh.checked.insert(item.url);
    }
    fresh.items = std::move(items);
    setState(category, std::move(fresh));
}

bool CleanupStore::isRemoving(CleanCategory category) const {
    return m_removals.contains(category);
}

bool CleanupStore::remove(CleanCategory category) {
    if (isRemoving(category))
        return false;
    const auto held = [this](const Path& location) {
        return std::any_of(m_removals.begin(), m_removals.end(),
                           [&location](const auto& removal) { return removal.second.contains(location); });
    };
    const State& current = record(category);
    std::vector<FoundFile> selected;
    LocationSet locations;
    for (const FoundFile& item : current.items) {
        if (current.checked.contains(item.url) && !held(item.url)) {
            selected.push_back(item);
            locations.insert(item.url);
        }
    }
    if (selected.empty())
        return false;
    const bool permanent = category == CleanCategory::trash;
    m_removals.emplace(category, std::move(locations));
    Q_EMIT removingChanged(category);

    Pools::whenFinished(
        this,
        Pools::runStandard(Pools::guarded(
            [selected, permanent] {
                return permanent ? Remover::deletePermanently(selected) : Remover::moveToTrash(selected);
            },
            [selected] { return Pools::noneRemoved(selected); })),
        [this, category, permanent](const RemovalResult& result) { applyRemoval(category, permanent, result); });
    return true;
}

void CleanupStore::applyRemoval(CleanCategory category, bool permanent, const RemovalResult& result) {
    const LocationSet removed(result.removed.begin(), result.removed.end());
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
            record.outcome = Outcome::from(result, permanent);
        announce(listed, erased > 0);
    }
    Q_EMIT removingChanged(category);

    setVolume(Disk::volumeUsage());

    // Show what was just moved to the Trash, when the Trash list is being shown at all.
    if (!permanent)
        trashChanged();
}

void CleanupStore::setVolume(const Volume& volume) {
    m_volume = volume;
    Q_EMIT volumeChanged();
}

void CleanupStore::trashChanged() {
    if (state(CleanCategory::trash).scanned)
        scan(CleanCategory::trash);
}

#include "moc_CleanupStore.cpp"
