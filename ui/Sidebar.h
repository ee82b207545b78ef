#pragma once

#include "Navigation.h"

#include <QListWidget>

#include <array>
#include <optional>

class CleanupStore;
class SidebarRow;

// The window's sidebar: Overview, Applications, Disk Usage and the ten categories under three section headings,
// each category with its scan status (a spinner, or the total found) following the cleanup store.
// A click announces the chosen pane; selectPane() shows a pane chosen elsewhere without announcing it.
class Sidebar final : public QListWidget {
    Q_OBJECT

public:
    explicit Sidebar(CleanupStore& cleanup, QWidget* parent = nullptr);

    SidebarRow* row(CleanCategory category) const { return m_rows[category.index()]; }
    // What a screen reader says for a category's row: its title and the figure beside it.
    QString spokenText(CleanCategory category) const;
    // The row of a pane, or nullptr.
    QListWidgetItem* itemFor(const Pane& pane) const;

public Q_SLOTS:
    // Selects the pane's row alone, or clears the selection for none.
    void selectPane(const std::optional<Pane>& pane);

Q_SIGNALS:
    // The user selected a pane's row, or cleared the selection (none).
    void paneChosen(const std::optional<Pane>& pane);

protected:
    bool viewportEvent(QEvent* event) override;

private:
    QListWidgetItem* addRow(const QString& text, const QString& symbol, const Pane& pane);
    void addSection(const QString& text);

    CleanupStore& m_cleanup;
    std::array<SidebarRow*, CleanCategory::count> m_rows{};
    // True while selectPane() moves the selection, so that it is not announced as a choice.
    bool m_selecting = false;
};
