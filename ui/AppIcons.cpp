#include "AppIcons.h"

#include "AppHeader.h"
#include "AppRow.h"

#include "Pools.h"
#include "apps/AppSources.h"
#include "base/PropertyList.h"
#include "fs/Entries.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QThreadPool>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

namespace {

constexpr qsizetype headerBytes = 8;
// Real icon files hold a dozen entries; a file claiming more than this is taken as malformed.
constexpr std::size_t maxEntries = 256;
// One entry may take half the file's pixel budget: the apps screen draws two sizes, so the entries
// for both always fit.
constexpr qint64 maxEntryPixels = AppIcons::maxDecodedPixels / 2;

quint32 bigEndianAt(const QByteArray& bytes, qsizetype offset) {
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

void putBigEndian(QByteArray& bytes, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

// One entry of an ICNS file: its four-letter type and where its data (past the entry's header) lies.
struct IcnsEntry {
    QByteArray type;
    qsizetype offset;
    qsizetype length;
};

// The entries of an ICNS file, read from the headers alone; nullopt when the file is malformed: no
// 'icns' magic, a total length shorter than the header or beyond the file, an entry header cut
// short, an entry length below its own header or beyond the total, or more than maxEntries entries.
// Each entry starts where the one before it ends, so none can overlap another; a table of contents
// ('TOC ') is an entry like any other and its claims are not trusted. Bytes past the total are ignored.
std::optional<std::vector<IcnsEntry>> icnsEntries(const QByteArray& bytes) {
    if (bytes.size() < headerBytes || !bytes.startsWith("icns"))
        return std::nullopt;
    const quint64 total = bigEndianAt(bytes, 4);
    if (total < quint64(headerBytes) || total > quint64(bytes.size()))
        return std::nullopt;
    std::vector<IcnsEntry> entries;
    quint64 offset = headerBytes;
    while (offset < total) {
        if (total - offset < quint64(headerBytes) || entries.size() == maxEntries)
            return std::nullopt;
        const quint64 length = bigEndianAt(bytes, qsizetype(offset) + 4);
        if (length < quint64(headerBytes) || length > total - offset)
            return std::nullopt;
        entries.push_back(
            {bytes.mid(qsizetype(offset), 4), qsizetype(offset) + headerBytes, qsizetype(length) - headerBytes});
        offset += length;
    }
    return entries;
}

// Pixel widths of the ICNS entry types that hold a picture; any other type is never decoded.
int pixelWidthOf(const QByteArray& type) {
    static const std::pair<const char*, int> widths[] = {
        {"icp4", 16},  {"is32", 16},  {"ic04", 16},  {"icp5", 32},  {"il32", 32},   {"ic11", 32},
        {"ic05", 32},  {"ih32", 48},  {"icp6", 64},  {"ic12", 64},  {"it32", 128},  {"ic07", 128},
        {"ic08", 256}, {"ic13", 256}, {"ic09", 512}, {"ic14", 512}, {"ic10", 1024},
    };
    for (const auto& [name, width] : widths) {
        if (type == name)
            return width;
    }
    return 0;
}

// The alpha mask type that goes with a run-length coded picture type, else an empty array.
QByteArray maskTypeOf(const QByteArray& type) {
    static const std::pair<const char*, const char*> masks[] = {
        {"is32", "s8mk"}, {"il32", "l8mk"}, {"ih32", "h8mk"}, {"it32", "t8mk"}};
    for (const auto& [picture, mask] : masks) {
        if (type == picture)
            return QByteArray(mask);
    }
    return {};
}

// The pixels one file may still decode; every decode is paid for before it starts.
class PixelBudget {
public:
    // Whether `pixels` more fit; when they do they are spent.
    bool spend(qint64 pixels) {
        if (pixels <= 0 || pixels > maxEntryPixels || pixels > AppIcons::maxDecodedPixels - m_spent)
            return false;
        m_spent += pixels;
        return true;
    }
    // A decoder that allocated more than it declared is charged the difference, so that the count
    // stays true; what it declared was within the bounds.
    void settle(qint64 declared, const QImage& image) {
        m_spent += std::max<qint64>(0, qint64(image.width()) * image.height() - declared);
    }
    qint64 spent() const { return m_spent; }

private:
    qint64 m_spent = 0;
};

// A PNG entry: its declared size is checked against the budget before a single row is decoded.
QImage decodePng(const QByteArray& data, PixelBudget& budget) {
    QByteArray slice = data;
    QBuffer buffer(&slice);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {};
    const qint64 pixels = qint64(size.width()) * size.height();
    if (!budget.spend(pixels))
        return {};
    QImage image = reader.read();
    budget.settle(pixels, image);
    return image;
}

// A run-length coded entry (with its mask, when the file has one) through Qt's ICNS reader, as a
// file of its own. Its size follows from its type; data longer than raw pixels would take is refused,
// so that the reader cannot take it for a larger raw picture.
QImage decodeLegacy(const IcnsEntry& entry, const QByteArray& data, const std::optional<QByteArray>& mask,
                    PixelBudget& budget) {
    const qint64 side = pixelWidthOf(entry.type);
    if (data.size() > 4 * side * side + 4)
        return {};
    QByteArray body = entry.type;
    putBigEndian(body, quint32(data.size() + headerBytes));
    body.append(data);
    const bool masked = mask && mask->size() == side * side;
    if (masked) {
        body.append(maskTypeOf(entry.type));
        putBigEndian(body, quint32(mask->size() + headerBytes));
        body.append(*mask);
    }
    QByteArray file("icns");
    putBigEndian(file, quint32(body.size() + headerBytes));
    file.append(body);
    // The picture and its mask are each a picture of the entry's size while they are read.
    const qint64 pixels = side * side * (masked ? 2 : 1);
    if (!budget.spend(pixels))
        return {};
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "icns");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    budget.settle(pixels, image);
    return image;
}

// The image readers' own bound on one allocation, set once for the process (it is Qt's global), as a
// second guard behind the pixel budget for decoders that allocate more than they declare.
void limitAllocations() {
    static const bool limited = [] {
        QImageReader::setAllocationLimit(AppIcons::allocationLimitMB);
        return true;
    }();
    Q_UNUSED(limited);
}

// A resource name from the dictionary, used only as a plain file name inside Contents/Resources.
std::optional<QString> resourceName(const QVariantMap& dictionary, const QString& key) {
    std::optional<QString> name = PropertyList::text(dictionary, key);
    if (!name || name->isEmpty() || name->contains(QLatin1Char('/')) || *name == QLatin1String(".") ||
        *name == QLatin1String(".."))
        return std::nullopt;
    if (!name->endsWith(QLatin1String(".icns")))
        name->append(QLatin1String(".icns"));
    return name;
}

// The file's bytes when it is a regular file no larger than the cap; links are not followed, so
// nothing outside the bundle and no device or pipe is ever opened.
std::optional<QByteArray> readCapped(const Path& file) {
    const std::optional<FileSystem::Info> info = FileSystem::info(file);
    if (!info || info->kind != FileSystem::Kind::regular)
        return std::nullopt;
    QFile handle(QFile::decodeName(file.native().c_str()));
    if (!handle.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    QByteArray bytes = handle.read(AppIcons::maxFileBytes + 1);
    if (bytes.isEmpty() || bytes.size() > AppIcons::maxFileBytes)
        return std::nullopt;
    return bytes;
}

} // namespace

AppIcons::AppIcons(const QList<int>& pointSizes, QObject* parent)
    : QObject(parent)
    , m_pool(new QThreadPool(this)) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    for (const int size : pointSizes) {
        const int pixels = static_cast<int>(std::ceil(size * ratio));
        if (!m_pixelSizes.contains(pixels))
            m_pixelSizes.append(pixels);
    }
    // Reading icons is quick, but must not take every core while the sizes are measured.
    m_pool->setMaxThreadCount(2);
}

// The pool (a child) waits for reads still running; each is bounded by the file-size cap.
AppIcons::~AppIcons() = default;

AppIcons* AppIcons::shared() {
    // A child of the application object: it goes when the application does, never after it.
    static QPointer<AppIcons> instance;
    if (!instance && QCoreApplication::instance())
        instance = new AppIcons({AppRow::iconSize, AppHeader::iconSize}, QCoreApplication::instance());
    return instance;
}

QIcon AppIcons::fallback() {
    static const QIcon icon = [] {
        for (const char* name : {"application-x-executable", "application-x-executable-symbolic", "system-run"}) {
            QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
            if (!themed.isNull())
                return themed;
        }
        // No icon theme at all: the style's own generic file icon.
        return qApp && QApplication::style() ? QApplication::style()->standardIcon(QStyle::SP_FileIcon) : QIcon();
    }();
    return icon;
}

QIcon AppIcons::icon(const Path& bundle) {
    const auto found = m_entries.find(bundle.native());
    if (found == m_entries.end()) {
        start(bundle, std::nullopt);
        return fallback();
    }
    return found->second.icon.isNull() ? fallback() : found->second.icon;
}

QIcon AppIcons::icon(const AppInfo& app) {
    if (app.source == AppSource::bundle)
        return icon(app.url);
    const auto found = m_entries.find(app.url.native());
    if (found == m_entries.end()) {
        m_entries[app.url.native()].app = app;
        start(app.url, std::nullopt);
        return fallback();
    }
    return found->second.icon.isNull() ? fallback() : found->second.icon;
}

bool AppIcons::hasOwnIcon(const Path& bundle) const {
    const auto found = m_entries.find(bundle.native());
    return found != m_entries.end() && !found->second.icon.isNull();
}

void AppIcons::revalidate() {
    for (auto& [native, entry] : m_entries) {
        if (!entry.pending)
            start(Path(native), entry.modified);
    }
}

void AppIcons::start(const Path& bundle, std::optional<Date> known) {
    Entry& entry = m_entries[bundle.native()];
    entry.pending = true;
    const bool recheck = known.has_value();
    Pools::whenFinished(this,
                        QtConcurrent::run(m_pool, Pools::guarded(
                                                      [bundle, app = entry.app, known, recheck, sizes = m_pixelSizes] {
                                                          Loaded loaded;
                                                          // Another source's icon changes with its file.
                                                          loaded.modified =
                                                              modified(app && !app->icon.empty() ? app->icon : bundle);
                                                          if (recheck && loaded.modified == known) {
                                                              loaded.unchanged = true;
                                                              return loaded;
                                                          }
                                                          loaded.images = app ? read(*app, sizes) : read(bundle, sizes);
                                                          return loaded;
                                                      },
                                                      [] { return Loaded(); })),
                        [this, bundle](Loaded loaded) { apply(bundle, std::move(loaded)); });
}

void AppIcons::apply(const Path& bundle, Loaded loaded) {
    Entry& entry = m_entries[bundle.native()];
    entry.pending = false;
    if (loaded.unchanged)
        return;
    entry.modified = loaded.modified;
    QIcon icon;
    for (const QImage& image : std::as_const(loaded.images))
        icon.addPixmap(QPixmap::fromImage(image));
    entry.icon = icon;
    Q_EMIT iconReady(bundle);
}

std::optional<Date> AppIcons::modified(const Path& bundle) {
    const std::optional<FileSystem::Info> info = FileSystem::info(bundle);
    return info ? info->modified : std::nullopt;
}

QList<QImage> AppIcons::read(const AppInfo& app, const QList<int>& pixelSizes) {
    std::optional<QByteArray> bytes;
    if (!app.icon.empty()) {
        // The source named this file; installed icons are often links into the application's own folder.
        std::error_code error;
        const Path file = std::filesystem::canonical(app.icon, error);
        if (!error)
            bytes = readCapped(file);
    } else {
        const QByteArray inside = AppSources::iconData(app);
        if (!inside.isEmpty() && inside.size() <= maxFileBytes)
            bytes = inside;
    }
    if (!bytes)
        return {};
    limitAllocations();
    QList<QImage> images;
    for (const int pixels : pixelSizes) {
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize declared = reader.size();
        // A drawing (SVG) is drawn at the size wanted; a picture larger than the budget is not decoded.
        if (declared.isValid() && qint64(declared.width()) * declared.height() > maxDecodedPixels / 2)
            continue;
        if (reader.supportsOption(QImageIOHandler::ScaledSize) && declared.isValid())
            reader.setScaledSize(declared.scaled(pixels, pixels, Qt::KeepAspectRatio));
        QImage image = reader.read();
        if (image.isNull())
            continue;
        if (image.width() != pixels && image.height() != pixels)
            image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        images.append(image);
    }
    return images;
}

QList<QImage> AppIcons::read(const Path& bundle, const QList<int>& pixelSizes, qint64* decodedPixels) {
    if (decodedPixels)
        *decodedPixels = 0;
    const std::optional<QVariantMap> dictionary = PropertyList::readDictionary(bundle / "Contents/Info.plist");
    if (!dictionary)
        return {};
    std::optional<QString> name = resourceName(*dictionary, QStringLiteral("CFBundleIconFile"));
    if (!name)
        name = resourceName(*dictionary, QStringLiteral("CFBundleIconName"));
    if (!name)
        return {};
    std::optional<QByteArray> bytes = readCapped(bundle / "Contents/Resources" / Path(name->toStdString()));
    if (!bytes)
        return {};

    const std::optional<std::vector<IcnsEntry>> entries = icnsEntries(*bytes);
    if (!entries)
        return {};
    limitAllocations();

    // Only entries of a known picture type are candidates; their widths come from the type alone.
    struct Candidate {
        const IcnsEntry* entry;
        int width;
        QImage decoded;
        bool tried = false;
    };
    std::vector<Candidate> candidates;
    for (const IcnsEntry& entry : *entries) {
        if (const int width = pixelWidthOf(entry.type); width > 0)
            candidates.push_back({&entry, width, {}});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.width < b.width; });

    // The data of an entry, sharing the file's bytes.
    const auto dataOf = [&bytes](const IcnsEntry& entry) {
        return QByteArray::fromRawData(bytes->constData() + entry.offset, entry.length);
    };
    const auto maskFor = [&](const IcnsEntry& picture) -> std::optional<QByteArray> {
        const QByteArray maskType = maskTypeOf(picture.type);
        for (const IcnsEntry& entry : *entries) {
            if (!maskType.isEmpty() && entry.type == maskType)
                return dataOf(entry);
        }
        return std::nullopt;
    };
    PixelBudget budget;
    const auto decode = [&](const IcnsEntry& entry) -> QImage {
        const QByteArray data = dataOf(entry);
        if (data.startsWith("\x89PNG\r\n\x1a\n"))
            return decodePng(data, budget);
        if (!maskTypeOf(entry.type).isEmpty())
            return decodeLegacy(entry, data, maskFor(entry), budget);
        // JPEG 2000 and anything else: Qt has no reader for them that a size could be asked of first.
        return {};
    };

    QList<QImage> images;
    for (const int pixels : pixelSizes) {
        // The smallest entry at least as large as wanted; else the largest there is. An entry that
        // does not decode (or does not fit the budget) gives way to the next one; none is decoded twice.
        auto fit = std::find_if(candidates.begin(), candidates.end(),
                                [pixels](const Candidate& candidate) { return candidate.width >= pixels; });
        std::vector<Candidate*> order;
        for (auto it = fit; it != candidates.end(); ++it)
            order.push_back(&*it);
        // The smaller ones from the largest down; of equal widths the first in the file still comes
        // first, so that it is the one decoded for every size.
        const auto larger = order.size();
        for (auto it = candidates.begin(); it != fit; ++it)
            order.push_back(&*it);
        std::stable_sort(order.begin() + qsizetype(larger), order.end(),
                         [](const Candidate* a, const Candidate* b) { return a->width > b->width; });
        for (Candidate* candidate : order) {
            if (!candidate->tried) {
                candidate->tried = true;
                candidate->decoded = decode(*candidate->entry);
            }
            QImage image = candidate->decoded;
            if (image.isNull())
                continue;
            if (image.width() != pixels || image.height() != pixels)
                image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            images.append(image);
            break;
        }
    }
    if (decodedPixels)
        *decodedPixels = budget.spent();
    return images;
}
