/*
 * Pins down the value types the program shares: the fixed list of clean-up categories with their
 * texts, the identity of found files and apps, and the readable form of a path. Blurbs are built
 * from settings and desktop folder names, so those tests open a Sandbox, write the setting or
 * folder file and only then ask for the text. The identity tests take pairs of items and check ==,
 * id() and std::hash together, since containers need them to agree. PlatformWords is checked
 * phrase by phrase from its own table.
 */
#include "Sandbox.h"
#include "base/Models.h"
#include "base/PlatformWords.h"

#include <QRegularExpression>
#include <QTest>

#include <unordered_set>

class TestModels final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The index column fixes both the order of allCases and the numeric enum value, so inserting a
    // category in the middle means renumbering the rows after it. isSafe is true for just four:
    // caches, logs, developer and trash.
    void categories_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("rawValue");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("isSafe");
        QTest::addRow("caches") << 0 << "caches"
                                << "App Caches"
                                << "internaldrive" << true;
        QTest::addRow("logs") << 1 << "logs"
                              << "Logs"
                              << "doc.text" << true;
        QTest::addRow("developer") << 2 << "developer"
                                   << "Developer Junk"
                                   << "hammer" << true;
        QTest::addRow("leftovers") << 3 << "leftovers"
                                   << "Leftovers"
                                   << "puzzlepiece" << false;
        QTest::addRow("installers") << 4 << "installers"
                                    << "Installers"
                                    << "shippingbox" << false;
        QTest::addRow("oldDownloads") << 5 << "oldDownloads"
                                      << "Old Downloads"
                                      << "arrow.down.circle" << false;
        QTest::addRow("largeFiles") << 6 << "largeFiles"
                                    << "Large Files"
                                    << "doc.zipper" << false;
        QTest::addRow("iosBackups") << 7 << "iosBackups"
                                    << "iPhone Backups"
                                    << "iphone" << false;
        QTest::addRow("trash") << 8 << "trash"
                               << "Trash"
                               << "trash" << true;
        QTest::addRow("system") << 9 << "system"
                                << "System"
                                << "gearshape" << false;
    }

    // allCases keeps the fixed order, and each case's properties and raw value round trip.
    void categories() {
        QFETCH(int, index);
        QFETCH(QString, rawValue);
        QFETCH(QString, title);
        QFETCH(QString, symbol);
        QFETCH(bool, isSafe);
        // Size and count are both held to 10, so a new category fails here, which is the cue to
        // add its row as well.
        QCOMPARE(CleanCategory::allCases().size(), std::size_t(10));
        QCOMPARE(CleanCategory::count, std::size_t(10));
        const CleanCategory category = CleanCategory::allCases()[static_cast<std::size_t>(index)];
        // Names the conversion operator outright to check the enum value, which has to equal the
        // position in allCases.
        QCOMPARE(static_cast<int>(category.operator CleanCategory::Value()), index);
        // The length is passed along with the pointer, so the raw value need not end in a null
        // byte.
        QCOMPARE(QString::fromUtf8(category.rawValue().data(), qsizetype(category.rawValue().size())), rawValue);
        QCOMPARE(category.id(), category.rawValue());
        QCOMPARE(category.title(), title);
        QCOMPARE(category.symbol(), symbol);
        QCOMPARE(category.isSafe(), isSafe);
        const std::optional<CleanCategory> parsed = CleanCategory::fromRawValue(rawValue.toStdString());
        // QVERIFY returns from the test when it fails, which keeps the next line from
        // dereferencing an empty optional.
        QVERIFY(parsed.has_value());
        QVERIFY(*parsed == category);
    }

    // Raw values are matched exactly: no case folding, no trimming, and no falling back to the
    // title. "iosbackups" fails although "iosBackups" parses.
    void fromRawValueRejects_data() {
        QTest::addColumn<QString>("text");
        QTest::addRow("capitalised") << "Caches";
        QTest::addRow("title, not raw value") << "iPhone Backups";
        QTest::addRow("lower-cased camel case") << "iosbackups";
        QTest::addRow("trailing blank") << "trash ";
        QTest::addRow("empty") << "";
    }

    void fromRawValueRejects() {
        QFETCH(QString, text);
        QVERIFY(!CleanCategory::fromRawValue(text.toStdString()).has_value());
    }

    // The two blurbs that name a threshold name the one the next scan applies.
    void settingsBlurbs_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored"); // "<missing>" stores nothing
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("expected");
        const int old = CleanCategory::oldDownloads;
        const int large = CleanCategory::largeFiles;
        const QString oldText =
            QStringLiteral("Items in Downloads that have not been opened or changed in the last %1.");
        const QString largeText = QStringLiteral("Files over %1 in Downloads, Documents, Desktop and Videos.");
        QTest::addRow("old, nothing stored") << "oldDownloadDays"
                                             << "<missing>" << old << oldText.arg("3 months");
        QTest::addRow("old, 365") << "oldDownloadDays"
                                  << "365" << old << oldText.arg("1 year");
        QTest::addRow("old, 30") << "oldDownloadDays"
                                 << "30" << old << oldText.arg("1 month");
        // Zero, negative and non-numeric settings are treated as if nothing were stored: the text
        // falls back to the same 3 months as the first row.
        QTest::addRow("old, 0") << "oldDownloadDays"
                                << "0" << old << oldText.arg("3 months");
        QTest::addRow("old, -5") << "oldDownloadDays"
                                 << "-5" << old << oldText.arg("3 months");
        QTest::addRow("old, garbage") << "oldDownloadDays"
                                      << "abc" << old << oldText.arg("3 months");
        QTest::addRow("large, nothing stored") << "largeFileMB"
                                               << "<missing>" << large << largeText.arg("200 MB");
        // Sizes are in decimal units, so 1000 MB reads as 1 GB.
        QTest::addRow("large, 1000") << "largeFileMB"
                                     << "1000" << large << largeText.arg("1 GB");
        QTest::addRow("large, 500") << "largeFileMB"
                                    << "500" << large << largeText.arg("500 MB");
        QTest::addRow("large, 0") << "largeFileMB"
                                  << "0" << large << largeText.arg("200 MB");
        QTest::addRow("large, -1") << "largeFileMB"
                                   << "-1" << large << largeText.arg("200 MB");
        // 99999999999 does not fit in 32 bits; a limit this size falls back to the default instead
        // of being shown or wrapped.
        QTest::addRow("large, too big") << "largeFileMB"
                                        << "99999999999" << large << largeText.arg("200 MB");
        // Another key's value must not leak into the blurb.
        QTest::addRow("large, other key set") << "unusedAppDays"
                                              << "30" << large << largeText.arg("200 MB");
        const int system = CleanCategory::system;
        const QString systemText =
            QStringLiteral("Downloaded packages, system journals older than %1, crash reports, and runtimes and snap "
                           "revisions nothing uses any more. The system's own tools remove them, most with the "
                           "administrator's permission.");
        QTest::addRow("system, nothing stored") << "journalKeepDays"
                                                << "<missing>" << system << systemText.arg("1 month");
        // 14 days read as 2 weeks and 90 as 3 months; the stored 0 in the last row gives the
        // default of 1 month.
        QTest::addRow("system, 14") << "journalKeepDays"
                                    << "14" << system << systemText.arg("2 weeks");
        QTest::addRow("system, 90") << "journalKeepDays"
                                    << "90" << system << systemText.arg("3 months");
        QTest::addRow("system, 0") << "journalKeepDays"
                                   << "0" << system << systemText.arg("1 month");
    }

    void settingsBlurbs() {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(int, category);
        QFETCH(QString, expected);
        // Made before the setting is stored and kept alive through blurb(), which reads the
        // sandbox's settings.
        Sandbox sandbox;
        if (stored != QLatin1String("<missing>"))
            sandbox.setSetting(key.toLatin1().constData(), stored);
        QCOMPARE(CleanCategory(static_cast<CleanCategory::Value>(category)).blurb(), expected);
    }

    // The blurbs name the user's folders as the desktop names them, and no word of another platform.
    void blurbsSpeakThisPlatform() {
        // Downloads and Videos get localised names, while Documents is left out of the file and
        // keeps its default. A desktop directory set to $HOME itself still has to read as Desktop,
        // not as the name of the home folder.
        Sandbox sandbox;
        Sandbox::makeText(sandbox.configHome() / "user-dirs.dirs",
                          "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\nXDG_VIDEOS_DIR=\"$HOME/Vidéos\"\n"
                          "XDG_DESKTOP_DIR=\"$HOME\"\n");
        QCOMPARE(CleanCategory(CleanCategory::largeFiles).blurb(),
                 QStringLiteral("Files over 200 MB in Téléchargements, Documents, Desktop and Vidéos."));
        QCOMPARE(CleanCategory(CleanCategory::installers).blurb(),
                 QStringLiteral("Disk images and installer packages in Téléchargements, Desktop and Documents. "
                                "Once the app is installed these are usually not needed."));
        QVERIFY(
            CleanCategory(CleanCategory::oldDownloads).blurb().startsWith(QStringLiteral("Items in Téléchargements ")));
        // Case matters in this pattern, and \bMac\b needs a whole word, so a word like Machine
        // does not trip it.
        const QRegularExpression firstPlatform(
            QStringLiteral("\\bMac\\b|Finder|macOS|Xcode|Homebrew|Full Disk Access|System Settings"));
        // Runs over allCases so that a category added later is checked as well.
        for (const CleanCategory category : CleanCategory::allCases()) {
            const QString blurb = category.blurb();
            QVERIFY2(!blurb.contains(firstPlatform), qPrintable(blurb));
        }
        QCOMPARE(
            CleanCategory(CleanCategory::developer).blurb(),
            QStringLiteral("Build output and package-manager caches from Cargo, Gradle, npm, pip and similar tools. "
                           "They are re-downloaded or rebuilt on demand."));
    }

    // Every phrase of the table is replaced wherever it stands, and a replacement never brings back a
    // phrase of the first platform.
    void platformWords() {
        const QRegularExpression firstPlatform(
            QStringLiteral("\\bMac\\b|Finder|macOS|Full Disk Access|System Settings"));
        for (const PlatformWords::Phrase& phrase : PlatformWords::table()) {
            // The angle brackets put the phrase inside other text and show that its neighbours
            // survive. Comparing the full string also proves that a phrase is replaced as a whole,
            // not broken up by a shorter entry it may contain.
            const QString here =
                PlatformWords::say(QStringLiteral("<") + QString::fromUtf8(phrase.first) + QStringLiteral(">"));
            QCOMPARE(here, QStringLiteral("<") + QString::fromUtf8(phrase.here) + QStringLiteral(">"));
            QVERIFY2(!here.contains(firstPlatform), phrase.here);
        }
        QCOMPARE(PlatformWords::say(
                     QStringLiteral("3 items could not be removed. Reveal them in Finder to remove them by hand.")),
                 QStringLiteral("3 items could not be removed. Show them in their folder to remove them by hand."));
    }

    // Nothing is cached: a changed setting shows at the next call.
    void blurbFollowsChanges() {
        Sandbox sandbox;
        // One object is asked three times, so a value remembered inside it would be caught as well
        // as a shared one.
        const CleanCategory category = CleanCategory::largeFiles;
        // The words on both sides pin the whole figure, so a longer number ending in the same
        // digits would not match.
        QVERIFY(category.blurb().contains(QLatin1String("over 200 MB in")));
        sandbox.setSetting("largeFileMB", QStringLiteral("1000"));
        QVERIFY(category.blurb().contains(QLatin1String("over 1 GB in")));
        sandbox.setSetting("largeFileMB", QStringLiteral("100"));
        QVERIFY(category.blurb().contains(QLatin1String("over 100 MB in")));
    }

    // The two items of a row differ in at most one field. sameId is false only where the location
    // differs, because id() follows the location alone, while == also takes in size, group, note,
    // origin and deletion date.
    void foundFileIdentity_data() {
        QTest::addColumn<FoundFile>("a");
        QTest::addColumn<FoundFile>("b");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("sameId");
        const FoundFile base{"/home/u/Library/Caches/app", 4096, QStringLiteral("Caches"), QStringLiteral("note")};
        FoundFile otherGroup = base;
        otherGroup.group = QStringLiteral("Logs");
        FoundFile noNote = base;
        noNote.note.reset();
        FoundFile emptyNote = base;
        // An optional holding an empty text, against the emptied one above: the two must stay
        // distinct for both == and the hash.
        emptyNote.note = QString();
        FoundFile otherNote = base;
        otherNote.note = QStringLiteral("other");
        FoundFile otherSize = base;
        otherSize.size = 8192;
        FoundFile otherUrl = base;
        otherUrl.url = "/home/u/Library/Caches/other";
        // The same location spelled with a doubled separator: equal paths must hash alike.
        FoundFile doubledSlash = base;
        doubledSlash.url = "/home/u/Library//Caches/app";
        // A Trash item's record is seen too (where it came from, when it went).
        FoundFile withOrigin = base;
        withOrigin.origin = Path("/home/u/Documents/app");
        FoundFile otherOrigin = withOrigin;
        otherOrigin.origin = Path("/home/u/Desktop/app");
        // Built from withOrigin, not base, so the date is the only difference in the rows that use
        // it.
        FoundFile withDate = withOrigin;
        withDate.deletedAt = Date(std::chrono::seconds(1'800'000'000));
        FoundFile otherDate = withOrigin;
        otherDate.deletedAt = Date(std::chrono::seconds(1'800'000'001));
        QTest::addRow("copy") << base << base << true << true;
        QTest::addRow("origin vs none") << base << withOrigin << false << true;
        QTest::addRow("different origin") << withOrigin << otherOrigin << false << true;
        QTest::addRow("deletion date vs none") << withOrigin << withDate << false << true;
        QTest::addRow("different deletion date") << withDate << otherDate << false << true;
        QTest::addRow("different group") << base << otherGroup << false << true;
        QTest::addRow("empty note vs none") << emptyNote << noNote << false << true;
        QTest::addRow("different note") << base << otherNote << false << true;
        QTest::addRow("different size") << base << otherSize << false << true;
        QTest::addRow("different location") << base << otherUrl << false << false;
        QTest::addRow("same location, other spelling") << base << doubledSlash << true << true;
    }

    void foundFileIdentity() {
        QFETCH(FoundFile, a);
        QFETCH(FoundFile, b);
        QFETCH(bool, equal);
        QFETCH(bool, sameId);
        QCOMPARE(a == b, equal);
        QCOMPARE(a.id() == b.id(), sameId);
        // Equal items hash alike; these unequal ones differ in a field the hash covers, so their hashes differ.
        QCOMPARE(std::hash<FoundFile>{}(a) == std::hash<FoundFile>{}(b), equal);
        // Puts the hash and == to use together, as a container does: equal items collapse to one
        // entry, unequal ones keep two.
        const std::unordered_set<FoundFile> set{a, b};
        QCOMPARE(set.size(), equal ? std::size_t(1) : std::size_t(2));
    }

    void appInfoIdentity_data() {
        QTest::addColumn<AppInfo>("a");
        QTest::addColumn<AppInfo>("b");
        QTest::addColumn<bool>("equal");
        QTest::addColumn<bool>("sameId");
        const Date used = Date(std::chrono::seconds(1'800'000'000));
        const AppInfo base{"/Applications/Editor.app", "Editor", "org.example.editor", "2.1", used, 52'000'000};
        AppInfo unmeasured = base;
        unmeasured.size.reset();
        AppInfo zeroSize = base;
        // A measured size of 0 is a real answer and must not equal an app not yet measured; a hash
        // that fed in 0 for an absent size would fail this row.
        zeroSize.size = 0;
        AppInfo neverUsed = base;
        neverUsed.lastUsed.reset();
        AppInfo usedAtEpoch = base;
        // Date() is the clock's epoch, a value held by the optional, unlike the emptied lastUsed.
        usedAtEpoch.lastUsed = Date();
        AppInfo otherVersion = base;
        otherVersion.version = QStringLiteral("2.2");
        // Same texts in other fields: the hash must follow the field order, not just the set of values.
        AppInfo swapped = base;
        swapped.name = base.bundleID;
        // A hash that merely XORed or added the field hashes would come out the same for both.
        swapped.bundleID = base.name;
        AppInfo otherUrl = base;
        otherUrl.url = "/Applications/Editor 2.app";
        QTest::addRow("copy") << base << base << true << true;
        // Measuring an app changes equality but not identity, so an id taken before still names
        // the same app afterwards.
        QTest::addRow("before and after measuring") << unmeasured << base << false << true;
        QTest::addRow("absent size vs zero") << unmeasured << zeroSize << false << true;
        QTest::addRow("never used vs epoch") << neverUsed << usedAtEpoch << false << true;
        QTest::addRow("different version") << base << otherVersion << false << true;
        QTest::addRow("name and identifier swapped") << base << swapped << false << true;
        QTest::addRow("different location") << base << otherUrl << false << false;
    }

    void appInfoIdentity() {
        QFETCH(AppInfo, a);
        QFETCH(AppInfo, b);
        QFETCH(bool, equal);
        QFETCH(bool, sameId);
        QCOMPARE(a == b, equal);
        QCOMPARE(a.id() == b.id(), sameId);
        // Unequal items are expected to hash differently here. That holds for these chosen rows,
        // not for hashes in general, so a new row or a changed hash could in rare cases collide.
        QCOMPARE(std::hash<AppInfo>{}(a) == std::hash<AppInfo>{}(b), equal);
    }

    void displayPath_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::addRow("plain") << QByteArray("/home/u/Downloads/a.dmg") << "/home/u/Downloads/a.dmg";
        // The byte pair c3 a9 is é, so valid UTF-8 comes through unchanged.
        QTest::addRow("UTF-8") << QByteArray("/home/u/R\xc3\xa9sum\xc3\xa9.pdf")
                               << QString::fromUtf8("/home/u/Résumé.pdf");
        QTest::addRow("invalid byte") << QByteArray("/home/u/a\377b") << QStringLiteral("/home/u/a\uFFFDb");
        QTest::addRow("newline kept") << QByteArray("/home/u/two\nlines") << "/home/u/two\nlines";
    }

    void displayPath() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        // The leading :: is needed because the slot of the same name hides the global function
        // inside the class. toStdString keeps the raw bytes, so the invalid one arrives intact.
        QCOMPARE(::displayPath(Path(bytes.toStdString())), expected);
    }
};

// The class is declared in a source file rather than a header, so its moc file has to be included
// after it.
QTEST_GUILESS_MAIN(TestModels)
#include "test_models.moc"
