#include "CommandLineMode.h"
#include "MainWindow.h"

#include <QApplication>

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

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brindlewick"));
    MainWindow window;
    window.show();
    app.exec();
    return 0;
}
