#pragma once

#include "fs/Entries.h"
#include "fs/Sizes.h"
#include "fs/Walk.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// What the file-system layer's walks need from the operating system: open folders, their entries,
// their entries' attributes. The walks' logic lives on the portable side (FileSystem.cpp); each
// platform implements this under core/<platform>/.
namespace FileSystem::Native {

// An open folder (a descriptor); kNoFolder when none.
using Folder = int;
inline constexpr Folder kNoFolder = -1;

struct Opened {
    Folder folder = kNoFolder;
    // The open failed only because the process (or system) had no descriptor left: not a verdict on
    // the folder, which may well be readable a moment later.
    bool outOfDescriptors = false;
};

// Opens the folder `name` inside `at` without following a link at that step; anything but a folder
// (a special file above all) is never opened.
Opened openFolderAt(Folder at, const char* name);
// Opens a folder by a path of any length (in pieces when it is longer than the system takes at once).
Opened openFolderPath(const std::string& path);
void close(Folder folder);
// Whether the path (not followed when it is a link) is where a file system, or a bind mount, is
// mounted. Never waits on the mounted file system.
bool isMountPoint(const std::string& path);
// Opens a folder only to name entries relative to it (never to read it: search permission is enough),
// following links on the way as a whole path does. For paths shorter than the system takes at once.
Opened openPathOnly(const std::string& path);
// openFolderAt without its mount check, for a caller that has just made that check itself.
Opened openCheckedFolderAt(Folder at, const char* name);

// An entry of an open folder as the measuring of a listed location reads it (links are not followed).
struct Location {
    Kind kind = Kind::other;
    std::int64_t allocatedBytes = 0;
    bool mountRoot = false; // a file system, or a bind mount, is mounted on it
};
// One question to the kernel where it can answer it (never waiting on a mounted file system); absent
// when the entry cannot be read.
std::optional<Location> locationAt(Folder folder, const char* name);
// The kind of an entry from the type bits of its mode.
Kind kindOfMode(unsigned mode);

// Which folder an open folder is, to recognise it when opening it again by name.
struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};
std::optional<Identity> identify(Folder folder);
// The identity of the folder holding `folder` (its "..").
std::optional<Identity> identifyParent(Folder folder);

// As the folder listing reports it, before anything is read about the entry itself.
enum class EntryType : std::uint8_t { unknown, regular, directory, symlink, other };

// Reads folders' entries, keeping its buffer from one folder to the next.
class EntryReader final {
public:
    // Calls visit(type, name) for every entry but "." and "..". False when the listing broke off
    // (the entries seen so far were visited: they are real).
    bool read(Folder folder, const std::function<void(EntryType, const char*)>& visit);

private:
    std::vector<char> m_buffer;
};

// The attributes of entry `name` of the folder (links are never followed): every Info field when
// `full`, else only the kind. Absent when it cannot be read (vanished, ...).
std::optional<Info> entryInfo(Folder folder, const char* name, bool full);

struct KindAndSize {
    Kind kind = Kind::other;
    std::int64_t allocatedBytes = 0;
};
// What the size walk reads of an entry: its kind and allocated bytes.
std::optional<KindAndSize> entrySize(Folder folder, const char* name);

} // namespace FileSystem::Native
