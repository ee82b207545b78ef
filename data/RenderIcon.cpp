// Build-time helper: renders the scalable application icon to a square PNG.
// Usage: brindlewick-render-icon INPUT.svg OUTPUT.png SIZE

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

int main(int argc, char** argv) {
    // The SVG reader is a Qt plugin, and plugins are found through the application object.
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    bool ok = false;
    const int size = arguments.size() == 4 ? arguments.at(3).toInt(&ok) : 0;
    if (!ok || size < 1) {
        std::fprintf(stderr, "usage: brindlewick-render-icon INPUT.svg OUTPUT.png SIZE\n");
        return 2;
    }
    QImageReader reader(arguments.at(1));
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(arguments.at(1)), qPrintable(reader.errorString()));
        return 1;
    }
    if (image.size() != QSize(size, size) || !image.save(arguments.at(2), "PNG")) {
        std::fprintf(stderr, "%s: could not write a %d px image\n", qPrintable(arguments.at(2)), size);
        return 1;
    }
    return 0;
}
