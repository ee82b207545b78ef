#include "Look.h"

#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace Look {

namespace {
// Relative luminance of a colour in sRGB.
double luminance(const QColor& colour) {
    const auto linear = [](float channel) {
        const double c = channel;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

QColor blend(const QColor& from, const QColor& to, double share) {
    const auto mix = [share](float a, float b) { return static_cast<float>(a + (b - a) * share); };
    const QColor x = from.toRgb();
    const QColor y = to.toRgb();
    return QColor::fromRgbF(mix(x.redF(), y.redF()), mix(x.greenF(), y.greenF()), mix(x.blueF(), y.blueF()));
}

// The margin over a least contrast that covers the rounding of drawn colours.
constexpr double kMargin = 0.2;

// A faint colour of the palette as it is drawn (a translucent one over the window), moved towards
// the text colour only as far as it needs to keep `least` against both grounds texts stand on.
QColor legible(const QPalette& palette, const QColor& faint, double least) {
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const QColor drawn = blend(window, QColor(faint.rgb()), faint.alphaF());
    const auto worst = [&](const QColor& colour) { return std::min(contrast(colour, window), contrast(colour, base)); };
    // Counted in whole steps of 5 %, so that no rounding adds a step.
    for (int step = 0; step < 20; ++step) {
        const QColor candidate = blend(drawn, text, step * 0.05);
        if (worst(candidate) >= least + kMargin)
            return candidate;
    }
    return text;
}
} // namespace

QColor accent(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Highlight);
}

QColor symbolAccent(const QPalette& palette) {
    return legible(palette, accent(palette), minimumSymbolContrast);
}

void makeSelectionLegible(QPalette& palette) {
    // A wider margin: a light text on a dark fill is drawn thinner, its antialiased strokes seldom
    // reaching the full colour.
    const double wanted = minimumContrast + 5 * kMargin;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor fill = palette.color(group, QPalette::Highlight);
        const QColor text = palette.color(group, QPalette::HighlightedText);
        const QColor away = luminance(text) > luminance(fill) ? QColor(Qt::black) : QColor(Qt::white);
        for (int step = 0; step <= 16; ++step) {
            const QColor candidate = blend(fill, away, step * 0.05);
            if (contrast(text, candidate) >= wanted || step == 16) {
                if (candidate != fill)
                    palette.setColor(group, QPalette::Highlight, candidate);
                break;
            }
        }
    }
}

QColor secondary(const QPalette& palette) {
    // With a wider margin: secondary texts are the small ones, whose thin antialiased strokes seldom
    // reach the full colour.
    return legible(palette, palette.color(QPalette::Active, QPalette::PlaceholderText), minimumContrast + 4 * kMargin);
}

QColor tertiary(const QPalette& palette) {
    return legible(palette, palette.color(QPalette::Disabled, QPalette::Text), minimumSymbolContrast);
}

QColor quaternaryFill(const QPalette& palette) {
    QColor fill = palette.color(QPalette::Active, QPalette::Text);
    fill.setAlphaF(0.10);
    return fill;
}

QFont font(TextStyle style, const QFont& base, QFont::Weight weight) {
    qreal points = 13;
    switch (style) {
    case TextStyle::body:
        points = 13;
        break;
    case TextStyle::caption:
        points = 10;
        break;
    case TextStyle::callout:
        points = 12;
        break;
    case TextStyle::title3:
        points = 15;
        break;
    case TextStyle::title2:
        points = 17;
        break;
    }
    QFont result = base;
    const qreal basePoints = base.pointSizeF() > 0 ? base.pointSizeF() : 10;
    result.setPointSizeF(basePoints * points / 13.0);
    result.setWeight(weight);
    return result;
}

namespace {

// A label that remembers the heights it worked out. A layout asks a word-wrapped label for its height
// at the same few widths hundreds of times while a window first settles, and each answer lays the
// text out afresh; the answers only change with the text, the font or the style.
class MeasuredLabel final : public QLabel {
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override {
        forgetIfTextChanged();
        for (const auto& [knownWidth, height] : m_heights) {
            if (knownWidth == width)
                return height;
        }
        const int height = QLabel::heightForWidth(width);
        m_heights[m_next] = {width, height};
        m_next = (m_next + 1) % m_heights.size();
        return height;
    }
    QSize minimumSizeHint() const override {
        forgetIfTextChanged();
        if (!m_minimum.isValid())
            m_minimum = QLabel::minimumSizeHint();
        return m_minimum;
    }

protected:
    bool event(QEvent* event) override {
        switch (event->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::ContentsRectChange:
        case QEvent::LayoutDirectionChange:
            forget();
            break;
        default:
            break;
        }
        return QLabel::event(event);
    }

private:
    void forgetIfTextChanged() const {
        if (text() != m_measuredText || wordWrap() != m_measuredWrap) {
            forget();
            m_measuredText = text();
            m_measuredWrap = wordWrap();
        }
    }
    void forget() const {
        m_heights.fill({-1, 0});
        m_minimum = QSize();
    }

    mutable std::array<std::pair<int, int>, 4> m_heights{{{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}};
    mutable std::size_t m_next = 0;
    mutable QSize m_minimum;
    mutable QString m_measuredText;
    mutable bool m_measuredWrap = false;
};

} // namespace

void recolour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    // A label draws in its parent's text role: the button text inside a button, the window text elsewhere.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void makeSecondary(QWidget* widget) {
    recolour(widget, secondary(widget->palette()));
}

void makeTertiary(QWidget* widget) {
    recolour(widget, tertiary(widget->palette()));
}

QLabel* label(const QString& text, TextStyle style, QFont::Weight weight, QWidget* parent) {
    auto* result = new MeasuredLabel(text, parent);
    result->setFont(font(style, result->font(), weight));
    result->setTextFormat(Qt::PlainText);
    return result;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Mid));
    line->setPalette(palette);
    return line;
}

double contrast(const QColor& a, const QColor& b) {
    const double x = luminance(a);
    const double y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

namespace {
// The colours the button's style paints its face in (a focus frame over it too) when filled with `fill`: at rest, under
// the pointer, pressed and with the focus. Styles shade the palette's colour (Fusion lightens and pales it into a
// gradient), so only what they draw tells what a text stands on.
std::vector<QRgb> drawnFaces(const QPushButton* button, QPalette palette, const QColor& fill) {
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Button, fill);
    QStyleOptionButton option;
    option.initFrom(button);
    option.palette = palette;
    option.rect = QRect(0, 0, 96, 32);
    option.text.clear();
    option.icon = QIcon();
    QImage image(option.rect.size(), QImage::Format_RGB32);
    std::vector<QRgb> colours;
    const QStyle::State shown = QStyle::State_Enabled | QStyle::State_Active;
    const QStyle::State focused =
        shown | QStyle::State_Raised | QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    // A button that may be the default becomes it while it has the focus, which some styles tint.
    const auto plain = QStyleOptionButton::ButtonFeatures(QStyleOptionButton::AutoDefaultButton);
    const auto asDefault = plain | QStyleOptionButton::DefaultButton;
    for (const auto& [state, features] : {std::pair{shown | QStyle::State_Raised, plain},
                                          std::pair{shown | QStyle::State_Raised | QStyle::State_MouseOver, plain},
                                          std::pair{shown | QStyle::State_Sunken, plain}, std::pair{focused, asDefault},
                                          std::pair{focused | QStyle::State_MouseOver, asDefault}}) {
        option.features = features;
        image.fill(palette.color(QPalette::Active, QPalette::Window));
        option.state = state;
        {
            QPainter painter(&image);
            button->style()->drawControl(QStyle::CE_PushButton, &option, &painter, button);
        }
        // Inside the frame, a focus ring's inner edge included.
        for (int y = 2; y < image.height() - 2; ++y) {
            for (int x = 4; x < image.width() - 4; ++x)
                colours.push_back(image.pixel(x, y));
        }
    }
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    return colours;
}

double worstOn(const QColor& text, const std::vector<QRgb>& faces) {
    double worst = 21;
    for (const QRgb face : faces)
        worst = std::min(worst, contrast(text, QColor(face)));
    return worst;
}
} // namespace

void makeProminent(QPushButton* button, const QColor& fill) {
    QPalette palette = button->palette();
    const QColor plainFill = palette.color(QPalette::Active, QPalette::Button);
    const QColor plainText = palette.color(QPalette::Active, QPalette::ButtonText);
    const double wanted = minimumContrast + kMargin;

    // The selection's text colour on the fill, the fill deepened (or paled, under a dark text) in
    // steps of 5 % until the text holds on every face the style draws; black or white only when
    // the palette's text colour cannot hold on any shade of the fill.
    QColor face = fill;
    QColor text = palette.color(QPalette::Active, QPalette::HighlightedText);
    bool found = false;
    for (const QColor& candidateText : {text, QColor(Qt::white), QColor(Qt::black)}) {
        const QColor away = luminance(candidateText) > luminance(fill) ? QColor(Qt::black) : QColor(Qt::white);
        for (int step = 0; step <= 16 && !found; ++step) {
            const QColor candidate = blend(fill, away, step * 0.05);
            if (worstOn(candidateText, drawnFaces(button, palette, candidate)) >= wanted) {
                face = candidate;
                text = candidateText;
                found = true;
            }
        }
        if (found)
            break;
    }
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, face);
        palette.setColor(group, QPalette::ButtonText, text);
    }
    // Disabled: the plain button colour, with the plain text faded towards it only as far as it
    // stays legible. Styles shade a fill before drawing it (Fusion lightens a dark one by about a
    // third), so the text must hold against a band around the colour, not only the colour itself.
    const auto worst = [&plainFill](const QColor& candidate) {
        return std::min({contrast(candidate, plainFill), contrast(candidate, plainFill.lighter(150)),
                         contrast(candidate, plainFill.darker(110))});
    };
    // A desktop palette whose own button text is too faint starts from black or white instead.
    QColor dimmed = plainText;
    if (worst(dimmed) < wanted)
        dimmed = worst(Qt::black) > worst(Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
    // From 60 % of the text colour down in steps of 5 %, counted in whole steps so that no rounding
    // adds a step.
    for (int step = 12; step > 0; --step) {
        const QColor candidate = blend(dimmed, plainFill, step * 0.05);
        if (worst(candidate) >= wanted) {
            dimmed = candidate;
            break;
        }
    }
    palette.setColor(QPalette::Disabled, QPalette::Button, plainFill);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, dimmed);
    button->setPalette(palette);
    button->setAutoFillBackground(false);
}

} // namespace Look
