#pragma once

#include "base/Models.h"
#include "base/Types.h"

#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>

#include <optional>
#include <unordered_map>

class QThreadPool;

// Application icons as the bundle declares them: the .icns file named by CFBundleIconFile (or
// CFBundleIconName) in Contents/Resources. Its entry headers are read by hand and only the entry
// that fits each size the apps screen draws is decoded (PNG through Qt's PNG reader, the old
// run-length coded types through its ICNS reader), within a pixel budget per file. Files are read
// on a pool of their own; until an icon is ready, or when a bundle has no usable icon, the
// desktop's generic application icon stands in. Lives on the main thread.
class AppIcons final : public QObject {
    Q_OBJECT

public:
    // Icon files larger than this are not read.
    static constexpr qint64 maxFileBytes = 8 * 1024 * 1024;
    // Pixels one icon file may decode in all (8 Mi, 32 MiB as ARGB); one entry may take half of it.
    // An entry whose declared size does not fit is not decoded.
    static constexpr qint64 maxDecodedPixels = 8 * 1024 * 1024;
    // Image memory one allocation of Qt's image readers may take, in MiB: the whole budget at 8 bytes a
    // pixel (16 bits a channel). It is Qt's process-wide QImageReader::setAllocationLimit, set once.
    static constexpr int allocationLimitMB = int(maxDecodedPixels * 8 / (1024 * 1024));

    // `pointSizes` are the sizes the icons are drawn at; each is read at the screen's pixel ratio.
    explicit AppIcons(const QList<int>& pointSizes, QObject* parent = nullptr);
    ~AppIcons() override;

    // The icons at the apps screen's sizes, shared by every showing of the screen for the life of
    // the application object, so that coming back to the screen reads nothing again.
    static AppIcons* shared();

    // The bundle's icon when it has been read, else the fallback; the first request starts the read.
    QIcon icon(const Path& bundle);
    // The application's icon: a bundle's as above, another source's from the image file it names
    // or the image its source keeps inside a file (PNG, SVG, or any format Qt reads).
    QIcon icon(const AppInfo& app);
    // Whether the bundle's own icon (not the fallback) is ready.
    bool hasOwnIcon(const Path& bundle) const;
    // Re-reads, in the background, every bundle whose modification time changed since its icon was read.
    void revalidate();

    // The desktop's generic application icon.
    static QIcon fallback();

    // The decoded images that fit the pixel sizes (one per size, scaled to fit), read synchronously;
    // empty when the bundle names no icon or the file is missing, too large or malformed. When
    // `decodedPixels` is given it receives the pixels decoded from the file (each entry decoded
    // counts its declared size, whether or not it decoded), never more than maxDecodedPixels.
    static QList<QImage> read(const Path& bundle, const QList<int>& pixelSizes, qint64* decodedPixels = nullptr);
    // The same for an application of another source, from its icon file or its source's image bytes.
    static QList<QImage> read(const AppInfo& app, const QList<int>& pixelSizes);
    // The modification time of the bundle folder itself, which a reinstall or update changes.
    static std::optional<Date> modified(const Path& bundle);

Q_SIGNALS:
    // The bundle's icon changed (it was read, or re-read after a change).
    void iconReady(const Path& bundle);

private:
    struct Entry {
        std::optional<Date> modified;
        QIcon icon; // null until read, and when the bundle has no usable icon
        bool pending = false;
        std::optional<AppInfo> app; // an application of another source, read by read(app)
    };
    struct Loaded {
        std::optional<Date> modified;
        QList<QImage> images;
        bool unchanged = false;
    };

    void start(const Path& bundle, std::optional<Date> known);
    void apply(const Path& bundle, Loaded loaded);

    QList<int> m_pixelSizes;
    QThreadPool* m_pool;
    std::unordered_map<std::string, Entry> m_entries; // by native path
};
