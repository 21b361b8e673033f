/*
 * Builds the welcome dialog: a drawn title picture, a centred panel holding a read-only rich-text
 * view, and an OK button. ShowModal loads BemVindo.Rtf from the executable's folder into the view
 * and then runs the dialog. The panel is centred again horizontally whenever the width changes.
 */
#include "pBemVindo/pBemVindo.h"

#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/vcl/RichText.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

TfrmBemvindo* frmBemvindo = nullptr;

namespace {

// The welcome picture, drawn rather than shipped as a file.
QPixmap Figura() {
    // Drawn at the same 225 by 121 as the label it fills, so the scaled contents are not
    // stretched.
    QPixmap pm(225, 121);
    // The transparent fill lets the rounded corners show what lies behind.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 121);
    g.setColorAt(0, QColor(0, 84, 166));
    g.setColorAt(1, QColor(0, 160, 220));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    // The shape is inset 2 pixels on every side, 221 by 117, with corners of radius 14.
    p.drawRoundedRect(QRectF(2, 2, 221, 117), 14, 14);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 14, 225, 50), Qt::AlignCenter, QStringLiteral("VX Atlas"));
    f.setPixelSize(18);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 64, 225, 40), Qt::AlignCenter, QStringLiteral("Bem-vindo"));
    return pm;
}

} // namespace

TfrmBemvindo::TfrmBemvindo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmBemvindo"));
    setWindowTitle(QStringLiteral("VXAtlas"));
    resize(640, 433);
    // Opens maximized; 640 by 433 is the size it returns to when restored.
    setWindowState(Qt::WindowMaximized);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(200, 8, 225, 121);
    Image1->setScaledContents(true);
    Image1->setPixmap(Figura());
    Image1->setAccessibleName(QStringLiteral("VX Atlas"));

    PnBemVindo = new QFrame(this);
    PnBemVindo->setObjectName(QStringLiteral("PnBemVindo"));
    PnBemVindo->setGeometry(56, 144, 577, 233);
    PnBemVindo->setFrameShape(QFrame::StyledPanel);
    REBemVindo = new QTextEdit(PnBemVindo);
    REBemVindo->setObjectName(QStringLiteral("REBemVindo"));
    REBemVindo->setReadOnly(true);
    REBemVindo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    REBemVindo->setAccessibleName(QStringLiteral("Boas-vindas"));
    auto* layout = new QVBoxLayout(PnBemVindo);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(REBemVindo);

    BitBtn1 = new QPushButton(QStringLiteral("&OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(280, 392, 89, 25);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(16);
    f.setBold(true);
    BitBtn1->setFont(f);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    // Right-to-left places the icon after the text.
    BitBtn1->setLayoutDirection(Qt::RightToLeft);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmBemvindo::BitBtn1Click);
}

void TfrmBemvindo::FormShow() {
    const std::string folder =
        plat::IncludeTrailingPathDelimiter(plat::WinPathFromHost(QCoreApplication::applicationDirPath()));
    plat::RichEditLoadFromFile(REBemVindo, folder + "BemVindo.Rtf");
    // Centres the panel horizontally at its current width and keeps its top; resizeEvent repeats
    // this on every later resize.
    PnBemVindo->move((width() - PnBemVindo->width()) / 2, PnBemVindo->y());
    PnBemVindo->repaint();
}

// Loading before the window appears lets a read error reach the caller instead of crossing the event loop.
int TfrmBemvindo::ShowModal() {
    FormShow();
    return exec();
}

// The window opens maximized: the panel stays centred in whatever width it gets.
void TfrmBemvindo::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // At width 640 with a 577-wide panel the left edge is (640-577)/2 = 31; integer division drops
    // the odd pixel.
    PnBemVindo->move((width() - PnBemVindo->width()) / 2, PnBemVindo->y());
}
