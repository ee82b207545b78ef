#include "Reports.h"

#include "AppScanner.h"
#include "AppSources.h"
#include "Format.h"
#include "RelatedFilesFinder.h"

#include <cstdint>
#include <filesystem>
#include <ostream>

namespace Reports {

void appReport(const std::string& path, std::ostream& out) {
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
        out << "Not an application: " << (name ? pathBytes(Path(path)) : pathBytes(location)) << "\n";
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
