#include "base/Format.h"

#include <QCoreApplication>

#include <unicode/calendar.h>
#include <unicode/coll.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <string>

namespace Format {

namespace {

QString toQString(const icu::UnicodeString& text) {
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The user's locale as ICU sees it (from LC_ALL / LC_MESSAGES / LANG), except that the plain "C"
// and "POSIX" locales read as US English: ICU maps them to en_US_POSIX, whose phrasing differs.
icu::Locale userLocale() {
    const icu::Locale& locale = icu::Locale::getDefault();
    const std::string_view language = locale.getLanguage();
    const std::string_view variant = locale.getVariant();
    if (locale.isBogus() || language.empty() || language == "c" || language == "posix" || variant == "POSIX")
        return icu::Locale("en", "US");
    return locale;
}

UDate toUDate(Date date) {
    return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

// ICU formatters may not be used from two threads at once, and building one costs far more than
// using it, so each thread keeps its own, rebuilt only when the locale changes.
template<typename Formatter>
struct PerThread {
    std::string localeName;
    std::unique_ptr<Formatter> formatter;
};

icu::RelativeDateTimeFormatter* relativeFormatter(const icu::Locale& locale) {
    thread_local PerThread<icu::RelativeDateTimeFormatter> cache;
    if (!cache.formatter || cache.localeName != locale.getName()) {
        UErrorCode status = U_ZERO_ERROR;
        auto formatter = std::make_unique<icu::RelativeDateTimeFormatter>(locale, nullptr, UDAT_STYLE_LONG,
                                                                          UDISPCTX_CAPITALIZATION_NONE, status);
        if (U_FAILURE(status))
            return nullptr;
        cache = {locale.getName(), std::move(formatter)};
    }
    return cache.formatter.get();
}

icu::DateFormat* mediumDateFormatter(const icu::Locale& locale) {
    thread_local PerThread<icu::DateFormat> cache;
    if (!cache.formatter || cache.localeName != locale.getName()) {
        std::unique_ptr<icu::DateFormat> formatter(
            icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
        if (!formatter)
            return nullptr;
        cache = {locale.getName(), std::move(formatter)};
    }
    // The time zone is not cached: it follows ICU's default at every call.
    cache.formatter->adoptTimeZone(icu::TimeZone::createDefault());
    return cache.formatter.get();
}

struct Unit {
    UCalendarDateFields field;
    URelativeDateTimeUnit relativeUnit;
};

// Largest first: the age is told in the first unit whose difference is not zero.
constexpr std::array<Unit, 7> kUnits{{
    {UCAL_YEAR, UDAT_REL_UNIT_YEAR},
    {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
    {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK},
    {UCAL_DATE, UDAT_REL_UNIT_DAY},
    {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},
    {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
    {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
}};

// Writes the magnitude `value` (in tenths or hundredths when `decimals` says so) with trailing zeros dropped.
QString decimalText(std::uint64_t value, int decimals) {
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString text = QString::number(value / scale);
    std::uint64_t fraction = value % scale;
    int digits = decimals;
    while (digits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    if (digits > 0)
        text += QCoreApplication::translate("Format", ".", "the decimal mark of a size: 12.3 MB") +
                QString::number(fraction).rightJustified(digits, QLatin1Char('0'));
    return text;
}

icu::Collator* nameCollator(const icu::Locale& locale) {
    thread_local PerThread<icu::Collator> cache;
    if (!cache.formatter || cache.localeName != locale.getName()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status) || !collator)
            return nullptr;
        // Secondary strength: accents count, case does not.
        collator->setStrength(icu::Collator::SECONDARY);
        cache = {locale.getName(), std::move(collator)};
    }
    return cache.formatter.get();
}

} // namespace

QString bytes(std::int64_t byteCount) {
    if (byteCount == 0)
        return QCoreApplication::translate("Format", "Zero KB");
    // The magnitude as unsigned, so INT64_MIN has one too.
    const bool negative = byteCount < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - static_cast<std::uint64_t>(byteCount) : static_cast<std::uint64_t>(byteCount);
    const QString sign = negative ? QStringLiteral("-") : QString();
    if (magnitude < 1000) {
        const int count = static_cast<int>(magnitude);
        return sign + (count == 1 ? QCoreApplication::translate("Format", "1 byte")
                                  : QCoreApplication::translate("Format", "%n bytes", nullptr, count));
    }

    static constexpr std::array<const char*, 6> kUnitNames{
        QT_TRANSLATE_NOOP("Format", "KB"), QT_TRANSLATE_NOOP("Format", "MB"), QT_TRANSLATE_NOOP("Format", "GB"),
        QT_TRANSLATE_NOOP("Format", "TB"), QT_TRANSLATE_NOOP("Format", "PB"), QT_TRANSLATE_NOOP("Format", "EB")};
    std::uint64_t unitSize = 1000;
    for (std::size_t unit = 0; unit < kUnitNames.size(); ++unit, unitSize *= 1000) {
        // KB are whole, MB have one decimal, GB and larger two.
        const int decimals = unit == 0 ? 0 : unit == 1 ? 1 : 2;
        std::uint64_t step = unitSize; // bytes per last shown digit
        for (int i = 0; i < decimals; ++i)
            step /= 10;
        // Round half up in whole numbers: no floating point, no overflow (magnitude <= 2^63).
        const std::uint64_t rounded = (magnitude + step / 2) / step;
        const std::uint64_t limit = unitSize / step * 1000;
        // 999,999 bytes round to 1000 KB: that is written as 1 MB instead.
        if (rounded < limit || unit + 1 == kUnitNames.size())
            return sign +
                   QCoreApplication::translate("Format", "%1 %2", "a size and its unit: 12.3 MB")
                       .arg(decimalText(rounded, decimals), QCoreApplication::translate("Format", kUnitNames[unit]));
    }
    return {};
}

QString relativeAge(Date date, Date now) {
    const icu::Locale locale = userLocale();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(
        icu::Calendar::createInstance(icu::TimeZone::createDefault(), locale, status));
    icu::RelativeDateTimeFormatter* formatter = relativeFormatter(locale);
    if (U_FAILURE(status) || !calendar || !formatter)
        return {};

    // Walk from now towards the date one unit at a time, largest first; fieldDifference advances the
    // calendar by the whole units it counted, so each smaller unit sees only the remainder.
    calendar->setTime(toUDate(now), status);
    const UDate target = toUDate(date);
    icu::UnicodeString text;
    for (const Unit& unit : kUnits) {
        const int32_t difference = calendar->fieldDifference(target, unit.field, status);
        if (U_FAILURE(status))
            return {};
        if (difference != 0) {
            formatter->formatNumeric(difference, unit.relativeUnit, text, status);
            return U_SUCCESS(status) ? toQString(text) : QString();
        }
    }
    // Less than a second apart: "now", never "in 0 seconds".
    formatter->format(UDAT_DIRECTION_PLAIN, UDAT_ABSOLUTE_NOW, text, status);
    return U_SUCCESS(status) ? toQString(text) : QString();
}

QString relative(const std::optional<Date>& date, Date now) {
    if (!date)
        return QCoreApplication::translate("Format", "No record of use");
    return QCoreApplication::translate("Format", "Used %1", "the last use of an application: Used 3 weeks ago")
        .arg(relativeAge(*date, now));
}

QString relative(const std::optional<Date>& date) {
    return relative(date, std::chrono::system_clock::now());
}

QString mediumDate(Date date) {
    icu::DateFormat* formatter = mediumDateFormatter(userLocale());
    if (!formatter)
        return {};
    icu::UnicodeString text;
    formatter->format(toUDate(date), text);
    return toQString(text);
}

void setLanguage(const std::string& language) {
    const icu::Locale wanted(language.c_str());
    const icu::Locale& current = icu::Locale::getDefault();
    // A region of the same language ("de_AT" for "de") keeps its own way of writing dates.
    if (std::string_view(current.getLanguage()) == wanted.getLanguage() &&
        (std::string_view(wanted.getCountry()).empty() ||
         std::string_view(current.getCountry()) == wanted.getCountry()))
        return;
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(wanted, status);
}

int compareNames(const QString& a, const QString& b) {
    icu::Collator* collator = nameCollator(userLocale());
    if (collator == nullptr)
        return a.compare(b, Qt::CaseInsensitive);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult order =
        collator->compare(reinterpret_cast<const UChar*>(a.utf16()), static_cast<int32_t>(a.size()),
                          reinterpret_cast<const UChar*>(b.utf16()), static_cast<int32_t>(b.size()), status);
    if (U_FAILURE(status))
        return a.compare(b, Qt::CaseInsensitive);
    return order == UCOL_LESS ? -1 : order == UCOL_GREATER ? 1 : 0;
}

} // namespace Format
