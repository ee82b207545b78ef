#include "CommandLineMode.h"
#include "MainWindow.h"
#include "Version.h"

#include <QApplication>
#include <QIcon>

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

    // Set before the application object: the name becomes the X11 window class (StartupWMClass of
    // the desktop entry) and the desktop-file name the Wayland app id, so the shell groups the
    // window with its launcher.
    QApplication::setApplicationName(QStringLiteral("Brindlewick"));
    QApplication::setApplicationVersion(QString::fromLatin1(Version::number));
    QApplication::setDesktopFileName(QString::fromLatin1(Version::appId));
    QApplication app(argc, argv);
    // The installed theme icon when there is one; the embedded copy otherwise (e.g. from the build tree).
    QIcon fallback;
    fallback.addFile(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(Version::appId)));
    fallback.addFile(QStringLiteral(":/icons/%1.png").arg(QLatin1String(Version::appId)));
    QApplication::setWindowIcon(QIcon::fromTheme(QLatin1String(Version::appId), fallback));
    MainWindow window;
    window.show();
    app.exec();
    return 0;
}
