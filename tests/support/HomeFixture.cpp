/*
 * Creates files and folders of chosen sizes and times at the places a home folder keeps them, all
 * below the sandbox's home, data home or system root. The named makers work out a path and leave
 * the writing to folderWithFile() or to the Sandbox and AppFixture helpers.
 */
#include "HomeFixture.h"

#include "AppFixture.h"

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

Path HomeFixture::library(std::string_view folder) const {
    return home() / "Library" / folder;
}

Path HomeFixture::trashFiles() const {
    return m_sandbox.dataHome() / "Trash" / "files";
}

Path HomeFixture::folderWithFile(const Path& folder, std::int64_t bytes) {
    Sandbox::makeDir(folder);
    if (bytes > 0)
        Sandbox::makeFile(folder / "data.bin", bytes);
    return folder;
}

Path HomeFixture::reservedFile(const Path& path, std::int64_t bytes) {
    std::filesystem::create_directories(path.parent_path());
    // Truncating first drops older content, so a longer file doesn't keep its former size.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_fallocate refuses a length of 0, so an empty file counts as reserved once it is open.
    const bool reserved = fd >= 0 && (bytes == 0 || ::posix_fallocate(fd, 0, bytes) == 0);
    if (fd >= 0)
        ::close(fd);
    return reserved ? path : Sandbox::makeFile(path, bytes);
}

Path HomeFixture::cache(std::string_view name, std::int64_t bytes) const {
    return folderWithFile(library("Caches") / name, bytes);
}

Path HomeFixture::log(std::string_view name, std::int64_t bytes) const {
    return Sandbox::makeFile(library("Logs") / name, bytes);
}

Path HomeFixture::developerFolder(std::string_view suffix, std::int64_t bytes) const {
    return folderWithFile(home() / suffix, bytes);
}

Path HomeFixture::libraryFile(std::string_view folder, std::string_view name, std::int64_t bytes) const {
    return Sandbox::makeFile(library(folder) / name, bytes);
}

Path HomeFixture::container(std::string_view uuid, std::string_view identifier, std::int64_t bytes) const {
    const Path folder = AppFixture::makeContainer(library("Containers"), uuid, QString::fromUtf8(identifier));
    // Adds data.bin to the folder that makeContainer returned, beside what it put there.
    return folderWithFile(folder, bytes);
}

Path HomeFixture::userFile(std::string_view folder, std::string_view relative, std::int64_t bytes,
                           std::optional<Date> when) const {
    Path path = Sandbox::makeFile(home() / folder / relative, bytes);
    if (when)
        Sandbox::setTimes(path, *when, *when);
    return path;
}

Path HomeFixture::backup(std::string_view name, std::int64_t bytes, Date modified) const {
    Path folder = folderWithFile(library("Application Support") / "MobileSync" / "Backup" / name, bytes);
    // Set last, because creating data.bin changes the folder's own modification time.
    Sandbox::setTimes(folder, modified, modified);
    return folder;
}

Path HomeFixture::trashFile(std::string_view name, std::int64_t bytes) const {
    return Sandbox::makeFile(trashFiles() / name, bytes);
}

Path HomeFixture::installApp(std::string_view name, std::string_view bundleID) const {
    return AppFixture::makeApp(AppFixture::systemApplications(m_sandbox), std::string(name) + ".app",
                               QString::fromUtf8(bundleID), QStringLiteral("1.0"));
}
