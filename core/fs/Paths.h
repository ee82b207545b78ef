#pragma once

#include "base/Types.h"

#include <string_view>

// Where things are: the home, the XDG base folders, the system root, and what a name alone tells.
// The file-system layer (this folder) is the one seam through which the engines touch the disk:
// every call is synchronous, reports failure only through its result, and is safe on any thread.
namespace FileSystem {

// The user's home folder: $HOME, else the password database; no trailing slash.
Path home();

// Whether a folder named by the environment or a settings file may serve as a base folder whose
// contents are searched: an absolute path without a NUL byte that, after its links are resolved
// (as far as it exists), is neither "/" nor the home nor any folder above the home. Anything else
// would hand the whole home (or the system) to a search meant for one folder.
bool isUsableBaseFolder(const Path& folder);
// An XDG base folder: the variable's value when it is a usable base folder (a relative one is
// invalid, as the base directory rules say), else its default below the home.
Path xdgBaseFolder(const char* variable, const char* defaultBelowHome);

// A system-wide location ("/Applications", "/Library", ...) as this process sees it: prefixed with
// $BRINDLEWICK_SYSTEM_ROOT when that is set and not empty.
Path systemPath(std::string_view absolutePath);

// Whether a text (its bytes as they go into a path) is one plain file name: not empty, not "." or
// "..", no '/', NUL or other control character, at most NAME_MAX bytes. Such a name appended to a
// folder stays in that folder, and no listing or log line shows it broken over lines.
bool isPlainName(std::string_view name);

// A hidden entry is one whose name begins with ".".
bool isHiddenName(std::string_view name);
// A package is a directory shown as one item; this tells whether a name carries a package extension.
bool hasPackageExtension(std::string_view name);
// The extension of a file name without the dot ("" when none), as stored (not lower-cased).
std::string_view extension(std::string_view name);

} // namespace FileSystem
