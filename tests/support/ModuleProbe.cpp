// Prints what the flatpak and AppImage sources answer in a process of its own, where the modules are
// looked for afresh: each source's availability, what it lists, what it finds at the path given as the
// first argument, libflatpak's installed ids, and a removal it is asked for. The modules load once per
// process, so a test that changes where they are asks through a fresh one.
#include "apps/Flatpaks.h"
#include "apps/linux/ModuleSources.h"
#include "apps/linux/Modules.h"
#include "fs/Paths.h"

#include <QFile>

#include <cstdio>
#include <string>

namespace {

const char* yesNo(bool value) {
    return value ? "yes" : "no";
}

const char* statusName(AppSources::Removal status) {
    switch (status) {
    case AppSources::Removal::removed:
        return "removed";
    case AppSources::Removal::refused:
        return "refused";
    case AppSources::Removal::gone:
        return "gone";
    case AppSources::Removal::unavailable:
        return "unavailable";
    case AppSources::Removal::failed:
        return "failed";
    case AppSources::Removal::cancelled:
        return "cancelled";
    }
    return "?";
}

// Whether the process has a module's file mapped.
bool mapped(Modules::Kind kind) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) &&
           maps.readAll().contains(QByteArray::fromStdString("/" + Modules::fileName(kind)));
}

} // namespace

int main(int argc, char** argv) {
    AppSources::Source& flatpak = AppSources::flatpakSource();
    AppSources::Source& appImage = AppSources::appImageSource();
    // Its words need no module.
    std::printf("flatpak words: %s, %s\n", flatpak.reportName().toUtf8().constData(),
                flatpak.managerName().toUtf8().constData());
    // The listings, which load a module only where there may be something to list.
    std::printf("flatpak apps: %zu\n", flatpak.apps().size());
    std::printf("appImage apps: %zu\n", appImage.apps().size());
    std::printf("appImage named by a word: %s\n", yesNo(appImage.find(QStringLiteral("Foo")).has_value()));
    const std::optional<std::vector<QString>> ids = Flatpaks::installedAppIds();
    if (ids)
        std::printf("installed flatpak ids: %zu\n", ids->size());
    else
        std::printf("installed flatpak ids: no answer\n");
    std::printf("modules mapped: flatpak %s, appImage %s\n", yesNo(mapped(Modules::Kind::flatpak)),
                yesNo(mapped(Modules::Kind::appImage)));
    std::printf("flatpak available: %s\n", yesNo(flatpak.available()));
    std::printf("appImage available: %s\n", yesNo(appImage.available()));
    if (argc > 1) {
        const Path image(argv[1]);
        const std::optional<AppInfo> found = appImage.findAt(image);
        std::printf("appImage at path: %s\n", found ? found->name.toUtf8().constData() : "none");
    }
    // A flatpak of the user's installation, where nothing is installed: the module answers that it is
    // gone, and that it could be removed from here.
    AppInfo app;
    app.source = AppSource::flatpak;
    app.bundleID = QStringLiteral("org.example.Nowhere");
    app.managerID = QStringLiteral("app/org.example.Nowhere/x86_64/stable");
    app.installation = FileSystem::xdgBaseFolder("XDG_DATA_HOME", ".local/share") / "flatpak";
    AppSources::UninstallProgress progress;
    std::printf("flatpak removal: %s\n", statusName(flatpak.uninstall(app, &progress).status));
    std::printf("flatpak plan possible: %s\n", yesNo(flatpak.plan(app).possible));
    return 0;
}
