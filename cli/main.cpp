#include "AppIdentity.h"
#include "BrindlewickApp.h"
#include "CommandLineMode.h"
#include "Language.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#ifdef BRINDLEWICK_SANITIZE
// Under a changed effective user the sanitizer runtime ignores the environment, and its leak check
// cannot run there; the sanitizer build checks memory errors, not the leaks of Qt's globals at exit.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace {

[[noreturn]] void needDisplay(const char* reason) {
    std::fprintf(stderr,
                 "Brindlewick needs a graphical display (%s); --scan-cleanup, --scan-app, --list-apps, --disk-usage, "
                 "--clean, --put-back and --self-test work without one.\n",
                 reason);
    std::fflush(stderr);
    std::_Exit(1);
}

// While the toolkit opens the display, a display that cannot be reached ends in a fatal message and an
// abort; the messages of that moment are held, and a fatal one becomes the same calm line as a missing
// display. Once the display is open, what was held is written as it would have been.
std::mutex g_heldLock;
std::vector<std::string> g_held;

void holdWhileOpening(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg)
        needDisplay("the one named in the environment could not be opened");
    const std::lock_guard<std::mutex> lock(g_heldLock);
    g_held.push_back(qFormatLogMessage(type, context, message).toStdString());
}

void releaseHeld() {
    qInstallMessageHandler(nullptr);
    const std::lock_guard<std::mutex> lock(g_heldLock);
    for (const std::string& line : g_held)
        std::fprintf(stderr, "%s\n", line.c_str());
    g_held.clear();
}

} // namespace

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
        needDisplay("DISPLAY or WAYLAND_DISPLAY is not set");
    }

    AppIdentity::prepare();
    qInstallMessageHandler(holdWhileOpening);
    QApplication app(argc, argv);
    releaseHeld();
    // The window speaks the desktop's language; the headless switches above never get here.
    Language::install(app);
    QApplication::setApplicationDisplayName(QStringLiteral("Brindlewick"));
    QApplication::setWindowIcon(AppIdentity::icon());
    BrindlewickApp window;
    window.show();
    return app.exec();
}
