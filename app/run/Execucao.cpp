#include "run/Execucao.h"

#include "Functions/Functions.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/SysUtils.h"
#include "platform/zip/ZipCheck.h"
#include "run/Historico.h"
#include "run/MarcaBackup.h"
#include "run/Rodizio.h"
#include "run/TravaFirebird.h"
#include "schedule/ArquivoAgendamento.h"

#include <algorithm>

std::function<void(const std::string&)> GanchoAntesDaVerificacao;

namespace {

// Pairs every start of a run with its end, however the run leaves.
class FimDaExecucao {
public:
    explicit FimDaExecucao(TInterlocutorBackup& io) : io_(io) { io_.InicioExecucao(); }
    ~FimDaExecucao() { io_.FimExecucao(); }
    FimDaExecucao(const FimDaExecucao&) = delete;
    FimDaExecucao& operator=(const FimDaExecucao&) = delete;

private:
    TInterlocutorBackup& io_;
};

std::string ListaProblemas(const std::vector<plat::TZipProblem>& problemas) {
    std::string texto;
    const std::size_t mostrar = std::min<std::size_t>(problemas.size(), 5);
    for (std::size_t i = 0; i < mostrar; ++i)
        texto += "\r\n  " + problemas[i].FileName + " (" + problemas[i].Reason + ")";
    if (problemas.size() > mostrar) texto += "\r\n  ... e mais " + std::to_string(problemas.size() - mostrar);
    return texto;
}

TResultadoBackup Falha(TInterlocutorBackup& io, const std::string& titulo, const std::string& texto) {
    io.Mensagem(titulo, texto, TIconeMensagem::Erro);
    TResultadoBackup r;
    r.Desfecho = TDesfecho::Falhou;
    r.Motivo = texto;
    return r;
}

// Reads the new archive back from the disk before it replaces anything. The progress window shows it as one
// more file, so that a long check does not look frozen, and the user's cancel stops it (and the run).
plat::TZipVerifyResult VerificaArquivo(plat::TZipMaster& zip, TInterlocutorBackup& io) {
    if (GanchoAntesDaVerificacao) GanchoAntesDaVerificacao(zip.TemporaryFile);
    auto cancelado = [&zip, &io] {
        if (io.CancelamentoPedido()) zip.Cancel = true;
        return bool(zip.Cancel);
    };
    const std::string texto = "Verificando o arquivo "_w + zip.ZipFileName;
    io.Progresso(plat::ProgressType::NewFile, texto,
                 std::max<std::int64_t>(plat::FileSizeOf(zip.TemporaryFile), 0));
    if (cancelado()) {
        plat::TZipVerifyResult r;
        r.Reason = "verificação interrompida"_w;
        return r;
    }
    std::int64_t blocos = 0; // the bar moves one step per 32 KiB, as while compressing
    return plat::ZipVerify(zip.TemporaryFile, [&](std::int64_t feito, std::int64_t) {
        for (; blocos < feito / 32768 && !cancelado(); ++blocos)
            io.Progresso(plat::ProgressType::ProgressUpdate, texto, 0);
        return !cancelado();
    });
}

} // namespace

namespace {

TResultadoBackup ExecutaBackup(const std::string& nome, const TContextoBackup& ctx, TInterlocutorBackup& io) {
    TResultadoBackup resultado;
    FimDaExecucao fim(io);
    const std::string base = StrBefore(nome, ".VKS", 1);

    if (ctx.Tabelas.Confirma->IndexOf(nome) >= 0 &&
        !io.Confirma("Confirmação"_w, "Confirma a execução do backup ?"_w)) {
        resultado.Desfecho = TDesfecho::Recusado;
        return resultado;
    }

    io.InicioTrabalho();
    const std::string caminho = ctx.PastaAgendamentos + "\\" + nome;
    try {
        plat::TStringList linhas;
        linhas.LoadFromFile(caminho);
        const TAgendamento ag = LeAgendamento(linhas, base);
        const std::string& arquivo = ag.Destino;
        std::string pasta = StrBefore(arquivo, "\\", -1);
        if (pasta.size() == 2 && pasta[1] == ':') pasta += "\\";
        if (!fFolderExists(pasta))
            return Falha(io, "Erro!!",
                         "O Backup programado não pode ser concluído, pois o destino indicado não existe!"_w);

        // One writer per archive, for the whole run: another copy of the program (or another runner) running
        // the same schedule would write, rotate and clean up over this one.
        TTravaArquivo trava;
        if (!trava.Adquirir(arquivo)) {
            TResultadoBackup ocupado =
                Falha(io, "Erro.",
                      "O backup \""_w + base + "\" não foi feito: o arquivo \""_w + arquivo +
                          "\" está sendo gravado por outro processo.\r\nO backup continua agendado."_w);
            ocupado.Desfecho = TDesfecho::EmUso;
            return ocupado;
        }
        // What an interrupted earlier run left is finished or undone before anything moves.
        fRecuperaRodizio(ag);
        fRecuperaTravasFirebird(arquivo);

        plat::TZipMaster zip;
        zip.AddCompLevel = 9;
        for (const std::string& item : ag.Arquivos)
            zip.FSpecArgs.Add(item);
        for (const std::string& item : ag.NaoIncluir)
            zip.FSpecArgsExcl.Add(item);
        zip.ZipFileName = arquivo;
        // Each database is held under its server's backup lock only while the file itself is read.
        TTravasFirebird travas(arquivo);
        zip.BeforeFileOpen = [&travas](const std::string& f) { travas.Antes(f); };
        zip.AfterFileRead = [&travas, &zip](const std::string& f) {
            travas.Depois(f);
            zip.ZipComment = travas.Comentario(); // how to restore what was copied under the lock
        };
        // The older copies move only once the new archive is complete and on disk, so a run that fails loses
        // none of them; a count of 1 keeps no copy and the new archive replaces the old in one step.
        zip.ReplaceExisting = CopiasDoAgendamento(ag) <= 1;
        // A new archive that does not read back whole is a failed run: nothing has moved yet.
        plat::TZipVerifyResult verificacao;
        verificacao.Ok = true;
        zip.BeforeRename = [&ag, &zip, &io, &verificacao] {
            verificacao = VerificaArquivo(zip, io);
            return verificacao.Ok && fIniciaRodizio(ag, zip.TemporaryFile);
        };
        zip.OnProgress = [&zip, &io](plat::ProgressType tipo, const std::string& arq, std::int64_t tamanho) {
            io.Progresso(tipo, arq, tamanho);
            if (io.CancelamentoPedido()) zip.Cancel = true;
        };
        io.InicioCompactacao(base);
        io.Compacta([&zip] { zip.Add(); }, zip.Cancel);
        io.FimCompactacao();

        // A cancel that comes after the archive took its name is too late: the backup is done.
        if (zip.Cancelled) {
            resultado.Desfecho = TDesfecho::Cancelado;
            return resultado;
        }
        if (zip.ErrCode == plat::zeOk) {
            fConcluiRodizio(ag);
        } else {
            fRecuperaRodizio(ag); // a new archive that could not take its name: the copies go back
        }
        if (!verificacao.Ok)
            return Falha(
                io, "Erro.",
                "O backup \""_w + base + "\" não foi feito: a verificação do novo arquivo compactado \""_w +
                    arquivo + "\" falhou.\r\n"_w +
                    (verificacao.Entry.empty() ? "Motivo: "_w : "Entrada \""_w + verificacao.Entry + "\": ") +
                    verificacao.Reason +
                    "\r\nO arquivo novo foi descartado; as cópias anteriores foram mantidas e o backup "
                    "continua agendado."_w);
        if (zip.ErrCode != plat::zeOk)
            return Falha(io, "Erro.",
                         "O backup \""_w + base + "\" não foi feito:\r\n"_w + zip.ErrMessage +
                             "\r\nAs cópias anteriores foram mantidas e o backup continua agendado."_w);

        resultado.Desfecho = TDesfecho::Feito;
        resultado.LeftOut = zip.LeftOut;
        resultado.Changed = zip.Changed;
        resultado.SemTrava = travas.SemTrava;
        resultado.TravaNaoEncerrada = travas.NaoEncerradas;
        resultado.Arquivos = zip.SuccessCnt;
        // The moment the schedule was queued, not the end of the run: the due rule adds the interval to it,
        // and a run that ends past its minute must not make the same minute of the next day not yet due.
        const std::string enfileirado = ctx.Tabelas.Enfileirado ? ctx.Tabelas.Enfileirado->Values(nome) : "";
        plat::TDateTime momento = plat::Now();
        if (!enfileirado.empty()) plat::TryStrToDateTime(enfileirado, momento);
        ctx.Tabelas.UltimoBackup->SetValue(nome, plat::FormatDateTime("dd/mm/yyyy hh:mm", momento));
        // The one line is rewritten in the file as it is now: the schedule may have been saved in the editor
        // while the archive was written, and that save must not be undone.
        plat::TStringList atual;
        try {
            atual.LoadFromFile(caminho);
        } catch (const plat::Exception&) {
            atual.Assign(linhas);
        }
        TrocaDataBackup(atual, momento);
        try {
            atual.SaveToFile(caminho);
        } catch (const plat::Exception& e) {
            io.Mensagem("Erro.",
                        "O backup \""_w + base +
                            "\" foi feito, mas a data não pôde ser gravada no agendamento:\r\n"_w +
                            e.Message(),
                        TIconeMensagem::Erro);
        }
        try {
            fAtualizaMarcaBackup(ag);
        } catch (const plat::Exception&) {
            // markers are a courtesy to the family's other programs
        }

        if (!zip.LeftOut.empty() || !zip.Changed.empty() || !travas.SemTrava.empty() ||
            !travas.NaoEncerradas.empty()) {
            std::string texto = "O backup \""_w + base + "\" foi feito, mas:";
            if (!zip.LeftOut.empty())
                texto += "\r\n" + std::to_string(zip.LeftOut.size()) + " arquivo(s) ficaram de fora:"_w +
                         ListaProblemas(zip.LeftOut);
            if (!zip.Changed.empty())
                texto += "\r\n" + std::to_string(zip.Changed.size()) +
                         " arquivo(s) mudaram durante a cópia:"_w + ListaProblemas(zip.Changed);
            if (!travas.SemTrava.empty())
                texto += "\r\n" + std::to_string(travas.SemTrava.size()) +
                         " banco(s) de dados Firebird foram copiados sem a trava de backup e podem estar "
                         "inconsistentes:"_w +
                         ListaProblemas(travas.SemTrava);
            if (!travas.NaoEncerradas.empty())
                texto += "\r\n" + std::to_string(travas.NaoEncerradas.size()) +
                         " banco(s) de dados Firebird ficaram em modo de backup:"_w +
                         ListaProblemas(travas.NaoEncerradas);
            io.Mensagem("Aviso.", texto, TIconeMensagem::Aviso);
        }
        if (ctx.Tabelas.Informa->IndexOf(nome) >= 0)
            io.Mensagem("Confirmação"_w, "Ok. Backup efetuado ?", TIconeMensagem::Informacao);
        return resultado;
    } catch (const plat::Exception& e) {
        return Falha(io, "Erro.", "O backup \""_w + base + "\" não foi feito:\r\n"_w + e.Message());
    }
}

std::string Momento() {
    return plat::FormatDateTime("yyyy-mm-dd hh:nn:ss", plat::Now());
}

void Registra(const std::string& nome, const std::string& pasta, const std::string& inicio,
              const TResultadoBackup& r) {
    TRegistroHistorico h;
    h.Inicio = inicio;
    h.Fim = Momento();
    h.Agendamento = StrBefore(nome, ".VKS", 1);
    try {
        h.Arquivo = LeAgendamento(pasta + "\\" + nome).Destino;
    } catch (const plat::Exception&) {
        // a schedule that could not be read has no archive to name; its reason says why
    }
    h.DeFora = std::int64_t(r.LeftOut.size());
    switch (r.Desfecho) {
    case TDesfecho::Feito:
        h.Desfecho = r.LeftOut.empty() ? DesfechoSucesso : DesfechoParcial;
        h.Tamanho = h.Arquivo.empty() ? -1 : plat::FileSizeOf(h.Arquivo);
        h.Arquivos = r.Arquivos;
        if (!r.LeftOut.empty())
            h.Motivo = std::to_string(r.LeftOut.size()) + " arquivo(s) ficaram de fora:"_w +
                       ListaProblemas(r.LeftOut);
        break;
    case TDesfecho::Recusado:
        h.Desfecho = DesfechoRecusado;
        h.Motivo = "a execução não foi confirmada"_w;
        break;
    case TDesfecho::Cancelado:
        h.Desfecho = DesfechoCancelado;
        h.Motivo = "cancelado durante a compactação"_w;
        break;
    case TDesfecho::EmUso:
        h.Desfecho = DesfechoOcupado;
        h.Motivo = r.Motivo;
        break;
    case TDesfecho::Falhou:
        h.Desfecho = DesfechoFalhou;
        h.Motivo = r.Motivo;
        break;
    }
    fRegistraHistorico(h);
}

} // namespace

TResultadoBackup fExecutaBackup(const std::string& nome, const TContextoBackup& ctx,
                                TInterlocutorBackup& io) {
    if (nome.empty()) return {};
    const std::string inicio = Momento();
    TResultadoBackup resultado;
    try {
        resultado = ExecutaBackup(nome, ctx, io);
    } catch (...) {
        TResultadoBackup falha;
        falha.Motivo = "erro inesperado durante a execução"_w;
        Registra(nome, ctx.PastaAgendamentos, inicio, falha);
        throw;
    }
    Registra(nome, ctx.PastaAgendamentos, inicio, resultado);
    return resultado;
}
