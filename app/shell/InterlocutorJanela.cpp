#include "shell/InterlocutorJanela.h"

#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"
#include "platform/vcl/Forms.h"
#include "shell/ExecucaoEmSegundoPlano.h"

#include <QAction>
#include <QLabel>

void TInterlocutorJanela::InicioExecucao() {
    // The window exists, hidden, from the first question on, so "Progresso" always has something to show.
    janela_ = std::make_unique<TfrmZipProgress>();
    frmZipProgress = janela_.get();
    janela_->AoPerguntar = [this](bool perguntando) {
        {
            std::lock_guard trava(pausa_);
            pausado_ = perguntando;
        }
        retomar_.notify_all();
    };
    janela_->AoCancelar = [this] {
        cancelado_ = true;
        if (cancelar_) *cancelar_ = true;
    };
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

void TInterlocutorJanela::Compacta(const std::function<void()>& trabalho, std::atomic<bool>& cancelar) {
    using namespace std::chrono_literals;
    cancelar_ = &cancelar;
    if (cancelado_) cancelar = true;
    std::uint64_t versao = 0;
    TEstadoBarra estado;
    // 20 times a second at most: the window costs the run nothing however many files and blocks go by.
    fExecutaEmSegundoPlano(
        trabalho,
        [&] {
            if (barra_.Le(estado, versao)) janela_->MostraEstado(estado);
        },
        50ms);
    cancelar_ = nullptr;
}

void TInterlocutorJanela::Progresso(plat::ProgressType tipo, const std::string& arquivo,
                                    std::int64_t tamanho) {
    barra_.Aplica(tipo, arquivo, tamanho);
    if (pausado_) {
        std::unique_lock trava(pausa_);
        retomar_.wait(trava, [this] { return !pausado_; });
    }
}

bool TInterlocutorJanela::CancelamentoPedido() {
    return cancelado_;
}
