/*
 * Writes the help and version texts to whatever stream the caller passes; neither function keeps
 * anything between calls. The help mixes fixed text with parts filled in at run time: the category
 * ids come from CleanCategory, and the settings and Trash locations from the modules that own
 * them. A new category therefore shows up in the list by itself, while the switch descriptions are
 * edited by hand.
 */
#include "Reports.h"

#include "Version.h"
#include "base/Models.h"
#include "base/Preferences.h"
#include "trash/Trash.h"

#include <ostream>

namespace Reports {

// The text is built in one pass, and the fixed block stops after "Categories:" without a newline
// because the loop goes on in that same line. A switch such as --dry-run stands both in the
// synopsis and in the descriptions, so a change has to reach both.
void usage(std::ostream& out) {
    // The locations are this run's own, so the text answers "where" for the environment at hand.
    out << "Usage: brindlewick [--scan-cleanup [--only ID[,ID...]] [--json] | --scan-app PATH [--json] |\n"
        << "                   --list-apps [--json] | --disk-usage PATH [--json] | --self-test |\n"
        << "                   --clean ID[,ID...] [--dry-run] [--yes] [--json] |\n"
        << "                   --put-back FILE.json|-|PATH... [--json]]\n"
        << "Gives disk space back: cleans up by category and uninstalls applications with their files.\n"
        << "Without a switch the window opens. Each switch below prints plain lines and exits:\n"
        << "  --scan-cleanup     list every cleanup category with its items and sizes\n"
        << "  --only ID[,ID...]  with --scan-cleanup: only these categories (system only when named)\n"
        << "  --scan-app PATH    report one application (NAME.app, an AppImage, a desktop entry, or an\n"
        << "                     application id or package name) and the items that belong to it\n"
        << "  --list-apps        every installed application: size, source, name, version, id, last use\n"
        << "  --disk-usage PATH  the total of a folder (one file system, as du -x) and its 20 largest\n"
        << "                     folders and files\n"
        << "  --clean ID[,ID...] scan these categories and move what each ticks by default to the Trash;\n"
        << "                     prints each category's outcome (review categories tick nothing)\n"
        << "  --dry-run          with --clean: print what would go and change nothing\n"
        << "  --yes              with --clean trash: empty the Trash, which cannot be undone\n"
        << "  --put-back SOURCE  put back what a --clean moved: from its JSON (a FILE.json, or - for\n"
        << "                     standard input), or the items that came from each original PATH\n"
        << "  --json             one JSON document instead (schema 1), every item; with --disk-usage:\n"
        << "                     the whole tree in ncdu's export format (ncdu -f reads it)\n"
        << "  --self-test        move a test file to the Trash and delete it from there\n"
        << "  -h, --help         show this help\n"
        << "  -V, --version      show the version\n"
        << "Categories:";
    // The separator goes before each id, and comparing with the first case chooses it: cases a, b,
    // c print as " a, b, c", with nothing trailing after the last.
    for (const CleanCategory category : CleanCategory::allCases())
        out << (category == CleanCategory::allCases().front() ? " " : ", ") << category.rawValue();
    // The leading newline ends the category line left open by the loop.
    out << "\n"
        << "Exit status: 0 done; 1 some items could not be removed or put back; 2 a switch used wrongly.\n"
        << "Settings: " << escaped(Preferences::settingsFilePath()) << '\n'
        << "Trash:    " << pathText(FileSystem::homeTrash()) << '\n';
}

void version(std::ostream& out) {
    out << "Brindlewick " << Version::number << '\n';
}

} // namespace Reports
