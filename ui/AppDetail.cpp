/*
 * Draws one selected application and its leftover files from the app store, and carries the user
 * through confirming its removal. Data comes in by the store's signals, each wired to the update
 * methods that redraw the parts it affects, while presses go back as calls on the store. A press
 * on the action bar only raises the confirming flag; the flag's signal opens the message box, and
 * the box's finished handler starts the uninstall and lowers the flag. The box, the action bar and
 * the plan of a managed application depend on each other, so a plan arriving late updates both the
 * bar and an open box. The pages must be built before the signals are connected, because the
 * handlers use their widgets unchecked.
 */
#include "AppDetail.h"

#include "Accessibility.h"
#include "ActionBar.h"
#include "AppHeader.h"
#include "AppStore.h"
#include "BusyIndicator.h"
#include "FileList.h"
#include "Focus.h"
#include "Look.h"
#include "MessageHolder.h"
#include "Navigation.h"
#include "OutcomeBanner.h"
#include "StatusMessage.h"
#include "Symbols.h"
#include "base/PlatformWords.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

// Fields are initialised in the order the header declares them, not the order written here. The
// body stack must stay declared before the locked holder and the scanning page, which take it as
// their parent.
AppDetail::AppDetail(AppStore& store, AppIcons* icons, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_dialog(new Navigation(this))
    , m_layout(new QVBoxLayout(this))
    , m_header(new AppHeader(icons, this))
    , m_headerDivider(Look::divider(this))
    , m_bannerDivider(Look::divider(this))
    , m_bodyStack(new QStackedWidget(this))
    , m_lockedHolder(MessageHolder::make(m_bodyStack))
    , m_scanningPage(new ProgressPage(QString(), m_bodyStack)) {
    setObjectName(QStringLiteral("detail"));
    setMinimumWidth(420);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_header);
    m_layout->addWidget(m_headerDivider);
    m_layout->addWidget(m_bannerDivider);
    // The stretch of 1 gives the body all the spare height, so the header, banner and dividers
    // keep their natural size.
    m_layout->addWidget(m_bodyStack, 1);

    // The first page added becomes the current one, so the empty locked holder is current until
    // updateDetail() below chooses a page.
    m_bodyStack->addWidget(m_lockedHolder);
    m_bodyStack->addWidget(m_scanningPage);
    // Creates the file list, the action bar and both rows, which stay null until here. It has to
    // come before the first drawing at the end of the constructor.
    buildFilesPage();
    m_dropPrompt =
        new StatusMessage(QStringLiteral("square.and.arrow.down"), tr("Choose an app to uninstall"),
                          tr("Select an app in the list, or drop one anywhere on this window. Brindlewick finds its "
                             "preferences, caches and other files so nothing is left behind."),
                          m_bodyStack);
    m_bodyStack->addWidget(m_dropPrompt);

    connect(&m_store, &AppStore::appsChanged, this, [this] {
        // Sizes arrive one by one; the detail is redrawn only when its own application changed.
        if (m_store.selectedApp() != m_shownApp)
            updateDetail();
    });
    connect(&m_store, &AppStore::selectionChanged, this, [this] {
        updateActionBar();
        updateDetail();
    });
    connect(&m_store, &AppStore::scanningChanged, this, &AppDetail::updateDetail);
    // New files change three things: the rows, the totals in the action bar, and the body, which
    // may have to leave the scanning page.
    connect(&m_store, &AppStore::relatedChanged, this, [this] {
        m_files->reload();
        updateActionBar();
        updateDetail();
    });
    // Only the ticks changed, so the rows are kept and just their check marks are refreshed,
    // unlike the reload above.
    connect(&m_store, &AppStore::checkedChanged, this, [this] {
        m_files->refreshChecks();
        updateActionBar();
    });
    connect(&m_store, &AppStore::outcomeChanged, this, &AppDetail::updateBanner);
    // Uninstall waits for what its manager would take along, and an open confirmation follows it.
    connect(&m_store, &AppStore::planChanged, this, [this] {
        updateActionBar();
        followPlan();
    });
    connect(&m_store, &AppStore::uninstallingChanged, this, &AppDetail::updateActionBar);
    connect(&m_store, &AppStore::uninstallProgressChanged, this, &AppDetail::updateUninstallProgress);
    connect(&m_store, &AppStore::runningChanged, this, [this] { updateRunningNotice(m_store.selectedApp()); });
    // The bar is updated first, so its action button is already disabled when the box opens, and
    // it is updated again when the flag drops.
    connect(m_dialog, &Navigation::confirmingChanged, this, [this] {
        updateActionBar();
        if (m_dialog->confirming())
            openConfirmation();
    });

    // Nothing has been drawn from the store yet, so each part is brought up to date once by hand.
    // The flag is set last: a banner for an outcome the store already holds is then built without
    // being announced or given the focus.
    m_files->reload();
    updateActionBar();
    updateDetail();
    updateUninstallProgress();
    m_built = true;
}

AppDetail::~AppDetail() = default;

void AppDetail::buildFilesPage() {
    m_filesPage = new QWidget(m_bodyStack);
    auto* files = new QVBoxLayout(m_filesPage);
    files->setContentsMargins(0, 0, 0, 0);
    files->setSpacing(0);
    // The list is handed ways to read and write the store instead of data of its own. The return
    // types are spelled out because a lambda would otherwise deduce a plain value and copy the
    // whole vector or set on each call.
    m_files = new FileList(FileListSource{[this]() -> const std::vector<FoundFile>& { return m_store.related(); },
                                          [this]() -> const LocationSet& { return m_store.checked(); },
                                          [this](LocationSet checked) { m_store.setChecked(std::move(checked)); }},
                           m_filesPage);
    files->addWidget(m_files, 1);
    files->addWidget(Look::divider(m_filesPage));
    buildRunningNotice(files);
    buildUninstallProgress(files);

    m_actionBar = new ActionBar(tr("Uninstall"), false, m_filesPage);
    files->addWidget(m_actionBar);
    // Builds the complete new set instead of a change to the old one: every related item's
    // location for true, an empty set for false.
    connect(m_actionBar, &ActionBar::selectAllRequested, this, [this](bool all) {
        LocationSet checked;
        if (all) {
            for (const FoundFile& item : m_store.related())
                checked.insert(item.url);
        }
        m_store.setChecked(checked);
    });
    // Only raises the flag; openConfirmation() runs from confirmingChanged. Code that raises it
    // through dialog() therefore gets the same box as a press.
    connect(m_actionBar, &ActionBar::actionTriggered, this, [this] { m_dialog->setConfirming(true); });
    m_bodyStack->addWidget(m_filesPage);
}

void AppDetail::buildRunningNotice(QVBoxLayout* files) {
    m_runningNotice = new QWidget(m_filesPage);
    m_runningNotice->setObjectName(QStringLiteral("runningNotice"));
    auto* notice = new QHBoxLayout(m_runningNotice);
    notice->setContentsMargins(16, 8, 16, 8);
    auto* warning = new QLabel(m_runningNotice);
    // The icon is as tall as a line of the pane's font, and is drawn for the screen's pixel ratio
    // so that it stays sharp. Both are read once, when the row is built.
    const int extent = QFontMetrics(font()).height();
    warning->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.triangle.fill"), extent,
                                       Symbols::named("orange"), devicePixelRatioF()));
    Accessibility::markDecorative(warning);
    m_runningText = new QLabel(m_runningNotice);
    m_runningText->setTextFormat(Qt::PlainText);
    m_quitButton = new QPushButton(m_runningNotice);
    // Return does not press this button even when it has the focus, unlike those of the action
    // bar; Space still does.
    m_quitButton->setAutoDefault(false);
    notice->addWidget(warning, 0, Qt::AlignVCenter);
    notice->addWidget(m_runningText, 0, Qt::AlignVCenter);
    notice->addStretch(1);
    notice->addWidget(m_quitButton, 0, Qt::AlignVCenter);
    files->addWidget(m_runningNotice);
    m_noticeDivider = Look::divider(m_filesPage);
    files->addWidget(m_noticeDivider);
    // The store asks and looks again off this thread; the notice follows its answer.
    connect(m_quitButton, &QPushButton::clicked, this, [this] { m_store.quitSelection(); });
}

void AppDetail::buildUninstallProgress(QVBoxLayout* files) {
    m_uninstallRow = new QWidget(m_filesPage);
    m_uninstallRow->setObjectName(QStringLiteral("uninstallProgress"));
    auto* row = new QHBoxLayout(m_uninstallRow);
    row->setContentsMargins(16, 8, 16, 8);
    m_uninstallText = new QLabel(m_uninstallRow);
    m_uninstallText->setTextFormat(Qt::PlainText);
    m_uninstallBusy = new BusyIndicator(BusyIndicator::Size::small, m_uninstallRow);
    m_uninstallBar = new QProgressBar(m_uninstallRow);
    // Matches the store's percentage, so updateUninstallProgress() can pass the value on unscaled.
    m_uninstallBar->setRange(0, 100);
    m_uninstallBar->setTextVisible(false);
    m_uninstallBar->setAccessibleName(tr("Removal progress"));
    m_cancelUninstallButton = new QPushButton(tr("Cancel"), m_uninstallRow);
    m_cancelUninstallButton->setAutoDefault(false);
    row->addWidget(m_uninstallBusy, 0, Qt::AlignVCenter);
    row->addWidget(m_uninstallText, 0, Qt::AlignVCenter);
    row->addWidget(m_uninstallBar, 1, Qt::AlignVCenter);
    // With the bar visible, its stretch of 1 takes the spare width and this spacer gets none. With
    // the bar hidden, the spacer takes that width and keeps Cancel at the right edge.
    row->addStretch(0);
    row->addWidget(m_cancelUninstallButton, 0, Qt::AlignVCenter);
    files->addWidget(m_uninstallRow);
    m_uninstallDivider = Look::divider(m_filesPage);
    files->addWidget(m_uninstallDivider);
    // The store passes the request on to the worker; the row goes once the manager was asked.
    connect(m_cancelUninstallButton, &QPushButton::clicked, this, [this] { m_store.cancelUninstall(); });
}

void AppDetail::updateUninstallProgress() {
    // While the manager removes the selection: its progress where it reports one, the turning
    // indicator where it does not, and Cancel.
    const bool shown = m_store.uninstallCancellable();
    // A negative value means there is no percentage to show. At 40 the bar stands at 40 and the
    // busy indicator is hidden; at -1 the bar is hidden and the indicator is shown.
    const int percent = m_store.uninstallPercent();
    if (shown) {
        // The selection may be empty here, in which case both names are empty too. An empty
        // manager name also selects the shorter sentence without "with".
        const std::optional<AppInfo> app = m_store.selectedApp();
        const QString manager = app ? AppSources::managerName(*app) : QString();
        const QString name = app ? app->name : QString();
        m_uninstallText->setText(manager.isEmpty() ? tr("Removing %1…").arg(name)
                                                   : tr("Removing %1 with %2…").arg(name, manager));
        m_uninstallBar->setValue(std::max(percent, 0));
    }
    m_uninstallBar->setVisible(shown && percent >= 0);
    m_uninstallBusy->setVisible(shown && percent < 0);
    m_uninstallRow->setVisible(shown);
    m_uninstallDivider->setVisible(shown);
}

QString AppDetail::countPhrase(int count) {
    // The singular is a string of its own because %n without a loaded translation only inserts the
    // number, which would give "1 items". Zero gives "0 items".
    return count == 1 ? tr("1 item") : tr("%n items", nullptr, count);
}

QString AppDetail::confirmationTitle(int count, const QString& appName) {
    // Both values go into one arg() call, which fills the places in a single pass. Chained calls
    // would also replace a "%2" that happened to be part of an inserted text.
    return tr("Move %1 and %2 to the Trash?").arg(countPhrase(count), appName);
}

QString AppDetail::trashConfirmationTitle(int ticked, bool appTicked, const QString& appName) {
    if (!appTicked)
        return confirmationTitle(ticked, appName);
    // The ticked application is the only item, so there are no others to count.
    if (ticked <= 1)
        return tr("Move %1 to the Trash?").arg(appName);
    // The application is named in the title, so it is taken off the count: 4 ticked items read as
    // "3 items and" the name.
    return confirmationTitle(ticked - 1, appName);
}

QString AppDetail::managedConfirmationTitle(int count, const QString& appName) {
    // With a count of 1 the application goes alone; with 4 the title names it and speaks of 3
    // items for the Trash.
    if (count <= 1)
        return tr("Uninstall %1?").arg(appName);
    return tr("Uninstall %1 and move %2 to the Trash?").arg(appName, countPhrase(count - 1));
}

QString AppDetail::managedConfirmationText(int files, const AppInfo& app, const std::optional<AppSources::Plan>& plan) {
    QStringList sentences;
    sentences << tr("%1 will be removed by %2. It cannot be put back from the Trash, but it can be installed again.")
                     .arg(app.name, AppSources::managerName(app));
    // There are three cases. Without a plan the text gives a general warning; a plan with extra
    // packages lists them, so "a" and "b" end the sentence as "a, b."; a plan without any adds
    // nothing.
    if (!plan)
        sentences << tr("Other packages that depend on it may be removed with it.");
    else if (!plan->alsoRemoved.isEmpty())
        sentences << (plan->alsoRemoved.size() == 1 ? tr("This package will be removed with it: ")
                                                    : tr("These packages will be removed with it: ")) +
                         plan->alsoRemoved.join(QStringLiteral(", ")) + QStringLiteral(".");
    // With no other items ticked, the Trash is not mentioned here at all.
    if (files > 0)
        sentences << (files == 1
                          ? tr("1 item will be moved to the Trash once it is gone; you can put them back until "
                               "you empty it.")
                          : tr("%n items will be moved to the Trash once it is gone; you can put them back until "
                               "you empty it.",
                               nullptr, files));
    return sentences.join(QLatin1Char(' '));
}

AppDetail::Body AppDetail::body() const {
    // Worked out from the page on display instead of being stored, so the answer cannot drift from
    // what the user sees.
    QWidget* page = m_bodyStack->currentWidget();
    if (page == m_lockedHolder)
        return Body::locked;
    if (page == m_scanningPage)
        return Body::scanning;
    if (page == m_filesPage)
        return Body::files;
    return page == m_dropPrompt ? Body::dropPrompt : Body::none;
}

void AppDetail::updateDetail() {
    const std::optional<AppInfo> app = m_store.selectedApp();
    // Remembered before anything is drawn, since the appsChanged handler compares the store's
    // selection with this copy to decide whether to redraw.
    m_shownApp = app;
    m_header->setVisible(app.has_value());
    m_headerDivider->setVisible(app.has_value());
    // Comes before the early return because an outcome can be there without a selection; the
    // banner then stands above the prompt.
    updateBanner();
    if (!app) {
        m_bodyStack->setCurrentWidget(m_dropPrompt);
        return;
    }
    m_header->setApp(*app);
    // Tested before scanning, so a protected application shows its lock message even while the
    // store is looking for files.
    if (app->isProtected()) {
        const QString title = tr("%1 is protected").arg(app->name);
        // The message is rebuilt only when its title differs, so repeated redraws for the same
        // application keep the same widget.
        if (!m_locked || m_locked->title() != title)
            MessageHolder::replace(
                m_lockedHolder, m_locked,
                new StatusMessage(QStringLiteral("lock"), title,
                                  PlatformWords::say(tr("Apps that are part of macOS cannot be removed.")),
                                  m_lockedHolder));
        m_bodyStack->setCurrentWidget(m_lockedHolder);
    } else if (m_store.scanning()) {
        m_scanningPage->setCaption(tr("Looking for files that belong to %1…").arg(app->name));
        m_bodyStack->setCurrentWidget(m_scanningPage);
    } else {
        // The notice is set before the page is brought to the front, so the page does not appear
        // with the previous application's notice.
        updateRunningNotice(app);
        m_bodyStack->setCurrentWidget(m_filesPage);
    }
}

void AppDetail::updateRunningNotice(const std::optional<AppInfo>& app) {
    // As the store last found it: looking means walking every process, which never happens here.
    const bool running = app && !app->isProtected() && m_store.running().value_or(false);
    if (running) {
        m_runningText->setText(tr("%1 is open. Quit it before uninstalling.").arg(app->name));
        m_quitButton->setText(tr("Quit %1").arg(app->name));
        // Asked once; the answer comes with the next look.
        m_quitButton->setEnabled(!m_store.quitting());
    }
    m_runningNotice->setVisible(running);
    m_noticeDivider->setVisible(running);
}

void AppDetail::showEvent(QShowEvent* event) {
    // The user may have started or quit the application while another screen was shown.
    m_store.checkRunning();
    QWidget::showEvent(event);
}

void AppDetail::updateBanner() {
    const std::optional<Outcome>& outcome = m_store.outcome();
    // Set before the early return below, so the divider follows the outcome on every call.
    m_bannerDivider->setVisible(outcome.has_value());
    // Redrawn with the detail, but rebuilt only when the outcome itself changed.
    if (outcome == m_bannerOutcome && (m_banner != nullptr) == outcome.has_value())
        return;
    m_bannerOutcome = outcome;
    delete m_banner;
    m_banner = nullptr;
    // Leaves before the focus flag is read, so clearing an old outcome does not use up the flag
    // meant for the next banner.
    if (!outcome)
        return;
    // Reads the flag and resets it in one step: one confirmed uninstall moves the focus to one
    // banner at most.
    const bool focusBanner = std::exchange(m_focusBanner, false);
    auto* banner = new OutcomeBanner(*outcome, this, true);
    connect(banner, &OutcomeBanner::putBackRequested, this, [this, banner] {
        // Put Back may be absent from the banner. Where it exists, it is disabled before the store
        // is asked, so a second press cannot send the request again.
        if (banner->putBackButton() != nullptr)
            banner->putBackButton()->setEnabled(false);
        m_store.putBackLastUninstall();
    });
    m_banner = banner;
    // Above the body: after the header and its divider.
    m_layout->insertWidget(m_layout->indexOf(m_bannerDivider), m_banner);
    // Makes the banner visible now, before the tab order is worked out and the focus possibly
    // moved to it.
    m_banner->show();
    // Tab reaches it where it is drawn, above the files; the user's uninstall moves the focus to it.
    Focus::orderChain(Focus::chainRoot(this));
    if (m_built) {
        banner->announce();
        if (focusBanner)
            banner->focusTarget()->setFocus(Qt::OtherFocusReason);
    }
}

void AppDetail::updateActionBar() {
    const LocationSet& checked = m_store.checked();
    std::int64_t selectedSize = 0;
    // Adds up the sizes of the ticked files only: with files of 10, 20 and 30 bytes and the first
    // and last ticked, the total is 40.
    for (const FoundFile& item : m_store.related()) {
        if (checked.contains(item.url))
            selectedSize += item.size;
    }
    // From the press, through the confirmation, until the outcome is shown; and while the manager of
    // a ticked application has not yet said what it would remove with it.
    const std::optional<AppInfo> app = m_store.selectedApp();
    // An unmanaged application, or a managed one left unticked, needs no plan and never waits
    // here. A plan that says removal is impossible also ends the wait, so the button can be
    // pressed and openConfirmation() can explain the problem.
    const bool planPending = app && app->isManaged() && checked.contains(app->url) && !m_store.plan();
    m_actionBar->setBusy(m_dialog->confirming() || m_store.uninstallingSelection() || planPending);
    m_actionBar->setCounts(static_cast<int>(checked.size()), selectedSize, static_cast<int>(m_store.related().size()));
}

void AppDetail::followPlan() {
    // A confirmation opened before the plan came (or before it changed) says what goes now.
    const std::optional<AppInfo> app = m_store.selectedApp();
    // The text of an open box depends on the plan only when the manager is to remove the
    // application, so in the other cases there is nothing to update.
    if (m_confirmation == nullptr || !app || !app->isManaged() || !m_store.checked().contains(app->url))
        return;
    const std::optional<AppSources::Plan>& plan = m_store.plan();
    if (plan && !plan->possible) {
        // Runs the finished handler at once, which clears m_confirmation and lowers the flag
        // without uninstalling. The pointer must not be used after this, hence the return.
        m_confirmation->reject();
        return;
    }
    // The application is known to be ticked at this point, so one is subtracted to leave the
    // number of other items.
    m_confirmation->setInformativeText(
        managedConfirmationText(static_cast<int>(m_store.checked().size()) - 1, *app, plan));
    // Nothing is confirmed before it is known what goes.
    for (QAbstractButton* button : m_confirmation->buttons()) {
        // The button is found by its role, as openConfirmation() keeps no pointer to it. Cancel
        // has another role and stays enabled; a plan that is withdrawn disables the accept button
        // again.
        if (m_confirmation->buttonRole(button) == QMessageBox::AcceptRole)
            button->setEnabled(plan.has_value());
    }
}

void AppDetail::openConfirmation() {
    const std::optional<AppInfo> app = m_store.selectedApp();
    // A box that is already open is left alone. Without a selection the flag is lowered again, as
    // no box would come to lower it and the action bar would stay busy.
    if (m_confirmation || !app) {
        if (!app)
            m_dialog->setConfirming(false);
        return;
    }
    m_confirmation = new QMessageBox(this);
    m_confirmation->setIcon(QMessageBox::Warning);
    m_confirmation->setWindowTitle(QStringLiteral("Brindlewick"));
    // Counts every ticked item, including the application when it is ticked; the titles and texts
    // below subtract it where they name it separately.
    const int count = static_cast<int>(m_store.checked().size());
    const bool byManager = app->isManaged() && m_store.checked().contains(app->url);
    const std::optional<AppSources::Plan>& plan = m_store.plan();
    if (byManager && plan && !plan->possible) {
        // Nothing would happen: say what is missing instead of failing after a confirmation.
        m_confirmation->setIcon(QMessageBox::Information);
        m_confirmation->setText(tr("%1 cannot be uninstalled from here").arg(app->name));
        m_confirmation->setInformativeText(plan->problem + QLatin1Char(' ') +
                                           tr("Untick the application to move only its files to the Trash."));
        m_confirmation->addButton(QMessageBox::Ok);
        m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
        // Nothing can be confirmed in this box, so closing it only forgets the pointer and frees
        // the action bar.
        connect(m_confirmation, &QMessageBox::finished, this, [this] {
            m_confirmation = nullptr;
            m_dialog->setConfirming(false);
        });
        // open() returns at once instead of waiting for an answer; the result arrives through
        // finished.
        m_confirmation->open();
        return;
    }
    // A managed application left unticked stays installed; only its files move.
    const QString title = byManager ? managedConfirmationTitle(count, app->name)
                          : app->isManaged()
                              ? tr("Move %1 of %2 to the Trash?").arg(countPhrase(count), app->name)
                              : trashConfirmationTitle(count, m_store.checked().contains(app->url), app->name);
    m_confirmation->setText(title);
    m_confirmation->setInformativeText(byManager
                                           ? managedConfirmationText(count - 1, *app, plan)
                                           : tr("You can put everything back from the Trash until you empty it."));
    QPushButton* move =
        m_confirmation->addButton(byManager ? tr("Uninstall") : tr("Move to Trash"), QMessageBox::AcceptRole);
    QPushButton* cancel = m_confirmation->addButton(tr("Cancel"), QMessageBox::RejectRole);
    // Like the Trash's confirmation: Return keeps everything; removing takes a deliberate choice.
    m_confirmation->setDefaultButton(cancel);
    // Escape and closing the window count as Cancel, so neither can start a removal.
    m_confirmation->setEscapeButton(cancel);
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    // Without a plan the box opens with Uninstall disabled, and followPlan() enables it when the
    // plan arrives.
    if (byManager)
        move->setEnabled(plan.has_value());
    connect(m_confirmation, &QMessageBox::finished, this, [this, move] {
        // The pressed button is read while the pointer is still set. The pointer is then cleared
        // before the store is called, so a signal from the store during uninstall() finds no open
        // box to update.
        const bool confirmed = m_confirmation->clickedButton() == move;
        m_confirmation = nullptr;
        // The uninstall starts before the flag drops, so the button never comes back in between.
        m_focusBanner = confirmed;
        if (confirmed)
            m_store.uninstall();
        m_dialog->setConfirming(false);
    });
    m_confirmation->open();
}
