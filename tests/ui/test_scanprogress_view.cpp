// What the window shows of a running scan: the progress page's count line and Cancel button on the
// category screen, the counted total and Cancel on the overview, each reaching the store.
#include "CategoryView.h"
#include "CleanupStore.h"
#include "OverviewView.h"
#include "PoolBlocker.h"
#include "ProgressPage.h"
#include "Sandbox.h"
#include "StatusMessage.h"
#include "UiTest.h"
#include "base/Format.h"
#include "base/PlatformWords.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>

using Category = CleanCategory;
using Content = CategoryView::Content;

namespace {
// A limit in milliseconds for waits on a real scan. QTRY_VERIFY_WITH_TIMEOUT returns as soon as
// its condition holds, so the full time is spent only on a failing run.
constexpr int kTimeout = 20000;

// The page's push button with this text, or nullptr.
QPushButton* buttonIn(QWidget* page, const QString& text) {
    // findChildren() goes through the whole tree below the page and also returns hidden buttons,
    // so finding one does not prove that the user can see it.
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}
} // namespace

// Each test gets a new sandbox and store from init(). The views take the store by reference and
// are locals of their test, so they are gone before cleanup() destroys the store.
class TestScanProgressView final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { UiTest::useIconTheme(); }
    void init();
    void cleanup();

    void countsText_data();
    void countsText();
    void progressPageOptionalParts();
    void categoryCountsAndCancels();
    void categoryCancelKeepsTheList();
    void overviewCountsAndCancels();

private:
    void makeCaches(int entries) const;

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<CleanupStore> m_store;
};

void TestScanProgressView::init() {
    // The sandbox comes before the store, so that the store is built with the sandbox already in
    // place.
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    m_store = std::make_unique<CleanupStore>();
}

void TestScanProgressView::cleanup() {
    // Teardown goes the other way round from init(): the store first, then settle() must succeed,
    // and only then may the folder that scans read from go away.
    m_store.reset();
    QVERIFY(settle());
    m_sandbox.reset();
    // countsText() changes the default locale, which is shared by the whole process, so it is put
    // back for the tests that follow.
    QLocale::setDefault(QLocale::system());
}

// Fills the caches category with one folder per entry and 20 files in each: 30 entries make 600
// files, com.app0/blob0 up to com.app29/blob19.
void TestScanProgressView::makeCaches(int entries) const {
    for (int entry = 0; entry < entries; ++entry) {
        for (int file = 0; file < 20; ++file)
            Sandbox::makeFile(m_sandbox->home() / "Library/Caches" / ("com.app" + std::to_string(entry)) /
                                  ("blob" + std::to_string(file)),
                              3000);
    }
}

void TestScanProgressView::countsText_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<qint64>("files");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("count"); // what comes before the bytes; "" when the whole text is empty
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // With no files the whole text is empty. The French and C rows below have files but zero
    // bytes, and they still expect a full line, so it is the file count that decides.
    QTest::addRow("nothing counted yet") << us << qint64(0) << qint64(0) << QString();
    QTest::addRow("one file") << us << qint64(1) << qint64(4096) << QStringLiteral("1 file");
    QTest::addRow("two files") << us << qint64(2) << qint64(8192) << QStringLiteral("2 files");
    // Counts are plain digits whatever the locale would group them with.
    QTest::addRow("a thousand") << us << qint64(1000) << qint64(4'096'000) << QStringLiteral("1000 files");
    QTest::addRow("thousands in US English")
        << us << qint64(95505) << qint64(1'200'000'000) << QStringLiteral("95505 files");
    QTest::addRow("millions in German") << QLocale(QLocale::German, QLocale::Germany) << qint64(1234567)
                                        << qint64(5'000'000) << QStringLiteral("1234567 files");
    QTest::addRow("thousands in French") << QLocale(QLocale::French, QLocale::France) << qint64(12345) << qint64(0)
                                         << QStringLiteral("12345 files");
    QTest::addRow("plain C") << QLocale::c() << qint64(12345) << qint64(0) << QStringLiteral("12345 files");
}

void TestScanProgressView::countsText() {
    QFETCH(QLocale, locale);
    QFETCH(qint64, files);
    QFETCH(qint64, bytes);
    QFETCH(QString, count);
    // Set before the expected text is built, so that Format::bytes() runs under the same locale
    // here as inside countsText().
    QLocale::setDefault(locale);
    // The byte part is taken from Format::bytes(), so the test pins down only the count and the
    // words around it: one file of 4096 bytes must read "1 file · ", then the formatted 4096, then
    // " so far".
    const QString expected =
        count.isEmpty() ? QString() : count + QStringLiteral(" · ") + Format::bytes(bytes) + QStringLiteral(" so far");
    QCOMPARE(ProgressPage::countsText(files, bytes), expected);
}

void TestScanProgressView::progressPageOptionalParts() {
    ProgressPage page(QStringLiteral("Scanning logs…"));
    page.resize(400, 300);
    // A child of a hidden parent never counts as visible, so without this the two checks for
    // hidden parts would pass whatever the page did.
    page.show();
    QVERIFY(!page.detail()->isVisible());
    QVERIFY(!page.cancelButton()->isVisible());

    page.setDetail(QStringLiteral("3 files · 12 KB so far"));
    QVERIFY(page.detail()->isVisible());
    QCOMPARE(page.detail()->text(), QStringLiteral("3 files · 12 KB so far"));
    // An empty detail hides the label again instead of leaving an empty line.
    page.setDetail(QString());
    QVERIFY(!page.detail()->isVisible());

    page.setCancellable(true);
    QVERIFY(page.cancelButton()->isVisible());
    QCOMPARE(page.cancelButton()->text(), QStringLiteral("Cancel"));
    QSignalSpy cancelled(&page, &ProgressPage::cancelRequested);
    QTest::mouseClick(page.cancelButton(), Qt::LeftButton);
    QCOMPARE(cancelled.size(), 1);
    page.setCancellable(false);
    QVERIFY(!page.cancelButton()->isVisible());
}

void TestScanProgressView::categoryCountsAndCancels() {
    // Enough files to give the second scan progress to report. The lambda further down must run at
    // least once for the test to pass.
    makeCaches(30);
    auto view = std::make_unique<CategoryView>(*m_store, Category::caches);
    view->resize(860, 600);
    ProgressPage* page = view->progressPage();
    {
        // The scan the first show starts waits for a thread: nothing is counted yet.
        PoolBlocker blocker;
        view->show();
        // No event loop runs between show() and this check, so the store has to mark the category
        // as scanning during show() itself.
        QVERIFY(m_store->state(Category::caches).scanning);
        QCOMPARE(view->content(), Content::progress);
        QVERIFY(!page->detail()->isVisible());
        QVERIFY(page->cancelButton()->isVisible());

        QTest::mouseClick(page->cancelButton(), Qt::LeftButton);
        // The click must take effect before it returns. The category's entry leaves states()
        // altogether, which differs from an entry that merely stopped scanning.
        QVERIFY(!m_store->isScanningAny());
        QVERIFY(!m_store->states().contains(Category::caches));
        QCOMPARE(view->content(), Content::cancelled);
    }
    // The blocker went out of scope at the brace above, so work it held back can run now. The
    // cancelled page must survive that.
    QVERIFY(settle());
    QCOMPARE(view->content(), Content::cancelled);
    // Shown again, a cancelled category does not start by itself.
    view->hide();
    view->show();
    QVERIFY(!m_store->isScanningAny());

    // Scan Again: the count line follows the store up to the last figure, then the list comes.
    int checked = 0;
    // Qt calls slots in the order they were connected, so a view that connected while it was built
    // has already updated its label when this runs. A QCOMPARE that fails in here leaves just the
    // lambda, but the failure still counts.
    connect(m_store.get(), &CleanupStore::progressChanged, this, [&](CleanCategory category) {
        const CleanupStore::Counts counts = m_store->progress(category);
        QCOMPARE(page->detail()->text(), ProgressPage::countsText(counts.files, counts.bytes));
        QVERIFY(page->detail()->isVisible());
        QVERIFY(page->cancelButton()->isVisible());
        ++checked;
    });
    QPushButton* rescan = buttonIn(view->cancelledMessage(), QStringLiteral("Scan Again"));
    QVERIFY(rescan != nullptr);
    QTest::mouseClick(rescan, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_store->state(Category::caches).scanned, kTimeout);
    // Without this the test would pass even if progressChanged never came and nothing in the
    // lambda was compared.
    QVERIFY(checked > 0);
    QCOMPARE(view->content(), Content::list);
    QVERIFY(!page->cancelButton()->isVisible());
}

// The counterpart of the cancel above: here an earlier scan has finished, so cancelling a rescan
// goes back to its list and not to the cancelled message.
void TestScanProgressView::categoryCancelKeepsTheList() {
    makeCaches(5);
    auto view = std::make_unique<CategoryView>(*m_store, Category::caches);
    view->resize(860, 600);
    view->show();
    QTRY_VERIFY_WITH_TIMEOUT(m_store->state(Category::caches).scanned, kTimeout);
    QCOMPARE(view->content(), Content::list);
    // A copy taken before the rescan, so the comparison at the end is with the old result and not
    // with the store's current state.
    const CleanupStore::State before = m_store->state(Category::caches);
    {
        // Holds the rescan back so that it cannot finish before the click on Cancel.
        PoolBlocker blocker;
        view->scanAgainAction()->trigger();
        QCOMPARE(view->content(), Content::progress);
        QTest::mouseClick(view->progressPage()->cancelButton(), Qt::LeftButton);
    }
    QCOMPARE(view->content(), Content::list);
    QVERIFY(view->scanAgainAction()->isEnabled());
    QVERIFY(settle());
    QVERIFY(m_store->state(Category::caches) == before);
}

void TestScanProgressView::overviewCountsAndCancels() {
    makeCaches(30);
    OverviewView view(*m_store, [](CleanCategory) {});
    view.resize(700, 600);
    view.show();
    // Kept from before the first scan, to show that cancelling brings back this very text.
    const QString idleText = view.statusLabel()->text();
    QVERIFY(!view.cancelButton()->isVisible());
    {
        PoolBlocker blocker;
        QTest::mouseClick(view.scanButton(), Qt::LeftButton);
        QVERIFY(view.cancelButton()->isVisible());
        QVERIFY(!view.scanButton()->isEnabled());
        QCOMPARE(view.statusLabel()->text(), QStringLiteral("Scanning…"));
        QVERIFY(!view.countsLabel()->isVisible()); // nothing counted yet
        QCOMPARE(view.rowStatus(Category::logs), QStringLiteral("busy"));

        QTest::mouseClick(view.cancelButton(), Qt::LeftButton);
        QVERIFY(!m_store->isScanningAny());
        // One click on Cancel drops the entries of all the categories, not just of the one that
        // has files.
        QVERIFY(m_store->states().empty());
        QVERIFY(!view.cancelButton()->isVisible());
        QVERIFY(view.scanButton()->isEnabled());
        QCOMPARE(view.scanButton()->text(), PlatformWords::say(QStringLiteral("Scan This Mac")));
        QCOMPARE(view.statusLabel()->text(), idleText);
        QCOMPARE(view.rowStatus(Category::logs), QString());
    }
    QVERIFY(settle());
    QVERIFY(m_store->states().empty());

    // The total over every scanning category stands beside the busy indicator as it grows.
    int checked = 0;
    // Unlike the category test, this ignores which category reported, because the label shows the
    // sum over them.
    connect(m_store.get(), &CleanupStore::progressChanged, this, [&] {
        const CleanupStore::Counts total = m_store->progressTotal();
        QCOMPARE(view.statusLabel()->text(), QStringLiteral("Scanning…"));
        QCOMPARE(view.countsLabel()->text(), ProgressPage::countsText(total.files, total.bytes));
        QVERIFY(view.countsLabel()->isVisible());
        ++checked;
    });
    QTest::mouseClick(view.scanButton(), Qt::LeftButton);
    // Waits for the whole store, since the button scans more than one category. If the click
    // started nothing, this would hold at once, and the check on the counter below would fail.
    QTRY_VERIFY_WITH_TIMEOUT(!m_store->isScanningAny(), kTimeout);
    QVERIFY(checked > 0);
    QVERIFY(!view.cancelButton()->isVisible());
    QVERIFY(!view.countsLabel()->isVisible());
}

QTEST_MAIN(TestScanProgressView)
#include "test_scanprogress_view.moc"
