#pragma once

#include "base/Models.h"

#include <QWidget>

class AppIcons;
class QLabel;
class QLineEdit;
class QPushButton;

// The top of the selected application's detail: its icon at 56 points, its name, the identity line
// (version and bundle identifier, selectable), its last use, and "Show in Finder".
class AppHeader final : public QWidget {
    Q_OBJECT

public:
    static constexpr int iconSize = 56;

    explicit AppHeader(AppIcons* icons, QWidget* parent = nullptr);

    // Shows the application; called at every redraw of the detail.
    void setApp(const AppInfo& app);
    const AppInfo& app() const { return m_app; }

    // "Version 1.2  ·  com.example.editor"; either part alone without the separator; empty without both.
    static QString identityLine(const AppInfo& app);

    // The whole name; shownName() is the name as drawn, shortened with "…" when the header is too narrow.
    QString nameText() const;
    QString shownName() const;
    // The tooltip of the name: the whole name while it is shortened, else empty.
    QString nameToolTip() const;
    // The whole identity line, also when the shown text is shortened; shownIdentity() as drawn,
    // shortened at its end.
    QString identityText() const;
    QString shownIdentity() const;
    QString lastUsedText() const;
    QPushButton* showInFinderButton() const { return m_showInFinder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateIcon();
    void elideIdentity();
    void elideName();

    AppIcons* m_icons;
    AppInfo m_app;
    QString m_identity;
    QLabel* m_icon;
    QLabel* m_name;
    QLineEdit* m_identityLine;
    QLabel* m_lastUsed;
    QPushButton* m_showInFinder;
};
