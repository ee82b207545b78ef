#include "AppRow.h"

#include "AppListModel.h"
#include "Look.h"
#include "PlatformWords.h"
#include "Symbols.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

AppRow::AppRow(QObject* parent)
    : QStyledItemDelegate(parent) {}

AppRow::Trailing AppRow::trailingOf(const QModelIndex& index) {
    if (index.data(AppListModel::ProtectedRole).toBool())
        return Trailing::Lock;
    if (index.data(AppListModel::SizeRole).isValid())
        return Trailing::Size;
    return Trailing::None;
}

QSize AppRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    const QFontMetrics name(option.font);
    const QFontMetrics caption(Look::font(Look::TextStyle::caption, option.font));
    const int text = name.height() + 1 + caption.height();
    return {iconSize + 2 * horizontalPadding, std::max(iconSize, text) + 2 * verticalPadding};
}

QRect AppRow::trailingRect(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect row = option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
    switch (trailingOf(index)) {
    case Trailing::Lock: {
        const int side = QFontMetrics(Look::font(Look::TextStyle::caption, option.font)).height();
        return {row.right() - side + 1, row.center().y() - side / 2, side, side};
    }
    case Trailing::Size: {
        const QFontMetrics metrics(Look::font(Look::TextStyle::callout, option.font));
        const int width = metrics.horizontalAdvance(index.data(AppListModel::SizeTextRole).toString());
        return {row.right() - width + 1, row.center().y() - metrics.height() / 2, width, metrics.height()};
    }
    case Trailing::None:
        break;
    }
    return {};
}

void AppRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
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
    const QColor secondary = selected ? primary : Look::secondary(option.palette);
    const QColor tertiary = selected ? primary : Look::tertiary(option.palette);

    painter->save();
    const QRect row = option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);

    const QRect iconRect(row.left(), row.center().y() - iconSize / 2 + (row.height() % 2 == 0 ? 1 : 0), iconSize,
                         iconSize);
    index.data(Qt::DecorationRole).value<QIcon>().paint(painter, iconRect);

    const QRect trailing = trailingRect(option, index);
    const Trailing kind = trailingOf(index);
    if (kind == Trailing::Lock) {
        painter->drawPixmap(trailing,
                            Symbols::pixmap(QStringLiteral("lock.fill"), trailing.height(), tertiary,
                                            painter->device() ? painter->device()->devicePixelRatioF() : 1.0));
    } else if (kind == Trailing::Size) {
        painter->setFont(Look::font(Look::TextStyle::callout, option.font));
        painter->setPen(secondary);
        painter->drawText(trailing, Qt::AlignRight | Qt::AlignVCenter,
                          index.data(AppListModel::SizeTextRole).toString());
    }

    // The texts end at least 8 points before the trailing item.
    const int textLeft = iconRect.right() + 1 + spacing;
    const int textRight = trailing.isValid() ? trailing.left() - 8 : row.right();
    const QFontMetrics nameMetrics(option.font);
    const QFont captionFont = Look::font(Look::TextStyle::caption, option.font);
    const QFontMetrics captionMetrics(captionFont);
    const int textHeight = nameMetrics.height() + 1 + captionMetrics.height();
    const int top = row.center().y() - textHeight / 2;
    const int width = std::max(0, textRight - textLeft);

    painter->setFont(option.font);
    painter->setPen(primary);
    painter->drawText(QRect(textLeft, top, width, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, width));
    painter->setFont(captionFont);
    painter->setPen(secondary);
    painter->drawText(
        QRect(textLeft, top + nameMetrics.height() + 1, width, captionMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        captionMetrics.elidedText(index.data(AppListModel::LastUsedRole).toString(), Qt::ElideRight, width));
    painter->restore();
}

bool AppRow::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                       const QModelIndex& index) {
    if (event && event->type() == QEvent::ToolTip && trailingOf(index) == Trailing::Lock &&
        trailingRect(option, index).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), PlatformWords::say(QStringLiteral("Part of macOS")), view);
        return true;
    }
    QToolTip::hideText();
    return event && event->type() == QEvent::ToolTip;
}
