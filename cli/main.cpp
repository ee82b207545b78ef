#include "AppIdentity.h"
#include "BrindlewickApp.h"
#include "CommandLineMode.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

#ifdef BRINDLEWICK_SANITIZE
// Under a changed effective user the sanitizer runtime ignores the environment, and its leak check
// cannot run there; the sanitizer build checks memory errors, not the leaks of Qt's globals at exit.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

int main(int argc, char** argv) {
    // Headless switches run before any application object or window exists.
    if (CommandLineMode::runIfRequested(argc, argv))
        return 0;

    // Without a display the toolkit would abort with a message about plugins; say what is needed instead.
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        std::fputs("Brindlewick needs a graphical display (DISPLAY or WAYLAND_DISPLAY is not set); "
                   "--scan-cleanup, --scan-app and --self-test work without one.\n",
                   stderr);
        return 1;
    }

    AppIdentity::prepare();
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Brindlewick"));
    // Without a desktop theme (a bare X server, a virtual display) the symbols come from Adwaita.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    QApplication::setWindowIcon(AppIdentity::icon());
    BrindlewickApp window;
    window.show();
    return app.exec();
}
