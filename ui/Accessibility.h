#pragma once

#include <functional>

class QString;
class QWidget;

// What assistive technology is told beyond what Qt's widgets say by themselves.
namespace Accessibility {

// A picture that adds nothing to the text beside it (a symbol, an application's icon next to its
// name): told as a nameless filler rather than as an image without a name.
void markDecorative(QWidget* widget);

// Tells the screen reader the outcome that `source` (an alert whose name and description say it) now
// shows, as the desktop's own notices are read: spoken once, without moving the focus.
void announce(QWidget* source, const QString& text);
// Also hands every announcement to `listener` (none: nullptr). Qt passes events on only while
// assistive technology listens; this lets the tests see what would be said without one.
void setAnnouncementListener(std::function<void(QWidget* source, const QString& text)> listener);

// Puts the interfaces of this module in front of Qt's: decorative pictures, the busy indicator as a
// progress bar, the outcome banner as an alert. Once; called by the widgets that need them.
void install();

} // namespace Accessibility
