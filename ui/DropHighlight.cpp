#include "DropHighlight.h"

#include "Look.h"

#include <QPainter>

DropHighlight::DropHighlight(QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void DropHighlight::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr qreal inset = 4;
    constexpr qreal lineWidth = 3;
    // The stroke is centred on the path, so the path runs half a line inside the inset rectangle.
    const QRectF frame = QRectF(rect()).adjusted(inset + lineWidth / 2, inset + lineWidth / 2, -inset - lineWidth / 2,
                                                 -inset - lineWidth / 2);
    painter.setPen(QPen(Look::accent(palette()), lineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 10 - lineWidth / 2, 10 - lineWidth / 2);
}
