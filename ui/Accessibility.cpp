#include "Accessibility.h"

#include "BusyIndicator.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QWidget>

namespace {

constexpr const char* kDecorative = "brindlewickDecorative";

// A picture with nothing to say: a filler, which screen readers pass over.
class DecorativePicture final : public QAccessibleWidget {
public:
    explicit DecorativePicture(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Client) {}

    QString text(QAccessible::Text /*t*/) const override { return {}; }
};

// The turning indicator as what it means: a progress bar whose value is not known (its minimum and
// maximum are both 0, as Qt's own busy progress bar reports).
class BusyProgress final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit BusyProgress(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QVariant currentValue() const override { return 0; }
    void setCurrentValue(const QVariant& /*value*/) override {}
    QVariant maximumValue() const override { return 0; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 0; }
};

std::function<void(QWidget*, const QString&)>& listener() {
    static std::function<void(QWidget*, const QString&)> current;
    return current;
}

QAccessibleInterface* interfaceFor(const QString& key, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr)
        return nullptr;
    if (widget->property(kDecorative).toBool())
        return new DecorativePicture(widget);
    if (qobject_cast<BusyIndicator*>(object) != nullptr)
        return new BusyProgress(widget);
    if (key == QLatin1String("OutcomeBanner"))
        return new QAccessibleWidget(widget, QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

namespace Accessibility {

void install() {
    static const bool installed = [] {
        QAccessible::installFactory(&interfaceFor);
        return true;
    }();
    Q_UNUSED(installed);
}

void markDecorative(QWidget* widget) {
    install();
    widget->setProperty(kDecorative, true);
    widget->setAccessibleName(QString());
}

void setAnnouncementListener(std::function<void(QWidget*, const QString&)> listener) {
    ::listener() = std::move(listener);
}

void announce(QWidget* source, const QString& text) {
    if (listener())
        listener()(source, text);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(source, text);
    QAccessible::updateAccessibility(&event);
#else
    // Before announcements, an alert's own event: the source, an alert, is read by its name and
    // description, which say the same.
    Q_UNUSED(text);
    QAccessibleEvent event(source, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
#endif
}

} // namespace Accessibility
