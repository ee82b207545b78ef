#include "Reports.h"

#include <QList>

namespace Reports {

std::string padded(const QString& text, int width) {
    // Width counts characters (code points), not bytes or UTF-16 units.
    const QList<uint> codePoints = text.toUcs4();
    QString result = QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()),
                                       std::min<qsizetype>(codePoints.size(), width));
    for (qsizetype i = codePoints.size(); i < width; ++i)
        result.append(QLatin1Char(' '));
    return result.toStdString();
}

std::string notePart(const std::optional<QString>& note) {
    if (!note)
        return {};
    return "  (" + note->toStdString() + ")";
}

std::string pathBytes(const Path& path) {
    return path.native();
}

} // namespace Reports
