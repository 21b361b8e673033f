#include "shell/Imagens.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A box of files with a green arrow going into it.
QPixmap Caixa(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(QColor(30, 50, 90), 1.2));
    p.setBrush(QColor(0, 110, 190));
    p.drawRoundedRect(QRectF(3, 12, 26, 17), 2.5, 2.5);
    p.setBrush(QColor(90, 170, 230));
    p.drawRect(QRectF(3, 12, 26, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawRect(QRectF(11, 20, 10, 3));
    QPainterPath arrow;
    arrow.moveTo(13, 1);
    arrow.lineTo(19, 1);
    arrow.lineTo(19, 8);
    arrow.lineTo(24, 8);
    arrow.lineTo(16, 16);
    arrow.lineTo(8, 8);
    arrow.lineTo(13, 8);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(20, 90, 20), 1));
    p.setBrush(QColor(40, 180, 60));
    p.drawPath(arrow);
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
