#include "shell/Imagens.h"

#include <QPainter>
#include <QSvgRenderer>

namespace {

// A box of files with a green arrow going into it: the same SVG file the icon theme gets on install.
QPixmap Caixa(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/salvora/salvora.svg"));
    QPainter p(&pm);
    svg.render(&p);
    return pm;
}

} // namespace

QIcon IconeAplicacao() {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64})
        icon.addPixmap(Caixa(size));
    return icon;
}

QPixmap FiguraAguarde() {
    return Caixa(32);
}
