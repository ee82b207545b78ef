#pragma once

#include "disk/DiskTree.h"
#include "disk/Treemap.h"

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QWidget>

#include <atomic>
#include <memory>
#include <string_view>
#include <vector>

class QPalette;
namespace DiskUsage {
class MarkIndex;
}

// The map of one folder of a scanned tree: its children as squarified rectangles, folders with
// their own children inside them, two levels below the folder, coloured by kind (folders by depth,
// files by type family), with a legend along the bottom.
// The layout and the painting run on a worker: the window's thread only copies the finished picture
// and draws the selection over it, so neither a huge folder nor a resize holds it up. A newer
// picture supersedes one still being made. Until the new picture arrives the old one stays on screen,
// though nothing on it can be clicked; with no tree the map shows its background.
// A click selects the cell under the pointer, a double click or Return enters a folder, Backspace or
// Alt+Up asks to go up, the arrows move the selection among the folder's children. The selected
// cell's words are the widget's accessible description.
class DiskMapView final : public QWidget {
    Q_OBJECT

public:
    // Type families of files, by extension; the legend's order.
    enum class Family : std::uint8_t { video, images, audio, archives, code, caches, documents, other };
    static constexpr int kFamilyCount = 8;
    static QString familyName(Family family);
    // The family of a file by its name's extension (and a few folder names on its way, for caches).
    static Family familyOf(std::string_view name);

    explicit DiskMapView(QWidget* parent = nullptr);
    ~DiskMapView() override;

    // Shows `folder` of `tree` (its root when kNoNode). The selection is cleared unless it still lies
    // below the folder.
    void setTree(std::shared_ptr<const DiskUsage::Tree> tree, DiskUsage::Node folder = DiskUsage::kNoNode);
    const std::shared_ptr<const DiskUsage::Tree>& tree() const { return m_tree; }
    DiskUsage::Node folder() const { return m_folder; }

    // What the cleanup engine knows of the entries, named on their cells and in their texts.
    void setMarks(std::shared_ptr<const DiskUsage::MarkIndex> marks);
    // "App Caches", "Firefox", "App Caches · Firefox"; empty for an entry without a mark.
    static QString markText(const DiskUsage::MarkIndex* marks, const DiskUsage::Tree& tree, DiskUsage::Node node);

    // The selected node, kNoNode when none; a node of the shown folder's subtree.
    DiskUsage::Node selected() const { return m_selected; }
    // Selects a node below the folder (kNoNode clears), announcing it when it changed.
    void setSelected(DiskUsage::Node node);

    // The cells of the picture on screen, in widget coordinates; empty until the first arrives.
    const std::vector<DiskUsage::MapCell>& cells() const { return m_cells; }
    // Whether the picture on screen was made for the current tree, folder, size and palette.
    bool isPictureCurrent() const { return m_shownGeneration == m_generation && !m_image.isNull(); }
    // The deepest cell under a point, or nullptr.
    const DiskUsage::MapCell* cellAt(const QPoint& point) const;
    // The cell that shows a node, or nullptr when none does (too small, or merged).
    const DiskUsage::MapCell* cellOf(DiskUsage::Node node) const;
    // "Videos — 12.3 GB, folder" and the like: what the tooltip and a screen reader say of a cell.
    QString cellText(const DiskUsage::MapCell& cell) const;
    // Where the cells are laid out (the widget less the legend), in widget coordinates.
    QRect mapArea() const;

    // The fill of a cell and the colour of the words on it. Public for the tests' contrast checks.
    static QColor fillFor(const DiskUsage::Tree& tree, DiskUsage::Node node, std::uint32_t depth,
                          const QPalette& palette);
    static QColor familyColour(Family family, const QPalette& palette);
    static QColor textOn(const QColor& fill);

Q_SIGNALS:
    void selectionChanged(DiskUsage::Node node);
    // The user asked to enter a folder (a double click or Return).
    void enterRequested(DiskUsage::Node folder);
    // Backspace or Alt+Up.
    void upRequested();
    // A picture for the current request is on screen.
    void pictureReady();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Picture;
    struct LegendEntry {
        QColor colour;
        QString text;
        QRect swatch; // from the legend's top
        QRect label;
    };
    // The legend laid out for a width; `height` receives how tall it is.
    std::vector<LegendEntry> legendEntries(int width, int* height) const;
    // Lays out and paints the current folder again, on a worker.
    void requestPicture();
    void moveSelection(int dx, int dy);
    void updateAccessibleText();

    std::shared_ptr<const DiskUsage::Tree> m_tree;
    std::shared_ptr<const DiskUsage::MarkIndex> m_marks;
    DiskUsage::Node m_folder = DiskUsage::kNoNode;
    DiskUsage::Node m_selected = DiskUsage::kNoNode;
    QImage m_image;
    std::vector<DiskUsage::MapCell> m_cells;
    std::uint64_t m_generation = 0;
    std::uint64_t m_shownGeneration = 0;
    // Set to stop the picture being made when a newer one is asked for.
    std::shared_ptr<std::atomic<bool>> m_cancel;
};
