#include "FileList.h"

#include "FileViewer.h"
#include "Focus.h"
#include "Look.h"
#include "base/PlatformWords.h"
#include "fs/Paths.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileIconProvider>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kInset = 8;       // between the list's edges and a row's content
constexpr int kPadding = 2;     // above and below a row's content
constexpr int kSpacing = 10;    // between the parts of a row
constexpr int kIcon = 24;       // file icons are drawn at 24 x 24
constexpr int kMinimumGap = 12; // at least this much between the text and the size
constexpr int kLineSpacing = 1; // between the two lines of an item
constexpr int kArrow = 12;      // the open/close arrow of a folder's item row
constexpr int kArrowGap = 4;    // on either side of that arrow
constexpr int kSmallIcon = 16;  // icons of the rows inside an opened folder

QFont captionFont(const QFont& base) {
    return Look::font(Look::TextStyle::caption, base);
}

} // namespace

namespace FileIcons {

QIcon iconFor(const Path& path, bool folder) {
    static QHash<QString, QIcon> cache;
    static const QMimeDatabase mimes;
    const QMimeType type = folder ? mimes.mimeTypeForName(QStringLiteral("inode/directory"))
                                  : mimes.mimeTypeForFile(displayPath(path.filename()), QMimeDatabase::MatchExtension);
    const QString key = type.name();
    const auto cached = cache.constFind(key);
    if (cached != cache.constEnd())
        return *cached;
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull()) {
        static const QFileIconProvider provider;
        icon = provider.icon(folder ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
    }
    cache.insert(key, icon);
    return icon;
}

} // namespace FileIcons

FileRow::FileRow(QObject* parent)
    : QStyledItemDelegate(parent) {}

QRect FileRow::checkRect(const QStyleOptionViewItem& option) {
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
    const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
    return {option.rect.left() + kInset, option.rect.center().y() - height / 2 + 1, width, height};
}

QRect FileRow::arrowRect(const QStyleOptionViewItem& option) {
    const QRect box = checkRect(option);
    return {box.right() + 1 + kArrowGap, option.rect.center().y() - kArrow / 2 + 1, kArrow, kArrow};
}

QRect FileRow::iconRect(const QStyleOptionViewItem& option) {
    const QRect content = option.rect.adjusted(0, kPadding, -kInset, -kPadding);
    return {arrowRect(option).right() + 1 + kArrowGap, content.center().y() - kIcon / 2 + 1, kIcon, kIcon};
}

namespace {

// A chevron in the middle of `rect`: pointing right when closed, down when open.
void drawArrow(QPainter* painter, const QRect& rect, bool open, const QColor& color) {
    const QPointF c = QRectF(rect).center();
    const qreal r = rect.width() / 4.0;
    QPolygonF line;
    if (open)
        line << QPointF(c.x() - r, c.y() - r / 2) << QPointF(c.x(), c.y() + r / 2) << QPointF(c.x() + r, c.y() - r / 2);
    else
        line << QPointF(c.x() - r / 2, c.y() - r) << QPointF(c.x() + r / 2, c.y()) << QPointF(c.x() - r / 2, c.y() + r);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(line);
    painter->restore();
}

bool isOpen(const QStyleOptionViewItem& option, const QModelIndex& index) {
    const auto* tree = qobject_cast<const QTreeView*>(option.widget);
    return tree != nullptr && tree->isExpanded(index);
}

} // namespace

QSize FileRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const {
    // One height for every row (headers too), so the view can lay out long lists without asking each row.
    const QFontMetrics body(option.font);
    const QFontMetrics caption(captionFont(option.font));
    const int content = std::max(kIcon, body.height() + kLineSpacing + caption.height());
    return {200, content + 2 * kPadding + 2};
}

void FileRow::drawCheck(QPainter* painter, const QRect& rect, Qt::CheckState state, const QPalette& palette,
                        const QWidget* widget) {
    QStyleOptionButton box;
    box.rect = rect;
    box.palette = palette;
    box.state = QStyle::State_Enabled;
    switch (state) {
    case Qt::Checked:
        box.state |= QStyle::State_On;
        break;
    case Qt::PartiallyChecked:
        box.state |= QStyle::State_NoChange;
        break;
    case Qt::Unchecked:
        box.state |= QStyle::State_Off;
        break;
    }
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
    // The outline in the text colour, half strength: as plain as the style's on a light palette,
    // and still there on a dark one.
    const QRect inner = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, widget).intersected(rect);
    const QRect outline = (inner.isValid() ? inner : rect).adjusted(0, 0, -1, -1);
    QColor ink = palette.color(QPalette::Text);
    ink.setAlphaF(0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(ink);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(outline);
    painter->restore();
}

void FileRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    opt.text.clear();
    opt.icon = QIcon();
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QColor primary = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
    const QColor secondary = selected ? primary : Look::secondary(option.palette);
    const QRect content = option.rect.adjusted(0, kPadding, -kInset, -kPadding);

    if (index.data(FileListModel::IsContentRole).toBool()) {
        // No tick box; indented to where the item's name begins, one line, the size at the right.
        int left = arrowRect(option).right() + 1 + kArrowGap + kIcon + kSpacing;
        const QString sizeText = index.data(FileListModel::SizeTextRole).toString();
        const QFontMetrics metrics(option.font);
        const int sizeWidth = metrics.horizontalAdvance(sizeText);
        painter->setFont(option.font);
        painter->setPen(secondary);
        painter->drawText(QRect(content.right() - sizeWidth, content.top(), sizeWidth, content.height()),
                          Qt::AlignRight | Qt::AlignVCenter, sizeText);
        const QByteArray native = index.data(FileListModel::PathRole).toByteArray();
        if (!native.isEmpty()) {
            const QIcon icon =
                FileIcons::iconFor(Path(native.toStdString()), index.data(FileListModel::IsFolderRole).toBool());
            icon.paint(painter, QRect(left, content.center().y() - kSmallIcon / 2 + 1, kSmallIcon, kSmallIcon));
            left += kSmallIcon + kSpacing / 2;
        }
        // A child's name reads in the text colour; "Measuring…", "Empty folder" and the like are notes.
        const bool child = !native.isEmpty();
        painter->setPen(child ? primary : secondary);
        const int right = sizeText.isEmpty() ? content.right() : content.right() - sizeWidth - kMinimumGap;
        const QRect nameRect(left, content.top(), std::max(0, right - left), content.height());
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(index.data().toString(), Qt::ElideMiddle, nameRect.width()));
        painter->restore();
        Focus::drawRowRing(painter, option);
        return;
    }

    const QRect boxRect = checkRect(option);
    drawCheck(painter, boxRect, index.data(Qt::CheckStateRole).value<Qt::CheckState>(), option.palette, widget);

    int left = boxRect.right() + 1 + kSpacing;
    const QString sizeText = index.data(FileListModel::SizeTextRole).toString();
    const bool group = index.data(FileListModel::IsGroupRole).toBool();

    QFont sizeFont = option.font;
    const QFontMetrics sizeMetrics(sizeFont);
    const int sizeWidth = sizeMetrics.horizontalAdvance(sizeText);
    const QRect sizeRect(content.right() - sizeWidth, content.top(), sizeWidth, content.height());
    painter->setFont(sizeFont);
    painter->setPen(group ? primary : secondary);
    painter->drawText(sizeRect, Qt::AlignRight | Qt::AlignVCenter, sizeText);
    const int textRight = sizeRect.left() - kMinimumGap;

    if (group) {
        QFont bold = option.font;
        bold.setWeight(QFont::DemiBold);
        painter->setFont(bold);
        painter->setPen(primary);
        const QRect nameRect(left, content.top(), std::max(0, textRight - left), content.height());
        painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetrics(bold).elidedText(index.data().toString(), Qt::ElideMiddle, nameRect.width()));
        painter->restore();
        Focus::drawRowRing(painter, option);
        return;
    }

    // Every item keeps the arrow's place, so that the icons line up whether or not a row opens.
    if (index.data(FileListModel::ExpandableRole).toBool())
        drawArrow(painter, arrowRect(option), isOpen(option, index), secondary);
    const QRect icon = iconRect(option);
    // Folder or file as the model knows it: painting never asks the disk.
    if (const QByteArray native = index.data(FileListModel::PathRole).toByteArray(); !native.isEmpty())
        FileIcons::iconFor(Path(native.toStdString()), index.data(FileListModel::IsFolderRole).toBool())
            .paint(painter, icon);
    left = icon.right() + 1 + kSpacing;

    const QFontMetrics body(option.font);
    const QFont caption = captionFont(option.font);
    const QFontMetrics captionMetrics(caption);
    const int block = body.height() + kLineSpacing + captionMetrics.height();
    const int top = content.top() + (content.height() - block) / 2;
    const int width = std::max(0, textRight - left);

    painter->setFont(option.font);
    painter->setPen(primary);
    painter->drawText(QRect(left, top, width, body.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      body.elidedText(index.data().toString(), Qt::ElideMiddle, width));
    painter->setFont(caption);
    painter->setPen(secondary);
    painter->drawText(
        QRect(left, top + body.height() + kLineSpacing, width, captionMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        captionMetrics.elidedText(index.data(FileListModel::DetailRole).toString(), Qt::ElideMiddle, width));
    painter->restore();
    Focus::drawRowRing(painter, option);
}

bool FileRow::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                          const QModelIndex& index) {
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
        event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (index.data(FileListModel::ExpandableRole).toBool() &&
            arrowRect(option).contains(mouse->position().toPoint())) {
            // As with the box: the press is kept for the release, which opens or closes.
            if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
                Q_EMIT openToggled(index);
            return true;
        }
    }
    const auto toggle = [&] {
        const auto current = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
        return model->setData(index, current == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Keep the press for the release, so a click on the box neither selects twice nor expands.
        return checkRect(option).contains(static_cast<QMouseEvent*>(event)->position().toPoint());
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !checkRect(option).contains(mouse->position().toPoint()))
            return false;
        return toggle();
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        return toggle();
    }
    default:
        return false;
    }
}

FileList::FileList(FileListSource source, QWidget* parent)
    : QTreeView(parent)
    , m_model(new FileListModel(std::move(source), this)) {
    setModel(m_model);
    auto* rows = new FileRow(this);
    setItemDelegate(rows);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setTextElideMode(Qt::ElideMiddle);
    setAccessibleName(tr("Found items"));
    Focus::showCurrentOnEntry(this);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        if (QMenu* menu = contextMenuFor(indexAt(position))) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(viewport()->mapToGlobal(position));
        }
    });
    // The user opens folders one at a time; itemsExpandable stays off so that groups cannot be
    // closed, and opening goes through the arrow and the keys below.
    connect(rows, &FileRow::openToggled, this,
            [this](const QModelIndex& index) { setExpanded(index, !isExpanded(index)); });
    connect(this, &QTreeView::expanded, m_model, &FileListModel::open);
    connect(this, &QTreeView::collapsed, m_model, &FileListModel::close);
    expandGroups();
}

void FileList::expandGroups() {
    // Not expandAll(): that would open every folder too, and measure them all.
    for (int row = 0; row < m_model->rowCount(); ++row)
        expand(m_model->index(row, 0));
}

void FileList::reload() {
    m_model->reload();
    expandGroups();
}

void FileList::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    // The Menu key and Shift+F10 open the current row's menu, under the row.
    if ((event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier) ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        if (current.isValid()) {
            scrollTo(current);
            Q_EMIT customContextMenuRequested(visualRect(current).bottomLeft());
        }
        return;
    }
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const int openKey = rightToLeft ? Qt::Key_Left : Qt::Key_Right;
    const int closeKey = rightToLeft ? Qt::Key_Right : Qt::Key_Left;
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == openKey && m_model->isExpandable(current) && !isExpanded(current)) {
            expand(current);
            return;
        }
        if (event->key() == closeKey && m_model->isExpandable(current) && isExpanded(current)) {
            collapse(current);
            return;
        }
        if (event->key() == closeKey && current.data(FileListModel::IsContentRole).toBool()) {
            setCurrentIndex(current.parent());
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

bool FileList::event(QEvent* event) {
    // The keys open the menu themselves, under the current row; the one some platforms make of the
    // Menu key as well would open a second menu, at the mouse.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        event->accept();
        return true;
    }
    return QTreeView::event(event);
}

void FileList::refreshChecks() {
    m_model->refreshChecks();
}

QMenu* FileList::contextMenuFor(const QModelIndex& index) {
    // The location is taken now: the list may change before an entry is chosen.
    Path location;
    if (const FoundFile* file = m_model->file(index))
        location = file->url;
    else if (index.data(FileListModel::IsContentRole).toBool())
        location = index.data(FileListModel::PathRole).toByteArray().toStdString();
    if (location.empty())
        return nullptr;
    auto* menu = new QMenu(this);
    menu->addAction(PlatformWords::say(tr("Reveal in Finder")), this, [location] { FileViewer::reveal({location}); });
    menu->addAction(tr("Copy Path"), this, [location] { FileViewer::copyPath(location); });
    return menu;
}
