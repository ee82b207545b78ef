/*
 * Checks the translations from the catalog files up to the finished window. A small reader turns a
 * .ts file into messages, which serve twice: to compare the committed catalog with a freshly
 * updated copy, and to learn which words a German window may share with the English one. The
 * choice of language is tested on an invented environment, and the headless reports by running the
 * program as a separate process. The window test collects the texts of each screen in English,
 * loads German into the same process, collects them again and looks for texts that stayed the
 * same.
 */
#include "BrindlewickApp.h"
#include "ContentView.h"
#include "HomeFixture.h"
#include "Language.h"
#include "Navigation.h"
#include "Process.h"
#include "Sandbox.h"
#include "Settle.h"
#include "Sidebar.h"
#include "UiTest.h"
#include "base/Models.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>
#include <QXmlStreamReader>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

namespace {

// One message of a catalog as lupdate writes it.
struct Message {
    QString context;
    QString source;
    QString comment;
    QString type;             // "unfinished", "vanished", "obsolete" or empty for a finished translation
    QStringList translations; // one, or one per plural form
    bool numerus = false;
};

// A catalog's messages; a plural message ends at its </translation>, after its forms.
std::vector<Message> readCatalog(const QString& path) {
    std::vector<Message> messages;
    QFile file(path);
    // A file that cannot be opened gives an empty list and no error, so a caller that depends on
    // the content has to check for that itself.
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    // The context's name comes once, ahead of its messages, so it is remembered here and copied
    // into each message that follows.
    QString context;
    Message message;
    bool inTranslation = false;
    // atEnd() also becomes true on an XML error, so a damaged catalog gives the messages read up
    // to that point.
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView name = xml.name();
        // Only plural messages finish here. For the others readElementText() has already consumed
        // the closing tag, and the flag is not set.
        if (xml.isEndElement() && name == u"translation" && inTranslation) {
            inTranslation = false;
            messages.push_back(message);
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (name == u"name") {
            context = xml.readElementText();
        } else if (name == u"message") {
            // Starts from a fresh message, so that no comment, type or translation is carried over
            // from the one before.
            message = Message{context, {}, {},
                              {},      {}, xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes")};
        } else if (name == u"source") {
            message.source = xml.readElementText();
        } else if (name == u"comment") {
            message.comment = xml.readElementText();
        } else if (name == u"translation") {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            if (message.numerus) {
                // The text of a plural sits in child elements, where readElementText() would
                // report an error. The message therefore stays open, collects its forms and is
                // stored at the closing tag.
                inTranslation = true;
            } else {
                message.translations << xml.readElementText();
                messages.push_back(message);
            }
        } else if (name == u"numerusform") {
            message.translations << xml.readElementText();
        }
    }
    return messages;
}

// Identifies a message by context, source and comment together. The separator keeps the parts from
// running into each other: "ab" with "c" and "a" with "bc" give different keys. The list of
// problems further down splits at the same character to print a key.
QString keyOf(const Message& message) {
    return message.context + QLatin1Char('\x1f') + message.source + QLatin1Char('\x1f') + message.comment;
}

QString sourceDir() {
    return QStringLiteral(BRINDLEWICK_SOURCE_DIR);
}

QString catalogPath(const QString& language) {
    // For "de" this gives translations/brindlewick_de.ts below the source folder.
    return sourceDir() + QStringLiteral("/translations/brindlewick_") + language + QStringLiteral(".ts");
}

// The placeholders a text uses (%1 to %99, %n), each once.
QSet<QString> placeholders(const QString& text) {
    // The two digits are matched greedily, so "%12" is one placeholder and not "%1" followed by a
    // 2. For "%1 of %2" the result is the set of "%1" and "%2", and because it is a set, a
    // translation may put them in another order.
    static const QRegularExpression pattern(QStringLiteral("%(n|\\d{1,2})"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text))
        found.insert(match.captured());
    return found;
}

// The words of a text as the English check counts them: runs of three or more ASCII letters, once the
// markup and the mnemonic ampersands are gone.
QSet<QString> wordsOf(const QString& text) {
    // Letters outside ASCII split a word: "Übersicht" counts as "bersicht", and "für" gives
    // nothing. That does no harm as long as both sides of a comparison go through this function.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
    // Only a text with a "<" is read as HTML, so the ampersand of a plain button text is left for
    // the next step, which joins "S&ave" into "save".
    QString plain = text.contains(QLatin1Char('<')) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    plain.remove(QLatin1Char('&'));
    QSet<QString> words;
    for (const QRegularExpressionMatch& match : word.globalMatch(plain))
        words.insert(match.captured().toLower());
    return words;
}

} // namespace

// The shipped catalogs are complete and current, the program picks the desktop's language, and the
// window shows no English where a translation is loaded, while the headless reports stay English.
class TestTranslations final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { UiTest::useIconTheme(); }

    void shippedLanguages();
    void catalogIsCompleteAndCurrent_data();
    void catalogIsCompleteAndCurrent();
    void languageFollowsTheDesktop_data();
    void languageFollowsTheDesktop();
    void headlessReportsStayEnglish_data();
    void headlessReportsStayEnglish();
    // Last: it loads the German translation into this process.
    void germanWindowShowsNoEnglish();

private:
    // Reads the window as it is at the moment of the call, so the caller has to let pending work
    // finish first.
    QStringList windowTexts(BrindlewickApp& window);
    QSet<QString> visitEveryScreen();
};

void TestTranslations::shippedLanguages() {
    // What is built into the program is what the catalogs in the source say.
    QStringList catalogs;
    // Cuts the language out of each file name: "brindlewick_pt_BR.ts" loses its first 12
    // characters and its last 3, which leaves "pt_BR".
    for (const QString& file :
         QDir(sourceDir() + QStringLiteral("/translations")).entryList({QStringLiteral("brindlewick_*.ts")}))
        catalogs << file.mid(QStringLiteral("brindlewick_").size()).chopped(3);
    catalogs.sort();
    QStringList shipped = Language::shipped();
    shipped.sort();
    QCOMPARE(shipped, catalogs);
    // The comparison above would still hold if a language vanished from both the sources and the
    // program. Naming these four catches that.
    for (const char* language : {"de", "es", "fr", "pt_BR"})
        QVERIFY2(shipped.contains(QLatin1String(language)), language);
}

void TestTranslations::catalogIsCompleteAndCurrent_data() {
    QTest::addColumn<QString>("language");
    // A fixed list: a further catalog is checked for completeness only once its language is added
    // here.
    for (const char* language : {"de", "es", "fr", "pt_BR"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

void TestTranslations::catalogIsCompleteAndCurrent() {
    QFETCH(QString, language);
    const std::vector<Message> committed = readCatalog(catalogPath(language));
    // An unreadable catalog would otherwise show up as a long list of missing messages.
    QVERIFY(!committed.empty());

    // The update `make translations` runs, made on a copy: every text of the code is in the copy, and
    // one the catalog lacks comes in unfinished.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("copy.ts"));
    QVERIFY(QFile::copy(catalogPath(language), copy));
    // QFile::copy() also copies the permissions, so the copy of a write-protected source file
    // could not be updated without this.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    // Runs in the source folder because core, stores and ui are relative paths. With -no-obsolete,
    // messages whose text has left the code are dropped from the copy, and that is how they are
    // noticed below.
    const ProcessRun update = runProcess(QStringLiteral(BRINDLEWICK_LUPDATE),
                                         {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"),
                                          QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("core"),
                                          QStringLiteral("stores"), QStringLiteral("ui"), QStringLiteral("-ts"), copy},
                                         QProcessEnvironment::systemEnvironment(), sourceDir(), 300000);
    QVERIFY2(update.exitCode == 0, update.err.constData());
    const std::vector<Message> current = readCatalog(copy);

    // Problems are collected and reported together at the end, so one run shows everything there
    // is to correct.
    QStringList problems;
    QSet<QString> committedKeys;
    for (const Message& message : committed)
        committedKeys.insert(keyOf(message));
    QSet<QString> currentKeys;
    for (const Message& message : current) {
        currentKeys.insert(keyOf(message));
        const QString where = message.context + QStringLiteral(": ") + message.source;
        // The updated copy holds each text found in the code, so a key unknown to the committed
        // catalog means that the catalog is behind the code.
        if (!committedKeys.contains(keyOf(message)))
            problems << QStringLiteral("not in the catalog (run make translations): ") + where;
        // A finished translation has no type, so an unfinished one shows up here even if some text
        // was filled in.
        if (!message.type.isEmpty())
            problems << message.type + QStringLiteral(": ") + where;
        if (message.translations.isEmpty())
            problems << QStringLiteral("no translation: ") + where;
        for (const QString& translation : message.translations) {
            if (translation.trimmed().isEmpty()) {
                problems << QStringLiteral("empty translation: ") + where;
                // An empty translation has been reported already. Going on would list its missing
                // placeholders as a second problem.
                continue;
            }
            // A lost %1 would make the window warn and drop a value; a lost %n, the count.
            QSet<QString> wanted = placeholders(message.source);
            // For "%n files" the first form may read "One file", while the later forms still need
            // %n. A language with a single form uses it for all numbers, so there %n stays
            // required.
            if (message.numerus && message.translations.size() > 1 && translation == message.translations.first())
                wanted.remove(QStringLiteral("%n")); // a singular form may spell the one out
            // Asks whether the translation holds at least the placeholders of the source: "%1 of
            // %2" translated with %1 alone is reported.
            if (!placeholders(translation).contains(wanted))
                problems << QStringLiteral("placeholders differ: ") + where + QStringLiteral(" -> ") + translation;
        }
    }
    // What is left after the subtraction are keys that the update dropped from the copy.
    for (const QString& key : committedKeys - currentKeys)
        problems << QStringLiteral("no longer in the code (run make translations): ") +
                        key.split(QLatin1Char('\x1f')).join(QStringLiteral(": "));
    // The size comparison that follows adds something the key sets cannot show: a message present
    // twice leaves the set unchanged but not the count.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // The update changed nothing the catalog says.
    QCOMPARE(current.size(), committed.size());
}

void TestTranslations::languageFollowsTheDesktop_data() {
    QTest::addColumn<QString>("language");   // LANGUAGE
    QTest::addColumn<QString>("lcAll");      // LC_ALL
    QTest::addColumn<QString>("lcMessages"); // LC_MESSAGES
    QTest::addColumn<QString>("lang");       // LANG
    QTest::addColumn<QString>("expected");   // the translation picked, "" for English
    QTest::newRow("LANGUAGE list, first wins") << "de:fr"
                                               << ""
                                               << ""
                                               << "en_US.UTF-8"
                                               << "de";
    // Relies on there being no Swedish catalog, as does the later row with "sv" alone. If one is
    // shipped, both rows need another language.
    QTest::newRow("LANGUAGE list, first has none") << "sv:fr:de"
                                                   << ""
                                                   << ""
                                                   << "en_US.UTF-8"
                                                   << "fr";
    QTest::newRow("LANGUAGE before LANG") << "es"
                                          << ""
                                          << ""
                                          << "de_DE.UTF-8"
                                          << "es";
    QTest::newRow("LANGUAGE naming none falls to LANG") << "sv"
                                                        << ""
                                                        << ""
                                                        << "de_DE.UTF-8"
                                                        << "de";
    // English needs no catalog, so reaching it ends the search with an empty result. German,
    // though listed next and set in LANG, must not be picked.
    QTest::newRow("English first in LANGUAGE") << "en_GB:de"
                                               << ""
                                               << ""
                                               << "de_DE.UTF-8"
                                               << "";
    QTest::newRow("LC_ALL before LC_MESSAGES and LANG") << ""
                                                        << "fr_FR.UTF-8"
                                                        << "de_DE.UTF-8"
                                                        << "es_ES.UTF-8"
                                                        << "fr";
    QTest::newRow("LC_MESSAGES before LANG") << ""
                                             << ""
                                             << "es_MX.UTF-8"
                                             << "de_DE.UTF-8"
                                             << "es";
    QTest::newRow("LANG alone") << ""
                                << ""
                                << ""
                                << "pt_BR.UTF-8"
                                << "pt_BR";
    // The encoding and the part after "@" are ignored, and as there is no catalog for de_AT, the
    // plain "de" is used.
    QTest::newRow("region falls to its language") << ""
                                                  << ""
                                                  << ""
                                                  << "de_AT.UTF-8@euro"
                                                  << "de";
    // The region may be dropped but not exchanged: pt_PT may fall back to "pt", which is not
    // shipped, but never to pt_BR.
    QTest::newRow("Portugal is not Brazil") << ""
                                            << ""
                                            << ""
                                            << "pt_PT.UTF-8"
                                            << "";
    // LC_ALL comes before LANG, and the C locale stands for untranslated English, so the German in
    // LANG has no effect.
    QTest::newRow("C locale") << ""
                              << "C.UTF-8"
                              << ""
                              << "de_DE.UTF-8"
                              << "";
    QTest::newRow("POSIX") << ""
                           << ""
                           << ""
                           << "POSIX"
                           << "";
    QTest::newRow("nothing set") << ""
                                 << ""
                                 << ""
                                 << ""
                                 << "";
    // Empty entries are skipped and do not end the search. With the other variables empty too, the
    // "fr" in the middle still wins.
    QTest::newRow("empty LANGUAGE entries") << "::fr:"
                                            << ""
                                            << ""
                                            << ""
                                            << "fr";
    QTest::newRow("dashes as well as underscores") << "pt-BR"
                                                   << ""
                                                   << ""
                                                   << ""
                                                   << "pt_BR";
}

void TestTranslations::languageFollowsTheDesktop() {
    QFETCH(QString, language);
    QFETCH(QString, lcAll);
    QFETCH(QString, lcMessages);
    QFETCH(QString, lang);
    QFETCH(QString, expected);
    // The variables come from a table and not from the real environment, so the desktop running
    // the tests has no influence. A variable that is not set is the same as an empty one here.
    const QHash<QByteArray, QString> environment{
        {"LANGUAGE", language}, {"LC_ALL", lcAll}, {"LC_MESSAGES", lcMessages}, {"LANG", lang}};
    const QStringList wanted =
        Language::wanted([&environment](const char* name) { return environment.value(QByteArray(name)); });
    // Two steps are tested as one: wanted() turns the variables into a list in order of
    // preference, and pick() matches that list against the shipped catalogs.
    QCOMPARE(Language::pick(wanted, Language::shipped()), expected);
}

void TestTranslations::headlessReportsStayEnglish_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("cleanup dump") << QStringList{QStringLiteral("--scan-cleanup")};
    QTest::newRow("cleanup dump, JSON") << QStringList{QStringLiteral("--scan-cleanup"), QStringLiteral("--json")};
    QTest::newRow("help") << QStringList{QStringLiteral("--help")};
}

void TestTranslations::headlessReportsStayEnglish() {
    QFETCH(QStringList, arguments);
    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    const HomeFixture home(sandbox);
    home.cache("org.example.Editor", 40000);
    home.log("editor.log", 5000);
    home.trashFile("old notes.txt", 3000);
    // A file 400 days old lies well beyond the default limit of 90 days for old downloads, so it
    // counts as one.
    home.userFile("Downloads", "tool-1.0.deb", 20000, std::chrono::system_clock::now() - 24h * 400);

    // The same run under an English desktop and under one that asks for German, then French.
    QProcessEnvironment english = QProcessEnvironment::systemEnvironment();
    // These variables outrank LANG, so a value inherited from the tester's desktop would turn the
    // English run into something else.
    english.remove(QStringLiteral("LANGUAGE"));
    english.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    english.remove(QStringLiteral("LC_ALL"));
    english.remove(QStringLiteral("LC_MESSAGES"));
    // A copy of the English environment that differs only in LANGUAGE, so a difference between the
    // two outputs can come only from the language.
    QProcessEnvironment german = english;
    german.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de:fr"));
    const ProcessRun inEnglish = runProcess(QStringLiteral(BRINDLEWICK_BINARY), arguments, english);
    const ProcessRun inGerman = runProcess(QStringLiteral(BRINDLEWICK_BINARY), arguments, german);
    QCOMPARE(inEnglish.exitCode, 0);
    QCOMPARE(inGerman.exitCode, 0);
    // Two empty outputs would also be equal, so the comparison below means something only if a
    // report was written.
    QVERIFY(!inEnglish.out.isEmpty());
    QCOMPARE(inGerman.out, inEnglish.out);
    QCOMPARE(inGerman.err, inEnglish.err);
}

QStringList TestTranslations::windowTexts(BrindlewickApp& window) {
    QStringList texts{window.windowTitle()};
    // isVisibleTo() asks whether a widget would show if the window did, which leaves out the pages
    // not in front. isVisible() adds widgets that are on the screen in a window of their own.
    const auto shown = [&window](QWidget* widget) { return widget->isVisibleTo(&window) || widget->isVisible(); };
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (!shown(widget))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text() << button->toolTip();
        // Checked apart from the branches above, because a label or button may have an accessible
        // name besides its text.
        if (!widget->accessibleName().isEmpty())
            texts << widget->accessibleName();
        // List entries are items and not widgets, so findChildren() does not return them and they
        // have to be read from the list.
        if (auto* list = qobject_cast<QListWidget*>(widget)) {
            for (int row = 0; row < list->count(); ++row)
                texts << list->item(row)->text();
        }
    }
    // Menus, toolbar actions and the actions of every screen, shown or about to be.
    for (QAction* action : window.findChildren<QAction*>())
        texts << action->text() << action->toolTip();
    // Buttons without a text and similar cases leave empty strings behind, which say nothing about
    // translation.
    texts.removeAll(QString());
    return texts;
}

// Every screen of the window on this home, each after its work is done, and the settings window.
QSet<QString> TestTranslations::visitEveryScreen() {
    QSet<QString> texts;
    BrindlewickApp window;
    window.show();
    // If the window never appears, the result is an empty set, which the caller notices by its
    // size.
    if (!QTest::qWaitForWindowExposed(&window))
        return texts;
    ContentView& content = *window.content();
    // The overview comes first, while no category has been visited, so its texts from before a
    // scan are collected too.
    std::vector<Pane> panes{Pane::makeOverview(), Pane::makeApps(), Pane::makeDiskUsage()};
    for (const CleanCategory category : CleanCategory::allCases())
        panes.push_back(Pane::makeCategory(category));
    // The overview again at the end: every category has been scanned by then.
    panes.push_back(Pane::makeOverview());
    for (const Pane& pane : panes) {
        content.nav().setPane(pane);
        // Lets the work started by the new pane finish, so that its results are read and not just
        // its progress page.
        settle();
        for (const QString& text : windowTexts(window))
            texts.insert(text);
    }
    QDialog* settings = window.openSettings();
    settle();
    // Of the settings window only the labels and the title are collected. The entries of its
    // pickers are not labels and do not take part.
    for (QLabel* label : settings->findChildren<QLabel*>())
        texts.insert(label->text());
    texts.insert(settings->windowTitle());
    settings->close();
    // The window is closed and its work finished before it is destroyed on return, so the second
    // visit does not meet leftovers of the first.
    window.close();
    settle();
    return texts;
}

void TestTranslations::germanWindowShowsNoEnglish() {
    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    const HomeFixture home(sandbox);
    // The home gets something for several categories and one installed app, so that the screens
    // show filled rows and not just their empty messages.
    home.cache("org.example.Editor", 40000);
    home.log("editor.log", 5000);
    home.developerFolder(".npm/_cacache", 30000);
    home.trashFile("old notes.txt", 3000);
    home.userFile("Downloads", "tool-1.0.deb", 20000, std::chrono::system_clock::now() - 24h * 400);
    home.installApp("Editor", "org.example.Editor");

    // Has to come before the load below, which changes the language of the whole process.
    const QSet<QString> english = visitEveryScreen();
    // Guards the final comparison: an empty set, as from a window that never appeared, would
    // contain no untranslated text and pass.
    QVERIFY(english.size() > 30);

    QVERIFY(Language::load(*qApp, QStringLiteral("de")));
    // Builds a new window, so its texts are created with the translation already loaded.
    const QSet<QString> german = visitEveryScreen();
    QVERIFY(german.size() > 30);
    // The translation is in force, with the desktop's own words for the Trash.
    QVERIFY(german.contains(QStringLiteral("Übersicht")));
    QVERIFY(german.contains(QStringLiteral("Papierkorb leeren")));
    QVERIFY(german.contains(QStringLiteral("Wiederherstellen")));
    // Category titles stay as scripts read them.
    for (const CleanCategory category : CleanCategory::allCases())
        QVERIFY2(german.contains(category.title()), qPrintable(category.title()));

    // Words a German window may show unchanged: those the German catalog writes where it changes the
    // English (a text merely copied over allows nothing), the few German writes as English does, the
    // category titles, the program's name and the names the home is made of.
    QSet<QString> allowed = wordsOf(QStringLiteral("Brindlewick Version Name Audio"));
    for (const Message& message : readCatalog(catalogPath(QStringLiteral("de")))) {
        for (const QString& translation : message.translations) {
            if (translation != message.source)
                allowed += wordsOf(translation);
        }
    }
    for (const CleanCategory category : CleanCategory::allCases())
        allowed += wordsOf(category.title());
    // Walks the sandbox after both visits, so names of files created by the program itself are
    // allowed as well. QDir::Hidden is needed for folders such as .npm.
    QDirIterator names(QString::fromStdString(sandbox.root().native()),
                       QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (names.hasNext())
        allowed += wordsOf(names.nextFileInfo().fileName());
    // The walk gives only names below the root. A text that shows a full path also contains the
    // words of the folders above it.
    allowed += wordsOf(QString::fromStdString(sandbox.root().native()));

    // A text the German window shows exactly as the English one did, with a word the German catalog never
    // uses, is English left untranslated.
    QStringList untranslated;
    for (const QString& text : german) {
        // Both conditions are needed. "12 KB" is the same in both languages but has no word of
        // three letters, so it passes. "Cancel" in both windows would be reported, unless "cancel"
        // is among the allowed words.
        if (english.contains(text) && !(wordsOf(text) - allowed).isEmpty())
            untranslated << text;
    }
    // A QSet has no fixed order, so sorting keeps the message the same from run to run.
    untranslated.sort();
    QVERIFY2(untranslated.isEmpty(),
             qPrintable(QStringLiteral("Not translated:\n") + untranslated.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
