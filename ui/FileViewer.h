#pragma once

#include "base/Types.h"

#include <QString>

#include <vector>

// The desktop's file manager and clipboard, as the lists and banners use them.
namespace FileViewer {

// "file://" and the path's bytes, percent-encoded byte by byte outside the unreserved characters
// and "/", so a name that is not valid UTF-8 still names exactly its file.
QString fileUri(const Path& path);

// Asks the session's file manager (org.freedesktop.FileManager1.ShowItems) to show the items
// selected. Returns at once; when no file manager answers, the folder holding the first item is
// opened instead. Nothing happens for an empty list.
void reveal(const std::vector<Path>& items);

// Leaves exactly the path as plain text on the clipboard (its own bytes when they are not UTF-8).
void copyPath(const Path& path);

} // namespace FileViewer
