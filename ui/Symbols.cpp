#include "Symbols.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

namespace Symbols {

namespace {

// Each symbol with the theme names that draw it, tried in order. Symbolic names first: they are
// monochrome and take a tint; the plain names cover themes without symbolic icons.
const QHash<QString, QStringList>& table() {
    static const QHash<QString, QStringList> names{
        // sidebar and overview
        {"gauge.with.needle", {"speedometer", "power-profile-performance-symbolic", "utilities-system-monitor"}},
        {"square.grid.2x2", {"view-app-grid-symbolic", "view-grid-symbolic", "view-grid"}},
        {"chevron.right", {"go-next-symbolic", "go-next"}},
        {"lock.shield", {"security-high-symbolic", "security-high"}},
        // categories
        {"internaldrive", {"drive-harddisk-symbolic", "drive-harddisk"}},
        // A page with lines of text: Adwaita's plain text symbol is a blank page.
        {"doc.text", {"x-office-document-symbolic", "text-x-generic-symbolic", "text-x-generic"}},
        {"hammer", {"applications-engineering-symbolic", "applications-engineering", "system-run-symbolic"}},
        {"puzzlepiece", {"application-x-addon-symbolic", "application-x-addon"}},
        {"shippingbox", {"package-x-generic-symbolic", "package-x-generic"}},
        {"arrow.down.circle", {"folder-download-symbolic", "folder-download"}},
        // Bars from the longest down: the largest files first. (The zip symbol draws a removable disk.)
        {"doc.zipper", {"view-sort-descending-symbolic", "view-sort-descending", "application-x-archive"}},
        {"iphone", {"phone-apple-iphone-symbolic", "phone-symbolic", "phone"}},
        {"trash", {"user-trash-symbolic", "user-trash"}},
        // status messages, banners, toolbar
        {"lock", {"changes-prevent-symbolic", "system-lock-screen-symbolic", "changes-prevent"}},
        {"lock.fill", {"changes-prevent-symbolic", "system-lock-screen-symbolic", "changes-prevent"}},
        {"checkmark.circle", {"emblem-ok-symbolic", "object-select-symbolic", "emblem-default"}},
        {"checkmark.circle.fill", {"emblem-ok-symbolic", "object-select-symbolic", "emblem-default"}},
        {"exclamationmark.triangle.fill", {"dialog-warning-symbolic", "dialog-warning"}},
        {"arrow.clockwise", {"view-refresh-symbolic", "view-refresh"}},
        // apps screen
        {"magnifyingglass", {"edit-find-symbolic", "edit-find"}},
        {"square.and.arrow.down", {"document-save-symbolic", "folder-download-symbolic", "document-save"}},
        {"clock.badge.questionmark", {"alarm-symbolic", "task-due-symbolic", "appointment-soon"}},
    };
    return names;
}

} // namespace

QStringList themeNames(const QString& symbol) {
    return table().value(symbol);
}

QIcon icon(const QString& symbol) {
    for (const QString& name : themeNames(symbol)) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return {};
}

QPixmap pixmap(const QString& symbol, int size, const QColor& tint, qreal devicePixelRatio) {
    const QIcon source = icon(symbol);
    if (source.isNull())
        return {};
    QPixmap image = source.pixmap(QSize(size, size), devicePixelRatio);
    if (!tint.isValid() || image.isNull())
        return image;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), tint);
    return image;
}

QColor named(const char* name) {
    // The system colours of the first platform, which read well on light and dark palettes.
    static const QHash<QString, QColor> colours{
        {"green", QColor(52, 199, 89)}, {"orange", QColor(255, 149, 0)}, {"red", QColor(255, 59, 48)}};
    return colours.value(QString::fromLatin1(name));
}

} // namespace Symbols
