#include "Reports.h"

#include "Models.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <ostream>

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

void putPath(QJsonObject& object, const Path& path) {
    object.insert(QLatin1String("path"), displayPath(path));
    const std::string& bytes = path.native();
    // Qt's check is strict: overlong forms, encoded surrogates and values past U+10FFFF all fail it.
    if (!QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8()) {
        const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
        object.insert(QLatin1String("pathBytes"), QString::fromLatin1(raw.toBase64()));
    }
}

QJsonObject itemObject(const FoundFile& item, bool ticked) {
    QJsonObject object{
        {QLatin1String("size"), static_cast<qint64>(item.size)},
        {QLatin1String("group"), item.group},
        {QLatin1String("note"), item.note ? QJsonValue(*item.note) : QJsonValue(QJsonValue::Null)},
        {QLatin1String("ticked"), ticked},
    };
    putPath(object, item.url);
    return object;
}

void writeJson(std::ostream& out, const QJsonObject& document) {
    const QByteArray text = QJsonDocument(document).toJson(QJsonDocument::Indented);
    out.write(text.constData(), static_cast<std::streamsize>(text.size()));
}

} // namespace Reports
