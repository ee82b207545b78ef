#pragma once

#include "Look.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <map>
#include <vector>

// Contrast as drawn: measured on the pixels of a picture of a widget, the way a reader sees it.
namespace DrawnContrast {

// The commonest colour of the area: what a text or symbol there stands on.
inline QColor commonest(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    }
    if (counts.empty())
        return {};
    return QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                      return a.second < b.second;
                  })->first);
}

// Every colour of the area, once: the shades of a ground that is a gradient.
inline std::vector<QColor> colours(const QImage& image, const QRect& area) {
    std::vector<QRgb> found;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            found.push_back(image.pixel(x, y) | 0xff000000u);
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return {found.begin(), found.end()};
}

// The shades of a button's face: two rows just inside its frame at the top and at the bottom, which
// styles shade between, and where no text reaches.
inline std::vector<QColor> faces(const QImage& image, const QRect& button) {
    const QRect inner = button.adjusted(4, 2, -4, -2);
    std::vector<QColor> found = colours(image, QRect(inner.left(), inner.top(), inner.width(), 2));
    for (const QColor& colour : colours(image, QRect(inner.left(), inner.bottom() - 1, inner.width(), 2)))
        found.push_back(colour);
    return found;
}

// The contrast of the ink in the area against the least favourable of its grounds: the ink is the
// pixel that stands out most (antialiased edges only lower what is measured), taken against each
// shade the ground has.
inline double ink(const QImage& image, const QRect& area, const std::vector<QColor>& grounds) {
    double best = 1;
    std::vector<QRgb> seen;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y) | 0xff000000u;
            if (std::find(seen.begin(), seen.end(), pixel) != seen.end())
                continue;
            seen.push_back(pixel);
            double worst = 21;
            for (const QColor& ground : grounds)
                worst = std::min(worst, Look::contrast(QColor(pixel), ground));
            best = std::max(best, worst);
        }
    }
    return best;
}

inline double ink(const QImage& image, const QRect& area, const QColor& ground) {
    return ink(image, area, std::vector<QColor>{ground});
}

} // namespace DrawnContrast
