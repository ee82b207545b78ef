#include "ContentView.h"

#include "AppDrop.h"
#include "AppStore.h"
#include "AppsView.h"
#include "CategoryView.h"
#include "CleanupStore.h"
#include "DropHighlight.h"
#include "Look.h"
#include "OverviewView.h"
#include "SidebarRow.h"
#include "Symbols.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sidebar rows carry their pane in this role: -1 overview, -2 apps, 0 to 8 a category.
constexpr int kPaneRole = Qt::UserRole + 1;

int codeOf(const Pane& pane) {
    switch (pane.kind()) {
    case Pane::overview:
        return -1;
    case Pane::apps:
        return -2;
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
    return Pane::makeCategory(static_cast<CleanCategory::Value>(code));
}

// The height of the tallest item kind the screens put in the toolbar, measured on samples made in
// the toolbar so that they take its font, style and icon size.
int tallestToolbarItem(QToolBar* toolbar) {
    auto* button = new QToolButton(toolbar);
    button->setToolButtonStyle(toolbar->toolButtonStyle());
    button->setIconSize(toolbar->iconSize());
    button->setText(QStringLiteral("Xy"));
    QPixmap square(toolbar->iconSize());
    square.fill(Qt::transparent);
    button->setIcon(QIcon(square));
    auto* picker = new QComboBox(toolbar);
    picker->addItem(QStringLiteral("Xy"));
    auto* field = new QLineEdit(toolbar);
    field->setClearButtonEnabled(true);
    int tallest = 0;
    for (QWidget* sample : std::initializer_list<QWidget*>{button, picker, field}) {
        sample->ensurePolished();
        tallest = std::max(tallest, sample->sizeHint().height());
        delete sample;
    }
    return tallest;
}

} // namespace

ContentView::ContentView(QWidget* parent)
    : QWidget(parent)
    , m_apps(new AppStore(this))
    , m_cleanup(new CleanupStore(this))
    , m_nav(new Navigation(this))
    , m_sidebar(new QListWidget(this))
    , m_detail(new QWidget(this))
    , m_toolbar(new QToolBar(m_detail))
    , m_title(Look::label(QString(), Look::TextStyle::title3, QFont::DemiBold, m_toolbar))
    , m_highlight(new DropHighlight(this)) {
    setMinimumSize(940, 580);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_sidebar);
    splitter->addWidget(m_detail);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 860});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    auto* detailLayout = new QVBoxLayout(m_detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar->setIconSize(QSize(16, 16));
    // Every screen's toolbar is as tall as the tallest kind of item a screen places (a tool button
    // with icon and text, a picker, a search field): the title holds that height, so the screen
    // below starts at the same place on all of them.
    m_title->setMinimumHeight(tallestToolbarItem(m_toolbar));
    m_toolbar->addWidget(m_title);
    auto* spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);
    detailLayout->addWidget(m_toolbar);
    detailLayout->addWidget(Look::divider(m_detail));

    buildSidebar();
    // The whole window content takes dropped applications; one step switches the pane and opens it.
    m_drop = new DropTarget(
        this, [this](bool targeted) { m_nav->setDropTargeted(targeted); },
        [this](const Path& location) {
            m_nav->setPane(Pane::makeApps());
            m_apps->open(location);
        });
    m_highlight->setVisible(m_nav->dropTargeted());
    connect(m_nav, &Navigation::dropTargetedChanged, this, [this] {
        m_highlight->setVisible(m_nav->dropTargeted());
        m_highlight->raise();
    });
    connect(m_nav, &Navigation::paneChanged, this, [this] {
        selectRowFor(m_nav->pane());
        showPane();
    });
    // An uninstall fills the Trash too: its figure in the sidebar and the overview follows.
    connect(m_apps, &AppStore::movedToTrash, m_cleanup, &CleanupStore::trashChanged);
    connect(m_cleanup, &CleanupStore::stateChanged, this, [this](CleanCategory category, bool /*itemsChanged*/) {
        m_rows[category.index()]->setState(m_cleanup->record(category));
    });
    selectRowFor(m_nav->pane());
    m_screen = makeScreen(m_nav->pane());
    detailLayout->addWidget(m_screen, 1);
    showPane();
}

ContentView::~ContentView() {
    // Screens hold pointers to the stores: they go first.
    delete m_screen;
    m_screen = nullptr;
}

void ContentView::buildSidebar() {
    m_sidebar->setMinimumWidth(200);
    m_sidebar->setMaximumWidth(280);
    m_sidebar->setFrameShape(QFrame::NoFrame);
    // Rows inset from the window's edge, their selection with them, as desktop sidebars draw them.
    m_sidebar->setStyleSheet(QStringLiteral("QListWidget { padding: 6px 6px 6px 6px; }"));
    m_sidebar->setIconSize(QSize(16, 16));
    m_sidebar->setAccessibleName(QStringLiteral("Sidebar"));
    const auto addRow = [this](const QString& text, const QString& symbol, const Pane& pane) {
        // The accent tint, and the selection's text colour on the selected row, where the accent is the
        // background; both read from the palette when drawn.
        auto* item = new QListWidgetItem(Symbols::icon(symbol, Symbols::Tint::accent), text, m_sidebar);
        item->setData(kPaneRole, codeOf(pane));
        item->setSizeHint(QSize(0, 28));
        return item;
    };
    const auto addSection = [this](const QString& text) {
        auto* item = new QListWidgetItem(text, m_sidebar);
        item->setFlags(Qt::NoItemFlags);
        item->setFont(Look::font(Look::TextStyle::caption, font(), QFont::DemiBold));
        item->setForeground(Look::secondary(palette()));
        item->setSizeHint(QSize(0, 26));
    };
    addRow(QStringLiteral("Overview"), QStringLiteral("gauge.with.needle"), Pane::makeOverview());
    addSection(QStringLiteral("Uninstall"));
    addRow(QStringLiteral("Applications"), QStringLiteral("square.grid.2x2"), Pane::makeApps());
    addSection(QStringLiteral("Clean Up"));
    for (const CleanCategory category : CleanCategory::allCases()) {
        QListWidgetItem* item = addRow(category.title(), category.symbol(), Pane::makeCategory(category));
        auto* row = new SidebarRow(category, m_cleanup->record(category), m_sidebar);
        m_rows[category.index()] = row;
        m_sidebar->setItemWidget(item, row);
    }
    connect(m_sidebar, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = m_sidebar->selectedItems();
        if (selected.isEmpty()) {
            if (m_nav->pane().has_value())
                m_nav->setPane(std::nullopt);
            return;
        }
        const Pane pane = paneOf(selected.front()->data(kPaneRole).toInt());
        if (m_nav->pane() != pane)
            m_nav->setPane(pane);
    });
}

QListWidgetItem* ContentView::itemFor(const Pane& pane) const {
    const int code = codeOf(pane);
    for (int row = 0; row < m_sidebar->count(); ++row) {
        QListWidgetItem* item = m_sidebar->item(row);
        if ((item->flags() & Qt::ItemIsSelectable) && item->data(kPaneRole).toInt() == code)
            return item;
    }
    return nullptr;
}

void ContentView::selectRowFor(const std::optional<Pane>& pane) {
    QListWidgetItem* wanted = pane ? itemFor(*pane) : nullptr;
    const QList<QListWidgetItem*> selected = m_sidebar->selectedItems();
    if (wanted != nullptr && selected.size() == 1 && selected.front() == wanted)
        return;
    if (wanted == nullptr) {
        if (!selected.isEmpty())
            m_sidebar->clearSelection();
        return;
    }
    m_sidebar->setCurrentItem(wanted, QItemSelectionModel::ClearAndSelect);
}

SidebarRow* ContentView::sidebarRow(CleanCategory category) const {
    return m_rows[category.index()];
}

QWidget* ContentView::makeScreen(const std::optional<Pane>& pane) {
    const Pane shown = pane.value_or(Pane::makeOverview());
    switch (shown.kind()) {
    case Pane::overview:
        return new OverviewView(*m_cleanup,
                                [this](CleanCategory category) { m_nav->setPane(Pane::makeCategory(category)); });
    case Pane::apps:
        return new AppsView(*m_apps);
    case Pane::category:
        break;
    }
    return new CategoryView(*m_cleanup, shown.cleanCategory());
}

void ContentView::showPane() {
    const Pane wanted = m_nav->pane().value_or(Pane::makeOverview());
    if (!(wanted == m_shown) || m_screen == nullptr) {
        QWidget* old = m_screen;
        m_screen = makeScreen(m_nav->pane());
        m_shown = wanted;
        if (old != nullptr) {
            static_cast<QVBoxLayout*>(m_detail->layout())->replaceWidget(old, m_screen);
            // Deleted now: a screen of one category must not live on beside the next one's.
            old->hide();
            delete old;
        }
        m_screen->show();
    }
    m_title->setText(m_screen->windowTitle());
    // A screen's actions leave the toolbar when the screen is deleted.
    for (QAction* action : m_screen->actions()) {
        if (!m_toolbar->actions().contains(action))
            m_toolbar->addAction(action);
    }
    Q_EMIT titleChanged(m_screen->windowTitle());
}

void ContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_highlight->setGeometry(rect());
    m_highlight->raise();
}
