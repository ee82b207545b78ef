#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// The squarified treemap (Bruls, Huizing and van Wijk, 2000): items placed largest first in rows
// along the shorter side of what is left, each row grown while its worst aspect ratio improves.
// Pure functions of their inputs, safe on any thread.
namespace DiskUsage {

// A rectangle by its edges, so that two cells sharing an edge share the very same number and stay
// apart after rounding to pixels.
struct MapRect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    double width() const { return right - left; }
    double height() const { return bottom - top; }
    double area() const { return width() * height(); }
    bool isEmpty() const { return !(right > left && bottom > top); }
    bool contains(double x, double y) const { return x >= left && x < right && y >= top && y < bottom; }
    friend bool operator==(const MapRect&, const MapRect&) = default;
};

// A rectangle in whole pixels, by its edges.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Rounds each edge to the nearest pixel: cells that tile a rectangle still tile it, none overlaps.
PixelRect snapToPixels(const MapRect& rect);

// One rectangle per size, in the order given, inside `bounds` with areas proportional to the sizes.
// Sizes are expected largest first (any order is laid out, but less square); negative sizes count
// as zero. A zero size gets an empty rectangle at the bottom right corner of `bounds`; all of them
// when the sizes add up to nothing. The first item sits at the top left.
std::vector<MapRect> squarify(std::span<const std::int64_t> sizes, const MapRect& bounds);

// The longer side over the shorter; 0 for an empty rectangle.
double aspectRatio(const MapRect& rect);

// A nested map: folders show their children inside them, below a header band, a few levels deep.
struct MapCell {
    static constexpr std::uint32_t kNoCell = 0xFFFFFFFFu;
    static constexpr std::uint32_t kMerged = 0xFFFFFFFFu;

    // The caller's id of the item, or kMerged for the "smaller items" cell that stands for the
    // smallest children of a folder, each too small to see.
    std::uint32_t item = 0;
    // The index of the folder's cell this cell lies in; kNoCell for the cells of the top level.
    std::uint32_t parentCell = kNoCell;
    // 0 for the top level's cells.
    std::uint32_t depth = 0;
    MapRect rect;
    std::int64_t bytes = 0;
    // Children laid out inside this cell (so its face is only the header and the padding).
    bool nested = false;
    // For a merged cell: how many items it stands for.
    std::uint32_t mergedCount = 0;
    friend bool operator==(const MapCell&, const MapCell&) = default;
};

struct MapChild {
    std::uint32_t item = 0;
    std::int64_t bytes = 0;
    // Whether it may hold children of its own (a folder).
    bool container = false;
};

struct NestOptions {
    // Levels drawn: 1 lays out the children alone, 3 their children's children too.
    std::uint32_t depth = 3;
    // Space kept free around a folder's children, and the band at its top for its name.
    double padding = 2;
    double header = 14;
    // A folder shows its children only when what is left inside is at least this wide and tall.
    double minNestSide = 24;
    // Children whose cells would be smaller than this (in square pixels) are shown as one
    // "smaller items" cell at the end of their folder, so that the number of cells stays bounded by
    // the area whatever the number of entries.
    double minCellArea = 4;
};

// Lists an item's children, largest first, into `out` (cleared by the caller).
using ChildrenOf = std::function<void(std::uint32_t item, std::vector<MapChild>& out)>;

// Lays out the children of `root` in `bounds` and, for each child that is a container with room,
// its own children inside it, down to options.depth levels. Parents come before their children in
// the result. Returns nothing when `cancelled` is set while it works.
std::vector<MapCell> layoutNested(std::uint32_t root, const MapRect& bounds, const ChildrenOf& childrenOf,
                                  const NestOptions& options = {}, const std::atomic<bool>* cancelled = nullptr);

} // namespace DiskUsage
