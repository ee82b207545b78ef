#include "FolderContents.h"

#include "Disk.h"
#include "FileSystem.h"
#include "Format.h"
#include "Models.h"

#include <algorithm>

namespace FolderContents {

namespace {

bool isFolder(const Path& path) {
    const std::optional<FileSystem::Info> info = FileSystem::info(path);
    return info && info->kind == FileSystem::Kind::Directory;
}

// Largest first; equal sizes by name as the user reads names, then by bytes so the order never
// depends on the listing's.
bool comesFirst(const Child& a, const Child& b) {
    if (a.size != b.size)
        return a.size > b.size;
    if (const int byName = Format::compareNames(a.name, b.name); byName != 0)
        return byName < 0;
    return a.path.native() < b.path.native();
}

} // namespace

Contents largestChildren(const Path& folder, std::size_t shown) {
    Contents result;
    // A link to a folder is not opened: what it leads to is not inside the item.
    if (!isFolder(folder) || !FileSystem::canList(folder))
        return result;
    result.readable = true;

    const std::vector<Path> paths = FileSystem::children(folder, false);
    // Measured together, so many small children share the walkers as one large one would.
    const std::vector<std::int64_t> sizes = Disk::sizes(paths);
    std::vector<Child> children;
    children.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i)
        children.push_back(Child{displayPath(paths[i].filename()), paths[i], sizes[i], isFolder(paths[i])});

    const auto end = children.begin() + static_cast<std::ptrdiff_t>(std::min(shown, children.size()));
    std::partial_sort(children.begin(), end, children.end(), comesFirst);
    for (auto rest = end; rest != children.end(); ++rest) {
        ++result.restCount;
        result.restSize += rest->size;
    }
    children.erase(end, children.end());
    result.shown = std::move(children);
    return result;
}

} // namespace FolderContents
