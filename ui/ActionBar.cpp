#include "ActionBar.h"

#include "Focus.h"
#include "Look.h"
#include "Symbols.h"
#include "base/Format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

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
    Look::makeProminent(m_action, destructive ? Symbols::named("red") : Look::accent(m_action->palette()));
    m_action->setProperty("destructive", destructive);
    // The fill is the colour the style would mark the focus with: a ring in the text colour shows it.
    Focus::addRing(m_action, [](const QPalette& palette) { return palette.color(QPalette::ButtonText); });
    // Return presses the focused button, as buttons do in dialogs; not the default elsewhere in Qt.
    for (QPushButton* button : {m_selectAll, m_action})
        button->setAutoDefault(true);

    connect(m_selectAll, &QPushButton::clicked, this,
            [this] { Q_EMIT selectAllRequested(m_selectedCount != m_totalCount); });
    connect(m_action, &QPushButton::clicked, this, &ActionBar::actionTriggered);
    setCounts(0, 0, 0);
}

QString ActionBar::summary(int selectedCount, std::int64_t selectedSize, int totalCount) {
    if (selectedCount <= 0)
        return tr("Nothing selected");
    return tr("%1 of %2 selected  ·  %3")
        .arg(QString::number(selectedCount), QString::number(totalCount), Format::bytes(selectedSize));
}

void ActionBar::setCounts(int selectedCount, std::int64_t selectedSize, int totalCount) {
    m_selectedCount = selectedCount;
    m_totalCount = totalCount;
    m_selectAll->setText(selectedCount == totalCount ? tr("Deselect All") : tr("Select All"));
    m_selectAll->setEnabled(totalCount != 0);
    m_summary->setText(summary(selectedCount, selectedSize, totalCount));
    updateEnabled();
}

void ActionBar::setBusy(bool busy) {
    m_busy = busy;
    updateEnabled();
}

QPushButton* ActionBar::addSecondAction(const QString& title) {
    if (m_second != nullptr)
        return m_second;
    m_second = new QPushButton(title, this);
    m_second->setAutoDefault(true);
    m_second->setMinimumHeight(m_action->minimumHeight());
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->insertWidget(row->indexOf(m_action), m_second);
    // Tab goes left to right, as drawn, though the button came after the action.
    QWidget::setTabOrder(m_selectAll, m_second);
    QWidget::setTabOrder(m_second, m_action);
    connect(m_second, &QPushButton::clicked, this, &ActionBar::secondActionTriggered);
    updateEnabled();
    return m_second;
}

void ActionBar::updateEnabled() {
    const bool enabled = m_selectedCount != 0 && !m_busy;
    m_action->setEnabled(enabled);
    if (m_second != nullptr)
        m_second->setEnabled(enabled);
}

void ActionBar::paintEvent(QPaintEvent* /*event*/) {
    // The bar material: the window colour, a little darker than the list above.
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
}
