/*
 * Turns paths, text and dates into the forms the reports print, and reads paths back from JSON.
 * Text output rests on `escaped`, which steps through the bytes by the lengths `utf8Length` finds.
 * In JSON, `putPathAs` and `pathFrom` are counterparts: a path that is not valid UTF-8 travels as
 * base64 beside its readable text. `writeReport` adds the common fields and passes the document to
 * `writeJson`.
 */
#include "Reports.h"

#include "base/Models.h"
#include "fs/Paths.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSysInfo>

#include <chrono>
#include <cstdlib>
#include <ostream>

namespace Reports {

namespace {

// The length of the valid UTF-8 sequence that starts the bytes, or 0 when they do not start with one.
// As strict as Qt's check in putPath: no overlong forms, no encoded surrogates, nothing past U+10FFFF.
std::size_t utf8Length(std::string_view bytes) {
    // There is no bounds check here, so `bytes` must not be empty: `byte(0)` is read at once.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80; // the second byte's range, which rules out the overlong and the surrogates
    unsigned char high = 0xbf;
    // Leads 0xc0 and 0xc1 could only start overlong forms, so they end in the last branch, as do
    // stray continuation bytes (0x80 to 0xbf).
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        // E0 80 80 fails because 0x80 is below 0xa0 (overlong), and ED A0 80 because 0xa0 is above
        // 0x9f (it would encode the surrogate U+D800).
        if (lead == 0xe0)
            low = 0xa0;
        else if (lead == 0xed)
            high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        else if (lead == 0xf4)
            high = 0x8f;
    } else {
        return 0;
    }
    // The size test must come first: it keeps `byte(1)` and the loop below from reading past the
    // end of a sequence cut short.
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xbf)
            return 0;
    }
    return length;
}

void appendEscape(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\x";
    // The high half comes first: 0x1b gives "1", then "b".
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
}

} // namespace

std::string escaped(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // Every pass removes at least one byte, so the loop ends on any input.
    while (!bytes.empty()) {
        const auto lead = static_cast<unsigned char>(bytes.front());
        const std::size_t length = utf8Length(bytes);
        if (length == 0) {
            appendEscape(out, lead);
            // Only the offending byte is dropped, so that valid text right behind it survives: E2
            // 41 comes out as "\xe2A".
            bytes.remove_prefix(1);
            continue;
        }
        // C2 85 is a control character and becomes "\xc2\x85", while C2 A0 is past the range and
        // is copied unchanged.
        const bool c1 = length == 2 && lead == 0xc2 && static_cast<unsigned char>(bytes[1]) <= 0x9f;
        if (lead < 0x20 || lead == 0x7f || c1) {
            for (std::size_t i = 0; i < length; ++i)
                appendEscape(out, static_cast<unsigned char>(bytes[i]));
        } else if (lead == '\\') {
            out += "\\\\";
        } else {
            out.append(bytes.substr(0, length));
        }
        bytes.remove_prefix(length);
    }
    return out;
}

std::string escaped(const QString& text) {
    // The array needs a name of its own, because the view passed on points into it.
    const QByteArray bytes = text.toUtf8();
    return escaped(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

std::string padded(const QString& text, int width) {
    // Width counts characters (code points) as written, escapes included, not bytes or UTF-16 units.
    const QList<uint> codePoints = QString::fromStdString(escaped(text)).toUcs4();
    // Escaping has already happened, so an ESC byte counts as the four characters "\x1b" here. The
    // minimum keeps the read inside the list when the text is shorter than `width`.
    QString result = QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()),
                                       std::min<qsizetype>(codePoints.size(), width));
    for (qsizetype i = codePoints.size(); i < width; ++i)
        result.append(QLatin1Char(' '));
    return result.toStdString();
}

std::string notePart(const std::optional<QString>& note) {
    if (!note)
        return {};
    return "  (" + escaped(*note) + ")";
}

std::string pathText(const Path& path) {
    return escaped(path.native());
}

void putPath(QJsonObject& object, const Path& path) {
    putPathAs(object, QStringLiteral("path"), path);
}

void putPathAs(QJsonObject& object, const QString& key, const Path& path) {
    // This text can be lossy, which is why the raw bytes are checked separately below.
    object.insert(key, displayPath(path));
    const std::string& bytes = path.native();
    // Qt's check is strict: overlong forms, encoded surrogates and values past U+10FFFF all fail it.
    if (!QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8()) {
        const QByteArray raw(bytes.data(), static_cast<qsizetype>(bytes.size()));
        // With the key "trashed" the field is "trashedBytes". Base64 is plain ASCII, so Latin-1
        // carries it unchanged.
        object.insert(key + QLatin1String("Bytes"), QString::fromLatin1(raw.toBase64()));
    }
}

std::optional<Path> pathFrom(const QJsonObject& object, const QString& key) {
    // The bytes field is tried first, since the text beside it may hold replacement characters and
    // name no real file.
    const QJsonValue bytes = object.value(key + QLatin1String("Bytes"));
    if (bytes.isString()) {
        const auto decoded =
            QByteArray::fromBase64Encoding(bytes.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // A bytes field that is broken or empty gives no path at all; falling back to the text
        // could name a different file.
        if (!decoded || decoded.decoded.isEmpty())
            return std::nullopt;
        return Path(decoded.decoded.toStdString());
    }
    const QJsonValue text = object.value(key);
    if (!text.isString() || text.toString().isEmpty())
        return std::nullopt;
    const QByteArray utf8 = text.toString().toUtf8();
    return Path(utf8.toStdString());
}

QString isoDate(Date date) {
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(milliseconds);
    // Written out by hand: Qt writes UTC as "Z" and a local time without any offset.
    const int offset = local.offsetFromUtc();
    // The sign is written separately, so hours and minutes are taken from the absolute value: an
    // offset of -12600 seconds is 210 minutes, written "-03:30".
    const int minutes = std::abs(offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void writeReport(std::ostream& out, QJsonObject document) {
    // `document` is the function's own copy, so the caller's object stays as it was. Inserting
    // replaces a field of the same name, so the values set here win.
    document.insert(QLatin1String("schema"), kSchema);
    document.insert(QLatin1String("time"), isoDate(std::chrono::system_clock::now()));
    putPathAs(document, QStringLiteral("home"), FileSystem::home());
    document.insert(QLatin1String("host"), QSysInfo::machineHostName());
    writeJson(out, document);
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
    // Writing by length sends the bytes exactly as they are, whatever width or fill the stream has
    // set.
    out.write(text.constData(), static_cast<std::streamsize>(text.size()));
}

} // namespace Reports
