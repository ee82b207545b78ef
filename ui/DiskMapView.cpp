/*
 * Draws one folder of a scanned tree as nested rectangles sized by disk usage, with a colour
 * legend below. A change of tree, marks, size, palette or font goes through requestPicture(),
 * which copies what it needs into a worker; the worker lays out the cells and paints them into an
 * image. The finished image and its cells are taken over together, so mouse, keyboard and tooltip
 * look up the same rectangles that are on screen. Selection and focus frames are drawn over the
 * image in paintEvent() and need only a repaint. Entering a folder or going up is only requested
 * by signal; the shown folder changes through setTree().
 */
#include "DiskMapView.h"

#include "Look.h"
#include "Pools.h"
#include "base/Format.h"
#include "disk/Marks.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

using DiskUsage::kNoNode;
using DiskUsage::MapCell;
using DiskUsage::Node;
using DiskUsage::NodeKind;
using DiskUsage::Tree;

namespace {

using Family = DiskMapView::Family;

// Which family a file belongs to, by its extension (lower case, without the dot). One table, so
// that the legend and the cells never disagree; an extension not listed is "other".
struct FamilyRow {
    // At most 12 characters: familyOf() gives up on a longer extension before it looks at the
    // table.
    std::string_view extension;
    Family family;
};
// Searched from the top, and the first match wins, so an extension listed twice keeps its first
// family. Only the part after the last dot is looked up: "backup.tar.gz" is found as "gz".
constexpr std::array kFamilies{
    // Video: the largest single files a home usually holds (recordings, downloads, footage).
    FamilyRow{"mp4", Family::video},
    FamilyRow{"mkv", Family::video},
    FamilyRow{"mov", Family::video},
    FamilyRow{"avi", Family::video},
    FamilyRow{"webm", Family::video},
    FamilyRow{"m4v", Family::video},
    FamilyRow{"mpg", Family::video},
    FamilyRow{"mpeg", Family::video},
    FamilyRow{"wmv", Family::video},
    FamilyRow{"flv", Family::video},
    FamilyRow{"mts", Family::video},
    FamilyRow{"m2ts", Family::video},
    // Images, raw camera files included.
    FamilyRow{"jpg", Family::images},
    FamilyRow{"jpeg", Family::images},
    FamilyRow{"png", Family::images},
    FamilyRow{"gif", Family::images},
    FamilyRow{"webp", Family::images},
    FamilyRow{"heic", Family::images},
    FamilyRow{"tif", Family::images},
    FamilyRow{"tiff", Family::images},
    FamilyRow{"bmp", Family::images},
    FamilyRow{"svg", Family::images},
    FamilyRow{"raw", Family::images},
    FamilyRow{"cr2", Family::images},
    FamilyRow{"nef", Family::images},
    FamilyRow{"arw", Family::images},
    FamilyRow{"dng", Family::images},
    FamilyRow{"psd", Family::images},
    FamilyRow{"xcf", Family::images},
    FamilyRow{"avif", Family::images},
    // Audio.
    FamilyRow{"mp3", Family::audio},
    FamilyRow{"flac", Family::audio},
    FamilyRow{"ogg", Family::audio},
    FamilyRow{"opus", Family::audio},
    FamilyRow{"wav", Family::audio},
    FamilyRow{"m4a", Family::audio},
    FamilyRow{"aac", Family::audio},
    FamilyRow{"wma", Family::audio},
    FamilyRow{"aiff", Family::audio},
    // Archives and disk images: virtual machines, installers, backups.
    FamilyRow{"zip", Family::archives},
    FamilyRow{"tar", Family::archives},
    FamilyRow{"gz", Family::archives},
    FamilyRow{"tgz", Family::archives},
    FamilyRow{"xz", Family::archives},
    FamilyRow{"bz2", Family::archives},
    FamilyRow{"zst", Family::archives},
    FamilyRow{"7z", Family::archives},
    FamilyRow{"rar", Family::archives},
    FamilyRow{"iso", Family::archives},
    FamilyRow{"img", Family::archives},
    FamilyRow{"qcow2", Family::archives},
    FamilyRow{"vdi", Family::archives},
    FamilyRow{"vmdk", Family::archives},
    FamilyRow{"vhd", Family::archives},
    FamilyRow{"vhdx", Family::archives},
    FamilyRow{"dmg", Family::archives},
    FamilyRow{"deb", Family::archives},
    FamilyRow{"rpm", Family::archives},
    FamilyRow{"appimage", Family::archives},
    FamilyRow{"snap", Family::archives},
    FamilyRow{"flatpak", Family::archives},
    FamilyRow{"jar", Family::archives},
    // Code and what builds make of it.
    FamilyRow{"c", Family::code},
    FamilyRow{"h", Family::code},
    FamilyRow{"cpp", Family::code},
    FamilyRow{"hpp", Family::code},
    FamilyRow{"cc", Family::code},
    FamilyRow{"rs", Family::code},
    FamilyRow{"go", Family::code},
    FamilyRow{"py", Family::code},
    FamilyRow{"js", Family::code},
    FamilyRow{"ts", Family::code},
    FamilyRow{"java", Family::code},
    FamilyRow{"kt", Family::code},
    FamilyRow{"o", Family::code},
    FamilyRow{"a", Family::code},
    FamilyRow{"so", Family::code},
    FamilyRow{"rlib", Family::code},
    FamilyRow{"pyc", Family::code},
    FamilyRow{"class", Family::code},
    FamilyRow{"wasm", Family::code},
    FamilyRow{"pch", Family::code},
    FamilyRow{"gch", Family::code},
    FamilyRow{"pack", Family::code},
    FamilyRow{"idx", Family::code},
    // Caches: files whose name says they can be made again.
    FamilyRow{"cache", Family::caches},
    FamilyRow{"tmp", Family::caches},
    FamilyRow{"temp", Family::caches},
    FamilyRow{"part", Family::caches},
    FamilyRow{"crdownload", Family::caches},
    FamilyRow{"log", Family::caches},
    // Documents.
    FamilyRow{"pdf", Family::documents},
    FamilyRow{"doc", Family::documents},
    FamilyRow{"docx", Family::documents},
    FamilyRow{"odt", Family::documents},
    FamilyRow{"xls", Family::documents},
    FamilyRow{"xlsx", Family::documents},
    FamilyRow{"ods", Family::documents},
    FamilyRow{"ppt", Family::documents},
    FamilyRow{"pptx", Family::documents},
    FamilyRow{"odp", Family::documents},
    FamilyRow{"txt", Family::documents},
    FamilyRow{"md", Family::documents},
    FamilyRow{"epub", Family::documents},
    FamilyRow{"rtf", Family::documents},
    FamilyRow{"csv", Family::documents},
};

// The hue of each family (degrees), in the order of Family; "other" is grey.
constexpr std::array<int, DiskMapView::kFamilyCount> kHues{0, 285, 28, 48, 210, 130, 175, -1};

// Folders by their depth below the shown folder: a cool grey that darkens (light) or lightens
// (dark) with depth, so that nesting reads without a legend of its own.
QColor folderColour(std::uint32_t depth, bool dark) {
    // Depths from 3 on share one shade. Light themes get lightness 222, 206, 190, 174 for depths 0
    // to 3; dark themes get 58, 70, 82, 94.
    const int step = static_cast<int>(std::min<std::uint32_t>(depth, 3));
    return dark ? QColor::fromHsl(215, 18, 58 + step * 12) : QColor::fromHsl(215, 22, 222 - step * 16);
}

// Judged by the window background alone: a lightness of 0 to 127 counts as dark. The picture, the
// legend and the cell edges all ask here, so they switch together.
bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

// The root is shown by its whole path, every other node by its bare name.
QString nodeName(const Tree& tree, Node node) {
    if (node == tree.root())
        return displayPath(tree.path(node));
    // The view carries its own length and need not end in a null byte, so the size is passed
    // along. Bytes that are not valid UTF-8 come out as replacement characters.
    const std::string_view name = tree.name(node);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

// Builds "name — size, kind". The tooltip asks for the full path; the accessible description takes
// the short name.
QString describe(const Tree& tree, Node node, bool withPath) {
    QString kind;
    switch (tree.kind(node)) {
    case NodeKind::folder:
        kind = tree.unreadable(node) ? QCoreApplication::translate("DiskMapView", "folder, not readable")
                                     : QCoreApplication::translate("DiskMapView", "folder");
        break;
    case NodeKind::file:
        kind = QCoreApplication::translate("DiskMapView", "file");
        break;
    case NodeKind::link:
        kind = QCoreApplication::translate("DiskMapView", "link");
        break;
    case NodeKind::other:
        kind = QCoreApplication::translate("DiskMapView", "other");
        break;
    }
    const QString name = withPath ? displayPath(tree.path(node)) : nodeName(tree, node);
    return name + QStringLiteral(" — ") + Format::bytes(tree.diskBytes(node)) + QStringLiteral(", ") + kind;
}

// The count goes in as %n so that translations can choose the plural form; the size fills %1
// afterwards.
QString mergedText(const MapCell& cell) {
    const int count = static_cast<int>(cell.mergedCount);
    return QCoreApplication::translate("DiskMapView", "%n smaller items — %1", nullptr, count)
        .arg(Format::bytes(cell.bytes));
}

QRectF toRect(const DiskUsage::MapRect& rect) {
    return {rect.left, rect.top, rect.width(), rect.height()};
}

} // namespace

// What a worker makes: the laid-out cells and the picture of them.
struct DiskMapView::Picture {
    // The value of m_generation when this picture was asked for; the receiver compares it to tell
    // a late result from the current one.
    std::uint64_t generation = 0;
    // Stays null when the worker was cancelled, which is how the receiver recognises an unfinished
    // picture.
    QImage image;
    // In logical pixels from the map's top left corner, parents before their children. Painting
    // and cellAt() both rely on that order.
    std::vector<MapCell> cells;
};

// The switch has no default label, so a compiler can warn when a new family is left without a
// name.
QString DiskMapView::familyName(Family family) {
    switch (family) {
    case Family::video:
        return tr("Video");
    case Family::images:
        return tr("Images");
    case Family::audio:
        return tr("Audio");
    case Family::archives:
        return tr("Archives and disk images");
    case Family::code:
        return tr("Code and build output");
    case Family::caches:
        return tr("Caches");
    case Family::documents:
        return tr("Documents");
    case Family::other:
        break;
    }
    return tr("Other");
}

// "Movie.MP4" has its last dot at 5, the extension "MP4" is lowered to "mp4", and the result is
// video. A name without a dot, or one that ends in a dot, is "other".
DiskMapView::Family DiskMapView::familyOf(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // A name that starts with its only dot (".bashrc") has no extension.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 >= name.size())
        return Family::other;
    const std::string_view extension = name.substr(dot + 1);
    // Must come before the copy below: the buffer holds 12 characters and the loop writes one for
    // each character of the extension.
    if (extension.size() > 12)
        return Family::other;
    std::array<char, 12> lower{};
    for (std::size_t index = 0; index < extension.size(); ++index) {
        const char letter = extension[index];
        // Only A to Z are lowered, whatever the locale. Other bytes pass unchanged, so an
        // extension with accented letters simply finds no row.
        lower[index] = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
    }
    const std::string_view key(lower.data(), extension.size());
    for (const FamilyRow& row : kFamilies) {
        if (row.extension == key)
            return row.family;
    }
    return Family::other;
}

QColor DiskMapView::familyColour(Family family, const QPalette& palette) {
    const bool dark = isDark(palette);
    // Indexed by the enum's value: a family added or moved in the enum needs the same change in
    // kHues.
    const int hue = kHues[static_cast<std::size_t>(family)];
    // A negative hue marks the family drawn in grey.
    if (hue < 0)
        return dark ? QColor::fromHsl(0, 0, 96) : QColor::fromHsl(0, 0, 196);
    // Light: pale tints under dark words; dark: deep tones under light words.
    return dark ? QColor::fromHsl(hue, 110, 80) : QColor::fromHsl(hue, 150, 190);
}

// Only folders are coloured by depth. Links and other kinds go by their name's extension, just as
// files do.
QColor DiskMapView::fillFor(const Tree& tree, Node node, std::uint32_t depth, const QPalette& palette) {
    if (tree.kind(node) == NodeKind::folder)
        return folderColour(depth, isDark(palette));
    return familyColour(familyOf(tree.name(node)), palette);
}

// Picks whichever ink contrasts more with the fill, the dark one on a tie, so a changed fill
// colour needs no matching text colour.
QColor DiskMapView::textOn(const QColor& fill) {
    const QColor darkText(0x1d, 0x1d, 0x1f);
    const QColor lightText(0xf5, 0xf5, 0xf7);
    return Look::contrast(darkText, fill) >= Look::contrast(lightText, fill) ? darkText : lightText;
}

DiskMapView::DiskMapView(QWidget* parent)
    : QWidget(parent) {
    // Focus comes by Tab as well as by click; the arrow keys work only while the map has it.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setMinimumSize(200, 160);
    setAccessibleName(tr("Disk map"));
    // Qt no longer clears the background before painting, so paintEvent() has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Asks a running worker to stop but does not wait for it. The worker uses only its own copies and
// shared pointers, not this widget, so it may finish later.
DiskMapView::~DiskMapView() {
    if (m_cancel)
        m_cancel->store(true);
}

// Shows `folder` of `tree`, or the root when `folder` is kNoNode. With no tree, or a tree without
// a root, the shown folder is kNoNode and no picture is requested.
void DiskMapView::setTree(std::shared_ptr<const Tree> tree, Node folder) {
    m_tree = std::move(tree);
    m_folder = m_tree && m_tree->root() != kNoNode ? (folder == kNoNode ? m_tree->root() : folder) : kNoNode;
    // The cells on screen may name nodes of another tree: they go at once, so nothing is hit or
    // outlined by mistake. The old picture stays until the new one replaces it (a scan's trees
    // follow each other every half second; the map must not blink). Without a tree there is nothing.
    m_cells.clear();
    if (!m_tree)
        m_image = QImage();
    // The selection stays while it lies below the folder shown.
    Node keep = m_selected;
    // Nodes are index numbers: the new tree may hold fewer of them, so the range is checked before
    // the tree is asked about the node.
    if (keep != kNoNode && (!m_tree || keep >= m_tree->nodeCount() || m_tree->removed(keep)))
        keep = kNoNode;
    // Climbs from the selection's parent to the root, looking for the shown folder. The climb
    // starts at the parent, so the shown folder itself does not count as below and loses its
    // selection.
    if (keep != kNoNode) {
        bool below = false;
        for (Node above = m_tree->parent(keep); above != kNoNode && !below; above = m_tree->parent(above))
            below = above == m_folder;
        if (!below)
            keep = kNoNode;
    }
    // The description is updated before the signal, so a listener already finds the text that fits
    // the new selection.
    if (keep != m_selected) {
        m_selected = keep;
        updateAccessibleText();
        Q_EMIT selectionChanged(m_selected);
    }
    // Until the new picture arrives there are no cells: no outline is drawn, tooltips stay away
    // and arrow keys do nothing.
    requestPicture();
    update();
}

// A number outside the tree counts as no selection. Setting the same node again emits nothing, so
// two views that pass the selection to each other come to rest. A node without a cell may be
// selected; it just gets no outline.
void DiskMapView::setSelected(Node node) {
    if (node != kNoNode && (!m_tree || node >= m_tree->nodeCount()))
        node = kNoNode;
    if (node == m_selected)
        return;
    m_selected = node;
    updateAccessibleText();
    update();
    Q_EMIT selectionChanged(node);
}

// What the legend leaves over. A narrower widget wraps the legend into more rows and so shrinks
// the map; when the legend needs the full height the area is empty and no picture is made.
QRect DiskMapView::mapArea() const {
    int legendHeight = 0;
    legendEntries(width(), &legendHeight);
    return {0, 0, width(), std::max(0, height() - legendHeight)};
}

// Positions are relative to the legend's own top, since mapArea() needs the height before the
// legend's place is known; paintEvent() moves them below the map.
std::vector<DiskMapView::LegendEntry> DiskMapView::legendEntries(int width, int* height) const {
    // Folders first, then the families; rows from the left, a new row where the next would not fit.
    const QFontMetrics metrics(Look::font(Look::TextStyle::caption, font()));
    const int line = metrics.height() + 4;
    const int swatch = metrics.height() - 4;
    std::vector<LegendEntry> entries;
    entries.push_back({folderColour(0, isDark(palette())), tr("Folders"), {}, {}});
    for (int index = 0; index < kFamilyCount; ++index) {
        const auto family = static_cast<Family>(index);
        entries.push_back({familyColour(family, palette()), familyName(family), {}, {}});
    }
    int x = 8;
    int y = 4;
    for (LegendEntry& entry : entries) {
        const int textWidth = metrics.horizontalAdvance(entry.text) + 2;
        // With a swatch of 10 and text of 40, an entry at x 8 ends at 62 and the next starts at
        // 74. That one ends at 128, so it stays in the row when the width is at least 136. The
        // test for x > 8 keeps an entry too wide for any row from leaving an empty row above it.
        if (x > 8 && x + swatch + 4 + textWidth > width - 8) {
            x = 8;
            y += line;
        }
        entry.swatch = QRect(x, y + (line - swatch) / 2, swatch, swatch);
        entry.label = QRect(x + swatch + 4, y, textWidth, line);
        x += swatch + 4 + textWidth + 12;
    }
    // Includes 4 pixels above and below: three rows of 18 put the last at y 40 and give a height
    // of 62.
    if (height != nullptr)
        *height = y + line + 4;
    return entries;
}

// The pointer leads into m_cells and is good only until the cells are cleared or replaced.
const MapCell* DiskMapView::cellAt(const QPoint& point) const {
    // Tests the middle of the pixel rather than its corner, so pixel 10 is looked up at 10.5.
    const QPointF at(point.x() + 0.5, point.y() + 0.5);
    // Children come after their parents: the last cell containing the point is the deepest.
    for (auto cell = m_cells.rbegin(); cell != m_cells.rend(); ++cell) {
        if (cell->rect.contains(at.x(), at.y()))
            return &*cell;
    }
    return nullptr;
}

// Gives nullptr when the node has no cell of its own, for example when it was merged with other
// small items or lies deeper than the layout goes.
const MapCell* DiskMapView::cellOf(Node node) const {
    for (const MapCell& cell : m_cells) {
        if (cell.item == node && cell.item != MapCell::kMerged)
            return &cell;
    }
    return nullptr;
}

// The tooltip's text. A merged cell stands for several nodes, so it has no path or mark to show.
QString DiskMapView::cellText(const MapCell& cell) const {
    if (cell.item == MapCell::kMerged || !m_tree)
        return mergedText(cell);
    const QString mark = markText(m_marks.get(), *m_tree, cell.item);
    return describe(*m_tree, cell.item, true) + (mark.isEmpty() ? QString() : QStringLiteral(" — ") + mark);
}

// Marks are written into the picture, so a new one is needed. The cells stay in use meanwhile,
// because the tree has not changed.
void DiskMapView::setMarks(std::shared_ptr<const DiskUsage::MarkIndex> marks) {
    m_marks = std::move(marks);
    updateAccessibleText();
    requestPicture();
}

// Joins the category's title and the application with a dot, leaving out whichever is missing. The
// result is empty when nothing is known, and callers use that to drop their separator. It takes
// the index as an argument so that the worker can pass the one it holds.
QString DiskMapView::markText(const DiskUsage::MarkIndex* marks, const Tree& tree, Node node) {
    if (marks == nullptr || node == kNoNode)
        return {};
    const std::optional<DiskUsage::Mark> mark = marks->markOf(tree, node);
    if (!mark)
        return {};
    QStringList parts;
    if (mark->category)
        parts << mark->category->title();
    if (!mark->application.isEmpty())
        parts << mark->application;
    return parts.join(QStringLiteral(" · "));
}

// Replaces whatever picture is being made. Everything that depends on the widget is read here,
// before the worker starts.
void DiskMapView::requestPicture() {
    if (m_cancel)
        m_cancel->store(true);
    // Raised even when no picture follows: a result still under way then carries an older number
    // and is ignored.
    ++m_generation;
    const QRect area = mapArea();
    if (!m_tree || m_folder == kNoNode || area.isEmpty())
        return;
    // A new flag for each request: resetting the old one could let a cancelled worker carry on.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancel;
    const qreal ratio = devicePixelRatioF();
    const QPalette colours = palette();
    const QFont labels = Look::font(Look::TextStyle::caption, font());
    const QFont headers = Look::font(Look::TextStyle::caption, font(), QFont::DemiBold);
    const std::uint64_t generation = m_generation;
    const std::shared_ptr<const Tree> tree = m_tree;
    const Node folder = m_folder;
    const QSize size = area.size();
    const std::shared_ptr<const DiskUsage::MarkIndex> marks = m_marks;

    // Captures by value. The shared pointers keep the tree, the marks and the flag alive for the
    // worker even when the view moves on to others.
    auto make = [=]() -> Picture {
        Picture picture;
        picture.generation = generation;
        DiskUsage::NestOptions options;
        options.depth = 3;
        // The header band follows the font: a height of 13.6 rounds up to 14 and gives 16, which
        // makes minNestSide 32.
        options.header = std::ceil(QFontMetricsF(headers).height()) + 2;
        options.padding = 3;
        options.minNestSide = options.header * 2;
        options.minCellArea = 6;
        // An excluded folder is passed with the same false as a file, although it is a folder.
        const DiskUsage::ChildrenOf childrenOf = [&tree](std::uint32_t item, std::vector<DiskUsage::MapChild>& out) {
            for (const Node child : tree->children(item)) {
                out.push_back(
                    {child, tree->diskBytes(child), tree->kind(child) == NodeKind::folder && !tree->excluded(child)});
            }
        };
        // Laid out from 0,0 in logical pixels, as is the widget, so mouse positions need no
        // conversion.
        picture.cells = DiskUsage::layoutNested(
            folder, {0, 0, static_cast<double>(size.width()), static_cast<double>(size.height())}, childrenOf, options,
            cancel.get());
        if (cancel->load())
            return picture;

        // The image has device pixels: 400 by 300 at a ratio of 1.5 becomes 600 by 450. With the
        // ratio set on it, the painter still works in logical units.
        QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(colours.color(QPalette::Base));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QColor edge = isDark(colours) ? QColor(0, 0, 0, 110) : QColor(255, 255, 255, 200);
        const QFontMetricsF labelMetrics(labels);
        const QFontMetricsF headerMetrics(headers);
        std::size_t painted = 0;
        for (const MapCell& cell : picture.cells) {
            // Looks at the flag once per 1024 cells. Leaving here keeps picture.image null, so the
            // half-painted image is never shown.
            if (++painted % 1024 == 0 && cancel->load())
                return picture;
            const QRectF rect = toRect(cell.rect);
            const bool merged = cell.item == MapCell::kMerged;
            const QColor fill = merged ? (isDark(colours) ? QColor::fromHsl(0, 0, 70) : QColor::fromHsl(0, 0, 232))
                                       : fillFor(*tree, cell.item, cell.depth, colours);
            // Parents come first, so children are painted over their folder's fill, and what stays
            // visible of it is the header and the padding.
            painter.fillRect(rect, fill);
            painter.setPen(edge);
            // An outline reaches past the right and bottom of its rectangle, so it is drawn one
            // device pixel smaller, which is 0.5 units at a ratio of 2.
            painter.drawRect(rect.adjusted(0, 0, -1.0 / ratio, -1.0 / ratio));
            const QColor ink = textOn(fill);
            if (cell.nested) {
                // The folder's name and size in its header band, above its children.
                const QRectF band(rect.left() + options.padding + 1, rect.top(), rect.width() - 2 * options.padding - 2,
                                  options.header);
                // The band is 8 narrower than the cell, so a folder less than 24 wide gets no
                // header text.
                if (band.width() < 16)
                    continue;
                painter.setFont(headers);
                painter.setPen(ink);
                // The name and the size come first, the mark after them where it fits; the size stays
                // whole and the name gives way to it.
                const QString name = nodeName(*tree, cell.item);
                const QString size = QStringLiteral("  ") + Format::bytes(cell.bytes);
                const QString mark = markText(marks.get(), *tree, cell.item);
                const QString marked = mark.isEmpty() ? QString() : QStringLiteral("  ·  ") + mark;
                QString text = name + size + marked;
                // The mark is dropped first. With a band of 100, a size of 40 and characters of 6,
                // the name is shortened to 60; with a band of 50 only 10 are left, less than three
                // characters, and the size stands alone.
                if (headerMetrics.horizontalAdvance(text) > band.width()) {
                    const double room = band.width() - headerMetrics.horizontalAdvance(size);
                    text = room >= headerMetrics.averageCharWidth() * 3
                               ? headerMetrics.elidedText(name, Qt::ElideMiddle, room) + size
                               : headerMetrics.elidedText(size.trimmed(), Qt::ElideRight, band.width());
                }
                painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, text);
                continue;
            }
            // A name where it fits whole enough to read, the size under it where there is room.
            // Clear of the selection's frame, which is drawn inside the cell.
            const QRectF inner = rect.adjusted(6, 5, -6, -5);
            // The margins take 12 from the width and 10 from the height: with a line of 14 and
            // characters of 6, a cell needs 36 by 24 to be labelled.
            if (inner.height() < labelMetrics.height() || inner.width() < labelMetrics.averageCharWidth() * 4)
                continue;
            const int mergedCount = static_cast<int>(cell.mergedCount);
            const QString name =
                merged ? QCoreApplication::translate("DiskMapView", "%n smaller items", nullptr, mergedCount)
                       : nodeName(*tree, cell.item);
            const QString elided = labelMetrics.elidedText(name, Qt::ElideMiddle, inner.width());
            // A lone ellipsis tells nothing, so the cell is left blank.
            if (elided.isEmpty() || elided == QStringLiteral("…"))
                continue;
            painter.setFont(labels);
            painter.setPen(ink);
            // With lines of 14, the size needs 28 of inner height and the mark 42.
            const bool twoLines = inner.height() >= labelMetrics.height() * 2;
            QString text = twoLines ? elided + QLatin1Char('\n') + Format::bytes(cell.bytes) : elided;
            // What the cleanup engine knows of it, on a third line where there is room.
            if (const QString mark = merged ? QString() : markText(marks.get(), *tree, cell.item);
                !mark.isEmpty() && inner.height() >= labelMetrics.height() * 3)
                text += QLatin1Char('\n') + labelMetrics.elidedText(mark, Qt::ElideRight, inner.width());
            painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, text);
        }
        // The painter must let go of the image before it is moved out.
        painter.end();
        picture.image = std::move(image);
        return picture;
    };

    Pools::whenFinished(this, Pools::runUserInitiated(std::move(make)), [this](Picture picture) {
        // Only the newest request's picture is shown; an older one arrives for nothing.
        if (picture.generation != m_generation || picture.image.isNull())
            return;
        // Image and cells change in the same step, so a click cannot meet the cells of one picture
        // under the image of another.
        m_image = std::move(picture.image);
        m_cells = std::move(picture.cells);
        m_shownGeneration = picture.generation;
        updateAccessibleText();
        update();
        Q_EMIT pictureReady();
    });
}

void DiskMapView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    // Covers the whole widget, as the opaque paint attribute demands; the legend is drawn straight
    // onto this colour.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QRect area = mapArea();
    painter.fillRect(area, palette().color(QPalette::Base));
    // A picture made for another size is still better than none while the new one is made.
    if (!m_image.isNull())
        painter.drawImage(QPoint(0, 0), m_image);

    // Drawn here and not into the picture, so a new selection costs a repaint and no layout.
    if (const MapCell* cell = m_selected != kNoNode ? cellOf(m_selected) : nullptr) {
        const QRectF box = toRect(cell->rect).adjusted(1, 1, -1, -1);
        QPen outer(Look::accent(palette()), 3);
        outer.setJoinStyle(Qt::MiterJoin);
        painter.setPen(outer);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
        // A thin second line just inside the first, so the frame stays visible on a fill close to
        // the accent. Its far edge is 3.5 in from the cell's, clear of the labels.
        painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1));
        painter.drawRect(box.adjusted(2, 2, -2, -2));
    }

    // Focus shows as a frame in the accent around the whole map, whether or not a cell is selected.
    if (hasFocus()) {
        painter.setPen(QPen(Look::accent(palette()), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(area).adjusted(1, 1, -1, -1));
    }

    // The legend: a swatch per family, and one for folders, below the map.
    const QFont small = Look::font(Look::TextStyle::caption, font());
    painter.setFont(small);
    // QRect::bottom() is the last row inside the area: a map 300 high has its bottom at 299, and
    // the legend starts at 300.
    for (const LegendEntry& entry : legendEntries(width(), nullptr)) {
        const QRect swatch = entry.swatch.translated(0, area.bottom() + 1);
        painter.fillRect(swatch, entry.colour);
        painter.setPen(Look::secondary(palette()));
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(entry.label.translated(0, area.bottom() + 1), Qt::AlignVCenter, entry.text);
    }
}

// The focus frame is painted by paintEvent(), so a repaint is enough.
void DiskMapView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void DiskMapView::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// The old cells stay until the new picture comes. The old image is drawn unscaled, so they still
// match what is seen.
void DiskMapView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    requestPicture();
}

void DiskMapView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Colours and fonts are fixed in the image when it is made, so a repaint alone would keep the
    // old ones.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        requestPicture();
}

// Any button brings the focus, but only the left one selects. A click on a merged cell or outside
// all cells clears the selection.
void DiskMapView::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const MapCell* cell = cellAt(event->position().toPoint());
    setSelected(cell != nullptr && cell->item != MapCell::kMerged ? cell->item : kNoNode);
}

void DiskMapView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_tree)
        return;
    const MapCell* cell = cellAt(event->position().toPoint());
    if (cell == nullptr || cell->item == MapCell::kMerged)
        return;
    // A file's folder is entered in its place, unless that is the folder shown.
    Node target = cell->item;
    if (m_tree->kind(target) != NodeKind::folder)
        target = m_tree->parent(target);
    // The root has no parent, hence the test for kNoNode.
    if (target != kNoNode && target != m_folder)
        Q_EMIT enterRequested(target);
}

void DiskMapView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // On a file, or with nothing selected, the key is still used up and does not travel on to
        // the parent widget.
        if (m_tree && m_selected != kNoNode && m_tree->kind(m_selected) == NodeKind::folder)
            Q_EMIT enterRequested(m_selected);
        return;
    case Qt::Key_Backspace:
        Q_EMIT upRequested();
        return;
    case Qt::Key_Up:
        if (event->modifiers() & Qt::AltModifier) {
            Q_EMIT upRequested();
            return;
        }
        moveSelection(0, -1);
        return;
    case Qt::Key_Down:
        moveSelection(0, 1);
        return;
    case Qt::Key_Left:
        moveSelection(-1, 0);
        return;
    case Qt::Key_Right:
        moveSelection(1, 0);
        return;
    default:
        break;
    }
    // The base class ignores keys it does not know, which lets them reach the parent widget.
    QWidget::keyPressEvent(event);
}

// One of dx and dy is 1 or -1 and the other 0. The selection moves among cells of the same parent,
// so arrow keys neither enter a nested folder nor leave it.
void DiskMapView::moveSelection(int dx, int dy) {
    if (m_cells.empty())
        return;
    const MapCell* from = m_selected != kNoNode ? cellOf(m_selected) : nullptr;
    if (from == nullptr) {
        // Nothing selected (or it has no cell of its own): start at the largest child.
        if (m_cells.front().item != MapCell::kMerged)
            setSelected(m_cells.front().item);
        return;
    }
    // The nearest sibling cell whose centre lies that way; across the way counts double.
    const double fromX = (from->rect.left + from->rect.right) / 2;
    const double fromY = (from->rect.top + from->rect.bottom) / 2;
    const MapCell* best = nullptr;
    double bestScore = 0;
    for (const MapCell& cell : m_cells) {
        if (&cell == from || cell.parentCell != from->parentCell || cell.item == MapCell::kMerged)
            continue;
        const double x = (cell.rect.left + cell.rect.right) / 2 - fromX;
        const double y = (cell.rect.top + cell.rect.bottom) / 2 - fromY;
        // The distance in the wanted direction; zero or less means the cell lies beside or behind.
        const double along = x * dx + y * dy;
        if (along <= 0)
            continue;
        const double across = std::abs(dx != 0 ? y : x);
        // Going right from (100, 100), a cell centred at (160, 100) scores 60. One at (120, 140)
        // is 20 along and 40 across and scores 100, so the first is taken although it is further
        // to the right.
        const double score = along + 2 * across;
        // Only a smaller score replaces the best, so on a tie the earlier cell keeps its place.
        if (best == nullptr || score < bestScore) {
            best = &cell;
            bestScore = score;
        }
    }
    if (best != nullptr)
        setSelected(best->item);
}

bool DiskMapView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // The cell's rectangle goes along so that the tip disappears once the mouse leaves the
        // cell.
        if (const MapCell* cell = cellAt(help->pos()))
            QToolTip::showText(help->globalPos(), cellText(*cell), this, toRect(cell->rect).toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

// Describes the selection for screen readers, and clears the text when nothing is selected. Called
// whenever the selection, the marks or the picture change.
void DiskMapView::updateAccessibleText() {
    QString text;
    if (m_tree && m_selected != kNoNode && m_selected < m_tree->nodeCount()) {
        const QString mark = markText(m_marks.get(), *m_tree, m_selected);
        text = describe(*m_tree, m_selected, false) + (mark.isEmpty() ? QString() : QStringLiteral(", ") + mark);
    }
    // Setting the description notifies assistive tools, so an unchanged text is not set again.
    if (text != accessibleDescription())
        setAccessibleDescription(text);
}
