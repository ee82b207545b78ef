#pragma once

#include "disk/DiskTree.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <memory>

namespace DiskUsage {
class MarkIndex;
}
#include <vector>

// The children of one folder of a scanned tree, largest first: name, size on disk, share of the
// folder (drawn as a bar by ShareBar), entries inside, last change. Reads the tree on every call;
// setTree() is the only change, and it resets the model. A folder of more than kMaxRows children
// shows the largest of them, then one row for the rest ("990000 smaller items"), as the map merges
// them: a view lays out every row it is given, and nobody reads a million.
class DiskUsageModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { nameColumn, sizeColumn, shareColumn, itemsColumn, modifiedColumn, columnCount_ };
    enum Role {
        NodeRole = Qt::UserRole + 1, // quint32: the child's node
        BytesRole,                   // qint64: its size on disk
        ShareRole,                   // double from 0 to 1: its share of the folder's size
        IsFolderRole,                // bool
        MarkRole,                    // QString: the cleanup category or application it belongs to
    };

    static constexpr int kMaxRows = 10'000;

    explicit DiskUsageModel(QObject* parent = nullptr);

    // Shows the children of `folder` (the root when kNoNode).
    void setTree(std::shared_ptr<const DiskUsage::Tree> tree, DiskUsage::Node folder = DiskUsage::kNoNode);
    const std::shared_ptr<const DiskUsage::Tree>& tree() const { return m_tree; }
    DiskUsage::Node folder() const { return m_folder; }
    // Names the cleanup category or application of each row after its name.
    void setMarks(std::shared_ptr<const DiskUsage::MarkIndex> marks);
    // The row's child; kNoNode for the row of smaller items.
    DiskUsage::Node node(const QModelIndex& index) const;
    // The row of a child of the folder; -1 when it is not one.
    int rowOf(DiskUsage::Node node) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The row of smaller items is read but not selected: nothing can be done with it.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // What the row of smaller items shows.
    QVariant restData(const QModelIndex& index, int role) const;

    std::shared_ptr<const DiskUsage::Tree> m_tree;
    std::shared_ptr<const DiskUsage::MarkIndex> m_marks;
    DiskUsage::Node m_folder = DiskUsage::kNoNode;
    std::vector<DiskUsage::Node> m_children;
    // The children left out of the rows: how many, and their size on disk.
    std::size_t m_restCount = 0;
    std::int64_t m_restBytes = 0;
};

// Paints the name column: the name shortened with "…" at its end where the cell is narrow, down to
// its first two letters, so that the category or application mark after it stays whole.
class MarkedName final : public QStyledItemDelegate {
    Q_OBJECT

public:
    struct Pieces {
        QString name; // as drawn
        QString mark; // as drawn, with its separator; empty without a mark
        QRect nameRect;
        QRect markRect;
    };
    // How the row's name and mark share the cell of `option`.
    static Pieces layout(const QStyleOptionViewItem& option, const QModelIndex& index);

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Paints the share column as a bar in the accent colour, with the percentage beside it.
class ShareBar final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
