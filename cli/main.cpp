#include "CommandLineMode.h"
#include "MainWindow.h"

#include <QApplication>

int main(int argc, char** argv)
{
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
