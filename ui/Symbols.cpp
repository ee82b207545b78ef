/*
 * Turns a symbol name into a picture from the desktop's icon theme, painted in one colour. A name
 * leads through the table to a chain of theme names, and the first one the theme has supplies the
 * source icon. From there the paths split: icon() wraps the source in an engine that chooses its
 * colour at each drawing, while pixmap() paints a colour into one finished image. Label takes the
 * second path and repeats it when its palette changes. A name that does not resolve passes along
 * as a null icon or pixmap.
 */
#include "Symbols.h"

#include "Accessibility.h"
#include "Look.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <utility>

namespace Symbols {

namespace {

// Each symbol with the theme names that draw it, tried in order. Symbolic names first: they are
// monochrome and take a tint; the plain names cover themes without symbolic icons.
const QHash<QString, QStringList>& table() {
    // Built on the first call and shared by later ones. Two symbols may have the same chain, as
    // "lock" and "lock.fill" do, and then look alike.
    static const QHash<QString, QStringList> names{
        // sidebar and overview
        {QStringLiteral("gauge.with.needle"),
         {QStringLiteral("speedometer"), QStringLiteral("power-profile-performance-symbolic"),
          QStringLiteral("utilities-system-monitor")}},
        {QStringLiteral("square.grid.2x2"),
         {QStringLiteral("view-app-grid-symbolic"), QStringLiteral("view-grid-symbolic"), QStringLiteral("view-grid")}},
        {QStringLiteral("chevron.right"), {QStringLiteral("go-next-symbolic"), QStringLiteral("go-next")}},
        {QStringLiteral("chevron.down"), {QStringLiteral("go-down-symbolic"), QStringLiteral("go-down")}},
        {QStringLiteral("xmark.circle.fill"), {QStringLiteral("edit-clear-symbolic"), QStringLiteral("edit-clear")}},
        {QStringLiteral("lock.shield"), {QStringLiteral("security-high-symbolic"), QStringLiteral("security-high")}},
        // Disk Usage: disks side by side, so that it is not taken for App Caches' one drive.
        {QStringLiteral("externaldrive.connected.to.line.below"),
         {QStringLiteral("drive-multidisk-symbolic"), QStringLiteral("drive-multidisk"),
          QStringLiteral("drive-harddisk-symbolic")}},
        // categories
        {QStringLiteral("internaldrive"),
         {QStringLiteral("drive-harddisk-symbolic"), QStringLiteral("drive-harddisk")}},
        // A page with lines of text: Adwaita's plain text symbol is a blank page.
        {QStringLiteral("doc.text"),
         {QStringLiteral("x-office-document-symbolic"), QStringLiteral("text-x-generic-symbolic"),
          QStringLiteral("text-x-generic")}},
        {QStringLiteral("hammer"),
         {QStringLiteral("applications-engineering-symbolic"), QStringLiteral("applications-engineering"),
          QStringLiteral("system-run-symbolic")}},
        {QStringLiteral("puzzlepiece"),
         {QStringLiteral("application-x-addon-symbolic"), QStringLiteral("application-x-addon")}},
        {QStringLiteral("shippingbox"),
         {QStringLiteral("package-x-generic-symbolic"), QStringLiteral("package-x-generic")}},
        {QStringLiteral("arrow.down.circle"),
         {QStringLiteral("folder-download-symbolic"), QStringLiteral("folder-download")}},
        // Bars from the longest down: the largest files first. (The zip symbol draws a removable disk.)
        {QStringLiteral("doc.zipper"),
         {QStringLiteral("view-sort-descending-symbolic"), QStringLiteral("view-sort-descending"),
          QStringLiteral("application-x-archive")}},
        {QStringLiteral("iphone"),
         {QStringLiteral("phone-apple-iphone-symbolic"), QStringLiteral("phone-symbolic"), QStringLiteral("phone")}},
        {QStringLiteral("trash"), {QStringLiteral("user-trash-symbolic"), QStringLiteral("user-trash")}},
        {QStringLiteral("gearshape"),
         {QStringLiteral("preferences-system-symbolic"), QStringLiteral("applications-system-symbolic"),
          QStringLiteral("preferences-system")}},
        // status messages, banners, toolbar
        {QStringLiteral("lock"),
         {QStringLiteral("changes-prevent-symbolic"), QStringLiteral("system-lock-screen-symbolic"),
          QStringLiteral("changes-prevent")}},
        {QStringLiteral("lock.fill"),
         {QStringLiteral("changes-prevent-symbolic"), QStringLiteral("system-lock-screen-symbolic"),
          QStringLiteral("changes-prevent")}},
        {QStringLiteral("checkmark.circle"),
         {QStringLiteral("emblem-ok-symbolic"), QStringLiteral("object-select-symbolic"),
          QStringLiteral("emblem-default")}},
        {QStringLiteral("checkmark.circle.fill"),
         {QStringLiteral("emblem-ok-symbolic"), QStringLiteral("object-select-symbolic"),
          QStringLiteral("emblem-default")}},
        {QStringLiteral("exclamationmark.triangle.fill"),
         {QStringLiteral("dialog-warning-symbolic"), QStringLiteral("dialog-warning")}},
        {QStringLiteral("arrow.clockwise"), {QStringLiteral("view-refresh-symbolic"), QStringLiteral("view-refresh")}},
        // apps screen
        {QStringLiteral("magnifyingglass"), {QStringLiteral("edit-find-symbolic"), QStringLiteral("edit-find")}},
        {QStringLiteral("square.and.arrow.down"),
         {QStringLiteral("document-save-symbolic"), QStringLiteral("folder-download-symbolic"),
          QStringLiteral("document-save")}},
        {QStringLiteral("clock.badge.questionmark"),
         {QStringLiteral("alarm-symbolic"), QStringLiteral("task-due-symbolic"), QStringLiteral("appointment-soon")}},
    };
    return names;
}

// Replaces the colours of an image and keeps its shape. The image must not be null, since a
// painter cannot begin on one; both callers check first.
void paintOver(QPixmap& image, const QColor& colour) {
    QPainter painter(&image);
    // SourceIn multiplies the fill by the alpha already in the image: a clear pixel stays clear,
    // and a half-transparent black edge becomes a half-transparent edge in the new colour. The
    // default mode would fill the whole rectangle.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // rect() counts device pixels while the painter works in logical ones. At ratio 2 a 32-pixel
    // image is 16 units wide, so the fill reaches past the edge and is clipped.
    painter.fillRect(image.rect(), colour);
}

// Draws the theme's symbol in a colour of the application's palette, read when it is drawn: icons
// made once at start-up still follow a later change of theme.
class TintedEngine final : public QIconEngine {
public:
    TintedEngine(QIcon source, Tint tint)
        : m_source(std::move(source))
        , m_tint(tint) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // The rectangle is in logical units, so the target's ratio is needed for a sharp symbol:
        // 16 by 16 at ratio 2 asks the source for 32 by 32 pixels.
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        // The source is asked for its Normal look whatever the mode, so that no disabled or
        // selected effect of its own lies under the tint. The mode only decides the colour.
        QPixmap image = m_source.pixmap(size, scale, QIcon::Normal, state);
        if (!image.isNull())
            paintOver(image, colour(mode));
        return image;
    }

    // Tinting leaves the shape alone, so sizes come straight from the source.
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return m_source.actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return m_source.availableSizes(mode, state);
    }

    // The theme's name for the icon, such as "go-next-symbolic", not the symbol name the caller
    // asked for.
    QString iconName() override { return m_source.name(); }
    bool isNull() override { return m_source.isNull(); }
    QIconEngine* clone() const override { return new TintedEngine(m_source, m_tint); }
    // Names the kind of engine: the same for every symbol and tint.
    QString key() const override { return QStringLiteral("BrindlewickTinted"); }

private:
    // The mode is tested before the tint, so a disabled accent symbol takes the disabled text
    // colour. The tint matters only in the Normal and Active modes.
    QColor colour(QIcon::Mode mode) const {
        const QPalette palette = QGuiApplication::palette();
        if (mode == QIcon::Disabled)
            return palette.color(QPalette::Disabled, QPalette::WindowText);
        if (mode == QIcon::Selected)
            return palette.color(QPalette::Active, QPalette::HighlightedText);
        return m_tint == Tint::accent ? Look::symbolAccent(palette)
                                      : palette.color(QPalette::Active, QPalette::WindowText);
    }

    QIcon m_source;
    Tint m_tint;
};

} // namespace

QStringList themeNames(const QString& symbol) {
    return table().value(symbol);
}

QIcon themeIcon(const QString& symbol) {
    // The order of the chain decides: for "doc.text" in a theme that has only "text-x-generic",
    // two names fail and the third is used. An unknown symbol has an empty chain and skips the
    // loop.
    for (const QString& name : themeNames(symbol)) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return {};
}

// The theme name is settled here, once; only the colour is left to each drawing.
QIcon icon(const QString& symbol, Tint tint) {
    QIcon source = themeIcon(symbol);
    if (source.isNull())
        return {};
    // The QIcon takes ownership of the engine.
    return QIcon(new TintedEngine(std::move(source), tint));
}

QPixmap pixmap(const QString& symbol, int size, const QColor& tint, qreal devicePixelRatio) {
    const QIcon source = themeIcon(symbol);
    if (source.isNull())
        return {};
    // The size is logical: 40 at ratio 2 asks for 80 by 80 pixels.
    QPixmap image = source.pixmap(QSize(size, size), devicePixelRatio);
    if (tint.isValid() && !image.isNull())
        paintOver(image, tint);
    return image;
}

QColor named(const char* name) {
    // The system colours of the first platform, which read well on light and dark palettes.
    static const QHash<QString, QColor> colours{{QStringLiteral("green"), QColor(52, 199, 89)},
                                                {QStringLiteral("orange"), QColor(255, 149, 0)},
                                                {QStringLiteral("red"), QColor(255, 59, 48)}};
    // An unknown name gives an invalid colour, which pixmap() takes as a request to leave the
    // theme's colours.
    return colours.value(QString::fromLatin1(name));
}

// The colour function must not be empty, because drawing calls it, and whatever it refers to must
// live as long as the label.
Label::Label(QString symbol, int extent, std::function<QColor(const QPalette&)> colour, QWidget* parent)
    : QLabel(parent)
    , m_symbol(std::move(symbol))
    , m_extent(extent)
    , m_colour(std::move(colour)) {
    // The words beside a symbol say what it means.
    Accessibility::markDecorative(this);
    // The first image is made here, without waiting for a palette change.
    draw();
}

void Label::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        draw();
}

void Label::draw() {
    // The qualified name is needed because QLabel has a pixmap() of its own. The colour comes from
    // this widget's palette, not the application's, and an unresolved symbol leaves the label
    // blank.
    setPixmap(Symbols::pixmap(m_symbol, m_extent, m_colour(palette()), devicePixelRatioF()));
}

} // namespace Symbols
