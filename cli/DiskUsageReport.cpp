/*
 * Scans one folder and reports its disk use, either as a short text summary or as the whole tree
 * in ncdu's format. The scan must yield a tree before anything goes to `out`; without one, a
 * single line on `err` and status 1 end the run. For the text form, `largest` walks the tree's
 * nodes through a filter and hands the chosen ones to `writeList`, which asks the same tree for
 * their sizes and paths.
 */
#include "Reports.h"

#include "base/Format.h"
#include "disk/DiskScan.h"
#include "disk/DiskTree.h"
#include "disk/NcduFormat.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace Reports {

namespace {

constexpr std::size_t kShown = 20;

// "45,678": counts in the report read as sizes do, in plain digits grouped by three.
std::string grouped(std::uint64_t count) {
    std::string digits = std::to_string(count);
    // Working from the right keeps the positions still to come valid: "1234567" becomes
    // "1234,567", then "1,234,567".
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, 1, ',');
    return digits;
}

// The `limit` largest entries the filter takes, largest first (ties: the order of the tree).
template<typename Filter>
std::vector<DiskUsage::Node> largest(const DiskUsage::Tree& tree, Filter takes, std::size_t limit) {
    using DiskUsage::Node;
    // Used as the heap's "less than", this puts the smallest kept entry at the front. Comparing
    // node numbers on equal sizes leaves no two nodes equivalent, so the result does not depend on
    // heap order.
    const auto larger = [&tree](Node a, Node b) {
        const std::int64_t sizeA = tree.diskBytes(a);
        const std::int64_t sizeB = tree.diskBytes(b);
        return sizeA != sizeB ? sizeA > sizeB : a < b;
    };
    // A heap whose front is the weakest kept, so that a tree of any size costs `limit` entries.
    std::vector<Node> kept;
    for (Node node = 1; node < tree.nodeCount(); ++node) {
        if (tree.removed(node) || !takes(node))
            continue;
        // With a limit of 0 nothing is ever kept, and the test for empty below stops `front()`
        // from being called on an empty vector.
        if (kept.size() < limit) {
            kept.push_back(node);
            std::push_heap(kept.begin(), kept.end(), larger);
        } else if (!kept.empty() && larger(node, kept.front())) {
            // `pop_heap` moves the weakest entry to the back, where the new node overwrites it
            // before `push_heap` restores the order.
            std::pop_heap(kept.begin(), kept.end(), larger);
            kept.back() = node;
            std::push_heap(kept.begin(), kept.end(), larger);
        }
    }
    // A heap only settles which entry is at the front, so the list still needs sorting.
    std::sort(kept.begin(), kept.end(), larger);
    return kept;
}

void writeList(std::ostream& out, const DiskUsage::Tree& tree, const std::vector<DiskUsage::Node>& nodes) {
    for (const DiskUsage::Node node : nodes)
        out << "    " << padded(Format::bytes(tree.diskBytes(node)), 10) << ' ' << pathText(tree.path(node)) << '\n';
}

} // namespace

int diskUsage(const std::string& path, std::ostream& out, std::ostream& err, Output output) {
    DiskUsage::Scan scan{Path(path)};
    scan.setPartialInterval(std::chrono::milliseconds(0)); // the report wants only the end
    const std::shared_ptr<const DiskUsage::Tree> tree = scan.run();
    if (!tree) {
        err << "brindlewick: cannot read " << escaped(path) << " as a folder\n";
        return 1;
    }
    // This branch returns before the text lines, so the two forms never mix in `out`.
    if (output == Output::json) {
        if (!DiskUsage::writeNcdu(*tree, out)) {
            err << "brindlewick: could not write the scan\n";
            return 1;
        }
        return 0;
    }
    using DiskUsage::Node;
    using DiskUsage::NodeKind;
    const Node root = tree->root();
    out << "Total: " << Format::bytes(tree->diskBytes(root)).toStdString() << " in " << grouped(tree->entryCount(root))
        << " items\n";
    out << "Folder: " << pathText(tree->path(root)) << '\n';
    if (const std::uint64_t unreadable = tree->unreadableCount(root); unreadable > 0)
        out << "Unreadable folders: " << grouped(unreadable) << '\n';
    out << "Largest folders:\n";
    writeList(
        out, *tree,
        largest(
            *tree, [&](Node node) { return tree->kind(node) == NodeKind::folder && !tree->excluded(node); }, kShown));
    out << "Largest files:\n";
    writeList(
        out, *tree,
        largest(
            *tree, [&](Node node) { return tree->kind(node) == NodeKind::file && tree->firstLink(node); }, kShown));
    return 0;
}

} // namespace Reports
