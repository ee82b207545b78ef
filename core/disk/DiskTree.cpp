/*
 * Stores a scanned file tree as parallel columns, one slot per node, with a second table of totals
 * that only folders have. Entries are appended under a parent that already exists, so a parent's
 * number is always lower than its children's, and finish() relies on this to sum folders in one
 * backward pass. finish() also builds the sorted child index; until it has run, and again after a
 * later add(), the readers fall back to each entry's own figures and to a search for children.
 * Removal only flags nodes and corrects the totals above them, so node numbers stay valid. Nothing
 * here locks: the scan holds its own lock while it adds or copies.
 */
#include "disk/DiskTree.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace DiskUsage {

namespace {

// The low two bits of a node's flag byte hold its kind, so NodeKind has to stay within 0 to 3 and
// the flags have to use the bits above.
constexpr std::uint8_t kKindMask = 3;

// The name pool is one column of bytes; a name never straddles two of its chunks, so that a name is
// always one contiguous run.
constexpr std::size_t kNameChunk = Column<char>::kChunk;

} // namespace

Tree::Tree() = default;

// Without figures for the folder itself, the root's total is just the sum of what is below it.
Node Tree::addRoot(const Path& path, std::uint64_t device, std::int64_t modified) {
    return addRoot(path, device, modified, 0, 0, 0);
}

Node Tree::addRoot(const Path& path, std::uint64_t device, std::int64_t modified, std::int64_t diskBytes,
                   std::int64_t apparentBytes, std::uint64_t inode) {
    // A second root is ignored and the first one kept, since node 0 is the root everywhere in this
    // class.
    if (m_parent.size() != 0)
        return 0;
    m_rootPath = path.native();
    m_device = device;
    m_parent.push_back(kNoNode);
    // A placeholder that keeps the columns aligned: the root's name is read from m_rootPath, and
    // the first added name really starts at offset 0.
    m_nameOffset.push_back(0);
    m_kindFlags.push_back(static_cast<std::uint8_t>(NodeKind::folder));
    m_disk.push_back(std::max<std::int64_t>(0, diskBytes));
    m_apparent.push_back(std::max<std::int64_t>(0, apparentBytes));
    m_modified.push_back(modified);
    m_inode.push_back(inode);
    m_links.push_back(1);
    m_folder.push_back(0);
    m_folders.push_back(FolderTotals{});
    return 0;
}

// Returns kNoNode when the entry is refused. All checks come before the first node column is
// written, so a refusal leaves the columns equally long.
Node Tree::add(Node parent, std::string_view name, NodeKind kind, std::int64_t diskBytes, std::int64_t apparentBytes,
               std::int64_t modified, std::uint64_t inode, std::uint32_t linkCount, bool firstLink) {
    // The parent has to be a folder, and node numbers have to stay below kNoNode, which means
    // "none". A name must fit in one chunk with its closing NUL, and a NUL inside it would cut it
    // short when read back.
    if (parent >= m_parent.size() || m_folder[parent] == kNoNode || m_parent.size() >= kNoNode - 1 ||
        name.size() >= kNameChunk || name.find('\0') != std::string_view::npos)
        return kNoNode;
    // A name that would cross the end of a chunk starts the next one.
    std::size_t at = m_names.size();
    // The mask gives the position within the chunk only because the chunk size is a power of two.
    // If chunks had 16 bytes, a pool of 12 would leave room for 4: "abc" and its NUL fit, while
    // "abcd" needs 5, so the pool is padded to 16 and the name starts there.
    const std::size_t room = kNameChunk - (at & (kNameChunk - 1));
    if (name.size() + 1 > room) {
        m_names.resize(at + room, '\0');
        at = m_names.size();
    }
    // Offsets are kept in 32 bits, so a pool grown beyond that takes no more names.
    if (at + name.size() + 1 > 0xFFFFFFFFu)
        return kNoNode;
    m_names.appendInChunk(name.data(), name.size());
    m_names.push_back('\0');

    // The new number is the column length before the push. Every per-node column below must grow
    // by exactly one, or all later nodes would read their neighbours' values.
    const auto node = static_cast<Node>(m_parent.size());
    m_parent.push_back(parent);
    m_nameOffset.push_back(static_cast<std::uint32_t>(at));
    m_kindFlags.push_back(static_cast<std::uint8_t>(static_cast<std::uint8_t>(kind) | (firstLink ? 0 : laterLinkFlag)));
    m_disk.push_back(std::max<std::int64_t>(0, diskBytes));
    m_apparent.push_back(std::max<std::int64_t>(0, apparentBytes));
    m_modified.push_back(modified);
    m_inode.push_back(inode);
    m_links.push_back(linkCount);
    if (kind == NodeKind::folder) {
        // For a folder this is its slot in m_folders; for anything else it is kNoNode, which is
        // also how the other methods tell the two apart.
        m_folder.push_back(static_cast<std::uint32_t>(m_folders.size()));
        m_folders.push_back(FolderTotals{});
    } else {
        m_folder.push_back(kNoNode);
    }
    // The child index does not know the new node, so the readers leave it alone until finish()
    // runs again.
    m_finished = false;
    return node;
}

// Sets the flag only; the counts in the folders above pick it up at the next finish().
void Tree::markUnreadable(Node folder) {
    if (folder < m_parent.size() && m_folder[folder] != kNoNode)
        m_kindFlags[folder] |= unreadableFlag;
}

void Tree::markExcluded(Node node) {
    if (node < m_parent.size())
        m_kindFlags[node] |= excludedFlag;
}

// Can be called again after more entries were added: totals, child ranges and order are all
// rebuilt from the entries' own figures.
void Tree::finish() {
    const std::size_t count = m_parent.size();
    if (count == 0)
        return;
    // diskBytes() is called in the pass below and has to return the entry's own figure there, not
    // a total that is still being summed.
    m_finished = false;
    // Totals from the entries' own figures: every entry comes after its parent, so one pass from the
    // last entry to the first sums each folder before its own parent takes it in.
    for (std::size_t folder = 0; folder < m_folders.size(); ++folder)
        m_folders[folder] = FolderTotals{};
    for (std::size_t index = count; index-- > 0;) {
        const auto node = static_cast<Node>(index);
        // A removed folder passes nothing to its parent, so whatever lies below it drops out of
        // the sums above as well.
        if (has(node, removedFlag))
            continue;
        std::int64_t disk = diskBytes(node);
        std::int64_t apparent = has(node, laterLinkFlag) ? 0 : m_apparent[node];
        std::int64_t latest = m_modified[node];
        std::uint64_t entries = 0;
        std::uint64_t unreadableBelow = 0;
        // By now everything below this folder has been added in. A folder of 4096 bytes holding
        // files of 8192 and 4096 ends at 16384, with an entry count of 2.
        if (m_folder[node] != kNoNode) {
            FolderTotals& own = m_folders[m_folder[node]];
            own.diskBytes += m_disk[node];
            own.apparentBytes += m_apparent[node];
            own.latest = std::max(own.latest, m_modified[node]);
            if (has(node, unreadableFlag))
                ++own.unreadableCount;
            disk = own.diskBytes;
            apparent = own.apparentBytes;
            latest = own.latest;
            entries = own.entryCount;
            unreadableBelow = own.unreadableCount;
        }
        const Node up = m_parent[node];
        if (up == kNoNode)
            continue;
        FolderTotals& above = m_folders[m_folder[up]];
        above.diskBytes += disk;
        above.apparentBytes += apparent;
        above.latest = std::max(above.latest, latest);
        // A folder's count leaves out the folder itself, hence the one added here: a subfolder
        // with 2 entries gives its parent 3.
        above.entryCount += static_cast<std::uint32_t>(entries + 1);
        above.unreadableCount += static_cast<std::uint32_t>(unreadableBelow);
        ++above.childCount;
    }
    // Each folder's children as one range of m_childOrder, by a counting pass.
    std::uint32_t next = 0;
    // Turns the counts into start positions: folders with 3, 0 and 2 children start at 0, 3 and 3,
    // and the index needs 5 places. The counts go back to zero because the next pass uses them as
    // write positions.
    for (std::size_t folder = 0; folder < m_folders.size(); ++folder) {
        m_folders[folder].firstChild = next;
        next += m_folders[folder].childCount;
        m_folders[folder].childCount = 0;
    }
    m_childOrder.resize(0);
    m_childOrder.resize(next, kNoNode);
    // Starts at 1 because the root has no parent. It has to skip the same entries as the summing
    // pass, or a range would run into the next folder's.
    for (std::size_t index = 1; index < count; ++index) {
        const auto node = static_cast<Node>(index);
        if (has(node, removedFlag))
            continue;
        FolderTotals& above = m_folders[m_folder[m_parent[node]]];
        m_childOrder[above.firstChild + above.childCount++] = node;
    }
    m_finished = true; // from here diskBytes() reads the folders' totals
    // A folder of a million files sorts a million entries, mostly of equal sizes: the sort compares
    // keys made once per entry (the size, then the name's first 16 bytes as big-endian numbers, which
    // order as strcmp does) and reads the rest of a name only when those are equal.
    struct Key {
        std::int64_t bytes;
        std::uint64_t head;
        std::uint64_t next;
        Node node;
    };
    // Eight bytes of the name from offset, the first one highest and zeros past the end: "ab"
    // gives 0x6162000000000000, which is below "abc" at 0x6162630000000000. The unsigned cast
    // keeps bytes above 127 after ASCII, as strcmp does.
    const auto prefix = [](const char* name, std::size_t offset, std::size_t length) {
        std::uint64_t value = 0;
        for (std::size_t at = 0; at < 8; ++at) {
            const std::size_t index = offset + at;
            value = (value << 8) | (index < length ? static_cast<unsigned char>(name[index]) : 0U);
        }
        return value;
    };
    // Largest first, then by name. remove() repeats this order in ranksAfter, so the two have to
    // change together.
    const auto before = [this](const Key& a, const Key& b) {
        if (a.bytes != b.bytes)
            return a.bytes > b.bytes;
        if (a.head != b.head)
            return a.head < b.head;
        if (a.next != b.next)
            return a.next < b.next;
        // Equal first 16 bytes: a name shorter than that ends within them, so both are that name.
        const int order = std::strcmp(nameAt(a.node), nameAt(b.node));
        // add() does not refuse a repeated name, so the node number settles the tie and the order
        // is the same on each run.
        return order != 0 ? order < 0 : a.node < b.node;
    };
    std::vector<Key> range;
    for (std::size_t folder = 0; folder < m_folders.size(); ++folder) {
        const FolderTotals& totals = m_folders[folder];
        if (totals.childCount < 2)
            continue;
        range.resize(totals.childCount);
        for (std::uint32_t i = 0; i < totals.childCount; ++i) {
            const Node node = m_childOrder[totals.firstChild + i];
            const char* name = nameAt(node);
            const std::size_t length = std::strlen(name);
            // With m_finished set, a subfolder is ranked by its whole total, and a later hard link
            // by 0.
            range[i] = Key{diskBytes(node), prefix(name, 0, length), prefix(name, 8, length), node};
        }
        std::sort(range.begin(), range.end(), before);
        for (std::uint32_t i = 0; i < totals.childCount; ++i)
            m_childOrder[totals.firstChild + i] = range[i].node;
    }
}

Node Tree::root() const {
    return m_parent.size() == 0 ? kNoNode : 0;
}

std::size_t Tree::nodeCount() const {
    return m_parent.size();
}

Node Tree::parent(Node node) const {
    return node < m_parent.size() ? m_parent[node] : kNoNode;
}

std::size_t Tree::childCount(Node node) const {
    if (node >= m_parent.size() || m_folder[node] == kNoNode)
        return 0;
    if (m_finished)
        return m_folders[m_folder[node]].childCount;
    return children(node).size();
}

std::vector<Node> Tree::children(Node node) const {
    return children(node, std::numeric_limits<std::size_t>::max());
}

// Once finished, a limit gives the largest children, since the range is already sorted.
std::vector<Node> Tree::children(Node node, std::size_t limit) const {
    std::vector<Node> result;
    if (node >= m_parent.size() || m_folder[node] == kNoNode)
        return result;
    if (m_finished) {
        const FolderTotals& totals = m_folders[m_folder[node]];
        const std::size_t count = std::min<std::size_t>(totals.childCount, limit);
        result.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            result.push_back(m_childOrder[totals.firstChild + i]);
        return result;
    }
    // Before finish() there is no index of children: the order they were added in.
    for (std::size_t index = node + 1; index < m_parent.size() && result.size() < limit; ++index)
        if (m_parent[index] == node && !has(static_cast<Node>(index), removedFlag))
            result.push_back(static_cast<Node>(index));
    return result;
}

// Does no range check; the callers make sure that the node exists.
const char* Tree::nameAt(Node node) const {
    return node == 0 ? m_rootPath.c_str() : &m_names[m_nameOffset[node]];
}

std::string_view Tree::name(Node node) const {
    if (node >= m_parent.size())
        return {};
    return nameAt(node);
}

// Climbs from the node to the root, then joins the names in reverse. The slash test matters for a
// root of "/", which gives "/usr" and not "//usr".
Path Tree::path(Node node) const {
    if (node >= m_parent.size())
        return {};
    std::vector<Node> chain;
    for (Node at = node; at != 0 && at != kNoNode; at = m_parent[at])
        chain.push_back(at);
    std::string text = m_rootPath;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (text.empty() || text.back() != '/')
            text += '/';
        text += nameAt(*it);
    }
    return Path(std::move(text));
}

NodeKind Tree::kind(Node node) const {
    return node < m_parent.size() ? static_cast<NodeKind>(m_kindFlags[node] & kKindMask) : NodeKind::other;
}

// A folder gives its total once finished and its own blocks before that. A later link counts as 0,
// because the inode's blocks were counted at its first name.
std::int64_t Tree::diskBytes(Node node) const {
    if (node >= m_parent.size())
        return 0;
    if (m_finished && m_folder[node] != kNoNode)
        return m_folders[m_folder[node]].diskBytes;
    return has(node, laterLinkFlag) ? 0 : m_disk[node];
}

std::int64_t Tree::apparentBytes(Node node) const {
    if (node >= m_parent.size())
        return 0;
    if (m_finished && m_folder[node] != kNoNode)
        return m_folders[m_folder[node]].apparentBytes;
    // Unlike diskBytes(), a later link still shows its full size here, although finish() adds 0
    // for it to the folder.
    return m_apparent[node];
}

std::uint64_t Tree::entryCount(Node node) const {
    if (node >= m_parent.size() || !m_finished || m_folder[node] == kNoNode)
        return 0;
    return m_folders[m_folder[node]].entryCount;
}

std::int64_t Tree::modified(Node node) const {
    if (node >= m_parent.size())
        return 0;
    if (m_finished && m_folder[node] != kNoNode)
        return m_folders[m_folder[node]].latest;
    return m_modified[node];
}

std::uint64_t Tree::inode(Node node) const {
    return node < m_parent.size() ? m_inode[node] : 0;
}

std::uint64_t Tree::device(Node node) const {
    return node < m_parent.size() ? m_device : 0;
}

std::uint32_t Tree::linkCount(Node node) const {
    return node < m_parent.size() ? m_links[node] : 0;
}

bool Tree::unreadable(Node node) const {
    return node < m_parent.size() && has(node, unreadableFlag);
}

// Includes the folder itself. Before finish() only its own flag is known, so the answer is 0 or 1.
std::uint64_t Tree::unreadableCount(Node node) const {
    if (node >= m_parent.size() || m_folder[node] == kNoNode)
        return 0;
    if (m_finished)
        return m_folders[m_folder[node]].unreadableCount;
    return has(node, unreadableFlag) ? 1 : 0;
}

bool Tree::excluded(Node node) const {
    return node < m_parent.size() && has(node, excludedFlag);
}

bool Tree::removed(Node node) const {
    return node < m_parent.size() && has(node, removedFlag);
}

bool Tree::firstLink(Node node) const {
    return node < m_parent.size() && !has(node, laterLinkFlag);
}

std::int64_t Tree::ownDiskBytes(Node node) const {
    return node < m_parent.size() ? m_disk[node] : 0;
}

std::int64_t Tree::ownApparentBytes(Node node) const {
    return node < m_parent.size() ? m_apparent[node] : 0;
}

// Takes out a node with everything below it; the root, an unknown node or one already removed is
// ignored. On a finished tree the totals and the order are corrected in place, without another
// finish().
void Tree::remove(Node node) {
    if (node == 0 || node >= m_parent.size() || has(node, removedFlag))
        return;
    // These figures are what the node contributed to its parent, so they are read before any total
    // changes. A later link contributed no apparent bytes, which is why apparentBytes() is not
    // used.
    const std::int64_t disk = diskBytes(node);
    const std::int64_t apparent = m_folder[node] != kNoNode && m_finished ? m_folders[m_folder[node]].apparentBytes
                                  : has(node, laterLinkFlag)              ? 0
                                                                          : m_apparent[node];
    const std::uint64_t entries = entryCount(node) + 1;
    const std::uint64_t unreadableBelow = unreadableCount(node);
    // It and everything below it, depth first through the children's ranges.
    std::vector<Node> pending{node};
    while (!pending.empty()) {
        const Node at = pending.back();
        pending.pop_back();
        m_kindFlags[at] |= removedFlag;
        // The ranges exist only once finished; before that just the node itself is flagged.
        // Children removed earlier have already left their range and are not visited again.
        if (m_finished && m_folder[at] != kNoNode) {
            const FolderTotals& totals = m_folders[m_folder[at]];
            for (std::uint32_t i = 0; i < totals.childCount; ++i)
                pending.push_back(m_childOrder[totals.firstChild + i]);
        }
    }
    if (!m_finished)
        return; // finish() leaves removed entries out
    const Node up = m_parent[node];
    FolderTotals& parentTotals = m_folders[m_folder[up]];
    const std::uint32_t first = parentTotals.firstChild;
    // Closes the gap within the parent's own range and keeps the order. The range just gets
    // shorter, so no other folder's start moves.
    std::uint32_t write = first;
    for (std::uint32_t read = first; read < first + parentTotals.childCount; ++read)
        if (m_childOrder[read] != node)
            m_childOrder[write++] = m_childOrder[read];
    parentTotals.childCount = write - first;
    // Every folder up to the root loses the same amounts. The counts are unsigned, so the
    // subtraction is capped to keep them from wrapping around.
    for (Node at = up; at != kNoNode; at = m_parent[at]) {
        FolderTotals& totals = m_folders[m_folder[at]];
        totals.diskBytes -= disk;
        totals.apparentBytes -= apparent;
        totals.entryCount -= static_cast<std::uint32_t>(std::min<std::uint64_t>(entries, totals.entryCount));
        totals.unreadableCount -=
            static_cast<std::uint32_t>(std::min<std::uint64_t>(unreadableBelow, totals.unreadableCount));
    }
    // The smaller folders above keep their place among their siblings: move each one up the order.
    for (Node at = up; at != 0; at = m_parent[at]) {
        const FolderTotals& siblings = m_folders[m_folder[m_parent[at]]];
        std::uint32_t place = siblings.firstChild;
        while (m_childOrder[place] != at)
            ++place;
        // All totals are corrected by now, so the sizes compared are the new ones. Having shrunk,
        // the folder can only move towards the end: with siblings of 100, 80 and 60, the first one
        // dropping to 70 gives 80, 70, 60.
        const std::int64_t size = diskBytes(at);
        const auto ranksAfter = [&](Node other) {
            const std::int64_t otherSize = diskBytes(other);
            if (otherSize != size)
                return otherSize > size;
            const int order = std::strcmp(nameAt(other), nameAt(at));
            return order != 0 ? order < 0 : other < at;
        };
        while (place + 1 < siblings.firstChild + siblings.childCount && ranksAfter(m_childOrder[place + 1])) {
            m_childOrder[place] = m_childOrder[place + 1];
            m_childOrder[place + 1] = at;
            ++place;
        }
    }
}

// A new column has to be added to this sum by hand, or its memory goes unreported.
std::size_t Tree::memoryBytes() const {
    return sizeof(Tree) + m_rootPath.capacity() + m_parent.memoryBytes() + m_nameOffset.memoryBytes() +
           m_kindFlags.memoryBytes() + m_disk.memoryBytes() + m_apparent.memoryBytes() + m_modified.memoryBytes() +
           m_inode.memoryBytes() + m_links.memoryBytes() + m_folder.memoryBytes() + m_folders.memoryBytes() +
           m_childOrder.memoryBytes() + m_names.memoryBytes();
}

} // namespace DiskUsage
