#include "Reports.h"

#include "CleanupScanner.h"
#include "Format.h"

#include <cstdint>
#include <ostream>

namespace Reports {

void cleanupDump(std::ostream& out) {
    constexpr std::size_t kShownItems = 4;
    // One category at a time, each scanned completely before the next begins.
    for (const CleanCategory category : CleanCategory::allCases()) {
        const std::vector<FoundFile> items = CleanupScanner::scan(category);
        std::int64_t total = 0;
        for (const FoundFile& item : items)
            total += item.size;
        out << category.title().toStdString() << ": " << items.size() << " items, "
            << Format::bytes(total).toStdString() << '\n';
        for (std::size_t i = 0; i < items.size() && i < kShownItems; ++i) {
            const FoundFile& item = items[i];
            out << "    " << padded(Format::bytes(item.size), 10) << ' ' << pathBytes(item.url) << notePart(item.note)
                << '\n';
        }
    }
}

} // namespace Reports
