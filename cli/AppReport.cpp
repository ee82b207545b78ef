#include "Reports.h"

#include "AppScanner.h"
#include "AppSources.h"
#include "Format.h"
#include "RelatedFilesFinder.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <filesystem>
#include <ostream>

namespace Reports {

namespace {

QString sourceName(AppSource source) {
    switch (source) {
    case AppSource::bundle:
        return QStringLiteral("bundle");
    case AppSource::flatpak:
        return QStringLiteral("flatpak");
    case AppSource::package:
        return QStringLiteral("package");
    case AppSource::appImage:
        return QStringLiteral("appImage");
    case AppSource::snap:
        return QStringLiteral("snap");
    }
    return {};
}

// {"application": {...}, "items": [...], "count": N, "totalBytes": N}.
void appJson(const AppInfo& app, std::ostream& out) {
    QJsonObject application{
        {QLatin1String("name"), app.name},
        {QLatin1String("version"), app.version},
        {QLatin1String("identifier"), app.bundleID},
        {QLatin1String("protected"), app.isProtected()},
        {QLatin1String("source"), sourceName(app.source)},
    };
    if (!app.managerID.isEmpty())
        application.insert(QLatin1String("managerId"), app.managerID);
    putPath(application, app.url);

    const std::vector<FoundFile> files = RelatedFilesFinder::find(app);
    QJsonArray items;
    std::int64_t total = 0;
    for (const FoundFile& file : files) {
        total += file.size;
        // The uninstaller starts with everything it found ticked, the application included.
        items.append(itemObject(file, true));
    }
    writeJson(out, QJsonObject{
                       {QLatin1String("application"), application},
                       {QLatin1String("items"), items},
                       {QLatin1String("count"), static_cast<qint64>(files.size())},
                       {QLatin1String("totalBytes"), static_cast<qint64>(total)},
                   });
}

} // namespace

void appReport(const std::string& path, std::ostream& out, Output output) {
    Path location(path);
    if (location.is_relative()) {
        std::error_code error;
        const Path workingDirectory = std::filesystem::current_path(error);
        if (!error)
            location = workingDirectory / location;
    }
    std::optional<AppInfo> app = AppScanner::info(location);
    // A plain name that no file here answers to: an application id, a package or snap name.
    if (!app && !path.empty() && path.find('/') == std::string::npos)
        app = AppSources::find(QString::fromStdString(path));
    if (!app) {
        // A name is repeated as given; a path as the file it was taken for.
        const bool name = !path.empty() && path.find('/') == std::string::npos && !std::filesystem::exists(location);
        if (output == Output::json) {
            QJsonObject error{{QLatin1String("error"), QStringLiteral("Not an application")}};
            putPath(error, name ? Path(path) : location);
            writeJson(out, error);
            return;
        }
        out << "Not an application: " << (name ? pathBytes(Path(path)) : pathBytes(location)) << "\n";
        return;
    }
    if (output == Output::json) {
        appJson(*app, out);
        return;
    }
    out << app->name.toStdString() << " " << app->version.toStdString() << " [" << app->bundleID.toStdString()
        << "] protected=" << (app->isProtected() ? "true" : "false") << "\n";

    const std::vector<FoundFile> files = RelatedFilesFinder::find(*app);
    std::int64_t total = 0;
    for (const FoundFile& file : files) {
        total += file.size;
        out << "  " << padded(file.group, 20) << " " << padded(Format::bytes(file.size), 10) << " "
            << pathBytes(file.url) << notePart(file.note) << "\n";
    }
    out << "  total: " << files.size() << " items, " << Format::bytes(total).toStdString() << "\n";
}

} // namespace Reports
