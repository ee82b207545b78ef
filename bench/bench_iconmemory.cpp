// Icon memory benchmark: reads hostile icon files the way the apps screen does, two at once, and
// reports the peak resident memory of the process.
//   bench_iconmemory [ENTRIES] [SIDE]   each bundle's icon holds ENTRIES (default 64) PNG entries of
//                                       an unknown type, each a SIDE x SIDE (default 4000) picture
//                                       of one colour: a few kilobytes on disk, SIDE^2 pixels decoded.
// Run it under /usr/bin/time -v for the kernel's own figure. Everything is made in a sandbox below
// the temporary folder; HOME and the XDG folders point there meanwhile.

#include "AppFixture.h"
#include "AppIcons.h"
#include "Sandbox.h"

#include <QBuffer>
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
    const int entries = argc > 1 ? std::atoi(argv[1]) : 64;
    const int side = argc > 2 ? std::atoi(argv[2]) : 4000;
    Sandbox sandbox;
    const QByteArray icon = hostileIcon(entries, side);
    QList<Path> bundles;
    for (const char* name : {"First.app", "Second.app"}) {
        QVariantMap extra{{QStringLiteral("CFBundleIconFile"), QStringLiteral("Icon")}};
        const Path bundle = AppFixture::makeApp(AppFixture::systemApplications(sandbox), name,
                                                QStringLiteral("com.example.icon"), {}, AppFixture::Format::Xml, extra);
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
    std::printf("file bytes %lld, peak KiB before reading %ld, after %ld\n", static_cast<long long>(icon.size()),
                before, peakKiB());
    return 0;
}
