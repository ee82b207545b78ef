#include "ThemeIconStyle.h"

#include "Look.h"
#include "Symbols.h"

#include <QApplication>
#include <QStandardPaths>
#include <QStyleOptionViewItem>

ThemeIconStyle::ThemeIconStyle(const QString& baseKey)
    : QProxyStyle(baseKey) {}

QIcon ThemeIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    const char* symbol = nullptr;
    switch (icon) {
    case SP_ToolBarHorizontalExtensionButton:
        symbol = "chevron.right";
        break;
    case SP_ToolBarVerticalExtensionButton:
        symbol = "chevron.down";
        break;
    case SP_LineEditClearButton:
        symbol = "xmark.circle.fill";
        break;
    default:
        break;
    }
    if (symbol != nullptr) {
        QIcon themed = Symbols::icon(QString::fromLatin1(symbol));
        if (!themed.isNull())
            return themed;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

void ThemeIconStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
    if (element == PE_PanelItemViewItem && option != nullptr && (option->state & State_Selected)) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
            QStyleOptionViewItem legible = *item;
            Look::makeSelectionLegible(legible.palette);
            QProxyStyle::drawPrimitive(element, &legible, painter, widget);
            return;
        }
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void ThemeIconStyle::useFallbackTheme() {
    // A desktop names its theme and that theme's fallback. Without one (a bare X server, where no
    // XDG_CURRENT_DESKTOP picks a desktop's settings) both are "hicolor", which has no symbols; on a
    // virtual display there is no theme at all, and without a theme name nothing is looked up.
    const QString fallback = QIcon::fallbackThemeName();
    if (!fallback.isEmpty() && fallback != QLatin1String("hicolor"))
        return;
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    if (QIcon::themeName().isEmpty())
        QIcon::setThemeName(QStringLiteral("hicolor")); // whose fallback is now Adwaita
    // The icon folders of the XDG data folders, where the platform names none.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                           QStandardPaths::LocateDirectory)) {
        if (!paths.contains(folder))
            paths.append(folder);
    }
    // Setting the paths, even the same ones, also drops every theme read so far: one read before the
    // fallback was set (the window icon's) would go on falling back to "hicolor" alone.
    QIcon::setThemeSearchPaths(paths);
}

void ThemeIconStyle::install() {
    useFallbackTheme();
    QStyle* current = QApplication::style();
    if (current == nullptr || dynamic_cast<ThemeIconStyle*>(current) != nullptr)
        return;
    QApplication::setStyle(new ThemeIconStyle(current->name()));
}
