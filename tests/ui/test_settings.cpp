/*
 * Drives the settings pickers by keyboard and follows each change to the stored integer, to the
 * effective value and to the texts on the overview, category and apps screens. A small number
 * called which ties this together: the data tables carry it, and two helpers turn it into a combo
 * box and a preference key. The last tests leave the window out, edit the settings file or call
 * the settings store directly, and examine the changed signals that follow. A new sandbox for each
 * test means that it starts with nothing stored.
 */
#include "AppStore.h"
#include "AppsView.h"
#include "CategoryView.h"
#include "CleanupStore.h"
#include "OverviewView.h"
#include "Sandbox.h"
#include "SettingsStore.h"
#include "SettingsView.h"
#include "UiTest.h"
#include "base/Preferences.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The settings window's pickers write the stored integers at once, through the settings store, and
// the screens that show a threshold follow the store.
class TestSettings final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_sandbox.reset(); }

    void firstUseShowsDefaults();
    void pickerWrites_data();
    void pickerWrites();
    void valueOutsideListKeepsEffect_data();
    void valueOutsideListKeepsEffect();
    void fixedWidthAndNote();
    void screensFollowThePicker_data();
    void screensFollowThePicker();
    void handEditsAreAnnounced_data();
    void handEditsAreAnnounced();
    void writeIsAnnouncedOnce();
    void failedWriteIsNotAnnounced();

private:
    std::unique_ptr<Sandbox> m_sandbox;
};

namespace {

// Keeps the order of the list, so comparing the result with a literal list checks order, wording
// and the absence of further entries in one go.
QStringList entries(const QComboBox* picker) {
    QStringList texts;
    for (int i = 0; i < picker->count(); ++i)
        texts << picker->itemText(i);
    return texts;
}

// The numbers must mean the same here as in keyOf(): 0 large files, 1 old downloads, 2 unused
// apps, 3 journal. The tests also loop from 0 to 3 over them.
QComboBox* picker(const SettingsView& view, int which) {
    switch (which) {
    case 0:
        return view.largeFilePicker();
    case 1:
        return view.oldDownloadPicker();
    case 3:
        return view.journalPicker();
    // Number 2 arrives here, and so would an unknown one, so a new picker needs its own case both
    // here and in keyOf().
    default:
        return view.unusedAppPicker();
    }
}

const Preferences::Key& keyOf(int which) {
    switch (which) {
    case 0:
        return Preferences::largeFileMB;
    case 1:
        return Preferences::oldDownloadDays;
    case 3:
        return Preferences::journalKeepDays;
    default:
        return Preferences::unusedAppDays;
    }
}

// Picks an entry as a user does: open the list, move to the entry, press Return.
void pick(QComboBox* box, const QString& text) {
    const int target = box->findText(text);
    // Without this check a missing entry would give -1, an index the keys can never reach, and the
    // loop below would not end. On failure only this helper returns, and the calling test runs on
    // to its own checks.
    QVERIFY2(target >= 0, qPrintable(text));
    box->setFocus();
    // The list stays closed and each key press moves the box by one entry, passing those in
    // between: from "200 MB" at index 1 to "1 GB" at index 3 takes two presses of Down, by way of
    // "500 MB".
    while (box->currentIndex() != target)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

// The blurb an overview row shows.
QString overviewBlurb(const OverviewView& view, CleanCategory category) {
    const auto* label = view.row(category)->findChild<QLabel*>(QStringLiteral("blurb"));
    // A row without such a label gives an empty string, so the caller's comparison fails instead
    // of the test crashing.
    return label != nullptr ? label->text() : QString();
}

// Every key the spy saw announced.
QStringList announced(const QSignalSpy& spy) {
    // A list and not a set: a key announced twice appears twice and in order, which the tests for
    // a single announcement rely on.
    QStringList keys;
    for (const QList<QVariant>& arguments : spy)
        keys << arguments.at(0).toString();
    return keys;
}

} // namespace

void TestSettings::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
}

// Two readings are kept apart here: the pickers show the defaults, while Preferences::integer()
// gives 0, which these tests take to mean that the key was never written.
void TestSettings::firstUseShowsDefaults() {
    SettingsView view;
    QCOMPARE(view.largeFilePicker()->currentText(), QStringLiteral("200 MB"));
    QCOMPARE(view.oldDownloadPicker()->currentText(), QStringLiteral("3 months"));
    QCOMPARE(view.unusedAppPicker()->currentText(), QStringLiteral("6 months"));
    QCOMPARE(entries(view.largeFilePicker()), (QStringList{"100 MB", "200 MB", "500 MB", "1 GB"}));
    const QStringList ages{"1 month", "3 months", "6 months", "1 year"};
    QCOMPARE(entries(view.oldDownloadPicker()), ages);
    QCOMPARE(entries(view.unusedAppPicker()), ages);
    QCOMPARE(view.journalPicker()->currentText(), QStringLiteral("1 month"));
    QCOMPARE(entries(view.journalPicker()), (QStringList{"2 weeks", "1 month", "3 months"}));
    // Nothing is written by showing the window.
    for (int which = 0; which < 4; ++which)
        QCOMPARE(Preferences::integer(keyOf(which)), 0);
}

void TestSettings::pickerWrites_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("stored");
    // The entry of 1 GB is stored as 1000, not 1024. Each entry in this table differs from its
    // picker's default, so pick() has to press at least one key.
    QTest::addRow("large 1 GB") << 0 << "1 GB" << 1000;
    QTest::addRow("large 100 MB") << 0 << "100 MB" << 100;
    // Months are stored as 30 days each, so 3 months are 90, but a year is 365 and not 360.
    QTest::addRow("downloads 1 year") << 1 << "1 year" << 365;
    QTest::addRow("downloads 1 month") << 1 << "1 month" << 30;
    QTest::addRow("apps 3 months") << 2 << "3 months" << 90;
    QTest::addRow("journal 2 weeks") << 3 << "2 weeks" << 14;
    QTest::addRow("journal 3 months") << 3 << "3 months" << 90;
}

void TestSettings::pickerWrites() {
    QFETCH(int, which);
    QFETCH(QString, entry);
    QFETCH(int, stored);
    SettingsView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    pick(picker(view, which), entry);
    QCOMPARE(Preferences::integer(keyOf(which)), stored);
    // integer() reads the stored number and value() the one in effect. For a picked entry they
    // have to agree.
    QCOMPARE(Preferences::value(keyOf(which)), stored);
    // The other keys stay unwritten.
    for (int other = 0; other < 4; ++other) {
        if (other != which)
            QCOMPARE(Preferences::integer(keyOf(other)), 0);
    }
    // These two settings are also named in category blurbs. The blurb is asked for after the pick,
    // so it must already carry the new entry.
    if (which == 1)
        QVERIFY(CleanCategory(CleanCategory::oldDownloads).blurb().contains(entry));
    if (which == 3)
        QVERIFY(CleanCategory(CleanCategory::system).blurb().contains(QStringLiteral("older than ") + entry));
}

void TestSettings::valueOutsideListKeepsEffect_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("pickAfter");
    QTest::addColumn<int>("picked");
    QTest::addRow("300 MB") << 0 << "300"
                            << "300 MB"
                            << "500 MB" << 500;
    QTest::addRow("45 days") << 1 << "45"
                             << "45 days"
                             << "6 months" << 180;
    QTest::addRow("1 day") << 2 << "1"
                           << "1 day"
                           << "1 year" << 365;
    // The stored -5 has no effect of its own: the picker shows the default of 3 months and gets no
    // additional entry, yet showing the window must leave -5 as it is.
    QTest::addRow("below 1 means the default") << 1 << "-5"
                                               << "3 months"
                                               << "1 month" << 30;
}

void TestSettings::valueOutsideListKeepsEffect() {
    QFETCH(int, which);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, pickAfter);
    QFETCH(int, picked);
    // Written before the view is built, because the view has to find the odd value when it fills
    // its picker.
    m_sandbox->setSetting(keyOf(which).name, stored);
    SettingsView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QComboBox* box = picker(view, which);
    QCOMPARE(box->currentText(), shown);
    // A usable value outside the list gets an entry of its own: 300 makes five entries, while -5
    // leaves the usual four.
    const bool extra = stored.toInt() >= 1;
    QCOMPARE(box->count(), extra ? 5 : 4);
    // Showing it changes nothing stored.
    QCOMPARE(Preferences::integer(keyOf(which)), stored.toInt());
    pick(box, pickAfter);
    QCOMPARE(Preferences::integer(keyOf(which)), picked);
    // Picking a listed value removes the additional entry again, so the odd value can no longer be
    // chosen.
    QCOMPARE(box->count(), 4);
    QCOMPARE(box->currentText(), pickAfter);
}

void TestSettings::fixedWidthAndNote() {
    SettingsView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.width(), 420);
    // An equal minimum and maximum are what keep the width from being changed by the user.
    QCOMPARE(view.minimumWidth(), 420);
    QCOMPARE(view.maximumWidth(), 420);
    QStringList texts;
    for (QLabel* label : view.findChildren<QLabel*>())
        texts << label->text();
    for (const char* text : {"Large files are bigger than", "Downloads count as old after",
                             "Apps count as unused after", "Changes apply the next time you scan."})
        QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
}

void TestSettings::screensFollowThePicker_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("entry");
    QTest::addRow("large files 1 GB") << 0 << "1 GB";
    QTest::addRow("old downloads 1 year") << 1 << "1 year";
    QTest::addRow("unused apps 1 month") << 2 << "1 month";
}

void TestSettings::screensFollowThePicker() {
    QFETCH(int, which);
    QFETCH(QString, entry);
    const CleanCategory large(CleanCategory::largeFiles);
    const CleanCategory old(CleanCategory::oldDownloads);
    {
        // The inner scope destroys the screens and their stores before settle() runs at the end.
        CleanupStore cleanup;
        AppStore apps;
        // Built but not shown: no scan and no reload runs, so only the settings can change their texts.
        OverviewView overview(cleanup, [](CleanCategory) {});
        CategoryView largeScreen(cleanup, large);
        CategoryView oldScreen(cleanup, old);
        AppsView appsScreen(apps);
        // Reads the labels anew on each call. The order matters: 0 and 1 are the overview rows, 2
        // and 3 the category screens, 4 the apps toggle, and the index lists further down count on
        // it.
        const auto shown = [&] {
            return QStringList{overviewBlurb(overview, large), overviewBlurb(overview, old),
                               largeScreen.blurbLabel()->text(), oldScreen.blurbLabel()->text(),
                               appsScreen.unusedToggle()->text()};
        };
        const QString toggleBefore = QStringLiteral("Unused for 6 months");
        QCOMPARE(shown(), (QStringList{large.blurb(), old.blurb(), large.blurb(), old.blurb(), toggleBefore}));
        // No text may name the entry beforehand, otherwise finding it after the pick would prove
        // nothing.
        for (const QString& text : shown())
            QVERIFY2(!text.contains(entry), qPrintable(text));

        SettingsView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        pick(picker(view, which), entry);
        // At once: no turn of the event loop in between.
        const QString toggle =
            QStringLiteral("Unused for ") + Preferences::describeDays(Preferences::value(Preferences::unusedAppDays));
        QCOMPARE(shown(), (QStringList{large.blurb(), old.blurb(), large.blurb(), old.blurb(), toggle}));
        // The screens showing the picked setting now name the entry; the others kept their texts.
        const QStringList now = shown();
        // For old downloads (1) the texts at 1 and 3 must name the entry. The loop compares both
        // ways, so a text that changed without reason fails just like one that did not follow.
        const QList<int> following = which == 0 ? QList<int>{0, 2} : which == 1 ? QList<int>{1, 3} : QList<int>{4};
        for (int index = 0; index < now.size(); ++index)
            QCOMPARE(now.at(index).contains(entry), following.contains(index));
    }
    QVERIFY(settle());
}

void TestSettings::handEditsAreAnnounced_data() {
    QTest::addColumn<bool>("fileFirst");
    QTest::addRow("the edit makes the settings folder") << false;
    QTest::addRow("the settings file is there") << true;
}

void TestSettings::handEditsAreAnnounced() {
    QFETCH(bool, fileFirst);
    // Written before the spy exists. The later check expects oldDownloadDays alone, so this
    // setting must not turn up as a late announcement.
    if (fileFirst)
        m_sandbox->setSetting("largeFileMB", QStringLiteral("500"));
    SettingsStore& store = SettingsStore::shared();
    QSignalSpy spy(&store, &SettingsStore::changed);
    CleanupStore cleanup;
    const CleanCategory old(CleanCategory::oldDownloads);
    OverviewView overview(cleanup, [](CleanCategory) {});
    QVERIFY(overviewBlurb(overview, old).contains(QStringLiteral("3 months")));

    m_sandbox->setSetting("oldDownloadDays", QStringLiteral("365"));
    // An edit to the file is noticed through the event loop and not during the write, so the test
    // has to wait here, unlike after a pick.
    QTRY_VERIFY(!spy.isEmpty());
    QCOMPARE(announced(spy), QStringList{QStringLiteral("oldDownloadDays")});
    QVERIFY(overviewBlurb(overview, old).contains(QStringLiteral("1 year")));
    // The file was replaced by a rename: the next edit is seen too.
    m_sandbox->setSetting("oldDownloadDays", QStringLiteral("30"));
    QTRY_COMPARE(spy.size(), 2);
    QCOMPARE(announced(spy), (QStringList{QStringLiteral("oldDownloadDays"), QStringLiteral("oldDownloadDays")}));
    QVERIFY(overviewBlurb(overview, old).contains(QStringLiteral("1 month")));
}

void TestSettings::writeIsAnnouncedOnce() {
    SettingsStore& store = SettingsStore::shared();
    QSignalSpy spy(&store, &SettingsStore::changed);
    QVERIFY(store.setInteger(Preferences::largeFileMB, 1000));
    // Announced before the call returns, and stored.
    QCOMPARE(announced(spy), QStringList{QStringLiteral("largeFileMB")});
    QCOMPARE(store.value(Preferences::largeFileMB), 1000);
    QCOMPARE(Preferences::integer(Preferences::largeFileMB), 1000);
    // Whatever the watcher makes of that write, what it announces next is only what the hand edit changed.
    m_sandbox->setSetting("unusedAppDays", QStringLiteral("90"));
    // Waits for the hand edit first and then compares the whole list. A second announcement of
    // largeFileMB arriving in the meantime would lengthen the list and fail the comparison.
    QTRY_VERIFY(announced(spy).contains(QStringLiteral("unusedAppDays")));
    QCOMPARE(announced(spy), (QStringList{QStringLiteral("largeFileMB"), QStringLiteral("unusedAppDays")}));
    QCOMPARE(store.value(Preferences::unusedAppDays), 90);
}

void TestSettings::failedWriteIsNotAnnounced() {
    // A folder where the settings file belongs: not a file this program may rewrite.
    Sandbox::makeDir(m_sandbox->configHome() / "Brindlewick" / "Brindlewick.conf");
    SettingsStore& store = SettingsStore::shared();
    QSignalSpy spy(&store, &SettingsStore::changed);
    QVERIFY(!store.setInteger(Preferences::oldDownloadDays, 365));
    QVERIFY(spy.isEmpty());
    // After the failed write the store must still give the default and must not hold on to the 365
    // it could not save.
    QCOMPARE(store.value(Preferences::oldDownloadDays), Preferences::oldDownloadDays.defaultValue);
    // The folder must still be there, which shows that the failed write did not replace it with a
    // file.
    QVERIFY(QFileInfo(QString::fromStdString((m_sandbox->configHome() / "Brindlewick" / "Brindlewick.conf").string()))
                .isDir());
}

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
