#pragma once

#include "base/Types.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <string>

// Builds real type 2 AppImages for the tests, offline. Debian has no tool that makes them, so one
// is put together the way the format lays it out: an ELF executable as the runtime (a copy of
// /bin/sleep, so that a running image is a process that stays), the magic bytes 'A' 'I' 2 at offset
// 8, and a squashfs made by mksquashfs appended right where the ELF ends (after its section headers,
// which is where libappimage looks for the file system).
namespace AppImageFixture {

// A file system's contents: relative path to bytes, and relative path to link target.
struct Contents {
    std::map<std::string, QByteArray> files;
    std::map<std::string, std::string> links;
    // More entries as mksquashfs pseudo definitions, one a line ("a d 755 0 0", "a/b i 644 0 0 f"):
    // hundreds of thousands of them cost no file on the disk.
    std::string pseudo;
};

// A 16x16 PNG picture (a real one: libappimage's integration decodes it).
QByteArray png();
// A small SVG picture.
QByteArray svg();

// The text of a [Desktop Entry] group with these keys (empty values are left out).
QByteArray desktopEntry(const QString& name, const QString& version = {}, const QString& icon = {},
                        const QString& exec = {}, const QString& windowClass = {});

// What a usual image holds: "org.example.<id>.desktop" with Name, version, Icon=<id>, Exec=<id> %U
// and StartupWMClass=<id>Window, "<id>.png", ".DirIcon" linking to it and an AppRun.
Contents usual(const QString& id, const QString& name, const QString& version);

// Makes the image at `image` (parent folders as needed); false, with the reason in `why`, when it
// could not be made (mksquashfs missing or failing).
bool make(const Path& image, const Contents& contents, QByteArray* why = nullptr);

// An image whose magic bytes are right but whose file system is garbage.
bool makeBroken(const Path& image);

} // namespace AppImageFixture
