// Icon memory benchmark: reads a hostile icon file the way the apps screen does, two bundles at
// once, and reports how much the reads raise the peak resident memory of the process.
//   bench_iconmemory --make FILE [ENTRIES] [SIDE]   writes an icon file of ENTRIES (default 64) PNG
//                                                   entries of an unknown type, each a SIDE x SIDE
//                                                   (default 4000) picture of one colour: a few
//                                                   kilobytes on disk, SIDE^2 pixels decoded
//   bench_iconmemory FILE                           puts FILE into two bundles and reads both at once
// The file is made by a run of its own so that the picture drawn to make it is not in the peak of
// the run that reads. The rise is set against the bound the pixel budget allows two files at once.
// Run it under /usr/bin/time -v for the kernel's figure of the whole process. The bundles are made
// in a sandbox below the temporary folder; HOME and the XDG folders point there meanwhile.

#include "AppFixture.h"
#include "AppIcons.h"
#include "Sandbox.h"

#include <QBuffer>
#include <QFile>
#include <QFuture>
#include <QGuiApplication>
#include <QImage>
#include <QtConcurrent>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace {

void putBigEndian(QByteArray& bytes, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

QByteArray hostileIcon(int entries, int side) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray body;
    for (int index = 0; index < entries; ++index) {
        body.append("zz", 2);
        body.append(static_cast<char>('a' + index / 26 % 26));
        body.append(static_cast<char>('a' + index % 26));
        putBigEndian(body, static_cast<quint32>(png.size() + 8));
        body.append(png);
    }
    QByteArray file("icns");
    putBigEndian(file, static_cast<quint32>(body.size() + 8));
    return file + body;
}

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("--make")) {
        const int entries = arguments.size() > 3 ? arguments.at(3).toInt() : 64;
        const int side = arguments.size() > 4 ? arguments.at(4).toInt() : 4000;
        QFile file(arguments.at(2));
        if (entries <= 0 || side <= 0 || !file.open(QIODevice::WriteOnly) ||
            file.write(hostileIcon(entries, side)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments.at(2)));
            return 1;
        }
        return 0;
    }
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: bench_iconmemory --make FILE [ENTRIES] [SIDE] | bench_iconmemory FILE\n");
        return 2;
    }
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments.at(1)));
        return 1;
    }
    const QByteArray icon = file.readAll();
    Sandbox sandbox;
    QList<Path> bundles;
    for (const char* name : {"First.app", "Second.app"}) {
        QVariantMap extra{{QStringLiteral("CFBundleIconFile"), QStringLiteral("Icon")}};
        const Path bundle = AppFixture::makeApp(AppFixture::systemApplications(sandbox), name,
                                                QStringLiteral("com.example.icon"), {}, AppFixture::Format::xml, extra);
        Sandbox::makeText(bundle / "Contents/Resources/Icon.icns", icon.toStdString());
        bundles.append(bundle);
    }
    const long before = peakKiB();
    // The apps screen's pool reads two icons at a time, at its two drawn sizes.
    QList<QFuture<int>> reads;
    for (const Path& bundle : std::as_const(bundles))
        reads.append(QtConcurrent::run([bundle] { return int(AppIcons::read(bundle, {32, 56}).size()); }));
    for (QFuture<int>& read : reads)
        std::printf("images %d\n", read.result());
    const long added = peakKiB() - before;
    // Two files at once, each within its budget of 4-byte pixels.
    const long bound = 2 * static_cast<long>(AppIcons::maxDecodedPixels * 4 / 1024);
    std::printf("file bytes %lld; peak KiB before reading %ld, after %ld; reading added %ld KiB "
                "(%.2f of the bound of %ld KiB)\n",
                static_cast<long long>(icon.size()), before, peakKiB(), added, double(added) / double(bound), bound);
    return 0;
}
