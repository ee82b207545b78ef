// Feeds arbitrary bytes to the .trashinfo reader: it must refuse or answer, never crash or hang, and a
// place it answers with is absolute, holds no NUL byte and no "." or ".." component, so that putting
// an item back can never climb out of the folder the record names.
#include "trash/TrashInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(const std::optional<FileSystem::TrashRecord>& record) {
    if (!record)
        return;
    const std::string& path = record->originalPath.native();
    if (path.empty() || path.front() != '/' || path == "/" || path.find('\0') != std::string::npos)
        std::abort();
    for (std::size_t from = 1; from <= path.size();) {
        std::size_t slash = path.find('/', from);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string_view name = std::string_view(path).substr(from, slash - from);
        if (name.empty() || name == "." || name == "..")
            std::abort();
        from = slash + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Relative to the top of a volume's Trash, and with no folder to be relative to.
    check(FileSystem::parseTrashInfo(text, Path("/media/volume")));
    const std::optional<FileSystem::TrashRecord> alone = FileSystem::parseTrashInfo(text, Path());
    check(alone);
    // Without a folder to be relative to, only an absolute Path= is taken.
    if (alone && FileSystem::parseTrashInfo(text, Path("/media/volume")) != alone)
        std::abort();
    return 0;
}
