#pragma once

#include "base/Models.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

class AppIcons;
class AppStore;

// The app list as a flat model over AppStore::visibleApps, one row per application in the store's
// order. It holds the last evaluation of that derived list and nothing else: every change the store
// publishes that can alter the list is evaluated again, and only what differs is announced (the same
// applications in the same order repaint in place, a new order moves rows, other changes reset).
class AppListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        UrlRole = Qt::UserRole + 1, // QByteArray: the native path
        LastUsedRole,               // QString: Format::relative of the last use
        SizeRole,                   // qint64 bytes, or invalid while unmeasured
        SizeTextRole,               // QString: the size as a file-style byte count, or empty
        ProtectedRole,              // bool
    };

    AppListModel(AppStore* store, AppIcons* icons, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The application shown in the row, or none for an index outside the list.
    const AppInfo* app(int row) const;
    // The row of the application at the location, or -1.
    int rowOf(const Path& location) const;
    // Evaluates visibleApps again (also needed when the unusedAppDays setting changes).
    void refresh();

private:
    AppStore* m_store;
    AppIcons* m_icons;
    std::vector<AppInfo> m_visible;
};
