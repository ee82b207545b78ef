#pragma once

#include "Settle.h"

#include <QEvent>
#include <QIcon>
#include <QListWidget>
#include <QTest>

#include <functional>
#include <utility>
#include <vector>

// Shared set-up for the widget tests, which run offscreen.
namespace UiTest {

// Offscreen Qt has no desktop theme: point it at the installed Adwaita icons.
inline void useIconTheme() {
    QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
}

// The sidebar row with this text, or nullptr.
inline QListWidgetItem* sidebarItem(QListWidget* sidebar, const QString& text) {
    for (int row = 0; row < sidebar->count(); ++row) {
        if (sidebar->item(row)->text() == text)
            return sidebar->item(row);
    }
    return nullptr;
}

// Clicks a sidebar row as a user would.
inline void clickSidebar(QListWidget* sidebar, const QString& text) {
    QListWidgetItem* item = sidebarItem(sidebar, text);
    QVERIFY2(item != nullptr, qPrintable(text));
    sidebar->scrollToItem(item);
    QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, sidebar->visualItemRect(item).center());
}

// The text of the one selected sidebar row, or "" when none is selected.
inline QString selectedRow(QListWidget* sidebar) {
    const QList<QListWidgetItem*> selected = sidebar->selectedItems();
    return selected.size() == 1 ? selected.front()->text() : QString();
}

// Records every change of a widget's enabled state, with what `shown` says at that moment (say,
// whether an outcome is on screen), to check what came first.
class EnabledLog final : public QObject {
public:
    struct Change {
        bool enabled;
        bool shown;
        friend bool operator==(const Change&, const Change&) = default;
    };

    EnabledLog(QWidget* widget, std::function<bool()> shown)
        : m_widget(widget)
        , m_shown(std::move(shown)) {
        widget->installEventFilter(this);
    }

    std::vector<Change> changes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_widget && event->type() == QEvent::EnabledChange)
            changes.push_back({m_widget->isEnabled(), m_shown()});
        return false;
    }

private:
    QWidget* m_widget;
    std::function<bool()> m_shown;
};

} // namespace UiTest
