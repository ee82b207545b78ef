#pragma once

#include "Sandbox.h"
#include "base/Types.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Builds the parts of a user's home that the cleanup searches look at, inside a Sandbox.
// Every maker creates parent folders as needed and returns the location of the item it made.
class HomeFixture final {
public:
    explicit HomeFixture(const Sandbox& sandbox)
        : m_sandbox(sandbox) {}

    Path home() const { return m_sandbox.home(); }
    // home/Library/<folder>
    Path library(std::string_view folder) const;
    // The home Trash's files/ folder as this sandbox places it.
    Path trashFiles() const;

    // A folder holding one file of `bytes` bytes (no file at all when bytes is 0, so it measures 0).
    static Path folderWithFile(const Path& folder, std::int64_t bytes);

    // A file of `bytes` allocated bytes reserved without writing them (fast for big files); falls back to
    // writing when the file system cannot reserve space.
    static Path reservedFile(const Path& path, std::int64_t bytes);

    // home/Library/Caches/<name>, a folder.
    Path cache(std::string_view name, std::int64_t bytes) const;
    // home/Library/Logs/<name>, a file.
    Path log(std::string_view name, std::int64_t bytes) const;
    // home/<suffix>, a folder (suffix as in the developer paths, e.g. ".npm/_cacache").
    Path developerFolder(std::string_view suffix, std::int64_t bytes) const;
    // home/Library/<folder>/<name>, a file.
    Path libraryFile(std::string_view folder, std::string_view name, std::int64_t bytes) const;
    // home/Library/Containers/<uuid>, a container recording `identifier` in its metadata file.
    Path container(std::string_view uuid, std::string_view identifier, std::int64_t bytes) const;
    // home/<folder>/<relative>, a file; when `when` is given, its access and modification times.
    Path userFile(std::string_view folder, std::string_view relative, std::int64_t bytes,
                  std::optional<Date> when = std::nullopt) const;
    // A device backup folder under MobileSync/Backup, modified at `modified`.
    Path backup(std::string_view name, std::int64_t bytes, Date modified) const;
    // A file in the Trash's files/ folder.
    Path trashFile(std::string_view name, std::int64_t bytes) const;
    // An application bundle in the system root's /Applications with this identifier.
    Path installApp(std::string_view name, std::string_view bundleID) const;

private:
    const Sandbox& m_sandbox;
};
