#include "ContentView.h"

#include "AppDrop.h"
#include "AppStore.h"
#include "AppsView.h"
#include "CategoryView.h"
#include "CleanupStore.h"
#include "DiskUsageStore.h"
#include "DiskUsageView.h"
#include "DropHighlight.h"
#include "Focus.h"
#include "Look.h"
#include "OverviewView.h"
#include "SidebarRow.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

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
    , m_diskUsage(new DiskUsageStore(this))
    , m_nav(new Navigation(this))
    , m_sidebar(new Sidebar(*m_cleanup, this))
    , m_detail(new QWidget(this))
    , m_toolbar(new QToolBar(m_detail))
    , m_title(Look::label(QString(), Look::TextStyle::title3, QFont::DemiBold, m_toolbar))
    , m_highlight(new DropHighlight(this))
    , m_openScan(new QAction(tr("Open Scan…"), this)) {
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

    connect(m_sidebar, &Sidebar::paneChosen, this, [this](const std::optional<Pane>& pane) {
        if (m_nav->pane() != pane)
            m_nav->setPane(pane);
    });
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
        m_sidebar->selectPane(m_nav->pane());
        showPane();
    });
    // An uninstall fills the Trash too: its figure in the sidebar and the overview follows.
    connect(m_apps, &AppStore::movedToTrash, m_cleanup, &CleanupStore::trashChanged);
    connect(m_diskUsage, &DiskUsageStore::movedToTrash, m_cleanup, &CleanupStore::trashChanged);
    m_openScan->setShortcut(QKeySequence::Open);
    connect(m_openScan, &QAction::triggered, this, [this] {
        // Answered later: the window goes on meanwhile.
        auto* dialog = new QFileDialog(this, tr("Open Scan"), QString(), tr("Scans (*.json *.ncdu);;All files (*)"));
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QFileDialog::fileSelected, this,
                [this](const QString& file) { openScan(Path(file.toStdString())); });
        dialog->open();
    });
    connect(m_diskUsage, &DiskUsageStore::openFailed, this, [this](const QString& why) {
        auto* box = new QMessageBox(QMessageBox::Warning, tr("Open Scan"), tr("The scan could not be opened."),
                                    QMessageBox::Ok, this);
        box->setInformativeText(why);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    m_sidebar->selectPane(m_nav->pane());
    m_screen = makeScreen(m_nav->pane());
    detailLayout->addWidget(m_screen, 1);
    showPane();
}

ContentView::~ContentView() {
    // Screens hold pointers to the stores: they go first.
    delete m_screen;
    m_screen = nullptr;
}

SidebarRow* ContentView::sidebarRow(CleanCategory category) const {
    return m_sidebar->row(category);
}

QWidget* ContentView::makeScreen(const std::optional<Pane>& pane) {
    const Pane shown = pane.value_or(Pane::makeOverview());
    switch (shown.kind()) {
    case Pane::overview:
        return new OverviewView(*m_cleanup,
                                [this](CleanCategory category) { m_nav->setPane(Pane::makeCategory(category)); });
    case Pane::apps:
        return new AppsView(*m_apps);
    case Pane::diskUsage: {
        auto* view = new DiskUsageView(*m_diskUsage);
        // Queued: the pane's change deletes the screen whose link was followed.
        connect(
            view, &DiskUsageView::categoryRequested, this,
            [this](CleanCategory category) { m_nav->setPane(Pane::makeCategory(category)); }, Qt::QueuedConnection);
        return view;
    }
    case Pane::category:
        break;
    }
    return new CategoryView(*m_cleanup, shown.cleanCategory());
}

void ContentView::openScan(const Path& file) {
    // The Disk Usage screen shows the tree once it is read; a failure is told by the box above.
    connect(
        m_diskUsage, &DiskUsageStore::fileOpened, this, [this] { m_nav->setPane(Pane::makeDiskUsage()); },
        Qt::SingleShotConnection);
    m_diskUsage->openFile(file);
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
        if (m_toolbar->actions().contains(action))
            continue;
        m_toolbar->addAction(action);
        // A toolbar's buttons take no focus by default: here each is a stop of the Tab chain, and
        // shows it.
        if (auto* button = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(action))) {
            button->setFocusPolicy(Qt::TabFocus);
            Focus::addRing(button, &Look::accent);
        }
    }
    // Sidebar, toolbar, then the screen, each as drawn.
    Focus::orderChain(this);
    Q_EMIT titleChanged(m_screen->windowTitle());
}

void ContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_highlight->setGeometry(rect());
    m_highlight->raise();
}
