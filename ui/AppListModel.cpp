#include "AppListModel.h"

#include "AppIcons.h"
#include "AppStore.h"
#include "base/Format.h"

#include <QByteArray>

#include <unordered_map>

AppListModel::AppListModel(AppStore* store, AppIcons* icons, QObject* parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_icons(icons) {
    m_visible = m_store->visibleApps();
    connect(m_store, &AppStore::appsChanged, this, &AppListModel::refresh);
    connect(m_store, &AppStore::searchChanged, this, &AppListModel::refresh);
    connect(m_store, &AppStore::sortOrderChanged, this, &AppListModel::refresh);
    connect(m_store, &AppStore::unusedOnlyChanged, this, &AppListModel::refresh);
    if (m_icons) {
        connect(m_icons, &AppIcons::iconReady, this, [this](const Path& bundle) {
            const int row = rowOf(bundle);
            if (row >= 0)
                Q_EMIT dataChanged(index(row), index(row), {Qt::DecorationRole});
        });
    }
}

int AppListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_visible.size());
}

const AppInfo* AppListModel::app(int row) const {
    if (row < 0 || row >= static_cast<int>(m_visible.size()))
        return nullptr;
    return &m_visible[static_cast<std::size_t>(row)];
}

int AppListModel::rowOf(const Path& location) const {
    for (std::size_t row = 0; row < m_visible.size(); ++row) {
        if (m_visible[row].url.native() == location.native())
            return static_cast<int>(row);
    }
    return -1;
}

QVariant AppListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AppInfo& app = m_visible[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return app.name;
    case Qt::DecorationRole:
        return m_icons ? m_icons->icon(app) : QVariant();
    case UrlRole:
        return QByteArray::fromStdString(app.url.native());
    case LastUsedRole:
        return Format::relative(app.lastUsed);
    case SizeRole:
        return app.size ? QVariant::fromValue<qint64>(*app.size) : QVariant();
    case SizeTextRole:
        return app.size ? Format::bytes(*app.size) : QString();
    case ProtectedRole:
        return app.isProtected();
    default:
        return {};
    }
}

void AppListModel::refresh() {
    std::vector<AppInfo> next = m_store->visibleApps();

    const bool sameOrder = next.size() == m_visible.size() && std::equal(next.begin(), next.end(), m_visible.begin(),
                                                                         [](const AppInfo& a, const AppInfo& b) {
                                                                             return a.url.native() == b.url.native();
                                                                         });
    if (sameOrder) {
        // A size or a last use filled in: repaint the rows that differ.
        for (std::size_t row = 0; row < next.size(); ++row) {
            if (next[row] == m_visible[row])
                continue;
            m_visible[row] = std::move(next[row]);
            const QModelIndex changed = index(static_cast<int>(row));
            Q_EMIT dataChanged(changed, changed);
        }
        return;
    }

    bool sameMembers = next.size() == m_visible.size();
    std::unordered_map<std::string, int> newRows;
    if (sameMembers) {
        for (std::size_t row = 0; row < next.size(); ++row)
            newRows.emplace(next[row].url.native(), static_cast<int>(row));
        sameMembers = newRows.size() == next.size() &&
                      std::all_of(m_visible.begin(), m_visible.end(),
                                  [&newRows](const AppInfo& app) { return newRows.contains(app.url.native()); });
    }
    if (!sameMembers) {
        beginResetModel();
        m_visible = std::move(next);
        endResetModel();
        return;
    }

    // The same applications in a new order (sorted by size while sizes arrive): move the rows, so
    // that the selection and the scroll position stay with their applications.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before) {
        const auto found = newRows.find(m_visible[static_cast<std::size_t>(old.row())].url.native());
        after.append(found == newRows.end() ? QModelIndex() : createIndex(found->second, 0));
    }
    m_visible = std::move(next);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
