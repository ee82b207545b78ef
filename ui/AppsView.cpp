#include "AppsView.h"

#include "ActionBar.h"
#include "AppHeader.h"
#include "AppIcons.h"
#include "AppListModel.h"
#include "AppRow.h"
#include "AppStore.h"
#include "FileList.h"
#include "Look.h"
#include "Navigation.h"
#include "OutcomeBanner.h"
#include "Platform.h"
#include "PlatformWords.h"
#include "Preferences.h"
#include "StatusMessage.h"
#include "Symbols.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// A page holding one replaceable child, for messages whose texts are fixed at construction.
QWidget* makeHolder(QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    return holder;
}

template<typename Widget>
void replaceIn(QWidget* holder, Widget*& current, Widget* next) {
    delete current;
    current = next;
    holder->layout()->addWidget(next);
    next->show(); // at once, not at the layout's next turn
}

int unusedAppDays() {
    return Preferences::value(Preferences::unusedAppDays);
}

} // namespace

AppsView::AppsView(AppStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_dialog(new Navigation(this))
    , m_icons(AppIcons::shared())
    , m_model(new AppListModel(&store, m_icons, this)) {
    setWindowTitle(QStringLiteral("Applications"));
    buildToolbar();

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(buildListColumn());
    m_splitter->addWidget(buildDetail());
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
    connect(&m_store, &AppStore::appsChanged, this, [this] {
        updateListColumn();
        // Sizes arrive one by one; the detail is redrawn only when its own application changed.
        if (m_store.selectedApp() != m_shownApp)
            updateDetail();
    });
    connect(&m_store, &AppStore::searchChanged, this, [this] {
        if (m_search->text() != m_store.search())
            m_search->setText(m_store.search());
        updateListColumn();
    });
    connect(&m_store, &AppStore::sortOrderChanged, this, [this] {
        m_sortPicker->setCurrentIndex(static_cast<int>(m_store.sortOrder().operator AppStore::SortOrder::Value()));
        updateListColumn();
    });
    connect(&m_store, &AppStore::unusedOnlyChanged, this, [this] {
        m_unusedToggle->setChecked(m_store.unusedOnly());
        updateListColumn();
    });
    connect(&m_store, &AppStore::selectionChanged, this, [this] {
        selectStoreSelection();
        updateActionBar();
        updateDetail();
    });
    connect(&m_store, &AppStore::scanningChanged, this, &AppsView::updateDetail);
    connect(&m_store, &AppStore::relatedChanged, this, [this] {
        m_files->reload();
        updateActionBar();
        updateDetail();
    });
    connect(&m_store, &AppStore::checkedChanged, this, [this] {
        m_files->refreshChecks();
        updateActionBar();
    });
    connect(&m_store, &AppStore::outcomeChanged, this, &AppsView::updateBanner);
    connect(m_model, &QAbstractItemModel::modelReset, this, &AppsView::selectStoreSelection);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &AppsView::selectStoreSelection);
    connect(m_dialog, &Navigation::confirmingChanged, this, [this] {
        updateActionBar();
        if (m_dialog->confirming())
            openConfirmation();
    });
    connect(&m_store, &AppStore::uninstallingChanged, this, &AppsView::updateActionBar);

    watchSettings();
    updateSettingTexts();
    m_files->reload();
    updateActionBar();
    updateDetail();
    selectStoreSelection();
}

AppsView::~AppsView() = default;

QString AppsView::countPhrase(int count) {
    return count == 1 ? QStringLiteral("1 item") : QString::number(count) + QStringLiteral(" items");
}

QString AppsView::confirmationTitle(int count, const QString& appName) {
    return QStringLiteral("Move ") + countPhrase(count) + QStringLiteral(" and ") + appName +
           QStringLiteral(" to the Trash?");
}

QString AppsView::managedConfirmationTitle(int count, const QString& appName) {
    if (count <= 1)
        return QStringLiteral("Uninstall ") + appName + QStringLiteral("?");
    return QStringLiteral("Uninstall ") + appName + QStringLiteral(" and move ") + countPhrase(count - 1) +
           QStringLiteral(" to the Trash?");
}

QString AppsView::managedConfirmationText(int files, const AppInfo& app, const std::optional<AppSources::Plan>& plan) {
    QStringList sentences;
    sentences << app.name + QStringLiteral(" will be removed by ") + managerName(app.source) +
                     QStringLiteral(". It cannot be put back from the Trash, but it can be installed again.");
    if (!plan)
        sentences << QStringLiteral("Other packages that depend on it may be removed with it.");
    else if (!plan->alsoRemoved.isEmpty())
        sentences << (plan->alsoRemoved.size() == 1 ? QStringLiteral("This package will be removed with it: ")
                                                    : QStringLiteral("These packages will be removed with it: ")) +
                         plan->alsoRemoved.join(QStringLiteral(", ")) + QStringLiteral(".");
    if (files > 0)
        sentences << countPhrase(files) +
                         QStringLiteral(
                             " will be moved to the Trash once it is gone; you can put them back until you empty it.");
    return sentences.join(QLatin1Char(' '));
}

QString AppsView::managerName(AppSource source) {
    switch (source) {
    case AppSource::flatpak:
        return QStringLiteral("Flatpak");
    case AppSource::package:
        return QStringLiteral("the package manager");
    case AppSource::snap:
        return QStringLiteral("snapd");
    case AppSource::bundle:
    case AppSource::appImage:
        break;
    }
    return QString();
}

void AppsView::buildToolbar() {
    m_unusedToggle = new QAction(Symbols::icon(QStringLiteral("clock.badge.questionmark")), QString(), this);
    m_unusedToggle->setCheckable(true);
    m_unusedToggle->setChecked(m_store.unusedOnly());
    connect(m_unusedToggle, &QAction::toggled, this, [this](bool on) {
        if (on != m_store.unusedOnly())
            m_store.setUnusedOnly(on);
    });
    addAction(m_unusedToggle);

    auto* pickerBox = new QWidget;
    auto* pickerRow = new QHBoxLayout(pickerBox);
    pickerRow->setContentsMargins(6, 0, 6, 0);
    pickerRow->setSpacing(6);
    auto* pickerTitle = new QLabel(QStringLiteral("Sort by"), pickerBox);
    m_sortPicker = new QComboBox(pickerBox);
    for (const AppStore::SortOrder order : AppStore::SortOrder::allCases())
        m_sortPicker->addItem(order.rawValue());
    m_sortPicker->setCurrentIndex(static_cast<int>(m_store.sortOrder().operator AppStore::SortOrder::Value()));
    m_sortPicker->setToolTip(QStringLiteral("Sort applications"));
    m_sortPicker->setAccessibleName(QStringLiteral("Sort by"));
    pickerTitle->setBuddy(m_sortPicker);
    pickerRow->addWidget(pickerTitle);
    pickerRow->addWidget(m_sortPicker);
    connect(m_sortPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        const auto& cases = AppStore::SortOrder::allCases();
        if (index >= 0 && index < static_cast<int>(cases.size()) &&
            cases[static_cast<std::size_t>(index)] != m_store.sortOrder())
            m_store.setSortOrder(cases[static_cast<std::size_t>(index)]);
    });
    auto* picker = new QWidgetAction(this);
    picker->setDefaultWidget(pickerBox);
    picker->setText(QStringLiteral("Sort by"));
    addAction(picker);

    m_refresh = new QAction(Symbols::icon(QStringLiteral("arrow.clockwise")), QStringLiteral("Refresh"), this);
    m_refresh->setToolTip(QStringLiteral("Reload the list of applications"));
    connect(m_refresh, &QAction::triggered, this, [this] { m_store.reload(); });
    addAction(m_refresh);

    m_search = new QLineEdit;
    m_search->setPlaceholderText(QStringLiteral("Search applications"));
    m_search->setClearButtonEnabled(true);
    m_search->setAcceptDrops(false); // a dropped application goes to the window, not into the text
    // Narrow enough that the smallest window with the widest sidebar keeps it in the toolbar, wide
    // enough for a word or two of the prompt and the clear button; it grows into any spare width.
    m_search->setMinimumWidth(m_search->fontMetrics().horizontalAdvance(QStringLiteral("Search apps")) +
                              2 * m_search->sizeHint().height());
    m_search->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_search->setText(m_store.search());
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text != m_store.search())
            m_store.setSearch(text);
    });
    auto* search = new QWidgetAction(this);
    search->setDefaultWidget(m_search);
    search->setText(QStringLiteral("Search applications"));
    addAction(search);
}

QWidget* AppsView::buildListColumn() {
    m_listStack = new QStackedWidget;
    m_listStack->setMinimumWidth(260);
    m_listStack->setMaximumWidth(380);

    m_listProgress = new ProgressPage(QStringLiteral("Finding applications…"), m_listStack);
    m_listStack->addWidget(m_listProgress);

    m_list = new QListView(m_listStack);
    m_list->setObjectName(QStringLiteral("appList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new AppRow(m_list));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setMouseTracking(true);
    m_listStack->addWidget(m_list);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_selecting)
            return;
        const QModelIndexList rows = m_list->selectionModel()->selectedRows();
        if (rows.size() != 1)
            return;
        if (const AppInfo* app = m_model->app(rows.first().row()); app && m_store.selection() != app->url)
            m_store.setSelection(app->url);
    });

    m_noMatchHolder = makeHolder(m_listStack);
    m_listStack->addWidget(m_noMatchHolder);
    return m_listStack;
}

QWidget* AppsView::buildDetail() {
    m_detail = new QWidget;
    m_detail->setObjectName(QStringLiteral("detail"));
    m_detail->setMinimumWidth(420);
    m_detailLayout = new QVBoxLayout(m_detail);
    m_detailLayout->setContentsMargins(0, 0, 0, 0);
    m_detailLayout->setSpacing(0);

    m_header = new AppHeader(m_icons, m_detail);
    m_headerDivider = Look::divider(m_detail);
    m_bannerDivider = Look::divider(m_detail);
    m_bodyStack = new QStackedWidget(m_detail);
    m_detailLayout->addWidget(m_header);
    m_detailLayout->addWidget(m_headerDivider);
    m_detailLayout->addWidget(m_bannerDivider);
    m_detailLayout->addWidget(m_bodyStack, 1);

    m_lockedHolder = makeHolder(m_bodyStack);
    m_bodyStack->addWidget(m_lockedHolder);
    m_scanningPage = new ProgressPage(QString(), m_bodyStack);
    m_bodyStack->addWidget(m_scanningPage);

    m_filesPage = new QWidget(m_bodyStack);
    auto* files = new QVBoxLayout(m_filesPage);
    files->setContentsMargins(0, 0, 0, 0);
    files->setSpacing(0);
    m_files = new FileList(FileListSource{[this]() -> const std::vector<FoundFile>& { return m_store.related(); },
                                          [this]() -> const LocationSet& { return m_store.checked(); },
                                          [this](LocationSet checked) { m_store.setChecked(checked); }},
                           m_filesPage);
    files->addWidget(m_files, 1);
    files->addWidget(Look::divider(m_filesPage));

    m_runningNotice = new QWidget(m_filesPage);
    m_runningNotice->setObjectName(QStringLiteral("runningNotice"));
    auto* notice = new QHBoxLayout(m_runningNotice);
    notice->setContentsMargins(16, 8, 16, 8);
    auto* warning = new QLabel(m_runningNotice);
    const int extent = QFontMetrics(font()).height();
    warning->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), extent,
                                       Symbols::named("orange"), devicePixelRatioF()));
    m_runningText = new QLabel(m_runningNotice);
    m_runningText->setTextFormat(Qt::PlainText);
    m_quitButton = new QPushButton(m_runningNotice);
    m_quitButton->setAutoDefault(false);
    notice->addWidget(warning, 0, Qt::AlignVCenter);
    notice->addWidget(m_runningText, 0, Qt::AlignVCenter);
    notice->addStretch(1);
    notice->addWidget(m_quitButton, 0, Qt::AlignVCenter);
    files->addWidget(m_runningNotice);
    m_noticeDivider = Look::divider(m_filesPage);
    files->addWidget(m_noticeDivider);
    connect(m_quitButton, &QPushButton::clicked, this, [this] {
        if (const std::optional<AppInfo> app = m_store.selectedApp()) {
            if (app->source == AppSource::bundle)
                Platform::requestQuit(app->bundleID);
            else
                AppSources::requestQuit(*app);
            // Nothing waits for the quit; the notice is looked at again a moment later.
            QTimer::singleShot(1000, this, [this] { updateRunningNotice(m_store.selectedApp()); });
        }
    });

    m_actionBar = new ActionBar(QStringLiteral("Uninstall"), false, m_filesPage);
    files->addWidget(m_actionBar);
    connect(m_actionBar, &ActionBar::selectAllRequested, this, [this](bool all) {
        LocationSet checked;
        if (all) {
            for (const FoundFile& item : m_store.related())
                checked.insert(item.url);
        }
        m_store.setChecked(checked);
    });
    connect(m_actionBar, &ActionBar::actionTriggered, this, [this] { m_dialog->setConfirming(true); });
    m_bodyStack->addWidget(m_filesPage);

    m_dropPrompt = new StatusMessage(
        QStringLiteral("square.and.arrow.down"), QStringLiteral("Choose an app to uninstall"),
        QStringLiteral("Select an app in the list, or drop one anywhere on this window. Brindlewick finds its "
                       "preferences, caches and other files so nothing is left behind."),
        m_bodyStack);
    m_bodyStack->addWidget(m_dropPrompt);
    return m_detail;
}

void AppsView::watchSettings() {
    // The settings window writes the file; the toggle's texts and the filter follow at once.
    m_settingsWatcher = new QFileSystemWatcher(this);
    const auto watch = [this] {
        // The file, its folder, and the folder above (the settings folder appears with the first choice).
        const QFileInfo file(Preferences::settingsFilePath());
        const QString folder = file.absolutePath();
        QStringList paths{file.absoluteFilePath(), folder, QFileInfo(folder).absolutePath()};
        for (const QString& path : paths) {
            if (QFileInfo::exists(path) && !m_settingsWatcher->files().contains(path) &&
                !m_settingsWatcher->directories().contains(path))
                m_settingsWatcher->addPath(path);
        }
    };
    watch();
    const auto changed = [this, watch] {
        watch(); // a file replaced by a rename must be watched again
        updateSettingTexts();
    };
    connect(m_settingsWatcher, &QFileSystemWatcher::fileChanged, this, changed);
    connect(m_settingsWatcher, &QFileSystemWatcher::directoryChanged, this, changed);
}

void AppsView::updateSettingTexts() {
    const QString days = Preferences::describeDays(unusedAppDays());
    m_unusedToggle->setText(QStringLiteral("Unused for ") + days);
    m_unusedToggle->setToolTip(QStringLiteral("Show only apps not opened in the last ") + days +
                               QStringLiteral(", or with no record of being opened"));
    // The filter's cutoff moved with the setting.
    m_model->refresh();
    updateListColumn();
}

AppsView::ListState AppsView::listState() const {
    if (m_listStack->currentWidget() == m_listProgress)
        return ListState::progress;
    return m_listStack->currentWidget() == m_list ? ListState::list : ListState::noMatch;
}

void AppsView::updateListColumn() {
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
    const QString title = noneAtAll ? QStringLiteral("No applications found") : QStringLiteral("No applications match");
    const QString message =
        noneAtAll ? QStringLiteral(
                        "Applications installed here as flatpaks, packages, AppImages or snaps appear in this list.")
        : m_store.unusedOnly() ? QStringLiteral("Every app here has been opened in the last ") +
                                     Preferences::describeDays(unusedAppDays()) + QStringLiteral(".")
                               : QStringLiteral("Try a different search.");
    if (!m_noMatch || m_noMatch->message() != message || m_noMatch->title() != title)
        replaceIn(m_noMatchHolder, m_noMatch,
                  new StatusMessage(noneAtAll ? QStringLiteral("square.grid.2x2") : QStringLiteral("magnifyingglass"),
                                    title, message, m_noMatchHolder));
    m_listStack->setCurrentWidget(m_noMatchHolder);
}

void AppsView::selectStoreSelection() {
    m_selecting = true;
    const int row = m_store.selection() ? m_model->rowOf(*m_store.selection()) : -1;
    if (row < 0) {
        m_list->selectionModel()->clearSelection();
    } else {
        const QModelIndex index = m_model->index(row);
        if (!m_list->selectionModel()->isSelected(index)) {
            m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            // Selected from elsewhere (a drop adds its app at the end): bring the row into view.
            m_list->scrollTo(index);
        }
    }
    m_selecting = false;
}

AppsView::Body AppsView::body() const {
    QWidget* page = m_bodyStack->currentWidget();
    if (page == m_lockedHolder)
        return Body::locked;
    if (page == m_scanningPage)
        return Body::scanning;
    if (page == m_filesPage)
        return Body::files;
    return page == m_dropPrompt ? Body::dropPrompt : Body::none;
}

void AppsView::updateDetail() {
    const std::optional<AppInfo> app = m_store.selectedApp();
    m_shownApp = app;
    m_header->setVisible(app.has_value());
    m_headerDivider->setVisible(app.has_value());
    updateBanner();
    if (!app) {
        m_bodyStack->setCurrentWidget(m_dropPrompt);
        return;
    }
    m_header->setApp(*app);
    if (app->isProtected()) {
        const QString title = app->name + QStringLiteral(" is protected");
        if (!m_locked || m_locked->title() != title)
            replaceIn(
                m_lockedHolder, m_locked,
                new StatusMessage(QStringLiteral("lock"), title,
                                  PlatformWords::say(QStringLiteral("Apps that are part of macOS cannot be removed.")),
                                  m_lockedHolder));
        m_bodyStack->setCurrentWidget(m_lockedHolder);
    } else if (m_store.scanning()) {
        m_scanningPage->setCaption(QStringLiteral("Looking for files that belong to ") + app->name +
                                   QStringLiteral("…"));
        m_bodyStack->setCurrentWidget(m_scanningPage);
    } else {
        updateRunningNotice(app);
        m_bodyStack->setCurrentWidget(m_filesPage);
    }
}

void AppsView::updateRunningNotice(const std::optional<AppInfo>& app) {
    const bool running = app && !app->isProtected() && app->isRunning();
    if (running) {
        m_runningText->setText(app->name + QStringLiteral(" is open. Quit it before uninstalling."));
        m_quitButton->setText(QStringLiteral("Quit ") + app->name);
    }
    m_runningNotice->setVisible(running);
    m_noticeDivider->setVisible(running);
}

void AppsView::updateBanner() {
    const std::optional<Outcome>& outcome = m_store.outcome();
    m_bannerDivider->setVisible(outcome.has_value());
    // Redrawn with the detail, but rebuilt only when the outcome itself changed.
    if (outcome == m_bannerOutcome && (m_banner != nullptr) == outcome.has_value())
        return;
    m_bannerOutcome = outcome;
    delete m_banner;
    m_banner = nullptr;
    if (!outcome)
        return;
    auto* banner = new OutcomeBanner(*outcome, m_detail, true);
    connect(banner, &OutcomeBanner::putBackRequested, this, [this, banner] {
        if (banner->putBackButton() != nullptr)
            banner->putBackButton()->setEnabled(false);
        m_store.putBackLastUninstall();
    });
    m_banner = banner;
    // Above the body: after the header and its divider.
    m_detailLayout->insertWidget(m_detailLayout->indexOf(m_bannerDivider), m_banner);
    m_banner->show();
}

void AppsView::updateActionBar() {
    const LocationSet& checked = m_store.checked();
    std::int64_t selectedSize = 0;
    for (const FoundFile& item : m_store.related()) {
        if (checked.contains(item.url))
            selectedSize += item.size;
    }
    // From the press, through the confirmation, until the outcome is shown.
    m_actionBar->setBusy(m_dialog->confirming() || m_store.uninstallingSelection());
    m_actionBar->setCounts(static_cast<int>(checked.size()), selectedSize, static_cast<int>(m_store.related().size()));
}

void AppsView::openConfirmation() {
    const std::optional<AppInfo> app = m_store.selectedApp();
    if (m_confirmation || !app) {
        if (!app)
            m_dialog->setConfirming(false);
        return;
    }
    m_confirmation = new QMessageBox(this);
    m_confirmation->setIcon(QMessageBox::Warning);
    m_confirmation->setWindowTitle(QStringLiteral("Brindlewick"));
    const int count = static_cast<int>(m_store.checked().size());
    const bool byManager = app->isManaged() && m_store.checked().contains(app->url);
    const std::optional<AppSources::Plan>& plan = m_store.plan();
    if (byManager && plan && !plan->possible) {
        // Nothing would happen: say what is missing instead of failing after a confirmation.
        m_confirmation->setIcon(QMessageBox::Information);
        m_confirmation->setText(app->name + QStringLiteral(" cannot be uninstalled from here"));
        m_confirmation->setInformativeText(
            plan->problem + QStringLiteral(" Untick the application to move only its files to the Trash."));
        m_confirmation->addButton(QMessageBox::Ok);
        m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_confirmation, &QMessageBox::finished, this, [this] {
            m_confirmation = nullptr;
            m_dialog->setConfirming(false);
        });
        m_confirmation->open();
        return;
    }
    // A managed application left unticked stays installed; only its files move.
    const QString title = byManager          ? managedConfirmationTitle(count, app->name)
                          : app->isManaged() ? QStringLiteral("Move ") + countPhrase(count) + QStringLiteral(" of ") +
                                                   app->name + QStringLiteral(" to the Trash?")
                                             : confirmationTitle(count, app->name);
    m_confirmation->setText(title);
    m_confirmation->setInformativeText(
        byManager ? managedConfirmationText(count - 1, *app, plan)
                  : QStringLiteral("You can put everything back from the Trash until you empty it."));
    QPushButton* move = m_confirmation->addButton(
        byManager ? QStringLiteral("Uninstall") : QStringLiteral("Move to Trash"), QMessageBox::AcceptRole);
    QPushButton* cancel = m_confirmation->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Like the Trash's confirmation: Return keeps everything; removing takes a deliberate choice.
    m_confirmation->setDefaultButton(cancel);
    m_confirmation->setEscapeButton(cancel);
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_confirmation, &QMessageBox::finished, this, [this, move] {
        const bool confirmed = m_confirmation->clickedButton() == move;
        m_confirmation = nullptr;
        // The uninstall starts before the flag drops, so the button never comes back in between.
        if (confirmed)
            m_store.uninstall();
        m_dialog->setConfirming(false);
    });
    m_confirmation->open();
}

void AppsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_store.didLoad())
        m_store.reload();
}
