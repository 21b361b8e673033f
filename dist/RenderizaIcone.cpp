// Renders the scalable icon into the PNG sizes of the icon theme at build time, with the same renderer the
// program draws its own icon with, so the installed bitmaps and the tray icon look alike.
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    // RenderizaIcone ICON.svg OUTPUT-FOLDER SIZE...: writes OUTPUT-FOLDER/SIZE.png for each size.
    if (argc < 4) {
        std::fprintf(stderr, "uso: %s ICONE.svg PASTA TAMANHO...\n", argv[0]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s: SVG inválido\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = std::stoi(argv[i]);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        const QString out =
            QString::fromLocal8Bit(argv[2]) + QChar(u'/') + QString::number(size) + QStringLiteral(".png");
        if (!image.save(out, "PNG")) {
            std::fprintf(stderr, "%s: não foi possível gravar\n",
                         QFileInfo(out).filePath().toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
