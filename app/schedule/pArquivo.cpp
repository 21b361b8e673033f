/*
 * Builds the new/change dialog and checks its input before it closes. OK validates the name first,
 * then commits the cell being edited and checks each row of the times grid. Only when both checks
 * pass does Tag become mrConfirmado. The dialog itself reads and writes no file.
 */
#include "schedule/pArquivo.h"

#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"
#include "platform/SysUtils.h"
#include "schedule/ArquivoAgendamento.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>

void CentralizaNaTela(QWidget* form) {
    const QRect screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->geometry() : QRect();
    // The halves are integers: a 1024 by 768 screen and this 390 by 397 form give (317, 185). With
    // no primary screen the rectangle is empty, and the form moves to minus half its size.
    form->move((screen.width() - form->width()) / 2, (screen.height() - form->height()) / 2);
}

TfrmArquivo::TfrmArquivo(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmArquivo"));
    setWindowTitle(QStringLiteral("VX Atlas"));
    setFixedSize(390, 397);
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPixelSize(13);
    setFont(fonte);
    tfXPForm1 = new plat::TfXPForm(this);
    tfXPForm1->SetTitle("VX Atlas - Backup automático "_w);
    tfXPForm1->SetBottomText("Novo arquivo");

    Label1 = new QLabel(QString::fromUtf16(u"Indique o nome do arquivo de agendamento de  backup"), this);
    Label1->setGeometry(16, 38, 358, 16);
    edNome = new QLineEdit(this);
    edNome->setObjectName(QStringLiteral("edNome"));
    edNome->setGeometry(16, 56, 358, 21);
    Label1->setBuddy(edNome);

    gbTipo = new QGroupBox(QStringLiteral(" Tipo de backup "), this);
    gbTipo->setObjectName(QStringLiteral("gbTipo"));
    gbTipo->setGeometry(16, 84, 358, 44);
    rbVexonia = new QRadioButton(QStringLiteral("Vexonia"), gbTipo);
    rbVexonia->setObjectName(QStringLiteral("rbVexonia"));
    rbVexonia->setGeometry(16, 18, 140, 20);
    rbVexonia->setChecked(true);
    rbGenerico = new QRadioButton(QString::fromUtf16(u"Genérico"), gbTipo);
    rbGenerico->setObjectName(QStringLiteral("rbGenerico"));
    rbGenerico->setGeometry(190, 18, 140, 20);

    gbAgenda = new QGroupBox(QStringLiteral("Agendar backup para : "), this);
    gbAgenda->setObjectName(QStringLiteral("gbAgenda"));
    gbAgenda->setGeometry(16, 134, 358, 196);
    auto* lbDias = new QLabel(QStringLiteral("Intervalo de dias :"), gbAgenda);
    lbDias->setGeometry(16, 30, 130, 16);
    seDias = new QSpinBox(gbAgenda);
    seDias->setObjectName(QStringLiteral("seDias"));
    seDias->setGeometry(150, 26, 56, 22);
    // The same range the schedule keeps for DiasIntervalo in 8 bits.
    seDias->setRange(1, 31);
    seDias->setValue(1);
    lbDias->setBuddy(seDias);
    auto* lbHorario = new QLabel(QString::fromUtf16(u"Horário (Formato = 24 hs) :"), gbAgenda);
    lbHorario->setGeometry(16, 66, 190, 16);
    SGHorarios = new plat::TStringGrid(gbAgenda);
    SGHorarios->setObjectName(QStringLiteral("SGHorarios"));
    SGHorarios->setAccessibleName(lbHorario->text());
    SGHorarios->SetFixedRows(0);
    SGHorarios->SetColCount(1);
    // Ten rows and no fixed header row, so at most ten times.
    SGHorarios->SetRowCount(10);
    SGHorarios->SetDefaultRowHeight(18);
    SGHorarios->SetColWidths(0, 100);
    SGHorarios->SetColAlignment(0, Qt::AlignCenter);
    // Hours and minutes only: the scheduler looks at the first five characters of a time.
    SGHorarios->SetEditMask(0, QStringLiteral("00:00;_"));
    SGHorarios->SetEditing(true);
    SGHorarios->setGeometry(230, 8, 104, 182);
    SGHorarios->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SGHorarios->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbHorario->setBuddy(SGHorarios);

    tfXPButton1 = new plat::TfXPButton(this);
    tfXPButton1->setObjectName(QStringLiteral("tfXPButton1"));
    tfXPButton1->setText(QStringLiteral("OK"));
    tfXPButton1->setGeometry(206, 336, 80, 25);
    tfXPButton1->setDefault(true);
    tfXPButton2 = new plat::TfXPButton(this);
    tfXPButton2->setObjectName(QStringLiteral("tfXPButton2"));
    tfXPButton2->setText(QStringLiteral("Sair"));
    tfXPButton2->setGeometry(294, 336, 80, 25);
    connect(tfXPButton1, &QPushButton::clicked, this, &TfrmArquivo::tfXPButton1Click);
    connect(tfXPButton2, &QPushButton::clicked, this, &TfrmArquivo::tfXPButton2Click);
}

void TfrmArquivo::tfXPButton1Click() {
    const std::string nome = plat::FromQString(edNome->text());
    std::string erro;
    // Checked separately because an empty or all-blank name passes every test in
    // MotivoNomeInvalido.
    if (plat::Trim(nome).empty())
        erro = "Digite o nome do arquivo de agendamento de backup.";
    else
        erro = MotivoNomeInvalido(nome);
    if (!erro.empty()) {
        Msg("Erro.", erro, tiErro, {"&OK"}, 1);
        edNome->setFocus();
        return;
    }
    // Commits the cell still being typed in, so that Cells returns the new text and not the text
    // from before the edit.
    SGHorarios->EndEdit();
    for (int r = 0; r < SGHorarios->RowCount(); ++r) {
        const std::string h = SGHorarios->Cells(0, r);
        // Empty rows are skipped. The first invalid row stops the check, so only one message is
        // shown.
        if (plat::Trim(h).empty() || HorarioValido(h)) continue;
        Msg("Erro.",
            "O horário da linha "_w + std::to_string(r + 1) + " (\"" + h +
                "\") não é válido.\r\nDigite as horas e os minutos no formato HH:MM, de 00:00 a 23:59."_w,
            tiErro, {"&OK"}, 1);
        SGHorarios->setFocus();
        // Puts the cursor on the refused cell so the user can correct it.
        SGHorarios->setCurrentCell(r, 0);
        return;
    }
    Tag = mrConfirmado;
    accept();
}

void TfrmArquivo::tfXPButton2Click() {
    Tag = mrSair;
    reject();
}
