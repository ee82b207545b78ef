#include "Language.h"

#include "base/Format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Language {

namespace {

// The translations are built into the program; a copy installed beside it (share/brindlewick/translations)
// is preferred, so that a corrected translation can be dropped in without rebuilding.
const QString kBuiltIn = QStringLiteral(":/i18n");

QString installedFolder() {
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../share/brindlewick/translations"));
}

// "de_DE.UTF-8@euro" is the language "de_DE": the encoding and the modifier say nothing about words.
QString languageOf(QString entry) {
    entry = entry.trimmed();
    if (const qsizetype at = entry.indexOf(QLatin1Char('@')); at >= 0)
        entry.truncate(at);
    if (const qsizetype dot = entry.indexOf(QLatin1Char('.')); dot >= 0)
        entry.truncate(dot);
    return entry.replace(QLatin1Char('-'), QLatin1Char('_'));
}

bool isEnglish(const QString& language) {
    return language == QLatin1String("C") || language == QLatin1String("POSIX") || language == QLatin1String("en") ||
           language.startsWith(QLatin1String("en_"));
}

} // namespace

QStringList shipped() {
    const QString prefix = QStringLiteral("brindlewick_");
    QStringList languages;
    for (const QString& file :
         QDir(kBuiltIn).entryList({prefix + QLatin1Char('*') + QStringLiteral(".qm")}, QDir::Files, QDir::Name))
        languages << file.mid(prefix.size()).chopped(3);
    return languages;
}

QStringList wanted(const std::function<QString(const char*)>& variable) {
    QStringList languages;
    for (const QString& entry : variable("LANGUAGE").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (const QString language = languageOf(entry); !language.isEmpty())
            languages << language;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const QString language = languageOf(variable(name)); !language.isEmpty()) {
            languages << language;
            break;
        }
    }
    return languages;
}

QString pick(const QStringList& wanted, const QStringList& shipped) {
    for (const QString& language : wanted) {
        if (isEnglish(language))
            return {};
        if (shipped.contains(language))
            return language;
        const QString base = language.section(QLatin1Char('_'), 0, 0);
        if (shipped.contains(base))
            return base;
    }
    return {};
}

bool load(QCoreApplication& app, const QString& language) {
    auto* own = new QTranslator(&app);
    const QString name = QStringLiteral("brindlewick_") + language;
    if (!(QFileInfo::exists(installedFolder() + QLatin1Char('/') + name + QStringLiteral(".qm")) &&
          own->load(name, installedFolder())) &&
        !own->load(name, kBuiltIn)) {
        delete own;
        return false;
    }
    // Qt's own words (OK, Cancel, the file dialog) where Qt's translations are installed.
    auto* qt = new QTranslator(&app);
    if (qt->load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    QCoreApplication::installTranslator(own);
    QLocale::setDefault(QLocale(language));
    // Dates and relative ages are written by ICU in the same language as the words around them.
    Format::setLanguage(language.toStdString());
    return true;
}

QString install(QCoreApplication& app) {
    const QString language = pick(wanted([](const char* name) { return qEnvironmentVariable(name); }), shipped());
    if (language.isEmpty() || !load(app, language))
        return {};
    return language;
}

} // namespace Language
