#include "AppIcons.h"

#include "AppHeader.h"
#include "AppRow.h"

#include "FileSystem.h"
#include "Pools.h"
#include "PropertyList.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QThreadPool>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Pixel widths of the ICNS entry types, so that only the entries that fit are decoded.
int pixelWidthOf(const QByteArray& type) {
    static const std::pair<const char*, int> widths[] = {
        {"icp4", 16},  {"is32", 16},  {"s8mk", 16},  {"ic04", 16},  {"icp5", 32},  {"il32", 32},
        {"ic11", 32},  {"ic05", 32},  {"ih32", 48},  {"icp6", 64},  {"ic12", 64},  {"it32", 128},
        {"ic07", 128}, {"ic08", 256}, {"ic13", 256}, {"ic09", 512}, {"ic14", 512}, {"ic10", 1024},
    };
    for (const auto& [name, width] : widths) {
        if (type == name)
            return width;
    }
    return 0;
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
    if (!info || info->kind != FileSystem::Kind::Regular)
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

AppIcons::AppIcons(QList<int> pointSizes, QObject* parent)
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
            const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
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
                                                      [bundle, known, recheck, sizes = m_pixelSizes] {
                                                          Loaded loaded;
                                                          loaded.modified = modified(bundle);
                                                          if (recheck && loaded.modified == known) {
                                                              loaded.unchanged = true;
                                                              return loaded;
                                                          }
                                                          loaded.images = read(bundle, sizes);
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

QList<QImage> AppIcons::read(const Path& bundle, const QList<int>& pixelSizes) {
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

    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "icns");
    reader.setAllocationLimit(allocationLimitMB);
    // A hostile file may claim any number of entries; real ones hold a dozen at most.
    const int count = std::min(reader.imageCount(), 64);

    // The width of each entry, from its type where known, else by decoding it once.
    struct Candidate {
        int index;
        int width;
        QImage decoded;
    };
    std::vector<Candidate> candidates;
    for (int index = 0; index < count; ++index) {
        if (!reader.jumpToImage(index))
            continue;
        int width = pixelWidthOf(reader.subType());
        QImage decoded;
        if (width == 0) {
            decoded = reader.read();
            width = decoded.width();
        }
        if (width > 0)
            candidates.push_back({index, width, std::move(decoded)});
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.width < b.width; });

    QList<QImage> images;
    for (const int pixels : pixelSizes) {
        // The smallest entry at least as large as wanted; else the largest there is. An entry that
        // does not decode gives way to the next one.
        auto fit = std::find_if(candidates.begin(), candidates.end(),
                                [pixels](const Candidate& candidate) { return candidate.width >= pixels; });
        std::vector<Candidate*> order;
        for (auto it = fit; it != candidates.end(); ++it)
            order.push_back(&*it);
        for (auto it = std::make_reverse_iterator(fit); it != candidates.rend(); ++it)
            order.push_back(&*it);
        for (Candidate* candidate : order) {
            QImage image = candidate->decoded;
            if (image.isNull() && reader.jumpToImage(candidate->index))
                image = reader.read();
            if (image.isNull())
                continue;
            candidate->decoded = image;
            if (image.width() != pixels || image.height() != pixels)
                image = image.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            images.append(image);
            break;
        }
    }
    return images;
}
