#include "disk/Treemap.h"

#include <algorithm>
#include <cmath>

namespace DiskUsage {

namespace {

// The worst aspect ratio of a row of cells with areas summing to `sum`, the smallest `least` and the
// largest `most`, laid along a side of length `side` (the paper's worst()).
double worstRatio(double sum, double least, double most, double side) {
    const double sideSquared = side * side;
    const double sumSquared = sum * sum;
    return std::max(sideSquared * most / sumSquared, sumSquared / (sideSquared * least));
}

} // namespace

PixelRect snapToPixels(const MapRect& rect) {
    return {static_cast<int>(std::lround(rect.left)), static_cast<int>(std::lround(rect.top)),
            static_cast<int>(std::lround(rect.right)), static_cast<int>(std::lround(rect.bottom))};
}

double aspectRatio(const MapRect& rect) {
    if (rect.isEmpty())
        return 0;
    return std::max(rect.width(), rect.height()) / std::min(rect.width(), rect.height());
}

std::vector<MapRect> squarify(std::span<const std::int64_t> sizes, const MapRect& bounds) {
    const MapRect corner{bounds.right, bounds.bottom, bounds.right, bounds.bottom};
    std::vector<MapRect> rects(sizes.size(), corner);
    // The items that take room, in the order given; zero and negative ones keep the corner.
    std::vector<std::size_t> placed;
    placed.reserve(sizes.size());
    double total = 0;
    for (std::size_t index = 0; index < sizes.size(); ++index) {
        if (sizes[index] > 0) {
            placed.push_back(index);
            total += static_cast<double>(sizes[index]);
        }
    }
    if (placed.empty() || bounds.isEmpty())
        return rects;

    const double scale = bounds.area() / total;
    MapRect rest = bounds;
    // The sizes still to place: each row takes its share of what is left, so the last row ends
    // exactly on the far edge however the rounding went before it.
    double restSize = total;
    std::size_t next = 0;
    while (next < placed.size()) {
        const bool wide = rest.width() >= rest.height();
        const double side = wide ? rest.height() : rest.width();
        const std::size_t first = next;
        double rowSize = static_cast<double>(sizes[placed[next]]);
        double least = rowSize * scale;
        double most = least;
        double worst = worstRatio(least, least, most, side);
        ++next;
        while (next < placed.size()) {
            const double size = static_cast<double>(sizes[placed[next]]);
            const double area = size * scale;
            const double candidate =
                worstRatio((rowSize + size) * scale, std::min(least, area), std::max(most, area), side);
            if (candidate > worst)
                break;
            worst = candidate;
            rowSize += size;
            least = std::min(least, area);
            most = std::max(most, area);
            ++next;
        }

        const bool lastRow = next == placed.size();
        // The row is a column at the left of a wide rest, a band at the top of a tall one.
        const double across = wide ? rest.width() : rest.height();
        const double thickness = lastRow ? across : across * (rowSize / restSize);
        const double start = wide ? rest.left : rest.top;
        const double end = lastRow ? (wide ? rest.right : rest.bottom) : start + thickness;
        const double alongStart = wide ? rest.top : rest.left;
        const double alongEnd = wide ? rest.bottom : rest.right;
        double covered = 0;
        double edge = alongStart;
        for (std::size_t member = first; member < next; ++member) {
            covered += static_cast<double>(sizes[placed[member]]);
            const double farEdge =
                member + 1 == next ? alongEnd : alongStart + (alongEnd - alongStart) * (covered / rowSize);
            rects[placed[member]] = wide ? MapRect{start, edge, end, farEdge} : MapRect{edge, start, farEdge, end};
            edge = farEdge;
        }
        if (wide)
            rest.left = end;
        else
            rest.top = end;
        restSize -= rowSize;
    }
    return rects;
}

namespace {

class Nester {
public:
    Nester(const ChildrenOf& childrenOf, const NestOptions& options, const std::atomic<bool>* cancelled)
        : m_childrenOf(childrenOf)
        , m_options(options)
        , m_cancelled(cancelled) {}

    // Lays out the children of `item` in `area` as cells at `depth` below `parentCell`. False when
    // cancelled.
    bool layOut(std::uint32_t item, const MapRect& area, std::uint32_t parentCell, std::uint32_t depth) {
        if (m_cancelled != nullptr && m_cancelled->load(std::memory_order_relaxed))
            return false;
        std::vector<MapChild> children;
        m_childrenOf(item, children);
        double total = 0;
        for (const MapChild& child : children)
            total += static_cast<double>(std::max<std::int64_t>(child.bytes, 0));
        if (children.empty() || total <= 0)
            return true;

        // The smallest children, each below the smallest cell worth drawing, become one cell. They
        // come last, so the cut is where the first of them starts.
        const double perByte = area.area() / total;
        std::size_t kept = 0;
        while (kept < children.size() && static_cast<double>(children[kept].bytes) * perByte >= m_options.minCellArea)
            ++kept;
        std::int64_t mergedBytes = 0;
        std::uint32_t mergedCount = 0;
        if (children.size() - kept >= 2) {
            for (std::size_t index = kept; index < children.size(); ++index)
                mergedBytes += std::max<std::int64_t>(children[index].bytes, 0);
            mergedCount = static_cast<std::uint32_t>(children.size() - kept);
            children.resize(kept);
        }

        std::vector<std::int64_t> sizes;
        sizes.reserve(children.size() + 1);
        for (const MapChild& child : children)
            sizes.push_back(child.bytes);
        if (mergedCount > 0)
            sizes.push_back(mergedBytes);
        const std::vector<MapRect> rects = squarify(sizes, area);

        for (std::size_t index = 0; index < rects.size(); ++index) {
            if (rects[index].isEmpty())
                continue;
            MapCell cell;
            cell.parentCell = parentCell;
            cell.depth = depth;
            cell.rect = rects[index];
            cell.bytes = sizes[index];
            if (index < children.size()) {
                cell.item = children[index].item;
            } else {
                cell.item = MapCell::kMerged;
                cell.mergedCount = mergedCount;
            }
            const auto cellIndex = static_cast<std::uint32_t>(m_cells.size());
            m_cells.push_back(cell);
            if (index >= children.size() || !children[index].container || depth + 1 >= m_options.depth)
                continue;
            const MapRect inner{cell.rect.left + m_options.padding, cell.rect.top + m_options.header,
                                cell.rect.right - m_options.padding, cell.rect.bottom - m_options.padding};
            if (inner.width() < m_options.minNestSide || inner.height() < m_options.minNestSide)
                continue;
            const std::size_t before = m_cells.size();
            if (!layOut(cell.item, inner, cellIndex, depth + 1))
                return false;
            m_cells[cellIndex].nested = m_cells.size() > before;
        }
        return true;
    }

    std::vector<MapCell> take() { return std::move(m_cells); }

private:
    const ChildrenOf& m_childrenOf;
    const NestOptions& m_options;
    const std::atomic<bool>* m_cancelled;
    std::vector<MapCell> m_cells;
};

} // namespace

std::vector<MapCell> layoutNested(std::uint32_t root, const MapRect& bounds, const ChildrenOf& childrenOf,
                                  const NestOptions& options, const std::atomic<bool>* cancelled) {
    if (bounds.isEmpty() || options.depth == 0)
        return {};
    Nester nester(childrenOf, options, cancelled);
    if (!nester.layOut(root, bounds, MapCell::kNoCell, 0))
        return {};
    return nester.take();
}

} // namespace DiskUsage
