/*
 * Shows one application as a row of icon, three text lines and a button, and keeps the texts
 * fitted to the width. setApp() stores the application and its whole identity line, then refreshes
 * the widgets from them. The whole strings stay in m_app and m_identity, while the widgets hold
 * only what fits, so each resize can shorten afresh. The icon may start as a fallback and is
 * fetched again when AppIcons signals that the same path is ready.
 */
#include "AppHeader.h"

#include "Accessibility.h"
#include "AppIcons.h"
#include "FileViewer.h"
#include "Look.h"
#include "apps/AppSources.h"
#include "base/Format.h"
#include "base/PlatformWords.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AppHeader::AppHeader(AppIcons* icons, QWidget* parent)
    : QWidget(parent)
    , m_icons(icons)
    , m_icon(new QLabel(this))
    , m_name(new QLabel(this))
    , m_identityLine(new QLineEdit(this))
    , m_lastUsed(new QLabel(this))
    , m_showInFinder(new QPushButton(PlatformWords::say(tr("Show in Finder")), this)) {
    m_icon->setFixedSize(iconSize, iconSize);
    Accessibility::markDecorative(m_icon);

    m_name->setFont(Look::font(Look::TextStyle::title2, font(), QFont::DemiBold));
    // Plain text keeps a name containing markup such as "<b>" from being rendered as rich text.
    m_name->setTextFormat(Qt::PlainText);
    // Takes the width the row gives it and shortens the name to fit, rather than widening the header.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_name->setMinimumWidth(1);

    // A line the user can select and copy: a frameless read-only field. While it has the focus it
    // holds the whole text, so a copy never carries the shortening.
    QPalette secondary = palette();
    secondary.setColor(QPalette::Text, Look::secondary(palette()));
    secondary.setColor(QPalette::Base, Qt::transparent);
    m_identityLine->setReadOnly(true);
    m_identityLine->setAccessibleName(tr("Version and source"));
    m_identityLine->setFrame(false);
    m_identityLine->setFont(Look::font(Look::TextStyle::callout, font()));
    m_identityLine->setPalette(secondary);
    m_identityLine->setTextMargins(0, 0, 0, 0);
    m_identityLine->setContentsMargins(0, 0, 0, 0);
    m_identityLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Focus changes reach the field, not the header, and the layout can resize either child by
    // itself, so both are watched directly.
    m_identityLine->installEventFilter(this);
    m_name->installEventFilter(this);

    QPalette lastUsed = palette();
    // A label draws with WindowText, whereas the line edit above draws with Text.
    lastUsed.setColor(QPalette::WindowText, Look::secondary(palette()));
    m_lastUsed->setFont(Look::font(Look::TextStyle::callout, font()));
    m_lastUsed->setPalette(lastUsed);
    m_lastUsed->setTextFormat(Qt::PlainText);

    auto* lines = new QVBoxLayout;
    lines->setSpacing(3);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(m_name);
    lines->addWidget(m_identityLine);
    lines->addWidget(m_lastUsed);

    auto* row = new QHBoxLayout(this);
    row->setSpacing(14);
    row->setContentsMargins(16, 16, 16, 16);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    // The stretch of 1 gives spare width to the texts; the icon and button have none.
    row->addLayout(lines, 1);
    row->addWidget(m_showInFinder, 0, Qt::AlignVCenter);

    // m_app is read at the click, so the button follows later setApp() calls without reconnecting.
    connect(m_showInFinder, &QPushButton::clicked, this, [this] { FileViewer::reveal({m_app.url}); });
    if (m_icons) {
        connect(m_icons, &AppIcons::iconReady, this, [this](const Path& bundle) {
            // The signal is emitted for any application whose icon was read, so other paths are
            // ignored.
            if (bundle.native() == m_app.url.native())
                updateIcon();
        });
    }
}

QString AppHeader::identityLine(const AppInfo& app) {
    QStringList parts;
    if (!app.version.isEmpty())
        parts.append(tr("Version %1").arg(app.version));
    // An application of another source is named by its source and its manager's name for it.
    const QString source = AppSources::sourceLabel(app);
    if (!source.isEmpty())
        parts.append(source);
    else if (!app.bundleID.isEmpty())
        parts.append(app.bundleID);
    return parts.join(QStringLiteral("  \u00B7  "));
}

void AppHeader::setApp(const AppInfo& app) {
    // m_app and m_identity must be set first, because the calls below read them.
    m_app = app;
    m_identity = identityLine(app);
    m_lastUsed->setText(Format::relative(app.lastUsed));
    elideName();
    elideIdentity();
    updateIcon();
}

QString AppHeader::nameText() const {
    return m_app.name;
}
QString AppHeader::shownName() const {
    return m_name->text();
}
QString AppHeader::nameToolTip() const {
    return m_name->toolTip();
}
QString AppHeader::identityText() const {
    return m_identity;
}
QString AppHeader::shownIdentity() const {
    return m_identityLine->text();
}
QString AppHeader::lastUsedText() const {
    return m_lastUsed->text();
}

void AppHeader::updateIcon() {
    const QIcon icon = m_icons ? m_icons->icon(m_app) : AppIcons::fallback();
    // At a pixel ratio of 2 the 56-point icon is requested as 112 device pixels, which keeps it
    // sharp.
    m_icon->setPixmap(icon.pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
}

void AppHeader::elideIdentity() {
    if (m_identityLine->hasFocus()) {
        // Setting the text again would drop the user's selection, and setApp() runs at every
        // redraw, so equal text is left alone.
        if (m_identityLine->text() != m_identity)
            m_identityLine->setText(m_identity);
        return;
    }
    // The clamp keeps a very narrow field from giving a negative width: 3 pixels yields 0, not -1.
    const int width = std::max(0, m_identityLine->width() - 4);
    m_identityLine->setText(m_identityLine->fontMetrics().elidedText(m_identity, Qt::ElideRight, width));
    // setText() leaves the cursor at the end; moving it back keeps the start of the line in view.
    m_identityLine->setCursorPosition(0);
    m_identityLine->setToolTip(m_identityLine->text() == m_identity ? QString() : m_identity);
}

void AppHeader::elideName() {
    // Shortens from the whole name, not the label's current text, so widening the header brings
    // letters back.
    m_name->setText(m_name->fontMetrics().elidedText(m_app.name, Qt::ElideRight, m_name->width()));
    m_name->setToolTip(m_name->text() == m_app.name ? QString() : m_app.name);
}

bool AppHeader::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_identityLine &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut || event->type() == QEvent::Resize))
        elideIdentity();
    if (watched == m_name && event->type() == QEvent::Resize)
        elideName();
    // The event is passed on, so the watched widgets still handle their own focus and resize.
    return QWidget::eventFilter(watched, event);
}

void AppHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    elideName();
    elideIdentity();
}
