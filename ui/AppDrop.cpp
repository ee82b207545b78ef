#include "AppDrop.h"

#include "fs/Paths.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace AppDrop {

std::optional<Path> localPath(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    // Percent-decoding the encoded form keeps every byte, where toLocalFile() would go through UTF-16.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty() || !bytes.startsWith('/'))
        return std::nullopt;
    return Path(bytes.toStdString());
}

Path withoutTrailingSeparator(const Path& location) {
    Path path = location;
    while (!path.has_filename() && path.has_relative_path())
        path = path.parent_path();
    return path;
}

bool isApplication(const Path& location) {
    // A bundle; an AppImage (named either way people write it) or a launcher entry, which the
    // platform's sources look up.
    const std::string name = withoutTrailingSeparator(location).filename().native();
    const std::string_view extension = FileSystem::extension(name);
    return extension == "app" || extension == "AppImage" || extension == "appimage" || extension == "desktop";
}

bool carriesFiles(const QMimeData* mime) {
    if (!mime || !mime->hasUrls())
        return false;
    const QList<QUrl> urls = mime->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace AppDrop

DropTarget::DropTarget(QWidget* area, std::function<void(bool)> setTargeted, std::function<void(const Path&)> openApp)
    : QObject(area)
    , m_area(area)
    , m_setTargeted(std::move(setTargeted))
    , m_openApp(std::move(openApp)) {
    m_area->setAcceptDrops(true);
    m_area->installEventFilter(this);
}

bool DropTarget::handleDrop(const QMimeData* mime) {
    const QList<QUrl> urls = mime ? mime->urls() : QList<QUrl>();
    if (urls.isEmpty())
        return false;
    // The first item only; the mime data dies with the event, so the URL is taken now.
    const QUrl& first = urls.first();
    // Accepted at once; what the item is gets looked at afterwards, in one step on this thread.
    QTimer::singleShot(0, this, [this, first] {
        const std::optional<Path> location = AppDrop::localPath(first);
        if (!location || !AppDrop::isApplication(*location))
            return;
        // "Editor.app/" names the bundle "Editor.app", the form the list knows it by.
        m_openApp(AppDrop::withoutTrailingSeparator(*location));
    });
    return true;
}

bool DropTarget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_area)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        if (AppDrop::carriesFiles(enter->mimeData())) {
            enter->acceptProposedAction();
            m_setTargeted(true);
        } else {
            enter->ignore();
        }
        return true;
    }
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        if (AppDrop::carriesFiles(move->mimeData()))
            move->acceptProposedAction();
        else
            move->ignore();
        return true;
    }
    case QEvent::DragLeave:
        m_setTargeted(false);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        m_setTargeted(false);
        if (handleDrop(drop->mimeData()))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
