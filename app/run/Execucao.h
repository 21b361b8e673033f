#pragma once
// One backup run, from its question to its archive and its report, apart from any window: the caller hands
// in the folders and tables, and the run asks and reports through an interlocutor (the main window with its
// dialogs and progress window, or a test with scripted answers).

#include "platform/zip/ZipMaster.h"
#include "run/Agenda.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How a run ended.
enum class TDesfecho {
    Feito,     // the archive is written and the date recorded (files may have been left out)
    Recusado,  // the user said "&Não" to the question
    Falhou,    // nothing changed: see Motivo
    Cancelado, // stopped while compressing; the older archives stay as they were
    EmUso,     // another process holds the schedule's run lock; nothing changed (Motivo says so)
};

struct TResultadoBackup {
    TDesfecho Desfecho = TDesfecho::Falhou;
    std::string Motivo; // Portuguese, the text shown to the user; empty unless Falhou or EmUso
    std::vector<plat::TZipProblem> LeftOut; // files that could not be read and are not in the archive
    std::vector<plat::TZipProblem> Changed; // files that changed while read (in the archive)
    // Firebird databases copied without their server's backup lock (in the archive, maybe inconsistent), and
    // locks that could not be ended (the next run tries again); Reason says why.
    std::vector<plat::TZipProblem> SemTrava;
    std::vector<plat::TZipProblem> TravaNaoEncerrada;
    std::int64_t Arquivos = 0; // files in the new archive
};

// What a run reads and writes besides the schedule file.
struct TContextoBackup {
    std::string PastaAgendamentos; // the user's schedule folder, without a trailing "\"
    TTabelasAgenda Tabelas;        // Confirma and Informa are read, UltimoBackup is written
};

enum class TIconeMensagem { Erro, Aviso, Informacao };

// The run's side of the conversation with the user. Every call comes on the calling thread but Progresso and
// CancelamentoPedido, which come from the thread that Compacta runs the compression on; the shell lets the
// event loop run inside the dialogs and the compression, so further ticks may come nested.
class TInterlocutorBackup {
public:
    virtual ~TInterlocutorBackup() = default;
    // The run begins (before any question) and ends (however it ends; always paired with InicioExecucao).
    virtual void InicioExecucao() = 0;
    virtual void FimExecucao() = 0;
    // The question asked before a schedule that wants it: false only for the second button ("&Não").
    virtual bool Confirma(const std::string& titulo, const std::string& texto) = 0;
    // A message with the single button "&OK". The run does not wait for it to be answered (the window may
    // leave it on screen); the question above is the one call that waits.
    virtual void Mensagem(const std::string& titulo, const std::string& texto, TIconeMensagem icone) = 0;
    // The work begins once the question is answered; the compression begins and ends.
    virtual void InicioTrabalho() = 0;
    virtual void InicioCompactacao(const std::string& base) = 0;
    virtual void FimCompactacao() = 0;
    // Carries out the compression and returns when it has ended (here, on this thread); `cancelar` stops it
    // from any thread.
    virtual void Compacta(const std::function<void()>& trabalho, std::atomic<bool>& cancelar) {
        (void)cancelar;
        trabalho();
    }
    // The zip component's progress events, and whether the user has asked to stop (looked at after each).
    virtual void Progresso(plat::ProgressType tipo, const std::string& arquivo, std::int64_t tamanho) = 0;
    virtual bool CancelamentoPedido() = 0;
};

// Fault injection for tests: called with the new archive's temporary name once it is complete and on disk,
// just before it is read back and checked.
extern std::function<void(const std::string&)> GanchoAntesDaVerificacao;

// Runs the schedule `nome` (file name with ".VKS", no folder), and appends the run, whatever its end, to the
// run history (run/Historico.h). An empty name does nothing and ends Falhou without a word to the user, any
// call of the interlocutor or a history record.
TResultadoBackup fExecutaBackup(const std::string& nome, const TContextoBackup& ctx, TInterlocutorBackup& io);
