/*
 * Checks the headline and optional detail that an Outcome puts into words, and how an Outcome is
 * built from a RemovalResult or a SystemJunk::Removal and compared. The text tests come in pairs:
 * a _data function fills a table with inputs and exact sentences, and its partner runs once per
 * row, fetching the columns by name. Since the sentences are spelled out in full, a change of
 * wording, spacing or number format in Outcome has to be made here too. The paths are invented and
 * each test builds its own values, so the tests may run in any order.
 */
#include "Outcome.h"

#include <QTest>

// Makes the type known to Qt's meta-type system, through which addColumn and QFETCH carry a whole
// Removal as one cell of systemTexts' table.
Q_DECLARE_METATYPE(SystemJunk::Removal)

// The two texts of a removal, and what makes two removals the same.
class TestOutcome final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void texts_data();
    void texts();
    void fromRemovalResult();
    void equality();
    void managerTexts_data();
    void managerTexts();
    void systemTexts_data();
    void systemTexts();
};

void TestOutcome::texts_data() {
    QTest::addColumn<int>("removedCount");
    QTest::addColumn<qint64>("freed");
    QTest::addColumn<int>("failedCount");
    QTest::addColumn<bool>("permanent");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("detail"); // empty: absent

    // Starts with a space because the rows glue it to "1 item needs" or "3 items need"; the verb
    // stays in the row, as it changes with the count.
    const QString rights = QStringLiteral(" administrator rights. Show them in their folder to remove them by hand.");
    const QString empty = QStringLiteral("Empty the Trash to free the space.");

    // Sizes read in powers of 1000: 340'000 bytes are 340 KB, where units of 1024 would give about
    // 332.
    QTest::addRow("moved one") << 1 << qint64(340'000) << 0 << false << "Moved 1 item (340 KB) to the Trash" << empty;
    QTest::addRow("moved several") << 5 << qint64(2'100'000) << 0 << false << "Moved 5 items (2.1 MB) to the Trash"
                                   << empty;
    // Removed and failed items are counted apart: 5 went, 1 more did not. The Trash sentence comes
    // first, and the failure follows after one space.
    QTest::addRow("moved, one failed") << 5 << qint64(2'100'000) << 1 << false << "Moved 5 items (2.1 MB) to the Trash"
                                       << empty + " 1 item needs" + rights;
    QTest::addRow("moved, two failed") << 2 << qint64(2'100'000) << 2 << false << "Moved 2 items (2.1 MB) to the Trash"
                                       << empty + " 2 items need" + rights;
    // A permanent removal frees its space at once, so there is no Trash to empty, and without
    // failures the detail is absent.
    QTest::addRow("no grouping separator")
        << 1234 << qint64(1'230'000'000) << 0 << true << "Deleted 1234 items, freeing 1.23 GB" << QString();
    QTest::addRow("deleted one") << 1 << qint64(12'000) << 0 << true << "Deleted 1 item, freeing 12 KB" << QString();
    QTest::addRow("deleted, some failed") << 5 << qint64(2'100'000) << 3 << true << "Deleted 5 items, freeing 2.1 MB"
                                          << "3 items need" + rights;
    // With nothing moved, the failure sentence stands alone, although permanent is false.
    QTest::addRow("nothing, some failed") << 0 << qint64(0) << 3 << false << "Nothing was removed"
                                          << "3 items need" + rights;
    QTest::addRow("nothing at all") << 0 << qint64(0) << 0 << false << "Nothing was removed" << QString();
    // A count of 0 wins over every other field, and never asks to empty the Trash.
    QTest::addRow("nothing, permanent with bytes")
        << 0 << qint64(5'000'000) << 0 << true << "Nothing was removed" << QString();
    QTest::addRow("nothing, moved with bytes")
        << 0 << qint64(5'000'000) << 0 << false << "Nothing was removed" << QString();
}

void TestOutcome::texts() {
    QFETCH(int, removedCount);
    QFETCH(qint64, freed);
    QFETCH(int, failedCount);
    QFETCH(bool, permanent);
    QFETCH(QString, headline);
    QFETCH(QString, detail);

    Outcome outcome{removedCount, freed, {}, permanent};
    // The expected texts give only the number of failures, so numbered paths will do: a count of 2
    // makes /nowhere/0 and /nowhere/1.
    for (int i = 0; i < failedCount; ++i)
        outcome.failed.push_back(Path("/nowhere") / std::to_string(i));

    QCOMPARE(outcome.headline(), headline);
    // An empty cell means the detail must be absent, so a detail that is present but empty fails
    // here. The dereference below is reached only when a value is known to exist.
    QCOMPARE(outcome.detail().has_value(), !detail.isEmpty());
    if (!detail.isEmpty())
        QCOMPARE(*outcome.detail(), detail);
}

void TestOutcome::fromRemovalResult() {
    // The three removed paths shrink to the count 3, while the two failed ones are kept as paths,
    // because the result still has to name them.
    const RemovalResult result{{"/a", "/b", "/c"}, 4096, {"/x", "/y"}};
    const Outcome moved = Outcome::from(result, false);
    QCOMPARE(moved.removedCount, 3);
    QCOMPARE(moved.freed, 4096);
    QVERIFY(moved.failed == result.failed);
    QVERIFY(!moved.permanent);
    // The second argument alone decides this flag: the same result gave false above.
    QVERIFY(Outcome::from(result, true).permanent);
}

void TestOutcome::equality() {
    const Outcome base{2, 100, {"/a", "/b"}, false};
    // The inner parentheses keep the preprocessor from splitting the macro's argument at the
    // commas between the braces; in the lines below, the pair after the ! does that.
    QVERIFY(base == (Outcome{2, 100, {"/a", "/b"}, false}));
    // Each field counts; the failed list in its order.
    QVERIFY(!(base == Outcome{3, 100, {"/a", "/b"}, false}));
    QVERIFY(!(base == Outcome{2, 101, {"/a", "/b"}, false}));
    QVERIFY(!(base == Outcome{2, 100, {"/b", "/a"}, false}));
    QVERIFY(!(base == Outcome{2, 100, {"/a", "/b"}, true}));
}

void TestOutcome::managerTexts_data() {
    // Held as an int and cast back to AppSources::Removal in managerTexts, so the rows have to
    // cast each status.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("moved");
    // The manager's own words as they go in; the detail column holds the finished text made around
    // them.
    QTest::addColumn<QString>("detailIn");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QStringList>("alsoRemoved");
    QTest::addColumn<bool>("planChanged");

    // Ends the detail of each row in which the program stayed, and is missing where it was
    // removed.
    const QString left = QStringLiteral(" The ticked files were left in place.");
    using AppSources::Removal;
    QTest::addRow("removed alone") << int(Removal::removed) << 0 << QString() << "Removed GIMP"
                                   << "It cannot be put back from the Trash, but it can be installed again."
                                   << QStringList() << false;
    // managerTexts counts 1000 bytes for each moved item, so 2 items read as 2 KB. The Trash
    // sentence is added only because files went there.
    QTest::addRow("removed with files")
        << int(Removal::removed) << 2 << QString() << "Removed GIMP and moved 2 items (2 KB) to the Trash"
        << "It cannot be put back from the Trash, but it can be installed again. Empty the Trash to free the space."
        << QStringList() << false;
    QTest::addRow("refused") << int(Removal::refused) << 0 << QString() << "GIMP was not removed"
                             << "The administrator's permission was not given." + left << QStringList() << false;
    QTest::addRow("gone") << int(Removal::gone) << 0 << QString() << "GIMP was not removed"
                          << "GIMP was no longer installed." + left << QStringList() << false;
    // A reason that was given replaces the stock sentence of the silent row below instead of
    // following it.
    QTest::addRow("unavailable, said why")
        << int(Removal::unavailable) << 0 << "Packages cannot be removed from here because PackageKit is not running."
        << "GIMP was not removed"
        << "Packages cannot be removed from here because PackageKit is not running." + left << QStringList() << false;
    QTest::addRow("unavailable, silent") << int(Removal::unavailable) << 0 << QString() << "GIMP was not removed"
                                         << "Its manager could not be reached." + left << QStringList() << false;
    // The line break at the end of the manager's words is dropped, and their own full stop is not
    // doubled before the next sentence.
    QTest::addRow("failed, in its words")
        << int(Removal::failed) << 0 << "dpkg was interrupted.\n"
        << "GIMP was not removed"
        << "Its manager could not remove it: dpkg was interrupted." + left << QStringList() << false;
    QTest::addRow("failed, silent") << int(Removal::failed) << 0 << QString() << "GIMP was not removed"
                                    << "Its manager could not remove it." + left << QStringList() << false;
    // What went along is named after it went; a plan that changed since the confirmation stops it.
    QTest::addRow("removed with another package")
        << int(Removal::removed) << 0 << QString() << "Removed GIMP"
        << "Also removed with it: gimp-plugins. It cannot be put back from the Trash, but it can be installed again."
        << QStringList{"gimp-plugins"} << false;
    // The status is failed, yet the words stand without "Its manager could not remove it:",
    // because planChanged is set. They come without a full stop and get one. The two packages are
    // not listed as also removed, since nothing went.
    QTest::addRow("stopped: the plan changed")
        << int(Removal::failed) << 0
        << "Removing gimp would now also remove gimp-extra, which was not named before. Nothing was removed"
        << "GIMP was not removed"
        << "Removing gimp would now also remove gimp-extra, which was not named before. Nothing was removed. "
           "Uninstall again to see what goes now." +
               left
        << QStringList{"gimp-plugins", "gimp-extra"} << true;
}

void TestOutcome::managerTexts() {
    QFETCH(int, status);
    QFETCH(int, moved);
    QFETCH(QString, detailIn);
    QFETCH(QString, headline);
    QFETCH(QString, detail);
    QFETCH(QStringList, alsoRemoved);
    QFETCH(bool, planChanged);

    // The failed list stays empty, so what the rows see comes from the manager part and the moved
    // files alone.
    Outcome outcome{moved, moved * 1000, {}, false};
    outcome.manager =
        Outcome::ManagerPart{QStringLiteral("GIMP"), AppSources::Removal(status), detailIn, alsoRemoved, planChanged};
    QCOMPARE(outcome.headline(), headline);
    // Each row of this table expects a text, so an absent detail, read here as empty, fails the
    // comparison.
    QCOMPARE(outcome.detail().value_or(QString()), detail);
}

void TestOutcome::systemTexts_data() {
    using SystemJunk::Actor;
    using SystemJunk::Failure;
    using SystemJunk::ItemFailure;
    QTest::addColumn<SystemJunk::Removal>("removal");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("detail"); // empty: absent

    // Builds a Removal whose parts agree: each failure is listed with its reason in failures and
    // by path in result.failed. movedToTrash says how many of the removed paths went to the Trash
    // and does not add to them.
    const auto removed = [](std::vector<Path> paths, std::int64_t freed, std::vector<ItemFailure> failures = {},
                            int movedToTrash = 0) {
        SystemJunk::Removal removal;
        removal.result.removed = std::move(paths);
        removal.result.freed = freed;
        for (const ItemFailure& failure : failures) {
            removal.result.failed.push_back(failure.item);
            // A refusal is a declined permission, so it stays out of failedOtherwise, which takes
            // the items that failed for another reason.
            if (failure.failure != Failure::refused)
                removal.result.failedOtherwise.push_back(failure.item);
        }
        // Moved only after the loop, which still reads the list.
        removal.failures = std::move(failures);
        removal.movedToTrash = movedToTrash;
        return removal;
    };
    QTest::addRow("cleaned") << removed({"/var/cache/apt/archives"}, 84'000'000) << "Removed 1 item, freeing 84 MB"
                             << QString();
    QTest::addRow("cleaned several") << removed({"/a", "/b", "/c"}, 2'100'000) << "Removed 3 items, freeing 2.1 MB"
                                     << QString();
    // One removed and one in the Trash: when all of it went there, the headline says "Moved", as
    // for a plain removal.
    QTest::addRow("own crash report to the Trash")
        << removed({"/var/crash/a.crash"}, 12'000, {}, 1) << "Moved 1 item (12 KB) to the Trash"
        << "Empty the Trash to free the space.";
    // Only 1 of 2 went to the Trash, so the headline counts both as removed and the detail tells
    // them apart.
    QTest::addRow("some to the Trash") << removed({"/var/crash/a.crash", "/var/cache/apt/archives"}, 40'000, {}, 1)
                                       << "Removed 2 items, freeing 40 KB"
                                       << "1 of them went to the Trash; empty it to free its space.";
    QTest::addRow("administrator declined one")
        << removed({}, 0, {{"/var/log/journal", Actor::journal, Failure::refused, {}}}) << "Nothing was removed"
        << "The administrator declined, so 1 item stayed in place.";
    // Refusals are added up across the actors: packages, journal and snapd make one sentence about
    // 3 items, after the one about the Trash.
    QTest::addRow("administrator declined, own report went")
        << removed({"/var/crash/a.crash"}, 12'000,
                   {{"/var/cache/apt/archives", Actor::packages, Failure::refused, {}},
                    {"/var/log/journal", Actor::journal, Failure::refused, {}},
                    {"/snap/app/4", Actor::snapd, Failure::refused, {}}},
                   1)
        << "Moved 1 item (12 KB) to the Trash"
        << "Empty the Trash to free the space. The administrator declined, so 3 items stayed in place.";
    // Changed items are also counted together, whoever was to remove them: one for the Trash and
    // one for the administrator make 2.
    QTest::addRow("changed since the scan")
        << removed({}, 0,
                   {{"/var/crash/a.crash", Actor::trash, Failure::changed, {}},
                    {"/var/crash/b.crash", Actor::administrator, Failure::changed, {}}})
        << "Nothing was removed"
        << "2 items changed since the scan and stayed in place.";
    // Two failures of the same tool with the same words become one sentence that counts the items
    // and quotes the words once.
    QTest::addRow("a tool failed, in its words")
        << removed({}, 0,
                   {{"/snap/app/4", Actor::snapd, Failure::failed, QStringLiteral("snap \"app\" is not installed.")},
                    {"/snap/app/5", Actor::snapd, Failure::failed, QStringLiteral("snap \"app\" is not installed.")}})
        << "Nothing was removed"
        << "snapd could not remove 2 items: snap \"app\" is not installed.";
    // An unavailable tool is worded like a failed one. The actor journal appears as journalctl,
    // and the words get the full stop they lack.
    QTest::addRow("pkexec missing") << removed({}, 0,
                                               {{"/var/log/journal", Actor::journal, Failure::unavailable,
                                                 QStringLiteral("pkexec is not installed")}})
                                    << "Nothing was removed"
                                    << "journalctl could not remove 1 item: pkexec is not installed.";
}

// Who acted and who refused, named in the outcome of a removal from System.
void TestOutcome::systemTexts() {
    QFETCH(SystemJunk::Removal, removal);
    QFETCH(QString, headline);
    QFETCH(QString, detail);
    const Outcome outcome = Outcome::fromSystem(removal);
    // The cast is needed because QCOMPARE wants both sides of one type, and size() is not an int.
    QCOMPARE(outcome.removedCount, static_cast<int>(removal.result.removed.size()));
    QCOMPARE(outcome.failed, removal.result.failed);
    // Holds even for rows such as "cleaned", where nothing went to the Trash: the headline there
    // comes from movedToTrash, not from this flag.
    QVERIFY(!outcome.permanent);
    QCOMPARE(outcome.headline(), headline);
    QCOMPARE(outcome.detail().value_or(QString()), detail);
    // A plain removal with the same result does not read the same: System's texts are its own.
    if (!removal.failures.empty())
        QVERIFY(Outcome::from(removal.result, false).detail() != outcome.detail());
}

// Makes a main() with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestOutcome)
#include "test_outcome.moc"
