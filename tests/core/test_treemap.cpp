/*
 * Checks the treemap layout by its geometry: squarify for one level, snapToPixels for whole pixels
 * and layoutNested for folders within folders. Sizes come from literal tables or from a seeded
 * generator, and the resulting rectangles are tested for area, bounds, overlap and shape instead
 * of against stored coordinates. FakeTree plays the part of the scanned disk and hands its
 * children to layoutNested through a callback. Comparisons of positions and areas allow a small
 * tolerance, since the layout works in doubles.
 */
#include "disk/Treemap.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <random>

using namespace DiskUsage;

// Lets QTest carry a vector of sizes as a column of its data tables.
Q_DECLARE_METATYPE(std::vector<std::int64_t>)

namespace {

// Slack for rounding errors in coordinates; differences up to this size count as touching, not as
// overlapping or sticking out.
constexpr double kEdge = 1e-7;

// The shared width and the shared height must both exceed the slack. Neighbours with a common edge
// at x = 5 share a width of 5 - 5 = 0 and do not overlap; rectangles that are apart give a
// negative value.
bool overlap(const MapRect& a, const MapRect& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > kEdge &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > kEdge;
}

bool inside(const MapRect& inner, const MapRect& outer) {
    return inner.left >= outer.left - kEdge && inner.top >= outer.top - kEdge && inner.right <= outer.right + kEdge &&
           inner.bottom <= outer.bottom + kEdge;
}

// The first pair of non-empty rectangles that overlap, found through a grid of buckets so that
// 100,000 cells are checked without comparing every pair; {-1, -1} when none do.
std::pair<int, int> firstOverlap(const std::vector<MapRect>& rects, const MapRect& bounds) {
    constexpr int kGrid = 128;
    // The lower limit of 1.0 keeps the step above zero for bounds without width or height, which
    // would otherwise lead to a division by zero in `bucket`.
    const double cellWidth = std::max(bounds.width(), 1.0) / kGrid;
    const double cellHeight = std::max(bounds.height(), 1.0) / kGrid;
    std::vector<std::vector<int>> buckets(kGrid * kGrid);
    // Clamping keeps values on or slightly past the border in the grid. With bounds 1280 wide a
    // bucket is 10 wide, so the right edge gives 1280 / 10 = 128, one too many, and is put into
    // 127.
    const auto bucket = [](double value, double origin, double step) {
        return std::clamp(static_cast<int>(std::floor((value - origin) / step)), 0, kGrid - 1);
    };
    for (int index = 0; index < static_cast<int>(rects.size()); ++index) {
        const MapRect& rect = rects[static_cast<std::size_t>(index)];
        if (rect.isEmpty())
            continue;
        const int x0 = bucket(rect.left, bounds.left, cellWidth);
        // Pulled in by the slack so that a rectangle ending exactly on a grid line stays out of
        // the next bucket: with buckets of 10, a right edge at 20 gives 1 and not 2.
        const int x1 = bucket(rect.right - kEdge, bounds.left, cellWidth);
        const int y0 = bucket(rect.top, bounds.top, cellHeight);
        const int y1 = bucket(rect.bottom - kEdge, bounds.top, cellHeight);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Rectangles that overlap have a common bucket, so looking at those already
                // entered here is enough. The rectangle is added after the comparison and is thus
                // never held against itself in this bucket.
                for (int other : buckets[static_cast<std::size_t>(y * kGrid + x)]) {
                    if (overlap(rect, rects[static_cast<std::size_t>(other)]))
                        return {other, index};
                }
                buckets[static_cast<std::size_t>(y * kGrid + x)].push_back(index);
            }
        }
    }
    return {-1, -1};
}

// Takes its argument by value, so the caller's vector is left as it was.
std::vector<std::int64_t> descending(std::vector<std::int64_t> sizes) {
    std::sort(sizes.begin(), sizes.end(), std::greater<>());
    return sizes;
}

// Sizes as a disk has them: a few large, many small, spread over orders of magnitude.
std::vector<std::int64_t> heavyTailed(std::size_t count, unsigned seed) {
    // A fixed seed repeats the same sizes on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(seed);
    std::lognormal_distribution<double> distribution(10.0, 3.0);
    std::vector<std::int64_t> sizes(count);
    // Adding 1 rules out sizes of zero, and the cap is applied before the conversion, so the rare
    // huge draw cannot overflow the integer.
    for (auto& size : sizes)
        size = 1 + static_cast<std::int64_t>(std::min(distribution(random), 1e13));
    return descending(std::move(sizes));
}

// A tree for the nested layout: item -> children, largest first.
struct FakeTree {
    std::map<std::uint32_t, std::vector<MapChild>> children;

    // Adds up the direct children alone, which is what a folder's area is divided by. A child's
    // bytes are taken as given, so test trees have to keep a folder's entry in line with its own
    // children.
    std::int64_t bytes(std::uint32_t item) const {
        const auto found = children.find(item);
        if (found == children.end())
            return 0;
        std::int64_t sum = 0;
        for (const MapChild& child : found->second)
            sum += child.bytes;
        return sum;
    }
    // The returned function holds a pointer to this tree, which must outlive it. For an item
    // without an entry it leaves `out` untouched.
    ChildrenOf lister() const {
        return [this](std::uint32_t item, std::vector<MapChild>& out) {
            const auto found = children.find(item);
            if (found != children.end())
                out = found->second;
        };
    }
};

} // namespace

class TestTreemap final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows cover ordinary sizes as well as zeros, negatives, unsorted input, extreme ratios
    // and bounds without area. In the first row the sizes add up to 24, the area of 6 by 4, so
    // each cell's area equals its size.
    void squarifyKeepsAreasAndBounds_data() {
        QTest::addColumn<std::vector<std::int64_t>>("sizes");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addRow("the paper's example") << std::vector<std::int64_t>{6, 6, 4, 3, 2, 2, 1} << 6.0 << 4.0;
        QTest::addRow("single item") << std::vector<std::int64_t>{42} << 300.0 << 200.0;
        QTest::addRow("two equal, tall") << std::vector<std::int64_t>{5, 5} << 100.0 << 700.0;
        QTest::addRow("one giant and dust") << std::vector<std::int64_t>{1'000'000'000, 3, 2, 1, 1} << 640.0 << 480.0;
        QTest::addRow("zeros at the end") << std::vector<std::int64_t>{10, 7, 0, 0} << 200.0 << 100.0;
        QTest::addRow("zero among them") << std::vector<std::int64_t>{10, 0, 7, 3} << 200.0 << 100.0;
        QTest::addRow("negative counts as zero") << std::vector<std::int64_t>{10, -5, 3} << 200.0 << 100.0;
        QTest::addRow("all zero") << std::vector<std::int64_t>{0, 0, 0} << 200.0 << 100.0;
        QTest::addRow("nothing") << std::vector<std::int64_t>{} << 200.0 << 100.0;
        QTest::addRow("terabytes") << std::vector<std::int64_t>{4'000'000'000'000, 2'000'000'000'000, 1} << 1920.0
                                   << 1080.0;
        QTest::addRow("ascending order") << std::vector<std::int64_t>{1, 2, 3, 4, 5, 6} << 300.0 << 300.0;
        QTest::addRow("200 heavy-tailed") << heavyTailed(200, 1) << 1200.0 << 800.0;
        QTest::addRow("100,000 heavy-tailed") << heavyTailed(100'000, 2) << 1600.0 << 1000.0;
        QTest::addRow("100,000 equal") << std::vector<std::int64_t>(100'000, 4096) << 1000.0 << 1000.0;
        QTest::addRow("one pixel high") << std::vector<std::int64_t>{3, 2, 1} << 600.0 << 1.0;
        QTest::addRow("empty bounds") << std::vector<std::int64_t>{3, 2, 1} << 0.0 << 50.0;
    }

    void squarifyKeepsAreasAndBounds() {
        QFETCH(std::vector<std::int64_t>, sizes);
        QFETCH(double, width);
        QFETCH(double, height);
        // Starts at 10, 20 and not at the origin, so a layout that forgot to add the offset would
        // fall outside.
        const MapRect bounds{10, 20, 10 + width, 20 + height};
        const std::vector<MapRect> rects = squarify(sizes, bounds);
        QCOMPARE(rects.size(), sizes.size());

        double total = 0;
        // Negative sizes count as zero, in line with the empty cell expected for them below: {10,
        // -5, 3} is shared out over 13, not 8.
        for (const std::int64_t size : sizes)
            total += static_cast<double>(std::max<std::int64_t>(size, 0));
        double covered = 0;
        bool firstPlaced = false;
        for (std::size_t index = 0; index < rects.size(); ++index) {
            const MapRect& rect = rects[index];
            QVERIFY2(inside(rect, bounds), qPrintable(QStringLiteral("item %1 outside").arg(index)));
            if (sizes[index] <= 0 || bounds.isEmpty()) {
                QVERIFY2(rect.isEmpty(), qPrintable(QStringLiteral("item %1 has no size but an area").arg(index)));
                continue;
            }
            // An item's share of the bounds: with sizes {10, 7, 0, 0} in 200 by 100, the first
            // gets 10 / 17 of 20,000, about 11,765.
            const double expected = static_cast<double>(sizes[index]) / total * bounds.area();
            QVERIFY2(
                std::abs(rect.area() - expected) <= 1e-6 * bounds.area(),
                qPrintable(QStringLiteral("item %1: area %2, expected %3").arg(index).arg(rect.area()).arg(expected)));
            // In whole pixels, an area is off by at most a row or a column of pixels.
            const PixelRect pixels = snapToPixels(rect);
            // The allowance below follows from each side changing by at most one pixel: (w + 1)(h
            // + 1) - wh = w + h + 1.
            const double pixelArea = double(pixels.width()) * pixels.height();
            QVERIFY2(
                std::abs(pixelArea - expected) <= rect.width() + rect.height() + 1,
                qPrintable(QStringLiteral("item %1: %2 pixels, expected %3").arg(index).arg(pixelArea).arg(expected)));
            covered += rect.area();
            // A flag and not index 0, because leading items without size are skipped and the
            // corner belongs to the first one that has an area.
            if (!firstPlaced) {
                // The first item that takes room sits in the top left corner.
                QCOMPARE(rect.left, bounds.left);
                QCOMPARE(rect.top, bounds.top);
                firstPlaced = true;
            }
        }
        // Together with the overlap check this shows that the cells fill the bounds. Without a
        // positive size or an area there is nothing to cover, so those rows are left out.
        if (total > 0 && !bounds.isEmpty())
            QVERIFY(std::abs(covered - bounds.area()) <= 1e-6 * bounds.area());
        const auto [first, second] = firstOverlap(rects, bounds);
        QVERIFY2(first < 0, qPrintable(QStringLiteral("items %1 and %2 overlap").arg(first).arg(second)));
        // The same input gives the very same layout.
        QVERIFY(squarify(sizes, bounds) == rects);
    }

    void pixelsTileWithoutGapsOrOverlaps() {
        // Snapped to pixels, the cells of a layout cover every pixel of the bounds exactly once.
        const std::vector<std::int64_t> sizes = heavyTailed(300, 3);
        // Odd, unequal sides, so that cell edges rarely fall on whole pixels and the rounding is
        // put to work.
        const MapRect bounds{0, 0, 317, 211};
        const std::vector<MapRect> rects = squarify(sizes, bounds);
        std::vector<int> hits(317 * 211, 0);
        for (const MapRect& rect : rects) {
            const PixelRect pixels = snapToPixels(rect);
            // Right and bottom are exclusive. Two cells that meet at x = 50 therefore count column
            // 50 once, provided that both round their common edge to the same pixel.
            for (int y = pixels.top; y < pixels.bottom; ++y) {
                for (int x = pixels.left; x < pixels.right; ++x)
                    ++hits[static_cast<std::size_t>(y * 317 + x)];
            }
        }
        // A gap leaves a 0 and an overlap makes a 2 or more; either lowers the number of ones
        // below 317 * 211 = 66,887.
        QCOMPARE(std::count(hits.begin(), hits.end(), 1), static_cast<long>(hits.size()));
    }

    // All sizes here are positive, which the test relies on: a zero would give the strip
    // comparison at its end a width of zero to divide by.
    void squarifiedCellsAreNearlySquare_data() {
        QTest::addColumn<std::vector<std::int64_t>>("sizes");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // The bound on the mean of the cells' aspect ratios, and on the worst of them.
        QTest::addColumn<double>("meanBound");
        QTest::addColumn<double>("worstBound");
        QTest::addRow("the paper's example")
            << std::vector<std::int64_t>{6, 6, 4, 3, 2, 2, 1} << 6.0 << 4.0 << 2.0 << 3.0;
        QTest::addRow("100 equal in a square") << std::vector<std::int64_t>(100, 7) << 500.0 << 500.0 << 1.3 << 2.0;
        QTest::addRow("1,000 equal in a wide window")
            << std::vector<std::int64_t>(1000, 7) << 1600.0 << 900.0 << 1.5 << 2.5;
        QTest::addRow("500 heavy-tailed") << heavyTailed(500, 4) << 1200.0 << 800.0 << 2.0 << 8.0;
        QTest::addRow("halving sizes") << std::vector<std::int64_t>{1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 1}
                                       << 400.0 << 300.0 << 2.0 << 3.0;
    }

    void squarifiedCellsAreNearlySquare() {
        QFETCH(std::vector<std::int64_t>, sizes);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, meanBound);
        QFETCH(double, worstBound);
        const std::vector<MapRect> rects = squarify(sizes, {0, 0, width, height});
        double sum = 0;
        double worst = 0;
        for (const MapRect& rect : rects) {
            sum += aspectRatio(rect);
            // The worst cell is tracked beside the mean, since one long sliver would hardly show
            // in an average over hundreds of cells.
            worst = std::max(worst, aspectRatio(rect));
        }
        const double mean = sum / static_cast<double>(rects.size());
        QVERIFY2(mean <= meanBound, qPrintable(QStringLiteral("mean aspect ratio %1").arg(mean)));
        QVERIFY2(worst <= worstBound, qPrintable(QStringLiteral("worst aspect ratio %1").arg(worst)));
        // Far squarer than cutting the bounds in strips, which the same sizes would give.
        double strips = 0;
        // The start value 0.0 makes the sum run in double instead of in integers.
        double total = std::accumulate(sizes.begin(), sizes.end(), 0.0);
        for (const std::int64_t size : sizes) {
            // Strips are as high as the bounds, and the longer side is divided by the shorter. For
            // a size of 6 out of 24 in 6 by 4 the strip is 1.5 wide, a ratio of about 2.7; for a
            // size of 1 it is 0.25 wide, a ratio of 16.
            const double stripWidth = width * static_cast<double>(size) / total;
            strips += std::max(stripWidth, height) / std::min(stripWidth, height);
        }
        QVERIFY(mean < strips / static_cast<double>(sizes.size()));
    }

    void nestedCellsStayInsideTheirFolder() {
        // 1: two folders and a file; 2: a folder with files and a sub-folder; 3: files only.
        FakeTree tree;
        // Item 0 is the root: it is what gets laid out and has no cell itself. The entries are id,
        // bytes and whether it is a folder, and each folder's bytes match the sum of its children,
        // such as 3000 + 2000 + 1000 = 6000 for item 1.
        tree.children[0] = {{1, 6000, true}, {2, 3000, true}, {3, 1000, false}};
        tree.children[1] = {{10, 3000, false}, {11, 2000, true}, {12, 1000, false}};
        tree.children[11] = {{20, 1200, true}, {21, 800, false}};
        tree.children[20] = {{30, 1200, false}};
        tree.children[2] = {{40, 2000, false}, {41, 1000, false}};
        NestOptions options;
        options.depth = 3;
        const MapRect bounds{0, 0, 800, 600};
        const std::vector<MapCell> cells = layoutNested(0, bounds, tree.lister(), options);

        std::map<std::uint32_t, const MapCell*> byItem;
        for (std::size_t index = 0; index < cells.size(); ++index) {
            const MapCell& cell = cells[index];
            // These pointers lead into `cells`, which is const and so does not reallocate while
            // they are in use.
            byItem[cell.item] = &cell;
            if (cell.parentCell == MapCell::kNoCell) {
                QCOMPARE(cell.depth, 0u);
                QVERIFY(inside(cell.rect, bounds));
                continue;
            }
            // Parents come first, and a child lies within its folder's padding and header.
            QVERIFY(cell.parentCell < index);
            const MapCell& parent = cells[cell.parentCell];
            QVERIFY(parent.nested);
            QCOMPARE(cell.depth, parent.depth + 1);
            // The room left for children: the header comes off the top and the padding off the
            // other three sides.
            const MapRect inner{parent.rect.left + options.padding, parent.rect.top + options.header,
                                parent.rect.right - options.padding, parent.rect.bottom - options.padding};
            QVERIFY(inside(cell.rect, inner));
            // Areas within a folder are shares of what its children hold.
            const double expected =
                static_cast<double>(cell.bytes) / static_cast<double>(tree.bytes(parent.item)) * inner.area();
            // Item 10 holds 3000 of the 6000 bytes in item 1, so it must fill half of the inner
            // rectangle, not half of the folder's whole cell.
            QVERIFY(std::abs(cell.rect.area() - expected) <= 1e-6 * inner.area());
        }
        // Three levels: the folder at depth 2 is drawn but not entered.
        QVERIFY(byItem.contains(20));
        // Depth counts from 0 below the root: item 1 is at 0, item 11 at 1, item 20 at 2. With
        // three levels allowed, item 30 would be at depth 3 and gets no cell.
        QCOMPARE(byItem[20]->depth, 2u);
        QVERIFY(!byItem[20]->nested);
        QVERIFY(!byItem.contains(30));
        // Files are never nested, folders with room are.
        QVERIFY(!byItem[3]->nested);
        QVERIFY(byItem[1]->nested);
        QVERIFY(byItem[2]->nested);
        // Siblings never overlap.
        std::map<std::uint32_t, std::vector<MapRect>> siblings;
        // Grouped by parent, because a child does lie on top of its folder's cell and would count
        // as an overlap if all cells were compared. Top-level cells share the kNoCell group.
        for (const MapCell& cell : cells)
            siblings[cell.parentCell].push_back(cell.rect);
        for (const auto& [parent, rects] : siblings)
            QCOMPARE(firstOverlap(rects, bounds).first, -1);
        // A second run must give equal cells in the same order.
        QVERIFY(layoutNested(0, bounds, tree.lister(), options) == cells);
    }

    // In a chain each level adds one cell, so with enough room the count equals the allowed depth.
    // At a side of 30 the first folder is still drawn, but what its header and padding leave is
    // too small to enter it.
    void depthAndRoomLimitNesting_data() {
        QTest::addColumn<std::uint32_t>("depth");
        QTest::addColumn<double>("side");
        QTest::addColumn<int>("cells");
        // A chain of folders 0 > 1 > 2 > 3 > 4, each holding one child (the last a file).
        QTest::addRow("one level") << 1u << 600.0 << 1;
        QTest::addRow("two levels") << 2u << 600.0 << 2;
        QTest::addRow("three levels") << 3u << 600.0 << 3;
        QTest::addRow("no room for the second") << 3u << 30.0 << 1;
        QTest::addRow("no levels") << 0u << 600.0 << 0;
    }

    void depthAndRoomLimitNesting() {
        QFETCH(std::uint32_t, depth);
        QFETCH(double, side);
        QFETCH(int, cells);
        FakeTree tree;
        // Items 0 to 3 get one child each, the next number up. The last flag, item + 1 < 4, makes
        // 1 to 3 folders and 4 a file.
        for (std::uint32_t item = 0; item < 4; ++item)
            tree.children[item] = {{item + 1, 100, item + 1 < 4}};
        NestOptions options;
        options.depth = depth;
        QCOMPARE(static_cast<int>(layoutNested(0, {0, 0, side, side}, tree.lister(), options).size()), cells);
    }

    void tinyItemsMergeIntoOneCell() {
        // One large file and 100,000 small ones: the small ones would each get a fraction of a
        // pixel, so they become one cell that says how many it stands for.
        FakeTree tree;
        auto& children = tree.children[0];
        children.push_back({1, 1'000'000'000, false});
        // Ids start at 100 to stay clear of item 1. Each file's share of the 120,000 square pixels
        // is about 0.012, while all of them together come to roughly 1,190, enough for one visible
        // cell.
        for (std::uint32_t item = 0; item < 100'000; ++item)
            children.push_back({100 + item, 100, false});
        const MapRect bounds{0, 0, 400, 300};
        const std::vector<MapCell> cells = layoutNested(0, bounds, tree.lister());
        QCOMPARE(cells.size(), std::size_t(2));
        QCOMPARE(cells[0].item, 1u);
        QCOMPARE(cells[1].item, MapCell::kMerged);
        QCOMPARE(cells[1].mergedCount, 100'000u);
        // The merged cell carries the sum of its items, 100,000 * 100 bytes, so no bytes vanish
        // from the map.
        QCOMPARE(cells[1].bytes, std::int64_t(10'000'000));
        QVERIFY(!cells[1].rect.isEmpty());
        QVERIFY(!overlap(cells[0].rect, cells[1].rect));
    }

    void cellCountIsBoundedByTheArea() {
        // 100,000 equal files: each would be 1.2 square pixels, below the smallest cell; the map
        // never holds more cells than the area has room for.
        FakeTree tree;
        auto& children = tree.children[0];
        for (std::uint32_t item = 0; item < 100'000; ++item)
            children.push_back({item + 1, 4096, false});
        NestOptions options;
        // Set explicitly, so the limit tested below does not hang on the default value.
        options.minCellArea = 4;
        const MapRect bounds{0, 0, 400, 300};
        const std::vector<MapCell> cells = layoutNested(0, bounds, tree.lister(), options);
        // The area gives 120,000 / 4 = 30,000 cells; the one extra leaves room for a merged cell.
        QVERIFY(cells.size() <= static_cast<std::size_t>(bounds.area() / options.minCellArea) + 1);
        std::int64_t bytes = 0;
        for (const MapCell& cell : cells)
            bytes += cell.bytes;
        QCOMPARE(bytes, std::int64_t(100'000) * 4096);
        // A single small child left over stays itself: merging one item hides nothing.
        tree.children[0] = {{1, 1'000'000, false}, {2, 1, false}};
        const std::vector<MapCell> pair = layoutNested(0, bounds, tree.lister(), options);
        // The second item would cover about 0.12 square pixels, far below the limit of 4, and
        // still keeps its own id.
        QCOMPARE(pair.size(), std::size_t(2));
        QCOMPARE(pair[1].item, 2u);
    }

    void cancelledLayoutReturnsNothing() {
        FakeTree tree;
        tree.children[0] = {{1, 10, true}, {2, 5, false}};
        tree.children[1] = {{3, 10, false}};
        // Set before the call, so the layout has to look at the flag even when it has done no work
        // yet.
        std::atomic<bool> cancelled{true};
        QVERIFY(layoutNested(0, {0, 0, 500, 500}, tree.lister(), {}, &cancelled).empty());
        // Cancelled while working, after the first folder was listed.
        std::atomic<bool> later{false};
        // Sets the flag from inside the first listing, which makes the moment of cancelling exact
        // without a second thread. The result must then be empty, not the part laid out so far.
        const ChildrenOf lister = [&tree, &later](std::uint32_t item, std::vector<MapChild>& out) {
            out = tree.children[item];
            later = true;
        };
        QVERIFY(layoutNested(0, {0, 0, 500, 500}, lister, {}, &later).empty());
    }

    void emptyFolderGivesNoCells() {
        FakeTree tree;
        tree.children[0] = {};
        QVERIFY(layoutNested(0, {0, 0, 500, 500}, tree.lister()).empty());
        // Children without bytes have no shares to divide the area by, so the outcome is the same
        // as for a folder without children.
        tree.children[0] = {{1, 0, false}, {2, 0, false}};
        QVERIFY(layoutNested(0, {0, 0, 500, 500}, tree.lister()).empty());
    }
};

// The layout is plain arithmetic on rectangles, so a main() without a GUI application is enough.
QTEST_GUILESS_MAIN(TestTreemap)
#include "test_treemap.moc"
