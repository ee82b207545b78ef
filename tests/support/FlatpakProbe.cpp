// Prints what Flatpaks::installedAppIds() answers, one id a line, or "no answer". libflatpak works out
// the system-wide installations (FLATPAK_SYSTEM_DIR, FLATPAK_CONFIG_DIR's installations.d) once per
// process, so a test that changes them asks through a fresh process.
#include "apps/Flatpaks.h"

#include <cstdio>

int main() {
    const std::optional<std::vector<QString>> ids = Flatpaks::installedAppIds();
    if (!ids) {
        std::puts("no answer");
        return 0;
    }
    for (const QString& id : *ids)
        std::puts(id.toUtf8().constData());
    return 0;
}
