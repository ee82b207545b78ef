/*
 * Draws a ring with a 100-degree arc on it; a timer started in showEvent() and stopped in
 * hideEvent() turns the arc and asks for each repaint.
 */
#include "BusyIndicator.h"

#include "Look.h"

#include <QPainter>
#include <QTimerEvent>

BusyIndicator::BusyIndicator(Size size, QWidget* parent)
    : QWidget(parent)
    , m_extent(static_cast<int>(size)) {
    setFixedSize(m_extent, m_extent);
    setAccessibleName(tr("In progress"));
}

QSize BusyIndicator::sizeHint() const {
    return {m_extent, m_extent};
}

void BusyIndicator::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = std::max(1.5, m_extent / 8.0);
    const QRectF box = QRectF(rect()).adjusted(width, width, -width, -width);
    QPen track(Look::tertiary(palette()), width);
    painter.setPen(track);
    painter.drawEllipse(box);
    QPen arc(Look::secondary(palette()), width, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arc);
    // Qt takes angles in sixteenths of a degree, counter-clockwise, so the minus turns the arc
    // clockwise: 30 degrees starts it at -480.
    painter.drawArc(box, -m_angle * 16, 100 * 16);
}

void BusyIndicator::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    // Twelve steps of 80 ms make one turn in about a second.
    m_angle = (m_angle + 30) % 360;
    update();
}

void BusyIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer.start(80, this);
}

void BusyIndicator::hideEvent(QHideEvent* event) {
    m_timer.stop();
    QWidget::hideEvent(event);
}
