/*
 * Titles the program's main window and gives it a starting size.
 */
#include "MainWindow.h"

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Brindlewick"));
    resize(960, 640);
}
