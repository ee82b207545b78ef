#pragma once

#include "Outcome.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The strip that reports what a removal did: a green check mark, or an orange triangle with a
// "Reveal in Finder" button for the items that stayed. With `offerPutBack`, a removal that moved
// items to the Trash also offers "Put Back", whose press is putBackRequested: the owner puts back
// the outcome's `trashed` items. To assistive technology it is an alert named by the headline and
// described by the detail.
class OutcomeBanner final : public QWidget {
    Q_OBJECT

public:
    explicit OutcomeBanner(const Outcome& outcome, QWidget* parent = nullptr, bool offerPutBack = false);

    QString symbol() const { return m_symbol; }
    QLabel* headlineLabel() const { return m_headline; }
    // nullptr when the outcome has no detail.
    QLabel* detailLabel() const { return m_detail; }
    // nullptr when nothing failed.
    QPushButton* revealButton() const { return m_reveal; }
    // nullptr unless Put Back is offered.
    QPushButton* putBackButton() const { return m_putBack; }
    // Where the focus goes when the banner appears after the user's removal: Put Back, else Reveal,
    // else the banner itself.
    QWidget* focusTarget();
    // Tells the screen reader the outcome; for a banner that appears, not for one shown again.
    void announce();

Q_SIGNALS:
    void putBackRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    QLabel* m_headline = nullptr;
    QLabel* m_detail = nullptr;
    QPushButton* m_reveal = nullptr;
    QPushButton* m_putBack = nullptr;
};
