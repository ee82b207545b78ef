#pragma once

#include <QStyledItemDelegate>

// Paints one row of the app list (AppListModel): the icon at 32 points, the name over the last use,
// and at the end a lock for a protected application, else its size when measured.
class AppRow final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int iconSize = 32;
    static constexpr int spacing = 10;
    static constexpr int verticalPadding = 3;
    static constexpr int horizontalPadding = 8;

    explicit AppRow(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where the trailing item (lock or size) is drawn in a row, and what it is.
    enum class Trailing { none, lock, size };
    static Trailing trailingOf(const QModelIndex& index);
    QRect trailingRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // Where the name is drawn, and the name as drawn there: shortened with "…" when it does not fit.
    QRect nameRect(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    QString shownName(const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // The tooltip at a point of the row: "Part of macOS" over the lock, the whole name anywhere else
    // while the name is shortened, else nothing.
    QString toolTipAt(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& point) const;
};
