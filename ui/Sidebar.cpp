#include "Sidebar.h"

#include "CleanupStore.h"
#include "Look.h"
#include "SidebarRow.h"
#include "Symbols.h"
#include "base/Format.h"
#include "cleanup/CleanupLocations.h"

#include <QEvent>

namespace {

// Rows carry their pane in this role: -1 overview, -2 apps, -3 disk usage, 0 to 8 a category.
constexpr int kPaneRole = Qt::UserRole + 1;

int codeOf(const Pane& pane) {
    switch (pane.kind()) {
    case Pane::overview:
        return -1;
    case Pane::apps:
        return -2;
    case Pane::diskUsage:
        return -3;
    case Pane::category:
        break;
    }
    return static_cast<int>(pane.cleanCategory().index());
}

Pane paneOf(int code) {
    if (code == -1)
        return Pane::makeOverview();
    if (code == -2)
        return Pane::makeApps();
    if (code == -3)
        return Pane::makeDiskUsage();
    return Pane::makeCategory(static_cast<CleanCategory::Value>(code));
}

} // namespace

Sidebar::Sidebar(CleanupStore& cleanup, QWidget* parent)
    : QListWidget(parent)
    , m_cleanup(cleanup) {
    setMinimumWidth(200);
    setMaximumWidth(280);
    setFrameShape(QFrame::NoFrame);
    // Rows inset from the window's edge, their selection with them, as desktop sidebars draw them.
    setStyleSheet(QStringLiteral("QListWidget { padding: 6px 6px 6px 6px; }"));
    setIconSize(QSize(16, 16));
    setItemDelegate(new SidebarRowDelegate(this));
    setAccessibleName(tr("Sidebar"));
    addRow(tr("Overview"), QStringLiteral("gauge.with.needle"), Pane::makeOverview());
    addSection(tr("Uninstall"));
    addRow(tr("Applications"), QStringLiteral("square.grid.2x2"), Pane::makeApps());
    addSection(tr("Explore"));
    addRow(tr("Disk Usage"), QStringLiteral("externaldrive.connected.to.line.below"), Pane::makeDiskUsage());
    addSection(tr("Clean Up"));
    for (const CleanCategory category : CleanCategory::allCases()) {
        QListWidgetItem* item = addRow(category.title(), category.symbol(), Pane::makeCategory(category));
        auto* row = new SidebarRow(category, m_cleanup.record(category), this);
        m_rows[category.index()] = row;
        setItemWidget(item, row);
        // Device backups have no place of their own on this platform: nothing to show.
        item->setHidden(category == CleanCategory::iosBackups && !CleanupLocations::hasDeviceBackupPlace());
        item->setData(Qt::AccessibleTextRole, spokenText(category));
    }
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = selectedItems();
        for (SidebarRow* row : m_rows)
            row->setSelected(selected.size() == 1 && itemWidget(selected.front()) == row);
        if (m_selecting)
            return;
        Q_EMIT paneChosen(selected.isEmpty() ? std::nullopt
                                             : std::optional(paneOf(selected.front()->data(kPaneRole).toInt())));
    });
    // Each category's status follows its record, the Trash's too when an uninstall fills it.
    connect(&m_cleanup, &CleanupStore::stateChanged, this, [this](CleanCategory category, bool /*itemsChanged*/) {
        m_rows[category.index()]->setState(m_cleanup.record(category));
        if (QListWidgetItem* item = itemFor(Pane::makeCategory(category)))
            item->setData(Qt::AccessibleTextRole, spokenText(category));
    });
}

QString Sidebar::spokenText(CleanCategory category) const {
    // The title and the figure beside it, as drawn.
    const CleanupStore::State& state = m_cleanup.record(category);
    if (state.scanning)
        return tr("%1, scanning").arg(category.title());
    if (!state.scanned || state.items.empty())
        return category.title();
    std::int64_t total = 0;
    for (const FoundFile& item : state.items)
        total += item.size;
    return tr("%1, %2").arg(category.title(), Format::bytes(total));
}

bool Sidebar::viewportEvent(QEvent* event) {
    const bool handled = QListWidget::viewportEvent(event);
    // The figures are widgets over the rows. The list does not always move them when its viewport
    // changes width (a scroll bar going while a layout is pending leaves them where the bar was).
    if (event->type() == QEvent::Resize)
        updateEditorGeometries();
    return handled;
}

QListWidgetItem* Sidebar::addRow(const QString& text, const QString& symbol, const Pane& pane) {
    // The accent tint, and the selection's text colour on the selected row, where the accent is the
    // background; both read from the palette when drawn.
    auto* item = new QListWidgetItem(Symbols::icon(symbol, Symbols::Tint::accent), text, this);
    item->setData(kPaneRole, codeOf(pane));
    item->setSizeHint(QSize(0, 28));
    return item;
}

void Sidebar::addSection(const QString& text) {
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(Qt::NoItemFlags);
    item->setFont(Look::font(Look::TextStyle::caption, font(), QFont::DemiBold));
    item->setForeground(Look::secondary(palette()));
    item->setSizeHint(QSize(0, 26));
}

QListWidgetItem* Sidebar::itemFor(const Pane& pane) const {
    const int code = codeOf(pane);
    for (int index = 0; index < count(); ++index) {
        QListWidgetItem* candidate = item(index);
        if ((candidate->flags() & Qt::ItemIsSelectable) && candidate->data(kPaneRole).toInt() == code)
            return candidate;
    }
    return nullptr;
}

void Sidebar::selectPane(const std::optional<Pane>& pane) {
    QListWidgetItem* wanted = pane ? itemFor(*pane) : nullptr;
    const QList<QListWidgetItem*> selected = selectedItems();
    if (wanted != nullptr && selected.size() == 1 && selected.front() == wanted)
        return;
    m_selecting = true;
    if (wanted == nullptr) {
        if (!selected.isEmpty())
            clearSelection();
    } else {
        setCurrentItem(wanted, QItemSelectionModel::ClearAndSelect);
    }
    m_selecting = false;
}
