/*
 * Checks the exact texts Format makes from byte counts, ages and dates. Tables of rows pair an
 * input with its expected text, and the slot of the same name without _data runs once per row. The
 * results depend on ICU's process-wide default locale and time zone, so init() sets both to US
 * English and UTC first, and a test that needs others changes them afterwards. Ages are measured
 * against a fixed moment to keep them independent of the day of the run, apart from relative(),
 * which also checks the form without one.
 */
#include "base/Format.h"

#include <QTest>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <atomic>
#include <climits>
#include <thread>
#include <vector>

using namespace std::chrono;

namespace {

// The fields are taken as UTC, independent of the zone useZone sets, so an instant stays the same
// when a row's zone changes.
Date utc(int y, unsigned m, unsigned d, int hour = 0, int minute = 0, int second = 0) {
    return sys_days(year(y) / month(m) / day(d)) + hours(hour) + minutes(minute) + seconds(second);
}

void useLocale(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
    QVERIFY(U_SUCCESS(status));
}

// adoptDefault takes ownership of the zone createTimeZone allocates, so nothing is deleted here.
// ICU answers an unknown id with a GMT-like zone instead of failing, so a misspelt id shows up as
// wrong texts rather than as an error.
void useZone(const char* id) {
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
}

} // namespace

class TestFormat final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before every data row as well as before plain tests, so a zone or locale
    // set by one row does not reach the next.
    void init() {
        useLocale("en_US");
        useZone("UTC");
    }

    void bytes_data() {
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("expected");
        QTest::addRow("zero") << qint64(0) << "Zero KB";
        QTest::addRow("one byte") << qint64(1) << "1 byte";
        QTest::addRow("two bytes") << qint64(2) << "2 bytes";
        QTest::addRow("999 bytes") << qint64(999) << "999 bytes";
        QTest::addRow("1 KB") << qint64(1000) << "1 KB";
        QTest::addRow("KB half down") << qint64(1499) << "1 KB";
        QTest::addRow("KB half up") << qint64(1500) << "2 KB";
        QTest::addRow("12 KB") << qint64(11999) << "12 KB";
        QTest::addRow("900 KB") << qint64(900000) << "900 KB";
        QTest::addRow("999 KB") << qint64(999499) << "999 KB";
        // 999.5 rounds to 1000 KB, which has to move up a unit; settling the unit before rounding
        // would print "1000 KB".
        QTest::addRow("KB rounds to next unit") << qint64(999500) << "1 MB";
        QTest::addRow("999999") << qint64(999999) << "1 MB";
        QTest::addRow("1 MB") << qint64(1000000) << "1 MB";
        // Exact integer rounding: 1.05 has no exact binary form and would round down in floating point.
        QTest::addRow("MB half up") << qint64(1050000) << "1.1 MB";
        QTest::addRow("12.3 MB") << qint64(12345678) << "12.3 MB";
        QTest::addRow("123.5 MB") << qint64(123456789) << "123.5 MB";
        QTest::addRow("999.9 MB") << qint64(999900000) << "999.9 MB";
        // One decimal is kept for MB, so 999.95 rounds to 1000.0 and moves on to GB.
        QTest::addRow("MB rounds to next unit") << qint64(999950000) << "1 GB";
        QTest::addRow("1.23 GB") << qint64(1234567898) << "1.23 GB";
        // GB keeps two decimals: 1.005 becomes 1.01, and in the next row 1.10 is written 1.1.
        QTest::addRow("GB half up") << qint64(1005000000) << "1.01 GB";
        QTest::addRow("GB trailing zero dropped") << qint64(1100000000) << "1.1 GB";
        QTest::addRow("12.35 GB") << qint64(12345678987) << "12.35 GB";
        QTest::addRow("1 TB") << qint64(1000000000000) << "1 TB";
        QTest::addRow("2.5 PB") << qint64(2500000000000000) << "2.5 PB";
        QTest::addRow("largest") << qint64(INT64_MAX) << "9.22 EB";
        QTest::addRow("-1") << qint64(-1) << "-1 byte";
        QTest::addRow("-2") << qint64(-2) << "-2 bytes";
        // Rounding goes by magnitude: 1.5 becomes 2 and the sign is put back, so -1500 mirrors
        // 1500.
        QTest::addRow("-1500") << qint64(-1500) << "-2 KB";
        // The magnitude of INT64_MIN is one more than INT64_MAX and does not fit a qint64, so
        // negating the count directly would overflow.
        QTest::addRow("smallest") << qint64(INT64_MIN) << "-9.22 EB";
    }

    void bytes() {
        QFETCH(qint64, count);
        QFETCH(QString, expected);
        QCOMPARE(Format::bytes(count), expected);
    }

    void relativeAge_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<Date>("date");
        QTest::addColumn<Date>("now");
        QTest::addColumn<QString>("expected");
        const Date now = utc(2026, 12, 16, 12);
        QTest::addRow("same moment") << "UTC" << now << now << "now";
        QTest::addRow("under a second") << "UTC" << now - milliseconds(999) << now << "now";
        QTest::addRow("one second") << "UTC" << now - seconds(1) << now << "1 second ago";
        // Ages are cut down to whole units, not rounded: 59 minutes 59 seconds stays 59 minutes.
        QTest::addRow("minutes") << "UTC" << now - minutes(59) - seconds(59) << now << "59 minutes ago";
        QTest::addRow("hours, not minutes") << "UTC" << now - minutes(90) << now << "1 hour ago";
        QTest::addRow("days") << "UTC" << now - days(6) << now << "6 days ago";
        QTest::addRow("weeks, not days") << "UTC" << now - days(20) << now << "2 weeks ago";
        QTest::addRow("three weeks") << "UTC" << now - days(21) << now << "3 weeks ago";
        QTest::addRow("future") << "UTC" << now + days(2) << now << "in 2 days";
        QTest::addRow("future hours") << "UTC" << now + hours(5) << now << "in 5 hours";
        // Calendar months, not 30-day blocks: 30 days from mid-January fall short of a month, 28 in February make one.
        QTest::addRow("30 days short of a month")
            << "UTC" << utc(2026, 1, 15, 12) << utc(2026, 2, 14, 12) << "4 weeks ago";
        // 15 February to 15 March 2026 is 28 days, fewer than in the row above, yet a full
        // calendar month.
        QTest::addRow("February month") << "UTC" << utc(2026, 2, 15, 12) << utc(2026, 3, 15, 12) << "1 month ago";
        QTest::addRow("one month") << "UTC" << utc(2026, 11, 1, 12) << now << "1 month ago";
        // Thirteen calendar months, reported in the largest unit that fits at least once.
        QTest::addRow("years, not months") << "UTC" << utc(2025, 11, 16, 12) << now << "1 year ago";
        // Noon to noon across the start of daylight saving time is 23 hours but one calendar day.
        QTest::addRow("DST day in New York")
            << "America/New_York" << utc(2026, 3, 7, 17) << utc(2026, 3, 8, 16) << "1 day ago";
        QTest::addRow("same span in UTC") << "UTC" << utc(2026, 3, 7, 17) << utc(2026, 3, 8, 16) << "23 hours ago";
    }

    void relativeAge() {
        QFETCH(QString, zone);
        QFETCH(Date, date);
        QFETCH(Date, now);
        QFETCH(QString, expected);
        useZone(zone.toUtf8().constData());
        QCOMPARE(Format::relativeAge(date, now), expected);
    }

    // The last check adds an hour to its 3 days so that the age sits clear of a day boundary: 3
    // days 1 hour is cut to 3 days, and the moment that passes between the two clock readings
    // cannot change it.
    void relative() {
        const Date now = utc(2026, 12, 16, 12);
        QCOMPARE(Format::relative(std::nullopt, now), QStringLiteral("No record of use"));
        QCOMPARE(Format::relative(std::nullopt), QStringLiteral("No record of use"));
        QCOMPARE(Format::relative(now - days(21), now), QStringLiteral("Used 3 weeks ago"));
        QCOMPARE(Format::relative(now, now), QStringLiteral("Used now"));
        // Without `now` the age is measured against the clock.
        QCOMPARE(Format::relative(system_clock::now() - days(3) - hours(1)), QStringLiteral("Used 3 days ago"));
    }

    void mediumDate_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("expected");
        // 03:00 UTC on the 17th is still the evening of the 16th in New York.
        QTest::addRow("UTC") << "UTC"
                             << "Dec 17, 2026";
        QTest::addRow("New York") << "America/New_York"
                                  << "Dec 16, 2026";
    }

    void mediumDate() {
        QFETCH(QString, zone);
        QFETCH(QString, expected);
        useZone(zone.toUtf8().constData());
        QCOMPARE(Format::mediumDate(utc(2026, 12, 17, 3)), expected);
    }

    // The user's locale is followed, except that the C/POSIX locales (and an empty one) read as US English.
    void locale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("relativeText");
        QTest::addColumn<QString>("dateText");
        QTest::addRow("en_US") << "en_US"
                               << "in 2 days"
                               << "Dec 16, 2026";
        QTest::addRow("POSIX") << "en_US_POSIX"
                               << "in 2 days"
                               << "Dec 16, 2026";
        // An empty LC_ALL gives ICU's root locale, which writes "+2 d" and "2026 M12 16".
        QTest::addRow("empty") << ""
                               << "in 2 days"
                               << "Dec 16, 2026";
        QTest::addRow("German") << "de_DE"
                                << "in 2 Tagen"
                                << "16.12.2026";
    }

    void locale() {
        QFETCH(QString, locale);
        QFETCH(QString, relativeText);
        QFETCH(QString, dateText);
        useLocale(locale.toUtf8().constData());
        const Date now = utc(2026, 12, 16, 12);
        QCOMPARE(Format::relativeAge(now + days(2), now), relativeText);
        QCOMPARE(Format::mediumDate(now), dateText);
    }

    // Several threads format at once (each store task may): every answer must still be right.
    void concurrentUse() {
        const Date now = utc(2026, 12, 16, 12);
        // Workers only count mismatches; the QCOMPARE waits for the main thread. One pass adds at
        // most 1 however many of its four texts are wrong, so the count can reach 4 * 200 = 800.
        std::atomic<int> wrong{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&wrong, now] {
                for (int i = 0; i < 200; ++i) {
                    if (Format::relativeAge(now - days(21), now) != QLatin1String("3 weeks ago") ||
                        Format::relativeAge(now + hours(5), now) != QLatin1String("in 5 hours") ||
                        Format::mediumDate(now) != QLatin1String("Dec 16, 2026") ||
                        Format::bytes(12345678) != QLatin1String("12.3 MB"))
                        ++wrong;
                }
            });
        }
        // Joined before the counter is read, and before the thread objects and the counter they
        // refer to go out of scope; destroying a std::thread that is still joinable ends the
        // program.
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(wrong.load(), 0);
    }
};

// The guiless main gives the tests a QCoreApplication, so they run without a display.
QTEST_GUILESS_MAIN(TestFormat)
#include "test_format.moc"
