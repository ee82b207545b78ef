#include "ContentView.h"
#include "DarkPalette.h"
#include "DiskMapView.h"
#include "DiskUsageModel.h"
#include "DiskUsageStore.h"
#include "DiskUsageView.h"
#include "Look.h"
#include "OutcomeBanner.h"
#include "ProgressPage.h"
#include "Sandbox.h"
#include "StatusMessage.h"
#include "TestGuards.h"
#include "UiTest.h"
#include "base/Format.h"
#include "disk/NcduFormat.h"
#include "disk/Volumes.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>

using DiskUsage::kNoNode;
using DiskUsage::MapCell;
using DiskUsage::Node;
using DiskUsage::NodeKind;
using DiskUsage::Tree;

namespace {

// The node at a path below the tree's root ("Videos/trip.mp4"), or kNoNode.
Node nodeAt(const Tree& tree, const std::string& relative) {
    Node node = tree.root();
    for (const auto& part : Path(relative)) {
        Node next = kNoNode;
        for (const Node child : tree.children(node)) {
            if (tree.name(child) == part.native())
                next = child;
        }
        if (next == kNoNode)
            return kNoNode;
        node = next;
    }
    return node;
}

QPoint centre(const MapCell& cell) {
    return QPointF((cell.rect.left + cell.rect.right) / 2, (cell.rect.top + cell.rect.bottom) / 2).toPoint();
}

// A point in a folder cell's header band, where the folder itself is hit rather than a child.
QPoint headerPoint(const MapCell& cell) {
    return QPointF((cell.rect.left + cell.rect.right) / 2, cell.rect.top + 4).toPoint();
}

} // namespace

// The disk map screen over a small scanned home, with the real store and remover.
class TestDiskUsageView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { UiTest::useIconTheme(); }
    void init();
    void cleanup();

    void modelFollowsTheFolder();
    void listIsLargestFirst();
    void hugeFolderEndsInOneRowOfTheRest();
    void mapAndListSelectTogether();
    void enterAndBackWithKeys();
    void enterByDoubleClickAndBreadcrumb();
    void arrowsMoveAmongSiblings();
    void accessibleTextFollowsSelection();
    void labelsReadOnTheirCells_data();
    void labelsReadOnTheirCells();
    void familiesByExtension_data();
    void familiesByExtension();
    void mapShowsItsFocus();
    void moveToTrashFollowsInTheTree();
    void moveToTrashRefusesWhatSafetyRefuses_data();
    void moveToTrashRefusesWhatSafetyRefuses();
    void cancelPublishesNothing();
    void newerPictureSupersedesOlder();
    void sidebarHasDiskUsageAboveCleanUp();
    void openScanShowsAnExport();
    void marksNameTheCategoryAndLinkToIt();
    void chooserOffersHomeVolumesAndAnyFolder();

private:
    // Scans the fixture home with the store; false when it did not finish.
    bool scanHome();
    std::unique_ptr<DiskUsageView> showView(const QPalette& palette = QPalette());
    // Waits until the map shows a picture of what it is asked to show now.
    static bool waitForPicture(DiskMapView* map);

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<DiskUsageStore> m_store;
    Path m_home;
};

void TestDiskUsageView::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    m_home = m_sandbox->home();
    Sandbox::makeFile(m_home / "Videos/trip.mp4", 600 * 1024);
    Sandbox::makeFile(m_home / "Videos/clip.mkv", 240 * 1024);
    Sandbox::makeFile(m_home / "Projects/app/build/main.o", 160 * 1024);
    Sandbox::makeFile(m_home / "Projects/app/main.cpp", 40 * 1024);
    Sandbox::makeFile(m_home / "Music/song.flac", 200 * 1024);
    Sandbox::makeFile(m_home / "notes.txt", 64 * 1024);
    m_store = std::make_unique<DiskUsageStore>();
}

void TestDiskUsageView::cleanup() {
    m_store.reset();
    QVERIFY(settle());
    m_sandbox.reset();
}

bool TestDiskUsageView::scanHome() {
    m_store->scan(m_home);
    QSignalSpy done(m_store.get(), &DiskUsageStore::scanningChanged);
    if (m_store->isScanning() && !done.wait(20000))
        return false;
    return !m_store->isScanning() && m_store->tree() != nullptr;
}

std::unique_ptr<DiskUsageView> TestDiskUsageView::showView(const QPalette& palette) {
    auto view = std::make_unique<DiskUsageView>(*m_store);
    view->setPalette(palette);
    view->resize(1100, 700);
    view->show();
    return view;
}

void TestDiskUsageView::hugeFolderEndsInOneRowOfTheRest() {
    // kMaxRows + 10 files of 1..n blocks: the largest kMaxRows - 1 are rows, the 11 smallest one row.
    auto tree = std::make_shared<Tree>();
    const Node root = tree->addRoot(Path("/made-up"), 1, 0, 4096, 4096, 1);
    const int count = DiskUsageModel::kMaxRows + 10;
    std::int64_t restBytes = 0;
    for (int at = 1; at <= count; ++at) {
        const std::int64_t bytes = 512LL * at;
        if (at <= 11)
            restBytes += bytes;
        tree->add(root, "file-" + std::to_string(at), NodeKind::file, bytes, bytes, 0,
                  static_cast<std::uint64_t>(at + 1), 1, true);
    }
    tree->finish();
    DiskUsageModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setTree(tree);
    QCOMPARE(model.rowCount(), DiskUsageModel::kMaxRows);
    const QModelIndex last = model.index(model.rowCount() - 1, DiskUsageModel::nameColumn);
    QCOMPARE(last.data().toString(), QStringLiteral("11 smaller items"));
    QCOMPARE(last.data(DiskUsageModel::BytesRole).toLongLong(), restBytes);
    QCOMPARE(model.node(last), kNoNode);
    QVERIFY(!(model.flags(last) & Qt::ItemIsSelectable));
    // The row before it is the smallest child still shown: 12 blocks.
    const QModelIndex before = model.index(model.rowCount() - 2, 0);
    QCOMPARE(before.data(DiskUsageModel::BytesRole).toLongLong(), 512LL * 12);
    QCOMPARE(model.rowOf(model.node(before)), model.rowCount() - 2);
}

bool TestDiskUsageView::waitForPicture(DiskMapView* map) {
    QSignalSpy ready(map, &DiskMapView::pictureReady);
    return map->isPictureCurrent() || ready.wait(20000);
}

void TestDiskUsageView::modelFollowsTheFolder() {
    QVERIFY(scanHome());
    DiskUsageModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 0);
    const std::shared_ptr<const Tree> tree = m_store->tree();
    model.setTree(tree);
    QCOMPARE(model.rowCount(), 4);
    model.setTree(tree, nodeAt(*tree, "Videos"));
    QCOMPARE(model.rowCount(), 2);
    model.setTree(tree, nodeAt(*tree, "notes.txt"));
    QCOMPARE(model.rowCount(), 0);
    model.setTree(nullptr);
    QCOMPARE(model.rowCount(), 0);
}

void TestDiskUsageView::listIsLargestFirst() {
    QVERIFY(scanHome());
    DiskUsageModel model;
    const std::shared_ptr<const Tree> tree = m_store->tree();
    model.setTree(tree);
    const QStringList expected{"Videos", "Music", "Projects", "notes.txt"};
    QStringList names;
    double shares = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        names << model.index(row, DiskUsageModel::nameColumn).data().toString();
        shares += model.index(row, 0).data(DiskUsageModel::ShareRole).toDouble();
        if (row > 0) {
            QVERIFY(model.index(row, 0).data(DiskUsageModel::BytesRole).toLongLong() <=
                    model.index(row - 1, 0).data(DiskUsageModel::BytesRole).toLongLong());
        }
    }
    // Videos (840 KB) > Projects (200 KB and the folders' own blocks) ~ Music (200 KB): the two
    // middle ones are compared by the sizes the file system gives, so only the ends are fixed.
    QCOMPARE(names.front(), expected.front());
    QCOMPARE(names.back(), expected.back());
    // The children's shares add up to the folder less its own blocks.
    QVERIFY(shares > 0.9 && shares <= 1.0 + 1e-9);
    const QModelIndex videos = model.index(0, DiskUsageModel::itemsColumn);
    QCOMPARE(videos.data().toString(), QStringLiteral("2"));
    QCOMPARE(model.index(0, DiskUsageModel::sizeColumn).data().toString(),
             Format::bytes(tree->diskBytes(nodeAt(*tree, "Videos"))));
    QVERIFY(model.index(0, 0).data(Qt::AccessibleTextRole).toString().startsWith(QStringLiteral("Videos, ")));
}

void TestDiskUsageView::mapAndListSelectTogether() {
    QVERIFY(scanHome());
    auto view = showView();
    DiskMapView* map = view->map();
    QVERIFY(waitForPicture(map));
    const Tree& tree = *m_store->tree();
    const Node videos = nodeAt(tree, "Videos");
    const Node trip = nodeAt(tree, "Videos/trip.mp4");
    const Node music = nodeAt(tree, "Music");

    // A click on a folder's header selects the folder, in the list too.
    const MapCell* videosCell = map->cellOf(videos);
    QVERIFY(videosCell != nullptr);
    QVERIFY(videosCell->nested);
    QTest::mouseClick(map, Qt::LeftButton, {}, headerPoint(*videosCell));
    QCOMPARE(view->selected(), videos);
    QCOMPARE(view->model()->node(view->list()->currentIndex()), videos);

    // A click on a file inside it selects the file; the list shows the child it lies in.
    const MapCell* tripCell = map->cellOf(trip);
    QVERIFY(tripCell != nullptr);
    QCOMPARE(tripCell->depth, 1u);
    QTest::mouseClick(map, Qt::LeftButton, {}, centre(*tripCell));
    QCOMPARE(view->selected(), trip);
    QCOMPARE(view->model()->node(view->list()->currentIndex()), videos);
    QVERIFY(view->selectionLabel()->text().startsWith(QStringLiteral("trip.mp4")));

    // The list's selection moves the map's.
    const QModelIndex musicRow = view->model()->index(view->model()->rowOf(music), 0);
    QTest::mouseClick(view->list()->viewport(), Qt::LeftButton, {}, view->list()->visualRect(musicRow).center());
    QCOMPARE(map->selected(), music);
    QCOMPARE(view->selected(), music);
    // The cell the pointer is over is named with its path and size.
    QVERIFY(map->cellText(*map->cellOf(music)).startsWith(QString::fromStdString((m_home / "Music").string())));
    QVERIFY(map->cellText(*map->cellOf(music)).contains(Format::bytes(tree.diskBytes(music))));
}

void TestDiskUsageView::enterAndBackWithKeys() {
    QVERIFY(scanHome());
    auto view = showView();
    DiskMapView* map = view->map();
    QVERIFY(waitForPicture(map));
    const Tree& tree = *m_store->tree();
    const Node videos = nodeAt(tree, "Videos");
    view->select(videos);
    map->setFocus();
    QTest::keyClick(map, Qt::Key_Return);
    QCOMPARE(view->folder(), videos);
    QCOMPARE(view->model()->rowCount(), 2);
    QVERIFY(waitForPicture(map));
    QCOMPARE(map->folder(), videos);
    // Return on a file does not enter it.
    view->select(nodeAt(tree, "Videos/trip.mp4"));
    QTest::keyClick(map, Qt::Key_Return);
    QCOMPARE(view->folder(), videos);

    // Backspace goes up and leaves the folder it came from selected.
    QTest::keyClick(map, Qt::Key_Backspace);
    QCOMPARE(view->folder(), tree.root());
    QCOMPARE(view->selected(), videos);
    // From the list: Return (activation) enters, Alt+Up goes back up.
    view->list()->setFocus();
    const Node projects = nodeAt(tree, "Projects");
    view->select(projects);
    QTest::keyClick(view->list(), Qt::Key_Return);
    QCOMPARE(view->folder(), projects);
    QTest::keyClick(view->list(), Qt::Key_Up, Qt::AltModifier);
    QCOMPARE(view->folder(), tree.root());
    QCOMPARE(view->selected(), projects);
    // Up at the root stays.
    QTest::keyClick(view->list(), Qt::Key_Backspace);
    QCOMPARE(view->folder(), tree.root());
}

void TestDiskUsageView::enterByDoubleClickAndBreadcrumb() {
    QVERIFY(scanHome());
    auto view = showView();
    DiskMapView* map = view->map();
    QVERIFY(waitForPicture(map));
    const Tree& tree = *m_store->tree();
    const Node build = nodeAt(tree, "Projects/app/build");
    const Node app = nodeAt(tree, "Projects/app");
    // A double click on a file enters the folder holding it.
    const MapCell* appCell = map->cellOf(app);
    QVERIFY(appCell != nullptr);
    QTest::mouseDClick(map, Qt::LeftButton, {}, headerPoint(*appCell));
    QCOMPARE(view->folder(), app);
    QVERIFY(waitForPicture(map));
    const MapCell* buildCell = map->cellOf(build);
    QVERIFY(buildCell != nullptr);
    QTest::mouseDClick(map, Qt::LeftButton, {}, headerPoint(*buildCell));
    QCOMPARE(view->folder(), build);
    // The breadcrumb names the way down; its first crumb goes back to the top.
    const QList<QToolButton*> crumbs = view->breadcrumb()->findChildren<QToolButton*>();
    QCOMPARE(crumbs.size(), 4);
    QCOMPARE(crumbs.front()->text(), QStringLiteral("Home"));
    QCOMPARE(crumbs.back()->text(), QStringLiteral("build"));
    QTest::mouseClick(crumbs.front(), Qt::LeftButton);
    QCOMPARE(view->folder(), tree.root());
}

void TestDiskUsageView::arrowsMoveAmongSiblings() {
    QVERIFY(scanHome());
    auto view = showView();
    DiskMapView* map = view->map();
    QVERIFY(waitForPicture(map));
    map->setFocus();
    // The first arrow selects the largest child; every later one stays among the folder's children
    // and, over four directions, reaches every one of them.
    QTest::keyClick(map, Qt::Key_Right);
    const Tree& tree = *m_store->tree();
    QCOMPARE(view->selected(), nodeAt(tree, "Videos"));
    std::set<Node> reached{view->selected()};
    for (int round = 0; round < 4; ++round) {
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down, Qt::Key_Right}) {
            QTest::keyClick(map, key);
            QCOMPARE(tree.parent(view->selected()), tree.root());
            reached.insert(view->selected());
        }
    }
    QCOMPARE(reached.size(), tree.children(tree.root()).size());
}

void TestDiskUsageView::accessibleTextFollowsSelection() {
    QVERIFY(scanHome());
    auto view = showView();
    DiskMapView* map = view->map();
    QVERIFY(waitForPicture(map));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(map);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Disk map"));
    QCOMPARE(accessible->text(QAccessible::Description), QString());
    const Tree& tree = *m_store->tree();
    view->select(nodeAt(tree, "Music/song.flac"));
    const QString said = accessible->text(QAccessible::Description);
    QVERIFY2(said.startsWith(QStringLiteral("song.flac — ")), qPrintable(said));
    QVERIFY(said.contains(Format::bytes(tree.diskBytes(nodeAt(tree, "Music/song.flac")))));
    QVERIFY(said.endsWith(QStringLiteral("file")));
    view->select(kNoNode);
    QCOMPARE(accessible->text(QAccessible::Description), QString());
}

void TestDiskUsageView::labelsReadOnTheirCells_data() {
    QTest::addColumn<bool>("dark");
    QTest::addRow("light") << false;
    QTest::addRow("dark") << true;
}

void TestDiskUsageView::labelsReadOnTheirCells() {
    QFETCH(bool, dark);
    QVERIFY(scanHome());
    const QPalette palette = dark ? darkPalette() : QPalette();
    auto view = showView(palette);
    DiskMapView* map = view->map();
    QVERIFY(waitForPicture(map));
    const Tree& tree = *m_store->tree();
    const QImage picture = map->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = picture.devicePixelRatio();
    // At scale 2 the map is drawn in device pixels, not enlarged from a picture half the size.
    QCOMPARE(ratio, map->devicePixelRatioF());
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        QCOMPARE(ratio, qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    const auto pixel = [&picture, ratio](double x, double y) {
        return QColor(picture.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
    };
    int checked = 0;
    for (const MapCell& cell : map->cells()) {
        if (cell.item == MapCell::kMerged || cell.nested || cell.item == map->selected())
            continue;
        const QColor fill = DiskMapView::fillFor(tree, cell.item, cell.depth, map->palette());
        const QColor ink = DiskMapView::textOn(fill);
        QVERIFY2(
            Look::contrast(fill, ink) >= Look::minimumContrast,
            qPrintable(QStringLiteral("%1: %2 on %3")
                           .arg(QString::fromStdString(std::string(tree.name(cell.item))), ink.name(), fill.name())));
        // The cell is painted in its fill (away from its edges and label), and its label is drawn in
        // the ink: some pixel of the label's line is nearer the ink than the fill.
        if (cell.rect.width() < 60 || cell.rect.height() < 40)
            continue;
        QCOMPARE(pixel(cell.rect.right - 4, cell.rect.bottom - 4).name(), fill.name());
        bool inked = false;
        for (double x = cell.rect.left + 3; x < std::min(cell.rect.right - 3, cell.rect.left + 60) && !inked;
             x += 0.5) {
            for (double y = cell.rect.top + 3; y < cell.rect.top + 20 && !inked; y += 0.5)
                inked = Look::contrast(pixel(x, y), fill) > Look::contrast(fill, ink) / 2;
        }
        QVERIFY2(inked, qPrintable(QString::fromStdString(std::string(tree.name(cell.item)))));
        ++checked;
    }
    QVERIFY(checked >= 3);
    // The folders' colours follow the palette: light folders in light, dark in dark.
    const QColor folder = DiskMapView::fillFor(tree, nodeAt(tree, "Videos"), 0, map->palette());
    QCOMPARE(folder.lightness() < 128, dark);
}

void TestDiskUsageView::familiesByExtension_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("family");
    using Family = DiskMapView::Family;
    QTest::addRow("video") << "trip.MP4" << int(Family::video);
    QTest::addRow("image") << "IMG_0001.heic" << int(Family::images);
    QTest::addRow("audio") << "song.flac" << int(Family::audio);
    QTest::addRow("disk image") << "win11.qcow2" << int(Family::archives);
    QTest::addRow("archive") << "backup.tar.zst" << int(Family::archives);
    QTest::addRow("build output") << "main.o" << int(Family::code);
    QTest::addRow("cache") << "index.cache" << int(Family::caches);
    QTest::addRow("document") << "thesis.pdf" << int(Family::documents);
    QTest::addRow("dot file") << ".bashrc" << int(Family::other);
    QTest::addRow("no extension") << "Makefile" << int(Family::other);
    QTest::addRow("trailing dot") << "odd." << int(Family::other);
    QTest::addRow("long extension") << "a.thisisfartoolongtobeanextension" << int(Family::other);
}

void TestDiskUsageView::familiesByExtension() {
    QFETCH(QString, name);
    QFETCH(int, family);
    QCOMPARE(int(DiskMapView::familyOf(name.toStdString())), family);
    // Every family has a name for the legend and a colour that differs in light and dark.
    const auto kind = static_cast<DiskMapView::Family>(family);
    QVERIFY(!DiskMapView::familyName(kind).isEmpty());
    QVERIFY(DiskMapView::familyColour(kind, QPalette()) != DiskMapView::familyColour(kind, darkPalette()));
}

void TestDiskUsageView::mapShowsItsFocus() {
    QVERIFY(scanHome());
    auto view = showView();
    DiskMapView* map = view->map();
    QVERIFY(waitForPicture(map));
    const QPoint edge(0, map->height() / 3);
    const QColor accent = Look::accent(map->palette());
    map->clearFocus();
    QVERIFY(map->grab().toImage().pixelColor(edge) != accent);
    QApplication::setActiveWindow(view->window());
    map->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(map->hasFocus());
    QCOMPARE(map->grab().toImage().pixelColor(edge), accent);
}

void TestDiskUsageView::moveToTrashFollowsInTheTree() {
    QVERIFY(scanHome());
    auto view = showView();
    QVERIFY(waitForPicture(view->map()));
    const std::shared_ptr<const Tree> before = m_store->tree();
    const Node trip = nodeAt(*before, "Videos/trip.mp4");
    const std::int64_t tripBytes = before->diskBytes(trip);
    const std::int64_t rootBytes = before->diskBytes(before->root());
    const std::int64_t videosBytes = before->diskBytes(nodeAt(*before, "Videos"));
    view->select(trip);
    QVERIFY(view->trashButton()->isEnabled());
    QTest::mouseClick(view->trashButton(), Qt::LeftButton);
    // Asked first; nothing moves until the answer.
    QVERIFY(view->confirmation() != nullptr);
    QVERIFY(!view->trashButton()->isEnabled());
    QVERIFY(std::filesystem::exists(m_home / "Videos/trip.mp4"));
    QPushButton* move = nullptr;
    for (QAbstractButton* button : view->confirmation()->buttons()) {
        if (button->text() == QStringLiteral("Move to Trash"))
            move = qobject_cast<QPushButton*>(button);
    }
    QVERIFY(move != nullptr);
    QSignalSpy changed(m_store.get(), &DiskUsageStore::treeChanged);
    move->click();
    QVERIFY(changed.wait(20000));
    QVERIFY(settle());

    QVERIFY(!std::filesystem::exists(m_home / "Videos/trip.mp4"));
    QVERIFY(std::filesystem::exists(m_sandbox->dataHome() / "Trash/files/trip.mp4"));
    // The map and the totals follow without a rescan: the same tree less the node.
    const std::shared_ptr<const Tree> after = m_store->tree();
    QVERIFY(after != before);
    QVERIFY(after->removed(trip));
    QCOMPARE(after->diskBytes(after->root()), rootBytes - tripBytes);
    QCOMPARE(after->diskBytes(nodeAt(*after, "Videos")), videosBytes - tripBytes);
    QCOMPARE(view->selected(), kNoNode);
    QVERIFY(waitForPicture(view->map()));
    QCOMPARE(view->map()->cellOf(trip), nullptr);
    // The banner offers Put Back, which brings it back, and the folder is walked again to show it.
    QVERIFY(view->banner() != nullptr);
    QVERIFY(view->banner()->putBackButton() != nullptr);
    QTest::mouseClick(view->banner()->putBackButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(std::filesystem::exists(m_home / "Videos/trip.mp4"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_store->isScanning() && m_store->tree() != after, 20000);
    QVERIFY(nodeAt(*m_store->tree(), "Videos/trip.mp4") != kNoNode);
}

void TestDiskUsageView::moveToTrashRefusesWhatSafetyRefuses_data() {
    QTest::addColumn<QString>("danger");
    QTest::addRow("replaced since the scan") << "replaced";
    QTest::addRow("a file system mounted inside") << "mounted";
    QTest::addRow("the scanned folder itself") << "root";
    QTest::addRow("a tree read from an export") << "export";
}

void TestDiskUsageView::moveToTrashRefusesWhatSafetyRefuses() {
    QFETCH(QString, danger);
    std::optional<Mount> mount;
    if (danger == QStringLiteral("mounted")) {
        mount.emplace(Sandbox::makeDir(m_home / "Videos/inner"), "tmpfs", "tmpfs", 0);
        if (!mount->mounted())
            QSKIP(mount->why().constData());
        Sandbox::makeText(m_home / "Videos/inner/theirs.txt", "theirs");
    }
    QVERIFY(scanHome());
    const std::shared_ptr<const Tree> tree = m_store->tree();
    Node target = nodeAt(*tree, "Videos");
    Path mustStay = m_home / "Videos/trip.mp4";
    if (danger == QStringLiteral("replaced")) {
        // Another file now holds the scanned name: it is not the one the user chose.
        target = nodeAt(*tree, "notes.txt");
        mustStay = m_home / "notes.txt";
        // The scanned file is kept elsewhere, so that the new one cannot be given its inode again.
        std::filesystem::rename(mustStay, m_home / "notes-before.txt");
        Sandbox::makeText(mustStay, "someone else's");
    } else if (danger == QStringLiteral("root")) {
        target = tree->root();
    } else if (danger == QStringLiteral("export")) {
        m_store->open(std::make_shared<Tree>(*tree));
    }
    const std::shared_ptr<const Tree> shown = m_store->tree();
    const std::int64_t total = shown->diskBytes(shown->root());
    if (m_store->moveToTrash(target)) {
        QSignalSpy outcome(m_store.get(), &DiskUsageStore::outcomeChanged);
        QVERIFY(outcome.wait(20000));
        QVERIFY(m_store->outcome().has_value());
        QCOMPARE(m_store->outcome()->removedCount, 0);
        QCOMPARE(m_store->outcome()->failed.size(), std::size_t(1));
    } else {
        // Refused before the remover was asked: only the root and an export.
        QVERIFY(danger == QStringLiteral("root") || danger == QStringLiteral("export"));
    }
    QVERIFY(settle());
    QVERIFY(std::filesystem::exists(mustStay));
    QCOMPARE(m_store->tree(), shown);
    QCOMPARE(m_store->tree()->diskBytes(m_store->tree()->root()), total);
    QVERIFY(!m_store->tree()->removed(target));
}

void TestDiskUsageView::cancelPublishesNothing() {
    auto view = showView();
    // The first show scans the home; cancelled at once, nothing of it is shown.
    QVERIFY(m_store->isScanning());
    QCOMPARE(view->content(), DiskUsageView::Content::progress);
    QVERIFY(view->progressPage()->cancelButton()->isVisible());
    QTest::mouseClick(view->progressPage()->cancelButton(), Qt::LeftButton);
    QVERIFY(!m_store->isScanning());
    QVERIFY(settle());
    QCOMPARE(m_store->tree(), nullptr);
    QVERIFY(m_store->wasCancelled());
    QCOMPARE(view->content(), DiskUsageView::Content::message);
    // A scan after a finished one, cancelled, brings back the tree from before.
    QVERIFY(scanHome());
    const std::shared_ptr<const Tree> before = m_store->tree();
    m_store->scan(m_home / "Videos");
    m_store->cancel();
    QVERIFY(settle());
    QCOMPARE(m_store->tree(), before);
    QCOMPARE(m_store->root(), m_home);
    QCOMPARE(view->content(), DiskUsageView::Content::map);
    // A folder that cannot be scanned says so, and offers the home again.
    m_store->scan(m_home / "nowhere");
    QVERIFY(settle());
    QCOMPARE(m_store->tree(), nullptr);
    QCOMPARE(view->content(), DiskUsageView::Content::failed);
    QVERIFY(view->failedMessage()->message().contains(QStringLiteral("nowhere")));
    QPushButton* again = view->failedMessage()->findChild<QPushButton*>();
    QVERIFY(again != nullptr);
    again->click();
    QVERIFY(settle());
    QCOMPARE(m_store->root(), m_home);
    QCOMPARE(view->content(), DiskUsageView::Content::map);
}

void TestDiskUsageView::newerPictureSupersedesOlder() {
    QVERIFY(scanHome());
    DiskMapView map;
    map.resize(500, 400);
    map.show();
    QSignalSpy ready(&map, &DiskMapView::pictureReady);
    // Three requests in a row (a tree, a resize, another folder): only the last is shown, and it
    // is announced once.
    map.setTree(m_store->tree());
    map.resize(640, 480);
    const Node videos = nodeAt(*m_store->tree(), "Videos");
    map.setTree(m_store->tree(), videos);
    QVERIFY(ready.wait(20000));
    QVERIFY(settle());
    QCOMPARE(ready.size(), 1);
    QVERIFY(map.isPictureCurrent());
    QCOMPARE(map.folder(), videos);
    for (const MapCell& cell : map.cells()) {
        if (cell.parentCell == MapCell::kNoCell)
            QCOMPARE(m_store->tree()->parent(cell.item), videos);
        QVERIFY(cell.rect.right <= map.mapArea().right() + 1 && cell.rect.bottom <= map.mapArea().bottom() + 1);
    }
}

void TestDiskUsageView::sidebarHasDiskUsageAboveCleanUp() {
    ContentView content;
    content.resize(1100, 700);
    content.show();
    QListWidget* sidebar = content.sidebar();
    QListWidgetItem* row = UiTest::sidebarItem(sidebar, QStringLiteral("Disk Usage"));
    QVERIFY(row != nullptr);
    QListWidgetItem* heading = UiTest::sidebarItem(sidebar, QStringLiteral("Explore"));
    QListWidgetItem* cleanUp = UiTest::sidebarItem(sidebar, QStringLiteral("Clean Up"));
    // Under its own heading, above the Clean Up heading.
    QVERIFY(heading != nullptr && cleanUp != nullptr);
    QCOMPARE(heading->flags(), Qt::NoItemFlags);
    QCOMPARE(sidebar->row(row), sidebar->row(heading) + 1);
    QVERIFY(sidebar->row(row) < sidebar->row(cleanUp));
    QVERIFY(row->flags() & Qt::ItemIsSelectable);
    UiTest::clickSidebar(sidebar, QStringLiteral("Disk Usage"));
    QVERIFY(content.nav().pane() == Pane::makeDiskUsage());
    QVERIFY(qobject_cast<DiskUsageView*>(content.screen()) != nullptr);
    QCOMPARE(content.screen()->windowTitle(), QStringLiteral("Disk Usage"));
    content.diskUsage().cancel();
    QVERIFY(settle());
}

void TestDiskUsageView::openScanShowsAnExport() {
    QVERIFY(scanHome());
    const std::shared_ptr<const Tree> scanned = m_store->tree();
    const Path exported = m_sandbox->root() / "home-scan.json";
    {
        std::ofstream out(exported, std::ios::binary);
        QVERIFY(DiskUsage::writeNcdu(*scanned, out));
    }
    const Path broken = Sandbox::makeText(m_sandbox->root() / "broken.json", "[1,2,{\"progname\":");

    ContentView content;
    content.resize(1100, 700);
    content.show();
    QVERIFY(content.openScanAction() != nullptr);
    QCOMPARE(content.openScanAction()->text(), QStringLiteral("Open Scan…"));
    // A file that is no scan is told, and nothing is shown in its place.
    QSignalSpy failed(&content.diskUsage(), &DiskUsageStore::openFailed);
    content.openScan(broken);
    QVERIFY(failed.wait(20000));
    QVERIFY(!failed.front().front().toString().isEmpty());
    QCOMPARE(content.diskUsage().tree(), nullptr);
    QVERIFY(!(content.nav().pane() == Pane::makeDiskUsage()));

    QSignalSpy opened(&content.diskUsage(), &DiskUsageStore::fileOpened);
    content.openScan(exported);
    QVERIFY(opened.wait(20000));
    QVERIFY(content.nav().pane() == Pane::makeDiskUsage());
    auto* view = qobject_cast<DiskUsageView*>(content.screen());
    QVERIFY(view != nullptr);
    const std::shared_ptr<const Tree> shown = content.diskUsage().tree();
    QVERIFY(shown != nullptr);
    QVERIFY(content.diskUsage().isFromExport());
    QCOMPARE(shown->diskBytes(shown->root()), scanned->diskBytes(scanned->root()));
    QCOMPARE(shown->nodeCount(), scanned->nodeCount());
    QCOMPARE(view->model()->rowCount(), 4);
    // Looked at, not acted on: the entries may be another machine's.
    view->select(nodeAt(*shown, "Videos/trip.mp4"));
    QVERIFY(view->copyButton()->isEnabled());
    QVERIFY(!view->trashButton()->isEnabled());
    QVERIFY(!view->openButton()->isEnabled());
    // The first show of the screen does not scan over what was opened.
    QVERIFY(!content.diskUsage().isScanning());
    QVERIFY(settle());
}

void TestDiskUsageView::marksNameTheCategoryAndLinkToIt() {
    // An application's cache: the App Caches category lists each folder in the caches folder.
    Sandbox::makeFile(m_home / ".cache/webview/blob.bin", 300 * 1024);
    QVERIFY(scanHome());
    auto view = showView();
    QVERIFY(waitForPicture(view->map()));
    const Tree& tree = *m_store->tree();
    const Node cache = nodeAt(tree, ".cache");
    const Node webview = nodeAt(tree, ".cache/webview");
    QVERIFY(webview != kNoNode);
    const QString title = CleanCategory(CleanCategory::caches).title();

    // In the list, on the map and to a screen reader; the plain user folder is marked with nothing.
    view->enter(cache);
    QVERIFY(waitForPicture(view->map()));
    const QModelIndex row = view->model()->index(view->model()->rowOf(webview), 0);
    QCOMPARE(row.data(DiskUsageModel::MarkRole).toString(), title);
    QVERIFY(row.data().toString().contains(title));
    QVERIFY(row.data(Qt::AccessibleTextRole).toString().endsWith(title));
    const MapCell* cell = view->map()->cellOf(webview);
    QVERIFY(cell != nullptr);
    QVERIFY(view->map()->cellText(*cell).endsWith(title));
    view->select(webview);
    QVERIFY(view->map()->accessibleDescription().endsWith(title));
    QVERIFY(view->markLabel()->isVisibleTo(view.get()));
    QVERIFY(view->markLabel()->text().contains(title));

    // The link leads to the category.
    std::vector<CleanCategory> requested;
    connect(view.get(), &DiskUsageView::categoryRequested, this,
            [&requested](CleanCategory category) { requested.push_back(category); });
    const QString link = view->markLabel()->text().section(QLatin1Char('"'), 1, 1);
    Q_EMIT view->markLabel()->linkActivated(link);
    QCOMPARE(requested.size(), std::size_t(1));
    QVERIFY(requested.front() == CleanCategory(CleanCategory::caches));

    view->goUp();
    view->select(nodeAt(tree, "Videos"));
    QVERIFY(!view->markLabel()->isVisibleTo(view.get()));
    QCOMPARE(DiskMapView::markText(nullptr, tree, webview), QString());
}

void TestDiskUsageView::chooserOffersHomeVolumesAndAnyFolder() {
    auto view = showView();
    QVERIFY(settle());
    QComboBox* chooser = view->chooser();
    // The home first, then each mounted volume with its figures, then any folder.
    QCOMPARE(chooser->itemText(0), QStringLiteral("Home"));
    QCOMPARE(chooser->itemData(0).toByteArray(), QByteArray::fromStdString(m_home.native()));
    QCOMPARE(chooser->itemText(chooser->count() - 1), QStringLiteral("Choose Folder…"));
    QVERIFY(chooser->itemData(chooser->count() - 1).toByteArray().isEmpty());
    const std::vector<DiskUsage::MountedVolume> volumes = DiskUsage::mountedVolumes();
    // The volumes, a separator and the last row follow the home.
    QCOMPARE(chooser->count(), static_cast<int>(volumes.size()) + 3);
    for (std::size_t index = 0; index < volumes.size(); ++index) {
        const int row = static_cast<int>(index) + 1;
        QCOMPARE(chooser->itemData(row).toByteArray(), QByteArray::fromStdString(volumes[index].mountPoint.native()));
        if (volumes[index].usage)
            QVERIFY(chooser->itemText(row).contains(QStringLiteral(" free")));
    }
    // The first show scanned the home; choosing the home again scans it afresh.
    QCOMPARE(m_store->root(), m_home);
    QVERIFY(m_store->tree() != nullptr);
    const std::shared_ptr<const Tree> first = m_store->tree();
    Q_EMIT chooser->activated(0);
    QVERIFY(m_store->isScanning());
    QVERIFY(settle());
    QVERIFY(!m_store->isScanning());
    QVERIFY(m_store->tree() != first);
    QCOMPARE(chooser->currentIndex(), 0);
}

QTEST_MAIN(TestDiskUsageView)
#include "test_diskusage_view.moc"
