#include "Reports.h"

#include "base/Format.h"
#include "base/Models.h"
#include "cleanup/CleanupScanner.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <cstdint>
#include <ostream>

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

// {"categories": [...]}: every category in order, each with every item it found.
void cleanupJson(std::ostream& out, const CleanupScanner::AllItems& found) {
    QJsonArray categories;
    for (const CleanCategory category : CleanCategory::allCases()) {
        const std::vector<FoundFile>& items = found[category.index()];
        QJsonArray list;
        std::int64_t total = 0;
        for (const FoundFile& item : items) {
            total += item.size;
            // A fresh scan ticks every item of a safe category and none of the others.
            QJsonObject object = itemObject(item, CleanupScanner::tickedByDefault(category, item));
            if (category == CleanCategory::trash)
                putTrashRecord(object, item);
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
    writeJson(out, QJsonObject{{QLatin1String("categories"), categories}});
}

} // namespace

void cleanupDump(std::ostream& out, Output output) {
    // Every category searched, then all their items measured together: a folder two categories list
    // is walked once.
    const CleanupScanner::AllItems found = CleanupScanner::scanAll(std::chrono::system_clock::now());
    if (output == Output::json) {
        cleanupJson(out, found);
        return;
    }
    constexpr std::size_t kShownItems = 4;
    for (const CleanCategory category : CleanCategory::allCases()) {
        if (category == CleanCategory::system)
            continue; // the text form keeps its nine blocks; the JSON has System
        const std::vector<FoundFile>& items = found[category.index()];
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

} // namespace Reports
