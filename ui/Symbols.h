#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

// The symbol images the screens ask for by name, drawn from the desktop's icon theme.
namespace Symbols {

// Freedesktop icon names for a symbol, best first; empty for a name the table does not know.
QStringList themeNames(const QString& symbol);

// The first name of the chain that the current theme has; a null icon when none resolves, so a
// missing theme shows nothing rather than a broken image.
QIcon icon(const QString& symbol);

// The icon at the given size in device-independent pixels, every opaque pixel painted with `tint`
// (a monochrome symbol in a colour); an invalid tint keeps the theme's own colours. Null when the
// symbol does not resolve.
QPixmap pixmap(const QString& symbol, int size, const QColor& tint = {}, qreal devicePixelRatio = 1.0);

// The named colours the screens use beside the palette's ("green", "orange", "red").
QColor named(const char* name);

} // namespace Symbols
