#include "Reports.h"

#include "Version.h"
#include "base/Preferences.h"
#include "trash/Trash.h"

#include <ostream>

namespace Reports {

void usage(std::ostream& out) {
    // The locations are this run's own, so the text answers "where" for the environment at hand.
    out << "Usage: brindlewick [--scan-cleanup [--json] | --scan-app PATH [--json] | --disk-usage PATH [--json] |\n"
        << "                   --self-test]\n"
        << "Gives disk space back: cleans up by category and uninstalls applications with their files.\n"
        << "Without a switch the window opens. Each switch below prints plain lines and exits:\n"
        << "  --scan-cleanup     list every cleanup category with its items and sizes\n"
        << "  --scan-app PATH    report one application (NAME.app, an AppImage, a desktop entry, or an\n"
        << "                     application id or package name) and the items that belong to it\n"
        << "  --disk-usage PATH  the total of a folder (one file system, as du -x) and its 20 largest\n"
        << "                     folders and files\n"
        << "  --json             with --scan-cleanup or --scan-app: one JSON document instead, every item;\n"
        << "                     with --disk-usage: the whole tree in ncdu's export format (ncdu -f reads it)\n"
        << "  --self-test        move a test file to the Trash and delete it from there\n"
        << "  -h, --help         show this help\n"
        << "  -V, --version      show the version\n"
        << "Settings: " << escaped(Preferences::settingsFilePath()) << '\n'
        << "Trash:    " << pathText(FileSystem::homeTrash()) << '\n';
}

void version(std::ostream& out) {
    out << "Brindlewick " << Version::number << '\n';
}

} // namespace Reports
