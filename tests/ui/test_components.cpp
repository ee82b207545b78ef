/*
 * Runs Qt Test slots over the list model and view, the action bar, message, banner and symbols,
 * checking the state they report and, where legibility or icons matter, the pixels they paint.
 * List tests set up an Owner holding items and ticks and pass its source to a model or view; ticks
 * travel back through that source, and the test then calls refreshChecks() or reload() to bring
 * the model up to date. The icon theme and the application palette are shared by the whole
 * process, so a test that changes either has to put it back for those that follow.
 */
#include "ActionBar.h"
#include "AppIdentity.h"
#include "DarkPalette.h"
#include "FileList.h"
#include "FileListModel.h"
#include "FileViewer.h"
#include "Look.h"
#include "OutcomeBanner.h"
#include "Sandbox.h"
#include "StatusMessage.h"
#include "Symbols.h"
#include "ThemeIconStyle.h"
#include "UiTest.h"
#include "fs/Entries.h"
#include "fs/Paths.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

// The icon theme as the platform leaves it, before the window sets anything up. Measured on Qt's own
// platforms with XDG_CURRENT_DESKTOP and QT_QPA_PLATFORMTHEME unset.
enum class IconSetting { desktopTheme, bareXServer, virtualDisplay };
// Makes the enum known to Qt's meta-type system, through which addColumn<IconSetting>() and QFETCH
// match the column with its type.
Q_DECLARE_METATYPE(IconSetting)

// The shared list components on their own: the grouped checklist model and view, the action bar,
// the status message, the outcome banner and the symbol table.
class TestComponents final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, before the first test. Tests that switch themes call useIconTheme()
    // again to come back to this state.
    void initTestCase() { UiTest::useIconTheme(); }
    // Qt Test calls this before each row of a data-driven test, not just once per function, so
    // files made for one row are not found by the next.
    void init();
    // Releases the sandbox before the next init(). Without it, the assignment there would build
    // the new sandbox while the old one was still alive, since the old one is let go last.
    void cleanup() { m_sandbox.reset(); }

    // Slots run in the order they are declared. A slot named like another plus "_data" is not run
    // as a test: it fills the table for its partner, and the name is the sole link, so the two
    // must be renamed together.
    void groupsInFirstOccurrenceOrder();
    void ticksGoThroughTheSource();
    void reloadAndRefreshUnderTester();
    void detailText_data();
    void detailText();
    void nonUtf8NameShowsReadablyKeepsBytes();
    void rowClickOnBoxTicks();
    void rowIconComesFromTheModel_data();
    void rowIconComesFromTheModel();
    void contextMenuCopiesExactPath_data();
    void contextMenuCopiesExactPath();
    void actionBar_data();
    void actionBar();
    void contrastRatio_data();
    void contrastRatio();
    void disabledActionStaysLegible_data();
    void disabledActionStaysLegible();
    void outcomeBanner_data();
    void outcomeBanner();
    void statusMessage();
    void labelHeightFollowsChanges_data();
    void labelHeightFollowsChanges();
    void statusMessageIsWhole_data();
    void statusMessageIsWhole();
    void symbolsResolve_data();
    void symbolsResolve();
    void symbolsFollowThePalette_data();
    void symbolsFollowThePalette();
    // Borrows the light and dark rows. Both tests fetch the column by the name "dark", so renaming
    // it in the shared table breaks this one as well.
    void tickBoxesShowInEitherPalette_data() { symbolsFollowThePalette_data(); }
    void tickBoxesShowInEitherPalette();
    void symbolFallsBackAlongItsChain();
    void missingThemeShowsNothing();

private:
    // The owner of the items and ticks, as a store would be.
    struct Owner {
        // Handed out by reference, so the model reads the live vector. Tests that change it call
        // reload() before they look at the rows again.
        std::vector<FoundFile> items;
        LocationSet checked;
        // Counts calls of the tick setter. One write for a whole group can so be told from one
        // write per item, which the final set alone would not show.
        int writes = 0;
        // The three functions capture this, so an Owner must outlive the model and must not be
        // moved meanwhile. The tests declare it before the model, which is therefore destroyed
        // first. The spelled-out reference return types matter too: without them the lambdas would
        // return copies.
        FileListSource source() {
            return {[this]() -> const std::vector<FoundFile>& { return items; },
                    [this]() -> const LocationSet& { return checked; },
                    [this](LocationSet ticks) {
                        // The setter receives the complete new set, not a change to the old one,
                        // so it replaces what was there. It does not tell the model; the test does
                        // that with refreshChecks().
                        checked = std::move(ticks);
                        ++writes;
                    }};
        }
    };

    std::unique_ptr<Sandbox> m_sandbox;
};

void TestComponents::init() {
    m_sandbox = std::make_unique<Sandbox>();
    // A failure here keeps the test function from running, so the tests use m_sandbox without
    // checking it again.
    QVERIFY(m_sandbox->isValid());
}

// The B item lies between the two A items, so the model has to gather /a/1 and /a/2 under one row
// instead of opening a second A group. That gives two top rows: A with two children, then B.
void TestComponents::groupsInFirstOccurrenceOrder() {
    Owner owner;
    owner.items = {{"/a/1", 30, "A", {}}, {"/b/1", 20, "B", {}}, {"/a/2", 10, "A", {}}};
    owner.checked = {"/a/1"};
    FileListModel model(owner.source());
    // Checks the model's structure and signals for as long as it lives, and turns a broken rule
    // into a failure of the running test. It is declared after the model so that it goes away
    // first.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 2);
    const QModelIndex a = model.index(0, 0);
    const QModelIndex b = model.index(1, 0);
    QCOMPARE(a.data().toString(), QStringLiteral("A"));
    QCOMPARE(b.data().toString(), QStringLiteral("B"));
    QCOMPARE(model.rowCount(a), 2);
    QCOMPARE(model.index(0, 0, a).data().toString(), QStringLiteral("1"));
    // Items keep their order inside a group: the third item of the list is the second child of A.
    QCOMPARE(model.file(model.index(1, 0, a))->url, Path("/a/2"));
    // A group's total counts every item, ticked or not.
    QCOMPARE(a.data(FileListModel::SizeRole).toLongLong(), 40);
    // 30 + 10 = 40, though only the 30-byte item is ticked.
    QCOMPARE(a.data(FileListModel::SizeTextRole).toString(), QStringLiteral("40 bytes"));
    // One of the two A items is ticked, which makes the group partly ticked; B has none.
    QCOMPARE(a.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::PartiallyChecked);
    QCOMPARE(b.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
    // Read as drawn: name, size, folder and tick; a group with its total and its box.
    QCOMPARE(model.index(0, 0, a).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("1, 30 bytes, in /a, ticked"));
    QCOMPARE(model.index(0, 0, b).data(Qt::AccessibleTextRole).toString(),
             QStringLiteral("1, 20 bytes, in /b, not ticked"));
    QCOMPARE(a.data(Qt::AccessibleTextRole).toString(), QStringLiteral("A, 40 bytes, partly ticked"));

    // An emptied source must leave no group rows behind. The indexes a and b are not used past
    // this point, since a plain QModelIndex must not be kept across a change of the model's rows.
    owner.items.clear();
    model.reload();
    QCOMPARE(model.rowCount(), 0);
}

// Follows ticks on their round trip: setData() or setAllChecked() passes a new set to the owner,
// and refreshChecks() makes the model work out group states and the ticked size from what the
// owner now holds. The index a stays usable throughout, because ticks change no rows.
void TestComponents::ticksGoThroughTheSource() {
    Owner owner;
    owner.items = {{"/a/1", 30, "A", {}}, {"/b/1", 20, "B", {}}, {"/a/2", 10, "A", {}}};
    FileListModel model(owner.source());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex a = model.index(0, 0);
    // Row 1 under A is /a/2, so this is the one path expected in the owner's set.
    QVERIFY(model.setData(model.index(1, 0, a), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(owner.checked, LocationSet{"/a/2"});
    // The owner announces; the list then repaints its ticks.
    QSignalSpy repainted(&model, &QAbstractItemModel::dataChanged);
    // The spy is created after the tick was set, so a signal it records comes from this call and
    // not from setData().
    model.refreshChecks();
    QVERIFY(!repainted.isEmpty());
    QCOMPARE(a.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::PartiallyChecked);
    QCOMPARE(model.checkedSize(), 10);

    // A group's box ticks its whole group, and unticks it again.
    QVERIFY(model.setData(a, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(owner.checked, (LocationSet{"/a/1", "/a/2"}));
    model.refreshChecks();
    QCOMPARE(a.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    QVERIFY(model.setData(a, Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(owner.checked.empty());

    model.setAllChecked(true);
    // Ticking everything covers both groups, including /b/1, which the group box of A left alone.
    QCOMPARE(owner.checked, (LocationSet{"/a/1", "/a/2", "/b/1"}));
    owner.checked.insert("/not/listed"); // a tick matching no item adds nothing
    model.refreshChecks();
    // 30 + 20 + 10 = 60; the unlisted path has no item to take a size from.
    QCOMPARE(model.checkedSize(), 60);
    owner.checked.erase("/not/listed");
    model.setAllChecked(false);
    QVERIFY(owner.checked.empty());
    // The five writes are the single tick, group on, group off, all on and all off. Ticking a
    // group of two is thus one write, and the direct insert and erase on the owner's set do not
    // count.
    QCOMPARE(owner.writes, 5);
    // Only the tick can be written here: a new display text for a group is refused.
    QVERIFY(!model.setData(a, QStringLiteral("x"), Qt::DisplayRole));
}

// Starts from an empty list, grows it and shrinks it again while the tester watches, so the row
// changes are checked in both directions.
void TestComponents::reloadAndRefreshUnderTester() {
    Owner owner;
    FileListModel model(owner.source());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The group is i % 7, so items 0 to 49 fall into the seven groups "0" to "6", interleaved and
    // of unequal size: group 0 gets eight items (0, 7, ... 49), the others seven.
    for (int i = 0; i < 50; ++i)
        owner.items.push_back({Path("/g") / std::to_string(i), i, QString::number(i % 7), {}});
    model.reload();
    QCOMPARE(model.rowCount(), 7);
    model.setAllChecked(true);
    model.refreshChecks();
    for (int row = 0; row < 7; ++row)
        QCOMPARE(model.index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    // Keeps items 0, 1 and 2, which belong to groups "0", "1" and "2", hence three rows. The
    // owner's set still holds all fifty ticks, so the reload also has to cope with ticks whose
    // items are gone.
    owner.items.resize(3);
    model.reload();
    QCOMPARE(model.rowCount(), 3);
}

void TestComponents::detailText_data() {
    QTest::addColumn<QString>("location"); // below the home folder when it starts with "~"
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("detail");
    QTest::addRow("in Caches") << "~/Library/Caches/com.example"
                               << ""
                               << "~/Library/Caches";
    // A note comes before the folder, parted from it by a dot with two spaces on either side. In
    // the rows without a note, the dot goes away with it.
    QTest::addRow("with note") << "~/Downloads/a.dmg"
                               << "Added 3 weeks ago"
                               << "Added 3 weeks ago  ·  ~/Downloads";
    // An item directly in the home folder has the home itself as its parent, shown as a bare "~"
    // without a slash.
    QTest::addRow("in home") << "~/big.iso"
                             << ""
                             << "~";
    QTest::addRow("outside home") << "/Volumes/Data/x.bin"
                                  << ""
                                  << "/Volumes/Data";
}

// The table writes "~" because the home folder is known only at run time. With a home of /h,
// "~/big.iso" becomes /h/big.iso, whose parent /h must be shown as "~" again. The extra check uses
// /h-other/x: a plain comparison of leading characters would shorten its parent to "~-other".
void TestComponents::detailText() {
    QFETCH(QString, location);
    QFETCH(QString, note);
    QFETCH(QString, detail);
    const std::string home = FileSystem::home().native();
    std::string path = location.toStdString();
    if (path.starts_with('~'))
        path = home + path.substr(1);
    // A folder beside the home whose name starts like it is not the home.
    QCOMPARE(FileListModel::abbreviatedParent(Path(home + "-other/x")), QString::fromStdString(home + "-other"));
    // An empty cell in the table stands for no note at all, so the item gets an unset optional,
    // not an empty string.
    const FoundFile file{Path(path), 1, "G", note.isEmpty() ? std::nullopt : std::optional<QString>(note)};
    QCOMPARE(FileListModel::detailText(file), detail);
}

void TestComponents::nonUtf8NameShowsReadablyKeepsBytes() {
    Owner owner;
    // The byte e9 opens a three-byte sequence in UTF-8, but a full stop follows, so the name does
    // not decode. No file is created: the model is tested on the path alone.
    const Path odd = m_sandbox->home() / std::string("caf\xe9.txt");
    owner.items = {{odd, 5, "G", {}}};
    FileListModel model(owner.source());
    const QModelIndex row = model.index(0, 0, model.index(0, 0));
    QCOMPARE(row.data().toString(), QStringLiteral("caf\uFFFD.txt"));
    // The path leaves the model as raw bytes. Taken from the displayed text, it would hold U+FFFD
    // in place of the byte e9 and name another file.
    const QByteArray bytes = row.data(FileListModel::PathRole).toByteArray();
    QCOMPARE(bytes.toStdString(), odd.native());
}

// Drives the real view with mouse and keyboard, so the hit test of the tick box, the model and the
// owner's setter are checked together.
void TestComponents::rowClickOnBoxTicks() {
    Owner owner;
    owner.items = {{"/a/one", 30, "A", {}}, {"/a/two", 10, "A", {}}};
    FileList list(owner.source());
    list.resize(500, 300);
    list.show();
    // The view has to be shown at a real size first: the click positions below come from
    // visualRect(), which depends on the layout.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QModelIndex first = list.model()->index(0, 0, list.model()->index(0, 0));
    QStyleOptionViewItem option;
    // initFrom() also fills in the rectangle, with that of the whole list, so the row's rectangle
    // has to be set after it.
    option.initFrom(&list);
    option.rect = list.visualRect(first);
    option.widget = &list;
    const QPoint box = FileRow::checkRect(option).center();
    // Clicks go to the viewport, the widget that receives an item view's mouse events;
    // visualRect() gives its positions in the same coordinates.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, box);
    QCOMPARE(owner.checked, LocationSet{"/a/one"});
    // A click beside the box selects without ticking.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(first).center());
    QCOMPARE(owner.checked, LocationSet{"/a/one"});
    // Space on the current row ticks it too.
    list.refreshChecks();
    // Space acts on the current row, so the test names that row itself and does not rely on what
    // the clicks left current.
    list.setCurrentIndex(first);
    QTest::keyClick(list.viewport(), Qt::Key_Space);
    QVERIFY(owner.checked.empty());
    // Rows share one height, for long lists.
    QVERIFY(list.uniformRowHeights());
    // Compares a file row with a group row. With uniform heights the tree view measures one row
    // and uses that height for all, so the two kinds must fit the same height.
    QCOMPARE(list.visualRect(first).height(), list.visualRect(list.model()->index(0, 0)).height());
}

// In the first three rows a recorded kind disagrees with the disk and wins. In the last three
// nothing is recorded, so the kind found when the model is built, the "before" column, decides the
// icon.
void TestComponents::rowIconComesFromTheModel_data() {
    QTest::addColumn<QString>("recorded"); // the kind the search recorded: "folder", "file" or "" (none)
    QTest::addColumn<QString>("before");   // on disk when the row is first painted: "folder", "file" or ""
    QTest::addColumn<QString>("after");    // on disk when it is painted again
    QTest::addColumn<bool>("folder");      // the icon both paintings show
    QTest::addRow("recorded folder, a file on disk") << "folder"
                                                     << "file"
                                                     << "file" << true;
    QTest::addRow("recorded folder, gone") << "folder"
                                           << ""
                                           << "" << true;
    QTest::addRow("recorded file, a folder on disk") << "file"
                                                     << "folder"
                                                     << "folder" << false;
    QTest::addRow("a file, then a folder") << ""
                                           << "file"
                                           << "folder" << false;
    QTest::addRow("a folder, then a file") << ""
                                           << "folder"
                                           << "file" << true;
    QTest::addRow("a folder, then gone") << ""
                                         << "folder"
                                         << "" << true;
}

// A row's icon is the folder's or the file's as the model knows the item: the kind the search
// recorded, else what the disk said once when the list was built. Painting asks the disk nothing,
// so an entry replaced or gone since keeps its icon until the list is reloaded.
void TestComponents::rowIconComesFromTheModel() {
    QFETCH(QString, recorded);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, folder);
    const Path path = m_sandbox->home() / "notes.txt";
    // Puts the wanted kind of entry at the path. The old entry goes first, since a folder cannot
    // be made where a file stands; remove_all() takes a file, a full folder or nothing at all
    // without error. An empty kind leaves the path absent.
    const auto make = [&path](const QString& kind) {
        std::filesystem::remove_all(path);
        if (kind == u"folder")
            Sandbox::makeFile(path / "inside", 10);
        else if (kind == u"file")
            Sandbox::makeFile(path, 10);
    };
    // Has to come before the model is built, because that is when an item without a recorded kind
    // gets its kind from the disk.
    make(before);
    Owner owner;
    // The item starts without a recorded identity. One is added only for rows that name a kind,
    // and the model tells the two cases apart by that.
    FoundFile item{path, 4096, "A", {}};
    if (!recorded.isEmpty())
        item.found = FileSystem::EntryIdentity{
            {}, recorded == u"folder" ? FileSystem::Kind::directory : FileSystem::Kind::regular};
    owner.items = {item};
    FileListModel model(owner.source());
    const QModelIndex index = model.index(0, 0, model.index(0, 0));
    FileRow row;
    QStyleOptionViewItem option;
    // The height is the one the row asks for, so iconRect() is laid out as in a list; both
    // painters below share this rectangle.
    option.rect = QRect(0, 0, 400, row.sizeHint(option, index).height());
    const QColor background(Qt::white);
    // The icon's square of the painted row, and of the one icon painted alone on the same ground.
    const auto painted = [&] {
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(background);
        QPainter painter(&image);
        row.paint(&painter, option, index);
        painter.end();
        // Cuts out the icon's square, so that the name, the size and the tick box, which the
        // reference picture lacks, do not enter the comparison.
        return image.copy(FileRow::iconRect(option));
    };
    // Paints the reference on an image of the same size and at the same place, so scaling and
    // rounding are equal and the pictures can be compared pixel for pixel.
    const auto alone = [&](bool asFolder) {
        QImage image(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(background);
        QPainter painter(&image);
        FileIcons::iconFor(path, asFolder).paint(&painter, FileRow::iconRect(option));
        painter.end();
        return image.copy(FileRow::iconRect(option));
    };
    // The two icons differ, or the comparison would prove nothing.
    QVERIFY(alone(true) != alone(false));
    QVERIFY(painted() == alone(folder));
    // Changes the disk behind the model's back. No reload follows, so the second painting must
    // match the first.
    make(after);
    QVERIFY(painted() == alone(folder));
    QCOMPARE(index.data(FileListModel::IsFolderRole).toBool(), folder);
    // A reload asks afresh.
    if (recorded.isEmpty() && after != before) {
        model.reload();
        const QModelIndex again = model.index(0, 0, model.index(0, 0));
        QCOMPARE(again.data(FileListModel::IsFolderRole).toBool(), after == u"folder");
    }
}

void TestComponents::contextMenuCopiesExactPath_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addRow("plain") << QByteArray("report 2024.pdf");
    QTest::addRow("not UTF-8") << QByteArray("r\xe9sum\xe9.pdf");
}

// A group row has no menu, so the call returns null there. For a file row the caller owns the
// returned menu, which is why it goes into a unique_ptr at once.
void TestComponents::contextMenuCopiesExactPath() {
    QFETCH(QByteArray, name);
    Owner owner;
    const Path path = m_sandbox->home() / name.toStdString();
    owner.items = {{path, 30, "A", {}}};
    FileList list(owner.source());
    QVERIFY(list.contextMenuFor(list.model()->index(0, 0)) == nullptr);
    std::unique_ptr<QMenu> menu(list.contextMenuFor(list.model()->index(0, 0, list.model()->index(0, 0))));
    QVERIFY(menu != nullptr);
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << action->text();
    // The order is checked as well as the texts, because the next step picks "Copy Path" by its
    // position.
    QCOMPARE(entries, (QStringList{"Show in Folder", "Copy Path"}));
    menu->actions().at(1)->trigger();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    // Reads the raw bytes of the text/plain entry. QMimeData::text() would decode them, and a name
    // that is not valid UTF-8 would no longer equal the path.
    QCOMPARE(data->data(QStringLiteral("text/plain")).toStdString(), path.native());
}

// The "passes" column is the argument selectAllRequested carries: true asks for all ticks, false
// for none. It is read only where the button is enabled.
void TestComponents::actionBar_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("selectTitle");
    QTest::addColumn<bool>("selectEnabled");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("actionEnabled");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<bool>("busy");
    // With nothing listed, 0 of 0 counts as all ticked, so the button reads "Deselect All" but is
    // disabled.
    QTest::addRow("empty list") << 0 << qint64(0) << 0 << "Deselect All" << false << "Nothing selected" << false
                                << false << false;
    // Sizes are counted in thousands, not in 1024s: 1'200'000'000 bytes read 1.2 GB, and the 2048
    // bytes of the next row read 2 KB.
    QTest::addRow("all ticked") << 3 << qint64(1'200'000'000) << 3 << "Deselect All" << true
                                << "3 of 3 selected  ·  1.2 GB" << true << false << false;
    QTest::addRow("some ticked") << 2 << qint64(2048) << 3 << "Select All" << true << "2 of 3 selected  ·  2 KB" << true
                                 << true << false;
    QTest::addRow("none ticked") << 0 << qint64(0) << 12 << "Select All" << true << "Nothing selected" << false << true
                                 << false;
    // The action runs (or waits for its confirmation): ticks stay free, the action waits.
    QTest::addRow("all ticked, busy") << 3 << qint64(1'200'000'000) << 3 << "Deselect All" << true
                                      << "3 of 3 selected  ·  1.2 GB" << false << false << true;
}

// Checks the texts and enabled states first, then mouse and Return presses counted by two spies,
// and last the end of the busy state. The counts expected after a press follow from the table, so
// a disabled button has to ignore both mouse and key.
void TestComponents::actionBar() {
    QFETCH(int, selected);
    QFETCH(qint64, bytes);
    QFETCH(int, total);
    QFETCH(QString, selectTitle);
    QFETCH(bool, selectEnabled);
    QFETCH(QString, summary);
    QFETCH(bool, actionEnabled);
    QFETCH(bool, passes);
    QFETCH(bool, busy);
    QWidget window;
    // Gives the window a second control that can hold the focus, so that Return can be typed
    // outside the bar.
    auto* elsewhere = new QLineEdit(&window);
    auto* bar = new ActionBar(QStringLiteral("Move to Trash"), false, &window);
    auto* column = new QVBoxLayout(&window);
    column->addWidget(elsewhere);
    column->addWidget(bar);
    // Busy is set before the counts on purpose: in the busy row, counts that report three ticked
    // items must not enable the action again.
    bar->setBusy(busy);
    bar->setCounts(selected, bytes, total);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(bar->selectAllButton()->text(), selectTitle);
    QCOMPARE(bar->selectAllButton()->isEnabled(), selectEnabled);
    QCOMPARE(bar->summaryLabel()->text(), summary);
    QCOMPARE(bar->actionButton()->text(), QStringLiteral("Move to Trash"));
    QCOMPARE(bar->actionButton()->isEnabled(), actionEnabled);

    QSignalSpy selectAll(bar, &ActionBar::selectAllRequested);
    QSignalSpy action(bar, &ActionBar::actionTriggered);
    QTest::mouseClick(bar->selectAllButton(), Qt::LeftButton);
    QCOMPARE(selectAll.count(), selectEnabled ? 1 : 0);
    if (selectEnabled)
        QCOMPARE(selectAll.at(0).at(0).toBool(), passes);

    // Return belongs to the focused control: the field or the window take it, and nothing is pressed.
    selectAll.clear();
    // The earlier mouse click has just been cleared from the Select All spy, so its counts start
    // at zero here. The action spy is never cleared: it must stay at zero until Return is typed on
    // the action button.
    elsewhere->setFocus();
    QTest::keyClick(elsewhere, Qt::Key_Return);
    QTest::keyClick(&window, Qt::Key_Return);
    QCOMPARE(action.count(), 0);
    QCOMPARE(selectAll.count(), 0);
    // On Select All it presses Select All, and only that.
    bar->selectAllButton()->setFocus();
    QTest::keyClick(bar->selectAllButton(), Qt::Key_Return);
    QCOMPARE(selectAll.count(), selectEnabled ? 1 : 0);
    QCOMPARE(action.count(), 0);
    // On the action button it presses the action, when that is enabled.
    bar->actionButton()->setFocus();
    QTest::keyClick(bar->actionButton(), Qt::Key_Return);
    QCOMPARE(action.count(), actionEnabled ? 1 : 0);

    // Busy ends: the action comes back exactly when something is ticked.
    bar->setBusy(false);
    // No new counts are passed, so the bar has to remember the last ones through the busy state:
    // three ticked items bring the action back, none leave it disabled.
    QCOMPARE(bar->actionButton()->isEnabled(), selected != 0);
}

void TestComponents::contrastRatio_data() {
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21, the largest
    // possible. The next row swaps the colours, as the order must not matter.
    QTest::addRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::addRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::addRow("same colour") << QColor(120, 40, 200) << QColor(120, 40, 200) << 1.0;
    // Known values of the formula: mid grey just under the line, a darker grey just over it.
    QTest::addRow("#777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
    QTest::addRow("#767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    // Pure red has a luminance of 0.2126, so white on it gives 1.05 / 0.2626, about 3.998. This
    // lies within the 0.01 the test allows around 4.0.
    QTest::addRow("white on pure red") << QColor(Qt::white) << QColor(255, 0, 0) << 4.0;
}

void TestComponents::contrastRatio() {
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    QVERIFY2(std::abs(Look::contrast(a, b) - ratio) < 0.01, qPrintable(QString::number(Look::contrast(a, b))));
}

void TestComponents::disabledActionStaysLegible_data() {
    QTest::addColumn<bool>("destructive");
    QTest::addColumn<bool>("dark");
    QTest::addRow("Move to Trash") << false << false;
    QTest::addRow("Empty Trash") << true << false;
    QTest::addRow("Move to Trash, dark desktop") << false << true;
    QTest::addRow("Empty Trash, dark desktop") << true << true;
}

// Checks the disabled button twice: by the colours in its palette and by the pixels it really
// draws, since a style may draw with other colours than the palette names.
void TestComponents::disabledActionStaysLegible() {
    QFETCH(bool, destructive);
    QFETCH(bool, dark);
    const QPalette desktop = QApplication::palette();
    // QVERIFY leaves the function when it fails, so the palette is restored by a guard and not by
    // a last line. The guard is declared before the window and therefore runs after the window is
    // gone.
    const auto restore = qScopeGuard([&desktop] { QApplication::setPalette(desktop); });
    if (dark) {
        QPalette palette = desktop;
        // setColor() without a colour group sets active, inactive and disabled alike. This dark
        // palette thus offers no dimmed disabled colours, and the button's disabled look cannot
        // come from it by itself.
        palette.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
        palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
        palette.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
        palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        QApplication::setPalette(palette);
    }
    QWidget window;
    auto* bar = new ActionBar(destructive ? QStringLiteral("Empty Trash") : QStringLiteral("Move to Trash"),
                              destructive, &window);
    (new QVBoxLayout(&window))->addWidget(bar);
    // Three items are ticked, so being busy is the only thing that disables the button here.
    bar->setCounts(3, 3000, 3);
    bar->setBusy(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPushButton* button = bar->actionButton();
    QVERIFY(!button->isEnabled());

    // The colours the button is drawn with while disabled.
    const QPalette& palette = button->palette();
    const QColor fill = palette.color(QPalette::Disabled, QPalette::Button);
    const QColor text = palette.color(QPalette::Disabled, QPalette::ButtonText);
    QVERIFY2(Look::contrast(text, fill) >= Look::minimumContrast,
             qPrintable(text.name() + QStringLiteral(" on ") + fill.name()));
    // Disabled looks different from enabled.
    QVERIFY(fill != palette.color(QPalette::Active, QPalette::Button));

    // And what is drawn: the commonest colour inside the frame is the fill, the text's darkest
    // (or lightest) pixel the text. Antialiasing only lowers what is measured.
    const QImage image = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Counts how often each colour occurs, leaving out four pixels along each edge so that the
    // frame does not take part.
    std::map<QRgb, int> counts;
    for (int y = 4; y < image.height() - 4; ++y) {
        for (int x = 4; x < image.width() - 4; ++x)
            ++counts[image.pixel(x, y)];
    }
    // The map is ordered by colour value, so the comparison has to look at the counts to find the
    // commonest one.
    const QColor drawnFill(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                               return a.second < b.second;
                           })->first);
    // Starts at 1, the ratio of a colour with itself, and keeps the strongest contrast to the
    // fill. The ratio is the same in both directions, so this finds light text on a dark fill as
    // well as dark text on a light one.
    double drawn = 1;
    for (const auto& [rgb, count] : counts)
        drawn = std::max(drawn, Look::contrast(QColor(rgb), drawnFill));
    QVERIFY2(drawn >= Look::minimumContrast,
             qPrintable(QString::number(drawn) + QStringLiteral(" on ") + drawnFill.name()));
}

// A single failure is enough for the warning symbol, even when other items were removed. Whether
// the removal was permanent does not change the symbol.
void TestComponents::outcomeBanner_data() {
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("failed");
    QTest::addColumn<bool>("permanent");
    QTest::addColumn<QString>("symbol");
    QTest::addRow("all moved") << 2 << 0 << false << "checkmark.circle.fill";
    QTest::addRow("all deleted") << 1 << 0 << true << "checkmark.circle.fill";
    QTest::addRow("some failed") << 1 << 2 << false << "exclamationmark.triangle.fill";
    QTest::addRow("all failed") << 0 << 1 << true << "exclamationmark.triangle.fill";
}

// The texts are compared with what Outcome itself returns, so the wording can change without
// touching this test. The optional parts are checked for presence first: a detail label exists
// only with a detail, the button only when something failed.
void TestComponents::outcomeBanner() {
    QFETCH(int, removed);
    QFETCH(int, failed);
    QFETCH(bool, permanent);
    QFETCH(QString, symbol);
    Outcome outcome;
    outcome.removedCount = removed;
    outcome.freed = removed * 1000;
    outcome.permanent = permanent;
    for (int i = 0; i < failed; ++i)
        outcome.failed.push_back(Path("/nowhere") / std::to_string(i));
    OutcomeBanner banner(outcome);
    QCOMPARE(banner.symbol(), symbol);
    QCOMPARE(banner.headlineLabel()->text(), outcome.headline());
    QCOMPARE(banner.detailLabel() != nullptr, outcome.detail().has_value());
    if (banner.detailLabel())
        QCOMPARE(banner.detailLabel()->text(), *outcome.detail());
    QCOMPARE(banner.revealButton() != nullptr, failed > 0);
    if (banner.revealButton())
        QCOMPARE(banner.revealButton()->text(), QStringLiteral("Show in Folder"));
}

void TestComponents::statusMessageIsWhole_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("windowWidth");
    QTest::addRow("short") << QStringLiteral("No logs were found.") << 700;
    QTest::addRow("search") << QStringLiteral("Try a different search.") << 700;
    QTest::addRow("drop prompt") << QStringLiteral("Drop an application here to see every file that belongs to it, "
                                                   "or pick one from the list.")
                                 << 700;
    QTest::addRow("locked Trash") << QStringLiteral("Your user cannot list the Trash folder. Give it read access to "
                                                    "the folder, then scan again.")
                                  << 700;
    // Repeats the long text in a window too narrow for the usual width, so the window, not the
    // maximum, limits the label.
    QTest::addRow("narrow window") << QStringLiteral("Your user cannot list the Trash folder. Give it read access to "
                                                     "the folder, then scan again.")
                                   << 260;
}

// The message gets the width its lines need, up to the maximum, and the height of all its lines.
void TestComponents::statusMessageIsWhole() {
    QFETCH(QString, message);
    QFETCH(int, windowWidth);
    StatusMessage status(QStringLiteral("lock"), QStringLiteral("Title"), message);
    status.resize(windowWidth, 500);
    status.show();
    QVERIFY(QTest::qWaitForWindowExposed(&status));
    QLabel* label = status.messageLabel();
    const QFontMetrics metrics(label->font());
    // Takes 32 pixels off either side: a 700-pixel window leaves 636 for the label, a 260-pixel
    // one 196.
    const int available = windowWidth - 2 * 32;
    const int needed = metrics.horizontalAdvance(message);
    // The label must reach the smallest of three widths: the text on one line, the maximum, and
    // the room in the window. A short text is therefore not wrapped without need, while a long one
    // fills what it may use.
    QVERIFY2(label->width() >= std::min({needed, StatusMessage::kMessageWidth, available}) ||
                 label->width() == std::min(StatusMessage::kMessageWidth, available),
             qPrintable(QString::number(label->width())));
    QVERIFY(label->width() <= StatusMessage::kMessageWidth);
    // Not cut above or below: the label is as tall as its wrapped lines.
    QVERIFY2(label->height() >= label->heightForWidth(label->width()),
             qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
    // Centred in the window.
    const int left = label->mapTo(&status, QPoint(0, 0)).x();
    // Two pixels of slack absorb the rounding of the integer halves.
    QVERIFY(std::abs(left + label->width() / 2 - windowWidth / 2) <= 2);
}

void TestComponents::labelHeightFollowsChanges_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("longer text") << QStringLiteral("text");
    QTest::newRow("larger font") << QStringLiteral("font");
    QTest::newRow("wider margins") << QStringLiteral("margins");
    QTest::newRow("wrapping off") << QStringLiteral("wrap");
}

// The style's labels remember the heights they worked out: after any change that alters the wrapped
// lines, their answer is the one a fresh label gives, never the remembered one.
void TestComponents::labelHeightFollowsChanges() {
    QFETCH(QString, change);
    const QString shortText = QStringLiteral("Files that apps keep to work faster.");
    // Applies the same settings to either label, so styled and fresh differ only in their history.
    // Just the one property named by the row changes; the others are set again to their first
    // values.
    const auto configure = [&](QLabel* label, bool changed) {
        label->setWordWrap(!(changed && change == QLatin1String("wrap")));
        label->setText(changed && change == QLatin1String("text") ? shortText.repeated(6) : shortText);
        if (changed && change == QLatin1String("font")) {
            QFont larger = label->font();
            larger.setPointSizeF(larger.pointSizeF() * 2);
            label->setFont(larger);
        }
        if (changed && change == QLatin1String("margins"))
            label->setContentsMargins(40, 10, 40, 10);
    };
    std::unique_ptr<QLabel> styled(Look::label(QString()));
    configure(styled.get(), false);
    const QList<int> widths{120, 200, 320};
    // Asks twice at three widths, so that there are remembered answers to go stale once the label
    // changes.
    for (int width : widths)
        QCOMPARE(styled->heightForWidth(width), styled->heightForWidth(width)); // fills what it remembers
    const int before = styled->heightForWidth(120);
    // Taken before the change. Had the fresh label started from the font already doubled,
    // configure() would double it again, and the two would differ for the wrong reason.
    const QFont base = styled->font();
    configure(styled.get(), true);
    // A plain QLabel has never been asked for a height, so its answers are worked out anew and
    // serve as the reference.
    QLabel fresh;
    fresh.setFont(base);
    configure(&fresh, true);
    for (int width : widths)
        QCOMPARE(styled->heightForWidth(width), fresh.heightForWidth(width));
    QCOMPARE(styled->minimumSizeHint(), fresh.minimumSizeHint());
    // Makes sure the change really altered the height. If it did not, a stale answer would equal
    // the right one and the comparisons above would prove nothing.
    QVERIFY(styled->heightForWidth(120) != before);
}

void TestComponents::statusMessage() {
    StatusMessage message(QStringLiteral("checkmark.circle"), QStringLiteral("Nothing to clean here"),
                          QStringLiteral("No logs were found."));
    QCOMPARE(message.title(), QStringLiteral("Nothing to clean here"));
    QCOMPARE(message.message(), QStringLiteral("No logs were found."));
    QCOMPARE(message.actions()->count(), 0);
    const QList<QLabel*> labels = message.findChildren<QLabel*>();
    // Finds the symbol through the child labels: those that show text have a null pixmap, so one
    // with a picture must be the symbol.
    QVERIFY(std::any_of(labels.begin(), labels.end(), [](QLabel* label) { return !label->pixmap().isNull(); }));
}

void TestComponents::symbolsResolve_data() {
    QTest::addColumn<IconSetting>("setting");
    QTest::addRow("a desktop's theme") << IconSetting::desktopTheme;
    // xcb with no desktop named: the generic theme, "hicolor" as theme and fallback.
    QTest::addRow("bare X server, no desktop named") << IconSetting::bareXServer;
    // offscreen, minimal, VNC: no theme name, no fallback, no search paths.
    QTest::addRow("virtual display, no theme at all") << IconSetting::virtualDisplay;
}

void TestComponents::symbolsResolve() {
    QFETCH(IconSetting, setting);
    // Runs also when a check fails halfway or the row ends early. It clears the fallback name,
    // which the rows set to different values, and then sets the theme used by the other tests.
    const auto restore = qScopeGuard([] {
        QIcon::setFallbackThemeName(QString());
        UiTest::useIconTheme();
    });
    switch (setting) {
    case IconSetting::desktopTheme:
        UiTest::useIconTheme();
        // A fallback name chosen by the desktop, so that the check further down can tell whether
        // useFallbackTheme() left it alone.
        QIcon::setFallbackThemeName(QStringLiteral("gnome"));
        break;
    case IconSetting::bareXServer:
        QIcon::setThemeName(QStringLiteral("hicolor"));
        QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
        QIcon::setThemeSearchPaths({QStringLiteral("/usr/share/icons"), QStringLiteral(":/icons")});
        break;
    case IconSetting::virtualDisplay:
        // Empty values give back what the platform says: nothing, here.
        QIcon::setThemeName(QString());
        QIcon::setFallbackThemeName(QString());
        QIcon::setThemeSearchPaths({});
        break;
    }
    // As the program starts: the window's own icon is looked up before the window is built.
    const QIcon windowIcon = AppIdentity::icon();
    Q_UNUSED(windowIcon)
    ThemeIconStyle::useFallbackTheme();
    if (setting == IconSetting::desktopTheme) { // the desktop's choice stands
        QCOMPARE(QIcon::themeName(), QStringLiteral("Adwaita"));
        QCOMPARE(QIcon::fallbackThemeName(), QStringLiteral("gnome"));
    }

    // A sidebar symbol, drawn as the sidebar draws it.
    const QImage sidebar = Symbols::icon(QStringLiteral("trash"), Symbols::Tint::accent).pixmap(16).toImage();
    // An icon may be found and still draw nothing, so pixels that are not fully transparent are
    // counted. Asking for 16 of them is a low bar for a 16-pixel symbol, but an empty picture
    // fails it.
    int painted = 0;
    for (int y = 0; y < sidebar.height(); ++y) {
        for (int x = 0; x < sidebar.width(); ++x)
            painted += sidebar.pixelColor(x, y).alpha() > 0 ? 1 : 0;
    }
    QVERIFY2(painted >= 16, qPrintable(QString::number(painted)));

    const QStringList symbols{"gauge.with.needle",
                              "square.grid.2x2",
                              "chevron.right",
                              "lock.shield",
                              "lock",
                              "checkmark.circle",
                              "checkmark.circle.fill",
                              "exclamationmark.triangle.fill",
                              "arrow.clockwise"};
    QStringList all = symbols;
    // Adds the symbols of the categories from their own list, so a new category is covered without
    // a change here.
    for (const CleanCategory category : CleanCategory::allCases())
        all << category.symbol();
    for (const QString& symbol : all) {
        // Two separate faults are told apart: a symbol without an entry in the name table, and one
        // whose names the current theme cannot provide.
        QVERIFY2(!Symbols::themeNames(symbol).isEmpty(), qPrintable(symbol));
        QVERIFY2(!Symbols::icon(symbol).isNull(), qPrintable(symbol));
    }
    // A tint paints every opaque pixel in the colour.
    const QImage tinted = Symbols::pixmap(QStringLiteral("trash"), 16, Qt::red).toImage();
    QVERIFY(!tinted.isNull());
    // Without this flag a picture with no fully opaque pixel would pass, because the loop would
    // then compare nothing.
    bool sawOpaque = false;
    for (int y = 0; y < tinted.height(); ++y) {
        for (int x = 0; x < tinted.width(); ++x) {
            const QColor pixel = tinted.pixelColor(x, y);
            // Partly transparent edge pixels are skipped, as their colour may be off by rounding
            // when it is stored multiplied by its alpha.
            if (pixel.alpha() == 255) {
                sawOpaque = true;
                QCOMPARE(pixel.rgb(), QColor(Qt::red).rgb());
            }
        }
    }
    QVERIFY(sawOpaque);
}

void TestComponents::symbolsFollowThePalette_data() {
    QTest::addColumn<bool>("dark");
    QTest::addRow("light") << false;
    QTest::addRow("dark") << true;
}

// Symbols are drawn in the palette's colours when they are drawn, so they stay visible in a dark
// theme, and an icon made before a change of theme follows it.
void TestComponents::symbolsFollowThePalette() {
    QFETCH(bool, dark);
    const QPalette desktop = QApplication::palette();
    const auto restore = qScopeGuard([&desktop] { QApplication::setPalette(desktop); });
    // The two icons and the label are made before the palette changes, so colours fixed at
    // construction would fail the dark row.
    const QIcon toolbar = Symbols::icon(QStringLiteral("arrow.clockwise"));
    const QIcon sidebar = Symbols::icon(QStringLiteral("trash"), Symbols::Tint::accent);
    // Takes the function that works out the colour, not a colour, so the label can ask again for
    // the palette then in force.
    Symbols::Label label(QStringLiteral("lock"), 32, &Look::secondary);
    if (dark) {
        QApplication::setPalette(darkPalette());
        // Delivers what the palette change left in the event queue, so the label has had its
        // chance to react before its pixmap is read.
        QCoreApplication::sendPostedEvents();
    }
    const QPalette palette = QApplication::palette();
    // The colour of the symbol's most opaque pixel.
    const auto inkOf = [](const QImage& image) {
        // A default QColor is invalid but reports an alpha of 255. Without the isValid() test
        // below, no pixel could exceed it and the result would stay invalid. Among equally opaque
        // pixels the first one wins.
        QColor ink;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() > ink.alpha() || !ink.isValid())
                    ink = pixel;
            }
        }
        return ink;
    };
    const QColor window = palette.color(QPalette::Window);
    const QColor drawn = inkOf(toolbar.pixmap(16).toImage());
    QCOMPARE(drawn.rgb(), palette.color(QPalette::WindowText).rgb());
    QVERIFY2(Look::contrast(drawn, window) >= 3.0, qPrintable(drawn.name()));
    QCOMPARE(inkOf(sidebar.pixmap(16).toImage()).rgb(), palette.color(QPalette::Highlight).rgb());
    // A selected row is filled with the highlight colour, so an accent symbol drawn in that same
    // colour would vanish there; it has to switch to the highlighted text's colour.
    QCOMPARE(inkOf(sidebar.pixmap(QSize(16, 16), QIcon::Selected).toImage()).rgb(),
             palette.color(QPalette::HighlightedText).rgb());
    QCOMPARE(inkOf(toolbar.pixmap(QSize(16, 16), QIcon::Disabled).toImage()).rgb(),
             palette.color(QPalette::Disabled, QPalette::WindowText).rgb());
    QCOMPARE(inkOf(label.pixmap().toImage()).rgb(), Look::secondary(palette).rgb());
}

// An unticked box shows on the list's background in either palette: its outline stands out.
void TestComponents::tickBoxesShowInEitherPalette() {
    QFETCH(bool, dark);
    // The palette is passed to drawCheck() directly and the application's own is left alone, so no
    // guard is needed here.
    const QPalette palette = dark ? darkPalette() : QApplication::palette();
    QTreeView list;
    list.setPalette(palette);
    for (const Qt::CheckState state : {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked}) {
        QImage image(24, 24, QImage::Format_RGB32);
        // Filled with the list's background, so a pixel the box does not touch has a contrast of 1
        // and is not counted.
        const QColor base = palette.color(QPalette::Base);
        image.fill(base);
        QPainter painter(&image);
        FileRow::drawCheck(&painter, QRect(4, 4, 16, 16), state, palette, &list);
        painter.end();
        // Counts pixels that stand out from the background. The outline of a 16-pixel square has 4
        // * 15 = 60 pixels, so the 40 asked for are two thirds of it.
        int standing = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                standing += Look::contrast(image.pixelColor(x, y), base) >= 3.0 ? 1 : 0;
        }
        // At least most of a 16-pixel box's outline.
        QVERIFY2(standing >= 40, qPrintable(QStringLiteral("state %1: %2 pixels").arg(int(state)).arg(standing)));
    }
}

void TestComponents::symbolFallsBackAlongItsChain() {
    // Adwaita has no "speedometer": the next name of the chain draws the overview's symbol.
    const QStringList chain = Symbols::themeNames(QStringLiteral("gauge.with.needle"));
    QCOMPARE(chain.first(), QStringLiteral("speedometer"));
    // Confirms the condition the test rests on. Should the theme provide the first name after all,
    // the test fails here and does not pass without having used the fallback.
    QVERIFY(!QIcon::hasThemeIcon(chain.first()));
    const QIcon icon = Symbols::icon(QStringLiteral("gauge.with.needle"));
    QVERIFY(!icon.isNull());
    // The icon's name tells which link of the chain was used: the second, right after the missing
    // one.
    QCOMPARE(icon.name(), chain.at(1));
    // An unknown symbol is no error: both calls answer with a null result, which callers can test
    // for.
    QVERIFY(Symbols::icon(QStringLiteral("no.such.symbol")).isNull());
    QVERIFY(Symbols::pixmap(QStringLiteral("no.such.symbol"), 16, Qt::red).isNull());
}

void TestComponents::missingThemeShowsNothing() {
    QIcon::setThemeName(QStringLiteral("no-such-theme"));
    QIcon::setFallbackThemeName(QStringLiteral("no-such-theme"));
    // Points the lookup at a folder inside the sandbox, so that the themes installed on the
    // machine cannot supply the symbol.
    QIcon::setThemeSearchPaths({QString::fromStdString((m_sandbox->root() / "icons").native())});
    QVERIFY(Symbols::icon(QStringLiteral("trash")).isNull());
    // The components still build and show their texts.
    StatusMessage message(QStringLiteral("lock"), QStringLiteral("Title"), QStringLiteral("Message"));
    QCOMPARE(message.title(), QStringLiteral("Title"));
    Outcome outcome;
    // One failed path is enough to make the banner add its button, which must exist even when no
    // icon can be found for it.
    outcome.failed = {"/x"};
    OutcomeBanner banner(outcome);
    QVERIFY(banner.revealButton() != nullptr);
    // Brings the theme back for later tests, then looks up the same symbol that failed above: the
    // earlier miss must not be remembered once a theme is there.
    UiTest::useIconTheme();
    QVERIFY(!Symbols::icon(QStringLiteral("trash")).isNull());
}

// Supplies main() with an application object, which the widgets and palettes here need. The moc
// output is included after it because the Q_OBJECT class is defined in this source file and not in
// a header.
QTEST_MAIN(TestComponents)
#include "test_components.moc"
