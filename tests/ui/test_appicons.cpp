/*
 * Checks how AppIcons picks, scales and limits icons read from a bundle's ICNS file. The helpers
 * build the input in memory: PNG and run-length data are wrapped into ICNS entries, with correct
 * lengths or with lengths chosen to lie, and makeBundle() stores the result in a sandbox bundle
 * whose dictionary names it. The earlier tests call the synchronous AppIcons::read and compare
 * sizes, centre colours and the number of pixels decoded. The last two use an AppIcons object,
 * which loads in the background, reports through iconReady and keeps what it has loaded.
 */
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

// One flat colour makes the source entry recognisable: the centre pixel of a scaled image still
// has the colour of the entry it came from.
QByteArray png(int side, QColor colour) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes the top byte first, as ICNS and PNG both store lengths: 24 becomes 00 00 00 18.
void putBigEndian(QByteArray& bytes, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

// An ICNS file of PNG-compressed entries: a type of four letters and the PNG bytes each.
QByteArray icns(const QList<std::pair<QByteArray, QByteArray>>& entries) {
    QByteArray body;
    for (const auto& [type, data] : entries) {
        body.append(type);
        // An entry's length counts its own eight bytes of type and length as well as the data, so
        // 100 bytes of data are written as 108.
        putBigEndian(body, static_cast<quint32>(data.size() + 8));
        body.append(data);
    }
    QByteArray file("icns");
    putBigEndian(file, static_cast<quint32>(body.size() + 8));
    return file + body;
}

// An ICNS file from raw entries whose lengths are written as given: a type and a declared length each.
QByteArray rawIcns(quint32 total, const QList<std::tuple<QByteArray, quint32, QByteArray>>& entries) {
    QByteArray file("icns");
    putBigEndian(file, total);
    for (const auto& [type, length, data] : entries) {
        file.append(type);
        putBigEndian(file, length);
        file.append(data);
    }
    return file;
}

// The CRC-32 that PNG uses, one bit at a time. The unsigned subtraction 0 - (crc & 1) yields all
// ones when the low bit is set and zero otherwise, so the polynomial is applied without a branch.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header (with a correct checksum) claims `side` x `side` pixels.
QByteArray pngClaiming(quint32 side) {
    // A PNG starts with 8 bytes of signature and the 4-byte length of its first chunk, so the
    // chunk type is at 12, its 13 data bytes at 16 and the checksum at 29. The checksum covers
    // type and data, 4 + 13 = 17 bytes, and must be computed after the new size is in place, or a
    // decoder could reject the file for its checksum before looking at the size.
    QByteArray bytes = png(16, Qt::magenta);
    QByteArray claimed;
    putBigEndian(claimed, side);
    putBigEndian(claimed, side);
    bytes.replace(16, 8, claimed); // width and height, right after the signature and "IHDR"
    QByteArray crc;
    putBigEndian(crc, crc32(bytes.mid(12, 17))); // over the type and the 13 bytes of data
    bytes.replace(29, 4, crc);
    return bytes;
}

// One colour at 4000 x 4000: a few kilobytes of PNG that decode to 16 million pixels. Made once.
const QByteArray& hugePng() {
    static const QByteArray bytes = png(4000, Qt::magenta);
    return bytes;
}

// `count` entries of the same type and data.
QList<std::pair<QByteArray, QByteArray>> repeated(int count, const QByteArray& type, const QByteArray& data) {
    return QList<std::pair<QByteArray, QByteArray>>(count, {type, data});
}

// 16 x 16 of one colour, run-length coded as the old 'is32' entries are: each channel in turn, as a
// run of 130 and a run of 126 of the same value.
QByteArray rle24(QColor colour) {
    // A run is stored as its length plus 125 and then the value: 130 gives 255, the most one byte
    // can hold, so the 256 pixels of a channel need a second run of 126, stored as 251.
    QByteArray bytes;
    for (const int value : {colour.red(), colour.green(), colour.blue()}) {
        bytes.append(static_cast<char>(0x80 + 130 - 3));
        bytes.append(static_cast<char>(value));
        bytes.append(static_cast<char>(0x80 + 126 - 3));
        bytes.append(static_cast<char>(value));
    }
    return bytes;
}

// The usual file: a red 32-pixel entry and a blue 128-pixel one.
QByteArray twoSizes() {
    return icns({{"icp5", png(32, Qt::red)}, {"ic07", png(128, Qt::blue)}});
}

// A bundle whose dictionary names `iconKey` = `iconName`; `bytes` written to `fileName` in Resources.
Path makeBundle(const Sandbox& sandbox, std::string_view bundleName, const QString& iconKey, const QString& iconName,
                const std::string& fileName, const QByteArray& bytes) {
    // An empty iconKey leaves the dictionary without an icon entry, and an empty fileName writes
    // no icon file, which lets a test put something else in its place.
    QVariantMap extra;
    if (!iconKey.isEmpty())
        extra.insert(iconKey, iconName);
    const Path bundle = AppFixture::makeApp(AppFixture::systemApplications(sandbox), bundleName,
                                            QStringLiteral("com.example.icon"), {}, AppFixture::Format::xml, extra);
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
    void hostileFilesStayBounded_data();
    void hostileFilesStayBounded();
    void picksEachSizeFromAMixedIcon_data();
    void picksEachSizeFromAMixedIcon();
    void pipeNamedAsIconDoesNotStall();
    void loadsInTheBackgroundAndCaches();
    void revalidateRereadsOnlyChangedBundles();
};

// A failure here makes Qt Test skip the other tests, so a missing ICNS plugin shows up as one
// clear failure and not as many wrong images.
void TestAppIcons::initTestCase() {
    QVERIFY(QImageReader::supportedImageFormats().contains("icns"));
}

// With 32 and 128 pixels on offer, the smallest entry at least as large as the request wins, so 56
// takes the blue 128 and 16 the red 32. A request beyond 128 falls back to the largest and is
// scaled up.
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
    // The path leads back to the very file that exists, so finding nothing shows that the name is
    // refused for its form and not because the file is missing.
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

// Each row states the exact number of pixels the reader may decode, so a row can fail for too much
// work even when it yields the right images. Two images from one 32-pixel entry cost 32 x 32 =
// 1024 pixels, since the entry is decoded once and scaled twice.
void TestAppIcons::hostileFilesStayBounded_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("found");      // images for the two drawn sizes: none, or both
    QTest::addColumn<qint64>("decoded"); // pixels decoded from the file
    const QByteArray red = png(32, Qt::red);
    const QByteArray good = icns({{"icp5", red}});
    QByteArray truncatedPng = png(128, Qt::blue);
    truncatedPng.chop(truncatedPng.size() / 2);

    // Decoding all 64 would cost 64 x 16,000,000 = 1,024,000,000 pixels out of a file of modest
    // size.
    QTest::addRow("64 unknown entries of 4000 x 4000") << icns(repeated(64, "zzzz", hugePng())) << 0 << qint64(0);
    QTest::addRow("64 known entries of 4000 x 4000") << icns(repeated(64, "ic10", hugePng())) << 0 << qint64(0);
    QTest::addRow("a good entry after 64 unknown ones")
        << icns(repeated(64, "zzzz", hugePng()) + QList<std::pair<QByteArray, QByteArray>>{{"icp5", red}}) << 2
        << qint64(32 * 32);
    QTest::addRow("entry length beyond the file")
        << rawIcns(quint32(good.size()), {{"icp5", quint32(red.size() + 8 + 100), red}}) << 0 << qint64(0);
    // A reader that moves on by the declared length would stay at this entry for ever.
    QTest::addRow("entry length zero") << rawIcns(quint32(good.size()), {{"icp5", 0, red}}) << 0 << qint64(0);
    // Subtracting the 8 header bytes from a length of 4 would give -4 bytes of data, or a huge
    // number if unsigned.
    QTest::addRow("entry length inside its own header")
        << rawIcns(quint32(good.size()), {{"icp5", 4, red}}) << 0 << qint64(0);
    // The first entry is whole, yet the four stray bytes that follow, counted in the total length,
    // make the reader give up the file entirely.
    QTest::addRow("entry header cut short")
        << rawIcns(quint32(good.size() + 4), {{"icp5", quint32(red.size() + 8), red}}) + QByteArray("ic07") << 0
        << qint64(0);
    QTest::addRow("total length zero") << rawIcns(0, {{"icp5", quint32(red.size() + 8), red}}) << 0 << qint64(0);
    QTest::addRow("total length inside the header")
        << rawIcns(4, {{"icp5", quint32(red.size() + 8), red}}) << 0 << qint64(0);
    // This row and the next pin the limit on the number of entries: 256 are accepted, and one more
    // makes the whole file yield nothing, although each entry is good.
    QTest::addRow("256 entries, one decoded") << icns(repeated(256, "icp5", red)) << 2 << qint64(32 * 32);
    QTest::addRow("257 entries") << icns(repeated(257, "icp5", red)) << 0 << qint64(0);
    // Its header is whole, so its size is paid for; the rows after it are missing.
    QTest::addRow("truncated png") << icns({{"ic07", truncatedPng}}) << 0 << qint64(128 * 128);
    // 100000 x 100000 is 10,000,000,000 pixels, more than 32 bits can count, so the product needs
    // a wider type to be compared with a limit.
    QTest::addRow("png claiming 100000 x 100000") << icns({{"ic07", pngClaiming(100000)}}) << 0 << qint64(0);
    // The 3000-pixel claim is passed over without being decoded, and the reader goes on to the
    // next candidate.
    QTest::addRow("png claiming 3000 x 3000, a good one to fall back on")
        << icns({{"ic10", pngClaiming(3000)}, {"icp5", red}}) << 2 << qint64(32 * 32);
    // A 16 x 16 entry holds 1024 bytes at four bytes a pixel; this one has 64 times as many,
    // 65536.
    QTest::addRow("coded entry longer than raw pixels")
        << icns({{"is32", QByteArray(4 * 16 * 16 * 64, '\x01')}}) << 0 << qint64(0);
}

void TestAppIcons::hostileFilesStayBounded() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, found);
    QFETCH(qint64, decoded);
    // A file over the size limit would give nothing for that reason alone, and the row's real
    // subject would go untested.
    QVERIFY(bytes.size() <= AppIcons::maxFileBytes);
    Sandbox sandbox;
    const Path bundle = makeBundle(sandbox, "Hostile.app", "CFBundleIconFile", "Hostile", "Hostile.icns", bytes);
    // Starts at -1 so that an expected count of 0 has to be written by read itself.
    qint64 pixels = -1;
    const QList<QImage> images = AppIcons::read(bundle, {32, 56}, &pixels);
    QCOMPARE(images.size(), found);
    for (const QImage& image : images)
        QCOMPARE(centre(image), QColor(Qt::red));
    QCOMPARE(pixels, decoded);
    QVERIFY(pixels <= AppIcons::maxDecodedPixels);
}

void TestAppIcons::picksEachSizeFromAMixedIcon_data() {
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QList<QColor>>("colours");
    QTest::addColumn<qint64>("decoded");
    const QColor halfGreen(0, 255, 0, 128);
    // The colour entry and its mask are decoded apart, hence 2 x 256 = 512 pixels; the mask byte
    // 0x80 is the alpha of 128.
    QTest::addRow("16 from the coded entry and its mask")
        << QList<int>{16} << QList<QColor>{halfGreen} << qint64(2 * 16 * 16);
    QTest::addRow("32 exact") << QList<int>{32} << QList<QColor>{Qt::red} << qint64(32 * 32);
    QTest::addRow("64 passes over the unknown type") << QList<int>{64} << QList<QColor>{Qt::blue} << qint64(128 * 128);
    QTest::addRow("200 from 512") << QList<int>{200} << QList<QColor>{Qt::yellow} << qint64(512 * 512);
    QTest::addRow("1000 from the largest") << QList<int>{1000} << QList<QColor>{Qt::yellow} << qint64(512 * 512);
    // The sizes 1000 and 200 share the 512-pixel entry, so the total is 512 + 1024 + 16384 +
    // 262144 = 280064 pixels. The colours also check that the images come back in the order asked
    // for.
    QTest::addRow("every size at once, each entry decoded once")
        << QList<int>{1000, 16, 64, 32, 200} << QList<QColor>{Qt::yellow, halfGreen, Qt::blue, Qt::red, Qt::yellow}
        << qint64(2 * 16 * 16 + 32 * 32 + 128 * 128 + 512 * 512);
}

void TestAppIcons::picksEachSizeFromAMixedIcon() {
    QFETCH(QList<int>, sizes);
    QFETCH(QList<QColor>, colours);
    QFETCH(qint64, decoded);
    // Out of order on purpose; the unknown type holds the closest size to 64 but is never decoded.
    const QByteArray bytes = icns({{"ic09", png(512, Qt::yellow)},
                                   {"zzzz", png(64, Qt::magenta)},
                                   {"icp5", png(32, Qt::red)},
                                   {"s8mk", QByteArray(16 * 16, '\x80')},
                                   {"ic07", png(128, Qt::blue)},
                                   {"is32", rle24(Qt::green)}});
    Sandbox sandbox;
    const Path bundle = makeBundle(sandbox, "Mixed.app", "CFBundleIconFile", "Mixed", "Mixed.icns", bytes);
    qint64 pixels = -1;
    const QList<QImage> images = AppIcons::read(bundle, sizes, &pixels);
    QCOMPARE(images.size(), sizes.size());
    for (qsizetype index = 0; index < sizes.size(); ++index) {
        QCOMPARE(images.at(index).size(), QSize(sizes.at(index), sizes.at(index)));
        QCOMPARE(centre(images.at(index)), colours.at(index));
    }
    QCOMPARE(pixels, decoded);
}

// Opening a named pipe for reading normally blocks until someone opens it for writing, and
// /dev/zero never ends, so a reader that treated either like a plain file could hang. The bundle
// is made with no icon file because the pipe has to take that name.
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
    // The explicit length of 16 is needed because the bytes contain zeros, which would end a C
    // string after icns. The header's total of 0x10 = 16 is correct, so the fault lies in the
    // entry that follows.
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
    // The signal also comes for bundles without a usable icon, so three requests give three
    // signals; the failures are told apart by hasOwnIcon.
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
    // The absence of a further signal can only be seen by giving it time to arrive.
    QTest::qWait(200);
    QCOMPARE(ready.size(), 3);
}

void TestAppIcons::revalidateRereadsOnlyChangedBundles() {
    Sandbox sandbox;
    const Path updated = makeBundle(sandbox, "Updated.app", "CFBundleIconFile", "Icon", "Icon.icns", twoSizes());
    const Path kept = makeBundle(sandbox, "Kept.app", "CFBundleIconFile", "Icon", "Icon.icns", twoSizes());
    // Both bundles start with the same old times, so the later difference between them is one the
    // test makes.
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
    // Setting the old time again hides the change to this bundle, and that is what lets the last
    // check expect the stale red icon.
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
