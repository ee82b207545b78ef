#pragma once

#include "base/Types.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <optional>

class QMimeData;
class QUrl;

// Dropping an application (a bundle, an AppImage, a launcher entry) anywhere on the window opens it
// on the apps screen.
namespace AppDrop {

// The local file a URL names, its bytes taken from the percent-encoding as they are (names that are
// not valid UTF-8 included); none for a URL that is not a local file.
std::optional<Path> localPath(const QUrl& url);
// The location without trailing "/" ("/x/Editor.app/" -> "/x/Editor.app").
Path withoutTrailingSeparator(const Path& location);
// Whether the location's extension is exactly "app", "AppImage", "appimage" or "desktop"
// (case-sensitive; a trailing "/" is ignored).
bool isApplication(const Path& location);
// Whether the drag carries at least one local file.
bool carriesFiles(const QMimeData* mime);

} // namespace AppDrop

// The window's drop target: watches `area` (which it makes accept drops), reports while a drag with
// files hovers through `setTargeted`, and hands a dropped application to `openApp` (which switches
// the pane and opens it in one step).
class DropTarget final : public QObject {
    Q_OBJECT

public:
    DropTarget(QWidget* area, std::function<void(bool)> setTargeted, std::function<void(const Path&)> openApp);

    // Looks at the first offered URL only. Refuses (false) an empty offer; otherwise accepts at once
    // and, in one later main-thread step, opens the location when it is a local application (see isApplication).
    bool handleDrop(const QMimeData* mime);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_area;
    std::function<void(bool)> m_setTargeted;
    std::function<void(const Path&)> m_openApp;
};
