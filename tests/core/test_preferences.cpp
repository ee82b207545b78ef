/*
 * Tests the settings store: where its file lies, how stored text becomes a number, what a write
 * leaves alone, and how day and size limits are put into words. A test builds a Sandbox, stores
 * text through it or through setInteger, then reads back through Preferences and in places through
 * QSettings, which checks that Qt can read the same file. The location comes from environment
 * variables, so the Sandbox has to exist before the first settings call and outlive the last one.
 * One scenario runs in main() ahead of the QCoreApplication and hands its results to a test slot
 * through two globals.
 */
#include "Sandbox.h"
#include "base/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Filled in by main() before the QCoreApplication exists: the headless switches read settings that early.
int g_readBeforeApplication = -1;
// Both globals start at -1, which matches neither expected result, so beforeApplication() fails if
// main() stops filling them in.
int g_writtenBeforeApplication = -1;

// QCOMPARE wants the same type on both sides, and settingsFilePath() gives a QString. The bytes of
// the path are taken as UTF-8.
QString q(const Path& path) {
    return QString::fromStdString(path.string());
}

} // namespace

// Qt Test runs each private slot as a test and first calls the slot with the same name plus _data,
// if there is one, for its rows. The test slot then runs once per row, so a Sandbox local to it is
// new for every row and no stored value leaks into the next.
class TestPreferences final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingsFilePath_data() {
        QTest::addColumn<QString>("configHome"); // "<unset>" removes the variable
        QTest::addColumn<bool>("useHomeConfig");
        // The empty text matches no branch in the test, so XDG_CONFIG_HOME stays as the Sandbox
        // left it. An empty variable is a separate case with its own "<empty>" marker.
        QTest::addRow("XDG_CONFIG_HOME") << "" << false;
        QTest::addRow("unset") << "<unset>" << true;
        QTest::addRow("empty") << "<empty>" << true;
        // The base directory rules say a relative value is to be ignored.
        QTest::addRow("relative") << "relative/config" << true;
        // Never the home, a folder above it, or "/": the settings would be written there.
        QTest::addRow("the home") << "<home>" << true;
        // Like the home folder, "/" is an absolute path, so a check that only turns down relative
        // values would let both through.
        QTest::addRow("the root") << "/" << true;
    }

    void settingsFilePath() {
        QFETCH(QString, configHome);
        QFETCH(bool, useHomeConfig);
        Sandbox sandbox;
        // The override has to follow the Sandbox's construction, since the row without an override
        // expects the Sandbox's own configHome() to be in effect.
        if (configHome == QLatin1String("<unset>"))
            ::unsetenv("XDG_CONFIG_HOME");
        else if (configHome == QLatin1String("<empty>"))
            ::setenv("XDG_CONFIG_HOME", "", 1);
        else if (configHome == QLatin1String("<home>"))
            ::setenv("XDG_CONFIG_HOME", sandbox.home().c_str(), 1);
        else if (!configHome.isEmpty())
            ::setenv("XDG_CONFIG_HOME", configHome.toLocal8Bit().constData(), 1);
        const Path base = useHomeConfig ? sandbox.home() / ".config" : sandbox.configHome();
        QCOMPARE(Preferences::settingsFilePath(), q(base / "Brindlewick" / "Brindlewick.conf"));
    }

    // What the settings window or a hand-edited file may leave behind, read through both queries.
    void integerAndValue_data() {
        QTest::addColumn<QString>("stored"); // "<missing>" stores nothing
        // The two columns differ on purpose: integer() reports what is stored, with 0 for missing
        // or unreadable text, while value() puts the default of 90 in place of anything not above
        // zero. A stored -5 therefore gives -5 and 90.
        QTest::addColumn<int>("integer");
        QTest::addColumn<int>("value");
        QTest::addRow("missing") << "<missing>" << 0 << 90;
        QTest::addRow("365") << "365" << 365 << 365;
        QTest::addRow("off the choice list") << "7" << 7 << 7;
        QTest::addRow("0") << "0" << 0 << 90;
        QTest::addRow("negative") << "-5" << -5 << 90;
        QTest::addRow("not a number") << "abc" << 0 << 90;
        // The whole text has to be a number. A parser that stops at the first odd character would
        // read 1 here and 30 from "30 days".
        QTest::addRow("fraction") << "1.5" << 0 << 90;
        QTest::addRow("empty text") << "" << 0 << 90;
        QTest::addRow("number then text") << "30 days" << 0 << 90;
        QTest::addRow("largest int") << "2147483647" << 2147483647 << 2147483647;
        QTest::addRow("just past int") << "2147483648" << 0 << 90;
        // A truncating conversion would turn this into 1215752191.
        QTest::addRow("far past int") << "99999999999" << 0 << 90;
        // Cut to 32 bits this would be -1215752191. Since value() gives 90 for negatives anyway,
        // only the integer column can catch that mistake.
        QTest::addRow("far below int") << "-99999999999" << 0 << 90;
    }

    void integerAndValue() {
        QFETCH(QString, stored);
        QFETCH(int, integer);
        QFETCH(int, value);
        Sandbox sandbox;
        // Skipping the call leaves the key absent, which is a different case from the "empty text"
        // row, where the key is stored with nothing in it.
        if (stored != QLatin1String("<missing>"))
            sandbox.setSetting(Preferences::oldDownloadDays.name, stored);
        QCOMPARE(Preferences::integer(Preferences::oldDownloadDays), integer);
        QCOMPARE(Preferences::value(Preferences::oldDownloadDays), value);
    }

    // The file is read as plain text; what the toolkit's own INI writer or a hand edit leaves counts,
    // typed values do not.
    void plainText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("integer"); // largeFileMB
        QTest::addRow("general section") << QByteArray("[General]\nlargeFileMB=500\n") << 500;
        QTest::addRow("before any section") << QByteArray("largeFileMB=500\n") << 500;
        QTest::addRow("spaces and CRLF") << QByteArray("[General]\r\n  largeFileMB = 500 \r\n") << 500;
        QTest::addRow("quoted") << QByteArray("[General]\nlargeFileMB=\"500\"\n") << 500;
        QTest::addRow("plus sign") << QByteArray("[General]\nlargeFileMB=+500\n") << 500;
        // Lines ahead of any section count as part of [General], so these two entries compete for
        // one key and the later one, 1000, is used.
        QTest::addRow("last one wins") << QByteArray("largeFileMB=100\n[General]\nlargeFileMB=1000\n") << 1000;
        QTest::addRow("other section") << QByteArray("[Other]\nlargeFileMB=500\n") << 0;
        QTest::addRow("back in general") << QByteArray("[Other]\nlargeFileMB=500\n[General]\nlargeFileMB=100\n") << 100;
        QTest::addRow("comment") << QByteArray("[General]\n;largeFileMB=500\n#largeFileMB=100\n") << 0;
        QTest::addRow("longer key") << QByteArray("[General]\nlargeFileMBx=500\n") << 0;
        QTest::addRow("typed value") << QByteArray("[General]\nlargeFileMB=@Variant(\\0\\0\\0\\x2\\0\\0\\x1\\xf4)\n")
                                     << 0;
        QTest::addRow("no line end") << QByteArray("[General]\nlargeFileMB=500") << 500;
        // The length is given because QByteArray would otherwise stop at the NUL and lose the
        // tail. The literal is split because \000 in one piece would be a single octal escape: 22
        // bytes up to the equals sign, then 5, NUL, 0, 0 and the line end make 27.
        QTest::addRow("NUL inside") << QByteArray("[General]\nlargeFileMB=5\0"
                                                  "00\n",
                                                  27)
                                    << 0;
        QTest::addRow("no equals") << QByteArray("[General]\nlargeFileMB\n") << 0;
        QTest::addRow("empty") << QByteArray() << 0;
    }

    void plainText() {
        QFETCH(QByteArray, text);
        QFETCH(int, integer);
        // Passing the size keeps the bytes after an embedded NUL in view, so the parser has to
        // reject them itself.
        QCOMPARE(Preferences::integerIn(std::string_view(text.constData(), text.size()), "largeFileMB"), integer);
        // The same through the file.
        Sandbox sandbox;
        // QFile::open() creates a file but not its folder.
        QVERIFY(QDir().mkpath(QFileInfo(Preferences::settingsFilePath()).absolutePath()));
        QFile file(Preferences::settingsFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing flushes the buffered text to disk, otherwise integer() could read an empty file.
        file.close();
        QCOMPARE(Preferences::integer(Preferences::largeFileMB), integer);
    }

    // Storing a pick keeps everything else the file holds, and the toolkit still reads the result.
    void writingKeepsTheRest() {
        // largeFileMB stands in [General] twice. Because the last entry wins, replacing just the
        // first would still read as 200, so the new value takes the first place and the later
        // duplicate goes. The entry of the same name in [Other] stays at 7.
        const std::string before = "; kept\n[Other]\nlargeFileMB=7\n[General]\nlargeFileMB=100\nunusedAppDays=30\n"
                                   "largeFileMB=200\n";
        const std::string after = Preferences::withInteger(before, "largeFileMB", 500);
        QCOMPARE(QByteArray::fromStdString(after),
                 QByteArray("; kept\n[Other]\nlargeFileMB=7\n[General]\nlargeFileMB=500\nunusedAppDays=30\n"));
        QCOMPARE(Preferences::integerIn(after, "largeFileMB"), 500);
        QCOMPARE(Preferences::integerIn(after, "unusedAppDays"), 30);

        // A file with no general section gains one at the top.
        QCOMPARE(QByteArray::fromStdString(Preferences::withInteger("[Other]\nx=1\n", "oldDownloadDays", 30)),
                 QByteArray("[General]\noldDownloadDays=30\n[Other]\nx=1\n"));

        Sandbox sandbox;
        // The second write has to carry the first one along, which the two QSettings reads below
        // confirm.
        QVERIFY(Preferences::setInteger(Preferences::unusedAppDays, 365));
        QVERIFY(Preferences::setInteger(Preferences::largeFileMB, 1000));
        QSettings settings(Preferences::settingsFilePath(), QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("unusedAppDays")).toInt(), 365);
        QCOMPARE(settings.value(QStringLiteral("largeFileMB")).toInt(), 1000);
    }

    // Each key has its own default and its own entry.
    void keysAreSeparate() {
        Sandbox sandbox;
        QCOMPARE(Preferences::value(Preferences::largeFileMB), 200);
        QCOMPARE(Preferences::value(Preferences::oldDownloadDays), 90);
        QCOMPARE(Preferences::value(Preferences::unusedAppDays), 180);
        sandbox.setSetting("unusedAppDays", QStringLiteral("30"));
        QCOMPARE(Preferences::value(Preferences::unusedAppDays), 30);
        QCOMPARE(Preferences::value(Preferences::largeFileMB), 200);
        QCOMPARE(Preferences::value(Preferences::oldDownloadDays), 90);
    }

    // Reading never writes: the file holds a key only after the user picked a value, and only that key.
    void writesOnlyWhatIsSet() {
        Sandbox sandbox;
        const QString file = Preferences::settingsFilePath();
        // The results are dropped on purpose; what counts is that neither query leaves a file
        // behind.
        for (const Preferences::Key* key :
             {&Preferences::largeFileMB, &Preferences::oldDownloadDays, &Preferences::unusedAppDays}) {
            Preferences::integer(*key);
            Preferences::value(*key);
        }
        QVERIFY(!QFile::exists(file));

        // The Brindlewick folder does not exist yet either: writing makes it.
        Preferences::setInteger(Preferences::largeFileMB, 500);
        QVERIFY(QFile::exists(file));
        // QSettings lists keys of the [General] section without a group prefix, so the bare name
        // is expected.
        QCOMPARE(QSettings(file, QSettings::IniFormat).allKeys(), QStringList{QStringLiteral("largeFileMB")});
        QCOMPARE(Preferences::integer(Preferences::largeFileMB), 500);

        // A later pick replaces the earlier one and is read at once.
        Preferences::setInteger(Preferences::largeFileMB, 100);
        QCOMPARE(Preferences::value(Preferences::largeFileMB), 100);
        // Storing 0 brings the default of 200 back, as value() treats it like a missing entry.
        Preferences::setInteger(Preferences::largeFileMB, 0);
        QCOMPARE(Preferences::value(Preferences::largeFileMB), 200);
    }

    // Settings follow the environment at every call, not the first one.
    void followsTheEnvironment() {
        Sandbox first;
        first.setSetting("largeFileMB", QStringLiteral("1000"));
        QCOMPARE(Preferences::value(Preferences::largeFileMB), 1000);
        {
            // The inner Sandbox has nothing stored, so the default shows. Once it is destroyed,
            // the outer environment must be in force again for the last check to see 1000.
            Sandbox second;
            QCOMPARE(Preferences::value(Preferences::largeFileMB), 200);
        }
        QCOMPARE(Preferences::value(Preferences::largeFileMB), 1000);
    }

    // By the time a slot runs the application exists, so this can only check what main() recorded
    // earlier.
    void beforeApplication() {
        QCOMPARE(g_readBeforeApplication, 500);
        QCOMPARE(g_writtenBeforeApplication, 30);
    }

    // Scans on several threads read the settings at the same time.
    void concurrentReads() {
        Sandbox sandbox;
        sandbox.setSetting("oldDownloadDays", QStringLiteral("365"));
        // Threads count mismatches instead of using QCOMPARE, which on failure would merely return
        // from the lambda and let the test carry on.
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&wrong] {
                for (int i = 0; i < 100; ++i) {
                    // One key is stored and the other is missing, so both the parsed value and the
                    // default are read in parallel.
                    if (Preferences::value(Preferences::oldDownloadDays) != 365 ||
                        Preferences::value(Preferences::largeFileMB) != 200)
                        ++wrong;
                }
            });
        }
        // Joining comes before the check so that the count is final, and before the end of the
        // slot because the threads hold a reference to it and use the Sandbox's settings.
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(wrong.load(), 0);
    }

    // The rows fit this rule: multiples of 365, 0 included, are told in years, and everything else
    // in months of 30 days, rounded down. So 364 gives 12 months, 365 gives 1 year and 400 gives
    // 13 months.
    void describeDays_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("expected");
        QTest::addRow("0") << 0 << "0 years";
        QTest::addRow("7") << 7 << "0 months";
        QTest::addRow("29") << 29 << "0 months";
        QTest::addRow("30") << 30 << "1 month";
        QTest::addRow("59") << 59 << "1 month";
        QTest::addRow("60") << 60 << "2 months";
        QTest::addRow("90") << 90 << "3 months";
        QTest::addRow("180") << 180 << "6 months";
        QTest::addRow("364") << 364 << "12 months";
        QTest::addRow("365") << 365 << "1 year";
        QTest::addRow("400") << 400 << "13 months";
        QTest::addRow("730") << 730 << "2 years";
    }

    void describeDays() {
        QFETCH(int, days);
        QFETCH(QString, expected);
        QCOMPARE(Preferences::describeDays(days), expected);
    }

    // The journal's limit: whole weeks below a month, the usual words from a month on.
    void describeKeep_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("expected");
        QTest::addRow("7") << 7 << "1 week";
        // Weeks need a nonzero multiple of 7 below 30. 35 is five whole weeks but already past a
        // month, 10 is no multiple, and 0 is told in years, so those three read as describeDays()
        // would put them.
        QTest::addRow("14") << 14 << "2 weeks";
        QTest::addRow("28") << 28 << "4 weeks";
        QTest::addRow("10, not whole weeks") << 10 << "0 months";
        QTest::addRow("0") << 0 << "0 years";
        QTest::addRow("30") << 30 << "1 month";
        QTest::addRow("35, a month") << 35 << "1 month";
        QTest::addRow("90") << 90 << "3 months";
    }

    void describeKeep() {
        QFETCH(int, days);
        QFETCH(QString, expected);
        QCOMPARE(Preferences::describeKeep(days), expected);
        // Each choice offered reads as the settings window names it.
        QCOMPARE(Preferences::describeKeep(Preferences::journalKeepChoices[0]), QStringLiteral("2 weeks"));
    }

    // A gigabyte is 1000 MB here, not 1024, and the division drops the remainder: 1500 reads as 1
    // GB and 2500 as 2 GB.
    void describeMegabytes_data() {
        QTest::addColumn<int>("megabytes");
        QTest::addColumn<QString>("expected");
        QTest::addRow("100") << 100 << "100 MB";
        QTest::addRow("200") << 200 << "200 MB";
        QTest::addRow("999") << 999 << "999 MB";
        QTest::addRow("1000") << 1000 << "1 GB";
        QTest::addRow("1500") << 1500 << "1 GB";
        QTest::addRow("2500") << 2500 << "2 GB";
    }

    void describeMegabytes() {
        QFETCH(int, megabytes);
        QFETCH(QString, expected);
        QCOMPARE(Preferences::describeMegabytes(megabytes), expected);
    }
};

// Written by hand instead of with QTEST_MAIN, which would create the application before anything
// else could run. The inner block ends the Sandbox before the tests set up their own.
int main(int argc, char** argv) {
    {
        Sandbox sandbox;
        sandbox.setSetting("largeFileMB", QStringLiteral("500"));
        g_readBeforeApplication = Preferences::value(Preferences::largeFileMB);
        Preferences::setInteger(Preferences::oldDownloadDays, 30);
        // Read back through QSettings and not Preferences, so the 30 must really have reached the
        // file.
        g_writtenBeforeApplication = QSettings(Preferences::settingsFilePath(), QSettings::IniFormat)
                                         .value(QStringLiteral("oldDownloadDays"))
                                         .toInt();
    }
    QCoreApplication app(argc, argv);
    TestPreferences test;
    // QTEST_MAIN would normally include this step, so a main() of its own has to do it.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_preferences.moc"
