#pragma once

#include <QMainWindow>

// The single window of the program.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
};
