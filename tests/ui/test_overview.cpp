/*
 * Drives an OverviewView with clicks, key presses and store states, then compares its texts,
 * colours and row order with what the store reports. init() builds a sandbox, a home on it and a
 * store; a test then adds files, calls makeView() and reads the view back, except barRules(),
 * which needs only static functions. Scans are waited for with settle(), so checks placed before
 * it see the running state and checks after it see the result. Rows report that they were opened
 * through a callback that appends to m_opened. cleanup() takes the fixture down in the reverse
 * order.
 */
#include "CleanupStore.h"
#include "DarkPalette.h"
#include "FullDiskAccessNotice.h"
#include "HomeFixture.h"
#include "Look.h"
#include "OverviewView.h"
#include "Sandbox.h"
#include "UiTest.h"
#include "base/Format.h"
#include "fs/Volumes.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include <map>
#include <memory>

using Category = CleanCategory;

// The overview against the real store on small homes.
class TestOverview final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { UiTest::useIconTheme(); }
    // Qt Test runs init() and cleanup() around each test function and again around each data row,
    // so a row never sees files or states left by the one before.
    void init();
    void cleanup();

    // Qt Test pairs a "_data" slot with the test of the same name; renaming one without the other
    // leaves the test without its rows.
    void barRules_data();
    void barRules();
    void diskFigures();
    void scanThisMac();
    void summaryCountsOnlyScannedSafeCategories();
    void scanningFromElsewhereDisablesTheButton();
    void rowStatuses();
    void lockedTrashShowsNoticeAndNoAccess();
    void rowTextColoursInEitherPalette_data();
    void rowTextColoursInEitherPalette();
    void rowOpensItsCategory();
    void keyboardOpensTheFocusedRow_data();
    void keyboardOpensTheFocusedRow();

private:
    // Declared in the order they are built: members are destroyed in reverse, so the store goes
    // before the home, and the home before the sandbox it was made from.
    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<HomeFixture> m_home;
    std::unique_ptr<CleanupStore> m_store;
    // Categories the view asked to open, in the order asked.
    std::vector<CleanCategory> m_opened;
    // The view is given a reference to *m_store, so it must not outlive the store. Tests keep it
    // in a local variable, which is gone before cleanup() resets the store.
    std::unique_ptr<OverviewView> makeView();
};

void TestOverview::init() {
    m_sandbox = std::make_unique<Sandbox>();
    // QVERIFY returns from init() on failure, so no home is built on an unusable sandbox.
    QVERIFY(m_sandbox->isValid());
    m_home = std::make_unique<HomeFixture>(*m_sandbox);
    m_store = std::make_unique<CleanupStore>();
    m_opened.clear();
}

void TestOverview::cleanup() {
    // The store goes first and settle() then waits for outstanding work, so that nothing is still
    // reading the home when its files are removed.
    m_store.reset();
    QVERIFY(settle());
    m_home.reset();
    m_sandbox.reset();
}

std::unique_ptr<OverviewView> TestOverview::makeView() {
    auto view =
        std::make_unique<OverviewView>(*m_store, [this](CleanCategory category) { m_opened.push_back(category); });
    view->resize(860, 640);
    view->show();
    return view;
}

// Columns are the disk's total and free bytes, then the expected bar maximum and whether the bar
// turns red. With 50 of 1000 GB free (95% used) it is red, with 100 free (exactly 90% used) it is
// not, so the limit lies above 90%.
void TestOverview::barRules_data() {
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("free");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<bool>("red");
    constexpr qint64 gb = 1'000'000'000;
    QTest::addRow("950 of 1000 used") << 1000 * gb << 50 * gb << 1000 * gb << true;
    QTest::addRow("900 of 1000 used") << 1000 * gb << 100 * gb << 1000 * gb << false;
    QTest::addRow("empty disk") << 1000 * gb << 1000 * gb << 1000 * gb << false;
    // The smallest totals pin down the lower bound of the maximum: 1 stays 1 and 2 stays 2, and
    // only 0 is raised.
    QTest::addRow("total 1 byte, full") << qint64(1) << qint64(0) << qint64(1) << true;
    // An unknown or empty volume gives maximum 1, not 0, which keeps a division by barMaximum()
    // defined, and it does not count as nearly full although nothing is free.
    QTest::addRow("total 0") << qint64(0) << qint64(0) << qint64(1) << false;
    QTest::addRow("total 2") << qint64(2) << qint64(0) << qint64(2) << true;
}

void TestOverview::barRules() {
    QFETCH(qint64, total);
    QFETCH(qint64, free);
    QFETCH(qint64, maximum);
    QFETCH(bool, red);
    const FileSystem::VolumeUsage volume{total, free};
    QCOMPARE(OverviewView::barMaximum(volume), maximum);
    QCOMPARE(OverviewView::nearlyFull(volume), red);
}

void TestOverview::diskFigures() {
    auto view = makeView();
    // Checked before the optional is dereferenced on the next line; a failure ends the test here.
    QVERIFY(m_store->volume().has_value());
    const FileSystem::VolumeUsage volume = *m_store->volume();
    QVERIFY(view->header()->isVisible());
    const QList<QLabel*> labels = view->header()->findChildren<QLabel*>();
    QStringList texts;
    for (QLabel* label : labels)
        texts << label->text();
    QVERIFY2(texts.contains(Format::bytes(volume.free) + QStringLiteral(" free")), qPrintable(texts.join('|')));
    QVERIFY(texts.contains(QStringLiteral("of ") + Format::bytes(volume.total)));
    QCOMPARE(view->diskBar()->accessibleName(), QStringLiteral("Disk space used"));
    // The disk's figures are whatever the store read, so the expected colour follows the same
    // nearlyFull() rule instead of being fixed.
    const QColor expected =
        OverviewView::nearlyFull(volume) ? QColor(255, 59, 48) : view->palette().color(QPalette::Highlight);
    QCOMPARE(view->diskBar()->palette().color(QPalette::Highlight), expected);
    // The bar has its own integer scale, so the used share is compared after scaling. With 250 of
    // 1000 bytes free the share is 0.75, which on a bar with maximum 1000 is 750; the tolerance of
    // 1 allows for rounding to a whole step.
    const double fraction = double(volume.total - volume.free) / double(OverviewView::barMaximum(volume));
    QVERIFY(std::abs(view->diskBar()->value() - fraction * view->diskBar()->maximum()) <= 1);
}

void TestOverview::scanThisMac() {
    m_home->cache("com.example.a", 40'000);
    m_home->log("b.log", 8'000);
    auto view = makeView();
    QCOMPARE(view->scanButton()->text(), QStringLiteral("Scan This Computer"));
    QCOMPARE(view->statusLabel()->text(),
             QStringLiteral("Scanning only looks. Nothing is removed until you choose to."));
    for (const CleanCategory category : CleanCategory::allCases())
        QCOMPARE(view->rowStatus(category), QString());

    QTest::mouseClick(view->scanButton(), Qt::LeftButton);
    // These three checks come before settle(): the button, the status line and the row must change
    // as part of the click itself, not when the first result arrives.
    QVERIFY(!view->scanButton()->isEnabled());
    QCOMPARE(view->statusLabel()->text(), QStringLiteral("Scanning…"));
    QCOMPARE(view->rowStatus(Category::caches), QStringLiteral("busy"));
    QVERIFY(settle());
    QVERIFY(view->scanButton()->isEnabled());
    QCOMPARE(view->scanButton()->text(), QStringLiteral("Scan Again"));
    QCOMPARE(view->statusLabel()->text(), Format::bytes(m_store->safeTotal()) +
                                              QStringLiteral(" can be removed safely. Open a category to review it."));
    // A lower bound, since sizes are counted as space allocated on disk. With 4096-byte blocks,
    // 40'000 bytes take 40'960 and 8'000 take 8'192, together 49'152.
    QVERIFY(m_store->safeTotal() >= 48'000);
}

void TestOverview::summaryCountsOnlyScannedSafeCategories() {
    m_home->cache("com.example.a", 40'000);
    const Path log = m_home->log("b.log", 8'000);
    auto view = makeView();
    // Only the logs are scanned. The 40'000 byte cache exists but must stay out of the total, and
    // its row must stay blank rather than say "Clean". One scanned category is enough for the
    // button to say "Scan Again".
    m_store->scan(Category::logs);
    QVERIFY(settle());
    QCOMPARE(view->scanButton()->text(), QStringLiteral("Scan Again"));
    QCOMPARE(view->statusLabel()->text(), Format::bytes(Sandbox::allocated(log)) +
                                              QStringLiteral(" can be removed safely. Open a category to review it."));
    QCOMPARE(view->rowStatus(Category::logs), Format::bytes(Sandbox::allocated(log)));
    QCOMPARE(view->rowStatus(Category::caches), QString());
}

void TestOverview::scanningFromElsewhereDisablesTheButton() {
    auto view = makeView();
    // Started on the store, not through the view's button, so the view has to follow the store's
    // state and not just its own clicks.
    m_store->scan(Category::largeFiles);
    QVERIFY(!view->scanButton()->isEnabled());
    QCOMPARE(view->statusLabel()->text(), QStringLiteral("Scanning…"));
    QVERIFY(settle());
    QVERIFY(view->scanButton()->isEnabled());
}

void TestOverview::rowStatuses() {
    auto view = makeView();
    CleanupStore::State found;
    found.scanned = true;
    // 1000 + 2000 = 3000 bytes, shown below as "3 KB" in decimal units. No ticks are set in this
    // state, so the row's size cannot depend on them.
    found.items = {{"/x/a", 1000, "G", {}}, {"/x/b", 2000, "G", {}}};
    m_store->setState(Category::installers, found);
    CleanupStore::State nothing;
    nothing.scanned = true;
    m_store->setState(Category::iosBackups, nothing);
    // Keeps the found items while scanning is set: a running scan takes precedence over an earlier
    // size, so the row says "busy" and not "3 KB".
    CleanupStore::State rescanning = found;
    rescanning.scanning = true;
    m_store->setState(Category::leftovers, rescanning);
    QCOMPARE(view->rowStatus(Category::installers), QStringLiteral("3 KB")); // ticked or not
    QCOMPARE(view->rowStatus(Category::iosBackups), QStringLiteral("Clean"));
    QCOMPARE(view->rowStatus(Category::leftovers), QStringLiteral("busy"));
    QCOMPARE(view->rowStatus(Category::largeFiles), QString());
    QVERIFY(view->notice() == nullptr);
}

void TestOverview::lockedTrashShowsNoticeAndNoAccess() {
    // A files/ entry that exists but cannot be listed: the Trash is locked, for any user.
    Sandbox::makeFile(m_home->trashFiles(), 10);
    // Made after the Trash is locked, because the notice and "No access" are expected as soon as
    // the view exists, before any scan.
    auto view = makeView();
    QVERIFY(view->notice() != nullptr);
    QStringList texts;
    for (QLabel* label : view->notice()->findChildren<QLabel*>())
        texts << label->text();
    QVERIFY(texts.contains(QStringLiteral("Allow reading the Trash to include it")));
    QStringList buttons;
    for (QPushButton* button : view->notice()->findChildren<QPushButton*>())
        buttons << button->text();
    QCOMPARE(buttons, (QStringList{"Show Trash Folder", "Check Again"}));
    QCOMPARE(view->rowStatus(Category::trash), QStringLiteral("No access"));

    // "Check Again" scans the Trash; still locked after the scan.
    QPushButton* again = view->notice()->findChildren<QPushButton*>().at(1);
    // The same pointer is clicked again further down, so the test relies on the notice and its
    // buttons surviving a scan that finds the Trash still locked. Index 1 is "Check Again" by the
    // order compared above.
    QTest::mouseClick(again, Qt::LeftButton);
    QCOMPARE(view->rowStatus(Category::trash), QStringLiteral("busy"));
    QVERIFY(settle());
    QCOMPARE(view->rowStatus(Category::trash), QStringLiteral("No access"));

    // Access granted: the notice goes on the next redraw.
    std::filesystem::remove(m_home->trashFiles());
    // The plain file has to be removed first, as a directory cannot be created where a file of
    // that name stands.
    std::filesystem::create_directories(m_home->trashFiles());
    QTest::mouseClick(again, Qt::LeftButton);
    QVERIFY(settle());
    QVERIFY(view->notice() == nullptr);
    QCOMPARE(view->rowStatus(Category::trash), QStringLiteral("Clean"));
    QCOMPARE(FullDiskAccessNotice::settingsUrl(),
             QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"));
}

void TestOverview::rowTextColoursInEitherPalette_data() {
    QTest::addColumn<bool>("dark");
    QTest::addRow("light") << false;
    QTest::addRow("dark") << true;
}

// A row's title and a found size are drawn in the primary colour; its blurb, "Clean" and "No access"
// in the secondary one. Checked on the pixels drawn, in either palette.
void TestOverview::rowTextColoursInEitherPalette() {
    QFETCH(bool, dark);
    const QPalette desktop = QApplication::palette();
    // Puts the application-wide palette back even when a QVERIFY returns early, so later tests do
    // not inherit the dark one. The view is declared after the guard and is therefore destroyed
    // before the palette changes back.
    const auto restore = qScopeGuard([&desktop] { QApplication::setPalette(desktop); });
    if (dark)
        QApplication::setPalette(darkPalette());
    // Read after the switch, so the expected colours below come from the palette in force when the
    // view is drawn.
    const QPalette palette = QApplication::palette();
    // A Trash that cannot be listed, so its row says "No access".
    Sandbox::makeFile(m_home->trashFiles(), 10);
    auto view = makeView();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    CleanupStore::State found;
    found.scanned = true;
    found.items = {{"/x/a", 1'500'000, "G", {}}};
    m_store->setState(Category::installers, found);
    CleanupStore::State nothing;
    nothing.scanned = true;
    m_store->setState(Category::largeFiles, nothing);
    QCOMPARE(view->rowStatus(Category::largeFiles), QStringLiteral("Clean"));
    QCOMPARE(view->rowStatus(Category::trash), QStringLiteral("No access"));

    // RGB32 has no varying alpha, so equal colours give equal QRgb keys when pixels are counted.
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // What a colour looks like drawn over the ground (the palette's secondary colour may be translucent).
    const auto over = [](const QColor& colour, const QColor& ground) {
        // Weighted per channel by alpha: black at alpha 0.5 over white gives 0 * 0.5 + 1 * 0.5 =
        // 0.5, a mid grey.
        const double a = colour.alphaF();
        return QColor::fromRgbF(static_cast<float>(colour.redF() * a + ground.redF() * (1 - a)),
                                static_cast<float>(colour.greenF() * a + ground.greenF() * (1 - a)),
                                static_cast<float>(colour.blueF() * a + ground.blueF() * (1 - a)));
    };
    const auto distance = [](const QColor& a, const QColor& b) {
        // The largest difference in a single channel: (10, 20, 30) against (12, 50, 30) gives 30.
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
    };
    // A label's ink: of the pixels where it stands, the one that stands out most from the most common
    // one (the ground). Whole glyph stems reach the text's own colour.
    const auto check = [&](CleanCategory category, const char* name, bool secondary) {
        const QLabel* label = view->row(category)->findChild<QLabel*>(QString::fromLatin1(name));
        // Inside the lambda a failed QVERIFY2 returns from the lambda only; the failure is
        // recorded and the remaining calls to check() still run.
        QVERIFY2(label != nullptr && label->isVisible(), name);
        // The label's position is taken relative to the view, as that is what was grabbed, and
        // clipped so that no pixel outside the image is read.
        const QRect area = QRect(label->mapTo(view.get(), QPoint()), label->size()).intersected(image.rect());
        std::map<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[image.pixel(x, y)];
        }
        const QColor ground(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                                return a.second < b.second;
                            })->first);
        QColor ink = ground;
        // Smoothed glyph edges are mixtures of text and ground, so they contrast less than full
        // strokes and lose here. If nothing was drawn, ink stays equal to ground and fails the
        // comparison below.
        for (const auto& [pixel, count] : counts) {
            if (Look::contrast(QColor(pixel), ground) > Look::contrast(ink, ground))
                ink = QColor(pixel);
        }
        // Both candidates are blended over the measured ground, since a translucent colour never
        // appears on screen in its raw value.
        const QColor wanted = over(secondary ? Look::secondary(palette) : palette.color(QPalette::WindowText), ground);
        const QColor other = over(secondary ? palette.color(QPalette::WindowText) : Look::secondary(palette), ground);
        const QString what =
            QStringLiteral("%1 of %2: ink %3, wanted %4, not %5")
                .arg(QString::fromLatin1(name), category.title(), ink.name(), wanted.name(), other.name());
        // The two limits work together: if the candidates differ by more than 40 and the ink is
        // within 12 of the wanted one, it is more than 28 away from the other, so a match cannot
        // be ambiguous.
        QVERIFY2(distance(wanted, other) > 40, qPrintable(what)); // the palette tells them apart
        QVERIFY2(distance(ink, wanted) <= 12, qPrintable(what));
    };
    check(Category::caches, "blurb", true);
    check(Category::largeFiles, "blurb", true);
    check(Category::largeFiles, "status", true); // Clean
    check(Category::trash, "status", true);      // No access
    check(Category::installers, "status", false);
    check(Category::installers, "title", false);
}

void TestOverview::rowOpensItsCategory() {
    auto view = makeView();
    for (const CleanCategory category : {Category::trash, Category::installers}) {
        QWidget* row = view->row(category);
        // Clicked 5 pixels from the right edge at mid height, away from the title, to show that
        // the row as a whole takes the click.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 5, row->height() / 2));
    }
    QCOMPARE(m_opened, (std::vector<CleanCategory>{Category::trash, Category::installers}));
    // Listed in two groups in declared order: the safe ones first. iPhone Backups has no place on this
    // platform, and no row shown.
    std::vector<int> tops;
    // Heights are mapped into the view's coordinates, because positions relative to different
    // parents could not be compared.
    for (const CleanCategory category :
         {Category::caches, Category::logs, Category::developer, Category::trash, Category::leftovers,
          Category::installers, Category::oldDownloads, Category::largeFiles})
        tops.push_back(view->row(category)->mapTo(view.get(), QPoint()).y());
    QVERIFY(std::is_sorted(tops.begin(), tops.end()));
    // isHidden() is true only if the row itself was hidden; !isVisible() would also hold when just
    // a parent was not shown.
    QVERIFY(view->row(Category::iosBackups)->isHidden());
}

void TestOverview::keyboardOpensTheFocusedRow_data() {
    QTest::addColumn<int>("key");
    QTest::addRow("Return") << int(Qt::Key_Return);
    QTest::addRow("Enter") << int(Qt::Key_Enter);
    QTest::addRow("Space") << int(Qt::Key_Space);
}

// Tab walks the rows in reading order, the focused row shows a ring, and the key opens it.
void TestOverview::keyboardOpensTheFocusedRow() {
    QFETCH(int, key);
    auto view = makeView();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Keyboard focus needs an active window, and activation is asynchronous, hence the retrying
    // QTRY checks that follow.
    view->activateWindow();
    QWidget* first = view->row(Category::caches);
    QWidget* second = view->row(Category::logs);
    // Taken before focus is given, as the baseline from which the focused drawing must differ.
    const QImage unfocused = first->grab().toImage();
    first->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(first->hasFocus());
    QVERIFY(first->grab().toImage() != unfocused);
    QTest::keyClick(view->focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(second->hasFocus());
    QTest::keyClick(second, Qt::Key(key));
    // Compares the whole list, so it also proves that focusing the first row and pressing Tab
    // opened nothing and that the key opened the row once.
    QTRY_COMPARE(m_opened, std::vector<CleanCategory>{Category::logs});
}

// Supplies main() with the application object. The .moc file is included because a Q_OBJECT class
// defined in a .cpp needs its generated code in the same translation unit.
QTEST_MAIN(TestOverview)
#include "test_overview.moc"
