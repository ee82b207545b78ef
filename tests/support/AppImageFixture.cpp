/*
 * Assembles AppImage files by joining an ELF runtime and a squashfs payload, and supplies typical
 * contents to pack. usual collects the output of desktopEntry and png into a Contents; make writes
 * that to a temporary folder, has mksquashfs pack it and appends the result to the bytes from
 * runtime. makeBroken uses the same runtime but appends patterned bytes instead, so no external
 * tool is needed.
 */
#include "AppImageFixture.h"

#include "FileChecks.h"
#include "Process.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace AppImageFixture {
namespace {

// A failure to create the parent folders is not reported by itself: the file then cannot be
// opened, and the stream state turns the result into false.
bool writeBytes(const Path& path, const QByteArray& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.constData(), bytes.size());
    return static_cast<bool>(out);
}

// The runtime: an ELF executable with the type 2 magic bytes.
QByteArray runtime() {
    QByteArray elf = QByteArray::fromStdString(readBytes("/bin/sleep"));
    // The patched offsets 8 to 10 lie inside the 16-byte ELF identification, so the headers and
    // code after it stay intact. The size check keeps the indexing in range when too little was
    // read.
    if (elf.size() > 16) {
        elf[8] = 'A';
        elf[9] = 'I';
        elf[10] = 2;
    }
    return elf;
}

} // namespace

QByteArray png() {
    return QByteArray::fromHex(
        "89504e470d0a1a0a0000000d49484452000000100000001008060000001ff3ff610000001949444154789c63f8cf"
        "c0f09f12cc306ac0a801a3060c17030030c4fe101c27e4000000000049454e44ae426082");
}

QByteArray svg() {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16"/></svg>)";
}

QByteArray desktopEntry(const QString& name, const QString& version, const QString& icon, const QString& exec,
                        const QString& windowClass) {
    QByteArray text = "[Desktop Entry]\nType=Application\n";
    // Values are written as they are, without escaping, so each must be a single line.
    const auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            text += QByteArray(key) + '=' + value.toUtf8() + '\n';
    };
    add("Name", name);
    add("X-AppImage-Version", version);
    add("Icon", icon);
    add("Exec", exec);
    add("StartupWMClass", windowClass);
    add("Categories", QStringLiteral("Utility;"));
    return text;
}

Contents usual(const QString& id, const QString& name, const QString& version) {
    Contents contents;
    // For the id "demo" this gives org.example.demo.desktop with Icon=demo, Exec=demo %U and
    // StartupWMClass=demoWindow. The icon key has no extension and matches demo.png by its stem.
    contents.files["org.example." + id.toStdString() + ".desktop"] =
        desktopEntry(name, version, id, id + QStringLiteral(" %U"), id + QStringLiteral("Window"));
    contents.files[id.toStdString() + ".png"] = png();
    contents.links[".DirIcon"] = id.toStdString() + ".png";
    contents.files["AppRun"] = "#!/bin/sh\nexec sleep \"$@\"\n";
    return contents;
}

bool make(const Path& image, const Contents& contents, QByteArray* why) {
    // The folder and everything in it are deleted when this goes out of scope, on each return
    // path.
    QTemporaryDir staging;
    if (!staging.isValid())
        return false;
    // The tree to pack gets its own subfolder, so the payload and the pseudo definitions beside it
    // do not end up in the image.
    const Path root = Path(staging.path().toStdString()) / "root";
    std::filesystem::create_directories(root);
    for (const auto& [name, bytes] : contents.files) {
        if (!writeBytes(root / name, bytes))
            return false;
    }
    for (const auto& [name, target] : contents.links) {
        std::error_code error;
        std::filesystem::create_directories((root / name).parent_path(), error);
        // The target is stored as given and need not exist. A name that is also in files fails
        // here, because the path is already taken.
        std::filesystem::create_symlink(target, root / name, error);
        if (error)
            return false;
    }
    const Path payload = Path(staging.path().toStdString()) / "payload.squashfs";
    // -noappend makes mksquashfs write a fresh file system, and -all-root records root as the
    // owner whoever runs the tests.
    QStringList arguments{QString::fromStdString(root.native()),
                          QString::fromStdString(payload.native()),
                          QStringLiteral("-noappend"),
                          QStringLiteral("-comp"),
                          QStringLiteral("gzip"),
                          QStringLiteral("-all-root"),
                          QStringLiteral("-quiet"),
                          QStringLiteral("-no-progress")};
    if (!contents.pseudo.empty()) {
        const Path definitions = Path(staging.path().toStdString()) / "pseudo";
        if (!writeBytes(definitions, QByteArray::fromStdString(contents.pseudo)))
            return false;
        arguments << QStringLiteral("-pf") << QString::fromStdString(definitions.native());
    }
    const ProcessRun run =
        runProcess(QStringLiteral("mksquashfs"), arguments, QProcessEnvironment::systemEnvironment(), {}, 300000);
    // Only this branch fills why; the other false returns leave it as it was.
    if (run.exitCode != 0) {
        if (why != nullptr)
            *why = "mksquashfs: " + run.err;
        return false;
    }
    if (!writeBytes(image, runtime() + QByteArray::fromStdString(readBytes(payload))))
        return false;
    std::filesystem::permissions(image, std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec,
                                 std::filesystem::perm_options::add);
    return true;
}

bool makeBroken(const Path& image) {
    QByteArray garbage(4096, '\0');
    // Repeatable filler with values from 0 to 250, starting 7, 138, 18 (269 % 251), so it does not
    // begin with the squashfs magic.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 131 + 7) % 251);
    return writeBytes(image, runtime() + garbage);
}

} // namespace AppImageFixture
