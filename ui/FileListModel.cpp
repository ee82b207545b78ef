/*
 * Presents a flat list of found items as a tree of three levels: groups, the items in each group,
 * and the rows inside an opened folder. reload() builds the groups, each item's place and a fresh
 * state per item from the source, and the other methods look these tables up by an item's position
 * in the source's items, so a changed list needs a reload(). Ticks live in the source: edits hand
 * it a new set, and refreshChecks() brings the counts and the views up to date. Opening a folder
 * starts a measurement that runs apart from the model, and its result comes back through
 * applyContents() unless the list was reloaded or the folder closed in the meantime.
 */
#include "FileListModel.h"

#include "Pools.h"
#include "base/Format.h"
#include "base/ScanProgress.h"
#include "fs/Entries.h"
#include "fs/FolderContents.h"
#include "fs/Paths.h"

#include <QCoreApplication>
#include <QHash>

#include <utility>

namespace {
// internalId of a group row; an item row carries its group's position + 1; a content row carries
// this bit with its item's position in the source's items.
constexpr quintptr kGroupRow = 0;
// The top bit, which an item row's small number never reaches. With 64-bit ids, a row inside the
// folder of item 5 has the id 0x8000000000000005, while an item row in the third group (position
// 2) has the id 3.
constexpr quintptr kContentRow = quintptr(1) << (sizeof(quintptr) * 8 - 1);

QString shownName(const FoundFile& file) {
    // A Trash item is named as it was before it went there: inside the Trash it may carry a number
    // that tells it apart from another item of the same name ("report.2.txt").
    if (file.origin && file.origin->has_filename())
        return displayPath(file.origin->filename());
    // Also reached when there is an origin but it has no file name, so the row is not left
    // nameless for that reason.
    return displayPath(file.url.filename());
}
} // namespace

FileListModel::FileListModel(FileListSource source, QObject* parent)
    : QAbstractItemModel(parent)
    , m_source(std::move(source)) {
    // The source must be able to answer items() and checked() already, since both are asked here.
    reload();
}

// A running task shares ownership of its progress object and can outlast the model, so it is told
// to stop rather than waited for.
FileListModel::~FileListModel() {
    cancelMeasurements();
}

void FileListModel::cancelMeasurements() {
    for (ItemState& state : m_states) {
        if (state.measuring)
            state.measuring->cancel();
    }
}

// Everything between the begin and end calls replaces what the rows are made of, so indexes and
// item pointers taken earlier must not be used afterwards.
void FileListModel::reload() {
    beginResetModel();
    // A measurement still running belongs to the old list: it stops, and its result is dropped when
    // it comes.
    cancelMeasurements();
    // A callback compares this number before it touches m_states, because its item position may
    // now belong to another item or lie past the end.
    ++m_generation;
    m_groups.clear();
    m_places.clear();
    m_states.clear();
    // Maps a group's name to its position in m_groups, so groups appear in the order their first
    // item does. Items of groups A, B, A give A the members 0 and 2, B the member 1, and the
    // places (0, 0), (1, 0) and (0, 1), each being group and row.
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
        // Must come before the push_back below: the member count at this moment is the row the
        // item is about to take.
        m_places.push_back(Place{*found, static_cast<int>(group.members.size())});
        group.members.push_back(i);
        group.total += item.size;
    }
    m_states.resize(items.size());
    // Counted before the reset ends, so that a view reading the group boxes straight away gets the
    // right state.
    countChecks();
    endResetModel();
}

// Counts afresh by looking up each item's location, so a tick for a location that is not in the
// list adds nothing to the counts or the size. It tells no view; refreshChecks() does that.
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

// setData() and setAllChecked() emit no dataChanged themselves, so this has to run after the
// source's ticks change for the boxes to be redrawn. Headers are included because one item's tick
// can alter its group's state.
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

// The index must be valid: an invalid one also has the id 0 and would pass for a group. The group
// test comes first because 0 lacks the content bit and would otherwise be taken for an item.
FileListModel::RowKind FileListModel::kindOf(const QModelIndex& index) const {
    if (index.internalId() == kGroupRow)
        return RowKind::group;
    return (index.internalId() & kContentRow) != 0 ? RowKind::content : RowKind::item;
}

// Gives the position in the source's items, for a content row that of the folder it lies in. An
// item row with id 3 and row 1 is m_groups[2].members[1]. Never pass a group row: its id 0 minus 1
// wraps round to a huge position.
int FileListModel::itemIndexOf(const QModelIndex& index) const {
    if (kindOf(index) == RowKind::content)
        return static_cast<int>(index.internalId() & ~kContentRow);
    const Group& group = m_groups[index.internalId() - 1];
    return group.members[static_cast<std::size_t>(index.row())];
}

// Only item rows yield a file, and setData() relies on the nullptr to recognise a group. The
// pointer leads into the source's items, so don't keep it across a change of the list.
const FoundFile* FileListModel::file(const QModelIndex& index) const {
    if (!index.isValid() || kindOf(index) != RowKind::item)
        return nullptr;
    return &m_source.items()[static_cast<std::size_t>(itemIndexOf(index))];
}

// The answer is kept in the item's state: negative means not asked yet, 1 a folder, 0 anything
// else. The disk is therefore asked at most once per item between reloads, however often a view
// wants flags or data.
bool FileListModel::isFolderItem(int itemIndex) const {
    ItemState& state = m_states[static_cast<std::size_t>(itemIndex)];
    if (state.folder < 0) {
        // The kind recorded when the item was found, where the search kept it; else the disk's
        // answer now. Links are not followed: what one leads to is not what would be removed.
        const FoundFile& item = m_source.items()[static_cast<std::size_t>(itemIndex)];
        std::optional<FileSystem::Kind> kind;
        if (item.found)
            kind = item.found->kind;
        else if (const std::optional<FileSystem::Info> info = FileSystem::info(item.url))
            kind = info->kind;
        // If the disk gave no answer, kind is empty and compares unequal to directory, so the item
        // counts as no folder until the next reload.
        state.folder = kind == FileSystem::Kind::directory ? 1 : 0;
    }
    return state.folder == 1;
}

// The order of the tests matters: the id of an invalid index or of another model's index means
// nothing here, and itemIndexOf() must not see a group row.
bool FileListModel::isExpandable(const QModelIndex& index) const {
    return index.isValid() && index.model() == this && kindOf(index) == RowKind::item &&
           isFolderItem(itemIndexOf(index));
}

bool FileListModel::isMeasured(const QModelIndex& item) const {
    return isExpandable(item) && m_states[static_cast<std::size_t>(itemIndexOf(item))].measured;
}

// Connected to the view's expanded signal, which also fires for groups; those are turned away
// here. A folder that is already open or measured keeps the rows it has, so opening it again
// starts no second measurement.
void FileListModel::open(const QModelIndex& item) {
    if (!isExpandable(item))
        return;
    const int itemIndex = itemIndexOf(item);
    ItemState& state = m_states[static_cast<std::size_t>(itemIndex)];
    if (state.opened)
        return;
    state.opened = true;
    beginInsertRows(item, 0, 0);
    state.rows.push_back(ContentRow{ContentRow::Kind::measuring, tr("Measuring…"), {}, 0, false});
    endInsertRows();

    // Copied, because the task may still be running after the source's items have changed.
    const Path folder = m_source.items()[static_cast<std::size_t>(itemIndex)].url;
    const std::uint64_t generation = m_generation;
    auto progress = std::make_shared<ScanProgress>();
    // The state, the task and the callback share this object. It carries the cancel flag and also
    // identifies which measurement the folder is waiting for.
    state.measuring = progress;
    // The watcher is a child of this model: when the model goes first, the result is dropped unread.
    // The task itself holds nothing of the model, only its own cancel flag.
    Pools::whenFinished(
        this,
        Pools::runUserInitiated(Pools::guarded(
            [folder, progress] { return FolderContents::largestChildren(folder, shownChildren, progress.get()); },
            [] { return FolderContents::Contents{}; })),
        [this, generation, itemIndex, progress](FolderContents::Contents contents) {
            if (generation != m_generation || progress->isCancelled())
                return;
            ItemState& current = m_states[static_cast<std::size_t>(itemIndex)];
            // A folder closed and opened again waits for a newer progress object, and a result
            // from the earlier one must not fill its rows.
            if (current.measuring != progress)
                return;
            current.measuring.reset();
            applyContents(itemIndex, std::move(contents));
        });
}

// Undoes an opening only while its measurement is unfinished. Once measured, the rows and the
// opened flag stay, so the folder shows its contents at once the next time it opens.
void FileListModel::close(const QModelIndex& item) {
    if (!isExpandable(item))
        return;
    ItemState& state = m_states[static_cast<std::size_t>(itemIndexOf(item))];
    if (!state.opened || state.measured)
        return;
    if (state.measuring) {
        // Cancel before letting go of the object: the callback holds its own reference and drops
        // the result when it sees the flag.
        state.measuring->cancel();
        state.measuring.reset();
    }
    state.opened = false;
    if (!state.rows.empty()) {
        beginRemoveRows(item, 0, static_cast<int>(state.rows.size()) - 1);
        state.rows.clear();
        endRemoveRows();
    }
}

// Expects the folder to hold exactly its one "Measuring…" row. The new rows are gathered aside
// first, and each branch yields at least one, so taking the front below is sound.
void FileListModel::applyContents(int itemIndex, FolderContents::Contents contents) {
    std::vector<ContentRow> rows;
    if (!contents.readable) {
        rows.push_back(ContentRow{ContentRow::Kind::unreadable, tr("Can't be read"), {}, 0, false});
    } else if (contents.shown.empty() && contents.restCount == 0) {
        // The rest count is checked too: a folder with no child worth showing but with others left
        // over gets just the "more" row, not the note that it is empty.
        rows.push_back(ContentRow{ContentRow::Kind::empty, tr("Empty folder"), {}, 0, false});
    } else {
        rows.reserve(contents.shown.size() + 1);
        for (FolderContents::Child& child : contents.shown)
            rows.push_back(ContentRow{ContentRow::Kind::child, std::move(child.name), std::move(child.path), child.size,
                                      child.isFolder});
        if (contents.restCount > 0) {
            // One item has its own text because %n without a loaded translation only fills in the
            // number and would read "1 more items".
            const QString name = contents.restCount == 1
                                     ? tr("1 more item")
                                     : tr("%n more items", nullptr, static_cast<int>(contents.restCount));
            rows.push_back(ContentRow{ContentRow::Kind::more, name, {}, contents.restSize, false});
        }
    }

    // The "Measuring…" row becomes the first row and the others follow it, so an open folder never
    // stands empty in between (a view may close a row whose children all go).
    const Place place = m_places[static_cast<std::size_t>(itemIndex)];
    // Rebuilt from the item's stored place rather than captured in open(), since a plain
    // QModelIndex is not meant to be kept while the model may change.
    const QModelIndex item = index(place.row, 0, index(place.group, 0));
    ItemState& state = m_states[static_cast<std::size_t>(itemIndex)];
    state.measured = true;
    state.rows.front() = std::move(rows.front());
    const QModelIndex first = index(0, 0, item);
    Q_EMIT dataChanged(first, first);
    // With five rows, row 0 has just been replaced and rows 1 to 4 are inserted here. The
    // announced range must match what is added, and the first element is skipped because it was
    // moved out above.
    if (rows.size() > 1) {
        beginInsertRows(item, 1, static_cast<int>(rows.size()) - 1);
        state.rows.insert(state.rows.end(), std::make_move_iterator(rows.begin() + 1),
                          std::make_move_iterator(rows.end()));
        endInsertRows();
    }
}

// Replaces the whole set, so ticks for locations outside the list go too, whereas setData() starts
// from the current set and keeps them.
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
    if (parent.column() != 0)
        return {};
    switch (kindOf(parent)) {
    case RowKind::group: {
        if (parent.row() >= static_cast<int>(m_groups.size()))
            return {};
        const Group& group = m_groups[static_cast<std::size_t>(parent.row())];
        if (row >= static_cast<int>(group.members.size()))
            return {};
        // The added 1 keeps the first group's items apart from group rows, whose id is 0.
        return createIndex(row, 0, static_cast<quintptr>(parent.row()) + 1);
    }
    case RowKind::item: {
        const int itemIndex = itemIndexOf(parent);
        // A folder that has not been opened has no rows yet, so nothing can be indexed under it
        // even though hasChildren() says yes.
        if (row >= static_cast<int>(m_states[static_cast<std::size_t>(itemIndex)].rows.size()))
            return {};
        // Carries the item's position rather than its row, because parent() has to find both the
        // item's row and its group from this one number.
        return createIndex(row, 0, kContentRow | static_cast<quintptr>(itemIndex));
    }
    case RowKind::content:
        return {};
    }
    return {};
}

// The inverse of index(): an item row's id minus 1 is its group's row, and a content row finds its
// item through m_places.
QModelIndex FileListModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return {};
    switch (kindOf(child)) {
    case RowKind::group:
        return {};
    case RowKind::item:
        return createIndex(static_cast<int>(child.internalId() - 1), 0, kGroupRow);
    case RowKind::content: {
        const Place place = m_places[static_cast<std::size_t>(itemIndexOf(child))];
        // Must equal the id that index() gives the same item, or Qt would treat the two as
        // different indexes and the view would lose track of the folder.
        return createIndex(place.row, 0, static_cast<quintptr>(place.group) + 1);
    }
    }
    return {};
}

int FileListModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(m_groups.size());
    if (parent.column() != 0)
        return 0;
    switch (kindOf(parent)) {
    case RowKind::group:
        return static_cast<int>(m_groups[static_cast<std::size_t>(parent.row())].members.size());
    case RowKind::item:
        // Zero for a folder that has not been opened; the rows appear only through the insert
        // signals in open() and applyContents().
        return static_cast<int>(m_states[static_cast<std::size_t>(itemIndexOf(parent))].rows.size());
    case RowKind::content:
        return 0;
    }
    return 0;
}

bool FileListModel::hasChildren(const QModelIndex& parent) const {
    // A folder's item has children before they are measured: that is what lets it open.
    if (parent.isValid() && parent.column() == 0 && kindOf(parent) == RowKind::item)
        return isFolderItem(itemIndexOf(parent));
    return rowCount(parent) > 0;
}

int FileListModel::columnCount(const QModelIndex& /*parent*/) const {
    return 1;
}

// Relies on the tallies of the last countChecks(). In a group of three, no ticks give unticked,
// one or two give partly ticked, and three give ticked.
Qt::CheckState FileListModel::groupState(const Group& group) const {
    if (group.checkedCount == 0)
        return Qt::Unchecked;
    return group.checkedCount == static_cast<int>(group.members.size()) ? Qt::Checked : Qt::PartiallyChecked;
}

QVariant FileListModel::contentData(const ContentRow& row, int role) const {
    // Notes such as "Measuring…" have no size. They return no value instead of a zero, so the
    // delegate draws no size and gives the text the full width.
    const bool sized = row.kind == ContentRow::Kind::child || row.kind == ContentRow::Kind::more;
    switch (role) {
    case Qt::DisplayRole:
        return row.name;
    case Qt::AccessibleTextRole:
        return sized ? row.name + QStringLiteral(", ") + Format::bytes(row.size) : row.name;
    case Qt::ToolTipRole:
        return row.path.empty() ? QVariant() : QVariant(displayPath(row.path));
    case IsGroupRole:
    case ExpandableRole:
        return false;
    case IsContentRole:
        return true;
    case IsFolderRole:
        return row.isFolder;
    case SizeRole:
        return sized ? QVariant::fromValue<qint64>(row.size) : QVariant();
    case SizeTextRole:
        return sized ? QVariant(Format::bytes(row.size)) : QVariant();
    case PathRole:
        // The delegate takes a row without a path for a note: it draws no icon and uses the
        // secondary colour. The context menu is withheld on the same ground.
        return row.path.empty()
                   ? QVariant()
                   : QVariant(QByteArray(row.path.native().data(), static_cast<qsizetype>(row.path.native().size())));
    default:
        return {};
    }
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (kindOf(index) == RowKind::content) {
        const ItemState& state = m_states[static_cast<std::size_t>(itemIndexOf(index))];
        return contentData(state.rows[static_cast<std::size_t>(index.row())], role);
    }
    if (index.internalId() == kGroupRow) {
        const Group& group = m_groups[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            // The finder's headings are translated (its words are marked "FoundFile"); a folder's name is not.
            return QCoreApplication::translate("FoundFile", group.name.toUtf8().constData());
        case Qt::AccessibleTextRole:
            // What the row shows: the heading, its total and its box.
            return tr("%1, %2, %3")
                .arg(QCoreApplication::translate("FoundFile", group.name.toUtf8().constData()),
                     Format::bytes(group.total), tickWords(groupState(group)));
        case Qt::CheckStateRole:
            return groupState(group);
        case IsGroupRole:
            return true;
        case IsContentRole:
        case ExpandableRole:
            return false;
        case SizeRole:
            return QVariant::fromValue<qint64>(group.total);
        case SizeTextRole:
            return Format::bytes(group.total);
        default:
            return {};
        }
    }
    // Never null here: content and group rows have returned above, which leaves only item rows.
    const FoundFile& item = *file(index);
    switch (role) {
    case Qt::DisplayRole:
        return shownName(item);
    case Qt::AccessibleTextRole:
        return spokenText(item, m_source.checked().contains(item.url));
    case Qt::ToolTipRole:
        return displayPath(item.url);
    case Qt::CheckStateRole:
        return m_source.checked().contains(item.url) ? Qt::Checked : Qt::Unchecked;
    case IsGroupRole:
    case IsContentRole:
        return false;
    case ExpandableRole:
    case IsFolderRole:
        // Uses the kind kept by isFolderItem(), so repainting a row does not ask the disk again.
        return isExpandable(index);
    case SizeRole:
        return QVariant::fromValue<qint64>(item.size);
    case SizeTextRole:
        return Format::bytes(item.size);
    case DetailRole:
        return detailText(item);
    case PathRole:
        // Handed over as raw bytes, because a file name need not be valid text and the receiver
        // builds a Path from it again. The array holds its own copy, so it stays good after the
        // item is gone.
        return QByteArray(item.url.native().data(), static_cast<qsizetype>(item.url.native().size()));
    default:
        return {};
    }
}

bool FileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Content rows carry no tick: what is removed is the item as a whole.
    if (!index.isValid() || role != Qt::CheckStateRole || kindOf(index) == RowKind::content)
        return false;
    // A partly ticked value counts as on, so only an explicit untick clears anything.
    const bool on = value.value<Qt::CheckState>() != Qt::Unchecked;
    // Edited as a copy and handed back whole, so ticking a large group reaches the source as one
    // change, not one per member.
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
    // Without the checkable flag the delegate's editorEvent() ignores clicks and keys on these
    // rows.
    if (kindOf(index) == RowKind::content)
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    if (index.internalId() == kGroupRow)
        result |= Qt::ItemIsAutoTristate;
    else if (!isExpandable(index))
        result |= Qt::ItemNeverHasChildren;
    // For an item, the no-children flag agrees with hasChildren(), since both rest on
    // isFolderItem(). If they differed, a view could refuse to open a folder or offer to open a
    // plain file.
    return result;
}

namespace {
// A path with the home folder written as "~".
QString abbreviated(const Path& path) {
    const std::string& text = path.native();
    const std::string home = FileSystem::home().native();
    // The slash after the prefix keeps sibling folders apart: with the home "/home/me",
    // "/home/me/Docs" becomes "~/Docs" but "/home/mem/Docs" stays as it is. A home of "/" is left
    // out, as every absolute path would begin with it.
    if (!home.empty() && home != "/" &&
        (text == home || (text.size() > home.size() && text.starts_with(home) && text[home.size()] == '/')))
        return QStringLiteral("~") + displayPath(Path(text.substr(home.size())));
    return displayPath(path);
}
} // namespace

QString FileListModel::tickWords(Qt::CheckState state) {
    switch (state) {
    case Qt::Checked:
        return tr("ticked");
    case Qt::PartiallyChecked:
        return tr("partly ticked");
    case Qt::Unchecked:
        break;
    }
    return tr("not ticked");
}

QString FileListModel::spokenText(const FoundFile& file, bool ticked) {
    // The two lines as drawn, so that two items of the same name in different folders differ.
    QStringList parts{shownName(file), Format::bytes(file.size)};
    // An item with an origin is described by where it came from, and its note is not spoken, just
    // as detailText() leaves it out.
    if (file.origin) {
        parts << tr("from %1").arg(abbreviated(*file.origin));
        if (file.deletedAt)
            parts << tr("deleted %1").arg(Format::mediumDate(*file.deletedAt));
    } else {
        if (file.note)
            parts << *file.note;
        parts << tr("in %1").arg(abbreviatedParent(file.url));
    }
    parts << tickWords(ticked ? Qt::Checked : Qt::Unchecked);
    return parts.join(QStringLiteral(", "));
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The header is hidden, but assistive technology still reads the column's name.
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return tr("Item");
    return {};
}

// An item lying directly in the home folder gives just "~".
QString FileListModel::abbreviatedParent(const Path& location) {
    return abbreviated(location.parent_path());
}

QString FileListModel::detailText(const FoundFile& file) {
    // A Trash item says where it came from and when it went: the Trash's own folder would say nothing more.
    if (file.origin) {
        // The origin is given whole, with the file name, while other items show only the folder
        // they lie in.
        QString text = tr("From %1").arg(abbreviated(*file.origin));
        if (file.deletedAt)
            text += tr(" · deleted %1").arg(Format::mediumDate(*file.deletedAt));
        return text;
    }
    const QString parent = abbreviatedParent(file.url);
    return file.note ? *file.note + QStringLiteral("  ·  ") + parent : parent;
}
