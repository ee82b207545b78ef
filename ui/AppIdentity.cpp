/*
 * Sets the names and version the application object carries, looks up the program's icon and shows
 * a modal About box. Version::appId serves as the desktop-file name and as the icon's name both in
 * the theme and in the built-in resources, so these have to change together.
 */
#include "AppIdentity.h"

#include "Version.h"

#include <QApplication>
#include <QCoreApplication>
#include <QIcon>
#include <QMessageBox>

namespace AppIdentity {

void prepare() {
    QApplication::setApplicationName(QStringLiteral("Brindlewick"));
    QApplication::setApplicationVersion(QString::fromLatin1(Version::number));
    QApplication::setDesktopFileName(QString::fromLatin1(Version::appId));
}

QIcon icon() {
    const QString name = QString::fromLatin1(Version::appId);
    QIcon builtIn;
    builtIn.addFile(QStringLiteral(":/icons/%1.svg").arg(name));
    builtIn.addFile(QStringLiteral(":/icons/%1.png").arg(name));
    return QIcon::fromTheme(name, builtIn);
}

void showAbout(QWidget* parent) {
    // The version is filled in after the lookup, so a translated body has to keep its %1.
    QMessageBox::about(parent, QCoreApplication::translate("AppIdentity", "About Brindlewick"),
                       QCoreApplication::translate("AppIdentity",
                                                   "<h3>Brindlewick %1</h3><p>Gives disk space back: cleans up by "
                                                   "category and uninstalls applications with their files, through "
                                                   "the Trash.</p>")
                           .arg(QString::fromLatin1(Version::number)));
}

} // namespace AppIdentity
