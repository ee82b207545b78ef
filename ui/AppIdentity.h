#pragma once

class QIcon;
class QWidget;

// How the program presents itself to the desktop: names, version, icon and the About box.
namespace AppIdentity {

// Before the application object exists: the application name (which becomes the X11 window class
// that the desktop entry's StartupWMClass names), the version, and the desktop-file name (the
// Wayland app id), so the shell groups the window with its launcher entry.
void prepare();
// The application icon: the icon theme's when it has one (an installed copy), else the copy built
// into the program.
QIcon icon();
// Shows the About box over `parent`: the name, the version and what the program does.
void showAbout(QWidget* parent);

} // namespace AppIdentity
