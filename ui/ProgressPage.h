#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// A page that says work is under way: a turning indicator centred above a caption, filling its
// space. The caption wraps and stays centred at any width.
class ProgressPage final : public QWidget {
    Q_OBJECT

public:
    explicit ProgressPage(const QString& caption = {}, QWidget* parent = nullptr);

    QLabel* caption() const { return m_caption; }
    void setCaption(const QString& text);

private:
    QVBoxLayout* m_column;
    QLabel* m_caption;
};
