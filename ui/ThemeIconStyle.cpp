#include "ThemeIconStyle.h"

#include "Symbols.h"

#include <QApplication>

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

void ThemeIconStyle::install() {
    // Without a desktop theme (a bare X server, a virtual display) the symbols come from Adwaita.
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    QStyle* current = QApplication::style();
    if (current == nullptr || dynamic_cast<ThemeIconStyle*>(current) != nullptr)
        return;
    QApplication::setStyle(new ThemeIconStyle(current->name()));
}
