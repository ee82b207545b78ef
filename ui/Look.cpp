#include "Look.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>

namespace Look {

QColor accent(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor secondary(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::PlaceholderText);
}

QColor tertiary(const QPalette& palette) {
    return palette.color(QPalette::Disabled, QPalette::Text);
}

QColor quaternaryFill(const QPalette& palette) {
    QColor fill = palette.color(QPalette::Active, QPalette::Text);
    fill.setAlphaF(0.10);
    return fill;
}

QFont font(TextStyle style, const QFont& base, QFont::Weight weight) {
    qreal points = 13;
    switch (style) {
    case TextStyle::body:
        points = 13;
        break;
    case TextStyle::caption:
        points = 10;
        break;
    case TextStyle::callout:
        points = 12;
        break;
    case TextStyle::title3:
        points = 15;
        break;
    case TextStyle::title2:
        points = 17;
        break;
    }
    QFont result = base;
    const qreal basePoints = base.pointSizeF() > 0 ? base.pointSizeF() : 10;
    result.setPointSizeF(basePoints * points / 13.0);
    result.setWeight(weight);
    return result;
}

namespace {
void recolour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}
} // namespace

void makeSecondary(QWidget* widget) {
    recolour(widget, secondary(widget->palette()));
}

void makeTertiary(QWidget* widget) {
    recolour(widget, tertiary(widget->palette()));
}

QLabel* label(const QString& text, TextStyle style, QFont::Weight weight, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setFont(font(style, result->font(), weight));
    result->setTextFormat(Qt::PlainText);
    return result;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Mid));
    line->setPalette(palette);
    return line;
}

} // namespace Look
