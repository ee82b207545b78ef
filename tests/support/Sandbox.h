#pragma once

#include "base/Types.h"

#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <string_view>

// A private world for one test: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME and BRINDLEWICK_SYSTEM_ROOT
// point into a fresh temporary folder for the sandbox's lifetime and are restored afterwards;
// XDG_CACHE_HOME and FLATPAK_USER_DIR are unset meanwhile, so the caches folder is home()/.cache and
// the user's flatpak installation dataHome()/flatpak.
class Sandbox final {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    Path root() const;
    Path home() const { return root() / "home"; }
    Path configHome() const { return root() / "config"; }
    Path dataHome() const { return root() / "data"; }
    Path systemRoot() const { return root() / "system"; }

    // Small file makers; parent folders are created as needed. Each returns the path it made.
    // A file of `bytes` bytes whose blocks are really allocated (written, not sparse).
    static Path makeFile(const Path& path, std::int64_t bytes = 0);
    static Path makeText(const Path& path, std::string_view text);
    static Path makeDir(const Path& path);
    static Path makeSymlink(const Path& target, const Path& link);
    // Sets access and modification times (the change time follows the clock and cannot be set).
    static void setTimes(const Path& path, Date accessed, Date modified);
    // Allocated bytes of a path as the file system reports them (st_blocks x 512), following nothing.
    static std::int64_t allocated(const Path& path);

    // Writes the integer setting into this sandbox's settings file.
    void setSetting(const char* key, const QString& value) const;

private:
    QTemporaryDir m_dir;
    struct Saved {
        const char* name;
        bool had;
        std::string value;
    };
    Saved m_saved[4];
    Saved m_savedUnset[2];
};
