#include "fs/FolderContents.h"

#include "base/Format.h"
#include "base/Models.h"
#include "base/ScanProgress.h"
#include "fs/Disk.h"
#include "fs/Entries.h"
#include "fs/Reading.h"

#include <algorithm>

namespace FolderContents {

namespace {

// How many children are measured together: enough that many small ones share the walkers as one
// large one would, few enough that a folder of millions never has more than this many paths at once.
constexpr std::size_t kSlice = 1024;

bool isFolder(const Path& path) {
    const std::optional<FileSystem::Info> info = FileSystem::info(path);
    return info && info->kind == FileSystem::Kind::directory;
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

// The `limit` children that come first, as a heap whose front is the one of them that comes last;
// every other child only adds to the rest.
class Largest final {
public:
    Largest(std::size_t limit, Contents& result)
        : m_limit(limit)
        , m_result(result) {
        m_kept.reserve(limit);
    }

    void offer(const Path& path, std::int64_t size, bool folder) {
        // Most children of a large folder lose on size alone: no name is made for them.
        if (m_kept.size() == m_limit && (m_limit == 0 || size < m_kept.front().size)) {
            addToRest(size);
            return;
        }
        Child child{displayPath(path.filename()), path, size, folder};
        if (m_kept.size() == m_limit) {
            if (!comesFirst(child, m_kept.front())) {
                addToRest(size);
                return;
            }
            std::pop_heap(m_kept.begin(), m_kept.end(), comesFirst);
            addToRest(m_kept.back().size);
            m_kept.pop_back();
        }
        m_kept.push_back(std::move(child));
        std::push_heap(m_kept.begin(), m_kept.end(), comesFirst);
    }

    // Largest first.
    std::vector<Child> take() {
        std::sort_heap(m_kept.begin(), m_kept.end(), comesFirst);
        return std::move(m_kept);
    }

private:
    void addToRest(std::int64_t size) {
        ++m_result.restCount;
        m_result.restSize += size;
    }

    std::size_t m_limit;
    Contents& m_result;
    std::vector<Child> m_kept;
};

} // namespace

Contents largestChildren(const Path& folder, std::size_t shown, ScanProgress* progress) {
    Contents result;
    // A link to a folder is not opened: what it leads to is not inside the item.
    if (!isFolder(folder) || !FileSystem::canList(folder))
        return result;

    Largest largest(shown, result);
    std::vector<Path> slice;
    std::vector<bool> folders; // which of the slice are real folders, as the listing says
    slice.reserve(kSlice);
    const auto measureSlice = [&] {
        if (!isCancelled(progress)) {
            const std::vector<std::int64_t> sizes = Disk::sizes(slice, progress);
            for (std::size_t i = 0; i < slice.size(); ++i)
                largest.offer(slice[i], sizes[i], folders[i]);
        }
        slice.clear();
        folders.clear();
    };
    const bool listed = FileSystem::forEachChild(folder, false, [&](std::string_view name, FileSystem::Kind kind) {
        slice.push_back(folder / name);
        folders.push_back(kind == FileSystem::Kind::directory);
        if (slice.size() == kSlice)
            measureSlice();
        return !isCancelled(progress);
    });
    measureSlice();
    // A listing that broke off half way says nothing trustworthy about the folder.
    if (!listed && !isCancelled(progress))
        return Contents{};
    result.readable = true;
    result.shown = largest.take();
    return result;
}

} // namespace FolderContents
