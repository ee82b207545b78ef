/*
 * Builds and paints the strip that reports a finished removal. The constructor creates the whole
 * content from the outcome once, and the buttons it leaves out stay null, which is what
 * focusTarget tests later. Headline and detail are also stored as the accessible name and
 * description, from which announce puts together the spoken text. Put Back merely emits a signal
 * for the owner, while revealing the failed items is handled here.
 */
#include "OutcomeBanner.h"

#include "Accessibility.h"
#include "FileViewer.h"
#include "Focus.h"
#include "Look.h"
#include "Symbols.h"
#include "base/PlatformWords.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

OutcomeBanner::OutcomeBanner(const Outcome& outcome, QWidget* parent, bool offerPutBack)
    : QWidget(parent) {
    // A single failed item is enough for the warning look, however many others were removed.
    const bool failed = !outcome.failed.empty();
    m_symbol = failed ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("checkmark.circle.fill");

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);

    auto* image = new QLabel(this);
    const int extent = QFontMetrics(font()).height();
    image->setPixmap(
        Symbols::pixmap(m_symbol, extent, Symbols::named(failed ? "orange" : "green"), devicePixelRatioF()));
    image->setFixedSize(extent, extent);
    Accessibility::markDecorative(image);
    row->addWidget(image, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    m_headline = Look::label(outcome.headline(), Look::TextStyle::body, QFont::Medium, this);
    m_headline->setWordWrap(true);
    column->addWidget(m_headline);
    if (const std::optional<QString> detail = outcome.detail()) {
        m_detail = Look::label(*detail, Look::TextStyle::callout, QFont::Normal, this);
        m_detail->setWordWrap(true);
        Look::makeSecondary(m_detail);
        column->addWidget(m_detail);
    }
    row->addLayout(column, 1);

    if (failed) {
        m_reveal = new QPushButton(PlatformWords::say(tr("Reveal in Finder")), this);
        // The list is copied into the handler, because the outcome is a reference that may be gone
        // by the time of the press.
        connect(m_reveal, &QPushButton::clicked, this,
                [failedItems = outcome.failed] { FileViewer::reveal(failedItems); });
        row->addWidget(m_reveal, 0, Qt::AlignTop);
    }
    if (offerPutBack && outcome.canPutBack()) {
        m_putBack = new QPushButton(tr("Put Back"), this);
        connect(m_putBack, &QPushButton::clicked, this, &OutcomeBanner::putBackRequested);
        row->addWidget(m_putBack, 0, Qt::AlignTop);
    }

    // An alert that reads as it is drawn: the headline, then the detail.
    Accessibility::install();
    setAccessibleName(outcome.headline());
    setAccessibleDescription(outcome.detail().value_or(QString()));
    // With no button to go to, the banner itself takes the focus after a removal, and shows it.
    if (m_reveal == nullptr && m_putBack == nullptr) {
        // Tab reaches the strip, but a mouse click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
        Focus::addRing(this, &Look::accent);
    }
}

QWidget* OutcomeBanner::focusTarget() {
    if (m_putBack != nullptr)
        return m_putBack;
    return m_reveal != nullptr ? static_cast<QWidget*>(m_reveal) : this;
}

void OutcomeBanner::announce() {
    // The description is empty when the outcome had no detail; the headline is then spoken alone,
    // without a trailing blank.
    const QString detail = accessibleDescription();
    Accessibility::announce(this,
                            detail.isEmpty() ? accessibleName() : accessibleName() + QStringLiteral(" ") + detail);
}

void OutcomeBanner::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QColor fill = Look::quaternaryFill(palette());
    // Half of an already faint fill: its opacity of 0.10 becomes 0.05.
    fill.setAlphaF(fill.alphaF() * 0.5);
    painter.fillRect(rect(), fill);
}
