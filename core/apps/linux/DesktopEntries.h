#pragma once

#include "base/Types.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading freedesktop.org desktop entries, the icons they name and the AppStream names that go with
// them. Plain file reads through FileSystem; every function may be called from any thread.
namespace DesktopEntries {

// The keys of an entry's [Desktop Entry] group that the sources use, unescaped.
struct Entry {
    QString type;
    QString name;
    QString exec;
    QString tryExec;
    QString icon;
    QString startupWMClass;
    bool noDisplay = false;
    bool hidden = false;

    // A launcher a person would see in a menu: Type=Application, neither NoDisplay nor Hidden.
    bool isShownApplication() const { return type == QLatin1String("Application") && !noDisplay && !hidden; }
};

// The entry in the text; none when it has no [Desktop Entry] group. Lines it cannot make sense of
// are skipped, as desktop environments do.
std::optional<Entry> parse(std::string_view text);
// The entry of the file at the path (a regular file of at most 1 MiB); none when it cannot be read.
std::optional<Entry> read(const Path& path);

// The arguments of an Exec= value: quoting undone as desktop entries define it, field codes (%f, %U,
// ...) dropped, "%%" made "%". Empty when the quoting is broken.
QStringList execArguments(const QString& exec);

// The data folders of the system ($XDG_DATA_DIRS, by default /usr/local/share and /usr/share), in
// their order of precedence, as absolute paths of this system (not prefixed with a system root).
// Under $BRINDLEWICK_SYSTEM_ROOT only /usr/local/share and /usr/share, the variable being the host's.
std::vector<Path> systemDataFolders();

// A program named in an Exec= line as the process sees it: an absolute name as it is, a plain name
// looked up in $PATH (absolute folders only); each prefixed with the system root. None when there
// is no such executable file.
std::optional<Path> resolveExecutable(const QString& program);

// Whether an executable's file name is that of an interpreter, a shell or a launcher: a program that
// runs code or a program named on its command line (python3.11, sh, env, java, wine, flatpak, ...).
// Such a name says nothing about which application runs; the table in DesktopEntries.cpp lists them.
bool isInterpreter(std::string_view fileName);

// Which of an interpreter's command-line words (argv, the interpreter first) names the file it runs:
// the first that is not an option or an option's value, or the value of an option that names the
// file ("java -jar x.jar", "gjs -m main.js", "awk -f x.awk"). None when the code is given inline
// ("sh -c", "python3 -c", "python3 -m module", "perl -e") or no such word is there.
// The rules are those of `interpreter` (a file name) when given, else of the first word's file name.
std::optional<std::size_t> scriptIndex(const std::vector<std::string>& words, std::string_view interpreter = {});

// The program an Exec= line starts, as its arguments read: the first word, or after `env` the first
// word that is neither an option nor an assignment. Empty when there is none.
QString execProgram(const QStringList& arguments);

// Whether a name belongs to some other program, so that no application may claim files by it: an
// interpreter's or shell's name, or the file name of an executable in a folder of commands ($PATH and
// the system's bin folders, below the system root) that `isOwn` does not call the application's own.
// Checked as written and lower-cased, since files are matched by lower-cased names.
bool isBorrowedName(const QString& name, const std::function<bool(const Path&)>& isOwn);

// Finds the icon files an Icon= value names, in the hicolor theme and the pixmaps folder of the
// given data folders (already prefixed with any system root). Builds its index of those folders once.
class IconFinder final {
public:
    explicit IconFinder(const std::vector<Path>& dataFolders);
    // An existing file for the value: an absolute path when that file exists (prefixed with the
    // system root), else the scalable SVG or the largest PNG of the hicolor theme, else an image in
    // pixmaps. Empty when none is found or the value is neither an absolute path nor a plain name.
    Path find(const QString& icon) const;

private:
    struct Candidate {
        Path path;
        int rank = 0; // larger is better
    };
    void add(const QString& name, const Path& path, int rank);
    std::map<QString, Candidate> m_best; // icon name (without extension) -> best file
};

// The name an AppStream metainfo file gives its component: the untranslated <name> of the
// <component>; empty when the file cannot be read or names nothing.
QString metainfoName(const Path& file);

} // namespace DesktopEntries
