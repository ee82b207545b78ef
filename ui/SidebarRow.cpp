#include "SidebarRow.h"

#include "BusyIndicator.h"
#include "Look.h"
#include "base/Format.h"

#include <QHBoxLayout>
#include <QLabel>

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
}

QString SidebarRow::statusText() const {
    if (!m_busy->isHidden())
        return QStringLiteral("busy");
    return m_size->isHidden() ? QString() : m_size->text();
}
