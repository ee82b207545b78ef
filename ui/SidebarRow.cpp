#include "SidebarRow.h"

#include "BusyIndicator.h"
#include "Look.h"
#include "base/Format.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

SidebarRow::SidebarRow(CleanCategory category, const CleanupStore::State& state, QWidget* parent)
    : QWidget(parent)
    , m_category(category)
    , m_busy(new BusyIndicator(BusyIndicator::Size::mini, this))
    , m_size(Look::label(QString(), Look::TextStyle::caption, QFont::Normal, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 8, 0);
    // The symbol and title are the list row's own, so the list paints them in its selection colours.
    row->addStretch(1);
    row->addWidget(m_busy);
    row->addWidget(m_size);
    Look::makeSecondary(m_size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setState(state);
}

void SidebarRow::setState(const CleanupStore::State& state) {
    m_busy->setVisible(state.scanning);
    const bool sized = !state.scanning && state.scanned && !state.items.empty();
    if (sized) {
        std::int64_t total = 0;
        for (const FoundFile& item : state.items)
            total += item.size;
        m_size->setText(Format::bytes(total));
    }
    m_size->setVisible(sized);
    // The title beneath is shortened to leave room for the status: the list draws it again.
    if (QWidget* viewport = parentWidget())
        viewport->update(geometry());
}

QString SidebarRow::statusText() const {
    if (!m_busy->isHidden())
        return QStringLiteral("busy");
    return m_size->isHidden() ? QString() : m_size->text();
}

void SidebarRow::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    // On the selection the status takes its text colour, the spinner too, as the title does.
    QPalette colours = parentWidget() != nullptr ? parentWidget()->palette() : QApplication::palette();
    if (selected) {
        const QColor ground = colours.color(QPalette::Active, QPalette::Highlight);
        const QColor ink = colours.color(QPalette::Active, QPalette::HighlightedText);
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base})
            colours.setColor(role, ground);
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
            colours.setColor(role, ink);
        colours.setColor(QPalette::Disabled, QPalette::Text, ink);
    }
    m_busy->setPalette(colours);
    Look::recolour(m_size, Look::secondary(colours));
}

int SidebarRow::statusLeft() const {
    // From the widths the layout gives (the stretch takes the rest), which hold before it has run.
    const QWidget* status = !m_size->isHidden() ? static_cast<QWidget*>(m_size)
                                                : (!m_busy->isHidden() ? static_cast<QWidget*>(m_busy) : nullptr);
    if (status == nullptr)
        return width();
    return width() - layout()->contentsMargins().right() - status->sizeHint().width();
}

QStyleOptionViewItem SidebarRowDelegate::drawnOption(const QAbstractItemView* view, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.decorationSize = view->iconSize();
    option.font = view->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.widget = view;
    SidebarRowDelegate delegate;
    delegate.initStyleOption(&option, index);
    return option;
}

void SidebarRowDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const auto* view = qobject_cast<const QAbstractItemView*>(option->widget);
    const auto* row = view != nullptr ? qobject_cast<const SidebarRow*>(view->indexWidget(index)) : nullptr;
    if (row == nullptr || option->text.isEmpty())
        return;
    // The title ends a little before the status starts: the row widget lies over the item's rect.
    const QStyle* style = view->style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, option, view);
    const int statusLeft = row->geometry().left() + row->statusLeft();
    const int room =
        statusLeft - 6 - text.left() - 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, std::max(0, room));
}
