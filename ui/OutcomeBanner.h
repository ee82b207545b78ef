#pragma once

#include "Outcome.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The strip that reports what a removal did: a green check mark, or an orange triangle with a
// "Reveal in Finder" button for the items that stayed.
class OutcomeBanner final : public QWidget {
    Q_OBJECT

public:
    explicit OutcomeBanner(const Outcome& outcome, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QLabel* headlineLabel() const { return m_headline; }
    // nullptr when the outcome has no detail.
    QLabel* detailLabel() const { return m_detail; }
    // nullptr when nothing failed.
    QPushButton* revealButton() const { return m_reveal; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QLabel* m_headline = nullptr;
    QLabel* m_detail = nullptr;
    QPushButton* m_reveal = nullptr;
};
