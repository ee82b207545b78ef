#pragma once

#include <QColor>
#include <QFont>

class QFrame;
class QLabel;
class QPalette;
class QPushButton;
class QWidget;

// The desktop's palette and fonts in the roles the screens name. The text styles keep the
// proportions of the first platform's (body 13, caption 10, callout 12, title 3 15, title 2 17)
// around the desktop's own body size.
namespace Look {

QColor accent(const QPalette& palette);
// The accent for a symbol on the window or a list, moved towards the text colour as far as it must
// to keep minimumSymbolContrast there.
QColor symbolAccent(const QPalette& palette);
// Secondary: the palette's placeholder text; tertiary: its disabled text, for symbols. Each as
// drawn over the window and moved towards the text colour as far as it must to keep the least
// contrast of its use (minimumContrast, minimumSymbolContrast) on the window and on a list.
QColor secondary(const QPalette& palette);
QColor tertiary(const QPalette& palette);
// A faint fill behind content: the text colour at 10 % opacity.
QColor quaternaryFill(const QPalette& palette);

enum class TextStyle { body, caption, callout, title3, title2 };
QFont font(TextStyle style, const QFont& base, QFont::Weight weight = QFont::Normal);

// The palette's selection deepened (or paled, under a dark selection text) in every colour group as far
// as the selection's text needs to keep minimumContrast on it. A desktop's light accent behind white
// text is often far below.
void makeSelectionLegible(QPalette& palette);

// Paints a label's text in this colour, whichever text role it draws with (a label inside a
// button takes the button's).
void recolour(QWidget* widget, const QColor& colour);
// Paints a label's text in the secondary (or tertiary) colour of its palette.
void makeSecondary(QWidget* widget);
void makeTertiary(QWidget* widget);
// A label in a text style.
QLabel* label(const QString& text, TextStyle style = TextStyle::body, QFont::Weight weight = QFont::Normal,
              QWidget* parent = nullptr);
// A one-pixel horizontal rule.
QFrame* divider(QWidget* parent = nullptr);

// The contrast ratio of two opaque colours by the web accessibility formula: 1 for the same
// colour, 21 for black on white. Transparency is ignored.
double contrast(const QColor& a, const QColor& b);
// The least contrast any text of ours may have against what it is drawn on.
inline constexpr double minimumContrast = 4.5;
// The least for symbols and large text (18 points, or 14 bold).
inline constexpr double minimumSymbolContrast = 3.0;
// The prominent style: the palette's highlighted text on the fill, the fill deepened as far as
// the text needs to keep minimumContrast on every face the style draws for it. Disabled, the button takes
// the plain button colour with a dimmed text that keeps at least minimumContrast against it, so it
// reads as unavailable and stays legible.
void makeProminent(QPushButton* button, const QColor& fill);

} // namespace Look
