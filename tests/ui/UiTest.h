#pragma once

#include "../stores/Settle.h"

#include <QIcon>
#include <QListWidget>
#include <QTest>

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

} // namespace UiTest
