#pragma once

#include <QWidget>

// The frame drawn over the window while a file is dragged over it: a rounded rectangle (radius
// 10) stroked 3 wide in the accent colour, wholly inside a rectangle inset 4 from the edges. It
// never takes the mouse.
class DropHighlight final : public QWidget {
    Q_OBJECT

public:
    explicit DropHighlight(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
