// Renders the drop pad's hand-drawn SVG pictures to the PNG files the program embeds, so the
// program needs no SVG support at run time. Build and run from this folder:
//   g++ -std=c++17 -fPIC RenderPictures.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/render
//   QT_QPA_PLATFORM=offscreen /tmp/render
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const char* names[] = {"resting", "drop", "trayicon"};
    for (const char* name : names) {
        QImageReader reader(QString::fromLatin1(name) + QStringLiteral(".svg"));
        QImage image = reader.read();
        if (image.isNull()) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(reader.errorString()));
            return 1;
        }
        image.save(QString::fromLatin1(name) + QStringLiteral(".png"));
    }
    return 0;
}
