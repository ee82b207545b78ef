/*
 * Turns the raw bytes of a desktop entry into a table of keys, and an Exec value into the program
 * it starts. The two steps undo different layers of escaping, so an Exec value goes through read()
 * first and its result through program(). Nothing is kept between calls, and malformed input gives
 * a missing key or an empty string, not an error.
 */
#include "apps/linux/AppImageEntry.h"

#include <optional>

namespace AppImageEntry {
namespace {

// A value's escapes as the desktop entry format defines them; an unknown one stays as written.
QString unescaped(const QString& value) {
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash that ends the value has no partner and is kept, which also keeps the ++i
        // below within the string.
        if (c != u'\\' || i + 1 == value.size()) {
            result += c;
            continue;
        }
        switch (value[++i].unicode()) {
        case 's':
            result += u' ';
            break;
        case 'n':
            result += u'\n';
            break;
        case 't':
            result += u'\t';
            break;
        case 'r':
            result += u'\r';
            break;
        case '\\':
            result += u'\\';
            break;
        default:
            result += c;
            result += value[i];
            break;
        }
    }
    return result;
}

// The words of an Exec value, at most `limit` of them; none when a quote is left open.
std::optional<QStringList> words(const QString& exec, qsizetype limit) {
    QStringList result;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < exec.size() && QStringView(u"\"`$\\").contains(exec[i + 1]))
                word += exec[++i];
            else if (c == u'"')
                quoted = false;
            else
                word += c;
        } else if (c == u'"') {
            quoted = true;
            // Set by the quote itself, so that "" counts as a word though it adds no characters.
            inWord = true;
        } else if (c == u' ' || c == u'\t') {
            if (inWord) {
                result.append(word);
                // The rest is not scanned, so a quote left open beyond the limit goes unnoticed.
                if (result.size() == limit)
                    return result;
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        result.append(word);
    return result;
}

} // namespace

QHash<QString, QString> read(const QByteArray& bytes) {
    QHash<QString, QString> keys;
    bool inMainGroup = false;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Skips a line without "=" (-1) as well as one with an empty key (0).
        if (!inMainGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // Localised values ("Name[de]") are left to the unlocalised one.
        if (key.contains(u'[') || keys.contains(key))
            continue;
        // Only the first "=" splits, so "Exec=env A=1 app" keeps "env A=1 app" whole. Trimming
        // comes before unescaping, so a blank written as \s at either end survives.
        keys.insert(key, unescaped(line.mid(equals + 1).trimmed()));
    }
    return keys;
}

QString program(const QString& exec) {
    // An `env` prefix sets variables and takes options before the program; a few words are enough.
    const std::optional<QStringList> all = words(exec, 32);
    if (!all || all->isEmpty())
        return QString();
    qsizetype first = 0;
    if (all->at(0) == u"env" || all->at(0).endsWith(u"/env")) {
        first = 1;
        // For "env -i A=1 /opt/x %U" this stops at index 3, "/opt/x"; if nothing follows the
        // prefix, the result is empty.
        while (first < all->size() && (all->at(first).contains(u'=') || all->at(first).startsWith(u'-')))
            ++first;
    }
    return first < all->size() ? all->at(first) : QString();
}

} // namespace AppImageEntry
