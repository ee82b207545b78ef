/*
 * Builds a fresh QPalette on each call, in two passes whose order matters. Setting a colour by
 * role alone writes it to the active, inactive and disabled groups at once, so the disabled
 * overrides have to follow or they would be overwritten.
 */
#pragma once

#include <QColor>
#include <QPalette>

// A dark palette as a desktop's dark style gives one, complete in every role, for the dark pictures
// and the tests that compare a light and a dark palette.
inline QPalette darkPalette() {
    QPalette palette;
    const QColor window(0x24, 0x24, 0x24), base(0x1e, 0x1e, 0x1e);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(0x2a, 0x2a, 0x2a));
    palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    // The shades run from light to dark around the Button colour (0x4a, 0x3a, then 0x30, 0x18,
    // black), so bevels drawn from them keep their raised or sunken look.
    palette.setColor(QPalette::Light, QColor(0x4a, 0x4a, 0x4a));
    palette.setColor(QPalette::Midlight, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    palette.setColor(QPalette::Shadow, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0x9a, 0x9a, 0x9a));
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, QColor(0xee, 0xee, 0xee));
    palette.setColor(QPalette::Link, QColor(0x78, 0xae, 0xed));
    // Dims text from 0xee to 0x80 for disabled widgets. Roles not overridden here, such as
    // Highlight, look the same in all three groups.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(0x2c, 0x2c, 0x2c));
    return palette;
}
