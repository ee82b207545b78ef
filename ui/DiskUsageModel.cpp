/*
 * Presents the children of one folder in a scanned tree as a flat table, and paints two of its
 * kinds of cell. setTree copies the child nodes into the model and, for a very large folder, folds
 * the tail into one summary row after them. Cell requests enter through data(), where node()
 * separates real children from that summary row, which restData() answers. The delegates at the
 * end take their text, marks and shares back out of the model through its roles, so the wording of
 * a name cell and the splitting of it in MarkedName::layout have to agree.
 */
#include "DiskUsageModel.h"

#include "DiskMapView.h"

#include "Look.h"
#include "base/Format.h"
#include "base/Models.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

#include <chrono>

using DiskUsage::kNoNode;
using DiskUsage::Node;
using DiskUsage::NodeKind;

namespace {

// The length is passed along because a string_view need not end in a null byte.
QString nameOf(const DiskUsage::Tree& tree, Node node) {
    const std::string_view name = tree.name(node);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Takes a fraction, not a percentage, and gives small shares one decimal: 0.034 becomes "3.4%" and
// 0.256 becomes "26%". The cut is made before rounding, so 0.0996 reads "10.0%" while 0.1 reads
// "10%".
QString percent(double share) {
    QString number = QString::number(share * 100, 'f', share < 0.1 ? 1 : 0);
    // The decimal mark the sizes beside it use.
    number.replace(QLatin1Char('.'), QCoreApplication::translate("Format", ".", "the decimal mark of a size: 12.3 MB"));
    return QCoreApplication::translate("DiskUsageModel", "%1%", "a share of the folder: 12%").arg(number);
}

} // namespace

DiskUsageModel::DiskUsageModel(QObject* parent)
    : QAbstractTableModel(parent) {}

// Replaces everything inside one model reset, so views drop their old indexes before the rows
// change. The children are a snapshot of node numbers that mean something only together with
// m_tree, so the two are set together here.
void DiskUsageModel::setTree(std::shared_ptr<const DiskUsage::Tree> tree, Node folder) {
    beginResetModel();
    m_tree = std::move(tree);
    // No tree, or a tree without a root, leaves the model empty; otherwise kNoNode as the folder
    // stands for the root.
    m_folder = m_tree && m_tree->root() != kNoNode ? (folder == kNoNode ? m_tree->root() : folder) : kNoNode;
    m_children.clear();
    m_restCount = 0;
    m_restBytes = 0;
    // The early way out has to close the reset too, or attached views would stay in the middle of
    // it.
    if (m_folder == kNoNode) {
        endResetModel();
        return;
    }
    const std::size_t count = m_tree->childCount(m_folder);
    // A folder at the limit still gets a row for each child. One child more and a row is given up
    // for the summary, so the total stays at kMaxRows: kMaxRows + 1 children become kMaxRows - 1
    // rows and a rest of 2.
    if (count <= static_cast<std::size_t>(kMaxRows)) {
        m_children = m_tree->children(m_folder);
    } else {
        // The children come largest first; the rest are what the folder holds beyond its own blocks
        // and the rows shown (summed this way, a million children are never visited).
        m_children = m_tree->children(m_folder, kMaxRows - 1);
        m_restCount = count - m_children.size();
        // For a folder of 100 bytes with 4 of its own and 90 in the rows shown, 6 are left for the
        // summary row.
        m_restBytes = m_tree->diskBytes(m_folder) - m_tree->ownDiskBytes(m_folder);
        for (const Node child : m_children)
            m_restBytes -= m_tree->diskBytes(child);
    }
    endResetModel();
}

// The marks change words but not rows, so a data change is enough and the view's selection
// survives, which a reset would clear. With no children there is no valid range to announce.
void DiskUsageModel::setMarks(std::shared_ptr<const DiskUsage::MarkIndex> marks) {
    m_marks = std::move(marks);
    if (!m_children.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Gives kNoNode both for an invalid index and for the summary row; data() and flags() rely on this
// to tell real entries from the rest.
Node DiskUsageModel::node(const QModelIndex& index) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= static_cast<int>(m_children.size()))
        return kNoNode;
    return m_children[static_cast<std::size_t>(index.row())];
}

// A linear search, bounded by the row limit. An entry folded into the summary row gives -1, just
// like one that is not a direct child of the folder.
int DiskUsageModel::rowOf(Node node) const {
    const auto found = std::find(m_children.begin(), m_children.end(), node);
    return found == m_children.end() ? -1 : static_cast<int>(found - m_children.begin());
}

// A valid parent has no rows because the table is flat; the summary row is counted only when
// something was left out.
int DiskUsageModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_children.size() + (m_restCount > 0 ? 1 : 0));
}

int DiskUsageModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QVariant DiskUsageModel::data(const QModelIndex& index, int role) const {
    const Node child = node(index);
    if (child == kNoNode)
        return restData(index, role);
    // A real child implies a tree, since setTree fills m_children only when it has one.
    const DiskUsage::Tree& tree = *m_tree;
    const std::int64_t folderBytes = tree.diskBytes(m_folder);
    // The share is of the whole folder, its own blocks included, so the rows need not add up to
    // 100%. A folder of zero bytes gives 0 instead of a division by zero.
    const double share =
        folderBytes > 0 ? static_cast<double>(tree.diskBytes(child)) / static_cast<double>(folderBytes) : 0;
    const bool folder = tree.kind(child) == NodeKind::folder;
    // Looked up only for the roles that use it, as views ask for many roles per cell. MarkRole and
    // the name column's text share this one value, which lets MarkedName find the mark at the end
    // of the text.
    const QString mark = role == MarkRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole ||
                                 (role == Qt::DisplayRole && index.column() == nameColumn)
                             ? DiskMapView::markText(m_marks.get(), tree, child)
                             : QString();
    switch (role) {
    case MarkRole:
        return mark;
    case NodeRole:
        return QVariant::fromValue<quint32>(child);
    case BytesRole:
        return QVariant::fromValue<qint64>(tree.diskBytes(child));
    case ShareRole:
        return share;
    case IsFolderRole:
        return folder;
    case Qt::AccessibleTextRole:
        // A row's words as a sighted user reads them across.
        return nameOf(tree, child) + QStringLiteral(", ") + Format::bytes(tree.diskBytes(child)) +
               QStringLiteral(", ") + percent(share) +
               (folder ? tr(", folder of %n items", nullptr, static_cast<int>(tree.entryCount(child))) : QString()) +
               (mark.isEmpty() ? QString() : QStringLiteral(", ") + mark);
    case Qt::TextAlignmentRole:
        return index.column() == nameColumn ? QVariant()
                                            : QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    case Qt::ToolTipRole:
        return displayPath(tree.path(child)) + (mark.isEmpty() ? QString() : QStringLiteral("\n") + mark);
    // Display text depends on the column and is settled in the second switch; the roles above
    // answer the same for any column, alignment aside.
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }
    switch (index.column()) {
    case nameColumn:
        // The separator before the mark must stay identical to the one in MarkedName::layout. If
        // they differ, the delegate no longer recognises the mark and shortens the cell as one
        // long name.
        return (tree.unreadable(child) ? tr("%1 (not readable)").arg(nameOf(tree, child)) : nameOf(tree, child)) +
               (mark.isEmpty() ? QString() : QStringLiteral("  —  ") + mark);
    case sizeColumn:
        return Format::bytes(tree.diskBytes(child));
    case shareColumn:
        return percent(share);
    case itemsColumn:
        return folder ? QString::number(tree.entryCount(child)) : QString();
    case modifiedColumn:
        // Nothing recorded (an export without dates) shows nothing rather than 1970.
        return tree.modified(child) > 0 ? Format::relativeAge(Date(std::chrono::seconds(tree.modified(child))),
                                                              std::chrono::system_clock::now())
                                        : QString();
    default:
        break;
    }
    return {};
}

Qt::ItemFlags DiskUsageModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return QAbstractTableModel::flags(index);
    // The summary row stands for no single node, so it is enabled but cannot be selected.
    if (node(index) == kNoNode)
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
}

// Answers for the row just after the last child. NodeRole and MarkRole fall to the default, so a
// caller gets an invalid QVariant there, not kNoNode.
QVariant DiskUsageModel::restData(const QModelIndex& index, int role) const {
    // An invalid index arrives here as well; its row is -1, which matches no child count.
    if (m_restCount == 0 || index.row() != static_cast<int>(m_children.size()))
        return {};
    const std::int64_t folderBytes = m_tree->diskBytes(m_folder);
    const double share = folderBytes > 0 ? static_cast<double>(m_restBytes) / static_cast<double>(folderBytes) : 0;
    const QString name = QString::number(m_restCount) + QStringLiteral(" smaller items");
    switch (role) {
    case BytesRole:
        return QVariant::fromValue<qint64>(m_restBytes);
    case ShareRole:
        return share;
    case IsFolderRole:
        return false;
    case Qt::AccessibleTextRole:
        return name + QStringLiteral(", ") + Format::bytes(m_restBytes) + QStringLiteral(", ") + percent(share);
    case Qt::TextAlignmentRole:
        return index.column() == nameColumn ? QVariant()
                                            : QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }
    switch (index.column()) {
    case nameColumn:
        return name;
    case sizeColumn:
        return Format::bytes(m_restBytes);
    case shareColumn:
        return percent(share);
    case itemsColumn:
        return QString::number(m_restCount);
    default:
        break;
    }
    return {};
}

// Returning nothing for the vertical header suppresses the row numbers the base class would
// supply.
QVariant DiskUsageModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case nameColumn:
        return tr("Name");
    case sizeColumn:
        return tr("Size");
    case shareColumn:
        return tr("Share");
    case itemsColumn:
        return tr("Items");
    case modifiedColumn:
        return tr("Last Change");
    default:
        break;
    }
    return {};
}

// Splits a name cell into name and mark, each with its own rectangle and shortened separately, so
// that a long name does not push the mark out of sight. The temporary delegate is there to reach
// initStyleOption from a static method.
MarkedName::Pieces MarkedName::layout(const QStyleOptionViewItem& option, const QModelIndex& index) {
    QStyleOptionViewItem opt = option;
    MarkedName().initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(margin, 0, -margin, 0);
    const QFontMetrics metrics(opt.font);
    const QString shown = index.data(Qt::DisplayRole).toString();
    const QString mark = index.data(DiskUsageModel::MarkRole).toString();
    const QString separated = QStringLiteral("  —  ") + mark;
    Pieces pieces;
    QString name = shown;
    int markWidth = 0;
    // Split only when the text really ends in the mark; otherwise markWidth stays 0 and the whole
    // text is treated as the name.
    if (!mark.isEmpty() && shown.endsWith(separated)) {
        name.chop(separated.size());
        markWidth = metrics.horizontalAdvance(separated);
    }
    const int room = std::max(0, text.width());
    const int nameWidth = metrics.horizontalAdvance(name);
    // The mark keeps its width while the name keeps at least its first two letters.
    const int leastName = std::min(nameWidth, metrics.horizontalAdvance(name.left(2) + QChar(0x2026)));
    // With 100 pixels of room, a mark of 70 and a least name of 25, the name gets 30. With a mark
    // of 90 the name keeps its 25 and the mark is shortened to the 75 left over.
    const int nameRoom = markWidth == 0 ? room : std::max(room - markWidth, leastName);
    pieces.name = metrics.elidedText(name, Qt::ElideRight, nameRoom);
    // The rectangle shrinks to the shortened text, so the mark follows the name directly instead
    // of standing at the far edge.
    pieces.nameRect =
        QRect(text.left(), text.top(), std::min(nameRoom, metrics.horizontalAdvance(pieces.name)), text.height());
    if (markWidth > 0) {
        // QRect::right() is the last pixel inside, so this difference is exactly the width after
        // the name, and the mark starts one pixel further on.
        const int markRoom = std::max(0, text.right() - pieces.nameRect.right());
        pieces.mark = metrics.elidedText(separated, Qt::ElideRight, markRoom);
        pieces.markRect = QRect(pieces.nameRect.right() + 1, text.top(), markRoom, text.height());
    }
    return pieces;
}

void MarkedName::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    // The style draws background, selection and icon from an item without text; leaving the text
    // in would draw it a second time under the pieces.
    plain.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);

    const Pieces pieces = layout(option, index);
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled
            ? (option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive)
            : QPalette::Disabled;
    const bool selected = option.state & QStyle::State_Selected;
    // The painter is shared with the cells drawn after this one, so the font and pen must be put
    // back.
    painter->save();
    painter->setFont(plain.font);
    painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    painter->drawText(pieces.nameRect, flags, pieces.name);
    if (!pieces.mark.isEmpty())
        painter->drawText(pieces.markRect, flags, pieces.mark);
    painter->restore();
}

void ShareBar::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);

    // Keeps the bar within its track whatever the model returns; a missing value counts as 0.
    const double share = std::clamp(index.data(DiskUsageModel::ShareRole).toDouble(), 0.0, 1.0);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFontMetrics metrics(option.font);
    // Reserves the width of the widest usual text, not of this row's own, so the tracks end at the
    // same place in each row.
    const int textWidth = metrics.horizontalAdvance(QStringLiteral("100%")) + 6;
    // Centres a thin track by trimming top and bottom alike: a row 20 pixels high loses 7 on each
    // side and leaves 6.
    const QRect track =
        option.rect.adjusted(4, option.rect.height() / 2 - 3, -textWidth - 4, -(option.rect.height() / 2 - 3));
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Look::quaternaryFill(palette));
    painter->drawRoundedRect(track, 3, 3);
    QRectF filled = track;
    // A share above zero shows at least 2 pixels: 1% of an 80 pixel track would be 0.8 and hardly
    // visible. Zero stays empty.
    filled.setWidth(std::max(share > 0 ? 2.0 : 0.0, track.width() * share));
    // On a selected row the bar takes the colour of the selected text, to stand out from the
    // highlight behind it.
    painter->setBrush(selected ? palette.color(QPalette::HighlightedText) : Look::accent(palette));
    painter->drawRoundedRect(filled, 3, 3);
    painter->setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
    painter->drawText(option.rect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, text);
    painter->restore();
}

QSize ShareBar::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize hint = QStyledItemDelegate::sizeHint(option, index);
    // Leaves room for a readable bar beside the percentage, which the base hint does not account
    // for.
    hint.setWidth(std::max(hint.width(), 120));
    return hint;
}
