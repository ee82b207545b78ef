#include "Reports.h"

#include "apps/AppScanner.h"
#include "apps/AppSources.h"
#include "apps/RelatedFilesFinder.h"
#include "base/Format.h"

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <sys/stat.h>

namespace Reports {

namespace {

// {"application": {...}, "items": [...], "count": N, "totalBytes": N}.
void appJson(const AppInfo& app, std::ostream& out) {
    QJsonObject application{
        {QLatin1String("name"), app.name},
        {QLatin1String("version"), app.version},
        {QLatin1String("identifier"), app.bundleID},
        {QLatin1String("protected"), app.isProtected()},
        {QLatin1String("source"), AppSources::reportName(app)},
    };
    if (!app.managerID.isEmpty())
        application.insert(QLatin1String("managerId"), app.managerID);
    if (app.lastUsed)
        application.insert(QLatin1String("lastUsed"), isoDate(*app.lastUsed));
    putPath(application, app.url);

    const std::vector<FoundFile> files = RelatedFilesFinder::find(app);
    QJsonArray items;
    std::int64_t total = 0;
    for (const FoundFile& file : files) {
        total += file.size;
        // The uninstaller starts with everything it found ticked, the application included.
        items.append(itemObject(file, true));
    }
    writeReport(out, QJsonObject{
                         {QLatin1String("application"), application},
                         {QLatin1String("items"), items},
                         {QLatin1String("count"), static_cast<qint64>(files.size())},
                         {QLatin1String("totalBytes"), static_cast<qint64>(total)},
                     });
}

// The argument as a location: from the working directory when it is relative, with "." and ".."
// worked out on the words alone, no link followed. An argument that does not end in a separator
// gives a location that does not either ("." is the working directory itself).
Path resolved(const std::string& argument) {
    Path location(argument);
    if (location.is_relative()) {
        std::error_code error;
        const Path workingDirectory = std::filesystem::current_path(error);
        if (!error)
            location = workingDirectory / location;
    }
    location = location.lexically_normal();
    if (!argument.ends_with('/')) {
        while (!location.has_filename() && location.has_relative_path())
            location = location.parent_path();
    }
    return location;
}

// Whether anything at all is at the location, a dangling link included. A place that cannot be looked
// at counts as taken: only a location known to be free lets the argument stand for a name.
bool somethingAt(const Path& location) {
    struct stat st {};
    if (::lstat(location.c_str(), &st) == 0)
        return true;
    return errno != ENOENT && errno != ENOTDIR;
}

} // namespace

void appReport(const std::string& path, std::ostream& out, Output output) {
    const Path location = resolved(path);
    std::optional<AppInfo> app;
    if (somethingAt(location)) {
        // What is there is what the user named, even when a package or an id goes by the same word.
        app = AppScanner::info(location);
    } else if (!path.empty() && path.find('/') == std::string::npos &&
               QByteArrayView(path.data(), static_cast<qsizetype>(path.size())).isValidUtf8()) {
        // A plain name that no file here answers to: an application id, a package or snap name.
        app = AppSources::find(QString::fromStdString(path));
    }
    if (!app) {
        if (output == Output::json) {
            QJsonObject error{{QLatin1String("error"), QStringLiteral("Not an application")}};
            putPath(error, location);
            writeReport(out, error);
            return;
        }
        out << "Not an application: " << pathText(location) << "\n";
        return;
    }
    if (output == Output::json) {
        appJson(*app, out);
        return;
    }
    out << escaped(app->name) << " " << escaped(app->version) << " [" << escaped(app->bundleID)
        << "] protected=" << (app->isProtected() ? "true" : "false") << "\n";

    const std::vector<FoundFile> files = RelatedFilesFinder::find(*app);
    std::int64_t total = 0;
    for (const FoundFile& file : files) {
        total += file.size;
        out << "  " << padded(file.group, 20) << " " << padded(Format::bytes(file.size), 10) << " "
            << pathText(file.url) << notePart(file.note) << "\n";
    }
    out << "  total: " << files.size() << " items, " << Format::bytes(total).toStdString() << "\n";
}

} // namespace Reports
