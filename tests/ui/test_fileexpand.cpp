#include "DarkPalette.h"
#include "FileList.h"
#include "FileListModel.h"
#include "Look.h"
#include "PoolBlocker.h"
#include "Sandbox.h"
#include "Settle.h"
#include "TestGuards.h"
#include "UiTest.h"
#include "base/Format.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <sys/stat.h>

// Folder item rows of the grouped checklist open to show what the folder holds: measured off the
// GUI thread once, largest first, capped, and never part of the ticks.
class TestFileExpand final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { UiTest::useIconTheme(); }
    void init();
    void cleanup();

    void onlyRealFoldersOpen_data();
    void onlyRealFoldersOpen();
    void largestChildrenThenTheRest_data();
    void largestChildrenThenTheRest();
    void emptyOrUnreadableFolder_data();
    void emptyOrUnreadableFolder();
    void contentRowsStayOutOfTheTicks();
    void reloadDuringMeasurementDropsTheResult_data();
    void reloadDuringMeasurementDropsTheResult();
    void destroyedModelDropsTheResult();
    void closingWhileMeasuringStopsIt_data();
    void closingWhileMeasuringStopsIt();
    void measuredOnceUntilReload();
    void viewOpensByArrowAndKeys();
    void contentRowsReadInEitherPalette_data();
    void contentRowsReadInEitherPalette();

private:
    // The owner of the items and ticks, as a store would be.
    struct Owner {
        std::vector<FoundFile> items;
        LocationSet checked;
        FileListSource source() {
            return {[this]() -> const std::vector<FoundFile>& { return items; },
                    [this]() -> const LocationSet& { return checked; },
                    [this](LocationSet ticks) { checked = std::move(ticks); }};
        }
    };

    // A folder of `count` files, the i-th (from 0) taking i + 1 blocks of 4 KiB (one block from the
    // 65th on, so that a thousand stay small), named so that the listing's order says nothing about
    // the sizes. Returns each file's allocated size by name.
    static std::vector<std::pair<QString, std::int64_t>> makeFiles(const Path& folder, int count);
    // The item row of the first item of the first group.
    static QModelIndex firstItem(const QAbstractItemModel& model) { return model.index(0, 0, model.index(0, 0)); }
    static QStringList rowNames(const QAbstractItemModel& model, const QModelIndex& parent);

    std::unique_ptr<Sandbox> m_sandbox;
};

void TestFileExpand::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
}

void TestFileExpand::cleanup() {
    // No measurement of one test may land in the next.
    QVERIFY(settle());
    m_sandbox.reset();
}

std::vector<std::pair<QString, std::int64_t>> TestFileExpand::makeFiles(const Path& folder, int count) {
    Sandbox::makeDir(folder);
    std::vector<std::pair<QString, std::int64_t>> files;
    for (int i = 0; i < count; ++i) {
        // Larger files get earlier names: neither the name nor the creation order gives the answer.
        const std::string name = "f" + std::to_string((i * 7) % count) + "-" + std::to_string(i);
        const Path path = Sandbox::makeFile(folder / name, (i < 64 ? i + 1 : 1) * 4096);
        files.emplace_back(QString::fromStdString(name), Sandbox::allocated(path));
    }
    return files;
}

QStringList TestFileExpand::rowNames(const QAbstractItemModel& model, const QModelIndex& parent) {
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row)
        names << model.index(row, 0, parent).data().toString();
    return names;
}

void TestFileExpand::onlyRealFoldersOpen_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    QTest::addRow("folder") << "folder" << true;
    QTest::addRow("file") << "file" << false;
    QTest::addRow("link to a folder") << "link" << false;
    QTest::addRow("missing") << "missing" << false;
}

void TestFileExpand::onlyRealFoldersOpen() {
    QFETCH(QString, kind);
    QFETCH(bool, opens);
    const Path folder = Sandbox::makeFile(m_sandbox->home() / "folder" / "inside", 4096).parent_path();
    Path item = folder;
    if (kind == "file")
        item = folder / "inside";
    else if (kind == "link")
        item = Sandbox::makeSymlink(folder, m_sandbox->home() / "link");
    else if (kind == "missing")
        item = m_sandbox->home() / "gone";
    Owner owner;
    owner.items = {{item, 4096, "G", {}}};
    FileListModel model(owner.source());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex row = firstItem(model);
    QCOMPARE(model.isExpandable(row), opens);
    QCOMPARE(row.data(FileListModel::ExpandableRole).toBool(), opens);
    QCOMPARE(model.hasChildren(row), opens);
    QCOMPARE(bool(model.flags(row) & Qt::ItemNeverHasChildren), !opens);
    // Groups never open as folders, whatever their items are.
    QVERIFY(!model.isExpandable(model.index(0, 0)));
    model.open(row);
    QCOMPARE(model.rowCount(row), opens ? 1 : 0);
    if (opens)
        QTRY_VERIFY(model.isMeasured(row));
    QCOMPARE(rowNames(model, row), opens ? QStringList{QStringLiteral("inside")} : QStringList{});
}

void TestFileExpand::largestChildrenThenTheRest_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("moreText"); // empty: no such row
    QTest::addRow("a few") << 3 << "";
    QTest::addRow("exactly the cap") << 30 << "";
    QTest::addRow("one over") << 31 << "1 more item";
    QTest::addRow("three over") << 33 << "3 more items";
    // Plain digits, though the locale the test sets groups thousands.
    QTest::addRow("over a thousand more") << 1264 << "1234 more items";
}

void TestFileExpand::largestChildrenThenTheRest() {
    QFETCH(int, count);
    QFETCH(QString, moreText);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto restoreLocale = qScopeGuard([] { QLocale::setDefault(QLocale::system()); });
    const Path folder = m_sandbox->home() / "stuff";
    std::vector<std::pair<QString, std::int64_t>> files = makeFiles(folder, count);
    // Largest first; equal sizes (on a file system of large blocks) by name.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : Format::compareNames(a.first, b.first) < 0;
    });
    Owner owner;
    owner.items = {{folder, 1, "G", {}}, {m_sandbox->home() / "other", 2, "G", {}}};
    FileListModel model(owner.source());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex item = firstItem(model);
    QCOMPARE(model.rowCount(item), 0);

    model.open(item);
    // At once one note while the measurement runs, with no size.
    QCOMPARE(rowNames(model, item), QStringList{QStringLiteral("Measuring…")});
    QVERIFY(!model.index(0, 0, item).data(FileListModel::SizeRole).isValid());
    QVERIFY(!model.isMeasured(item));
    QTRY_VERIFY(model.isMeasured(item));

    const std::size_t shown = std::min<std::size_t>(files.size(), FileListModel::shownChildren);
    QCOMPARE(model.rowCount(item), static_cast<int>(shown) + (moreText.isEmpty() ? 0 : 1));
    for (std::size_t i = 0; i < shown; ++i) {
        const QModelIndex child = model.index(static_cast<int>(i), 0, item);
        QCOMPARE(child.data().toString(), files[i].first);
        QCOMPARE(child.data(FileListModel::SizeRole).toLongLong(), files[i].second);
        QCOMPARE(child.data(FileListModel::IsContentRole).toBool(), true);
        QCOMPARE(child.data(FileListModel::PathRole).toByteArray().toStdString(),
                 (folder / files[i].first.toStdString()).native());
        QCOMPARE(model.parent(child), item);
        QVERIFY(!model.hasChildren(child));
    }
    if (!moreText.isEmpty()) {
        std::int64_t rest = 0;
        for (std::size_t i = shown; i < files.size(); ++i)
            rest += files[i].second;
        const QModelIndex more = model.index(model.rowCount(item) - 1, 0, item);
        QCOMPARE(more.data().toString(), moreText);
        QCOMPARE(more.data(FileListModel::SizeRole).toLongLong(), rest);
        QVERIFY(more.data(FileListModel::PathRole).toByteArray().isEmpty());
    }
    // The other item, not a folder, still has no rows.
    QCOMPARE(model.rowCount(model.index(1, 0, model.index(0, 0))), 0);
}

void TestFileExpand::emptyOrUnreadableFolder_data() {
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("note");
    QTest::addRow("empty") << "empty"
                           << "Empty folder";
    QTest::addRow("gone before it opened") << "gone"
                                           << "Can't be read";
    QTest::addRow("no permission") << "locked"
                                   << "Can't be read";
}

void TestFileExpand::emptyOrUnreadableFolder() {
    QFETCH(QString, shape);
    QFETCH(QString, note);
    const Path folder = Sandbox::makeDir(m_sandbox->home() / "folder");
    Owner owner;
    owner.items = {{folder, 1, "G", {}}};
    FileListModel model(owner.source());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex item = firstItem(model);
    QVERIFY(model.isExpandable(item)); // seen as a folder while it was one
    std::unique_ptr<AsOtherUser> other;
    if (shape == "gone") {
        std::filesystem::remove(folder);
    } else if (shape == "locked") {
        Sandbox::makeFile(folder / "secret", 4096);
        ::chmod(folder.c_str(), 0);
        other = std::make_unique<AsOtherUser>(*m_sandbox);
        if (!other->effective())
            QSKIP("running as root and cannot take another user's ids: an unreadable folder cannot be made");
    }
    model.open(item);
    QTRY_VERIFY(model.isMeasured(item));
    QCOMPARE(rowNames(model, item), QStringList{note});
    const QModelIndex row = model.index(0, 0, item);
    QVERIFY(!row.data(FileListModel::SizeRole).isValid());
    QVERIFY(row.data(FileListModel::SizeTextRole).toString().isEmpty());
}

void TestFileExpand::contentRowsStayOutOfTheTicks() {
    const Path folder = m_sandbox->home() / "stuff";
    makeFiles(folder, 4);
    const Path file = Sandbox::makeFile(m_sandbox->home() / "file", 4096);
    Owner owner;
    // The recorded sizes, not the children's, are what a tick counts.
    owner.items = {{folder, 1000, "G", {}}, {file, 7, "G", {}}};
    FileListModel model(owner.source());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex group = model.index(0, 0);
    const QModelIndex item = firstItem(model);
    model.open(item);
    QTRY_VERIFY(model.isMeasured(item));
    QCOMPARE(model.rowCount(item), 4);

    for (int row = 0; row < model.rowCount(item); ++row) {
        const QModelIndex child = model.index(row, 0, item);
        const Qt::ItemFlags flags = model.flags(child);
        QVERIFY(!(flags & Qt::ItemIsUserCheckable));
        QVERIFY(!(flags & Qt::ItemIsSelectable));
        QVERIFY(flags & Qt::ItemIsEnabled);
        QVERIFY(!child.data(Qt::CheckStateRole).isValid());
        QVERIFY(!model.setData(child, Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.file(child) == nullptr);
    }
    QVERIFY(owner.checked.empty());

    // The opened item still ticks; the group counts its two items only.
    QVERIFY(model.setData(item, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(owner.checked, LocationSet{folder});
    model.refreshChecks();
    QCOMPARE(model.checkedSize(), 1000);
    QCOMPARE(group.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::PartiallyChecked);
    QCOMPARE(item.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    QCOMPARE(model.rowCount(item), 4); // ticking neither closes nor re-measures

    model.setAllChecked(true);
    QCOMPARE(owner.checked, (LocationSet{folder, file}));
    model.refreshChecks();
    QCOMPARE(model.checkedSize(), 1007);
    QCOMPARE(group.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // A group's box ticks its items, never the children shown inside one.
    QVERIFY(model.setData(group, Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(owner.checked.empty());
    QVERIFY(model.setData(group, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(owner.checked, (LocationSet{folder, file}));
}

void TestFileExpand::reloadDuringMeasurementDropsTheResult_data() {
    QTest::addColumn<bool>("listEmptied");
    QTest::addRow("same items") << false;
    QTest::addRow("list emptied") << true;
}

void TestFileExpand::reloadDuringMeasurementDropsTheResult() {
    QFETCH(bool, listEmptied);
    const Path folder = m_sandbox->home() / "stuff";
    makeFiles(folder, 40);
    Owner owner;
    owner.items = {{folder, 1, "G", {}}};
    FileListModel model(owner.source());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.open(firstItem(model));
    // The result cannot land before the event loop runs again: the reload comes first for sure.
    if (listEmptied)
        owner.items.clear();
    model.reload();
    QVERIFY(settle());
    if (listEmptied) {
        QCOMPARE(model.rowCount(), 0);
        return;
    }
    const QModelIndex item = firstItem(model);
    QCOMPARE(model.rowCount(item), 0);
    QVERIFY(!model.isMeasured(item));
    // Opened again, it measures afresh.
    model.open(item);
    QCOMPARE(rowNames(model, item), QStringList{QStringLiteral("Measuring…")});
    QTRY_VERIFY(model.isMeasured(item));
    QCOMPARE(model.rowCount(item), static_cast<int>(FileListModel::shownChildren) + 1);
    QCOMPARE(model.index(model.rowCount(item) - 1, 0, item).data().toString(), QStringLiteral("10 more items"));
}

void TestFileExpand::destroyedModelDropsTheResult() {
    const Path folder = m_sandbox->home() / "stuff";
    makeFiles(folder, 40);
    Owner owner;
    owner.items = {{folder, 1, "G", {}}};
    auto* model = new FileListModel(owner.source());
    QPointer<FileListModel> watched(model);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    model->open(firstItem(*model));
    QCOMPARE(inserted.count(), 1);
    delete model;
    QVERIFY(watched.isNull());
    // The measurement finishes with nobody to take it: nothing is touched, nothing breaks.
    QVERIFY(settle());
    QCOMPARE(inserted.count(), 1);
}

void TestFileExpand::closingWhileMeasuringStopsIt_data() {
    QTest::addColumn<QString>("how");
    QTest::addRow("row closed") << "close";
    QTest::addRow("list reloaded") << "reload";
}

// A folder closed (or a list rebuilt) while its measurement waits or runs: the measurement is
// cancelled, its result never lands, and opening the folder again measures afresh.
void TestFileExpand::closingWhileMeasuringStopsIt() {
    QFETCH(QString, how);
    const Path folder = m_sandbox->home() / "stuff";
    makeFiles(folder, 3);
    Owner owner;
    owner.items = {{folder, 1, "G", {}}};
    FileList list(owner.source());
    FileListModel* model = list.fileModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    {
        // The measurement waits in the pool's queue until the folder is closed.
        PoolBlocker blocker;
        list.expand(firstItem(*model));
        QCOMPARE(rowNames(*model, firstItem(*model)), QStringList{QStringLiteral("Measuring…")});
        if (how == "close")
            list.collapse(firstItem(*model));
        else
            list.reload();
        QCOMPARE(model->rowCount(firstItem(*model)), 0);
        QVERIFY(!model->isMeasured(firstItem(*model)));
    }
    QVERIFY(settle());
    const QModelIndex item = firstItem(*model);
    QCOMPARE(model->rowCount(item), 0);
    QVERIFY(!model->isMeasured(item));
    const int before = inserted.count();

    Sandbox::makeFile(folder / "new and large", 64 * 4096);
    list.expand(item);
    QCOMPARE(rowNames(*model, item), QStringList{QStringLiteral("Measuring…")});
    QTRY_VERIFY(model->isMeasured(item));
    QCOMPARE(model->rowCount(item), 4);
    QCOMPARE(model->index(0, 0, item).data().toString(), QStringLiteral("new and large"));
    QVERIFY(inserted.count() > before);
}

void TestFileExpand::measuredOnceUntilReload() {
    const Path folder = m_sandbox->home() / "stuff";
    makeFiles(folder, 2);
    Owner owner;
    owner.items = {{folder, 1, "G", {}}};
    FileList list(owner.source());
    FileListModel* model = list.fileModel();
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex item = firstItem(*model);
    // Groups stand open; the folder waits to be asked.
    QVERIFY(list.isExpanded(model->index(0, 0)));
    QVERIFY(!list.isExpanded(item));
    QCOMPARE(model->rowCount(item), 0);

    list.expand(item);
    QTRY_VERIFY(model->isMeasured(item));
    const QStringList first = rowNames(*model, item);
    QCOMPARE(first.size(), 2);

    // Closed and opened again: the same rows, nothing measured anew.
    Sandbox::makeFile(folder / "new and large", 64 * 4096);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    list.collapse(item);
    list.expand(item);
    QVERIFY(list.isExpanded(item));
    QVERIFY(settle());
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(rowNames(*model, item), first);

    // A reload forgets it: the folder is closed, and opening measures what is there now.
    list.reload();
    const QModelIndex again = firstItem(*model);
    QVERIFY(list.isExpanded(model->index(0, 0)));
    QVERIFY(!list.isExpanded(again));
    QCOMPARE(model->rowCount(again), 0);
    list.expand(again);
    QTRY_VERIFY(model->isMeasured(again));
    QCOMPARE(model->rowCount(again), 3);
    QCOMPARE(model->index(0, 0, again).data().toString(), QStringLiteral("new and large"));
}

void TestFileExpand::viewOpensByArrowAndKeys() {
    const Path folder = m_sandbox->home() / "stuff";
    makeFiles(folder, 3);
    const Path file = Sandbox::makeFile(m_sandbox->home() / "file", 4096);
    Owner owner;
    owner.items = {{folder, 1, "G", {}}, {file, 1, "G", {}}};
    FileList list(owner.source());
    list.resize(500, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    FileListModel* model = list.fileModel();
    const QModelIndex item = firstItem(*model);
    const QModelIndex fileRow = model->index(1, 0, model->index(0, 0));

    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.widget = &list;
    option.rect = list.visualRect(item);
    const QRect arrow = FileRow::arrowRect(option);
    // The arrow lies between the tick box and the icon, clear of the box.
    QVERIFY(!arrow.intersects(FileRow::checkRect(option)));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, arrow.center());
    QVERIFY(list.isExpanded(item));
    QVERIFY(owner.checked.empty()); // opening does not tick
    QTRY_VERIFY(model->isMeasured(item));
    QCOMPARE(model->rowCount(item), 3);

    // Clicking a child neither selects it nor ticks anything.
    const QModelIndex child = model->index(0, 0, item);
    list.clearSelection();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(child).center());
    QVERIFY(list.selectionModel()->selectedIndexes().isEmpty());
    QVERIFY(owner.checked.empty());
    // A child's menu names the child.
    std::unique_ptr<QMenu> menu(list.contextMenuFor(child));
    QVERIFY(menu != nullptr);
    QVERIFY(list.contextMenuFor(model->index(model->rowCount(item) - 1, 0, item)) != nullptr);

    // The arrow again closes it.
    option.rect = list.visualRect(item);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, FileRow::arrowRect(option).center());
    QVERIFY(!list.isExpanded(item));

    // Right opens, Left closes; a row that is no folder does not open.
    list.setCurrentIndex(item);
    QTest::keyClick(list.viewport(), Qt::Key_Right);
    QVERIFY(list.isExpanded(item));
    list.setCurrentIndex(model->index(1, 0, item));
    QTest::keyClick(list.viewport(), Qt::Key_Left);
    QCOMPARE(list.currentIndex(), item); // from a child, Left goes to its folder
    QTest::keyClick(list.viewport(), Qt::Key_Left);
    QVERIFY(!list.isExpanded(item));
    list.setCurrentIndex(fileRow);
    QTest::keyClick(list.viewport(), Qt::Key_Right);
    QVERIFY(!list.isExpanded(fileRow));
    QCOMPARE(model->rowCount(fileRow), 0);
    // Space still ticks the folder's row while it stands open, and leaves it open.
    list.setCurrentIndex(item);
    QTest::keyClick(list.viewport(), Qt::Key_Right);
    QVERIFY(list.isExpanded(item));
    QTest::keyClick(list.viewport(), Qt::Key_Space);
    QCOMPARE(owner.checked, LocationSet{folder});
    QVERIFY(list.isExpanded(item));
    QCOMPARE(model->rowCount(item), 3);
}

void TestFileExpand::contentRowsReadInEitherPalette_data() {
    QTest::addColumn<bool>("dark");
    QTest::addRow("light") << false;
    QTest::addRow("dark") << true;
}

void TestFileExpand::contentRowsReadInEitherPalette() {
    QFETCH(bool, dark);
    const Path folder = m_sandbox->home() / "stuff";
    makeFiles(folder, 2);
    Owner owner;
    owner.items = {{folder, 1, "G", {}}};
    FileList list(owner.source());
    const QPalette palette = dark ? darkPalette() : QApplication::palette();
    list.setPalette(palette);
    list.resize(500, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    FileListModel* model = list.fileModel();
    const QModelIndex item = firstItem(*model);
    list.expand(item);
    QTRY_VERIFY(model->isMeasured(item));

    const QModelIndex child = model->index(0, 0, item);
    const QImage image = list.viewport()->grab().toImage();
    const QColor base = palette.color(QPalette::Base);
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.widget = &list;
    const auto count = [&](const QRect& area, double least) {
        int standing = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                standing += Look::contrast(image.pixelColor(x, y), base) >= least ? 1 : 0;
        }
        return standing;
    };
    // Where the item has its box and arrow, a child row has nothing at all.
    option.rect = list.visualRect(child);
    const QRect box = FileRow::checkRect(option).united(FileRow::arrowRect(option));
    QCOMPARE(count(box, 1.2), 0);
    // The child's name and size are there, and read against the background.
    const QRect row = list.visualRect(child);
    const QRect left(row.left(), row.top(), row.width() / 2, row.height());
    const QRect right(row.left() + row.width() / 2, row.top(), row.width() - row.width() / 2, row.height());
    QVERIFY2(count(left, Look::minimumContrast) >= 15, "the name hardly shows");
    QVERIFY2(count(right, 3.0) >= 15, "the size hardly shows");
    // The folder's own row shows its arrow.
    option.rect = list.visualRect(item);
    QVERIFY(count(FileRow::arrowRect(option), 3.0) >= 4);
}

QTEST_MAIN(TestFileExpand)
#include "test_fileexpand.moc"
