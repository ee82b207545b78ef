#pragma once

#include <QBasicTimer>
#include <QWidget>

// An indeterminate progress indicator: a turning arc in the palette's text colour. It animates
// only while visible. Assistive technology is told of a progress bar whose value is not known.
class BusyIndicator final : public QWidget {
    Q_OBJECT

public:
    enum class Size { mini = 12, small = 16, regular = 32 };
    explicit BusyIndicator(Size size = Size::small, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_extent;
    int m_angle = 0;
    QBasicTimer m_timer;
};
