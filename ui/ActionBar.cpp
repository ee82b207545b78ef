#include "ActionBar.h"

#include "Format.h"
#include "Look.h"
#include "Symbols.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

ActionBar::ActionBar(const QString& actionTitle, bool destructive, QWidget* parent)
    : QWidget(parent)
    , m_selectAll(new QPushButton(this))
    , m_summary(new QLabel(this))
    , m_action(new QPushButton(actionTitle, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    row->addWidget(m_selectAll);
    row->addWidget(m_summary);
    row->addStretch(1);
    row->addWidget(m_action);
    Look::makeSecondary(m_summary);
    m_summary->setTextFormat(Qt::PlainText);

    // The prominent style at the large size: the accent fill and a taller button.
    m_action->setMinimumHeight(m_action->sizeHint().height() + 6);
    QPalette palette = m_action->palette();
    const QColor fill = destructive ? Symbols::named("red") : Look::accent(palette);
    palette.setColor(QPalette::Button, fill);
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::HighlightedText));
    m_action->setPalette(palette);
    m_action->setAutoFillBackground(false);
    m_action->setDefault(true);
    m_action->setProperty("destructive", destructive);

    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    auto* keypadEnter = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    for (QShortcut* shortcut : {enter, keypadEnter}) {
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (m_action->isEnabled() && m_action->isVisible())
                m_action->click();
        });
    }
    connect(m_selectAll, &QPushButton::clicked, this,
            [this] { Q_EMIT selectAllRequested(m_selectedCount != m_totalCount); });
    connect(m_action, &QPushButton::clicked, this, &ActionBar::actionTriggered);
    setCounts(0, 0, 0);
}

QString ActionBar::summary(int selectedCount, std::int64_t selectedSize, int totalCount) {
    if (selectedCount <= 0)
        return QStringLiteral("Nothing selected");
    return QString::number(selectedCount) + QStringLiteral(" of ") + QString::number(totalCount) +
           QStringLiteral(" selected  ·  ") + Format::bytes(selectedSize);
}

void ActionBar::setCounts(int selectedCount, std::int64_t selectedSize, int totalCount) {
    m_selectedCount = selectedCount;
    m_totalCount = totalCount;
    m_selectAll->setText(selectedCount == totalCount ? QStringLiteral("Deselect All") : QStringLiteral("Select All"));
    m_selectAll->setEnabled(totalCount != 0);
    m_summary->setText(summary(selectedCount, selectedSize, totalCount));
    m_action->setEnabled(selectedCount != 0);
}

void ActionBar::paintEvent(QPaintEvent* /*event*/) {
    // The bar material: the window colour, a little darker than the list above.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
