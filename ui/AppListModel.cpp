#include "AppListModel.h"

#include "AppIcons.h"
#include "AppStore.h"
#include "apps/AppSources.h"
#include "base/Format.h"
#include "base/PlatformWords.h"

#include <QByteArray>

#include <unordered_map>

AppListModel::AppListModel(AppStore* store, AppIcons* icons, QObject* parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_icons(icons) {
    m_rows = visibleRows();
    m_sharedNames = sharedNames();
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

std::vector<AppListModel::Row> AppListModel::visibleRows() const {
    const std::vector<AppInfo>& apps = m_store->apps();
    // A location listed twice is one application: its rows show the first entry.
    std::unordered_map<std::string_view, std::size_t> positions;
    positions.reserve(apps.size());
    for (std::size_t position = 0; position < apps.size(); ++position)
        positions.try_emplace(apps[position].url.native(), position);
    std::vector<Row> rows;
    for (const AppInfo& app : m_store->visibleApps()) {
        const auto found = positions.find(app.url.native());
        if (found != positions.end())
            rows.push_back({found->second, app.url.native()});
    }
    return rows;
}

QSet<QString> AppListModel::sharedNames() const {
    // Over every listed application, not only the visible ones: a search that hides one of two
    // "Quill Editor" rows does not make the other any less ambiguous.
    QSet<QString> seen;
    QSet<QString> shared;
    for (const AppInfo& app : m_store->apps()) {
        const QString name = app.name.toCaseFolded();
        if (seen.contains(name))
            shared.insert(name);
        else
            seen.insert(name);
    }
    return shared;
}

int AppListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

const AppInfo* AppListModel::app(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return nullptr;
    const Row& shown = m_rows[static_cast<std::size_t>(row)];
    const std::vector<AppInfo>& apps = m_store->apps();
    // Between a change of the store's list and the refresh it triggers, a row may point at another
    // entry or past the end: it shows nothing rather than another application.
    if (shown.position >= apps.size() || apps[shown.position].url.native() != shown.location)
        return nullptr;
    return &apps[shown.position];
}

int AppListModel::rowOf(const Path& location) const {
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].location == location.native())
            return static_cast<int>(row);
    }
    return -1;
}

QVariant AppListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AppInfo* shown = app(index.row());
    if (shown == nullptr)
        return {};
    const AppInfo& app = *shown;
    switch (role) {
    case Qt::DisplayRole:
        return app.name;
    case Qt::AccessibleTextRole:
        return spokenText(app);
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
    case SourceRole: {
        if (!m_sharedNames.contains(app.name.toCaseFolded()))
            return QString();
        // A bundle has no source to name: the folder it sits in tells it apart instead.
        const QString label = AppSources::sourceLabel(app);
        return label.isEmpty() ? displayPath(app.url.parent_path()) : label;
    }
    default:
        return {};
    }
}

QString AppListModel::spokenText(const AppInfo& app) {
    QStringList parts{app.name};
    // The kind of source, without the manager's own name for it that the header adds.
    const QString source = AppSources::sourceLabel(app).section(QStringLiteral(" \u00B7 "), 0, 0).trimmed();
    if (!source.isEmpty())
        parts << source;
    if (app.isProtected())
        parts << PlatformWords::say(QStringLiteral("Part of macOS"));
    else if (app.size)
        parts << Format::bytes(*app.size);
    return parts.join(QStringLiteral(", "));
}

void AppListModel::refresh() {
    std::vector<Row> next = visibleRows();
    m_sharedNames = sharedNames();

    const bool sameOrder =
        next.size() == m_rows.size() && std::equal(next.begin(), next.end(), m_rows.begin(),
                                                   [](const Row& a, const Row& b) { return a.location == b.location; });
    if (sameOrder) {
        // The same applications in the same order: a size or a last use may have filled in, and
        // the model has no earlier values to tell which, so every row repaints in place (the list
        // paints only the rows on screen).
        m_rows = std::move(next);
        if (!m_rows.empty())
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1));
        return;
    }

    bool sameMembers = next.size() == m_rows.size();
    std::unordered_map<std::string, int> newRows;
    if (sameMembers) {
        for (std::size_t row = 0; row < next.size(); ++row)
            newRows.emplace(next[row].location, static_cast<int>(row));
        sameMembers = newRows.size() == next.size() &&
                      std::all_of(m_rows.begin(), m_rows.end(),
                                  [&newRows](const Row& row) { return newRows.contains(row.location); });
    }
    if (!sameMembers) {
        beginResetModel();
        m_rows = std::move(next);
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
        const auto found = newRows.find(m_rows[static_cast<std::size_t>(old.row())].location);
        after.append(found == newRows.end() ? QModelIndex() : createIndex(found->second, 0));
    }
    m_rows = std::move(next);
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
