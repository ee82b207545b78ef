/*
 * Sends synthetic drag and drop events to a real ContentView and checks what reaches its
 * navigation and its AppStore, with a fresh Sandbox and window for each test. The drop helper
 * plays the event sequence, while some tests also call the window's drop target directly to get
 * past the drag-enter check. Handling is asynchronous: a drop is accepted first and acted on
 * later, so the tests settle or poll before they read the final pane or selection. The last test
 * covers URL decoding and the application name check without any events.
 */
#include "AppDrop.h"
#include "AppFixture.h"
#include "AppStore.h"
#include "AppsView.h"
#include "ContentView.h"
#include "DropHighlight.h"
#include "Navigation.h"
#include "Pools.h"
#include "Sandbox.h"
#include "apps/AppScanner.h"

#include "UiTest.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <memory>

Q_DECLARE_METATYPE(std::string)

namespace {

// Works on the raw bytes of the path, so a name that is not valid UTF-8 survives: byte 0xFF
// becomes %FF, while the slashes stay as separators. The encoded text is pure ASCII, which makes
// fromLatin1 lossless here.
QUrl fileUrl(const Path& path) {
    // Percent-encoded byte by byte, as file managers write text/uri-list.
    return QUrl(QString::fromLatin1("file://" + QByteArray::fromStdString(path.native()).toPercentEncoding("/")),
                QUrl::StrictMode);
}

} // namespace

// Dropping files on the window, through the real window content and app store.
class TestAppDrop final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { UiTest::useIconTheme(); }
    void init();
    void cleanup();
    void drops_data();
    void drops();
    void emptyOfferIsRefused();
    void acceptedBeforeLookedAt();
    void highlightWhileFilesHover();
    void localPathKeepsBytes();

private:
    bool drop(QMimeData* mime);

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<ContentView> m_window;
};

void TestAppDrop::init() {
    m_sandbox = std::make_unique<Sandbox>();
    m_window = std::make_unique<ContentView>();
    m_window->resize(1080, 680);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// The order matters: the window goes first so it starts no more work, settle() then waits for what
// is still running, and the sandbox folders are removed last, when no task should be using them.
void TestAppDrop::cleanup() {
    m_window.reset();
    QVERIFY(settle());
    m_sandbox.reset();
}

// Returns false without sending the drop if the entry was refused; otherwise the answer is the
// drop event's own acceptance. The data stays the caller's, as the events only hold a pointer to
// it.
bool TestAppDrop::drop(QMimeData* mime) {
    // As a drag and drop goes: the drop reaches only the widget that took up the drag's entry.
    QDragEnterEvent enter(QPoint(500, 300), Qt::CopyAction | Qt::LinkAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent event(QPointF(500, 300), Qt::CopyAction | Qt::LinkAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &event);
    return event.isAccepted();
}

// The first item alone decides what is opened: an app followed by another opens the first, and a
// document or a remote URL in front of an app opens nothing. Whether the window takes up the drag
// is a separate question, answered by any local file in the list, which is why the remote URL
// followed by an app has true and an empty location.
void TestAppDrop::drops_data() {
    QTest::addColumn<QStringList>("items"); // paths below the sandbox root, or whole URLs
    QTest::addColumn<bool>("window");       // whether the window takes up the drag at all
    QTest::addColumn<QString>("opened");    // the location handed to the store; empty: none
    QTest::addRow("an app") << QStringList{"Apps/Editor.app"} << true << "Apps/Editor.app";
    QTest::addRow("an app with a trailing slash") << QStringList{"Apps/Editor.app/"} << true << "Apps/Editor.app";
    QTest::addRow("capital extension") << QStringList{"Apps/Shout.APP"} << true << "";
    QTest::addRow("a folder") << QStringList{"Apps/Folder"} << true << "";
    QTest::addRow("a document") << QStringList{"Apps/Notes.txt"} << true << "";
    QTest::addRow("two apps") << QStringList{"Apps/Editor.app", "Apps/Viewer.app"} << true << "Apps/Editor.app";
    QTest::addRow("a document, then an app") << QStringList{"Apps/Notes.txt", "Apps/Editor.app"} << true << "";
    QTest::addRow("a remote url") << QStringList{"https://example.com/Editor.app"} << false << "";
    QTest::addRow("a remote url, then an app")
        << QStringList{"https://example.com/Editor.app", "Apps/Editor.app"} << true << "";
    QTest::addRow("a link named like an app") << QStringList{"Apps/Link.app"} << true << "Apps/Link.app";
}

// Offers each list twice, once as events and once straight to the drop target, then checks the
// state after both have been handled. The second offer must be accepted even for a lone remote
// URL, which the window refuses at the drag's entry.
void TestAppDrop::drops() {
    QFETCH(QStringList, items);
    QFETCH(bool, window);
    QFETCH(QString, opened);
    const Path apps = m_sandbox->root() / "Apps";
    const Path editor = AppFixture::makeApp(apps, "Editor.app", QStringLiteral("com.example.editor"));
    AppFixture::makeApp(apps, "Viewer.app", QStringLiteral("com.example.viewer"));
    AppFixture::makeApp(apps, "Shout.APP", QStringLiteral("com.example.shout"));
    Sandbox::makeDir(apps / "Folder");
    Sandbox::makeText(apps / "Notes.txt", "notes");
    Sandbox::makeSymlink(editor, apps / "Link.app");

    auto* mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString& item : items)
        urls << (item.contains(QLatin1String("://")) ? QUrl(item) : fileUrl(m_sandbox->root() / item.toStdString()));
    mime->setUrls(urls);
    // Owned here because handing data to an event passes no ownership, unlike a real QDrag.
    const std::unique_ptr<QMimeData> owner(mime);

    AppStore& store = m_window->apps();
    QCOMPARE(drop(mime), window);
    // Offered to the drop handling itself, any list with an item is accepted.
    QVERIFY(m_window->dropTarget()->handleDrop(mime));
    QVERIFY(settle());
    if (opened.isEmpty()) {
        QCOMPARE(m_window->nav().pane(), std::optional<Pane>(Pane::makeOverview()));
        QVERIFY(!store.selection());
        QVERIFY(store.apps().empty());
        return;
    }
    const Path location = m_sandbox->root() / opened.toStdString();
    QCOMPARE(m_window->nav().pane(), std::optional<Pane>(Pane::makeApps()));
    QVERIFY(qobject_cast<AppsView*>(m_window->screen()));
    QCOMPARE(store.selection(), std::optional<Path>(location));
    // What the location turns into is the app scanner's answer: a bundle opens, a link to one does not.
    const std::optional<AppInfo> scanned = AppScanner::info(location);
    QCOMPARE(store.selectedApp().has_value(), scanned.has_value());
    if (scanned)
        QCOMPARE(store.selectedApp()->name, scanned->name);
    auto* screen = static_cast<AppsView*>(m_window->screen());
    QTRY_COMPARE_WITH_TIMEOUT(screen->body(), scanned ? AppsView::Body::files : AppsView::Body::dropPrompt, 10000);
}

// Three kinds of offer without URLs: empty data, plain text that merely looks like an app name,
// and a null pointer. The null goes only to handleDrop, since a drag event needs data to carry.
void TestAppDrop::emptyOfferIsRefused() {
    QMimeData empty;
    QVERIFY(!drop(&empty));
    QVERIFY(!m_window->dropTarget()->handleDrop(&empty));
    QMimeData noUrls;
    noUrls.setText(QStringLiteral("Editor.app"));
    QVERIFY(!drop(&noUrls));
    QVERIFY(!m_window->dropTarget()->handleDrop(&noUrls));
    QVERIFY(!m_window->dropTarget()->handleDrop(nullptr));
    QVERIFY(settle());
    QCOMPARE(m_window->nav().pane(), std::optional<Pane>(Pane::makeOverview()));
    QVERIFY(!m_window->apps().selection());
}

void TestAppDrop::acceptedBeforeLookedAt() {
    const Path editor =
        AppFixture::makeApp(m_sandbox->root() / "Apps", "Editor.app", QStringLiteral("com.example.editor"));
    QMimeData mime;
    mime.setUrls({fileUrl(editor)});
    QVERIFY(drop(&mime));
    // Accepted at once; the pane switch and the opening follow together in one later step.
    QCOMPARE(m_window->nav().pane(), std::optional<Pane>(Pane::makeOverview()));
    QVERIFY(!m_window->apps().selection());
    // Records, at each pane change, whether the store already had a selection. One entry of false
    // proves both the order and that the pane changed once.
    std::vector<bool> selectedWhenSwitched;
    connect(&m_window->nav(), &Navigation::paneChanged, this,
            [&] { selectedWhenSwitched.push_back(m_window->apps().selection().has_value()); });
    QTRY_VERIFY(m_window->apps().selection().has_value());
    QCOMPARE(selectedWhenSwitched, std::vector<bool>{false}); // the pane first, then open
    QCOMPARE(*m_window->apps().selection(), editor);
}

// A hover can end by leaving or by dropping, and both must clear the navigation's flag and hide
// the highlight. The highlight lies over the whole window, so it has to let mouse events through.
void TestAppDrop::highlightWhileFilesHover() {
    DropHighlight* highlight = m_window->dropHighlight();
    QVERIFY(!highlight->isVisible());
    QVERIFY(highlight->testAttribute(Qt::WA_TransparentForMouseEvents));

    QMimeData files;
    files.setUrls({fileUrl(m_sandbox->root() / "Notes.txt")});
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &enter);
    QVERIFY(enter.isAccepted());
    QVERIFY(m_window->nav().dropTargeted());
    QVERIFY(highlight->isVisible());
    QCOMPARE(highlight->geometry(), m_window->rect());
    QDragLeaveEvent leave;
    QApplication::sendEvent(m_window.get(), &leave);
    QVERIFY(!m_window->nav().dropTargeted());
    QVERIFY(!highlight->isVisible());

    // A drag with no local file is not taken up.
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.com/Editor.app"))});
    QDragEnterEvent remoteEnter(QPoint(200, 200), Qt::CopyAction, &remote, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &remoteEnter);
    QVERIFY(!remoteEnter.isAccepted());
    QVERIFY(!m_window->nav().dropTargeted());

    // A drop ends the hover too.
    QDragEnterEvent again(QPoint(200, 200), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_window.get(), &again);
    QVERIFY(m_window->nav().dropTargeted());
    drop(&files);
    QVERIFY(!m_window->nav().dropTargeted());
    QVERIFY(!highlight->isVisible());
}

void TestAppDrop::localPathKeepsBytes() {
    // The bytes E9 and FF are not valid UTF-8 here, so a path decoded as UTF-8 on the way would
    // come back changed. A hexadecimal escape ends at the first character that is no hexadecimal
    // digit, here the space and the dot.
    const Path odd = m_sandbox->root() / std::string("Caf\xE9 \xFF.app");
    QCOMPARE(AppDrop::localPath(fileUrl(odd)), std::optional<Path>(odd));
    QCOMPARE(AppDrop::localPath(QUrl::fromLocalFile(QStringLiteral("/tmp/A b.app"))),
             std::optional<Path>("/tmp/A b.app"));
    QVERIFY(!AppDrop::localPath(QUrl(QStringLiteral("https://example.com/x.app"))));
    QVERIFY(!AppDrop::localPath(QUrl()));
    // The name alone decides, as none of these paths is created. The .app ending is matched in its
    // exact case, while the AppImage ending passes in mixed and in lower case, and a trailing
    // slash is ignored.
    QVERIFY(AppDrop::isApplication(odd));
    QVERIFY(AppDrop::isApplication("/x/Editor.app/"));
    QVERIFY(!AppDrop::isApplication("/x/Editor.APP"));
    QVERIFY(!AppDrop::isApplication("/x/Editor.app.zip"));
    QVERIFY(!AppDrop::isApplication("/x/app"));
    QVERIFY(AppDrop::isApplication("/x/Editor-1.2-x86_64.AppImage"));
    QVERIFY(AppDrop::isApplication("/x/editor.appimage"));
    QVERIFY(AppDrop::isApplication("/usr/share/applications/org.example.Editor.desktop"));
    QVERIFY(!AppDrop::isApplication("/x/Editor.desktop.txt"));
}

QTEST_MAIN(TestAppDrop)
#include "test_appdrop.moc"
