#pragma once

#include "base/Types.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a folder holds, entry by entry, as a disk map shows it: one compact tree per scan.
namespace DiskUsage {

using Node = std::uint32_t; // index into the tree; the root is 0
inline constexpr Node kNoNode = 0xFFFFFFFFu;

enum class NodeKind : std::uint8_t { folder, file, link, other };

// A column of a tree: fixed chunks, so that growing it never copies what it holds nor keeps a second
// copy for a moment, and it never holds more than one chunk it does not use.
template<typename T>
class Column final {
public:
    static constexpr std::size_t kShift = 14;
    static constexpr std::size_t kChunk = std::size_t{1} << kShift;

    Column() = default;
    Column(const Column& other) { *this = other; }
    Column& operator=(const Column& other) {
        if (this == &other)
            return *this;
        m_chunks.clear();
        m_size = 0;
        for (std::size_t at = 0; at < other.m_chunks.size(); ++at) {
            m_chunks.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
            const std::size_t used = std::min(kChunk, other.m_size - at * kChunk);
            std::copy_n(other.m_chunks[at].get(), used, m_chunks.back().get());
        }
        m_size = other.m_size;
        return *this;
    }
    Column(Column&&) noexcept = default;
    Column& operator=(Column&&) noexcept = default;
    ~Column() = default;

    T& operator[](std::size_t index) { return m_chunks[index >> kShift][index & (kChunk - 1)]; }
    const T& operator[](std::size_t index) const { return m_chunks[index >> kShift][index & (kChunk - 1)]; }
    std::size_t size() const { return m_size; }
    void push_back(T value) {
        if ((m_size >> kShift) >= m_chunks.size())
            m_chunks.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
        (*this)[m_size++] = value;
    }
    // Appends `count` elements that all fit in the current chunk (the caller made sure).
    void appendInChunk(const T* values, std::size_t count) {
        if (count == 0)
            return;
        if ((m_size >> kShift) >= m_chunks.size())
            m_chunks.push_back(std::make_unique_for_overwrite<T[]>(kChunk));
        std::copy_n(values, count, &(*this)[m_size]);
        m_size += count;
    }
    // Sets the size (new elements hold `value`).
    void resize(std::size_t size, T value = T()) {
        while (m_size < size)
            push_back(value);
        m_size = std::min(m_size, size);
    }
    std::size_t memoryBytes() const {
        return m_chunks.size() * kChunk * sizeof(T) + m_chunks.capacity() * sizeof(std::unique_ptr<T[]>);
    }

private:
    std::vector<std::unique_ptr<T[]>> m_chunks;
    std::size_t m_size = 0;
};

// A scanned tree: struct of arrays, names in one pool. Built by one writer (add...), then finish()ed;
// after that only read (from any thread) or shrunk by remove().
class Tree {
public:
    Tree(); // an empty tree with no root yet
    // The root (the scanned folder), by its full path.
    Node addRoot(const Path& path, std::uint64_t device, std::int64_t modified);
    // The same with the root folder's own sizes and inode.
    Node addRoot(const Path& path, std::uint64_t device, std::int64_t modified, std::int64_t diskBytes,
                 std::int64_t apparentBytes, std::uint64_t inode);
    // One entry below `parent` (a folder). `diskBytes`: st_blocks*512 (0 for a hard link met before,
    // see `firstLink`), `apparentBytes`: st_size; `modified`: seconds since the epoch.
    // An entry that is not a `firstLink` adds nothing to the folders above it, whatever sizes it is
    // given; given its inode's real sizes, those are kept for the export (linkDiskBytes).
    Node add(Node parent, std::string_view name, NodeKind kind, std::int64_t diskBytes, std::int64_t apparentBytes,
             std::int64_t modified, std::uint64_t inode, std::uint32_t linkCount, bool firstLink);
    void markUnreadable(Node folder); // its listing failed: shown as such, counted
    void markExcluded(Node node);     // another file system or a special mount: not entered
    // Sums folders (disk and apparent bytes, entry counts, latest change, unreadable counts) and
    // orders every folder's children largest first (ties: by name bytes). Call once, after the walk.
    void finish();

    Node root() const; // 0, kNoNode when empty
    std::size_t nodeCount() const;
    Node parent(Node) const;                                   // kNoNode for the root
    std::vector<Node> children(Node) const;                    // largest first after finish()
    std::vector<Node> children(Node, std::size_t limit) const; // the first `limit` of them
    std::size_t childCount(Node) const;                        // how many children(Node) gives, without making the list
    std::string_view name(Node) const;                         // raw bytes as on disk (the root: its full path)
    Path path(Node) const;                                     // full path
    NodeKind kind(Node) const;
    std::int64_t diskBytes(Node) const; // a folder: itself and all below, each inode once
    std::int64_t apparentBytes(Node) const;
    std::uint64_t entryCount(Node) const; // entries below a folder (0 for a file)
    std::int64_t modified(Node) const;    // a folder: the latest change below it
    std::uint64_t inode(Node) const;
    std::uint64_t device(Node) const; // the root's device (one file system)
    std::uint32_t linkCount(Node) const;
    bool unreadable(Node) const;
    std::uint64_t unreadableCount(Node) const; // unreadable folders at or below
    bool excluded(Node) const;
    bool removed(Node) const;
    // After the node was moved to the Trash: it and everything below drop out, and its sizes and
    // counts are taken off every folder above, without a rescan.
    void remove(Node);
    // Bytes the tree holds per entry (names included), for the budget.
    std::size_t memoryBytes() const;

    // Whether the entry is the first of its inode's names met (always true for an inode with one name).
    bool firstLink(Node) const;
    // The entry's own bytes as given to add(), even for a later name of a hard-linked inode (for the
    // export, whose readers count each inode once themselves); a folder's own, without what is below.
    std::int64_t ownDiskBytes(Node) const;
    std::int64_t ownApparentBytes(Node) const;
    bool finished() const { return m_finished; }

private:
    // Kind in the low two bits, then the flags.
    enum Flag : std::uint8_t { unreadableFlag = 4, excludedFlag = 8, removedFlag = 16, laterLinkFlag = 32 };
    // What only folders hold, by folder index.
    struct FolderTotals {
        std::int64_t diskBytes = 0;
        std::int64_t apparentBytes = 0;
        std::int64_t latest = 0;
        std::uint32_t firstChild = 0; // into m_childOrder
        std::uint32_t childCount = 0;
        std::uint32_t entryCount = 0;
        std::uint32_t unreadableCount = 0;
    };

    std::uint8_t flags(Node node) const { return m_kindFlags[node]; }
    bool has(Node node, Flag flag) const { return (m_kindFlags[node] & flag) != 0; }
    const char* nameAt(Node node) const;

    std::string m_rootPath;
    std::uint64_t m_device = 0;
    // Per entry.
    Column<Node> m_parent;
    Column<std::uint32_t> m_nameOffset; // into m_names, NUL-terminated
    Column<std::uint8_t> m_kindFlags;
    Column<std::int64_t> m_disk;
    Column<std::int64_t> m_apparent;
    Column<std::int64_t> m_modified;
    Column<std::uint64_t> m_inode;
    Column<std::uint32_t> m_links;
    Column<std::uint32_t> m_folder; // index into m_folders, kNoNode for what is not a folder
    // Per folder; filled by finish().
    Column<FolderTotals> m_folders;
    Column<Node> m_childOrder; // each folder's children, a range per folder
    Column<char> m_names;
    bool m_finished = false;
};

} // namespace DiskUsage
