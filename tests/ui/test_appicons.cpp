#include "AppFixture.h"
#include "AppIcons.h"
#include "Sandbox.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

QByteArray png(int side, QColor colour) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void putBigEndian(QByteArray& bytes, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

// An ICNS file of PNG-compressed entries: a type of four letters and the PNG bytes each.
QByteArray icns(const QList<std::pair<QByteArray, QByteArray>>& entries) {
    QByteArray body;
    for (const auto& [type, data] : entries) {
        body.append(type);
        putBigEndian(body, static_cast<quint32>(data.size() + 8));
        body.append(data);
    }
    QByteArray file("icns");
    putBigEndian(file, static_cast<quint32>(body.size() + 8));
    return file + body;
}

// The usual file: a red 32-pixel entry and a blue 128-pixel one.
QByteArray twoSizes() {
    return icns({{"icp5", png(32, Qt::red)}, {"ic07", png(128, Qt::blue)}});
}

// A bundle whose dictionary names `iconKey` = `iconName`; `bytes` written to `fileName` in Resources.
Path makeBundle(const Sandbox& sandbox, std::string_view bundleName, const QString& iconKey, const QString& iconName,
                const std::string& fileName, const QByteArray& bytes) {
    QVariantMap extra;
    if (!iconKey.isEmpty())
        extra.insert(iconKey, iconName);
    const Path bundle = AppFixture::makeApp(AppFixture::systemApplications(sandbox), bundleName,
                                            QStringLiteral("com.example.icon"), {}, AppFixture::Format::Xml, extra);
    if (!fileName.empty())
        Sandbox::makeText(bundle / "Contents/Resources" / fileName, bytes.toStdString());
    return bundle;
}

QColor centre(const QImage& image) {
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

// Application icons from the bundle's ICNS file, through Qt's own ICNS plugin.
class TestAppIcons final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void picksTheEntryThatFits_data();
    void picksTheEntryThatFits();
    void namesFromTheDictionary_data();
    void namesFromTheDictionary();
    void badFilesGiveNothing_data();
    void badFilesGiveNothing();
    void pipeNamedAsIconDoesNotStall();
    void loadsInTheBackgroundAndCaches();
    void revalidateRereadsOnlyChangedBundles();
};

void TestAppIcons::initTestCase() {
    QVERIFY(QImageReader::supportedImageFormats().contains("icns"));
}

void TestAppIcons::picksTheEntryThatFits_data() {
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QColor>("colour");
    QTest::addRow("exact 32") << 32 << QColor(Qt::red);
    QTest::addRow("56 from the next larger") << 56 << QColor(Qt::blue);
    QTest::addRow("16 from the smallest larger") << 16 << QColor(Qt::red);
    QTest::addRow("beyond the largest") << 300 << QColor(Qt::blue);
}

void TestAppIcons::picksTheEntryThatFits() {
    QFETCH(int, pixels);
    QFETCH(QColor, colour);
    Sandbox sandbox;
    const Path bundle =
        makeBundle(sandbox, "Painter.app", "CFBundleIconFile", "Painter.icns", "Painter.icns", twoSizes());
    const QList<QImage> images = AppIcons::read(bundle, {pixels});
    QCOMPARE(images.size(), 1);
    QCOMPARE(images.first().size(), QSize(pixels, pixels));
    QCOMPARE(centre(images.first()), colour);
}

void TestAppIcons::namesFromTheDictionary_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("found");
    QTest::addRow("file with extension") << "CFBundleIconFile"
                                         << "AppIcon.icns"
                                         << "AppIcon.icns" << true;
    QTest::addRow("file without extension") << "CFBundleIconFile"
                                            << "AppIcon"
                                            << "AppIcon.icns" << true;
    QTest::addRow("icon name") << "CFBundleIconName"
                               << "AppIcon"
                               << "AppIcon.icns" << true;
    QTest::addRow("no key") << ""
                            << ""
                            << "AppIcon.icns" << false;
    QTest::addRow("missing file") << "CFBundleIconFile"
                                  << "Other"
                                  << "AppIcon.icns" << false;
    QTest::addRow("path out of Resources") << "CFBundleIconFile"
                                           << "../Resources/AppIcon.icns"
                                           << "AppIcon.icns" << false;
    QTest::addRow("name differs in case") << "CFBundleIconFile"
                                          << "appicon.icns"
                                          << "AppIcon.icns" << false;
}

void TestAppIcons::namesFromTheDictionary() {
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    QFETCH(bool, found);
    Sandbox sandbox;
    const Path bundle = makeBundle(sandbox, "Painter.app", key, name, fileName.toStdString(), twoSizes());
    QCOMPARE(AppIcons::read(bundle, {32}).size(), found ? 1 : 0);
}

void TestAppIcons::badFilesGiveNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QByteArray truncated = twoSizes();
    truncated.chop(40);
    QByteArray lying = icns({{"ic07", png(128, Qt::blue)}});
    lying[7] = '\x7F'; // the header claims far more than the file holds
    QByteArray hugeEntry("icns");
    putBigEndian(hugeEntry, 24);
    hugeEntry.append("ic10");
    putBigEndian(hugeEntry, 0xFFFFFFF0u); // an entry length beyond the file
    hugeEntry.append("\x89PNG");
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("not an icns") << QByteArray("this is a text file, not an icon");
    QTest::addRow("truncated") << truncated;
    QTest::addRow("header lies") << lying;
    QTest::addRow("huge entry") << hugeEntry;
    QTest::addRow("entry not png") << icns({{"ic07", QByteArray(300, '\x42')}});
    QTest::addRow("over the size cap") << QByteArray(AppIcons::maxFileBytes + 1, '\0');
}

void TestAppIcons::badFilesGiveNothing() {
    QFETCH(QByteArray, bytes);
    Sandbox sandbox;
    const Path bundle = makeBundle(sandbox, "Broken.app", "CFBundleIconFile", "Broken", "Broken.icns", bytes);
    // The header-lies case may still hold a readable entry; what matters is a calm answer.
    const QList<QImage> images = AppIcons::read(bundle, {32, 56});
    for (const QImage& image : images)
        QVERIFY(!image.isNull());
    if (QByteArray(QTest::currentDataTag()) != "header lies")
        QVERIFY(images.isEmpty());
}

void TestAppIcons::pipeNamedAsIconDoesNotStall() {
    Sandbox sandbox;
    const Path bundle = makeBundle(sandbox, "Piped.app", "CFBundleIconFile", "Piped", "", {});
    Sandbox::makeDir(bundle / "Contents/Resources");
    QCOMPARE(::mkfifo((bundle / "Contents/Resources/Piped.icns").c_str(), 0600), 0);
    // A link to a device is not followed either.
    Sandbox::makeSymlink("/dev/zero", bundle / "Contents/Resources/Zero.icns");
    QElapsedTimer timer;
    timer.start();
    QVERIFY(AppIcons::read(bundle, {32}).isEmpty());
    const Path linked = makeBundle(sandbox, "Linked.app", "CFBundleIconFile", "Zero", "", {});
    Sandbox::makeSymlink("/dev/zero", linked / "Contents/Resources/Zero.icns");
    QVERIFY(AppIcons::read(linked, {32}).isEmpty());
    QVERIFY(timer.elapsed() < 5000);
}

void TestAppIcons::loadsInTheBackgroundAndCaches() {
    Sandbox sandbox;
    const Path good = makeBundle(sandbox, "Good.app", "CFBundleIconFile", "Good", "Good.icns", twoSizes());
    const Path corrupt = makeBundle(sandbox, "Corrupt.app", "CFBundleIconFile", "Corrupt", "Corrupt.icns",
                                    QByteArray("icns\0\0\0\x10garbage!", 16));
    const Path none = makeBundle(sandbox, "None.app", "", "", "", {});

    AppIcons icons({32, 56});
    QSignalSpy ready(&icons, &AppIcons::iconReady);
    for (const Path& bundle : {good, corrupt, none}) {
        // The first request answers at once with the stand-in.
        QCOMPARE(icons.icon(bundle).cacheKey(), AppIcons::fallback().cacheKey());
        QVERIFY(!icons.hasOwnIcon(bundle));
    }
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 3, 10000);
    QVERIFY(icons.hasOwnIcon(good));
    QVERIFY(!icons.hasOwnIcon(corrupt));
    QVERIFY(!icons.hasOwnIcon(none));
    QCOMPARE(centre(icons.icon(good).pixmap(32, 32).toImage()), QColor(Qt::red));
    QCOMPARE(centre(icons.icon(good).pixmap(56, 56).toImage()), QColor(Qt::blue));
    QCOMPARE(icons.icon(corrupt).cacheKey(), AppIcons::fallback().cacheKey());

    // Asked again: served from the cache, nothing read anew.
    icons.icon(good);
    icons.icon(none);
    QTest::qWait(200);
    QCOMPARE(ready.size(), 3);
}

void TestAppIcons::revalidateRereadsOnlyChangedBundles() {
    Sandbox sandbox;
    const Path updated = makeBundle(sandbox, "Updated.app", "CFBundleIconFile", "Icon", "Icon.icns", twoSizes());
    const Path kept = makeBundle(sandbox, "Kept.app", "CFBundleIconFile", "Icon", "Icon.icns", twoSizes());
    const Date past = std::chrono::system_clock::now() - 48h;
    Sandbox::setTimes(updated, past, past);
    Sandbox::setTimes(kept, past, past);

    AppIcons icons({32});
    QSignalSpy ready(&icons, &AppIcons::iconReady);
    icons.icon(updated);
    icons.icon(kept);
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 2, 10000);

    // Both icon files change; only the updated bundle's own time says so.
    const QByteArray green = icns({{"icp5", png(32, Qt::green)}});
    Sandbox::makeText(updated / "Contents/Resources/Icon.icns", green.toStdString());
    Sandbox::makeText(kept / "Contents/Resources/Icon.icns", green.toStdString());
    Sandbox::setTimes(kept, past, past);
    Sandbox::setTimes(updated, past, std::chrono::system_clock::now());

    ready.clear();
    icons.revalidate();
    QTRY_COMPARE_WITH_TIMEOUT(ready.size(), 1, 10000);
    QCOMPARE(ready.first().first().value<Path>(), updated);
    QCOMPARE(centre(icons.icon(updated).pixmap(32, 32).toImage()), QColor(Qt::green));
    QCOMPARE(centre(icons.icon(kept).pixmap(32, 32).toImage()), QColor(Qt::red));
}

QTEST_MAIN(TestAppIcons)
#include "test_appicons.moc"
