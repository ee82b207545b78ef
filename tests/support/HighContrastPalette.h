#pragma once

#include <QColor>
#include <QPalette>

// A high-contrast palette as a desktop's accessibility setting gives one, complete in every role:
// black on white with a deep blue selection, or white on black with a bright cyan selection whose
// text is black. Borders are the text colour; disabled and placeholder texts are dimmed only a
// little, as such themes do.
inline QPalette highContrastPalette(bool dark) {
    const QColor ground = dark ? QColor(Qt::black) : QColor(Qt::white);
    const QColor ink = dark ? QColor(Qt::white) : QColor(Qt::black);
    QPalette palette;
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::Base, QPalette::AlternateBase, QPalette::Button, QPalette::ToolTipBase})
        palette.setColor(role, ground);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText, QPalette::BrightText})
        palette.setColor(role, ink);
    for (const QPalette::ColorRole role :
         {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
        palette.setColor(role, ink);
    palette.setColor(QPalette::Highlight, dark ? QColor(0x1a, 0xeb, 0xff) : QColor(0x00, 0x3a, 0xa8));
    palette.setColor(QPalette::HighlightedText, dark ? QColor(Qt::black) : QColor(Qt::white));
    palette.setColor(QPalette::Link, dark ? QColor(0xff, 0xff, 0x00) : QColor(0x00, 0x00, 0xc8));
    palette.setColor(QPalette::LinkVisited, dark ? QColor(0xff, 0x9e, 0xff) : QColor(0x68, 0x00, 0x90));
    palette.setColor(QPalette::PlaceholderText, dark ? QColor(0xc8, 0xc8, 0xc8) : QColor(0x40, 0x40, 0x40));
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, dark ? QColor(0xa8, 0xa8, 0xa8) : QColor(0x5c, 0x5c, 0x5c));
    palette.setColor(QPalette::Disabled, QPalette::Button, ground);
    return palette;
}
