#pragma once

#include "FileListModel.h"

#include <QStyledItemDelegate>
#include <QTreeView>

// Paints one row of a FileList: for an item, its tick box, an arrow when it is a folder that opens,
// its icon at 24 x 24, its name and a second line (both elided in the middle) and its size; for a
// group, its tick box, its name and the group's total; for a row inside an opened folder, no tick
// box, indented to the item's name: a small icon, the name and the size in the secondary colour.
// Clicking the box or pressing Space ticks; clicking the arrow asks to open or close the folder.
class FileRow final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit FileRow(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where the tick box of a row lies, in view coordinates.
    static QRect checkRect(const QStyleOptionViewItem& option);
    // Where the open/close arrow of an item row lies, in view coordinates.
    static QRect arrowRect(const QStyleOptionViewItem& option);
    // Where the icon of an item row lies, in view coordinates.
    static QRect iconRect(const QStyleOptionViewItem& option);
    // Draws a tick box as the style does, in the row's palette, with an outline that stays visible on
    // the list's background in a dark palette too (some styles darken the window colour for it, which
    // on a dark palette leaves an unticked box invisible).
    static void drawCheck(QPainter* painter, const QRect& rect, Qt::CheckState state, const QPalette& palette,
                          const QWidget* widget);

Q_SIGNALS:
    // The arrow of a folder's item row was clicked.
    void openToggled(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
};

// A grouped checklist of found items over a FileListModel. Each item row (and each row inside an
// opened folder) has a context menu with "Reveal in Finder" and "Copy Path", also on the Menu key
// and Shift+F10. Groups always stand
// open; a folder's item row opens (its arrow, or Right and Left) to show what the folder holds,
// measured when it first opens. The owner tells it when the items or the ticks changed.
class FileList final : public QTreeView {
    Q_OBJECT

public:
    explicit FileList(FileListSource source, QWidget* parent = nullptr);

    FileListModel* fileModel() const { return m_model; }
    // The list changed: regroup and show every group open, every folder closed and unmeasured.
    void reload();
    // Only the ticks changed.
    void refreshChecks();

    // The context menu of an item row or of a child inside an opened folder; nullptr for any other
    // row. The caller owns the menu.
    class QMenu* contextMenuFor(const QModelIndex& index);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void expandGroups();

    FileListModel* m_model;
};

// A file's icon as the desktop shows it (its MIME type's theme icon, by the name's extension; a
// folder's icon for a folder), cached by type so a long list asks the theme once per kind of file.
// Whether it is a folder is the caller's to know: nothing is asked of the disk.
namespace FileIcons {
QIcon iconFor(const Path& path, bool folder);
} // namespace FileIcons
