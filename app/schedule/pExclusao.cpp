/*
 * Lists a folder's schedules when the dialog is built, and deletes the selected one on each
 * Excluir. The question comes first, then the selection is checked, then the file is removed and
 * the list is reloaded. pasta_ serves both the listing and the path of the file to delete, and the
 * dialog stays open after each deletion.
 */
#include "schedule/pExclusao.h"

#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "schedule/pAbreBack.h"
#include "schedule/pArquivo.h"

#include <QLabel>

TfrmExclui::TfrmExclui(const std::string& pasta, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), pasta_(pasta) {
    setObjectName(QStringLiteral("frmExclui"));
    setWindowTitle(QStringLiteral("VX Atlas"));
    setFixedSize(437, 235);
    QFont fonte(QStringLiteral("MS Sans Serif"));
    fonte.setPixelSize(13);
    setFont(fonte);
    tfXPForm1 = new plat::TfXPForm(this);
    tfXPForm1->SetTitle("VX Atlas - Backup automático "_w);
    tfXPForm1->SetBottomText("Exclusão de arquivos de agendamento"_w);
    Label1 = new QLabel(QString::fromUtf16(u"Configurações :"), this);
    Label1->setGeometry(12, 38, 300, 16);
    lbArqs = new plat::TListBox(this);
    lbArqs->setObjectName(QStringLiteral("lbArqs"));
    lbArqs->setGeometry(12, 56, 320, 143);
    Label1->setBuddy(lbArqs);
    lbArqs->setAccessibleName(Label1->text());
    tfXPButton1 = new plat::TfXPButton(this);
    tfXPButton1->setObjectName(QStringLiteral("tfXPButton1"));
    tfXPButton1->setText(QStringLiteral("Excluir"));
    tfXPButton1->setGeometry(344, 56, 81, 25);
    tfXPButton2 = new plat::TfXPButton(this);
    tfXPButton2->setObjectName(QStringLiteral("tfXPButton2"));
    tfXPButton2->setText(QStringLiteral("Sair"));
    tfXPButton2->setGeometry(344, 88, 81, 25);
    connect(tfXPButton1, &QPushButton::clicked, this, &TfrmExclui::tfXPButton1Click);
    connect(tfXPButton2, &QPushButton::clicked, this, &TfrmExclui::tfXPButton2Click);
    fListaAgendamentos(lbArqs, pasta_);
}

void TfrmExclui::tfXPButton1Click() {
    // Only "Sim" deletes: a question closed without an answer deletes nothing either.
    if (Msg("Confirmação."_w, "Confirma a exclusão do arquivo de agendamento de backup selecionado."_w,
            tiConfirmacao, {"&Sim,", "&Não"_w}, 2) != 1)
        return;
    // Checked after the question, so a missing selection is reported only after the user answers
    // "Sim".
    if (lbArqs->ItemIndex() < 0 || !lbArqs->currentItem()->isSelected()) {
        Msg("Aviso.", "Selecione um arquivo para exclusão"_w, tiAviso, {"&OK"}, 1);
        return;
    }
    const std::string nome = lbArqs->Items(lbArqs->ItemIndex());
    // The path is rebuilt from the shown name with an upper-case ".VKS", the same ending that
    // fListaAgendamentos cuts off.
    const std::string arquivo = pasta_ + "\\" + nome + ".VKS";
    if (!plat::DeleteFile(arquivo)) {
        // Read right after the failed call, before anything else can change the last OS error.
        const std::string motivo = plat::SysErrorMessage(plat::LastOSError());
        Msg("Erro.", "O agendamento \""_w + nome + "\" não pôde ser excluído:\r\n"_w + motivo, tiErro,
            {"&OK"}, 1);
    }
    // Reloaded whether or not the delete succeeded, so the list matches the folder.
    fListaAgendamentos(lbArqs, pasta_);
}

void TfrmExclui::tfXPButton2Click() {
    // Tag tells the caller the dialog was left through Sair.
    Tag = mrSair;
    reject();
}
