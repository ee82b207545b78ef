#include "ActionBar.h"
#include "CategoryView.h"
#include "CleanupStore.h"
#include "FileList.h"
#include "FileListModel.h"
#include "HomeFixture.h"
#include "OutcomeBanner.h"
#include "Sandbox.h"
#include "UiTest.h"
#include "base/Format.h"
#include "trash/TrashInfo.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <filesystem>
#include <memory>

using Category = CleanCategory;
namespace fs = std::filesystem;

// Put Back on the category screens, against the real store, remover and Trash.
class TestPutBackView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { UiTest::useIconTheme(); }
    void init();
    void cleanup();

    void trashRowsSayWhereFrom();
    void trashRowsShowOriginalNames();
    void emptyingShowsProgressAndStops();
    void putBackFollowsTicksAndWaits();
    void bannerPutsBackWhatItMoved();

private:
    std::unique_ptr<CategoryView> show(Category category);
    // The second line of each item row, by the item's location.
    std::map<Path, QString> details(CategoryView& view) const;

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<HomeFixture> m_home;
    std::unique_ptr<CleanupStore> m_store;
};

void TestPutBackView::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    m_home = std::make_unique<HomeFixture>(*m_sandbox);
    m_store = std::make_unique<CleanupStore>();
}

void TestPutBackView::cleanup() {
    m_store.reset();
    QVERIFY(settle());
    m_home.reset();
    m_sandbox.reset();
}

std::unique_ptr<CategoryView> TestPutBackView::show(Category category) {
    auto view = std::make_unique<CategoryView>(*m_store, category);
    view->resize(860, 600);
    view->show();
    return view;
}

std::map<Path, QString> TestPutBackView::details(CategoryView& view) const {
    std::map<Path, QString> lines;
    FileListModel* model = view.fileList()->fileModel();
    for (int group = 0; group < model->rowCount(); ++group) {
        const QModelIndex heading = model->index(group, 0);
        for (int row = 0; row < model->rowCount(heading); ++row) {
            const QModelIndex index = model->index(row, 0, heading);
            lines[model->file(index)->url] = index.data(FileListModel::DetailRole).toString();
        }
    }
    return lines;
}

void TestPutBackView::trashRowsSayWhereFrom() {
    const Path original = Sandbox::makeText(m_home->home() / "Documents" / "report.txt", "report");
    Path trashed;
    QVERIFY(FileSystem::moveToTrash(original, nullptr, &trashed));
    const Path bare = m_home->trashFile("no-record.bin", 4096);
    auto view = show(Category::trash);
    QVERIFY(settle());

    const auto record = FileSystem::trashRecords({trashed}).front();
    QVERIFY(record && record->deletedAt);
    const std::map<Path, QString> lines = details(*view);
    QCOMPARE(lines.size(), std::size_t(2));
    QCOMPARE(lines.at(trashed),
             QStringLiteral("From ~/Documents/report.txt · deleted ") + Format::mediumDate(*record->deletedAt));
    // Without a record it shows as before: its folder in the Trash.
    QCOMPARE(lines.at(bare), FileListModel::abbreviatedParent(bare));
}

// Two items of one name share the Trash under two names ("tally-sheet", "tally-sheet.2"): each row
// shows the name its record gives; an item without a record shows the name it has in the Trash.
void TestPutBackView::trashRowsShowOriginalNames() {
    const Path fromDocuments = Sandbox::makeText(m_home->home() / "Documents" / "tally-sheet", "first");
    const Path fromDesktop = Sandbox::makeText(m_home->home() / "Desktop" / "tally-sheet", "second");
    Path firstTrashed;
    Path secondTrashed;
    QVERIFY(FileSystem::moveToTrash(fromDocuments, nullptr, &firstTrashed));
    QVERIFY(FileSystem::moveToTrash(fromDesktop, nullptr, &secondTrashed));
    QCOMPARE(secondTrashed.filename(), Path("tally-sheet.2"));
    const Path bare = m_home->trashFile("no-record.bin", 4096);
    auto view = show(Category::trash);
    QVERIFY(settle());

    std::map<Path, QString> names;
    std::map<Path, QString> spoken;
    FileListModel* model = view->fileList()->fileModel();
    for (int group = 0; group < model->rowCount(); ++group) {
        const QModelIndex heading = model->index(group, 0);
        for (int row = 0; row < model->rowCount(heading); ++row) {
            const QModelIndex index = model->index(row, 0, heading);
            names[model->file(index)->url] = index.data(Qt::DisplayRole).toString();
            spoken[model->file(index)->url] = index.data(Qt::AccessibleTextRole).toString();
        }
    }
    QCOMPARE(names.size(), std::size_t(3));
    QCOMPARE(names.at(firstTrashed), QStringLiteral("tally-sheet"));
    QCOMPARE(names.at(secondTrashed), QStringLiteral("tally-sheet"));
    QVERIFY(spoken.at(secondTrashed).startsWith(QStringLiteral("tally-sheet, ")));
    QCOMPARE(names.at(bare), QStringLiteral("no-record.bin"));
}

// Emptying the Trash shows what is gone so far under the list, with Cancel: pressed during the second
// of three items, it lets that one finish and leaves the third listed, in the Trash. The deletion
// waits in its own hook while the screen is looked at: no timing decides.
void TestPutBackView::emptyingShowsProgressAndStops() {
    for (const char* name : {"one", "two", "three"}) {
        const Path folder = Sandbox::makeText(m_home->home() / name / "a.txt", name).parent_path();
        Sandbox::makeText(folder / "b.txt", name);
        QVERIFY(FileSystem::moveToTrash(folder));
    }
    auto view = show(Category::trash);
    QVERIFY(settle());
    const std::vector<FoundFile> listed = m_store->record(Category::trash).items;
    QCOMPARE(listed.size(), std::size_t(3));
    auto* row = view->findChild<QWidget*>(QStringLiteral("emptyingRow"));
    auto* text = view->findChild<QLabel*>(QStringLiteral("emptyingText"));
    auto* bar = view->findChild<QProgressBar*>(QStringLiteral("emptyingBar"));
    auto* cancel = view->findChild<QPushButton*>(QStringLiteral("cancelEmptying"));
    QVERIFY(row && text && bar && cancel);
    QVERIFY(!row->isVisible());

    QSemaphore reached;
    QSemaphore go;
    int started = 0;
    FileSystem::setDeletionHook([&](FileSystem::DeletionStage stage) {
        if (stage == FileSystem::DeletionStage::checked && ++started == 2) {
            reached.release();
            go.acquire();
        }
    });
    // However the test ends, the deletion is let go and has ended before its hook and semaphores go.
    const auto letGo = qScopeGuard([&go] {
        go.release(3);
        settle();
        FileSystem::setDeletionHook({});
    });
    QTest::mouseClick(view->actionBar()->actionButton(), Qt::LeftButton);
    QMessageBox* box = view->confirmation();
    QVERIFY(box);
    QPushButton* empty = nullptr;
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QStringLiteral("Empty Trash"))
            empty = qobject_cast<QPushButton*>(button);
    }
    QVERIFY(empty);
    empty->click();
    QVERIFY(reached.tryAcquire(1, 20000));

    // The first item (a folder and its two files) is gone; the figures are read a few times a second.
    QTRY_VERIFY2(text->text().contains(QStringLiteral("3 file")), qPrintable(text->text()));
    QVERIFY(row->isVisible());
    QVERIFY2(text->text().contains(Format::bytes(listed[0].size)), qPrintable(text->text()));
    const std::int64_t total = listed[0].size + listed[1].size + listed[2].size;
    QCOMPARE(bar->value(), static_cast<int>(double(listed[0].size) / double(total) * 1000));
    QVERIFY(cancel->isEnabled());
    QVERIFY(!view->actionBar()->actionButton()->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!cancel->isEnabled());
    QVERIFY2(text->text().startsWith(QStringLiteral("Stopping")), qPrintable(text->text()));
    go.release();
    QTRY_VERIFY(!m_store->isRemoving(Category::trash));
    QVERIFY(settle());

    QVERIFY(!row->isVisible());
    QCOMPARE(m_store->record(Category::trash).items.size(), std::size_t(1));
    QCOMPARE(m_store->record(Category::trash).items.front().url, listed[2].url);
    QVERIFY(fs::exists(listed[2].url));
    QVERIFY(view->banner() != nullptr);
    QVERIFY(view->banner()->headlineLabel()->text().startsWith(QStringLiteral("Deleted 2 items")));
}

void TestPutBackView::putBackFollowsTicksAndWaits() {
    const Path first = Sandbox::makeText(m_home->home() / "docs" / "first.txt", "first");
    const Path second = Sandbox::makeText(m_home->home() / "docs" / "second.txt", "second");
    QVERIFY(FileSystem::moveToTrash(first));
    QVERIFY(FileSystem::moveToTrash(second));
    auto view = show(Category::trash);
    QVERIFY(settle());
    ActionBar* bar = view->actionBar();
    QPushButton* putBack = bar->secondActionButton();
    QVERIFY(putBack != nullptr);
    QCOMPARE(putBack->text(), QStringLiteral("Put Back"));
    // Everything starts ticked; with nothing ticked there is nothing to put back.
    QVERIFY(putBack->isEnabled());
    m_store->setChecked(Category::trash, {});
    QVERIFY(!putBack->isEnabled());

    const std::vector<FoundFile> listed = m_store->record(Category::trash).items;
    QCOMPARE(listed.size(), std::size_t(2));
    const auto firstListed = std::find_if(listed.begin(), listed.end(),
                                          [](const FoundFile& item) { return item.url.filename() == "first.txt"; });
    QVERIFY(firstListed != listed.end());
    m_store->setChecked(Category::trash, {firstListed->url});
    QVERIFY(putBack->isEnabled());

    QSignalSpy changes(m_store.get(), &CleanupStore::puttingBackChanged);
    QTest::mouseClick(putBack, Qt::LeftButton);
    QCOMPARE(changes.count(), 1);
    // Waiting for the result, both buttons wait; another press starts nothing.
    QVERIFY(!putBack->isEnabled());
    QVERIFY(!bar->actionButton()->isEnabled());
    putBack->click();
    QVERIFY(!m_store->putBack(Category::trash, {firstListed->url}));
    QVERIFY(settle());
    QCOMPARE(changes.count(), 2);

    QVERIFY(fs::exists(first));
    QVERIFY(!fs::exists(second));
    QVERIFY(view->banner() != nullptr);
    QCOMPARE(view->banner()->headlineLabel()->text(), QStringLiteral("Put back 1 item from the Trash"));
    QVERIFY(view->banner()->putBackButton() == nullptr);
    // The one left is listed, unticked: the button is off again.
    QCOMPARE(m_store->record(Category::trash).items.size(), std::size_t(1));
    QVERIFY(!putBack->isEnabled());
}

void TestPutBackView::bannerPutsBackWhatItMoved() {
    const Path moved = m_home->log("moved.log", 40'000);
    const Path kept = m_home->log("kept.log", 8'000);
    const Path earlier = Sandbox::makeText(m_home->home() / "earlier.txt", "earlier");
    QVERIFY(FileSystem::moveToTrash(earlier));
    auto view = show(Category::logs);
    QVERIFY(settle());
    m_store->setChecked(Category::logs, {moved});
    QTest::mouseClick(view->actionBar()->actionButton(), Qt::LeftButton);
    QVERIFY(settle());
    QVERIFY(!fs::exists(moved));
    QVERIFY(view->banner() != nullptr);
    QPushButton* putBack = view->banner()->putBackButton();
    QVERIFY(putBack != nullptr);
    QCOMPARE(putBack->text(), QStringLiteral("Put Back"));
    // The same outcome in a banner that does not offer it (the applications screen) has no button.
    QVERIFY(OutcomeBanner(*m_store->record(Category::logs).outcome).putBackButton() == nullptr);

    QSignalSpy changes(m_store.get(), &CleanupStore::puttingBackChanged);
    QTest::mouseClick(putBack, Qt::LeftButton);
    QCOMPARE(changes.count(), 1);
    QVERIFY(settle());
    QCOMPARE(changes.count(), 2);

    // Exactly what the removal moved came back; what was in the Trash before stays there.
    QVERIFY(fs::exists(moved) && fs::exists(kept));
    QVERIFY(!fs::exists(earlier));
    QCOMPARE(FileSystem::trashContents().size(), std::size_t(1));
    QVERIFY(view->banner() != nullptr);
    QCOMPARE(view->banner()->headlineLabel()->text(), QStringLiteral("Put back 1 item from the Trash"));
    QVERIFY(view->banner()->putBackButton() == nullptr);
    // And it is listed again.
    QCOMPARE(m_store->record(Category::logs).items.size(), std::size_t(2));
}

QTEST_MAIN(TestPutBackView)
#include "test_putback_view.moc"
#include "trash/Trash.h"
