/*
 * Shows items in the desktop's file manager and puts paths on the clipboard. reveal() turns each
 * path into a file URI and sends the list over the session bus without waiting. If the bus is down
 * or the call comes back with an error, the folder holding the first item is opened through the
 * desktop, and a message box is the last resort. URIs and clipboard data are built from the path's
 * raw bytes, so names that are not valid UTF-8 survive.
 */
#include "FileViewer.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

namespace FileViewer {

namespace {

QByteArray encodedUri(const Path& path) {
    const std::string& native = path.native();
    return QByteArrayLiteral("file://") +
           QByteArray::fromRawData(native.data(), static_cast<qsizetype>(native.size())).toPercentEncoding("/");
}

// Neither a file manager nor the desktop's opener answered: the window says so and where the item is,
// rather than a button that does nothing.
void sayNothingAnswered(const Path& folder) {
    auto* box = new QMessageBox(
        QMessageBox::Information, QCoreApplication::translate("FileViewer", "Could Not Show the Folder"),
        QCoreApplication::translate("FileViewer", "No file manager answered, and the folder could not be opened."),
        QMessageBox::Ok, QApplication::activeWindow());
    box->setInformativeText(QString::fromStdString(folder.string()));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("folderNotShown"));
    // open() returns at once, so the box must live on the heap; WA_DeleteOnClose frees it.
    box->open();
}

void openFolderOf(const Path& item) {
    const Path folder = item.has_parent_path() ? item.parent_path() : item;
    if (!QDesktopServices::openUrl(QUrl::fromEncoded(encodedUri(folder))))
        sayNothingAnswered(folder);
}

} // namespace

QString fileUri(const Path& path) {
    // Percent-encoding leaves only ASCII, so Latin-1 loses nothing.
    return QString::fromLatin1(encodedUri(path));
}

void reveal(const std::vector<Path>& items) {
    if (items.empty())
        return;
    QStringList uris;
    for (const Path& item : items)
        uris << fileUri(item);

    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolderOf(items.front());
        return;
    }
    // Asynchronous, so a slow or absent file manager never holds up the window.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
    // The first item is captured by copy because the caller's list may be gone when the reply or
    // the 5000 ms timeout arrives.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, QCoreApplication::instance(),
                     [first = items.front()](QDBusPendingCallWatcher* finished) {
                         if (finished->isError())
                             openFolderOf(first);
                         finished->deleteLater();
                     });
}

void copyPath(const Path& path) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        return;
    clipboard->clear();
    const std::string& native = path.native();
    const QByteArray bytes(native.data(), static_cast<qsizetype>(native.size()));
    const QString text = QString::fromUtf8(bytes);
    // fromUtf8() replaces invalid bytes, so only valid UTF-8 survives the round trip. A lone FF
    // byte comes back as EF BF BD, differs, and takes the raw-bytes branch below.
    if (text.toUtf8() == bytes) {
        clipboard->setText(text);
        return;
    }
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain"), bytes);
    clipboard->setMimeData(data);
}

} // namespace FileViewer
