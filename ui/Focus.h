#pragma once

#include <QColor>

#include <functional>

class QAbstractItemView;
class QPainter;
class QPalette;
class QStyleOptionViewItem;
class QWidget;

// Where the keyboard is, and in what order Tab goes.
namespace Focus {

// The Tab chain of every control under `root`, in the order the layouts place them: top to bottom,
// left to right, as drawn. A control is one stop (its inner parts are its own business); a widget
// that takes no focus is looked into. Call again when a part is inserted later (a banner).
void orderChain(QWidget* root);
// What orderChain() should be given for a widget inside the window: the window's content.
QWidget* chainRoot(QWidget* inside);

// A ring drawn inside the widget while it has the focus, in `colour` of its palette: for widgets
// whose own look shows no focus (a filled button, whose fill is the style's focus colour).
void addRing(QWidget* widget, std::function<QColor(const QPalette&)> colour);
// Whether the ring of addRing() is drawn now.
bool ringShown(const QWidget* widget);

// A list entered by the keyboard with no current row makes its first row current (without selecting
// it), so the keyboard's place is drawn from the start.
void showCurrentOnEntry(QAbstractItemView* view);
// Draws the keyboard's place on a row a delegate paints itself: a ring in the accent, or in the
// selection's text colour on the selected row.
void drawRowRing(QPainter* painter, const QStyleOptionViewItem& option);

} // namespace Focus
