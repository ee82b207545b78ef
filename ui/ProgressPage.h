#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;
class QPushButton;
class QVBoxLayout;

// A page that says work is under way: a turning indicator centred above a caption, filling its
// space. The caption wraps and stays centred at any width. Two optional parts: a second line under
// the caption (what has been counted so far), shown only while it has text, and a "Cancel" button
// under both, shown only when asked for.
class ProgressPage final : public QWidget {
    Q_OBJECT

public:
    explicit ProgressPage(const QString& caption = {}, QWidget* parent = nullptr);

    QLabel* caption() const { return m_caption; }
    void setCaption(const QString& text);
    QLabel* detail() const { return m_detail; }
    // "" hides the line.
    void setDetail(const QString& text);
    QPushButton* cancelButton() const { return m_cancel; }
    void setCancellable(bool cancellable);

    // What a scan counted so far: "12345 files · 1.2 GB so far", "1 file · 4 KB so far"; "" before
    // the first file. Counts are plain decimal digits in every locale, as everywhere in the window.
    static QString countsText(std::int64_t files, std::int64_t bytes);

Q_SIGNALS:
    void cancelRequested();

private:
    QVBoxLayout* m_column;
    QLabel* m_caption;
    QLabel* m_detail;
    QPushButton* m_cancel;
};
