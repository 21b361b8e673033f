/*
 * Builds a fixed-size frameless progress window and keeps it in step with a backup run.
 * ZM1Progress applies one zip event to a copy of Estado through AplicaProgresso, and MostraEstado
 * draws that copy and stores it. The close button asks for confirmation, marks Tag with
 * mrCancelado and calls AoCancelar.
 */
#include "run/pZipProgress.h"

#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

// Null until a window is created and assigned elsewhere.
TfrmZipProgress* frmZipProgress = nullptr;

TfrmZipProgress::TfrmZipProgress(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmZipProgress"));
    setWindowTitle(QStringLiteral("VX Atlas"));
    setFixedSize(445, 134);
    tfXPForm1 = new plat::TfXPForm(this);
    tfXPForm1->SetTitle("VX Atlas - Backup automático "_w);
    tfXPForm1->SetBottomText("Compactando arquivos");
    QPalette body = palette();
    body.setColor(QPalette::Window, QColor(109, 147, 243));
    setPalette(body);

    FileBeingZipped = new QLabel(QStringLiteral("FileBeingZipped"), this);
    FileBeingZipped->setObjectName(QStringLiteral("FileBeingZipped"));
    FileBeingZipped->setGeometry(10, 41, 431, 30);
    FileBeingZipped->setWordWrap(true);
    // Plain text, so a file name with markup characters is shown literally.
    FileBeingZipped->setTextFormat(Qt::PlainText);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPixelSize(11);
    FileBeingZipped->setFont(f);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(8, 72, 425, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);

    bbCancelar = new QToolButton(this);
    bbCancelar->setObjectName(QStringLiteral("bbCancelar"));
    bbCancelar->setGeometry(414, 8, 20, 20);
    bbCancelar->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    bbCancelar->setToolTip(QStringLiteral("Interromper o backup"));
    bbMinimizar = new QToolButton(this);
    bbMinimizar->setObjectName(QStringLiteral("bbMinimizar"));
    bbMinimizar->setGeometry(390, 8, 20, 20);
    bbMinimizar->setIcon(style()->standardIcon(QStyle::SP_TitleBarMinButton));
    bbMinimizar->setToolTip(QStringLiteral("Minimizar"));
    connect(bbCancelar, &QToolButton::clicked, this, &TfrmZipProgress::bbCancelarClick);
    connect(bbMinimizar, &QToolButton::clicked, this, &TfrmZipProgress::bbMinimizarClick);
}

void TfrmZipProgress::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TfrmZipProgress::FormShow() {
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect();
    // Centres on the primary screen: on 1920×1080 the window goes to (737, 473).
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

void TfrmZipProgress::bbCancelarClick() {
    // AoPerguntar brackets the modal question in both directions, whatever the answer.
    if (AoPerguntar) AoPerguntar(true);
    const int resposta =
        Msg("Confirmação"_w, "Interromper o backup em andamento ?", tiConfirmacao, {"&Sim", "&Não"_w}, 2);
    if (AoPerguntar) AoPerguntar(false);
    // Only answer 1, the first button "&Sim", cancels.
    if (resposta != 1) return;
    Tag = mrCancelado;
    if (AoCancelar) AoCancelar();
}

void TfrmZipProgress::MostraEstado(const TEstadoBarra& estado) {
    // The label is reset only when the file changes, not on every event.
    if (estado.TemArquivo && (!Estado.TemArquivo || estado.Arquivo != Estado.Arquivo))
        FileBeingZipped->setText(plat::ToQString(estado.Arquivo));
    ProgressBar1->setRange(estado.Minimo, estado.Maximo);
    // A value below the minimum resets the bar instead of being set.
    if (estado.Valor < estado.Minimo)
        ProgressBar1->reset();
    else
        ProgressBar1->setValue(estado.Valor);
    Estado = estado;
}

void TfrmZipProgress::ZM1Progress(plat::ProgressType kind, const std::string& fileName,
                                  std::int64_t fileSize) {
    // Works on a copy, so Estado changes only through MostraEstado.
    TEstadoBarra estado = Estado;
    AplicaProgresso(estado, kind, fileName, fileSize);
    MostraEstado(estado);
    // Lets the window repaint and the cancel button respond while the run is on this thread.
    QApplication::processEvents();
}
