#include "FileListModel.h"

#include "FileSystem.h"
#include "Format.h"

#include <QHash>

#include <utility>

namespace {
// internalId of a group row; an item row carries its group's position + 1.
constexpr quintptr kGroupRow = 0;
} // namespace

FileListModel::FileListModel(FileListSource source, QObject* parent)
    : QAbstractItemModel(parent)
    , m_source(std::move(source)) {
    reload();
}

void FileListModel::reload() {
    beginResetModel();
    m_groups.clear();
    QHash<QString, int> positions;
    const std::vector<FoundFile>& items = m_source.items();
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const FoundFile& item = items[static_cast<std::size_t>(i)];
        auto found = positions.constFind(item.group);
        if (found == positions.constEnd()) {
            found = positions.insert(item.group, static_cast<int>(m_groups.size()));
            m_groups.push_back(Group{item.group, {}, 0, 0});
        }
        Group& group = m_groups[static_cast<std::size_t>(*found)];
        group.members.push_back(i);
        group.total += item.size;
    }
    countChecks();
    endResetModel();
}

void FileListModel::countChecks() {
    const std::vector<FoundFile>& items = m_source.items();
    const LocationSet& checked = m_source.checked();
    m_checkedSize = 0;
    for (Group& group : m_groups) {
        group.checkedCount = 0;
        for (const int member : group.members) {
            const FoundFile& item = items[static_cast<std::size_t>(member)];
            if (checked.contains(item.url)) {
                ++group.checkedCount;
                m_checkedSize += item.size;
            }
        }
    }
}

void FileListModel::refreshChecks() {
    countChecks();
    const QList<int> roles{Qt::CheckStateRole};
    for (int row = 0; row < static_cast<int>(m_groups.size()); ++row) {
        const QModelIndex header = index(row, 0);
        Q_EMIT dataChanged(header, header, roles);
        const int members = static_cast<int>(m_groups[static_cast<std::size_t>(row)].members.size());
        if (members > 0)
            Q_EMIT dataChanged(index(0, 0, header), index(members - 1, 0, header), roles);
    }
}

const FoundFile* FileListModel::file(const QModelIndex& index) const {
    if (!index.isValid() || index.internalId() == kGroupRow)
        return nullptr;
    const Group& group = m_groups[index.internalId() - 1];
    return &m_source.items()[static_cast<std::size_t>(group.members[static_cast<std::size_t>(index.row())])];
}

void FileListModel::setAllChecked(bool checked) {
    LocationSet ticks;
    if (checked) {
        const std::vector<FoundFile>& items = m_source.items();
        ticks.reserve(items.size());
        for (const FoundFile& item : items)
            ticks.insert(item.url);
    }
    m_source.setChecked(std::move(ticks));
}

QModelIndex FileListModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < static_cast<int>(m_groups.size()) ? createIndex(row, 0, kGroupRow) : QModelIndex();
    if (parent.internalId() != kGroupRow || parent.row() >= static_cast<int>(m_groups.size()))
        return {};
    const Group& group = m_groups[static_cast<std::size_t>(parent.row())];
    if (row >= static_cast<int>(group.members.size()))
        return {};
    return createIndex(row, 0, static_cast<quintptr>(parent.row()) + 1);
}

QModelIndex FileListModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kGroupRow)
        return {};
    return createIndex(static_cast<int>(child.internalId() - 1), 0, kGroupRow);
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(m_groups.size());
    if (parent.column() != 0 || parent.internalId() != kGroupRow)
        return 0;
    return static_cast<int>(m_groups[static_cast<std::size_t>(parent.row())].members.size());
}

int FileListModel::columnCount(const QModelIndex& /*parent*/) const {
    return 1;
}

Qt::CheckState FileListModel::groupState(const Group& group) const {
    if (group.checkedCount == 0)
        return Qt::Unchecked;
    return group.checkedCount == static_cast<int>(group.members.size()) ? Qt::Checked : Qt::PartiallyChecked;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (index.internalId() == kGroupRow) {
        const Group& group = m_groups[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return group.name;
        case Qt::CheckStateRole:
            return groupState(group);
        case IsGroupRole:
            return true;
        case SizeRole:
            return QVariant::fromValue<qint64>(group.total);
        case SizeTextRole:
            return Format::bytes(group.total);
        default:
            return {};
        }
    }
    const FoundFile& item = *file(index);
    switch (role) {
    case Qt::DisplayRole:
        return displayPath(item.url.filename());
    case Qt::AccessibleTextRole:
        return QStringLiteral("Select ") + displayPath(item.url.filename());
    case Qt::ToolTipRole:
        return displayPath(item.url);
    case Qt::CheckStateRole:
        return m_source.checked().contains(item.url) ? Qt::Checked : Qt::Unchecked;
    case IsGroupRole:
        return false;
    case SizeRole:
        return QVariant::fromValue<qint64>(item.size);
    case SizeTextRole:
        return Format::bytes(item.size);
    case DetailRole:
        return detailText(item);
    case PathRole:
        return QByteArray(item.url.native().data(), static_cast<qsizetype>(item.url.native().size()));
    default:
        return {};
    }
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    const bool on = value.value<Qt::CheckState>() != Qt::Unchecked;
    LocationSet ticks = m_source.checked();
    if (const FoundFile* item = file(index)) {
        if (on)
            ticks.insert(item->url);
        else
            ticks.erase(item->url);
    } else {
        const std::vector<FoundFile>& items = m_source.items();
        for (const int member : m_groups[static_cast<std::size_t>(index.row())].members) {
            const Path& location = items[static_cast<std::size_t>(member)].url;
            if (on)
                ticks.insert(location);
            else
                ticks.erase(location);
        }
    }
    m_source.setChecked(std::move(ticks));
    return true;
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    if (index.internalId() == kGroupRow)
        result |= Qt::ItemIsAutoTristate;
    else
        result |= Qt::ItemNeverHasChildren;
    return result;
}

QString FileListModel::abbreviatedParent(const Path& location) {
    const std::string parent = location.parent_path().native();
    const std::string home = FileSystem::home().native();
    if (!home.empty() && home != "/" &&
        (parent == home || (parent.size() > home.size() && parent.starts_with(home) && parent[home.size()] == '/')))
        return QStringLiteral("~") + displayPath(Path(parent.substr(home.size())));
    return displayPath(Path(parent));
}

QString FileListModel::detailText(const FoundFile& file) {
    // A Trash item's note says where it came from: the Trash's own folder would say nothing more.
    if (file.note && file.url.parent_path().filename() == "files" &&
        file.url.parent_path() == FileSystem::homeTrashFiles())
        return *file.note;
    const QString parent = abbreviatedParent(file.url);
    return file.note ? *file.note + QStringLiteral("  ·  ") + parent : parent;
}
