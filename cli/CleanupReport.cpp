#include "Reports.h"

#include "base/Format.h"
#include "base/Models.h"
#include "cleanup/CleanupScanner.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

namespace Reports {

namespace {

// A Trash item's record: "origin", where it was (its bytes in base64 as "originBytes" too when they
// are not valid UTF-8), and "deletedAt", when it went, in ISO 8601 (UTC); each null when not known.
void putTrashRecord(QJsonObject& object, const FoundFile& item) {
    QJsonValue origin(QJsonValue::Null);
    if (item.origin) {
        origin = displayPath(*item.origin);
        const std::string& bytes = item.origin->native();
        if (!QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8())
            object.insert(
                QLatin1String("originBytes"),
                QString::fromLatin1(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).toBase64()));
    }
    object.insert(QLatin1String("origin"), origin);
    QJsonValue deletedAt(QJsonValue::Null);
    if (item.deletedAt) {
        const auto milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(item.deletedAt->time_since_epoch()).count();
        deletedAt = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC).toString(Qt::ISODate);
    }
    object.insert(QLatin1String("deletedAt"), deletedAt);
}

// The dates the notes of Old Downloads and iPhone Backups tell of, as dates.
void putNotedDate(QJsonObject& object, CleanCategory category, const FoundFile& item) {
    if (!item.notedDate)
        return;
    if (category == CleanCategory::oldDownloads)
        object.insert(QLatin1String("lastTouched"), isoDate(*item.notedDate));
    else if (category == CleanCategory::iosBackups)
        object.insert(QLatin1String("backedUp"), isoDate(*item.notedDate));
}

} // namespace

void putItemDetails(QJsonObject& object, CleanCategory category, const FoundFile& item) {
    if (category == CleanCategory::trash)
        putTrashRecord(object, item);
    putNotedDate(object, category, item);
}

namespace {

using Found = std::vector<std::pair<CleanCategory, std::vector<FoundFile>>>;

// {"categories": [...]}: the categories in order, each with every item it found.
void cleanupJson(std::ostream& out, const Found& found) {
    QJsonArray categories;
    for (const auto& [category, items] : found) {
        QJsonArray list;
        std::int64_t total = 0;
        for (const FoundFile& item : items) {
            total += item.size;
            // What a fresh scan ticks: every item of a safe category, and System's that need no permission.
            QJsonObject object = itemObject(item, CleanupScanner::tickedByDefault(category, item));
            putItemDetails(object, category, item);
            list.append(object);
        }
        const std::string_view id = category.rawValue();
        categories.append(QJsonObject{
            {QLatin1String("id"), QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()))},
            {QLatin1String("title"), category.title()},
            {QLatin1String("count"), static_cast<qint64>(items.size())},
            {QLatin1String("totalBytes"), static_cast<qint64>(total)},
            {QLatin1String("items"), list},
        });
    }
    writeReport(out, QJsonObject{{QLatin1String("categories"), categories}});
}

// Each category's line, then its four largest items.
void cleanupText(std::ostream& out, const Found& found) {
    constexpr std::size_t kShownItems = 4;
    for (const auto& [category, items] : found) {
        std::int64_t total = 0;
        for (const FoundFile& item : items)
            total += item.size;
        out << category.title().toStdString() << ": " << items.size() << " items, "
            << Format::bytes(total).toStdString() << '\n';
        for (std::size_t i = 0; i < items.size() && i < kShownItems; ++i) {
            const FoundFile& item = items[i];
            out << "    " << padded(Format::bytes(item.size), 10) << ' ' << pathText(item.url) << notePart(item.note)
                << '\n';
        }
    }
}

} // namespace

void cleanupDump(std::ostream& out, Output output) {
    // Every category searched, then all their items measured together: a folder two categories list
    // is walked once.
    CleanupScanner::AllItems all = CleanupScanner::scanAll(std::chrono::system_clock::now());
    // The System category belongs to the machine rather than the home: the text names it only when
    // asked for, so that its nine blocks stay as they always were.
    Found found;
    for (const CleanCategory category : CleanCategory::allCases()) {
        if (output == Output::text && category == CleanCategory::system)
            continue;
        found.emplace_back(category, std::move(all[category.index()]));
    }
    if (output == Output::json)
        cleanupJson(out, found);
    else
        cleanupText(out, found);
}

void cleanupDump(std::ostream& out, Output output, const std::vector<CleanCategory>& only) {
    const Date now = std::chrono::system_clock::now();
    Found found;
    for (const CleanCategory category : CleanCategory::allCases()) {
        if (std::find(only.begin(), only.end(), category) != only.end())
            found.emplace_back(category, CleanupScanner::scan(category, now));
    }
    if (output == Output::json)
        cleanupJson(out, found);
    else
        cleanupText(out, found);
}

} // namespace Reports
