#pragma once

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QString>
#include <QStringList>

#include <functional>

// The symbol images the screens ask for by name, drawn from the desktop's icon theme.
namespace Symbols {

// Freedesktop icon names for a symbol, best first; empty for a name the table does not know.
QStringList themeNames(const QString& symbol);

// The first name of the chain that the current theme has; a null icon when none resolves, so a
// missing theme shows nothing rather than a broken image. The theme's own colours.
QIcon themeIcon(const QString& symbol);

// Where a symbol takes its colour from: the application's palette at the moment it is drawn, so a
// symbol follows a switch between a light and a dark theme.
enum class Tint {
    text,   // the text colour (toolbar symbols); the disabled text colour when disabled
    accent, // the accent (sidebar symbols); the selection's text colour on a selected row
};

// The symbol drawn in the palette's colours (see Tint); a null icon when the symbol does not resolve.
QIcon icon(const QString& symbol, Tint tint = Tint::text);

// The icon at the given size in device-independent pixels, every opaque pixel painted with `tint`
// (a monochrome symbol in a colour); an invalid tint keeps the theme's own colours. Null when the
// symbol does not resolve.
QPixmap pixmap(const QString& symbol, int size, const QColor& tint = {}, qreal devicePixelRatio = 1.0);

// The named colours the screens use beside the palette's ("green", "orange", "red").
QColor named(const char* name);

// A label showing a symbol at a size, in a colour taken from its palette; drawn again when the
// palette changes, so a light or dark theme picked while the window is open shows it too.
// Decorative to assistive technology: the text beside it says what it means.
class Label final : public QLabel {
public:
    Label(QString symbol, int extent, std::function<QColor(const QPalette&)> colour, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void draw();

    QString m_symbol;
    int m_extent;
    std::function<QColor(const QPalette&)> m_colour;
};

} // namespace Symbols
