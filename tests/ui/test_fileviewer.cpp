#include "FileViewer.h"
#include "FullDiskAccessNotice.h"
#include "Sandbox.h"
#include "trash/Trash.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDesktopServices>
#include <QMessageBox>
#include <QTest>
#include <QUrl>

#include <memory>

// A file manager as the desktop offers one: it records what it was asked to show.
class StandInFileManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // One entry per ShowItems call, holding the whole list of that call: two files revealed
    // together give calls.size() 1 and calls.front().size() 2.
    QList<QStringList> calls;

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& /*startupId*/) { calls << uris; }
};

// Receives what QDesktopServices would open, instead of the desktop.
class OpenedUrls final : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

// The file-viewer call against a stand-in on the private bus that ctest starts for this test.
class TestFileViewer final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void fileUri_data();
    void fileUri();
    void revealSendsEveryUri();
    void fallbackOpensTheFolder();
    void failureIsTold();
    void openSettingsShowsNearestTrashFolder();

private:
    bool registerStandIn();
    void unregisterStandIn();

    std::unique_ptr<Sandbox> m_sandbox;
    StandInFileManager m_manager;
    OpenedUrls m_opened;
};

// Without a session bus registerStandIn() could not work, so the run stops here. The handler is
// found by the method name "open", which therefore has to remain a slot of OpenedUrls taking a
// QUrl.
void TestFileViewer::initTestCase() {
    QVERIFY2(QDBusConnection::sessionBus().isConnected(), "run under dbus-run-session");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opened, "open");
}

void TestFileViewer::init() {
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    m_manager.calls.clear();
    m_opened.urls.clear();
}

void TestFileViewer::cleanup() {
    unregisterStandIn();
    m_sandbox.reset();
}

bool TestFileViewer::registerStandIn() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is exported before the name is claimed, so whoever sees the name also finds an
    // object that answers. If the export fails, the name is not claimed at all.
    return bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &m_manager,
                              QDBusConnection::ExportAllSlots) &&
           bus.registerService(QStringLiteral("org.freedesktop.FileManager1"));
}

void TestFileViewer::unregisterStandIn() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
}

void TestFileViewer::fileUri_data() {
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("uri");
    QTest::addRow("plain") << QByteArray("/home/u/a.txt") << "file:///home/u/a.txt";
    // Left as they are, '#' would begin a fragment and '?' a query, and the path would end there;
    // hence %23 and %3F.
    QTest::addRow("blank and hash") << QByteArray("/home/u/my file#1?.txt") << "file:///home/u/my%20file%231%3F.txt";
    QTest::addRow("percent") << QByteArray("/tmp/100%") << "file:///tmp/100%25";
    QTest::addRow("UTF-8") << QByteArray("/tmp/caf\xc3\xa9") << "file:///tmp/caf%C3%A9";
    // The bytes E9, FF and FE form no valid UTF-8 here. Each still has to become its own escape,
    // which a detour through QString would lose.
    QTest::addRow("not UTF-8") << QByteArray("/tmp/caf\xe9/\xff\xfe") << "file:///tmp/caf%E9/%FF%FE";
}

void TestFileViewer::fileUri() {
    QFETCH(QByteArray, path);
    QFETCH(QString, uri);
    QCOMPARE(FileViewer::fileUri(Path(path.toStdString())), uri);
}

void TestFileViewer::revealSendsEveryUri() {
    QVERIFY(registerStandIn());
    const Path plain = Sandbox::makeFile(m_sandbox->home() / "Downloads/setup file.dmg", 10);
    // In this name é is the single byte E9, so it tests that the bytes reach the bus unchanged.
    const Path odd = Sandbox::makeFile(m_sandbox->home() / std::string("r\xe9sum\xe9.pdf"), 10);
    FileViewer::reveal({plain, odd});
    // The call is delivered through the event loop, so the comparison is repeated until it has
    // arrived or the time runs out.
    QTRY_COMPARE(m_manager.calls.size(), 1);
    const QStringList uris = m_manager.calls.front();
    QCOMPARE(uris.size(), 2);
    QCOMPARE(uris.at(0), FileViewer::fileUri(plain));
    QVERIFY(uris.at(0).endsWith(QStringLiteral("/Downloads/setup%20file.dmg")));
    QVERIFY(uris.at(1).endsWith(QStringLiteral("/r%E9sum%E9.pdf")));
    // The URI names exactly the file's bytes.
    const QByteArray decoded = QByteArray::fromPercentEncoding(uris.at(1).mid(7).toLatin1());
    QCOMPARE(decoded.toStdString(), odd.native());
    // Something that must not happen cannot be waited for; the loop runs for 50 ms so that a stray
    // folder opening would be recorded before the check.
    QTest::qWait(50);
    QVERIFY(m_opened.urls.isEmpty());
    // An empty list asks nothing.
    FileViewer::reveal({});
    QTest::qWait(50);
    QCOMPARE(m_manager.calls.size(), 1);
}

void TestFileViewer::fallbackOpensTheFolder() {
    const Path odd = Sandbox::makeFile(m_sandbox->home() / std::string("d\xe9j\xe0/x.txt"), 10);
    FileViewer::reveal({odd, m_sandbox->home() / "other"});
    QTRY_COMPARE(m_opened.urls.size(), 1);
    QCOMPARE(QString::fromLatin1(m_opened.urls.front().toEncoded()), FileViewer::fileUri(odd.parent_path()));
    QVERIFY(m_manager.calls.isEmpty());
}

// Without a file manager and without a way to open the folder, the window says so.
void TestFileViewer::failureIsTold() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const QByteArray path = qgetenv("PATH");
    // The folder "no-programs" is not created here, so a program looked up through PATH is not
    // found. With the URL handler removed as well, neither way of opening the folder is left.
    qputenv("PATH", QByteArray::fromStdString((m_sandbox->root() / "no-programs").string()));
    const Path item = Sandbox::makeFile(m_sandbox->home() / "Downloads" / "x.txt", 10);
    FileViewer::reveal({item});
    // reveal() hands back no box, so it is looked for among the top-level windows by its object
    // name. The typed null keeps both returns of the lambda at one type.
    const auto shownBox = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("folderNotShown") && widget->isVisible())
                return qobject_cast<QMessageBox*>(widget);
        }
        return static_cast<QMessageBox*>(nullptr);
    };
    QTRY_VERIFY(shownBox() != nullptr);
    QMessageBox* box = shownBox();
    // PATH and the handler belong to the whole process, so they are put back as soon as the box is
    // up, before its text is checked.
    qputenv("PATH", path);
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_opened, "open");
    QVERIFY(box->informativeText().endsWith(QStringLiteral("/Downloads")));
    box->close();
}

void TestFileViewer::openSettingsShowsNearestTrashFolder() {
    QVERIFY(registerStandIn());
    // No Trash yet: its nearest existing parent is shown.
    FullDiskAccessNotice::openSettings();
    QTRY_COMPARE(m_manager.calls.size(), 1);
    QCOMPARE(m_manager.calls.front(), QStringList{FileViewer::fileUri(m_sandbox->dataHome())});
    // Once the folder exists, the same call must name it instead of its parent. The record is not
    // cleared in between, so the count goes to 2 and the new call is at the back.
    std::filesystem::create_directories(FileSystem::homeTrashFiles());
    FullDiskAccessNotice::openSettings();
    QTRY_COMPARE(m_manager.calls.size(), 2);
    QCOMPARE(m_manager.calls.back(), QStringList{FileViewer::fileUri(FileSystem::homeTrashFiles())});
}

QTEST_MAIN(TestFileViewer)
#include "test_fileviewer.moc"
