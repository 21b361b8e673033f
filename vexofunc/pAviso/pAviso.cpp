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
    Im1 = new QLabel(this);
    Im1->setObjectName(QStringLiteral("Im1"));
    Im1->setGeometry(8, 8, 33, 33);
    LbMsg = new QLabel(this);
    LbMsg->setObjectName(QStringLiteral("LbMsg"));
    LbMsg->setGeometry(48, 8, 137, 49);
    LbMsg->setWordWrap(true);
    LbMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LbMsg->setTextFormat(Qt::PlainText);
    QFont lf(QStringLiteral("Arial"));
    lf.setPixelSize(16);
    LbMsg->setFont(lf);
    for (int k = 0; k < 5; ++k)
        IL1.push_back(vexofunc_art::MessageIcon(k));
}

void TfrmAviso::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

void TfrmAviso::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return; // only its caller removes the notice
    QDialog::keyPressEvent(event);
}

void TfrmAviso::closeEvent(QCloseEvent* event) {
    event->ignore();
}

void Aviso(std::string_view title, std::string_view text, std::uint8_t kind) {
    if (!frmAviso) frmAviso = new TfrmAviso();
    TfrmAviso& w = *frmAviso;
    QString message = plat::ToQString(text);
    message.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    message.replace(QChar(u'\r'), QChar(u'\n'));
    const QFontMetrics fm(w.LbMsg->font());
    w.LbMsg->resize(fm.horizontalAdvance(QString(32, QChar(u'X'))), w.LbMsg->height());
    w.LbMsg->setText(message);
    w.Im1->setPixmap(kind < w.IL1.size() ? w.IL1[kind] : QPixmap());
    if (kind < 4) w.setWindowTitle(vexofunc_art::KindCaption(kind));
    if (!title.empty()) w.setWindowTitle(plat::ToQString(title));
    const int oneLine = vexofunc_art::OneLineWidth(fm, message);
    if (oneLine < w.LbMsg->width()) w.LbMsg->resize(oneLine, w.LbMsg->height());
    const int width = w.LbMsg->x() + w.LbMsg->width() + 16;
    const int labelHeight =
        fm.boundingRect(QRect(0, 0, std::max(w.LbMsg->width(), 1), 1 << 20), Qt::TextWordWrap, message)
            .height();
    w.LbMsg->resize(w.LbMsg->width(), labelHeight);
    w.setFixedSize(width, w.LbMsg->y() + w.LbMsg->height() + 32);
    w.show();
    w.raise();
    w.repaint();
    // Let the window reach the screen before the caller starts its long work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
