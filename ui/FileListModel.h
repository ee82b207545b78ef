#pragma once

#include "LocationSet.h"
#include "Models.h"

#include <QAbstractItemModel>

#include <cstdint>
#include <functional>
#include <vector>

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
class FileListModel final : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        IsGroupRole = Qt::UserRole + 1, // bool
        SizeRole,                       // qint64: an item's size, a group's total (ticked or not)
        SizeTextRole,                   // the size as a byte count
        DetailRole,                     // an item's second line: note and parent folder
        PathRole,                       // an item's native path as bytes (QByteArray)
    };

    explicit FileListModel(FileListSource source, QObject* parent = nullptr);

    // Rebuilds the groups from the items; call when the list itself changed.
    void reload();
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
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The second line of a row: the note, "  ·  ", then the parent folder with the home folder as "~";
    // an item of the home Trash with a note (where it came from) shows the note alone.
    static QString detailText(const FoundFile& file);
    // The parent folder of a location, the home folder written as "~".
    static QString abbreviatedParent(const Path& location);

private:
    struct Group {
        QString name;
        std::vector<int> members; // indexes into the source's items
        std::int64_t total = 0;
        int checkedCount = 0;
    };
    std::int64_t m_checkedSize = 0;

    void countChecks();
    Qt::CheckState groupState(const Group& group) const;

    FileListSource m_source;
    std::vector<Group> m_groups;
};
