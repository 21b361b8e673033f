/*
 * Builds and shows the notice window. The constructor makes a button-less dialog with the message
 * face and its five icons. The event overrides keep the window centred and stop the user from
 * closing it. Aviso reuses one window: it fits the text and icon, sets the title and sizes the
 * window around the message.
 */
#include "pAviso/pAviso.h"

#include "platform/Cp1252.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

TfrmAviso* frmAviso = nullptr;

TfrmAviso::TfrmAviso(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAviso"));
    // A dialog border with no title-bar buttons: the user cannot close it, its caller does.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("frmAviso"));
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(11);
    setFont(f);
    resize(251, 253);
    QFont lf(QStringLiteral("Arial"));
    lf.setPixelSize(16);
    vexofunc_art::CreateMessageFace(this, Im1, LbMsg, lf);
    for (int k = 0; k < 5; ++k)
        IL1.push_back(vexofunc_art::MessageIcon(k));
}

void TfrmAviso::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect();
    // Centres on the primary screen at each show, because Aviso may change the size between shows.
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

void TfrmAviso::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return; // only its caller removes the notice
    QDialog::keyPressEvent(event);
}

void TfrmAviso::closeEvent(QCloseEvent* event) {
    // Every close request, from the title bar or the system, is ignored, so the notice stays until
    // its caller hides or deletes it.
    event->ignore();
}

void Aviso(std::string_view title, std::string_view text, std::uint8_t kind) {
    if (!frmAviso) frmAviso = new TfrmAviso();
    TfrmAviso& w = *frmAviso;
    vexofunc_art::FitMessage(w.Im1, w.LbMsg, w.IL1, text, kind);
    // Kinds 0 to 3 take a stock caption, and a non-empty title then overrides it. Kind 4 with no
    // title keeps the previous caption.
    if (kind < 4) w.setWindowTitle(vexofunc_art::KindCaption(kind));
    if (!title.empty()) w.setWindowTitle(plat::ToQString(title));
    // The window follows the label: 16 pixels past its right edge and 32 below its bottom.
    const int width = w.LbMsg->x() + w.LbMsg->width() + 16;
    w.setFixedSize(width, w.LbMsg->y() + w.LbMsg->height() + 32);
    w.show();
    w.raise();
    w.repaint();
    // Let the window reach the screen before the caller starts its long work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
