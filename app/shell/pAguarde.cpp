/*
 * Builds the wait window as a frameless tool window painted light yellow, with the program's
 * picture over two bold labels, cut down to an ellipse and centred on the primary screen each time
 * it is shown.
 */
#include "shell/pAguarde.h"

#include "shell/Imagens.h"

#include <QApplication>
#include <QLabel>
#include <QRegion>
#include <QScreen>

TfrmAguarde* frmAguarde = nullptr;

TfrmAguarde::TfrmAguarde(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("frmAguarde"));
    setFixedSize(196, 116);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 128));
    setPalette(pal);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(15);
    font.setBold(true);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(FiguraAguarde());
    // The picture's centre is at 59 + 32 / 2 = 75, the middle of the 150-pixel ellipse.
    Image1->setGeometry(59, 8, 32, 32);
    Label1 = new QLabel(QStringLiteral("VX Atlas"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(font);
    Label1->setStyleSheet(QStringLiteral("color: rgb(0, 128, 128);"));
    Label1->setAlignment(Qt::AlignHCenter);
    // The labels are 150 wide like the ellipse, so centring their text centres it inside the
    // visible shape.
    Label1->setGeometry(0, 42, 150, 18);
    Label2 = new QLabel(QStringLiteral("Aguarde ..."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(font);
    Label2->setAlignment(Qt::AlignHCenter);
    Label2->setGeometry(0, 62, 150, 18);
    // The window is the ellipse inside (0, 0)-(150, 90).
    setMask(QRegion(0, 0, 150, 90, QRegion::Ellipse));
}

void TfrmAguarde::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect();
    // Centres the full 196 x 116 widget, not the ellipse: on a 1920 x 1080 screen it goes to (862,
    // 482).
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}
