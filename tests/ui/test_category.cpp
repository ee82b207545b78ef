/*
 * Drives the category screen through Qt Test, with real files on disk instead of mocks. A test
 * puts its files in a temporary home, opens a view on the shared store, and calls settle() so that
 * the scan or removal started by the view can finish. It then compares three sides: what the
 * widgets show, what the store's record holds and which files still exist. Files have to be made
 * before the view is shown, because showing it starts the scan. Checks placed between an action
 * and settle() look at the in-between state, such as progress or a disabled button.
 */
#include "ActionBar.h"
#include "CategoryView.h"
#include "CleanupStore.h"
#include "FileList.h"
#include "HomeFixture.h"
#include "Navigation.h"
#include "OutcomeBanner.h"
#include "Sandbox.h"
#include "StatusMessage.h"
#include "UiTest.h"
#include "base/Format.h"
#include "base/Preferences.h"
#include "trash/Trash.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>
#include <string>

using Category = CleanCategory;
using Content = CategoryView::Content;

// The category screen against the real store and remover on small homes.
class TestCategory final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { UiTest::useIconTheme(); }
    // Qt Test calls init() and cleanup() around each test function, and around each data row too,
    // so no row sees files, ticks or outcomes left by another.
    void init();
    void cleanup();

    void firstShowScansOnce_data();
    void firstShowScansOnce();
    void scanAgainShowsProgress();
    void nothingFound_data();
    void nothingFound();
    void lockedTrashAfterScan();
    void moveToTrashAtOnceWithBanner();
    void systemItemsAreRemovedNotTrashed();
    void failedRemovalShowsOrangeBanner();
    void selectAllAndDeselectAll();
    void tickReachesStore();
    void emptyTrashConfirms_data();
    void emptyTrashConfirms();
    void removalButtonWaitsForOutcome_data();
    void removalButtonWaitsForOutcome();
    void blurbFollowsSettings();

private:
    // The caller owns the view and has to let it go before the store, to which the view is bound.
    // A local variable in the test does this, since it ends before cleanup() runs.
    std::unique_ptr<CategoryView> show(Category category);

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<HomeFixture> m_home;
    std::unique_ptr<CleanupStore> m_store;
};

// The order matters: the home is built on the sandbox, and the store, which is given no path,
// comes last, once both stand.
void TestCategory::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    m_home = std::make_unique<HomeFixture>(*m_sandbox);
    m_store = std::make_unique<CleanupStore>();
}

// Runs in the reverse order of init(). The store goes first, then settle() lets work still under
// way come to an end while the folders exist, and only then are the home and the sandbox dropped.
// Tests may therefore end with a scan just started.
void TestCategory::cleanup() {
    m_store.reset();
    QVERIFY(settle());
    m_home.reset();
    m_sandbox.reset();
}

std::unique_ptr<CategoryView> TestCategory::show(Category category) {
    auto view = std::make_unique<CategoryView>(*m_store, category);
    view->resize(860, 600);
    view->show();
    return view;
}

// The category travels as an int, a type Qt Test can hold in a column without further
// registration; the test casts it back to Category::Value.
void TestCategory::firstShowScansOnce_data() {
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("progress");
    QTest::addRow("caches") << int(Category::caches) << "Scanning app caches…";
    QTest::addRow("backups") << int(Category::iosBackups) << "Scanning iphone backups…";
}

void TestCategory::firstShowScansOnce() {
    QFETCH(int, category);
    QFETCH(QString, progress);
    const Category shown = static_cast<Category::Value>(category);
    // Only the caches row finds this folder. The backups row has nothing to find, so the same home
    // covers both ends of a scan: a list for one and the empty message for the other.
    m_home->cache("com.example.a", 40'000);
    {
        // The inner scope destroys the first view while the store lives on, so the second view can
        // only get its result from the store.
        auto view = show(shown);
        QCOMPARE(view->windowTitle(), shown.title());
        // Checked before settle(): the scan is already marked as running when show() returns. That
        // is also what gives the later check its force, as a second scan would be visible at once
        // in the same way.
        QVERIFY(m_store->record(shown).scanning);
        QCOMPARE(view->content(), Content::progress);
        QCOMPARE(view->progressLabel()->text(), progress);
        QVERIFY(!view->scanAgainAction()->isEnabled());
        QVERIFY(settle());
        QVERIFY(view->scanAgainAction()->isEnabled());
        QCOMPARE(view->content(), shown == Category::caches ? Content::list : Content::empty);
    }
    // Shown again later: the stored result, no new scan.
    auto again = show(shown);
    QVERIFY(!m_store->record(shown).scanning);
    QCOMPARE(again->content(), shown == Category::caches ? Content::list : Content::empty);
}

void TestCategory::scanAgainShowsProgress() {
    m_home->cache("com.example.a", 40'000);
    auto view = show(Category::caches);
    QVERIFY(settle());
    QCOMPARE(view->content(), Content::list);
    QCOMPARE(view->scanAgainAction()->text(), QStringLiteral("Scan Again"));
    QCOMPARE(view->scanAgainAction()->toolTip(), QStringLiteral("Scan this category again"));
    QVERIFY(view->actions().contains(view->scanAgainAction()));
    view->scanAgainAction()->trigger();
    QCOMPARE(view->content(), Content::progress);
    QVERIFY(!view->scanAgainAction()->isEnabled());
    QVERIFY(settle());
    QCOMPARE(view->content(), Content::list);
    // One cache folder gives one top-level row. Had the second scan added to the old result
    // instead of replacing it, there would be 2.
    QCOMPARE(view->fileList()->model()->rowCount(), 1);
}

void TestCategory::nothingFound_data() {
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("message");
    QTest::addRow("large files") << int(Category::largeFiles) << "No large files were found.";
    QTest::addRow("trash") << int(Category::trash) << "No trash were found.";
}

void TestCategory::nothingFound() {
    QFETCH(int, category);
    QFETCH(QString, message);
    auto view = show(static_cast<Category::Value>(category));
    QVERIFY(settle());
    QCOMPARE(view->content(), Content::empty);
    QCOMPARE(view->emptyMessage()->symbol(), QStringLiteral("checkmark.circle"));
    QCOMPARE(view->emptyMessage()->title(), QStringLiteral("Nothing to clean here"));
    QCOMPARE(view->emptyMessage()->message(), message);
    // A banner belongs to a removal, so a scan that finds nothing must not bring one up.
    QVERIFY(view->banner() == nullptr);
}

void TestCategory::lockedTrashAfterScan() {
    // Puts a plain file at the path where the Trash folder belongs, so the path exists but cannot
    // be listed as a folder. The scan only learns this when it runs, hence progress first and the
    // locked message after settle().
    Sandbox::makeFile(m_home->trashFiles(), 10);
    auto view = show(Category::trash);
    QCOMPARE(view->content(), Content::progress);
    QVERIFY(settle());
    QCOMPARE(view->content(), Content::locked);
    StatusMessage* locked = view->lockedMessage();
    QCOMPARE(locked->symbol(), QStringLiteral("lock"));
    QCOMPARE(locked->title(), QStringLiteral("The Trash is not readable"));
    QCOMPARE(locked->message(),
             QStringLiteral("Your user cannot list the Trash folder. Give it read access to the folder, "
                            "then scan again."));
    const QList<QPushButton*> buttons = locked->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.front()->text(), QStringLiteral("Show Trash Folder"));
}

// System's button says what happens: its tools remove the items (only the user's own crash reports,
// ticked at first, go to the Trash).
void TestCategory::systemItemsAreRemovedNotTrashed() {
    const Path report = Sandbox::makeFile(m_sandbox->systemRoot() / "var/crash/_usr_bin_app.1000.crash", 12'000);
    auto view = show(Category::system);
    QVERIFY(settle());
    // The crash report is ticked by the scan itself; the test never ticks it, and the press below
    // acts on this set.
    QCOMPARE(m_store->record(Category::system).checked, LocationSet{report});
    ActionBar* bar = view->actionBar();
    QCOMPARE(bar->actionButton()->text(), QStringLiteral("Remove"));
    QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
    QVERIFY(settle());
    QVERIFY(!std::filesystem::exists(report));
    // The file has to be in the Trash under its own name, which tells a move from a deletion; its
    // absence at the old path alone would fit both.
    QVERIFY(std::filesystem::exists(FileSystem::homeTrashFiles() / report.filename()));
    QVERIFY(m_store->record(Category::system).outcome.has_value());
}

void TestCategory::moveToTrashAtOnceWithBanner() {
    const Path a = m_home->log("a.log", 40'000);
    const Path b = m_home->log("b.log", 8'000);
    auto view = show(Category::logs);
    QVERIFY(settle());
    ActionBar* bar = view->actionBar();
    QCOMPARE(bar->actionButton()->text(), QStringLiteral("Move to Trash"));
    QCOMPARE(bar->summaryLabel()->text(),
             QStringLiteral("2 of 2 selected  ·  ") + Format::bytes(m_store->record(Category::logs).checkedSize()));

    QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
    // Moving to the Trash asks no question, unlike emptying it, so no message box may exist right
    // after the press.
    QVERIFY(view->confirmation() == nullptr);
    QVERIFY(settle());
    QVERIFY(!std::filesystem::exists(a) && !std::filesystem::exists(b));
    // Every item gone: the banner stays above the empty message.
    QVERIFY(view->banner() != nullptr);
    QCOMPARE(view->banner()->symbol(), QStringLiteral("checkmark.circle.fill"));
    QCOMPARE(view->banner()->headlineLabel()->text(), m_store->record(Category::logs).outcome->headline());
    QVERIFY(view->banner()->revealButton() == nullptr);
    QCOMPARE(view->content(), Content::empty);
    QVERIFY(view->banner()->isVisible());
    // The next scan clears the banner.
    view->scanAgainAction()->trigger();
    QVERIFY(view->banner() == nullptr);
}

void TestCategory::failedRemovalShowsOrangeBanner() {
    const Path kept = m_home->cache("com.example.kept", 40'000);
    const Path vanished = m_home->cache("com.example.vanished", 20'000);
    auto view = show(Category::caches);
    QVERIFY(settle());
    // Deleted behind the store's back after the scan, so the record still lists it and has it
    // ticked. Its removal then fails while the other folder's succeeds, which gives a mixed
    // outcome.
    std::filesystem::remove_all(vanished);
    QTest::mouseClick(view->actionBar()->actionButton(), Qt::LeftButton);
    QVERIFY(settle());
    QVERIFY(view->banner() != nullptr);
    QCOMPARE(view->banner()->symbol(), QStringLiteral("exclamationmark.triangle.fill"));
    QVERIFY(view->banner()->revealButton() != nullptr);
    QCOMPARE(view->banner()->revealButton()->text(), QStringLiteral("Show in Folder"));
    // What failed is still listed and ticked, and the screen goes on working.
    QCOMPARE(view->content(), Content::list);
    // The first 15 characters are exactly "1 of 1 selected"; the size that follows is left out of
    // the comparison. Two folders were listed, one went, and the failed one remains.
    QCOMPARE(view->actionBar()->summaryLabel()->text().left(15), QStringLiteral("1 of 1 selected"));
    QVERIFY(!std::filesystem::exists(kept));
}

void TestCategory::selectAllAndDeselectAll() {
    m_home->userFile("Downloads", "a.dmg", 4096);
    m_home->userFile("Desktop", "b.pkg", 8192);
    auto view = show(Category::installers);
    QVERIFY(settle());
    ActionBar* bar = view->actionBar();
    // Not a safe category: nothing ticked after the scan.
    QCOMPARE(bar->summaryLabel()->text(), QStringLiteral("Nothing selected"));
    QVERIFY(!bar->actionButton()->isEnabled());
    QCOMPARE(bar->selectAllButton()->text(), QStringLiteral("Select All"));
    QTest::mouseClick(bar->selectAllButton(), Qt::LeftButton);
    QCOMPARE(m_store->record(Category::installers).checked.size(), 2u);
    QCOMPARE(bar->selectAllButton()->text(), QStringLiteral("Deselect All"));
    QVERIFY(bar->actionButton()->isEnabled());
    QTest::mouseClick(bar->selectAllButton(), Qt::LeftButton);
    QVERIFY(m_store->record(Category::installers).checked.empty());
    QCOMPARE(bar->selectAllButton()->text(), QStringLiteral("Select All"));
}

void TestCategory::tickReachesStore() {
    const Path a = m_home->userFile("Downloads", "a.dmg", 4096);
    m_home->userFile("Downloads", "b.dmg", 8192);
    auto view = show(Category::installers);
    QVERIFY(settle());
    FileList* list = view->fileList();
    // Both files lie in Downloads and share the first top-level row as their group; the files are
    // its children.
    const QModelIndex group = list->model()->index(0, 0);
    QModelIndex row;
    for (int i = 0; i < list->model()->rowCount(group); ++i) {
        // Looks the file up by path, so the test does not depend on how the list sorts its rows.
        if (list->fileModel()->file(list->model()->index(i, 0, group))->url == a)
            row = list->model()->index(i, 0, group);
    }
    QVERIFY(row.isValid());
    QStyleOptionViewItem option;
    option.initFrom(list);
    // visualRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the list. The check box position comes from FileRow itself and follows changes to the row's
    // layout.
    option.rect = list->visualRect(row);
    option.widget = list;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, FileRow::checkRect(option).center());
    QCOMPARE(m_store->record(Category::installers).checked, LocationSet{a});
    QCOMPARE(row.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    QCOMPARE(group.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::PartiallyChecked);
    QCOMPARE(view->actionBar()->summaryLabel()->text(),
             QStringLiteral("1 of 2 selected  ·  ") + Format::bytes(Sandbox::allocated(a)));
    // A tick keeps the list's rows: the model was not reset.
    QVERIFY(row.isValid() && list->fileModel()->file(row)->url == a);
}

void TestCategory::emptyTrashConfirms_data() {
    QTest::addColumn<int>("ticked");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("title");
    QTest::addRow("one, cancelled") << 1 << false << "Permanently delete 1 item from the Trash?";
    QTest::addRow("three, confirmed") << 3 << true << "Permanently delete 3 items from the Trash?";
}

void TestCategory::emptyTrashConfirms() {
    QFETCH(int, ticked);
    QFETCH(bool, confirm);
    QFETCH(QString, title);
    const std::vector<Path> trashed{m_home->trashFile("a.txt", 4096), m_home->trashFile("b.txt", 4096),
                                    m_home->trashFile("c.txt", 4096)};
    auto view = show(Category::trash);
    QVERIFY(settle());
    // Changes the ticks in a copy of the state and writes it back, which leaves the rest of the
    // scan result as it was. With 1 ticked the set holds a.txt only, with 3 it holds all the
    // files.
    CleanupStore::State state = m_store->state(Category::trash);
    state.checked = LocationSet(trashed.begin(), trashed.begin() + ticked);
    m_store->setState(Category::trash, state);
    // Taken before the press, since the box has to name the size of what is ticked now.
    const std::int64_t bytes = m_store->record(Category::trash).checkedSize();

    QCOMPARE(view->actionBar()->actionButton()->text(), QStringLiteral("Empty Trash"));
    QTest::mouseClick(view->actionBar()->actionButton(), Qt::LeftButton);
    QVERIFY(view->dialog().confirming());
    QMessageBox* box = view->confirmation();
    QVERIFY(box != nullptr);
    // The box may become visible only after some events have run, so this polls instead of
    // checking once.
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->text(), title);
    QCOMPARE(box->informativeText(),
             QStringLiteral("This frees ") + Format::bytes(bytes) + QStringLiteral(" and cannot be undone."));
    QStringList buttons;
    for (QAbstractButton* button : box->buttons())
        buttons << button->text();
    // Sorted, so that the comparison does not depend on the order in which the box returns its
    // buttons.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Cancel", "Empty Trash"}));
    // Nothing is removed before the answer.
    QVERIFY(!m_store->record(Category::trash).outcome.has_value());

    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == (confirm ? QStringLiteral("Empty Trash") : QStringLiteral("Cancel")))
            QTest::mouseClick(button, Qt::LeftButton);
    }
    QTRY_VERIFY(view->confirmation() == nullptr);
    QVERIFY(!view->dialog().confirming());
    QVERIFY(settle());
    // A file is gone only if the answer was yes and it was ticked. Cancelled with 1 ticked, all
    // three stay; confirmed with 3 ticked, none does.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(std::filesystem::exists(trashed[static_cast<std::size_t>(i)]), !(confirm && i < ticked));
    QCOMPARE(view->banner() != nullptr, confirm);
}

void TestCategory::removalButtonWaitsForOutcome_data() {
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("headline");
    // Sixty, as in the report of a double press that counted 47 of them as failed.
    QTest::addRow("Move to Trash") << int(Category::logs) << 60 << "Moved 60 items";
    QTest::addRow("Empty Trash") << int(Category::trash) << 5 << "Deleted 5 items";
}

void TestCategory::removalButtonWaitsForOutcome() {
    QFETCH(int, category);
    QFETCH(int, count);
    QFETCH(QString, headline);
    const Category shown = static_cast<Category::Value>(category);
    std::vector<Path> items;
    // Runs to count inclusive and so makes one item more than will be removed: 61 files for a
    // count of 60. The extra one shows later that ticks made during a removal are not picked up by
    // it.
    for (int i = 0; i <= count; ++i) {
        const std::string name = "item" + std::to_string(i) + ".log";
        items.push_back(shown == Category::trash ? m_home->trashFile(name, 4096) : m_home->log(name, 4096));
    }
    auto view = show(shown);
    QVERIFY(settle());
    // The last item stays unticked for now.
    m_store->setChecked(shown, LocationSet(items.begin(), items.end() - 1));
    ActionBar* bar = view->actionBar();
    QPushButton* button = bar->actionButton();
    QVERIFY(button->isEnabled());
    // Logs each change of the button's enabled state together with whether a banner was there.
    // Created after the scan, so that only changes caused by the removal are recorded.
    UiTest::EnabledLog log(button, [&view] { return view->banner() != nullptr; });

    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!button->isEnabled());
    if (shown == Category::trash) {
        // Waiting for the answer, the button waits too.
        QTest::mouseClick(button, Qt::LeftButton);
        // A second press must not open a second box, so the boxes are counted; confirmation()
        // alone would return just one.
        QCOMPARE(view->findChildren<QMessageBox*>().size(), 1);
        QPushButton* empty = nullptr;
        for (QAbstractButton* choice : view->confirmation()->buttons()) {
            if (choice->text() == QStringLiteral("Empty Trash"))
                empty = qobject_cast<QPushButton*>(choice);
        }
        QVERIFY(empty != nullptr);
        QTest::mouseClick(empty, Qt::LeftButton);
        QTRY_VERIFY(view->confirmation() == nullptr);
    }
    QVERIFY(m_store->isRemoving(shown));
    // Pressed again at once, and everything ticked meanwhile: nothing more starts.
    QVERIFY(!button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    button->click();
    // Ticks the last item as well, so the store now has all 61 ticked while the running removal
    // holds 60.
    QTest::mouseClick(bar->selectAllButton(), Qt::LeftButton);
    QCOMPARE(m_store->record(shown).checked.size(), items.size());
    QVERIFY(!button->isEnabled());
    // The store refuses a second removal by itself, so the rule does not rest on the disabled
    // button alone.
    QVERIFY(!m_store->remove(shown));
    QVERIFY(settle());

    // One removal: every item it took counted as gone, none as failed.
    const std::optional<Outcome>& outcome = m_store->record(shown).outcome;
    QVERIFY(outcome.has_value());
    QCOMPARE(outcome->removedCount, count);
    QVERIFY(outcome->failed.empty());
    QVERIFY(view->banner() != nullptr);
    QCOMPARE(view->banner()->headlineLabel()->text(), outcome->headline());
    QVERIFY2(outcome->headline().startsWith(headline), qPrintable(outcome->headline()));
    // Only the last index satisfies i + 1 == size: with 61 items, index 60 still exists and 0 to
    // 59 are gone.
    for (std::size_t i = 0; i < items.size(); ++i)
        QCOMPARE(std::filesystem::exists(items[i]), i + 1 == items.size());
    // Disabled from the press; enabled again only once the outcome was on screen.
    QVERIFY(button->isEnabled());
    // Exactly two changes in this order: off with no banner, then on with the banner present. Any
    // flicker in between, or enabling before the banner, would alter the list.
    QVERIFY(log.changes == (std::vector<UiTest::EnabledLog::Change>{{false, false}, {true, true}}));
}

void TestCategory::blurbFollowsSettings() {
    auto view = show(Category::oldDownloads);
    // No setting has been written yet, so this is the text for the default age.
    QVERIFY(view->blurbLabel()->text().contains(QStringLiteral("3 months")));
    m_sandbox->setSetting("oldDownloadDays", QStringLiteral("365"));
    QVERIFY(settle());
    // Read again on the next redraw.
    view->scanAgainAction()->trigger();
    QVERIFY(view->blurbLabel()->text().contains(QStringLiteral("1 year")));
    QVERIFY(settle());
}

// Supplies main(). The .moc include below is needed because the Q_OBJECT class is declared in a
// .cpp file, and its generated code has to be compiled together with it.
QTEST_MAIN(TestCategory)
#include "test_category.moc"
