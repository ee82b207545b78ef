/*
 * Drives the screen that shows a scanned folder tree as a map beside a list and acts on the
 * selected node. The store owns the scan, the tree and the outcome; its signals lead to
 * treeChanged(), refresh(), showOutcome() and updateActions(), which read its state afresh. Each
 * change of folder goes through showFolder(), which hands tree and folder to both widgets,
 * rebuilds the breadcrumb and ends in select(). Node numbers hold for one tree alone, so folder
 * and selection are carried from one tree to the next as paths.
 */
#include "DiskUsageView.h"

#include "DiskMapView.h"
#include "DiskUsageModel.h"
#include "DiskUsageStore.h"
#include "FileViewer.h"
#include "Look.h"
#include "OutcomeBanner.h"
#include "ProgressPage.h"
#include "StatusMessage.h"
#include "base/Format.h"
#include "disk/Marks.h"
#include "disk/Volumes.h"
#include "fs/Paths.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

using DiskUsage::kNoNode;
using DiskUsage::Node;
using DiskUsage::NodeKind;
using DiskUsage::Tree;

namespace {

// The chooser's rows carry the folder to scan as its bytes; the last row ("Choose Folder…") none.
constexpr int kPathRole = Qt::UserRole;

// Keeps the path as raw bytes, not as text, so a name that is not valid UTF-8 survives the trip
// through the chooser's item data. refresh() looks up the scanned folder in the same form;
// pathOf() is the inverse.
QByteArray bytesOf(const Path& path) {
    return QByteArray::fromStdString(path.native());
}

Path pathOf(const QByteArray& bytes) {
    return Path(bytes.toStdString());
}

// The node at `path` in `tree`, found by walking its names from the root; kNoNode when it has none.
Node findByPath(const Tree& tree, const Path& path) {
    // An empty tree has no root, and so no path to measure from.
    if (tree.root() == kNoNode)
        return kNoNode;
    // With the root at /data, the path /data/a/b becomes a/b and is walked in two steps. /srv/x
    // becomes ../srv/x and is turned away below as lying outside the tree. The root's own path
    // becomes ".", which the loop skips, so the root itself is returned.
    const Path relative = path.lexically_relative(tree.path(tree.root()));
    if (relative.empty() || *relative.begin() == "..")
        return kNoNode;
    Node node = tree.root();
    for (const Path& part : relative) {
        if (part == ".")
            continue;
        Node next = kNoNode;
        // Names are compared byte for byte, one level at a time. A single part without a match
        // ends the search: the nearest ancestor is not a substitute, and callers choose their own
        // fallback.
        for (const Node child : tree.children(node)) {
            if (tree.name(child) == part.native()) {
                next = child;
                break;
            }
        }
        if (next == kNoNode)
            return kNoNode;
        node = next;
    }
    return node;
}

// A node below the root shows its bare name. The root stands for a whole path, so it shows that
// path, or "Home" when it is the home folder.
QString crumbName(const Tree& tree, Node node) {
    if (node != tree.root()) {
        // A string_view promises no terminating zero, hence the explicit length.
        const std::string_view name = tree.name(node);
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    const Path root = tree.path(node);
    return root == FileSystem::home() ? QCoreApplication::translate("DiskUsageView", "Home") : displayPath(root);
}

} // namespace

// Members are initialised in the order the header declares them, and later ones take earlier ones
// as parent: m_breadcrumb must precede m_crumbs, m_scanningStrip its label and button, and m_pages
// the pages made in it. Keep that order when adding a widget.
DiskUsageView::DiskUsageView(DiskUsageStore& store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_column(new QVBoxLayout(this))
    , m_chooser(new QComboBox(this))
    , m_breadcrumb(new QWidget(this))
    , m_crumbs(new QHBoxLayout(m_breadcrumb))
    , m_scanningStrip(new QWidget(this))
    , m_scanningLabel(new QLabel(m_scanningStrip))
    , m_cancel(new QPushButton(tr("Cancel"), m_scanningStrip))
    , m_pages(new QStackedWidget(this))
    , m_progress(new ProgressPage(tr("Scanning…"), m_pages))
    , m_map(new DiskMapView(m_pages))
    , m_list(new QTreeView(m_pages))
    , m_model(new DiskUsageModel(this))
    , m_message(new StatusMessage(QStringLiteral("magnifyingglass"), tr("Scan cancelled"),
                                  tr("Nothing was changed. Choose a folder to scan."), m_pages))
    , m_failed(new StatusMessage(QStringLiteral("exclamationmark.triangle.fill"),
                                 tr("This folder could not be scanned"), QString(), m_pages))
    , m_selectionLabel(new QLabel(this))
    , m_markLabel(new QLabel(this))
    , m_marks(std::make_shared<const DiskUsage::MarkIndex>())
    , m_reveal(new QPushButton(tr("Show in Folder"), this))
    , m_open(new QPushButton(tr("Open"), this))
    , m_copy(new QPushButton(tr("Copy Path"), this))
    , m_trash(new QPushButton(tr("Move to Trash…"), this)) {
    setWindowTitle(tr("Disk Usage"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    // What to scan, and where in it we are.
    auto* top = new QWidget(this);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(12, 8, 12, 8);
    m_chooser->setAccessibleName(tr("Folder to scan"));
    m_chooser->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    topRow->addWidget(m_chooser);
    m_crumbs->setContentsMargins(0, 0, 0, 0);
    m_crumbs->setSpacing(0);
    m_breadcrumb->setAccessibleName(tr("Folder shown"));
    topRow->addWidget(m_breadcrumb, 1);
    m_column->addWidget(top);

    auto* stripRow = new QHBoxLayout(m_scanningStrip);
    stripRow->setContentsMargins(12, 4, 12, 4);
    Look::makeSecondary(m_scanningLabel);
    stripRow->addWidget(m_scanningLabel, 1);
    stripRow->addWidget(m_cancel);
    m_column->addWidget(m_scanningStrip);
    m_column->addWidget(Look::divider(this));
    m_column->addWidget(m_pages, 1);

    // The pages, in the order of Content.
    m_pages->addWidget(m_progress);
    auto* splitter = new QSplitter(Qt::Horizontal, m_pages);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_map);
    splitter->addWidget(m_list);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({600, 460});
    // The splitter, not the map, is the page at index 1, so Content::map means map and list
    // together.
    m_pages->addWidget(splitter);
    m_pages->addWidget(m_message);
    m_pages->addWidget(m_failed);
    // Both offer the home again, the place a scan starts from.
    for (StatusMessage* page : {m_message, m_failed}) {
        auto* again = new QPushButton(tr("Scan Home"), page);
        connect(again, &QPushButton::clicked, this, [this] { m_store.scan(FileSystem::home()); });
        page->actions()->addWidget(again);
    }

    // Model, map and updateActions() share one index, so the marks in the list, on the map and
    // under the selection agree.
    m_model->setMarks(m_marks);
    m_map->setMarks(m_marks);
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    // Lets the view take one row's height for all of them instead of measuring up to 10,001 rows.
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A view does not take ownership of its delegates; the list as parent is what frees them.
    m_list->setItemDelegateForColumn(DiskUsageModel::nameColumn, new MarkedName(m_list));
    m_list->setItemDelegateForColumn(DiskUsageModel::shareColumn, new ShareBar(m_list));
    m_list->setAccessibleName(tr("Folder contents"));
    m_list->header()->setStretchLastSection(false);
    // The name takes what the figures leave; the bar a fixed width.
    m_list->header()->setSectionResizeMode(DiskUsageModel::nameColumn, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(DiskUsageModel::sizeColumn, QHeaderView::ResizeToContents);
    for (const auto& [column, width] :
         {std::pair{DiskUsageModel::shareColumn, 90}, std::pair{DiskUsageModel::itemsColumn, 50},
          std::pair{DiskUsageModel::modifiedColumn, 112}}) {
        m_list->header()->setSectionResizeMode(column, QHeaderView::Interactive);
        m_list->header()->resizeSection(column, width);
    }
    m_list->header()->setMinimumSectionSize(40);
    // The three preset columns take 90 + 50 + 112 = 252 pixels, which leaves under 200 of the 450
    // for name and size.
    m_list->setMinimumWidth(450);

    // The actions on the selection.
    m_column->addWidget(Look::divider(this));
    auto* bar = new QWidget(this);
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(12, 8, 12, 8);
    // File names are arbitrary text: one such as "<b>x" must appear as written and not be read as
    // markup.
    m_selectionLabel->setTextFormat(Qt::PlainText);
    Look::makeSecondary(m_selectionLabel);
    barRow->addWidget(m_selectionLabel);
    m_markLabel->setTextFormat(Qt::RichText);
    m_markLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_markLabel->hide();
    // The link is the "category:" plus index that updateActions() writes. It is compared with the
    // link of each known category, so one that matches none emits nothing. Both places must build
    // it alike.
    connect(m_markLabel, &QLabel::linkActivated, this, [this](const QString& link) {
        for (const CleanCategory category : CleanCategory::allCases()) {
            if (link == QStringLiteral("category:") + QString::number(category.index()))
                Q_EMIT categoryRequested(category);
        }
    });
    barRow->addWidget(m_markLabel);
    barRow->addStretch(1);
    for (QPushButton* button : {m_reveal, m_open, m_copy, m_trash})
        barRow->addWidget(button);
    m_column->addWidget(bar);

    fillChooser();
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex(), so
    // refresh() can move the chooser to the scanned folder without starting another scan.
    connect(m_chooser, &QComboBox::activated, this, [this](int index) {
        const QByteArray path = m_chooser->itemData(index, kPathRole).toByteArray();
        // Only rows with a folder carry bytes; an empty value leads on to the dialog.
        if (!path.isEmpty()) {
            m_store.scan(pathOf(path));
            return;
        }
        // "Choose Folder…": the dialog answers later; the chooser shows what is shown meanwhile.
        auto* dialog = new QFileDialog(this, tr("Choose a Folder to Scan"),
                                       displayPath(m_store.root().empty() ? FileSystem::home() : m_store.root()));
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        // open() returns at once, so no local scope can own the dialog. It frees itself on
        // closing; otherwise each use would leave one behind until the view goes.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QFileDialog::fileSelected, this,
                [this](const QString& folder) { m_store.scan(Path(folder.toStdString())); });
        dialog->open();
        m_chooser->setCurrentIndex(0);
    });

    connect(m_cancel, &QPushButton::clicked, this, [this] { m_store.cancel(); });
    connect(m_progress, &ProgressPage::cancelRequested, this, [this] { m_store.cancel(); });
    connect(&m_store, &DiskUsageStore::treeChanged, this, &DiskUsageView::treeChanged);
    connect(&m_store, &DiskUsageStore::scanningChanged, this, &DiskUsageView::refresh);
    connect(&m_store, &DiskUsageStore::progressChanged, this, &DiskUsageView::refresh);
    connect(&m_store, &DiskUsageStore::outcomeChanged, this, &DiskUsageView::showOutcome);
    connect(&m_store, &DiskUsageStore::busyChanged, this, &DiskUsageView::updateActions);

    // Map and list select together; each move is passed on once.
    connect(m_map, &DiskMapView::selectionChanged, this, [this](Node node) {
        if (!m_syncing)
            select(node);
    });
    // Must come after setModel(), which gives the list a new selection model; a connection made
    // earlier would listen to the old one. The current row is followed rather than the selection,
    // so arrow keys and clicks arrive the same way.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_syncing)
                    select(m_model->node(current));
            });
    connect(m_map, &DiskMapView::enterRequested, this, &DiskUsageView::enter);
    connect(m_map, &DiskMapView::upRequested, this, &DiskUsageView::goUp);
    connect(m_list, &QTreeView::activated, this, [this](const QModelIndex& index) {
        // The row of smaller items gives kNoNode and a file has nothing to enter, so activating
        // either does nothing.
        const Node node = m_model->node(index);
        if (node != kNoNode && m_store.tree() && m_store.tree()->kind(node) == NodeKind::folder)
            enter(node);
    });
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::AltModifier | Qt::Key_Up)}) {
        auto* shortcut = new QShortcut(keys, this);
        // The keys work while the focus is in the view or in a widget inside it, such as the map
        // or the list, and leave the rest of the window alone.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &DiskUsageView::goUp);
    }

    // The handlers ask for the selection at the moment of the click and hold no node from the time
    // of connecting, since the tree may have been replaced since.
    connect(m_reveal, &QPushButton::clicked, this, [this] {
        if (const Node node = selected(); node != kNoNode)
            FileViewer::reveal({m_store.tree()->path(node)});
    });
    connect(m_open, &QPushButton::clicked, this, [this] {
        if (const Node node = selected(); node != kNoNode)
            QDesktopServices::openUrl(QUrl(FileViewer::fileUri(m_store.tree()->path(node))));
    });
    connect(m_copy, &QPushButton::clicked, this, [this] {
        if (const Node node = selected(); node != kNoNode)
            FileViewer::copyPath(m_store.tree()->path(node));
    });
    connect(m_trash, &QPushButton::clicked, this, &DiskUsageView::askToTrash);

    // The store can already hold a tree or an outcome, whose signals were sent before this view
    // was connected. Both calls need the widgets and the connections above, so they stay last.
    treeChanged();
    showOutcome();
}

// The cast holds only while the pages are added in the order of the enum: progress 0, map 1,
// message 2, failed 3. refresh() relies on the same order the other way round.
DiskUsageView::Content DiskUsageView::content() const {
    return static_cast<Content>(m_pages->currentIndex());
}

// The map is the one holder of the selection. The list cannot be: for a node deep inside a folder
// it shows only the child that contains it.
Node DiskUsageView::selected() const {
    return m_map->selected();
}

// Starts a scan at the first showing at most. m_started is set even when a tree was there or a
// scan was running, so a later showing does not start one by itself. Until then refresh() shows
// the progress page, not the message of a cancelled scan.
void DiskUsageView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_started && !m_store.tree() && !m_store.isScanning())
        m_store.scan(FileSystem::home());
    m_started = true;
}

// The home always takes row 0, and the last row carries an empty byte array, by which the handler
// in the constructor knows it.
void DiskUsageView::fillChooser() {
    m_chooser->clear();
    const Path home = FileSystem::home();
    m_chooser->addItem(tr("Home"), bytesOf(home));
    m_chooser->setItemData(0, displayPath(home), Qt::ToolTipRole);
    for (const DiskUsage::MountedVolume& volume : DiskUsage::mountedVolumes()) {
        QString text = displayPath(volume.mountPoint);
        // A volume without known usage is listed by its mount point alone. Used space is total
        // minus free: 500 GB with 200 GB free reads as 300 GB used.
        if (volume.usage) {
            text +=
                tr(" — %1 used, %2 free")
                    .arg(Format::bytes(volume.usage->total - volume.usage->free), Format::bytes(volume.usage->free));
        }
        m_chooser->addItem(text, bytesOf(volume.mountPoint));
        m_chooser->setItemData(m_chooser->count() - 1, QString::fromStdString(volume.fileSystem), Qt::ToolTipRole);
    }
    m_chooser->insertSeparator(m_chooser->count());
    m_chooser->addItem(tr("Choose Folder…"), QByteArray());
}

// Runs for each new tree, partial ones during a scan included, and keeps the user's place where it
// can. Without a tree, folder and selection both become kNoNode and the widgets are emptied.
void DiskUsageView::treeChanged() {
    const std::shared_ptr<const Tree>& tree = m_store.tree();
    // The folder and the selection are found again by their paths: a tree made afresh numbers its
    // nodes anew.
    std::optional<Path> selectedPath;
    // The map still holds the former tree here, the only one in which its selected number has a
    // meaning. The path must be taken before showFolder() replaces that tree.
    if (const std::shared_ptr<const Tree>& old = m_map->tree(); old && m_map->selected() != kNoNode)
        selectedPath = old->path(m_map->selected());
    Node folder = kNoNode;
    Node selection = kNoNode;
    if (tree && tree->root() != kNoNode) {
        folder = m_folderPath ? findByPath(*tree, Path(*m_folderPath)) : kNoNode;
        // The folder may be absent from the new tree, because it is gone or another place was
        // scanned; the root is shown then.
        if (folder == kNoNode)
            folder = tree->root();
        if (selectedPath) {
            selection = findByPath(*tree, *selectedPath);
            // A tree can still contain a node that is marked as removed, so being found is not
            // enough to be selected again.
            if (selection != kNoNode && tree->removed(selection))
                selection = kNoNode;
        }
    }
    showFolder(folder, selection);
    refresh();
}

void DiskUsageView::enter(Node folder) {
    const std::shared_ptr<const Tree>& tree = m_store.tree();
    // The number is checked against the node count before kind() is asked about it. Files are
    // refused, since they have no children to show.
    if (!tree || folder == kNoNode || folder >= tree->nodeCount() || tree->kind(folder) != NodeKind::folder)
        return;
    showFolder(folder, kNoNode);
    // The widget used to enter may have been a list row; with the focus on the map, the keyboard
    // carries on from there.
    m_map->setFocus();
}

void DiskUsageView::goUp() {
    const std::shared_ptr<const Tree>& tree = m_store.tree();
    if (!tree || m_folder == kNoNode || tree->parent(m_folder) == kNoNode)
        return;
    // Taken before showFolder() overwrites m_folder. Going up from /data/a/b shows /data/a with b
    // selected, so the user sees where they came from.
    const Node left = m_folder;
    showFolder(tree->parent(m_folder), left);
}

// The single place where the shown folder changes, so that m_folder, m_folderPath, both widgets
// and the breadcrumb stay in step. m_folder may be kNoNode, and the path is then dropped as well.
void DiskUsageView::showFolder(Node folder, Node selection) {
    const std::shared_ptr<const Tree>& tree = m_store.tree();
    m_folder = folder;
    m_folderPath = tree && folder != kNoNode ? std::optional(tree->path(folder).native()) : std::nullopt;
    // While the trees are swapped, one widget has the new folder and the other still the old.
    // Signals sent in between must not reach select(), which is called once at the end instead.
    m_syncing = true;
    m_model->setTree(tree, folder);
    m_map->setTree(tree, folder);
    m_syncing = false;
    rebuildBreadcrumb();
    select(selection);
}

// Brings both widgets to the same node whoever asked for it: the map, the list or showFolder().
void DiskUsageView::select(Node node) {
    const std::shared_ptr<const Tree>& tree = m_store.tree();
    if (!tree || m_folder == kNoNode)
        node = kNoNode;
    // The list shows the folder's children: a deeper node selects the child it lies in.
    Node row = node;
    // Climbs until the parent is the shown folder. With /data shown and /data/a/b/c given, the row
    // ends as a, while the map selects c itself. A node outside the folder, or the folder itself,
    // climbs past the root to kNoNode, which clears the selection.
    while (tree && row != kNoNode && tree->parent(row) != m_folder)
        row = tree->parent(row);
    if (row == kNoNode)
        node = kNoNode;
    // Setting either widget makes it report a change; the flag keeps that report from calling
    // select() again.
    m_syncing = true;
    m_map->setSelected(node);
    // The child may be one of those merged into the row of smaller items and have no row of its
    // own. The list then shows no selection, while the map keeps the node.
    const int at = row != kNoNode ? m_model->rowOf(row) : -1;
    if (at >= 0) {
        const QModelIndex index = m_model->index(at, 0);
        m_list->selectionModel()->setCurrentIndex(index,
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_list->scrollTo(index);
    } else {
        m_list->selectionModel()->clearSelection();
        // The current index is separate from the selection and has to be reset too. Left in place,
        // a click on that same row would be no change of current row, and select() would not hear
        // of it.
        m_list->selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    }
    m_syncing = false;
    updateActions();
}

void DiskUsageView::rebuildBreadcrumb() {
    // takeAt() hands the item over, and deleting a layout item does not delete its widget, so both
    // are deleted. For the closing stretch widget() is null, which delete accepts.
    while (QLayoutItem* item = m_crumbs->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::shared_ptr<const Tree>& tree = m_store.tree();
    if (!tree || m_folder == kNoNode) {
        m_crumbs->addStretch(1);
        return;
    }
    std::vector<Node> way;
    // Walks from the folder up to the root and inserts each node in front, so the crumbs read from
    // the root down.
    for (Node node = m_folder; node != kNoNode; node = tree->parent(node))
        way.insert(way.begin(), node);
    for (std::size_t index = 0; index < way.size(); ++index) {
        const Node node = way[index];
        if (index > 0) {
            auto* arrow = new QLabel(QStringLiteral("›"), m_breadcrumb);
            Look::makeSecondary(arrow);
            m_crumbs->addWidget(arrow);
        }
        auto* crumb = new QToolButton(m_breadcrumb);
        crumb->setAutoRaise(true);
        crumb->setText(crumbName(*tree, node));
        crumb->setToolTip(displayPath(tree->path(node)) + QStringLiteral(" — ") + Format::bytes(tree->diskBytes(node)));
        if (node == m_folder) {
            QFont bold = crumb->font();
            bold.setWeight(QFont::DemiBold);
            crumb->setFont(bold);
        }
        connect(crumb, &QToolButton::clicked, this, [this, node] {
            if (node != m_folder)
                showFolder(node, kNoNode);
        });
        m_crumbs->addWidget(crumb);
    }
    m_crumbs->addStretch(1);
}

void DiskUsageView::refresh() {
    const bool scanning = m_store.isScanning();
    const ScanProgress::Counts counts = m_store.progress();
    Content page = Content::message;
    // The order of the tests matters. A tree wins even during a scan, so partial results stay on
    // view with the strip above them; the progress page serves only until the first tree arrives.
    // With no tree, no scan and no error, the message page remains.
    if (m_store.tree())
        page = Content::map;
    else if (scanning || !m_started)
        page = Content::progress;
    else if (!m_store.error().isEmpty())
        page = Content::failed;
    m_pages->setCurrentIndex(static_cast<int>(page));
    m_progress->setDetail(ProgressPage::countsText(counts.files, counts.bytes));
    m_progress->setCancellable(scanning);
    m_scanningStrip->setVisible(scanning && page == Content::map);
    const QString where = m_store.root().empty() ? QString() : displayPath(m_store.root());
    const QString figures = ProgressPage::countsText(counts.files, counts.bytes);
    m_scanningLabel->setText(tr("Scanning %1…").arg(where) +
                             (figures.isEmpty() ? QString() : QStringLiteral("  ") + figures));
    if (page == Content::failed)
        m_failed->messageLabel()->setText(displayPath(m_store.root()) + QStringLiteral(": ") + m_store.error());
    // The chooser names the folder scanned, when it is one of its rows.
    const int row = m_chooser->findData(bytesOf(m_store.root()), kPathRole);
    if (row >= 0)
        m_chooser->setCurrentIndex(row);
    updateActions();
}

void DiskUsageView::updateActions() {
    const std::shared_ptr<const Tree>& tree = m_store.tree();
    const Node node = selected();
    // The selection is a number from the tree the map was last given, while the store may already
    // hold another, so it is checked against that tree's size before use.
    const bool any = tree && node != kNoNode && node < tree->nodeCount();
    if (any) {
        const std::string_view name = tree->name(node);
        m_selectionLabel->setText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
                                  QStringLiteral("  ·  ") + Format::bytes(tree->diskBytes(node)));
    } else if (tree && m_folder != kNoNode) {
        // One item has its own text because, without a loaded translation, Qt only puts the number
        // in place of %n and would give "1 items".
        const auto children = static_cast<int>(tree->childCount(m_folder));
        m_selectionLabel->setText((children == 1 ? tr("1 item") : tr("%n items", nullptr, children)) +
                                  QStringLiteral("  ·  ") + Format::bytes(tree->diskBytes(m_folder)) +
                                  (tree->unreadableCount(m_folder) > 0
                                       ? QStringLiteral("  ·  ") + tr("%n folders not readable", nullptr,
                                                                      static_cast<int>(tree->unreadableCount(m_folder)))
                                       : QString()));
    } else {
        m_selectionLabel->clear();
    }
    // The category that would list it, as a link there; the application it belongs to.
    std::optional<DiskUsage::Mark> mark;
    // Marks describe this machine's files, so a tree from an export is not looked up.
    if (any && !m_store.isFromExport())
        mark = m_marks->markOf(*tree, node);
    if (mark) {
        // The label is rich text for the sake of the link, so the title and the application name
        // are escaped before they go in.
        QStringList parts;
        if (mark->category) {
            parts << tr("Listed in <a href=\"category:%1\">%2</a>")
                         .arg(mark->category->index())
                         .arg(mark->category->title().toHtmlEscaped());
        }
        if (!mark->application.isEmpty())
            parts << tr("Belongs to %1").arg(mark->application.toHtmlEscaped());
        m_markLabel->setText(parts.join(QStringLiteral(" · ")));
    }
    m_markLabel->setVisible(mark.has_value());

    // A file from another machine's scan can be looked at, not acted on here.
    const bool local = any && !m_store.isFromExport();
    m_reveal->setEnabled(local);
    m_open->setEnabled(local);
    // Copying a path needs no file behind it, so it stays available for an exported scan.
    m_copy->setEnabled(any);
    // Beyond a local file, this waits for any removal, scan or open question to end. Each of those
    // therefore has to lead back here when it changes.
    m_trash->setEnabled(local && !m_store.isRemoving() && !m_store.isScanning() && m_confirmation == nullptr);
    if (m_banner != nullptr && m_banner->putBackButton() != nullptr)
        m_banner->putBackButton()->setEnabled(!m_store.isPuttingBack());
}

void DiskUsageView::showOutcome() {
    // Deleting the block deletes the banner inside it, so both pointers are cleared;
    // updateActions() tests m_banner before using it.
    delete m_bannerBlock;
    m_bannerBlock = nullptr;
    m_banner = nullptr;
    if (const std::optional<Outcome>& outcome = m_store.outcome()) {
        m_bannerBlock = new QWidget(this);
        auto* column = new QVBoxLayout(m_bannerBlock);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_banner = new OutcomeBanner(*outcome, m_bannerBlock, true);
        connect(m_banner, &OutcomeBanner::putBackRequested, this, [this] { m_store.putBack(); });
        column->addWidget(m_banner);
        column->addWidget(Look::divider(m_bannerBlock));
        // Index 3 lies just after the top row, the scanning strip and the divider, and before the
        // pages. A widget added above the pages in the constructor shifts this number.
        m_column->insertWidget(3, m_bannerBlock);
        m_bannerBlock->show();
    }
    updateActions();
}

// Asks first and leaves the move to the finished handler. An open question blocks a second one, as
// m_confirmation has room for one box only.
void DiskUsageView::askToTrash() {
    const std::shared_ptr<const Tree>& tree = m_store.tree();
    const Node node = selected();
    if (!tree || node == kNoNode || m_confirmation != nullptr)
        return;
    const std::string_view name = tree->name(node);
    m_confirmation = new QMessageBox(this);
    m_confirmation->setIcon(QMessageBox::Question);
    m_confirmation->setWindowTitle(tr("Disk Usage"));
    m_confirmation->setText(
        tr("Move “%1” to the Trash?").arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
    m_confirmation->setInformativeText(
        tr("%1. You can put it back from the Trash, or with Put Back here.").arg(Format::bytes(tree->diskBytes(node))));
    QPushButton* move = m_confirmation->addButton(tr("Move to Trash"), QMessageBox::AcceptRole);
    QPushButton* cancel = m_confirmation->addButton(tr("Cancel"), QMessageBox::RejectRole);
    // Enter and Escape both land on Cancel, so moving the item takes a deliberate choice.
    m_confirmation->setDefaultButton(cancel);
    m_confirmation->setEscapeButton(cancel);
    m_confirmation->setAttribute(Qt::WA_DeleteOnClose);
    // What was chosen is what was asked about, whatever the selection does meanwhile.
    connect(m_confirmation, &QMessageBox::finished, this, [this, move, node, tree] {
        // The button is read before the pointer is cleared. Clearing it is what lets
        // updateActions() enable the trash button again.
        const bool confirmed = m_confirmation->clickedButton() == move;
        m_confirmation = nullptr;
        // The handler holds its own shared pointer to the tree asked about. If the store has
        // another tree by now, the number could mean a different file, so nothing is moved.
        if (confirmed && m_store.tree() == tree)
            m_store.moveToTrash(node);
        updateActions();
    });
    m_confirmation->open();
    // open() does not wait for the answer, so this runs while the question is showing and disables
    // the trash button for that time.
    updateActions();
}
