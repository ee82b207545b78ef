#include "AppIdentity.h"
#include "BrindlewickApp.h"
#include "Sandbox.h"
#include "UiTest.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

// How the program names itself to the desktop, where its window icon comes from, and the About box.
class TestAppIdentity final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesForTheDesktop();
    void builtInIconWithoutTheme();
    void themeIconWins();
    void aboutShowsTheVersion();
};

namespace {

// Icon themes searched only below `folder`; an empty folder means no theme has any icon.
void searchThemesIn(const QString& folder) {
    QIcon::setThemeSearchPaths({folder});
    QIcon::setFallbackSearchPaths({});
    QIcon::setThemeName(QStringLiteral("hicolor"));
}

} // namespace

void TestAppIdentity::namesForTheDesktop() {
    AppIdentity::prepare();
    // The X11 window class is the application name: the desktop entry's StartupWMClass.
    QCOMPARE(QApplication::applicationName(), QStringLiteral("Brindlewick"));
    QCOMPARE(QApplication::applicationVersion(), QStringLiteral(BRINDLEWICK_PROJECT_VERSION));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(BRINDLEWICK_APP_ID));
}

void TestAppIdentity::builtInIconWithoutTheme() {
    QTemporaryDir noThemes;
    searchThemesIn(noThemes.path());

    const QImage image = AppIdentity::icon().pixmap(128, 128).toImage();

    // The copy built into the program, drawn: transparent around the picture, opaque inside it.
    QCOMPARE(image.size(), QSize(128, 128));
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(64, 90)), 255);
}

void TestAppIdentity::themeIconWins() {
    // An installed icon (here a plain red square) is what the desktop shows, so the window uses it too.
    QTemporaryDir themes;
    QDir root(themes.path());
    QVERIFY(root.mkpath(QStringLiteral("hicolor/128x128/apps")));
    QFile index(root.filePath(QStringLiteral("hicolor/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Hicolor\nDirectories=128x128/apps\n\n[128x128/apps]\nSize=128\nType=Fixed\n");
    index.close();
    QImage red(128, 128, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(root.filePath(QStringLiteral("hicolor/128x128/apps/" BRINDLEWICK_APP_ID ".png"))));
    searchThemesIn(themes.path());

    const QImage image = AppIdentity::icon().pixmap(128, 128).toImage();

    QCOMPARE(image.pixelColor(64, 64), QColor(Qt::red));
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::red));
}

void TestAppIdentity::aboutShowsTheVersion() {
    Sandbox sandbox;
    auto window = std::make_unique<BrindlewickApp>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QAction* about = nullptr;
    for (QAction* menu : window->menuBar()->actions())
        for (QAction* action : menu->menu()->actions())
            if (action->text() == QStringLiteral("About Brindlewick"))
                about = action;
    QVERIFY(about != nullptr);
    QCOMPARE(about->menuRole(), QAction::AboutRole);

    // The box is modal: read and close it from inside its own event loop.
    QString title;
    QString text;
    QTimer::singleShot(0, this, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    about->trigger();

    QCOMPARE(title, QStringLiteral("About Brindlewick"));
    QVERIFY2(text.contains(QStringLiteral("Brindlewick " BRINDLEWICK_PROJECT_VERSION)), qPrintable(text));
    window.reset();
    QVERIFY(settle());
}

QTEST_MAIN(TestAppIdentity)
#include "test_appidentity.moc"
