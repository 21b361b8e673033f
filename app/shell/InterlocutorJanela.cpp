#include "shell/InterlocutorJanela.h"

#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"
#include "platform/vcl/Forms.h"

#include <QAction>
#include <QLabel>

void TInterlocutorJanela::InicioExecucao() {
    // The window exists, hidden, from the first question on, so "Progresso" always has something to show.
    janela_ = std::make_unique<TfrmZipProgress>();
    frmZipProgress = janela_.get();
}

void TInterlocutorJanela::FimExecucao() {
    progresso_->setEnabled(false);
    frmZipProgress = nullptr;
    janela_.reset();
    plat::Screen()->SetCursor(plat::TCursor::crDefault);
}

bool TInterlocutorJanela::Confirma(const std::string& titulo, const std::string& texto) {
    // Closing the dialog without a button goes on, as the first button does.
    return Msg(titulo, texto, tiConfirmacao, {"&Sim", "&Não"_w}, 1) != 2;
}

void TInterlocutorJanela::Mensagem(const std::string& titulo, const std::string& texto,
                                   TIconeMensagem icone) {
    const std::uint8_t tipo = icone == TIconeMensagem::Erro    ? tiErro
                              : icone == TIconeMensagem::Aviso ? tiAviso
                                                               : tiInformacao;
    // Left on screen until answered, while the run ends and the queue moves on: on an unattended machine one
    // unanswered message must not keep every other schedule from running.
    MsgSemEspera(titulo, texto, tipo, {"&OK"}, 1);
}

void TInterlocutorJanela::InicioTrabalho() {
    progresso_->setEnabled(true);
    plat::Screen()->SetCursor(plat::TCursor::crHourGlass);
}

void TInterlocutorJanela::InicioCompactacao(const std::string& base) {
    janela_->FileBeingZipped->setText(QStringLiteral("Aguarde..."));
    janela_->tfXPForm1->SetBottomText("Compactando arquivos : " + base);
    janela_->show();
    janela_->repaint();
}

void TInterlocutorJanela::FimCompactacao() {
    janela_->hide();
}

void TInterlocutorJanela::Progresso(plat::ProgressType tipo, const std::string& arquivo,
                                    std::int64_t tamanho) {
    janela_->ZM1Progress(tipo, arquivo, tamanho);
}

bool TInterlocutorJanela::CancelamentoPedido() {
    return janela_ && janela_->Tag == mrCancelado;
}
