/*
 * Draws a row of the app list from the roles of AppListModel and answers its tooltips. The
 * geometry is worked out from the right: the kind of trailing item gives its box, that box limits
 * the width left for the name, and that width decides whether the name is shortened. Painting and
 * tooltips go through the same rectangle methods, so a tooltip matches what is drawn as long as
 * both get the same option and index.
 */
#include "AppRow.h"

#include "AppListModel.h"
#include "Focus.h"
#include "Look.h"
#include "Symbols.h"
#include "base/PlatformWords.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
QString captionText(const QModelIndex& index) {
    // Two applications of one name are told apart by where each comes from, before the last use.
    const QString lastUsed = index.data(AppListModel::LastUsedRole).toString();
    const QString source = index.data(AppListModel::SourceRole).toString();
    return source.isEmpty() ? lastUsed : source + QStringLiteral("  ·  ") + lastUsed;
}

} // namespace

AppRow::AppRow(QObject* parent)
    : QStyledItemDelegate(parent) {}

// Protection is asked first, so a protected application shows the lock even when its size is
// known. A size of 0 bytes is still a valid value and is shown; only an unmeasured size gives
// none.
AppRow::Trailing AppRow::trailingOf(const QModelIndex& index) {
    if (index.data(AppListModel::ProtectedRole).toBool())
        return Trailing::lock;
    if (index.data(AppListModel::SizeRole).isValid())
        return Trailing::size;
    return Trailing::none;
}

QSize AppRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QFontMetrics name(option.font);
    const QFontMetrics caption(Look::font(Look::TextStyle::caption, option.font));
    // The 1 is the gap between the two lines of text, which nameRect and paint count on too. With
    // a name 17 high and a caption 14 high, the text takes 32, equal to the icon, and the row
    // becomes 38 with its padding. The index plays no part, so the rows of one font are equally
    // high.
    const int text = name.height() + 1 + caption.height();
    return {iconSize + 2 * horizontalPadding, std::max(iconSize, text) + 2 * verticalPadding};
}

QRect AppRow::trailingRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect row = option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    switch (trailingOf(index)) {
    case Trailing::lock: {
        const int side = QFontMetrics(Look::font(Look::TextStyle::caption, option.font)).height();
        // QRect::right() is the last point inside the rectangle, hence the + 1. In a row 300 wide
        // that starts at 0, the padded area runs from 8 to 291, and a lock of side 14 starts at
        // 278 and ends at 291.
        return {row.right() - side + 1, row.center().y() - side / 2, side, side};
    }
    case Trailing::size: {
        const QFontMetrics metrics(Look::font(Look::TextStyle::callout, option.font));
        // Measured in the callout font, the one paint sets before it draws the size, so the text
        // fits its box exactly.
        const int width = metrics.horizontalAdvance(index.data(AppListModel::SizeTextRole).toString());
        return {row.right() - width + 1, row.center().y() - metrics.height() / 2, width, metrics.height()};
    }
    case Trailing::none:
        break;
    }
    // An invalid rectangle tells nameRect that the texts may run to the end of the row.
    return {};
}

QRect AppRow::nameRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect row = option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    // The texts start after the icon and end at least 8 points before the trailing item.
    const int textLeft = row.left() + iconSize + spacing;
    const QRect trailing = trailingRect(option, index);
    // This is the first point past the text, not the last one in it. With a lock starting at 278
    // the text has to stop before 270; from a left edge of 50 that leaves a width of 220.
    const int textRight = trailing.isValid() ? trailing.left() - 8 : row.right() + 1;
    const QFontMetrics nameMetrics(option.font);
    const QFontMetrics captionMetrics(Look::font(Look::TextStyle::caption, option.font));
    const int textHeight = nameMetrics.height() + 1 + captionMetrics.height();
    const int top = row.center().y() - textHeight / 2;
    // In a row too narrow for the icon and the trailing item the difference turns negative, so the
    // width stops at 0.
    return {textLeft, top, std::max(0, textRight - textLeft), nameMetrics.height()};
}

QString AppRow::shownName(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QFontMetrics(option.font)
        .elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, nameRect(option, index).width());
}

QString AppRow::toolTipAt(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& point) const {
    if (trailingOf(index) == Trailing::lock && trailingRect(option, index).contains(point))
        return PlatformWords::say(tr("Part of macOS"));
    const QString name = index.data(Qt::DisplayRole).toString();
    // Comparing the drawn text with the full name is the test for shortening, so it follows the
    // row's current width and font.
    return shownName(option, index) == name ? QString() : name;
}

void AppRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    // Fills a copy with the index's data for the style to draw from. The texts and boxes below
    // keep using the option as it came in, the same one the rectangle methods receive.
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The platform's row background and selection highlight, without its own text and icon.
    opt.text.clear();
    opt.icon = QIcon();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled
            ? (option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive)
            : QPalette::Disabled;
    const QColor primary = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    // On a selected row the softer colours give way to the highlight's text colour, so that the
    // caption, size and lock stay readable on it.
    const QColor secondary = selected ? primary : Look::secondary(option.palette);
    const QColor tertiary = selected ? primary : Look::tertiary(option.palette);

    painter->save();
    const QRect row = option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);

    // For an even height QRect::center() rounds up towards the top, and the extra 1 makes up for
    // it. In a padded area from 3 to 34 the centre is 18, 18 - 16 gives 2, and the 1 brings the
    // icon to 3, the area's top.
    const QRect iconRect(row.left(), row.center().y() - iconSize / 2 + (row.height() % 2 == 0 ? 1 : 0), iconSize,
                         iconSize);
    index.data(Qt::DecorationRole).value<QIcon>().paint(painter, iconRect);

    const QRect trailing = trailingRect(option, index);
    const Trailing kind = trailingOf(index);
    if (kind == Trailing::lock) {
        // The symbol is requested for the device's pixel ratio, so it stays sharp on a scaled
        // screen.
        painter->drawPixmap(trailing,
                            Symbols::pixmap(QStringLiteral("lock.fill"), trailing.height(), tertiary,
                                            painter->device() ? painter->device()->devicePixelRatioF() : 1.0));
    } else if (kind == Trailing::size) {
        painter->setFont(Look::font(Look::TextStyle::callout, option.font));
        painter->setPen(secondary);
        painter->drawText(trailing, Qt::AlignRight | Qt::AlignVCenter,
                          index.data(AppListModel::SizeTextRole).toString());
    }

    const QRect name = nameRect(option, index);
    const QFont captionFont = Look::font(Look::TextStyle::caption, option.font);
    const QFontMetrics captionMetrics(captionFont);
    // Clipped to their own boxes, so a name never runs into the size or out of the row.
    painter->setFont(option.font);
    painter->setPen(primary);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownName(option, index));
    // bottom() is the name's last line of points, so + 2 leaves the single point of gap counted in
    // the text height.
    const QRect caption(name.left(), name.bottom() + 2, name.width(), captionMetrics.height());
    painter->setFont(captionFont);
    painter->setPen(secondary);
    painter->drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      captionMetrics.elidedText(captionText(index), Qt::ElideRight, caption.width()));
    // The font and pen go back to the caller's before the focus ring is drawn.
    painter->restore();
    Focus::drawRowRing(painter, option);
}

bool AppRow::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                       const QModelIndex& index) {
    if (event && event->type() == QEvent::ToolTip) {
        const QString text = toolTipAt(option, index, event->pos());
        if (!text.isEmpty()) {
            QToolTip::showText(event->globalPos(), text, view);
            return true;
        }
    }
    // Reached when there is nothing to say at this point, so a tooltip left from another spot goes
    // away. A tooltip event still counts as handled.
    QToolTip::hideText();
    return event && event->type() == QEvent::ToolTip;
}
