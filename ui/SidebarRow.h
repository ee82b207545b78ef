#pragma once

#include "CleanupStore.h"

#include <QWidget>

class BusyIndicator;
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

private:
    CleanCategory m_category;
    BusyIndicator* m_busy;
    QLabel* m_size;
};
