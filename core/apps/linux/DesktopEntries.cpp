#include "apps/linux/DesktopEntries.h"

#include "base/Text.h"
#include "fs/Paths.h"
#include "fs/Reading.h"

#include <QXmlStreamReader>

#include <cstdlib>
#include <functional>
#include <set>
#include <sys/stat.h>

namespace DesktopEntries {
namespace {

constexpr std::int64_t kMaxEntryBytes = 1 << 20;
constexpr std::int64_t kMaxMetainfoBytes = 4 << 20;

// The escapes every string value may hold: \s \n \t \r \\. An unknown escape keeps its backslash.
QString unescaped(std::string_view value) {
    std::string result;
    result.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            result += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            result += ' ';
            break;
        case 'n':
            result += '\n';
            break;
        case 't':
            result += '\t';
            break;
        case 'r':
            result += '\r';
            break;
        case '\\':
            result += '\\';
            break;
        default:
            result += '\\';
            result += value[i];
        }
    }
    return QString::fromUtf8(result);
}

bool isTrue(std::string_view value) {
    return value == "true";
}

// An absolute path whose every component is a plain name (no "." or ".."), so that prefixing it with
// a system root keeps it inside that root.
bool isPlainAbsolutePath(const QString& text) {
    if (!text.startsWith(QLatin1Char('/')) || text.contains(QChar(0)))
        return false;
    for (const QString& part : text.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

bool isPlainName(const QString& text) {
    return FileSystem::isPlainName(text.toStdString());
}

bool isExecutableFile(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0;
}

bool isRegularFile(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// "48x48" -> 48, "48x48@2" -> 96; 0 for anything else.
int pixelsOfSizeFolder(const QString& name) {
    const QStringList scaled = name.split(QLatin1Char('@'));
    const QStringList sides = scaled.front().split(QLatin1Char('x'));
    bool ok = sides.size() == 2;
    const int width = ok ? sides[0].toInt(&ok) : 0;
    if (!ok || width <= 0 || width > 4096)
        return 0;
    int scale = 1;
    if (scaled.size() == 2)
        scale = scaled[1].toInt(&ok);
    return ok && scale > 0 && scale <= 8 ? width * scale : 0;
}

// A program that runs what its command line names: the options of its own that matter for finding
// the file it runs. Option lists are separated by blanks; `name*` also covers versioned names
// ("python3.11", "perl5.36.0", "lua5.4"), the version being digits and dots.
struct Interpreter {
    std::string_view name;
    bool versioned = false;
    std::string_view valued = {};  // options whose next word is their value, not the file run
    std::string_view inlined = {}; // options after which no file is run (code or a module given)
    std::string_view naming = {};  // options whose value is the file run
};

// Every name here runs code or a program that someone else wrote and named on the command line, so
// it tells nothing about which application runs, and its name is never one of an application's.
constexpr Interpreter kInterpreters[] = {
    // Shells: "sh -c '...'" runs a line of text; otherwise the first word is a script.
    {"sh", false, "-o +o -O +O --rcfile --init-file", "-c"},
    {"bash", false, "-o +o -O +O --rcfile --init-file", "-c"},
    {"dash", false, "-o +o", "-c"},
    {"zsh", false, "-o +o", "-c"},
    {"ksh", false, "-o +o", "-c"},
    {"mksh", false, "-o +o", "-c"},
    {"fish", false, "-C --init-command", "-c --command"},
    {"csh", false, "", "-c"},
    {"tcsh", false, "", "-c"},
    {"busybox", false, "", "-c"},
    // Runs the program it names, after variables and options.
    {"env", false, "-u --unset -C --chdir", "-S --split-string"},
    // Script languages.
    {"python", true, "-W -X -Q", "-c -m"},
    {"pypy", true, "-W -X", "-c -m"},
    {"perl", true, "-I -M -m", "-e -E"},
    {"ruby", true, "-I -r -C -E", "-e"},
    {"node", false, "-r --require --import --loader", "-e --eval -p --print"},
    {"nodejs", false, "-r --require --import --loader", "-e --eval -p --print"},
    {"php", true, "-c -d", "-r", "-f"},
    {"lua", true, "-l", "-e"},
    {"luajit", false, "-l", "-e"},
    {"tclsh", true},
    {"wish", true},
    {"guile", true, "-L -l", "-c"},
    {"Rscript", false, "", "-e"},
    {"awk", false, "-v -F", "", "-f"},
    {"gawk", false, "-v -F", "", "-f"},
    {"mawk", false, "-v -F", "", "-f"},
    // Virtual machines of compiled code: the archive or assembly is the program.
    {"java", false, "-cp -classpath --class-path -p --module-path --add-modules", "-m --module", "-jar"},
    {"mono", false},
    {"mono-sgen", false},
    {"dotnet", false},
    // Windows programs, each run by the same loader.
    {"wine", false},
    {"wine64", false},
    {"wine-preloader", false},
    {"wine64-preloader", false},
    {"wineserver", false},
    // JavaScript desktop runtimes, running the application folder they are given.
    {"gjs", false, "-I --include-path", "-c --command", "-m --module"},
    {"gjs-console", false, "-I --include-path", "-c --command", "-m --module"},
    {"electron", true},
    // Managers that start another package's application ("flatpak run org.x.Y", "snap run x").
    {"flatpak", false},
    {"snap", false},
    // Wrappers that start the program they name with another priority, user or sandbox.
    {"nice", false, "-n --adjustment"},
    {"nohup", false},
    {"setsid", false},
    {"timeout", false, "-s --signal -k --kill-after"},
    {"stdbuf", false, "-i -o -e"},
    {"sudo", false, "-u -g -C -D -h -p -U"},
    {"pkexec", false, "--user"},
    {"firejail", false},
    {"bwrap", false},
    {"dbus-run-session", false},
    {"xvfb-run", false, "-n -s -f -e"},
    {"gamemoderun", false},
    {"prime-run", false},
    {"primusrun", false},
    {"optirun", false},
};

bool listed(std::string_view list, std::string_view word) {
    while (!list.empty()) {
        const std::size_t end = list.find(' ');
        if (list.substr(0, end) == word)
            return true;
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    }
    return false;
}

// The short option of the list that the word begins with, its value attached ("-Wignore"); empty
// when none.
std::string_view attachedTo(std::string_view list, std::string_view word) {
    while (!list.empty()) {
        const std::size_t end = list.find(' ');
        const std::string_view option = list.substr(0, end);
        if (option.size() == 2 && option[0] == '-' && word.size() > 2 && word.starts_with(option))
            return option;
        list.remove_prefix(end == std::string_view::npos ? list.size() : end + 1);
    }
    return {};
}

const Interpreter* interpreterNamed(std::string_view fileName) {
    for (const Interpreter& interpreter : kInterpreters) {
        if (fileName == interpreter.name)
            return &interpreter;
        if (!interpreter.versioned || !fileName.starts_with(interpreter.name))
            continue;
        const std::string_view version = fileName.substr(interpreter.name.size());
        if (version.find_first_not_of("0123456789.") == std::string_view::npos)
            return &interpreter;
    }
    return nullptr;
}

// Folders whose executables are commands: $PATH's and the system's usual ones, below the system root.
std::vector<Path> commandFolders() {
    std::vector<Path> folders;
    std::set<Path> seen;
    const char* pathVariable = std::getenv("PATH");
    QString searchPath = pathVariable != nullptr ? QString::fromLocal8Bit(pathVariable) : QString();
    searchPath += QStringLiteral(":/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games:"
                                 "/usr/local/games:/snap/bin");
    for (const QString& dir : searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!isPlainAbsolutePath(dir))
            continue;
        Path folder = FileSystem::systemPath(dir.toStdString());
        if (seen.insert(folder).second)
            folders.push_back(std::move(folder));
    }
    return folders;
}

} // namespace

bool isInterpreter(std::string_view fileName) {
    return interpreterNamed(fileName) != nullptr;
}

std::optional<std::size_t> scriptIndex(const std::vector<std::string>& words, std::string_view interpreterName) {
    if (words.empty())
        return std::nullopt;
    const std::string firstName = Path(words.front()).filename().native();
    const Interpreter* interpreter = interpreterNamed(interpreterName.empty() ? firstName : interpreterName);
    const Interpreter none{};
    const Interpreter& rules = interpreter != nullptr ? *interpreter : none;
    const bool isEnv = rules.name == "env";
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view word = words[i];
        if (word == "--")
            return i + 1 < words.size() ? std::optional<std::size_t>(i + 1) : std::nullopt;
        if (listed(rules.naming, word))
            return i + 1 < words.size() ? std::optional<std::size_t>(i + 1) : std::nullopt;
        if (listed(rules.inlined, word) || !attachedTo(rules.inlined, word).empty())
            return std::nullopt;
        if (listed(rules.valued, word)) {
            ++i;
            continue;
        }
        const bool shellOption =
            word.size() > 1 && word.front() == '+' && rules.valued.find("+o") != std::string_view::npos;
        if ((word.size() > 1 && word.front() == '-') || shellOption)
            continue;
        if (isEnv && word.find('=') != std::string_view::npos)
            continue;
        return i;
    }
    return std::nullopt;
}

QString execProgram(const QStringList& arguments) {
    if (arguments.isEmpty())
        return QString();
    if (arguments.front() != u"env" && !arguments.front().endsWith(u"/env"))
        return arguments.front();
    // After env's options (and their values) and the variables it sets.
    std::vector<std::string> words;
    for (const QString& argument : arguments)
        words.push_back(argument.toStdString());
    const std::optional<std::size_t> index = scriptIndex(words, "env");
    return index ? arguments.at(static_cast<qsizetype>(*index)) : QString();
}

bool isBorrowedName(const QString& name, const std::function<bool(const Path&)>& isOwn) {
    if (!isPlainName(name))
        return true;
    for (const QString& form : {name, name.toLower()}) {
        const std::string bytes = form.toStdString();
        if (isInterpreter(bytes))
            return true;
        for (const Path& folder : commandFolders()) {
            const Path command = folder / bytes;
            if (isExecutableFile(command) && !isOwn(command))
                return true;
        }
    }
    return false;
}

std::optional<Entry> parse(std::string_view text) {
    Entry entry;
    bool inGroup = false;
    bool seenGroup = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Only the first [Desktop Entry] group counts; actions and other groups follow it.
            if (seenGroup && inGroup)
                break;
            inGroup = line == "[Desktop Entry]";
            seenGroup = seenGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key == "Type")
            entry.type = unescaped(value);
        else if (key == "Name")
            entry.name = unescaped(value);
        else if (key == "Exec")
            entry.exec = unescaped(value);
        else if (key == "TryExec")
            entry.tryExec = unescaped(value);
        else if (key == "Icon")
            entry.icon = unescaped(value);
        else if (key == "StartupWMClass")
            entry.startupWMClass = unescaped(value);
        else if (key == "NoDisplay")
            entry.noDisplay = isTrue(value);
        else if (key == "Hidden")
            entry.hidden = isTrue(value);
    }
    if (!seenGroup)
        return std::nullopt;
    return entry;
}

std::optional<Entry> read(const Path& path) {
    const std::optional<std::string> text = FileSystem::readFile(path, kMaxEntryBytes);
    if (!text)
        return std::nullopt;
    return parse(*text);
}

QStringList execArguments(const QString& exec) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size() && QStringView(u"\"`$\\").contains(exec[i + 1])) {
                current += exec[++i];
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('%') && i + 1 < exec.size()) {
            // "%%" is a percent sign; every other field code is dropped. An argument that was only a
            // field code ("%U") goes altogether.
            if (exec[++i] == QLatin1Char('%'))
                current += QLatin1Char('%');
            else if (current.isEmpty() && (i + 1 == exec.size() || exec[i + 1] == QLatin1Char(' ')))
                inArgument = false;
        } else {
            current += c;
        }
    }
    if (quoted)
        return {};
    if (inArgument)
        arguments.append(current);
    return arguments;
}

std::vector<Path> systemDataFolders() {
    const char* root = std::getenv("BRINDLEWICK_SYSTEM_ROOT");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    if ((root != nullptr && *root != '\0') || dirs == nullptr || *dirs == '\0')
        return {Path("/usr/local/share"), Path("/usr/share")};
    std::vector<Path> result;
    std::set<Path> seen;
    for (const QString& dir : QString::fromLocal8Bit(dirs).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // A relative folder is invalid in this variable; one with ".." could lead anywhere.
        if (!isPlainAbsolutePath(dir))
            continue;
        Path folder(dir.toLocal8Bit().toStdString());
        if (seen.insert(folder).second)
            result.push_back(std::move(folder));
    }
    return result;
}

std::optional<Path> resolveExecutable(const QString& program) {
    if (program.contains(QLatin1Char('/'))) {
        if (!isPlainAbsolutePath(program))
            return std::nullopt;
        Path path = FileSystem::systemPath(program.toStdString());
        return isExecutableFile(path) ? std::optional<Path>(path) : std::nullopt;
    }
    if (!isPlainName(program))
        return std::nullopt;
    const char* pathVariable = std::getenv("PATH");
    const QString searchPath = pathVariable != nullptr && *pathVariable != '\0'
                                   ? QString::fromLocal8Bit(pathVariable)
                                   : QStringLiteral("/usr/local/bin:/usr/bin:/bin");
    for (const QString& dir : searchPath.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!isPlainAbsolutePath(dir))
            continue;
        Path path = FileSystem::systemPath(dir.toStdString()) / program.toStdString();
        if (isExecutableFile(path))
            return path;
    }
    return std::nullopt;
}

IconFinder::IconFinder(const std::vector<Path>& dataFolders) {
    // The hicolor theme ranks above pixmaps: the scalable SVG first, then PNGs by their pixels. Earlier
    // data folders win a tie, as their order says.
    constexpr int kScalable = 1 << 30;
    for (const Path& data : dataFolders) {
        for (const Path& sizeFolder : FileSystem::children(data / "icons/hicolor", true)) {
            const QString sizeName = QString::fromStdString(sizeFolder.filename().native());
            const int pixels = sizeName == QLatin1String("scalable") ? kScalable : pixelsOfSizeFolder(sizeName);
            if (pixels == 0)
                continue;
            for (const Path& file : FileSystem::children(sizeFolder / "apps", true)) {
                const QString name = QString::fromStdString(file.filename().native());
                if (name.endsWith(QLatin1String(".png")))
                    add(name.chopped(4), file, pixels == kScalable ? kScalable - 1 : pixels);
                else if (name.endsWith(QLatin1String(".svg")))
                    add(name.chopped(4), file, pixels);
            }
        }
    }
    for (const Path& data : dataFolders) {
        for (const Path& file : FileSystem::children(data / "pixmaps", true)) {
            const QString name = QString::fromStdString(file.filename().native());
            if (name.endsWith(QLatin1String(".svg")))
                add(name.chopped(4), file, -1);
            else if (name.endsWith(QLatin1String(".png")))
                add(name.chopped(4), file, -2);
            else if (name.endsWith(QLatin1String(".xpm")))
                add(name.chopped(4), file, -3);
        }
    }
}

void IconFinder::add(const QString& name, const Path& path, int rank) {
    auto [it, inserted] = m_best.try_emplace(name, Candidate{path, rank});
    if (!inserted && rank > it->second.rank)
        it->second = Candidate{path, rank};
}

Path IconFinder::find(const QString& icon) const {
    if (icon.startsWith(QLatin1Char('/'))) {
        if (!isPlainAbsolutePath(icon))
            return {};
        Path path = FileSystem::systemPath(icon.toStdString());
        return isRegularFile(path) ? path : Path();
    }
    if (!isPlainName(icon))
        return {};
    // Names should come without an extension, but many entries give one.
    QString name = icon;
    for (const char* extension : {".png", ".svg", ".xpm"}) {
        if (name.endsWith(QLatin1String(extension)))
            name.chop(4);
    }
    const auto it = m_best.find(name);
    if (it == m_best.end() || !isRegularFile(it->second.path))
        return {};
    return it->second.path;
}

QString metainfoName(const Path& file) {
    const std::optional<std::string> text = FileSystem::readFile(file, kMaxMetainfoBytes);
    if (!text)
        return {};
    QXmlStreamReader xml(QByteArray::fromRawData(text->data(), static_cast<qsizetype>(text->size())));
    // The component is the root element; its own <name> children are one per language.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("component"))
        return {};
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("name") && !xml.attributes().hasAttribute(QLatin1String("xml:lang"))) {
            QString name = xml.readElementText(QXmlStreamReader::SkipChildElements).simplified();
            if (!name.isEmpty())
                return name;
        } else {
            xml.skipCurrentElement();
        }
    }
    return {};
}

} // namespace DesktopEntries
