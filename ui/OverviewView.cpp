/*
 * Builds the overview page: the disk's free space, the scan controls and a clickable row for each
 * cleanup category, in two groups. The page keeps no scan results of its own: buttons and
 * shortcuts call into the CleanupStore, whose signals lead back to refresh, refreshVolume and
 * refreshStatus, and these read its current state. m_rows, indexed by category, ties the two
 * halves together, so the constructor has to fill it before the first refresh walks through it. A
 * press on a row leaves the page through the open callback.
 */
#include "OverviewView.h"

#include "BusyIndicator.h"
#include "Focus.h"
#include "FullDiskAccessNotice.h"
#include "Look.h"
#include "ProgressPage.h"
#include "SettingsStore.h"
#include "Symbols.h"
#include "base/Format.h"
#include "base/PlatformWords.h"
#include "cleanup/CleanupLocations.h"
#include "cleanup/CleanupScanner.h"
#include "fs/Volumes.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOption>
#include <QVBoxLayout>

// One category on the overview: a flat button whose whole area opens the category.
class OverviewRow final : public QAbstractButton {
public:
    OverviewRow(CleanCategory category, QWidget* parent)
        : QAbstractButton(parent)
        , m_category(category)
        , m_busy(new BusyIndicator(BusyIndicator::Size::small, this))
        , m_status(new QLabel(this)) {
        setAccessibleName(category.title());
        setAccessibleDescription(category.blurb());
        m_status->setObjectName(QStringLiteral("status"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(12);

        const QFont title3 = Look::font(Look::TextStyle::title3, font());
        const int extent = QFontMetrics(title3).height();
        auto* image = new Symbols::Label(category.symbol(), extent, &Look::accent, this);
        // A fixed width for symbols of differing shapes, so that the titles start at the same
        // place in every row.
        image->setFixedWidth(28);
        image->setAlignment(Qt::AlignCenter);
        row->addWidget(image);

        auto* column = new QVBoxLayout;
        column->setSpacing(2);
        auto* title = new QLabel(category.title(), this);
        title->setObjectName(QStringLiteral("title"));
        column->addWidget(title);
        QLabel* blurb = Look::label(category.blurb(), Look::TextStyle::caption, QFont::Normal, this);
        blurb->setObjectName(QStringLiteral("blurb"));
        blurb->setWordWrap(true);
        // Room for two lines and 2 pixels to spare: with a line spacing of 15 the limit is 32. A
        // longer blurb is cut off there rather than making the row taller.
        blurb->setMaximumHeight(QFontMetrics(blurb->font()).lineSpacing() * 2 + 2);
        Look::makeSecondary(blurb);
        column->addWidget(blurb);
        row->addLayout(column, 1);
        row->addSpacing(12);
        row->addWidget(m_busy);
        row->addWidget(m_status);

        const int small = QFontMetrics(Look::font(Look::TextStyle::caption, font())).height();
        auto* chevron = new Symbols::Label(QStringLiteral("chevron.right"), small, &Look::tertiary, this);
        row->addWidget(chevron);
        // Presses and hovering have to reach the row itself, wherever the pointer is on it. The
        // search covers the labels that exist at this moment, so a label added to the row must be
        // created above this loop.
        for (QLabel* label : findChildren<QLabel*>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_busy->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Chooses what stands at the row's end, the first match winning: the busy indicator while
    // scanning, "No access" for a locked Trash, "Clean" for a scan that found nothing, else the
    // total size. A category not scanned yet matches none of these and shows nothing. Two items of
    // 300 and 200 bytes give the text for 500.
    void showState(const CleanupStore::State& state, bool trashLocked) {
        m_busy->setVisible(state.scanning);
        QString text;
        bool primary = false;
        if (!state.scanning) {
            if (trashLocked) {
                text = QCoreApplication::translate("OverviewView", "No access");
            } else if (state.scanned) {
                if (state.items.empty()) {
                    text = QCoreApplication::translate("OverviewView", "Clean");
                } else {
                    std::int64_t total = 0;
                    for (const FoundFile& item : state.items)
                        total += item.size;
                    text = Format::bytes(total);
                    primary = true;
                }
            }
        }
        m_status->setText(text);
        // A hidden label takes no room in the layout, so an empty status leaves no gap before the
        // chevron.
        m_status->setVisible(!text.isEmpty());
        // Read as drawn: the title, the size or state, then the blurb as the description.
        const QString spoken = state.scanning ? QCoreApplication::translate("OverviewView", "scanning") : text;
        setAccessibleName(spoken.isEmpty()
                              ? m_category.title()
                              : QCoreApplication::translate("OverviewView", "%1, %2").arg(m_category.title(), spoken));
        // The colours come from the row's palette and not the label's, because recolour has
        // overwritten the label's text roles in earlier calls. A size stands out in the normal
        // text colour; the other words stay secondary.
        Look::recolour(m_status, primary ? palette().color(QPalette::WindowText) : Look::secondary(palette()));
    }

    // Asks isHidden and not isVisible: a child of a window that is not on screen is not visible,
    // yet it counts as hidden only when it was hidden itself. The answer is thus right before the
    // window is shown.
    QString status() const { return m_busy->isHidden() ? m_status->text() : QStringLiteral("busy"); }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        // At rest the row paints nothing and the list's background shows through; the labels draw
        // themselves as child widgets.
        const bool focused = hasFocus() && focusPolicy() != Qt::NoFocus;
        if (!underMouse() && !isDown() && !focused)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        if (underMouse() || isDown()) {
            painter.setBrush(Look::quaternaryFill(palette()));
            painter.drawRoundedRect(rect(), 6, 6);
        }
        // The keyboard's place: a ring in the accent, as the desktop draws around a focused control.
        if (focused) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Look::accent(palette()), 2));
            // A pen 2 pixels wide reaches 1 pixel to either side of its path, so the path is moved
            // in by 1 to keep the ring from being clipped at the edge.
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        }
    }
    // Return and Enter open the focused row, as Space does.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Shows the row pressed for a moment before the click is sent, so the category opens
            // shortly after the key and not within this call.
            animateClick();
            event->accept();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        // paintEvent depends on the focus and on the pointer, so this handler and the three after
        // it ask for a repaint. It happens later from the event loop, when the new state is in
        // place.
        update();
        QAbstractButton::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        update();
        QAbstractButton::focusOutEvent(event);
    }
    void enterEvent(QEnterEvent* event) override {
        update();
        QAbstractButton::enterEvent(event);
    }
    void leaveEvent(QEvent* event) override {
        update();
        QAbstractButton::leaveEvent(event);
    }

private:
    CleanCategory m_category;
    // Shares the row's end with m_status: showState shows one of them or neither, since the text
    // stays empty while scanning.
    BusyIndicator* m_busy;
    QLabel* m_status;
};

// The store is kept by reference and must outlive the page. Members are initialised in the order
// of their declaration, so m_volumeBlock has to be declared before the widgets that take it as
// their parent.
OverviewView::OverviewView(CleanupStore& store, std::function<void(CleanCategory)> open, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_open(std::move(open))
    , m_volumeBlock(new QWidget(this))
    , m_free(Look::label(QString(), Look::TextStyle::title2, QFont::DemiBold, m_volumeBlock))
    , m_total(new QLabel(m_volumeBlock))
    , m_bar(new QProgressBar(m_volumeBlock))
    , m_scan(new QPushButton(this))
    , m_cancel(new QPushButton(tr("Cancel"), this))
    , m_busy(new BusyIndicator(BusyIndicator::Size::small, this))
    , m_status(new QLabel(this))
    , m_counts(Look::label(QString(), Look::TextStyle::caption, QFont::Normal, this))
    , m_column(new QVBoxLayout(this))
    , m_scanAction(new QAction(this))
    , m_cancelAction(new QAction(tr("Cancel Scan"), this)) {
    setWindowTitle(tr("Overview"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    // The header.
    auto* header = new QWidget(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 16, 16, 16);
    headerColumn->setSpacing(14);

    auto* volumeColumn = new QVBoxLayout(m_volumeBlock);
    volumeColumn->setContentsMargins(0, 0, 0, 0);
    volumeColumn->setSpacing(6);
    auto* figures = new QHBoxLayout;
    figures->setSpacing(8);
    figures->addWidget(m_free, 0, Qt::AlignBaseline);
    figures->addWidget(m_total, 0, Qt::AlignBaseline);
    figures->addStretch(1);
    Look::makeSecondary(m_total);
    volumeColumn->addLayout(figures);
    m_bar->setTextVisible(false);
    m_bar->setAccessibleName(tr("Disk space used"));
    // Thousandths of the disk and not bytes: the bar counts in int, which the size of a usual disk
    // would overflow.
    m_bar->setRange(0, 1000);
    m_bar->setFixedHeight(8);
    volumeColumn->addWidget(m_bar);
    headerColumn->addWidget(m_volumeBlock);
    m_volumeBlock->setParent(header);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    m_scan->setMinimumHeight(m_scan->sizeHint().height() + 6);
    m_scan->setDefault(true);
    // Disabled while any scan runs, and still legible then.
    Look::makeProminent(m_scan, Look::accent(m_scan->palette()));
    // The default button's fill is the style's focus colour: a ring in its text colour shows the focus.
    Focus::addRing(m_scan, [](const QPalette& palette) { return palette.color(QPalette::ButtonText); });
    connect(m_scan, &QPushButton::clicked, this, [this] { m_store.scanAll(); });
    actions->addWidget(m_scan);
    m_cancel->setObjectName(QStringLiteral("cancelScans"));
    // The same height as the scan button, so the line of controls does not change its height when
    // Cancel appears.
    m_cancel->setMinimumHeight(m_scan->minimumHeight());
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_store.cancelAll(); });
    actions->addWidget(m_cancel);
    actions->addWidget(m_busy);
    auto* statusColumn = new QVBoxLayout;
    statusColumn->setSpacing(2);
    statusColumn->addWidget(m_status);
    statusColumn->addWidget(m_counts);
    actions->addLayout(statusColumn, 1);
    m_status->setWordWrap(true);
    Look::makeSecondary(m_status);
    m_counts->setObjectName(QStringLiteral("scanCounts"));
    m_counts->setWordWrap(true);
    Look::makeSecondary(m_counts);
    m_counts->hide();
    headerColumn->addLayout(actions);
    m_column->addWidget(header);
    m_column->addWidget(Look::divider(this));

    // The two groups of categories, in a scrolling list.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows take the focus, and the area scrolls to the focused one: the area itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The list follows the width of the area, which lets the blurbs wrap instead of scrolling
    // sideways.
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(12, 8, 12, 12);
    listColumn->setSpacing(2);
    // Run once for the safe categories and once for the others. A category matches exactly one of
    // the two runs, so it gets a single row and its place in m_rows is filled.
    const auto addSection = [&](const QString& title, bool safe) {
        QLabel* heading = Look::label(title, Look::TextStyle::caption, QFont::DemiBold, list);
        heading->setContentsMargins(8, 8, 0, 4);
        Look::makeSecondary(heading);
        listColumn->addWidget(heading);
        for (const CleanCategory category : CleanCategory::allCases()) {
            if (category.isSafe() != safe)
                continue;
            auto* row = new OverviewRow(category, list);
            connect(row, &QAbstractButton::clicked, this, [this, category] { m_open(category); });
            // Stored even when the row is hidden just below, so the methods that index m_rows need
            // no test for a missing row.
            m_rows[category.index()] = row;
            listColumn->addWidget(row);
            // Device backups have no place of their own on this platform: nothing to show.
            if (category == CleanCategory::iosBackups && !CleanupLocations::hasDeviceBackupPlace())
                row->hide();
        }
    };
    addSection(tr("Safe to remove"), true);
    addSection(tr("Worth a review"), false);
    // Takes up the spare height, so a short list stays together at the top.
    listColumn->addStretch(1);
    scroll->setWidget(list);
    m_column->addWidget(scroll, 1);

    // The scan and its cancelling in the window's menus and on the desktop's keys (not in the
    // toolbar); the buttons show them.
    m_scanAction->setShortcuts({QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)});
    connect(m_scanAction, &QAction::triggered, this, [this] { m_store.scanAll(); });
    m_cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_cancelAction, &QAction::triggered, this, [this] { m_store.cancelAll(); });

    connect(&m_store, &CleanupStore::statesChanged, this, &OverviewView::refresh);
    connect(&m_store, &CleanupStore::volumeChanged, this, &OverviewView::refreshVolume);
    // Progress updates just the two status texts; it skips the Trash check and the rows that a
    // full refresh goes through.
    connect(&m_store, &CleanupStore::progressChanged, this, &OverviewView::refreshStatus);
    // A blurb may name a threshold from the settings: read afresh when one changes.
    connect(&SettingsStore::shared(), &SettingsStore::changed, this, [this] {
        for (const CleanCategory category : CleanCategory::allCases()) {
            // The label is found by the object name given in the row's constructor. The two names
            // must stay the same, or findChild returns null and this call fails.
            m_rows[category.index()]->findChild<QLabel*>(QStringLiteral("blurb"))->setText(category.blurb());
            m_rows[category.index()]->setAccessibleDescription(category.blurb());
        }
    });
    // The signals tell of later changes, so the state the store already has is read here once.
    refreshVolume();
    refresh();
}

// The divisor for the used share, kept at 1 or more so that a volume reporting a total of 0 causes
// no division by zero. A total of 500 is returned as it is.
std::int64_t OverviewView::barMaximum(const FileSystem::VolumeUsage& volume) {
    return volume.total < 2 ? 1 : volume.total;
}

// The limit itself does not count as nearly full: of 1000 bytes, 100 free gives 0.9 and false, 99
// free gives 0.901 and true.
bool OverviewView::nearlyFull(const FileSystem::VolumeUsage& volume) {
    const std::int64_t used = volume.total - volume.free;
    return static_cast<double>(used) / static_cast<double>(barMaximum(volume)) > 0.9;
}

void OverviewView::refreshVolume() {
    const CleanupStore::Volume& volume = m_store.volume();
    // Without a known volume the whole block disappears, and its old texts stay unseen until a
    // volume is reported.
    m_volumeBlock->setVisible(volume.has_value());
    if (!volume)
        return;
    const std::int64_t used = volume->total - volume->free;
    m_free->setText(tr("%1 free").arg(Format::bytes(volume->free)));
    m_total->setText(tr("of %1").arg(Format::bytes(volume->total)));
    const double fraction = static_cast<double>(used) / static_cast<double>(barMaximum(*volume));
    // With a total of 1000 and 250 free the share is 0.75 and the bar stands at 750. The clamp
    // covers odd figures: more free than total gives a negative share, which becomes 0.
    m_bar->setValue(static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000));
    QPalette palette = m_bar->palette();
    // The accent is read from the page, because the bar's own highlight may still be the red of an
    // earlier call. The local variable hides the method's name, hence this->.
    palette.setColor(QPalette::Highlight, nearlyFull(*volume) ? Symbols::named("red") : Look::accent(this->palette()));
    m_bar->setPalette(palette);
}

// Brings the controls, the notice and the rows in line with the store. It can run at any time and
// any number of times, as it derives everything from the current state.
void OverviewView::refresh() {
    const bool scanning = m_store.isScanningAny();
    const bool scanned = m_store.hasScanned();
    m_scan->setText(scanned ? tr("Scan Again") : PlatformWords::say(tr("Scan This Mac")));
    m_scan->setEnabled(!scanning);
    m_scanAction->setText(m_scan->text());
    m_scanAction->setEnabled(!scanning);
    // A disabled action does not react to its shortcut, so Escape cancels here only while a scan
    // runs.
    m_cancelAction->setEnabled(scanning);
    m_cancel->setVisible(scanning);
    m_busy->setVisible(scanning);
    refreshStatus();

    // Asked anew at each refresh, so the notice comes and goes with the actual access to the
    // Trash.
    const bool trashReadable = CleanupScanner::canReadTrash();
    if (!trashReadable && m_notice == nullptr) {
        m_notice = new FullDiskAccessNotice([this] { m_store.scan(CleanCategory::trash); }, this);
        m_noticeDivider = Look::divider(this);
        // The column holds the header at 0, its divider at 1 and the scrolling list at 2. The
        // notice goes in at 2 and its divider at 3, which moves the list to 4. A widget added
        // above the list in the constructor would shift these numbers.
        m_column->insertWidget(2, m_notice);
        m_column->insertWidget(3, m_noticeDivider);
        // Tab reaches the notice where it is drawn, above the categories.
        Focus::orderChain(Focus::chainRoot(this));
    } else if (trashReadable && m_notice != nullptr) {
        delete m_notice;
        delete m_noticeDivider;
        // Null means that no notice is shown; the test above relies on it to build a new one if
        // access is lost again.
        m_notice = nullptr;
        m_noticeDivider = nullptr;
    }

    for (const CleanCategory category : CleanCategory::allCases()) {
        m_rows[category.index()]->showState(m_store.record(category),
                                            category == CleanCategory::trash && !trashReadable);
    }
}

// A running scan comes before earlier results, so "Scan Again" shows the progress and not the old
// total. Counts are filled in during a scan alone.
void OverviewView::refreshStatus() {
    QString text;
    QString counted;
    if (m_store.isScanningAny()) {
        text = tr("Scanning…");
        const CleanupStore::Counts counts = m_store.progressTotal();
        counted = ProgressPage::countsText(counts.files, counts.bytes);
    } else if (m_store.hasScanned()) {
        text = tr("%1 can be removed safely. Open a category to review it.").arg(Format::bytes(m_store.safeTotal()));
    } else {
        text = tr("Scanning only looks. Nothing is removed until you choose to.");
    }
    // Set on a change alone, so repeated progress signals with the same words leave the label
    // untouched.
    if (text != m_status->text())
        m_status->setText(text);
    if (counted != m_counts->text())
        m_counts->setText(counted);
    m_counts->setVisible(!counted.isEmpty());
}

QWidget* OverviewView::row(CleanCategory category) const {
    return m_rows[category.index()];
}

QString OverviewView::rowStatus(CleanCategory category) const {
    return m_rows[category.index()]->status();
}
