#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QCoreApplication;

// The window speaks the desktop's language where a translation ships with the program. Only the window
// loads one: the headless reports are read by scripts and stay English.
namespace Language {

// The languages of the translations that ship, as their files name them ("de", "pt_BR").
QStringList shipped();

// The languages the desktop asks for, most wanted first: every entry of LANGUAGE (a colon-separated
// list), then the first of LC_ALL, LC_MESSAGES and LANG that is set. `variable` reads the environment.
QStringList wanted(const std::function<QString(const char*)>& variable);

// The shipped translation to use for those wishes: the first wish that names a shipped language, by its
// full name ("pt_BR") or its language alone ("de_AT" finds "de"). Empty when English comes first (an "en"
// wish, "C" or "POSIX") or nothing wished for ships.
QString pick(const QStringList& wanted, const QStringList& shipped);

// Loads the translation the desktop asks for into the application, with Qt's own for its standard
// buttons and dialogs, and makes it the default locale. Returns the language loaded, or an empty string
// when the window stays English.
QString install(QCoreApplication& app);

// Loads the translation of one shipped language ("de"), as `install` does after choosing it.
bool load(QCoreApplication& app, const QString& language);

} // namespace Language
