#include "StatusMessage.h"

#include "Look.h"
#include "Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

StatusMessage::StatusMessage(const QString& symbol, const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_title(Look::label(title, Look::TextStyle::title3, QFont::DemiBold, this))
    , m_message(Look::label(message, Look::TextStyle::body, QFont::Normal, this))
    , m_actions(new QHBoxLayout) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(10);
    column->addStretch(1);

    // The symbol at 40 points, light: a thin line drawing in the secondary colour.
    const int extent = QFontMetrics(Look::font(Look::TextStyle::body, font())).height() * 40 / 16;
    auto* image = new Symbols::Label(symbol, extent, &Look::secondary, this);
    image->setAlignment(Qt::AlignCenter);
    column->addWidget(image, 0, Qt::AlignHCenter);

    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);

    // Lines centred and up to 380 wide. The label is not given an alignment in the column: an aligned
    // word-wrapped label is laid out at its minimum width, a word or two per line, and clipped. It takes
    // the width between two stretches instead, which leave it no more than its maximum.
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setMaximumWidth(kMessageWidth);
    m_message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Look::makeSecondary(m_message);
    auto* messageRow = new QHBoxLayout;
    messageRow->addStretch(1);
    messageRow->addWidget(m_message, 1000);
    messageRow->addStretch(1);
    column->addLayout(messageRow);

    m_actions->setContentsMargins(0, 4, 0, 0);
    m_actions->setSpacing(8);
    column->addLayout(m_actions);
    m_actions->setAlignment(Qt::AlignHCenter);
    column->addStretch(1);
}

QString StatusMessage::title() const {
    return m_title->text();
}

QString StatusMessage::message() const {
    return m_message->text();
}
