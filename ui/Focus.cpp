/*
 * Sets the Tab order from the layouts and draws where the keyboard focus is. orderChain() walks
 * the widget tree depth first, collects the tab stops in layout order and links them pairwise.
 * Rings and first-row selection work through event filters on small helper objects, each owned by
 * the widget it watches, so they need no clean-up by the caller. The filters return false
 * throughout, so the watched widget still handles its own events.
 */
#include "Focus.h"

#include "Accessibility.h"
#include "Look.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <QSet>
#include <QStyleOptionViewItem>

namespace {

void visit(QWidget* widget, QList<QWidget*>& stops, QSet<QWidget*>& seen);

void visitLayout(QLayout* layout, QList<QWidget*>& stops, QSet<QWidget*>& seen) {
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem* item = layout->itemAt(index);
        // Spacers are neither a widget nor a layout and fall through both tests.
        if (QWidget* widget = item->widget())
            visit(widget, stops, seen);
        else if (QLayout* inner = item->layout())
            visitLayout(inner, stops, seen);
    }
}

// Widgets placed by the layout are also in children(), so the second pass meets them again; `seen`
// keeps them at their layout position and out of the list twice.
void visitChildren(QWidget* widget, QList<QWidget*>& stops, QSet<QWidget*>& seen) {
    if (QLayout* layout = widget->layout())
        visitLayout(layout, stops, seen);
    // Children outside any layout (a scroll area's content, a splitter's panes), in creation order.
    for (QObject* child : widget->children()) {
        if (auto* inner = qobject_cast<QWidget*>(child))
            visit(inner, stops, seen);
    }
}

void visit(QWidget* widget, QList<QWidget*>& stops, QSet<QWidget*>& seen) {
    // A child that is a window of its own, such as a dialog, has its own Tab chain and is left
    // out.
    if (widget->isWindow() || seen.contains(widget))
        return;
    seen.insert(widget);
    // Tests the Tab bit alone: StrongFocus contains it, ClickFocus does not. A widget with a focus
    // proxy hands its focus on, so it is looked into instead of becoming a stop. Hidden and
    // disabled widgets are not filtered out, so they have their place when they appear later.
    if ((widget->focusPolicy() & Qt::TabFocus) != 0 && widget->focusProxy() == nullptr) {
        stops.append(widget);
        return;
    }
    visitChildren(widget, stops, seen);
}

// The ring: a child over the whole widget, shown while the widget has the focus.
class Ring final : public QWidget {
public:
    Ring(QWidget* target, std::function<QColor(const QPalette&)> colour)
        : QWidget(target)
        , m_colour(std::move(colour)) {
        setObjectName(QStringLiteral("focusRing"));
        // The ring covers the whole target, so without this it would swallow the target's clicks.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        Accessibility::markDecorative(this);
        // No layout manages the ring, so its size is set here and again on each Resize; visibility
        // is likewise taken from the present focus, since a FocusIn already past will not be seen.
        setGeometry(target->rect());
        setVisible(target->hasFocus());
        target->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent()) {
            switch (event->type()) {
            case QEvent::FocusIn:
                // Siblings created after the ring would otherwise be painted over it.
                raise();
                show();
                break;
            case QEvent::FocusOut:
                hide();
                break;
            case QEvent::Resize:
                setGeometry(parentWidget()->rect());
                break;
            default:
                break;
            }
        }
        return false;
    }
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m_colour(parentWidget()->palette()), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 4, 4);
    }

private:
    std::function<QColor(const QPalette&)> m_colour;
};

// Makes the first row current when the list gains the focus with none.
class EntryRow final : public QObject {
public:
    explicit EntryRow(QAbstractItemView* view)
        : QObject(view)
        , m_view(view) {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_view && event->type() == QEvent::FocusIn && !m_view->currentIndex().isValid() &&
            m_view->model() != nullptr && m_view->selectionModel() != nullptr) {
            const QModelIndex first = m_view->model()->index(0, 0, m_view->rootIndex());
            // An empty model gives an invalid index, and the list then stays without a current
            // row. NoUpdate moves only the current row and leaves the selection alone.
            if (first.isValid())
                m_view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        }
        return false;
    }

private:
    QAbstractItemView* m_view;
};

} // namespace

namespace Focus {

void orderChain(QWidget* root) {
    QList<QWidget*> stops;
    QSet<QWidget*> seen{root};
    visitChildren(root, stops, seen);
    // Each call puts the second widget after the first, so the pairs must run front to back: stops
    // A, B, C give (A, B), then (B, C). With fewer than two stops nothing is changed.
    for (qsizetype index = 1; index < stops.size(); ++index)
        QWidget::setTabOrder(stops[index - 1], stops[index]);
}

QWidget* chainRoot(QWidget* inside) {
    QWidget* window = inside->window();
    if (auto* main = qobject_cast<QMainWindow*>(window); main != nullptr && main->centralWidget() != nullptr)
        return main->centralWidget();
    return window;
}

void addRing(QWidget* widget, std::function<QColor(const QPalette&)> colour) {
    new Ring(widget, std::move(colour));
}

bool ringShown(const QWidget* widget) {
    // Finds the ring by the object name set in its constructor; the two must match. Searching
    // direct children only keeps a nested control's ring from being taken for this widget's.
    const auto* ring = widget->findChild<QWidget*>(QStringLiteral("focusRing"), Qt::FindDirectChildrenOnly);
    return ring != nullptr && ring->isVisible();
}

void showCurrentOnEntry(QAbstractItemView* view) {
    new EntryRow(view);
}

void drawRowRing(QPainter* painter, const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_HasFocus))
        return;
    const bool selected = option.state & QStyle::State_Selected;
    // The delegate goes on painting with the same painter, so pen, brush and render hint are put
    // back afterwards.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(selected ? option.palette.color(QPalette::HighlightedText) : Look::accent(option.palette), 2));
    painter->drawRoundedRect(QRectF(option.rect).adjusted(2, 2, -2, -2), 4, 4);
    painter->restore();
}

} // namespace Focus
