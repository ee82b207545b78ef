#pragma once

#include "base/Models.h"

#include <QAbstractListModel>
#include <QSet>
#include <QString>

#include <optional>
#include <string>
#include <vector>

class AppIcons;
class AppStore;

// The app list as a flat model over AppStore::visibleApps, one row per application in the store's
// order. Every row reads the store's own entry (AppStore::apps): the model keeps only which entry
// each row shows and the location it had, never a copy of the applications. Every change the store
// publishes that can alter the list is evaluated again: the same applications in the same order
// repaint in place, a new order moves rows, other changes reset.
class AppListModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        UrlRole = Qt::UserRole + 1, // QByteArray: the native path
        LastUsedRole,               // QString: Format::relative of the last use
        SizeRole,                   // qint64 bytes, or invalid while unmeasured
        SizeTextRole,               // QString: the size as a file-style byte count, or empty
        ProtectedRole,              // bool
        // QString: where the application comes from ("Flatpak · org.example.Quill", a bundle's
        // folder) when another listed application has the same name, else empty.
        SourceRole,
    };

    AppListModel(AppStore* store, AppIcons* icons, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The application shown in the row, or none for an index outside the list.
    const AppInfo* app(int row) const;
    // The row of the application at the location, or -1.
    int rowOf(const Path& location) const;
    // What a screen reader says for a row: the name, the kind of source, then the lock's words or
    // the size as the row draws them ("Quill Editor, Debian package, 2.1 MB").
    static QString spokenText(const AppInfo& app);
    // Evaluates visibleApps again (also needed when the unusedAppDays setting changes).
    void refresh();

private:
    // A row: the position of its entry in the store's list, and that entry's location, which says
    // whether a row is still the same application after the store's list has changed.
    struct Row {
        std::size_t position;
        std::string location;
    };
    std::vector<Row> visibleRows() const;
    // The names (case folded) that more than one listed application has.
    QSet<QString> sharedNames() const;

    AppStore* m_store;
    AppIcons* m_icons;
    std::vector<Row> m_rows;
    QSet<QString> m_sharedNames;
};
