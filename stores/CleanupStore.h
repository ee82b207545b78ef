#pragma once

#include "LocationSet.h"
#include "Outcome.h"
#include "base/Models.h"
#include "base/ScanProgress.h"
#include "fs/Volumes.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class QTimer;
struct EmptyingProgress;

// What the window knows about the ten cleanup categories during one run, and the startup volume.
// Lives on the main thread; scans and removals run on the pools and their results are applied here.
// Every assignment to `states` or `volume` emits its change signal, even when nothing differs.
// While scans run, what they have counted so far is read about four times a second and announced
// per category; a scan can be cancelled, and then nothing of it is ever published.
class CleanupStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(States states READ states NOTIFY statesChanged)
    Q_PROPERTY(Volume volume READ volume NOTIFY volumeChanged)
    Q_PROPERTY(bool hasScanned READ hasScanned NOTIFY statesChanged)
    Q_PROPERTY(bool isScanningAny READ isScanningAny NOTIFY statesChanged)
    Q_PROPERTY(qint64 safeTotal READ safeTotal NOTIFY statesChanged)

public:
    // One category's record. A category with no entry in `states` reads as the default record.
    struct State {
        bool scanned = false;  // a scan has finished at least once
        bool scanning = false; // a scan is under way
        std::vector<FoundFile> items;
        LocationSet checked;
        std::optional<Outcome> outcome; // what the last removal started from this category did

        // Bytes of the listed items that are ticked; a tick matching no listed item adds nothing.
        std::int64_t checkedSize() const;

        friend bool operator==(const State&, const State&) = default;
    };
    using States = std::map<CleanCategory, State>;
    using Volume = std::optional<FileSystem::VolumeUsage>;
    using Counts = ScanProgress::Counts;
    // How often the figures of running scans are read, in milliseconds.
    static constexpr int kProgressInterval = 250;

    // Measures the volume once, synchronously.
    explicit CleanupStore(QObject* parent = nullptr);
    ~CleanupStore() override;

    const States& states() const { return m_states; }
    const Volume& volume() const { return m_volume; }

    // The category's record, or the default record when it was never scanned.
    State state(CleanCategory category) const;
    // The same record without a copy; valid until the next change of `states`.
    const State& record(CleanCategory category) const;
    // How screens write ticks back: replaces the category's whole record.
    void setState(CleanCategory category, State state);
    // The same as writing a copy of the record with this tick set, without copying the list.
    void setChecked(CleanCategory category, LocationSet checked);

    // Worked out from `states` on every read.
    bool hasScanned() const;
    bool isScanningAny() const;
    // All items of the safe categories, ticked or not.
    std::int64_t safeTotal() const;

    // Starts a scan of the category unless one is running for it. Keeps the old list and ticks
    // meanwhile and clears the outcome.
    void scan(CleanCategory category);
    // Starts a scan of every category that is not scanning, all at once.
    Q_INVOKABLE void scanAll();
    // The regular files and bytes the category's running scan has counted so far (the walks add a
    // folder at a time); zero when it is not scanning.
    Counts progress(CleanCategory category) const;
    // progress() summed over every scanning category.
    Counts progressTotal() const;
    // Stops the category's scan: its record goes back to what it was before the scan started
    // (items, ticks, `scanned`, the outcome it cleared; not scanning), and its result is dropped
    // whenever it arrives. What others changed meanwhile (a removal elsewhere, a put back) stays.
    // Nothing happens when the category is not scanning. A new scan may start right away.
    void cancel(CleanCategory category);
    // cancel() for every scanning category.
    Q_INVOKABLE void cancelAll();
    // Removes the ticked listed items of the category: to the Trash, or for good from the Trash
    // category (the caller asks for confirmation), or, for System, by the system's own tools
    // (SystemJunk::remove), asking for the administrator's permission where needed. True when a removal started.
    // Refused (false) while a removal of the same category runs, so a second press cannot race the first over the same
    // items; items that a removal from another category holds are left out. Does nothing when nothing listed is ticked.
    bool remove(CleanCategory category);
    // True from remove() until its result, with the outcome, has been written.
    bool isRemoving(CleanCategory category) const;
    // Empties the Trash: deletes its ticked listed items for good, as remove(trash) does, and counts
    // as it goes (emptyingProgress) until its outcome is written. Refused (false) like remove().
    bool emptyTrash();
    // What the running emptying has deleted so far; absent when none runs.
    struct EmptyingCounts {
        std::int64_t entries = 0;    // files, links and folders deleted
        std::int64_t bytes = 0;      // the listed sizes of the items wholly deleted
        std::int64_t totalBytes = 0; // the listed sizes of all the items it deletes
        std::int64_t items = 0;      // items done
        std::int64_t totalItems = 0;
        bool cancelling = false; // asked to stop: it stops once the item it is on is done
        friend bool operator==(const EmptyingCounts&, const EmptyingCounts&) = default;
    };
    std::optional<EmptyingCounts> emptyingProgress() const;
    // Stops the running emptying once the item it is on is done: the items after it stay in the
    // Trash with their records, listed and ticked. False when none runs or it was already asked.
    bool cancelEmptying();
    // How often the figures of a running emptying are read, in milliseconds.
    static constexpr int kEmptyingInterval = 100;

    // Something else moved items to the Trash (an uninstall): the Trash's figure follows, by a new
    // scan when it was scanned; an unscanned Trash has no figure to follow.
    void trashChanged();

    // Puts items of the Trash (their locations in its files/ folder: the ticks of the Trash category,
    // or an outcome's `trashed`) back where they came from, and writes the outcome into the record
    // of `category`. True when it started. Refused (false) while a put back runs, so a second press
    // cannot race the first; items a removal holds are left out; does nothing when nothing is left.
    // An item the Trash category lists must still be the entry listed. Items put back leave the
    // Trash's list, and an item one of this store's removals moved comes back, unticked, to the
    // list it was removed from.
    bool putBack(CleanCategory category, const std::vector<Path>& items);
    // True from putBack() until its result, with the outcome, has been written.
    bool isPuttingBack() const { return m_putBack.has_value(); }

Q_SIGNALS:
    void statesChanged();
    // Emitted just before statesChanged for the one record that was written. `itemsChanged` is
    // false when the listed items stayed the same (a tick, the scanning flag, an outcome), so a
    // list can repaint its ticks instead of being rebuilt.
    void stateChanged(CleanCategory category, bool itemsChanged);
    void volumeChanged();
    // A removal of the category started or ended; emitted after the records it wrote at its end.
    void removingChanged(CleanCategory category);
    // A put back started or ended; emitted after the records it wrote at its end.
    void puttingBackChanged();
    // The category's scan counted more since the last time (read every kProgressInterval while
    // something scans, and once more just before its result is written).
    void progressChanged(CleanCategory category);
    // An emptying of the Trash started, deleted more, was asked to stop, or ended (read every
    // kEmptyingInterval while it runs).
    void emptyingProgressChanged();

private:
    // A scan under way: what it counts into, which scan of the category it is, and what scan()
    // changed in the record, to put back when it is cancelled.
    struct RunningScan {
        std::shared_ptr<ScanProgress> progress;
        std::uint64_t generation = 0;
        bool hadRecord = false;
        std::optional<Outcome> clearedOutcome;
        Counts announced;
    };

    void applyScan(CleanCategory category, std::uint64_t generation, std::vector<FoundFile> items);
    // Reads every running scan's figures and announces those that moved.
    void readProgress();
    // Announces the scan's figures when they moved since last announced.
    void announceProgress(CleanCategory category, RunningScan& running);
    void stopTickerWhenIdle();
    // `outcome`, when given, is what the record shows instead of the one made from the result.
    void applyRemoval(CleanCategory category, bool permanent, const RemovalResult& result,
                      const std::vector<FoundFile>& selected, std::optional<Outcome> outcome = std::nullopt);
    void applyPutBack(CleanCategory category, const PutBackResult& result);
    // Whether a running removal or put back holds the location.
    bool isHeld(const Path& location) const;
    void setVolume(const Volume& volume);
    void announce(CleanCategory category, bool itemsChanged);

    States m_states;
    Volume m_volume;
    // The items each running removal holds, by the category it was started from. Not part of the
    // records: it is not something a screen writes back.
    std::map<CleanCategory, LocationSet> m_removals;
    // The items the running put back holds.
    std::optional<LocationSet> m_putBack;
    // Where this store's removals moved items, by their locations in the Trash: the category and the
    // item as listed there, so that an item put back is listed again.
    std::unordered_map<std::string, std::pair<CleanCategory, FoundFile>> m_moved;
    // The scans under way, by category; a result whose generation is not here any more was cancelled.
    std::map<CleanCategory, RunningScan> m_scans;
    std::uint64_t m_lastGeneration = 0;
    // Runs only while something scans.
    QTimer* m_ticker;
    // The running emptying of the Trash: what it counts into, what it deletes in all, and the
    // figures last announced; and what reads them while it runs.
    struct RunningEmptying {
        std::shared_ptr<EmptyingProgress> progress;
        std::int64_t totalBytes = 0;
        std::int64_t totalItems = 0;
        std::optional<EmptyingCounts> announced;
    };
    std::optional<RunningEmptying> m_emptying;
    QTimer* m_emptyingTicker = nullptr;
    void readEmptying();
};
