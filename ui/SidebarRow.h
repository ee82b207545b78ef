#pragma once

#include "CleanupStore.h"

#include <QWidget>

class BusyIndicator;
class QLabel;

// One category row of the sidebar: symbol and title, then the category's status: a small spinner
// while it scans, the total of everything found once a scan found something, else nothing.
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
