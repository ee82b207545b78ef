/*
 * Gives a test its own home, configuration, data and system root below a temporary folder and
 * points the environment there. The constructor saves each variable before changing it; the
 * destructor removes the tree and then puts the variables back. The environment belongs to the
 * whole process, so sandboxes that overlap must end in the reverse order of their making. The
 * other functions create files, links, times and settings for tests to work on.
 */
#include "Sandbox.h"

#include <QSettings>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
// The constructor pairs these by index with its list of paths, so both must keep the same order.
const char* const kVariables[4] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "BRINDLEWICK_SYSTEM_ROOT"};
// Unset for the sandbox's lifetime, so that the caches folder is the sandbox home's .cache and the
// user's flatpak installation the sandbox's data home's flatpak/.
const char* const kUnsetVariables[2] = {"XDG_CACHE_HOME", "FLATPAK_USER_DIR"};

timeval toTimeval(Date date) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(date.time_since_epoch()).count();
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(micros / 1000000);
    tv.tv_usec = static_cast<suseconds_t>(micros % 1000000);
    // Division rounds towards zero, but tv_usec must not be negative. For 1.5 s before the epoch,
    // -1 s and -500000 µs become -2 s and 500000 µs.
    if (tv.tv_usec < 0) {
        tv.tv_usec += 1000000;
        tv.tv_sec -= 1;
    }
    return tv;
}
} // namespace

Sandbox::Sandbox() {
    for (int i = 0; i < 4; ++i) {
        const char* old = std::getenv(kVariables[i]);
        // Keeps a copy of the value, as the setenv below may invalidate the pointer, and remembers
        // unset apart from empty.
        m_saved[i] = {kVariables[i], old != nullptr, old ? old : ""};
    }
    const Path paths[4] = {home(), configHome(), dataHome(), systemRoot()};
    for (int i = 0; i < 4; ++i) {
        std::filesystem::create_directories(paths[i]);
        ::setenv(kVariables[i], paths[i].c_str(), 1);
    }
    for (int i = 0; i < 2; ++i) {
        const char* old = std::getenv(kUnsetVariables[i]);
        m_savedUnset[i] = {kUnsetVariables[i], old != nullptr, old ? old : ""};
        ::unsetenv(kUnsetVariables[i]);
    }
}

Sandbox::~Sandbox() {
    // Make everything removable again: tests may leave unreadable folders behind.
    std::error_code ec;
    // Each folder is opened up when it is visited, before the iterator steps into it, so
    // unreadable folders inside unreadable ones are reached too.
    for (auto it = std::filesystem::recursive_directory_iterator(
             root(), std::filesystem::directory_options::skip_permission_denied, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        // is_directory and chmod both follow links; without the second test a link could change
        // the mode of a folder outside the sandbox.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            ::chmod(it->path().c_str(), 0755);
    }
    ::chmod(root().c_str(), 0755);
    // QTemporaryDir cannot remove names that are not valid UTF-8; the native call can.
    std::filesystem::remove_all(root(), ec);
    for (const Saved& saved : {m_saved[0], m_saved[1], m_saved[2], m_saved[3], m_savedUnset[0], m_savedUnset[1]}) {
        if (saved.had)
            ::setenv(saved.name, saved.value.c_str(), 1);
        else
            ::unsetenv(saved.name);
    }
}

Path Sandbox::root() const {
    return Path(m_dir.path().toStdString());
}

Path Sandbox::makeFile(const Path& path, std::int64_t bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string chunk(64 * 1024, 'x');
    // The last write is cut to what is left: 100000 bytes are written as 65536 and 34464. Zero
    // gives an empty file.
    for (std::int64_t left = bytes; left > 0; left -= static_cast<std::int64_t>(chunk.size()))
        out.write(chunk.data(), static_cast<std::streamsize>(std::min<std::int64_t>(left, chunk.size())));
    return path;
}

Path Sandbox::makeText(const Path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return path;
}

Path Sandbox::makeDir(const Path& path) {
    std::filesystem::create_directories(path);
    return path;
}

Path Sandbox::makeSymlink(const Path& target, const Path& link) {
    std::filesystem::create_directories(link.parent_path());
    // The target is stored as given and need not exist; a link that is already there makes this
    // throw.
    std::filesystem::create_symlink(target, link);
    return link;
}

void Sandbox::setTimes(const Path& path, Date accessed, Date modified) {
    // The access time comes first. lutimes sets the times of a symlink itself, not those of its
    // target.
    const timeval times[2] = {toTimeval(accessed), toTimeval(modified)};
    ::lutimes(path.c_str(), times);
}

// The space taken on disk, not the length. A symlink counts for itself, and a path that cannot be
// read as 0.
std::int64_t Sandbox::allocated(const Path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return 0;
    // st_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks are 4096
    // bytes.
    return static_cast<std::int64_t>(st.st_blocks) * 512;
}

void Sandbox::setSetting(const char* key, const QString& value) const {
    QSettings settings(QString::fromStdString((configHome() / "Brindlewick" / "Brindlewick.conf").string()),
                       QSettings::IniFormat);
    settings.setValue(QString::fromLatin1(key), value);
    // Writes the file now, so that settings opened next already find the value.
    settings.sync();
}
