#pragma once

#include <QProxyStyle>

// The desktop's style, with selected list rows drawn on a selection colour that keeps their text
// legible, and the few standard icons that every window builds at once (the toolbar's
// overflow arrow, a search field's clear button) taken from the icon theme. The style's own are
// pictures that Qt reads by trying every image plugin it has, which cost a tenth of the start-up;
// themed ones are drawn only when shown.
class ThemeIconStyle final : public QProxyStyle {
public:
    explicit ThemeIconStyle(const QString& baseKey);

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    // A selected row of a list on a selection colour its text stays legible on (Look::makeSelectionLegible).
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // Puts this style in front of the application's current one, once; useFallbackTheme() first.
    static void install();
    // Without a desktop's icon theme, makes Adwaita the fallback the symbols come from. Any order:
    // icons looked up before (the window's own) are looked up again.
    static void useFallbackTheme();
};
