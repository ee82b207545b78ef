#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;

// A centred symbol, title and message, with room for buttons below, for empty and waiting states.
class StatusMessage final : public QWidget {
    Q_OBJECT

public:
    StatusMessage(const QString& symbol, const QString& title, const QString& message, QWidget* parent = nullptr);

    // The row under the message where the caller puts its buttons; empty unless filled.
    QHBoxLayout* actions() const { return m_actions; }

    QString symbol() const { return m_symbol; }
    QString title() const;
    QString message() const;
    QLabel* messageLabel() const { return m_message; }

    // The widest the message's lines get.
    static constexpr int kMessageWidth = 380;

private:
    QString m_symbol;
    QLabel* m_title;
    QLabel* m_message;
    QHBoxLayout* m_actions;
};
