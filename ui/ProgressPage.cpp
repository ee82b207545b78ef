#include "ProgressPage.h"

#include "BusyIndicator.h"
#include "Look.h"

#include <QLabel>
#include <QVBoxLayout>

ProgressPage::ProgressPage(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_caption(Look::label(caption, Look::TextStyle::body, QFont::Normal, this)) {
    m_column->setSpacing(10);
    m_column->addStretch(1);
    m_column->addWidget(new BusyIndicator(BusyIndicator::Size::regular, this), 0, Qt::AlignHCenter);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setWordWrap(true);
    Look::makeSecondary(m_caption);
    m_column->addWidget(m_caption);
    m_column->addStretch(1);
}

void ProgressPage::setCaption(const QString& text) {
    m_caption->setText(text);
}
