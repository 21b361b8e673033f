#pragma once
// The main window's side of a backup run: the question and the messages through Msg, the progress window
// while the run lasts, the tray item "Progresso" and the hourglass while it works.

#include "run/Execucao.h"
#include "run/pZipProgress.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

class QAction;

class TInterlocutorJanela : public TInterlocutorBackup {
public:
    // `progresso` is the tray item that shows the progress window; it is enabled while the run works.
    explicit TInterlocutorJanela(QAction* progresso) : progresso_(progresso) {}

    void InicioExecucao() override;
    void FimExecucao() override;
    bool Confirma(const std::string& titulo, const std::string& texto) override;
    void Mensagem(const std::string& titulo, const std::string& texto, TIconeMensagem icone) override;
    void InicioTrabalho() override;
    void InicioCompactacao(const std::string& base) override;
    void FimCompactacao() override;
    void Compacta(const std::function<void()>& trabalho, std::atomic<bool>& cancelar) override;
    void Progresso(plat::ProgressType tipo, const std::string& arquivo, std::int64_t tamanho) override;
    bool CancelamentoPedido() override;

private:
    QAction* progresso_;
    std::unique_ptr<TfrmZipProgress> janela_;
    // The compression runs on a worker thread: its events land here, and the window shows them on a timer.
    TProgressoCompartilhado barra_;
    std::atomic<bool> cancelado_ = false;
    std::atomic<bool>* cancelar_ = nullptr; // the running compression's stop flag
    // While the user is asked whether to stop, the compression waits at its next event, as it always has.
    std::atomic<bool> pausado_ = false;
    std::mutex pausa_;
    std::condition_variable retomar_;
};
