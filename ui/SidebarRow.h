#pragma once

#include "CleanupStore.h"

#include <QStyledItemDelegate>
#include <QWidget>

class BusyIndicator;
class QAbstractItemView;
class QLabel;

// The trailing part of a category's sidebar row (the list row beneath draws the symbol and title):
// a small spinner while the category scans, the total of everything found once a scan found
// something, else nothing.
class SidebarRow final : public QWidget {
    Q_OBJECT

public:
    SidebarRow(CleanCategory category, const CleanupStore::State& state, QWidget* parent = nullptr);

    CleanCategory category() const { return m_category; }
    // Shows the category's current record.
    void setState(const CleanupStore::State& state);

    // What the trailing status shows: "" (nothing), "busy" while scanning, or the size text.
    QString statusText() const;
    // The status in the selection's text colour while the row is selected, on the selection.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Where the status starts, in the row's coordinates; the row's width when it shows nothing.
    int statusLeft() const;

private:
    CleanCategory m_category;
    BusyIndicator* m_busy;
    QLabel* m_size;
    bool m_selected = false;
};

// Draws the sidebar's rows as the list does, with a category's title shortened with "…" where it
// would run into the status that the row's SidebarRow shows at its end.
class SidebarRowDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // What the view's row is drawn with: its rect, symbol and title as shown.
    static QStyleOptionViewItem drawnOption(const QAbstractItemView* view, const QModelIndex& index);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
