#include "base/PlatformWords.h"

#include <array>

namespace PlatformWords {

namespace {

// Every row is a phrase of the program's own texts that names something this desktop does not have.
constexpr std::array<Phrase, 17> kTable = {{
    // The overview's scan button: the machine is not a Mac.
    {"Scan This Mac", "Scan This Computer"},
    {"no longer installed on this Mac", "no longer installed on this computer"},
    // The file manager is whichever the desktop runs; the folder is shown, the item selected where it can be.
    {"Reveal in Finder", "Show in Folder"},
    {"Reveal them in Finder", "Show them in their folder"},
    {"Show in Finder", "Show in Folder"},
    // The system's own applications.
    {"Apps that are part of macOS cannot be removed.", "Apps that are part of the system cannot be removed."},
    {"Part of macOS", "Part of the system"},
    // The developer tools a Linux home fills up.
    {"from Xcode, Homebrew, npm and similar tools", "from Cargo, Gradle, npm, pip and similar tools"},
    // Device backups: no file manager makes them here; they are found where the first layout keeps them.
    {"Local iPhone and iPad backups made through Finder.",
     "Local iPhone and iPad backups kept in ~/Library/Application Support/MobileSync."},
    // Reading the Trash needs no special permission here: only the folder's own access rights.
    {"macOS only lets apps with Full Disk Access look inside the Trash. Turn it on for Brindlewick in System "
     "Settings, then scan again.",
     "Your user cannot list the Trash folder. Give it read access to the folder, then scan again."},
    {"Allow Full Disk Access to include the Trash", "Allow reading the Trash to include it"},
    {"Open Privacy & Security, turn on Brindlewick under Full Disk Access, then check again.",
     "Your user cannot list the Trash folder. Give it read access to the folder, then check again."},
    {"Open Privacy Settings", "Show Trash Folder"},
    {"Full Disk Access", "access to the Trash"},
    {"System Settings", "Settings"},
    {"macOS", "the system"},
    {"this Mac", "this computer"},
}};

} // namespace

std::span<const Phrase> table() {
    return kTable;
}

} // namespace PlatformWords
