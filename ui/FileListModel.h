#pragma once

#include "LocationSet.h"
#include "base/Models.h"

#include <QAbstractItemModel>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace FolderContents {
struct Contents;
}
struct ScanProgress;

// Where a grouped checklist reads its items and ticks and writes ticks back. The functions are
// called on every read, so the list shows the owner's current state and keeps no copy of it.
struct FileListSource {
    // The items in the order to show them.
    std::function<const std::vector<FoundFile>&()> items;
    // The ticked locations.
    std::function<const LocationSet&()> checked;
    // Replaces the tick set; the owner announces the change, and the list then calls refreshChecks().
    std::function<void(LocationSet)> setChecked;
};

// A grouped checklist as a tree: one parent row per distinct group, in the order each group first
// occurs in the items, holding that group's items in their own order. Item rows are checkable;
// group rows are tristate and tick or untick their whole group. The list never sorts.
// An item that is a folder can be opened (open()): its largest children are then measured off the
// GUI thread and shown as content rows below it. Content rows are neither checkable nor selectable
// and never count in the ticks.
class FileListModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        IsGroupRole = Qt::UserRole + 1, // bool
        SizeRole,                       // qint64: an item's size, a group's total (ticked or not)
        SizeTextRole,                   // the size as a byte count
        DetailRole,                     // an item's second line: note and parent folder
        PathRole,                       // an item's or a content row's native path as bytes (QByteArray)
        ExpandableRole,                 // bool: an item that is a folder, which opens to show what it holds
        IsContentRole,                  // bool: a row inside an opened folder
        IsFolderRole,                   // bool: a real folder (an item's as ExpandableRole; a child's)
    };

    // How many children an opened folder lists; the rest are summed in one last row.
    static constexpr std::size_t shownChildren = 30;

    explicit FileListModel(FileListSource source, QObject* parent = nullptr);
    // Cancels every measurement still running.
    ~FileListModel() override;

    // Rebuilds the groups from the items; call when the list itself changed. Drops every folder's
    // measured contents; any measurement still running is cancelled and ignored when it finishes.
    void reload();
    // Shows what the folder at an item row holds: at once one "Measuring…" row, then, when the
    // measurement is done, its children largest first (at most shownChildren, then one row for the
    // rest), or one row "Empty folder" or "Can't be read". Measures once per reload(); anything but
    // a folder's item row is ignored.
    void open(const QModelIndex& item);
    // The folder row was closed: a measurement still running for it is cancelled and its
    // "Measuring…" row goes, so that opening it again measures afresh. Measured rows stay.
    void close(const QModelIndex& item);
    // Whether the row is an item whose location is a real folder (not a link). Asked of the disk
    // once per item and reload(), so painting never does.
    bool isExpandable(const QModelIndex& index) const;
    // Whether the item's contents have been measured (and are shown as its rows).
    bool isMeasured(const QModelIndex& item) const;
    // Repaints every tick; call when only the tick set changed.
    void refreshChecks();

    // The item at an item row; nullptr for a group row or an invalid index.
    const FoundFile* file(const QModelIndex& index) const;
    // Sets every item's tick at once.
    void setAllChecked(bool checked);
    // Bytes of the ticked items, as counted at the last reload() or refreshChecks().
    std::int64_t checkedSize() const { return m_checkedSize; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // What a screen reader says for an item row: "atlas-maps, 700 KB, in ~/.cache, ticked" (the
    // note first when there is one; a Trash item's origin and date instead of its folder).
    static QString spokenText(const FoundFile& file, bool ticked);
    // "ticked", "partly ticked", "not ticked".
    static QString tickWords(Qt::CheckState state);

    // The second line of a row: the note, "  ·  ", then the parent folder with the home folder as "~";
    // a Trash item with a record shows where it came from and when it went instead.
    static QString detailText(const FoundFile& file);
    // The parent folder of a location, the home folder written as "~".
    static QString abbreviatedParent(const Path& location);

private:
    enum class RowKind : std::uint8_t { group, item, content };
    // A row below an opened folder.
    struct ContentRow {
        enum class Kind : std::uint8_t { child, more, measuring, empty, unreadable };
        Kind kind = Kind::measuring;
        QString name;
        Path path;             // a child's location; empty for the other kinds
        std::int64_t size = 0; // a child's bytes on disk, or the rest's total
        bool isFolder = false;
    };
    // What the list knows of one item beyond the owner's data; reset by reload().
    struct ItemState {
        std::int8_t folder = -1; // -1: not asked yet, 0: no, 1: a real folder
        bool opened = false;     // a measurement was started
        bool measured = false;   // its result is in `rows`
        std::vector<ContentRow> rows;
        // The measurement running for it, to cancel; a result whose measurement is no longer this
        // one is dropped.
        std::shared_ptr<ScanProgress> measuring;
    };
    // Where an item row sits.
    struct Place {
        int group = 0;
        int row = 0;
    };
    struct Group {
        QString name;
        std::vector<int> members; // indexes into the source's items
        std::int64_t total = 0;
        int checkedCount = 0;
    };
    std::int64_t m_checkedSize = 0;

    void countChecks();
    Qt::CheckState groupState(const Group& group) const;
    RowKind kindOf(const QModelIndex& index) const;
    // The position in the source's items of an item row, or of the item a content row belongs to.
    int itemIndexOf(const QModelIndex& index) const;
    bool isFolderItem(int itemIndex) const;
    // Cancels every measurement still running.
    void cancelMeasurements();
    // Puts a finished measurement in place of the item's "Measuring…" row.
    void applyContents(int itemIndex, FolderContents::Contents contents);
    QVariant contentData(const ContentRow& row, int role) const;

    FileListSource m_source;
    std::vector<Group> m_groups;
    std::vector<Place> m_places;             // per item of the source
    mutable std::vector<ItemState> m_states; // per item of the source
    std::uint64_t m_generation = 0;          // counts reload()s: a result of an older one is dropped
};
