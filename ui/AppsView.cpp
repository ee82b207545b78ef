/*
 * Builds the applications screen: the actions for toolbar and menus, the list column and the
 * detail pane beside it. The store holds the search, sort order, filter and selection. Controls
 * write a change to the store, and the store's signals bring the controls and the list column up
 * to date, with comparisons on the way so that a change does not circle. The list column switches
 * between progress, list and message pages, and the store is first loaded when the view is shown.
 */
#include "AppsView.h"

#include "ActionBar.h"
#include "AppIcons.h"
#include "AppListModel.h"
#include "AppRow.h"
#include "AppStore.h"
#include "Focus.h"
#include "MessageHolder.h"
#include "SettingsStore.h"
#include "StatusMessage.h"
#include "Symbols.h"
#include "base/Preferences.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

int unusedAppDays() {
    return Preferences::value(Preferences::unusedAppDays);
}

} // namespace

AppsView::AppsView(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_icons(AppIcons::shared())
    , m_model(new AppListModel(&store, m_icons, this)) {
    setWindowTitle(tr("Applications"));
    // The toolbar and the list column have to be built before the connections and the first
    // updates below, which use their widgets without checking for null.
    buildToolbar();

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(buildListColumn());
    // Created without a parent; the splitter takes ownership when it is added.
    m_detail = new AppDetail(store, m_icons);
    m_splitter->addWidget(m_detail);
    // Extra window width goes to the detail pane, and the list keeps its width until the user
    // drags the divider.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({300, 600});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    connect(&m_store, &AppStore::loadingChanged, this, [this] {
        updateListColumn();
        // A reload has listed the bundles afresh; any that were updated get their icons read again.
        if (!m_store.loading())
            m_icons->revalidate();
    });
    // The model connected its own refresh to this signal when it was constructed, and Qt calls
    // slots in the order of connection. The rows are therefore up to date when updateListColumn
    // counts them; the same holds for the search, sort order and filter signals below.
    connect(&m_store, &AppStore::appsChanged, this, &AppsView::updateListColumn);
    connect(&m_store, &AppStore::searchChanged, this, [this] {
        // Setting the text moves the cursor to the end, so it is left alone when the change came
        // from typing in this field.
        if (m_search->text() != m_store.search())
            m_search->setText(m_store.search());
        updateListColumn();
    });
    connect(&m_store, &AppStore::sortOrderChanged, this, [this] {
        // The enum's value is used as a position in the picker and the menu, both filled from
        // allCases(). The values therefore have to run from 0 in that same order.
        const int index = static_cast<int>(m_store.sortOrder().operator AppStore::SortOrder::Value());
        m_sortPicker->setCurrentIndex(index);
        // setChecked does not emit triggered, so marking the menu entry does not write the order
        // to the store again.
        if (index < m_sortMenu->actions().size())
            m_sortMenu->actions().at(index)->setChecked(true);
        updateListColumn();
    });
    connect(&m_store, &AppStore::unusedOnlyChanged, this, [this] {
        m_unusedToggle->setChecked(m_store.unusedOnly());
        updateListColumn();
    });
    connect(&m_store, &AppStore::selectionChanged, this, &AppsView::selectStoreSelection);
    // A reset drops the view's selection, so it is taken from the store again. After a mere
    // reordering the row is normally still selected, and the call changes nothing.
    connect(m_model, &QAbstractItemModel::modelReset, this, &AppsView::selectStoreSelection);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &AppsView::selectStoreSelection);

    // The settings window writes through the settings store; the toggle's texts and the filter follow at once.
    connect(&SettingsStore::shared(), &SettingsStore::changed, this, [this](const QString& key) {
        if (key == QLatin1String(Preferences::unusedAppDays.name))
            updateSettingTexts();
    });
    // Gives the toggle its first text and tooltip and picks the first page of the list column;
    // buildToolbar leaves the text empty.
    updateSettingTexts();
    selectStoreSelection();
}

AppsView::~AppsView() = default;

void AppsView::buildToolbar() {
    m_unusedToggle = new QAction(Symbols::icon(QStringLiteral("clock.badge.questionmark")), QString(), this);
    m_unusedToggle->setCheckable(true);
    m_unusedToggle->setChecked(m_store.unusedOnly());
    // Connected after the initial state is set, so that taking over the store's value does not
    // count as a user's choice.
    connect(m_unusedToggle, &QAction::toggled, this, [this](bool on) {
        if (on != m_store.unusedOnly())
            m_store.setUnusedOnly(on);
    });
    addAction(m_unusedToggle);

    // Has no parent yet: the QWidgetAction below takes ownership of it as its default widget.
    auto* pickerBox = new QWidget;
    auto* pickerRow = new QHBoxLayout(pickerBox);
    pickerRow->setContentsMargins(6, 0, 6, 0);
    pickerRow->setSpacing(6);
    auto* pickerTitle = new QLabel(tr("Sort by"), pickerBox);
    m_sortPicker = new QComboBox(pickerBox);
    for (const AppStore::SortOrder order : AppStore::SortOrder::allCases())
        m_sortPicker->addItem(tr(order.rawValue().toUtf8().constData()));
    m_sortPicker->setCurrentIndex(static_cast<int>(m_store.sortOrder().operator AppStore::SortOrder::Value()));
    m_sortPicker->setToolTip(tr("Sort applications"));
    m_sortPicker->setAccessibleName(tr("Sort by"));
    pickerTitle->setBuddy(m_sortPicker);
    pickerRow->addWidget(pickerTitle);
    pickerRow->addWidget(m_sortPicker);
    // Connected only once the picker is filled, because adding the first item already moves the
    // current index from -1 to 0, and that would be written to the store as a chosen order.
    connect(m_sortPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto& cases = AppStore::SortOrder::allCases();
        if (index >= 0 && index < static_cast<int>(cases.size()) &&
            cases[static_cast<std::size_t>(index)] != m_store.sortOrder())
            m_store.setSortOrder(cases[static_cast<std::size_t>(index)]);
    });
    auto* picker = new QWidgetAction(this);
    picker->setDefaultWidget(pickerBox);
    picker->setText(tr("Sort by"));
    addAction(picker);
    // The same choice in the View menu.
    m_sortMenu = new QMenu(tr("Sort By"), this);
    auto* orders = new QActionGroup(m_sortMenu);
    for (const AppStore::SortOrder order : AppStore::SortOrder::allCases()) {
        QAction* choice = m_sortMenu->addAction(tr(order.rawValue().toUtf8().constData()));
        choice->setCheckable(true);
        choice->setChecked(order == m_store.sortOrder());
        // The group is exclusive by default, so checking one order unchecks the previous one.
        orders->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, order] {
            if (order != m_store.sortOrder())
                m_store.setSortOrder(order);
        });
    }

    m_refresh = new QAction(Symbols::icon(QStringLiteral("arrow.clockwise")), tr("Refresh"), this);
    m_refresh->setToolTip(tr("Reload the list of applications"));
    m_refresh->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    connect(m_refresh, &QAction::triggered, this, [this] { m_store.reload(); });
    addAction(m_refresh);

    m_search = new QLineEdit;
    m_search->setPlaceholderText(tr("Search applications"));
    // The prompt goes once something is typed; the name stays.
    m_search->setAccessibleName(tr("Search applications"));
    m_search->setClearButtonEnabled(true);
    m_search->setAcceptDrops(false); // a dropped application goes to the window, not into the text
    // Narrow enough that the smallest window with the widest sidebar keeps it in the toolbar, wide
    // enough for a word or two of the prompt and the clear button; it grows into any spare width.
    m_search->setMinimumWidth(m_search->fontMetrics().horizontalAdvance(tr("Search apps")) +
                              2 * m_search->sizeHint().height());
    m_search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_search->setText(m_store.search());
    // Each edit goes to the store at once. The comparison ends the round trip when the text was
    // set from the store.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != m_store.search())
            m_store.setSearch(text);
    });
    auto* search = new QWidgetAction(this);
    search->setDefaultWidget(m_search);
    search->setText(tr("Search applications"));
    addAction(search);

    // In the window's menus and on their keys, not in the toolbar: the field and the action bar are
    // on screen.
    m_find = new QAction(tr("Find…"), this);
    // This action and the uninstall one are not added to the view here, so their keys work only
    // through a widget they are added to elsewhere.
    m_find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_find->setProperty("menu", QStringLiteral("edit"));
    connect(m_find, &QAction::triggered, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });
    // The key asks as the button does: the uninstall is confirmed first.
    m_uninstall = new QAction(tr("Uninstall…"), this);
    m_uninstall->setShortcut(QKeySequence(Qt::Key_Delete));
    m_uninstall->setProperty("menu", QStringLiteral("edit"));
    connect(m_uninstall, &QAction::triggered, this, [this] {
        // Clicking the button itself keeps the key on the same path as the mouse. Outside the
        // files state, or while the button is disabled, the key does nothing.
        if (body() == Body::files && actionBar()->actionButton()->isEnabled())
            actionBar()->actionButton()->click();
    });
}

QWidget* AppsView::buildListColumn() {
    // The three pages added here are the ones listState tells apart. The width limits hold for the
    // whole column, so it does not jump when the page changes.
    m_listStack = new QStackedWidget;
    m_listStack->setMinimumWidth(260);
    m_listStack->setMaximumWidth(380);

    m_listProgress = new ProgressPage(tr("Finding applications…"), m_listStack);
    m_listStack->addWidget(m_listProgress);

    m_list = new QListView(m_listStack);
    m_list->setObjectName(QStringLiteral("appList"));
    m_list->setAccessibleName(tr("Applications"));
    Focus::showCurrentOnEntry(m_list);
    // Setting a model gives the view a new selection model, so this has to come before the
    // connection to selectionModel() below.
    m_list->setModel(m_model);
    m_list->setItemDelegate(new AppRow(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one row for all of them. This holds because AppRow::sizeHint depends
    // on the font alone; a height that varied by application would need this turned off.
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_listStack->addWidget(m_list);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // The change comes from selectStoreSelection, which is copying the store's selection, so
        // it must not be written back.
        if (m_selecting)
            return;
        const QModelIndexList rows = m_list->selectionModel()->selectedRows();
        // An empty selection is not passed on, so the store keeps its selected application when
        // the list has none selected.
        if (rows.size() != 1)
            return;
        if (const AppInfo* app = m_model->app(rows.first().row()); app && m_store.selection() != app->url)
            m_store.setSelection(app->url);
    });

    m_noMatchHolder = MessageHolder::make(m_listStack);
    m_listStack->addWidget(m_noMatchHolder);
    return m_listStack;
}

// Puts the current number of days into the toggle's texts, then evaluates the filter again. The
// model has to refresh before the list column is updated, because the page depends on its row
// count.
void AppsView::updateSettingTexts() {
    const QString days = Preferences::describeDays(unusedAppDays());
    m_unusedToggle->setText(tr("Unused for %1").arg(days));
    m_unusedToggle->setToolTip(
        tr("Show only apps not opened in the last %1, or with no record of being opened").arg(days));
    // The filter's cutoff moved with the setting.
    m_model->refresh();
    updateListColumn();
}

// Read from the page actually on show rather than worked out again from the store, so the answer
// cannot differ from what the user sees.
AppsView::ListState AppsView::listState() const {
    if (m_listStack->currentWidget() == m_listProgress)
        return ListState::progress;
    return m_listStack->currentWidget() == m_list ? ListState::list : ListState::noMatch;
}

void AppsView::updateListColumn() {
    // Progress is shown only while there is nothing to list; a reload with applications already
    // known leaves the current rows on screen.
    if (m_store.loading() && m_store.apps().empty()) {
        m_listStack->setCurrentWidget(m_listProgress);
        return;
    }
    if (m_model->rowCount() > 0) {
        m_listStack->setCurrentWidget(m_list);
        return;
    }
    // Nothing at all is not the same as nothing that passes the search or the filter.
    const bool noneAtAll = m_store.apps().empty();
    const QString title = noneAtAll ? tr("No applications found") : tr("No applications match");
    const QString message =
        noneAtAll ? tr("Applications installed here as flatpaks, packages, AppImages or snaps appear in this list.")
        : m_store.unusedOnly()
            ? tr("Every app here has been opened in the last %1.").arg(Preferences::describeDays(unusedAppDays()))
            : tr("Try a different search.");
    // The message page is built anew only when its words change, so typing on through a search
    // without matches keeps the same widget. A changed number of days alters the filter's message
    // and so replaces it.
    if (!m_noMatch || m_noMatch->message() != message || m_noMatch->title() != title)
        MessageHolder::replace(
            m_noMatchHolder, m_noMatch,
            new StatusMessage(noneAtAll ? QStringLiteral("square.grid.2x2") : QStringLiteral("magnifyingglass"), title,
                              message, m_noMatchHolder));
    m_listStack->setCurrentWidget(m_noMatchHolder);
}

// Copies the store's selection into the list. An application hidden by the search or filter has no
// row, so the highlight is cleared while the store keeps its selection; when the row comes back
// through a model reset, this selects it again.
void AppsView::selectStoreSelection() {
    m_selecting = true;
    const int row = m_store.selection() ? m_model->rowOf(*m_store.selection()) : -1;
    if (row < 0) {
        m_list->selectionModel()->clearSelection();
    } else {
        const QModelIndex index = m_model->index(row);
        // A row the user has just clicked is already selected, so it is neither selected again nor
        // scrolled.
        if (!m_list->selectionModel()->isSelected(index)) {
            m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            // Selected from elsewhere (a drop adds its app at the end): bring the row into view.
            m_list->scrollTo(index);
        }
    }
    // Must be reset on every way out, or later clicks in the list would no longer reach the store.
    m_selecting = false;
}

void AppsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Loading waits until the view is first needed; showing it again after a load does not read
    // the list afresh, which is left to Refresh.
    if (!m_store.didLoad())
        m_store.reload();
}
