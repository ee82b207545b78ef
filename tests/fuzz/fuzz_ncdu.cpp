// Feeds arbitrary bytes to the reader of disk usage scans (ncdu's export format): it must refuse with a
// reason or answer with a finished tree, never crash or hang. A tree it answers with is one the window
// may act on: every name below the root is one plain name, the sums fit, and writing it out and
// reading that back gives the same tree.
#include "disk/DiskTree.h"
#include "disk/NcduFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void check(const DiskUsage::Tree& tree) {
    if (!tree.finished() || tree.root() != 0)
        std::abort();
    for (DiskUsage::Node node = 1; node < tree.nodeCount(); ++node) {
        const std::string_view name = tree.name(node);
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
            name.find('\0') != std::string_view::npos)
            std::abort();
        if (tree.parent(node) >= node || tree.diskBytes(node) < 0 || tree.apparentBytes(node) < 0)
            std::abort();
    }
    if (tree.diskBytes(0) < 0 || tree.apparentBytes(0) < 0 || tree.entryCount(0) + 1 != tree.nodeCount())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    QString error;
    const std::shared_ptr<DiskUsage::Tree> tree = DiskUsage::readNcdu(in, &error);
    if (!tree) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    check(*tree);
    std::ostringstream out;
    if (!DiskUsage::writeNcdu(*tree, out))
        std::abort();
    std::istringstream again(out.str());
    const std::shared_ptr<DiskUsage::Tree> reread = DiskUsage::readNcdu(again, &error);
    if (!reread || reread->nodeCount() != tree->nodeCount() || reread->diskBytes(0) != tree->diskBytes(0) ||
        reread->apparentBytes(0) != tree->apparentBytes(0))
        std::abort();
    return 0;
}
