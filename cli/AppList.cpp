/*
 * Reports the installed applications either as one JSON document or as a line of text for each. A
 * first pass fills in the missing sizes and adds up the total, and both forms then read that same
 * list, so their sizes and totals agree.
 */
#include "Reports.h"

#include "apps/AppScanner.h"
#include "apps/AppSources.h"
#include "base/Format.h"
#include "fs/Disk.h"

#include <QJsonArray>
#include <QJsonObject>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <vector>

namespace Reports {

void listApps(std::ostream& out, Output output) {
    // The list the Applications screen shows, sorted by name, each size measured as that screen does
    // where the source records none.
    std::vector<AppInfo> apps = AppScanner::installedApps();
    std::int64_t total = 0;
    // By reference, not const: a measured size has to stay in the list, because both forms below
    // dereference it without checking.
    for (AppInfo& app : apps) {
        if (!app.size)
            app.size = Disk::size(app.url);
        total += *app.size;
    }

    if (output == Output::json) {
        QJsonArray list;
        for (const AppInfo& app : apps) {
            QJsonObject object{
                {QLatin1String("name"), app.name},
                {QLatin1String("version"), app.version},
                {QLatin1String("identifier"), app.bundleID},
                {QLatin1String("source"), AppSources::reportName(app)},
                {QLatin1String("size"), static_cast<qint64>(*app.size)},
                {QLatin1String("lastUsed"), app.lastUsed ? QJsonValue(isoDate(*app.lastUsed)) : QJsonValue()},
                {QLatin1String("protected"), app.isProtected()},
            };
            // Left out when empty, whereas "lastUsed" stays in the object as null when there is no
            // date.
            if (!app.managerID.isEmpty())
                object.insert(QLatin1String("managerId"), app.managerID);
            putPath(object, app.url);
            list.append(object);
        }
        // With no applications this still writes a document: an empty list, with count and total
        // 0.
        writeReport(out, QJsonObject{
                             {QLatin1String("applications"), list},
                             {QLatin1String("count"), static_cast<qint64>(apps.size())},
                             {QLatin1String("totalBytes"), static_cast<qint64>(total)},
                         });
        return;
    }
    // Read once, so that every line's relative time counts from the same moment.
    const Date now = std::chrono::system_clock::now();
    for (const AppInfo& app : apps) {
        out << "  " << padded(Format::bytes(*app.size), 10) << ' ' << padded(AppSources::reportName(app), 8) << ' '
            << escaped(app.name) << ' ' << escaped(app.version) << " [" << escaped(app.bundleID)
            << "] protected=" << (app.isProtected() ? "true" : "false") << "  ("
            << escaped(Format::relative(app.lastUsed, now)) << ")  " << pathText(app.url) << '\n';
    }
    out << "  total: " << apps.size() << " applications, " << Format::bytes(total).toStdString() << '\n';
}

} // namespace Reports
