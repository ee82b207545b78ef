#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
class QPushButton;

// The bar under a list: "Select All"/"Deselect All", the selection summary and the action button.
// Return presses whichever of its buttons has the focus and nothing else: the action removes
// files, so it has no key of its own. It shows what it is given and reports presses through its
// signals.
class ActionBar final : public QWidget {
    Q_OBJECT

public:
    ActionBar(const QString& actionTitle, bool destructive, QWidget* parent = nullptr);

    void setCounts(int selectedCount, std::int64_t selectedSize, int totalCount);
    // While busy (a confirmation is open or the action's work runs) the action button is disabled
    // whatever is ticked.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QPushButton* selectAllButton() const { return m_selectAll; }
    QPushButton* actionButton() const { return m_action; }
    QLabel* summaryLabel() const { return m_summary; }

    // "3 of 12 selected  ·  1.2 GB", or "Nothing selected".
    static QString summary(int selectedCount, std::int64_t selectedSize, int totalCount);

Q_SIGNALS:
    // true: tick every item; false: untick every item.
    void selectAllRequested(bool all);
    void actionTriggered();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* m_selectAll;
    QLabel* m_summary;
    QPushButton* m_action;
    int m_selectedCount = 0;
    int m_totalCount = 0;
    bool m_busy = false;
};
