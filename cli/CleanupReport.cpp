#include "Reports.h"

#include "CleanupScanner.h"
#include "Format.h"

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <cstdint>
#include <ostream>

namespace Reports {

namespace {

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
            list.append(itemObject(item, category.isSafe()));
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
