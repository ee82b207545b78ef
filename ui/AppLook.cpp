/*
 * Derives text styles and colours from the font and palette the caller passes in, and finds
 * symbols in the desktop's icon theme through a fixed table of names. The three font styles are
 * ratios over a base of 13, so they grow and shrink with the caller's font.
 */
#include "AppLook.h"

#include <QPainter>
#include <QPixmap>

namespace AppLook {
namespace {

// A font sized in pixels reports a point size of -1, so each kind is scaled in its own unit. With
// the caption factor, 13 points become 10, and 16 pixels become 12 (12.3 cut to a whole number).
QFont scaled(const QFont& base, double factor) {
    QFont font = base;
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * factor);
    else
        font.setPixelSize(std::max(1, static_cast<int>(base.pixelSize() * factor)));
    return font;
}

} // namespace

QFont caption(const QFont& base) {
    return scaled(base, 10.0 / 13.0);
}
QFont callout(const QFont& base) {
    return scaled(base, 12.0 / 13.0);
}
QFont title2(const QFont& base) {
    return scaled(base, 17.0 / 13.0);
}
QColor secondary(const QPalette& palette) {
    return palette.color(QPalette::PlaceholderText);
}
QColor tertiary(const QPalette& palette) {
    return palette.color(QPalette::Disabled, QPalette::WindowText);
}

QIcon symbol(const QString& name, const QColor& tint) {
    static const std::pair<const char*, const char*> names[] = {
        {"lock.fill", "changes-prevent-symbolic"},
        {"lock", "changes-prevent-symbolic"},
        {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
        {"square.and.arrow.down", "document-save-symbolic"},
        {"magnifyingglass", "edit-find-symbolic"},
        {"clock.badge.questionmark", "document-open-recent-symbolic"},
        {"arrow.clockwise", "view-refresh-symbolic"},
    };
    QIcon icon;
    for (const auto& [symbolName, themeName] : names) {
        if (name == QLatin1String(symbolName))
            icon = QIcon::fromTheme(QString::fromLatin1(themeName));
    }
    // A name outside the table leaves the icon null, and there is nothing to tint.
    if (icon.isNull() || !tint.isValid())
        return icon;
    QIcon tinted;
    for (const int side : {16, 24, 32, 48}) {
        QPixmap pixmap = icon.pixmap(side, side);
        QPainter painter(&pixmap);
        // SourceIn keeps the alpha already in the pixmap and replaces its colour, so only the
        // symbol's shape takes the tint.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), tint);
        painter.end();
        tinted.addPixmap(pixmap);
    }
    return tinted;
}

} // namespace AppLook
