/*
 * Shows one category of the cleanup store: a blurb, the banner of the last outcome if there is
 * one, and a stack of pages from which refresh() picks by the category's record. Presses go to the
 * store as requests, and its signals bring the results back through refresh(), showProgress() and
 * updateBusy(). Emptying the Trash and the Delete key first raise the confirming flag of m_dialog,
 * whose change signal opens the message box; the other categories' button removes at once.
 * m_focusBanner remembers such a press until the outcome arrives, so that its banner takes the
 * keyboard focus.
 */
#include "CategoryView.h"

#include "ActionBar.h"
#include "FileList.h"
#include "Focus.h"
#include "FullDiskAccessNotice.h"
#include "Look.h"
#include "Navigation.h"
#include "OutcomeBanner.h"
#include "SettingsStore.h"
#include "StatusMessage.h"
#include "Symbols.h"
#include "base/Format.h"
#include "base/PlatformWords.h"
#include "cleanup/CleanupScanner.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// No copy is taken here: each call looks up the record again and returns its items or ticks by
// reference. The store is captured by reference and must outlive the list.
FileListSource sourceFor(CleanupStore& store, CleanCategory category) {
    return FileListSource{
        [&store, category]() -> const std::vector<FoundFile>& { return store.record(category).items; },
        [&store, category]() -> const LocationSet& { return store.record(category).checked; },
        [&store, category](LocationSet checked) { store.setChecked(category, std::move(checked)); },
    };
}

QString emptyingText(const CleanupStore::EmptyingCounts& counts) {
    // The plural count of translate() is an int, so a larger 64-bit count is capped rather than
    // wrapped.
    const int files = static_cast<int>(std::min<std::int64_t>(counts.entries, std::numeric_limits<int>::max()));
    const QString bytes = Format::bytes(counts.bytes) + QStringLiteral(" / ") + Format::bytes(counts.totalBytes);
    if (counts.cancelling)
        return QCoreApplication::translate("CategoryView", "Stopping after the current item… %n file(s) deleted, %1",
                                           nullptr, files)
            .arg(bytes);
    return QCoreApplication::translate("CategoryView", "Deleting… %n file(s) deleted, %1", nullptr, files).arg(bytes);
}

QWidget* emptyingRow(CleanupStore& store, QWidget* parent) {
    // While the Trash empties: what is gone so far, and Cancel, which stops once the item being
    // deleted is done. Shown only then.
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("emptyingRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 8, 16, 8);
    auto* text = new QLabel(row);
    text->setObjectName(QStringLiteral("emptyingText"));
    text->setTextFormat(Qt::PlainText);
    auto* bar = new QProgressBar(row);
    bar->setObjectName(QStringLiteral("emptyingBar"));
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    bar->setAccessibleName(QCoreApplication::translate("CategoryView", "Emptying the Trash"));
    auto* cancel = new QPushButton(QCoreApplication::translate("CategoryView", "Cancel"), row);
    cancel->setObjectName(QStringLiteral("cancelEmptying"));
    layout->addWidget(text, 0, Qt::AlignVCenter);
    layout->addWidget(bar, 1, Qt::AlignVCenter);
    layout->addWidget(cancel, 0, Qt::AlignVCenter);
    row->setVisible(false);
    QObject::connect(cancel, &QPushButton::clicked, row, [&store] { store.cancelEmptying(); });
    // The row is the context object: the connection ends when it is deleted, so the captured child
    // widgets are not touched afterwards.
    QObject::connect(&store, &CleanupStore::emptyingProgressChanged, row, [&store, row, text, bar, cancel] {
        const std::optional<CleanupStore::EmptyingCounts> counts = store.emptyingProgress();
        row->setVisible(counts.has_value());
        if (!counts)
            return;
        text->setText(emptyingText(*counts));
        // Bytes measure the progress; items stand in when the total is zero bytes, as with empty
        // files, and with no items either it is 0. 300 of 1200 bytes gives 0.25, bar value 250.
        // The clamp keeps the bar at 1000 if the count outgrows its total.
        const double done = counts->totalBytes > 0   ? double(counts->bytes) / double(counts->totalBytes)
                            : counts->totalItems > 0 ? double(counts->items) / double(counts->totalItems)
                                                     : 0.0;
        bar->setValue(static_cast<int>(std::clamp(done, 0.0, 1.0) * 1000));
        cancel->setEnabled(!counts->cancelling);
    });
    return row;
}

} // namespace

// Builds all pages at once and lets refresh() switch between them. No scan starts here: that waits
// for showEvent(), so a category whose screen is not opened is not scanned by it.
CategoryView::CategoryView(CleanupStore& store, CleanCategory category, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_category(category)
    , m_dialog(new Navigation(this))
    , m_column(new QVBoxLayout(this))
    , m_blurb(new QLabel(this))
    , m_pages(new QStackedWidget(this))
    , m_progress(new ProgressPage(tr("Scanning %1…").arg(category.title().toLower()), m_pages))
    , m_locked(
          new StatusMessage(QStringLiteral("lock"), tr("The Trash is not readable"),
                            PlatformWords::say(tr("macOS only lets apps with Full Disk Access look inside the Trash. "
                                                  "Turn it on for Brindlewick in System Settings, then scan again.")),
                            m_pages))
    , m_list(new FileList(sourceFor(store, category), m_pages))
    , m_bar(new ActionBar(category == CleanCategory::trash    ? tr("Empty Trash")
                          : category == CleanCategory::system ? tr("Remove") // the system's own tools remove these
                                                              : tr("Move to Trash"),
                          category == CleanCategory::trash, m_pages))
    , m_empty(new StatusMessage(QStringLiteral("checkmark.circle"), tr("Nothing to clean here"),
                                category == CleanCategory::system
                                    ? tr("Nothing of the system's own was found.")
                                    : tr("No %1 were found.").arg(category.title().toLower()),
                                m_pages))
    , m_cancelled(new StatusMessage(QStringLiteral("magnifyingglass"), tr("Scan cancelled"),
                                    tr("Nothing was changed. Scan again to see what can be cleaned."), m_pages))
    , m_scanAgain(new QAction(Symbols::icon(QStringLiteral("arrow.clockwise")), tr("Scan Again"), this))
    , m_cancelScan(new QAction(tr("Cancel Scan"), this))
    , m_moveToTrash(new QAction(category == CleanCategory::trash ? tr("Empty Trash…") : tr("Move to Trash…"), this)) {
    setWindowTitle(category.title());
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_blurb->setWordWrap(true);
    m_blurb->setTextFormat(Qt::PlainText);
    Look::makeSecondary(m_blurb);
    auto* blurbBox = new QWidget(this);
    auto* blurbLayout = new QVBoxLayout(blurbBox);
    blurbLayout->setContentsMargins(16, 16, 16, 16);
    blurbLayout->addWidget(m_blurb);
    m_column->addWidget(blurbBox);
    m_column->addWidget(Look::divider(this));
    m_column->addWidget(m_pages, 1);

    // The pages, in the order of Content.
    m_pages->addWidget(m_progress);

    auto* open = new QPushButton(PlatformWords::say(tr("Open Privacy Settings")), m_locked);
    connect(open, &QPushButton::clicked, this, &FullDiskAccessNotice::openSettings);
    m_locked->actions()->addWidget(open);
    m_pages->addWidget(m_locked);

    auto* listPage = new QWidget(m_pages);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    listColumn->addWidget(m_list, 1);
    listColumn->addWidget(Look::divider(listPage));
    if (category == CleanCategory::trash)
        listColumn->addWidget(emptyingRow(m_store, listPage));
    listColumn->addWidget(m_bar);
    m_pages->addWidget(listPage);
    m_pages->addWidget(m_empty);
    auto* rescan = new QPushButton(tr("Scan Again"), m_cancelled);
    connect(rescan, &QPushButton::clicked, this, [this] { m_store.scan(m_category); });
    m_cancelled->actions()->addWidget(rescan);
    m_pages->addWidget(m_cancelled);

    m_scanAgain->setToolTip(tr("Scan this category again"));
    m_scanAgain->setObjectName(QStringLiteral("scanAgain"));
    m_scanAgain->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    connect(m_scanAgain, &QAction::triggered, this, [this] { m_store.scan(m_category); });
    addAction(m_scanAgain);
    // In the window's menus and on their keys, not in the toolbar: the progress page and the action
    // bar show them.
    m_cancelScan->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_cancelScan, &QAction::triggered, this, [this] { m_store.cancel(m_category); });
    // The key removes files, so it always asks first, even where the button does not.
    m_moveToTrash->setShortcut(QKeySequence(Qt::Key_Delete));
    // BrindlewickApp::fillScreenMenus() reads this property to put the action under Edit; the
    // other two, without it, go under View. It finds them as children of this view.
    m_moveToTrash->setProperty("menu", QStringLiteral("edit"));
    connect(m_moveToTrash, &QAction::triggered, this, [this] {
        // The key follows the button's state and needs the list page in front, so during a scan,
        // for one, it does nothing.
        if (m_bar->actionButton()->isEnabled() && content() == Content::list) {
            m_focusBanner = true;
            m_dialog->setConfirming(true);
        }
    });

    connect(m_bar, &ActionBar::selectAllRequested, this, [this](bool all) { m_list->fileModel()->setAllChecked(all); });
    if (category == CleanCategory::trash) {
        m_bar->addSecondAction(tr("Put Back"));
        connect(m_bar, &ActionBar::secondActionTriggered, this, [this] {
            std::vector<Path> ticked;
            for (const FoundFile& item : state().items) {
                if (state().checked.contains(item.url))
                    ticked.push_back(item.url);
            }
            m_store.putBack(m_category, ticked);
        });
    }
    // There is no category to test here: a put-back concerns the whole store, and holds both the
    // Trash's bar and the Put Back button in this view's banner.
    connect(&m_store, &CleanupStore::puttingBackChanged, this, &CategoryView::updateBusy);
    connect(m_bar, &ActionBar::actionTriggered, this, [this] {
        // The pressed button goes while the removal runs: the outcome takes the focus.
        m_focusBanner = true;
        if (m_category == CleanCategory::trash)
            m_dialog->setConfirming(true);
        else
            m_store.remove(m_category);
    });
    // The flag alone opens and closes the box, so the button, the key and a flag dropped from
    // elsewhere share one path. The bar turns busy before the box opens. Closing the box this way
    // counts as Cancel, since its removal button was not clicked.
    connect(m_dialog, &Navigation::confirmingChanged, this, [this] {
        updateBusy();
        if (m_dialog->confirming())
            showConfirmation();
        else if (m_confirmation != nullptr)
            m_confirmation->close();
    });
    connect(&m_store, &CleanupStore::removingChanged, this, [this](CleanCategory changed) {
        if (changed == m_category)
            updateBusy();
    });
    connect(&m_store, &CleanupStore::stateChanged, this, [this](CleanCategory changed, bool itemsChanged) {
        if (changed == m_category)
            refresh(itemsChanged);
    });
    connect(&m_store, &CleanupStore::progressChanged, this, [this](CleanCategory changed) {
        if (changed == m_category)
            showProgress();
    });
    connect(m_progress, &ProgressPage::cancelRequested, this, [this] { m_store.cancel(m_category); });
    // The blurb may name a threshold from the settings: read afresh when one changes.
    connect(&SettingsStore::shared(), &SettingsStore::changed, this, [this] { m_blurb->setText(m_category.blurb()); });
    // The list was just built from the store: nothing to repaint yet.
    refresh(false, true);
    // Set only after the first refresh(), so an outcome already in the store when the view is
    // built is shown but neither announced nor focused.
    m_built = true;
}

// The stack's index is the enum's value, with progress at 0 and list at 2. A page added or moved
// in the constructor needs the same change in Content.
CategoryView::Content CategoryView::content() const {
    return static_cast<Content>(m_pages->currentIndex());
}

QString CategoryView::confirmationTitle(std::size_t count) {
    return count == 1 ? tr("Permanently delete 1 item from the Trash?")
                      : tr("Permanently delete %n items from the Trash?", nullptr, static_cast<int>(count));
}

QString CategoryView::confirmationMessage(std::int64_t bytes) {
    return tr("This frees %1 and cannot be undone.").arg(Format::bytes(bytes));
}

QString CategoryView::moveConfirmationTitle(std::size_t count) {
    // The singular spelled out, so that it reads right without a translation loaded.
    return count == 1 ? tr("Move 1 item to the Trash?")
                      : tr("Move %n items to the Trash?", nullptr, static_cast<int>(count));
}

// Starts the first scan when the screen is first seen. A finished scan, or one this view has
// already seen, is not repeated, so returning to the screen does not restart a scan the user
// cancelled.
void CategoryView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!state().scanned && !m_scanSeen)
        m_store.scan(m_category);
}

// Brings the whole view in line with the record. With itemsChanged the list reloads its rows;
// otherwise it only redraws its ticks, unless listCurrent says that it is already up to date. The
// list must come before the bar, which takes its byte count from the list's model.
void CategoryView::refresh(bool itemsChanged, bool listCurrent) {
    const CleanupStore::State& current = state();
    // The blurb may hold a threshold from the settings: read afresh each time.
    if (const QString blurb = m_category.blurb(); blurb != m_blurb->text())
        m_blurb->setText(blurb);

    if (current.outcome != m_shownOutcome) {
        // The banner is a child of the block and goes with it. Both pointers are cleared at once
        // because updateBusy() tests m_banner before using it.
        delete m_bannerBlock;
        m_bannerBlock = nullptr;
        m_banner = nullptr;
        m_shownOutcome = current.outcome;
        if (current.outcome) {
            m_bannerBlock = new QWidget(this);
            auto* column = new QVBoxLayout(m_bannerBlock);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(0);
            m_banner = new OutcomeBanner(*current.outcome, m_bannerBlock, true);
            // Exactly what this outcome's removal moved, and nothing else.
            connect(m_banner, &OutcomeBanner::putBackRequested, this,
                    [this, items = current.outcome->trashed] { m_store.putBack(m_category, items); });
            column->addWidget(m_banner);
            column->addWidget(Look::divider(m_bannerBlock));
            // Index 2 follows the blurb box and its divider, which puts the banner right above the
            // pages. It depends on the order in which the constructor fills the column.
            m_column->insertWidget(2, m_bannerBlock);
            // A layout shows a new child only on the next turn of the event loop; show it now so the
            // banner and the content it sits above change in one step.
            m_bannerBlock->show();
            // Tab reaches it where it is drawn: above the list.
            Focus::orderChain(Focus::chainRoot(this));
            if (m_built) {
                m_banner->announce();
                if (m_focusBanner)
                    m_banner->focusTarget()->setFocus(Qt::OtherFocusReason);
            }
        }
        // One press is good for one change of outcome; a later one does not take the focus without
        // a new press.
        m_focusBanner = false;
    }

    // Tells apart the two cases without a result: no scan seen yet shows the progress page until
    // showEvent() starts one, while a scan seen and ended without a result was cancelled.
    m_scanSeen = m_scanSeen || current.scanning;
    Content page = Content::empty;
    // The order of the tests decides. A running scan hides the items of an earlier one, and the
    // unreadable Trash is tested before the items, so that it is not reported as having nothing to
    // clean. A finished scan with three items gives the list; once the record holds none, the
    // empty page.
    if (current.scanning)
        page = Content::progress;
    else if (!current.scanned)
        page = m_scanSeen ? Content::cancelled : Content::progress;
    else if (m_category == CleanCategory::trash && !CleanupScanner::canReadTrash())
        page = Content::locked;
    else if (!current.items.empty())
        page = Content::list;
    m_pages->setCurrentIndex(static_cast<int>(page));
    showProgress();

    if (itemsChanged)
        m_list->reload();
    else if (!listCurrent)
        m_list->refreshChecks();
    updateBusy();
    // The list counts the ticked bytes as it repaints its ticks: the same sum as the record's checkedSize().
    m_bar->setCounts(static_cast<int>(current.checked.size()), m_list->fileModel()->checkedSize(),
                     static_cast<int>(current.items.size()));
    // updateBusy() copied the button's state before setCounts() ran, so it is read again with the
    // new counts in place.
    m_moveToTrash->setEnabled(m_bar->actionButton()->isEnabled());
    // The two are opposites: F5 and Ctrl+R work only between scans, Escape only during one.
    m_scanAgain->setEnabled(!current.scanning);
    m_cancelScan->setEnabled(current.scanning);
}

void CategoryView::showProgress() {
    // A scan not yet started, or one just started, has counted nothing: the line stays hidden.
    const CleanupStore::Counts counts = m_store.progress(m_category);
    m_progress->setDetail(ProgressPage::countsText(counts.files, counts.bytes));
    // The progress page also shows before the first scan has started, when there is nothing to
    // cancel yet.
    m_progress->setCancellable(state().scanning);
}

void CategoryView::updateBusy() {
    // From the press (and through the Trash's confirmation) until the outcome is shown.
    const bool puttingBack = m_store.isPuttingBack();
    // Any one of three causes keeps the bar busy: an open question, a removal in this category or,
    // for the Trash alone, a put-back, even one asked for in another category.
    m_bar->setBusy(m_dialog->confirming() || m_store.isRemoving(m_category) ||
                   (m_category == CleanCategory::trash && puttingBack));
    m_moveToTrash->setEnabled(m_bar->actionButton()->isEnabled());
    if (m_banner != nullptr && m_banner->putBackButton() != nullptr)
        m_banner->putBackButton()->setEnabled(!puttingBack);
}

// Asks without blocking: open() returns at once and the answer arrives in the finished handler. A
// call while the box is open only raises it.
void CategoryView::showConfirmation() {
    if (m_confirmation != nullptr) {
        m_confirmation->raise();
        return;
    }
    const CleanupStore::State& current = state();
    m_confirmation = new QMessageBox(this);
    m_confirmation->setIcon(QMessageBox::Warning);
    m_confirmation->setWindowTitle(m_category.title());
    const bool trash = m_category == CleanCategory::trash;
    m_confirmation->setText(trash ? confirmationTitle(current.checked.size())
                                  : moveConfirmationTitle(current.checked.size()));
    m_confirmation->setInformativeText(trash ? confirmationMessage(current.checkedSize())
                                             : tr("You can put them back from the Trash until you empty it."));
    QPushButton* empty = trash ? m_confirmation->addButton(tr("Empty Trash"), QMessageBox::DestructiveRole)
                               : m_confirmation->addButton(tr("Move to Trash"), QMessageBox::AcceptRole);
    QPushButton* cancel = m_confirmation->addButton(tr("Cancel"), QMessageBox::RejectRole);
    // Enter and Escape both mean Cancel, so pressing Delete and then Enter out of habit removes
    // nothing.
    m_confirmation->setDefaultButton(cancel);
    m_confirmation->setEscapeButton(cancel);
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_confirmation, &QMessageBox::finished, this, [this, empty] {
        const bool confirmed = m_confirmation->clickedButton() == empty;
        // Cleared before the flag drops below, because the confirmingChanged handler closes
        // whatever box it still finds here. The answer is read first, while the pointer is valid.
        m_confirmation = nullptr;
        // The removal starts before the flag drops, so the button never comes back in between.
        if (confirmed) {
            if (m_category == CleanCategory::trash)
                m_store.emptyTrash();
            else
                m_store.remove(m_category);
        } else {
            // No outcome will follow a refusal. Left set, the flag would let some later outcome,
            // such as a put-back's, pull the focus to its banner.
            m_focusBanner = false;
        }
        // The flag is already down when its own change closed the box.
        if (m_dialog->confirming())
            m_dialog->setConfirming(false);
    });
    m_confirmation->open();
}
