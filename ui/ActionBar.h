#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
class QPushButton;

// The bar under a list: "Select All"/"Deselect All", the selection summary, an optional second
// action (Put Back in the Trash) and the action button.
// Return presses whichever of its buttons has the focus and nothing else: the action removes
// files, so it has no key of its own. It shows what it is given and reports presses through its
// signals.
class ActionBar final : public QWidget {
    Q_OBJECT

public:
    ActionBar(const QString& actionTitle, bool destructive, QWidget* parent = nullptr);

    void setCounts(int selectedCount, std::int64_t selectedSize, int totalCount);
    // Adds a plain button before the action button, enabled under the same rule (something ticked, not
    // busy), whose presses come as secondActionTriggered. Once; returns the button.
    QPushButton* addSecondAction(const QString& title);

    // While busy (a confirmation is open or the action's work runs) the action buttons are disabled
    // whatever is ticked.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QPushButton* selectAllButton() const { return m_selectAll; }
    QPushButton* actionButton() const { return m_action; }
    // nullptr until addSecondAction().
    QPushButton* secondActionButton() const { return m_second; }
    QLabel* summaryLabel() const { return m_summary; }

    // "3 of 12 selected  ·  1.2 GB", or "Nothing selected".
    static QString summary(int selectedCount, std::int64_t selectedSize, int totalCount);

Q_SIGNALS:
    // true: tick every item; false: untick every item.
    void selectAllRequested(bool all);
    void actionTriggered();
    void secondActionTriggered();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateEnabled();

    QPushButton* m_selectAll;
    QLabel* m_summary;
    QPushButton* m_action;
    QPushButton* m_second = nullptr;
    int m_selectedCount = 0;
    int m_totalCount = 0;
    bool m_busy = false;
};
