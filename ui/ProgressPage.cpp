/*
 * Stacks a spinner, a caption, a detail line and a button in one centred column, and shows or
 * hides the last two on request. The page stops no work itself: a click on the button only emits
 * cancelRequested(), and the button stays until setCancellable(false). The text from countsText()
 * suits setDetail(), since its empty result for zero files hides the line.
 */
#include "ProgressPage.h"

#include "BusyIndicator.h"
#include "Look.h"
#include "base/Format.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ProgressPage::ProgressPage(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_caption(Look::label(caption, Look::TextStyle::body, QFont::Normal, this))
    , m_detail(Look::label(QString(), Look::TextStyle::caption, QFont::Normal, this))
    , m_cancel(new QPushButton(tr("Cancel"), this)) {
    m_column->setSpacing(10);
    // This stretch and its twin at the end split the spare height equally, so the group stays in
    // the middle as lines come and go.
    m_column->addStretch(1);
    m_column->addWidget(new BusyIndicator(BusyIndicator::Size::regular, this), 0, Qt::AlignHCenter);
    for (QLabel* label : {m_caption, m_detail}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        Look::makeSecondary(label);
    }
    m_column->addWidget(m_caption);
    m_detail->setObjectName(QStringLiteral("progressDetail"));
    m_detail->hide();
    m_column->addWidget(m_detail);
    m_cancel->setObjectName(QStringLiteral("cancelScan"));
    m_cancel->hide();
    connect(m_cancel, &QPushButton::clicked, this, &ProgressPage::cancelRequested);
    m_column->addWidget(m_cancel, 0, Qt::AlignHCenter);
    m_column->addStretch(1);
}

void ProgressPage::setCaption(const QString& text) {
    m_caption->setText(text);
}

void ProgressPage::setDetail(const QString& text) {
    // Visibility is set even when the text is unchanged, so the line always matches its text.
    if (text != m_detail->text())
        m_detail->setText(text);
    m_detail->setVisible(!text.isEmpty());
}

void ProgressPage::setCancellable(bool cancellable) {
    m_cancel->setVisible(cancellable);
}

QString ProgressPage::countsText(std::int64_t files, std::int64_t bytes) {
    if (files <= 0)
        return {};
    // tr() fills in %n itself and leaves %1 for the size.
    return files == 1 ? tr("1 file · %1 so far").arg(Format::bytes(bytes))
                      : tr("%n files · %1 so far", nullptr, static_cast<int>(files)).arg(Format::bytes(bytes));
}
