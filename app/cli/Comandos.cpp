/*
 * Parses the words after the program name into one of four commands (list schedules, run one now,
 * show the run history, verify a ZIP archive) or help and version, and turns each outcome into a
 * TSaidaCli exit code. fExecutaCli checks each command's argument count first; only listar and
 * executar call fIniciaPastas, because only they read PastaAgendamentos. Listar and Executar
 * rebuild the schedule tables with MontaTabela into a local Tabelas, and Executar passes them,
 * with a TInterlocutorCli, to fExecutaBackup. SIGINT and SIGTERM set the shared flag Parar, which
 * the run and the verification poll. Every text except the history goes out through Saida or Erro.
 */
#include "cli/Comandos.h"

#include "Functions/Functions.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"
#include "platform/zip/ZipCheck.h"
#include "run/Agenda.h"
#include "run/Execucao.h"
#include "run/Historico.h"
#include "schedule/ArquivoAgendamento.h"
#include "schedule/PastasFamilia.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>

namespace {

// Printed after every usage error, and spliced into the help text in place of "%USO%".
const char* const Uso = "uso: salvora-cli [--help | --version | listar | executar NOME | historico [NOME] | "
                        "verificar ARQUIVO.ZIP]";

// Drops every CR, converts the Windows-1252 text to the locale's 8-bit encoding through QString,
// and ends it with one LF. For example, "a\r\nb" is written as "a\nb\n". The flush keeps stdout
// and stderr lines in the order they were written when both go to one terminal.
void Escreve(std::FILE* f, const std::string& texto) {
    std::string linhas;
    linhas.reserve(texto.size() + 1);
    for (char c : texto)
        if (c != '\r') linhas += c; // the program's texts end lines in CR LF; a terminal wants LF
    const QByteArray local = plat::ToQString(linhas).toLocal8Bit();
    std::fwrite(local.constData(), 1, std::size_t(local.size()), f);
    std::fputc('\n', f);
    std::fflush(f);
}

// Returns SaidaUsoErrado, so a caller can write "return UsoErrado(...)".
int UsoErrado(const std::string& motivo) {
    Erro("salvora-cli: " + motivo);
    Erro(Uso);
    return SaidaUsoErrado;
}

// The raw literal is UTF-8; fExecutaCli converts it with Utf8ToCp1252 before Saida, which expects
// Windows-1252.
const char* const Ajuda = R"(%USO%

Executa e consulta os agendamentos de backup do Salvora sem janela e sem tela,
para servidores, scripts, temporizadores do systemd e cron.

Comandos:
  listar             uma linha por agendamento do usuário, separada por
                     tabulações: nome, tipo, horários, intervalo em dias,
                     último backup, próxima execução devida e destino
  executar NOME      executa o agendamento agora, sem pedir confirmação,
                     pelos mesmos passos do programa da bandeja
  historico [NOME]   mostra o histórico das execuções, de todos os
                     agendamentos ou de um só
  verificar ARQUIVO  lê de volta cada entrada de um arquivo ZIP, como a
                     verificação do backup (caminho do sistema, como
                     /media/usb/Diario.ZIP, ou do Windows, como E:\Diario.ZIP)
  --help             mostra esta ajuda
  --version          mostra a versão

NOME pode ser dado com ou sem ".VKS", em maiúsculas ou minúsculas.

Códigos de saída:
  0  feito (em "verificar": o arquivo está íntegro)
  1  o backup não foi feito, ou o arquivo verificado tem defeito (o motivo
     vai para a saída de erro)
  2  uso incorreto ou agendamento desconhecido
  3  backup feito, mas arquivos ficaram de fora (listados na saída de erro)
  4  o agendamento já está sendo executado por outro processo

O histórico fica em $XDG_STATE_HOME/salvora/historico.log
(~/.local/state/salvora/historico.log), uma execução por linha.)";

// Compares in upper case so that ".vks" also matches, but returns the given case. The name must be
// longer than the suffix: "Diario.vks" gives "Diario", while ".VKS" alone stays as it is.
std::string SemVks(const std::string& nome) {
    const std::string maiusculo = plat::AnsiUpperCase(nome);
    return maiusculo.size() > 4 && maiusculo.ends_with(".VKS") ? nome.substr(0, nome.size() - 4) : nome;
}

// The schedule file of a name given in any case, with or without ".VKS": the exact name first.
std::optional<std::string> ArquivoDoAgendamento(const std::string& dado) {
    // A blank name finds nothing, rather than matching a file called just ".VKS".
    const std::string procurado = plat::AnsiUpperCase(SemVks(dado));
    if (plat::Trim(procurado).empty()) return std::nullopt;
    std::optional<std::string> achado;
    // An exact match returns at once, even when it is listed after a case-insensitive one. For
    // example, with "DIARIO.VKS" and "Diario.VKS" both present, "Diario" gives "Diario.VKS".
    // Otherwise the first case-insensitive match is kept.
    for (const plat::TSearchRec& r : plat::FindFiles(PastaAgendamentos + "\\*.VKS", plat::faArchive)) {
        if (r.Name == SemVks(dado) + ".VKS") return r.Name;
        if (!achado && plat::AnsiUpperCase(r.Name) == procurado + ".VKS") achado = r.Name;
    }
    return achado;
}

// Owns the six lists. The pointers that T() returns are valid only while this object lives.
struct Tabelas {
    plat::TStringList horarios, confirma, informa, ultimo, intervalo, enfileirado;
    TTabelasAgenda T() { return {&horarios, &confirma, &informa, &ultimo, &intervalo, &enfileirado}; }
};

// Iterates t.ultimo, which MontaTabela fills once for each schedule it accepts. An unreadable or
// excluded schedule sets SaidaFalhou but does not stop the other rows.
int Listar() {
    Tabelas t;
    const std::vector<TFalhaAgendamento> falhas = MontaTabela(PastaAgendamentos, t.T());
    Saida("# nome\ttipo\thorarios\tintervalo\tultimo_backup\tproximo\tdestino");
    const plat::TDateTime agora = plat::Now();
    int rc = SaidaOk;
    for (int i = 0; i < t.ultimo.Count(); ++i) {
        const std::string nome = t.ultimo.Names(i);
        TAgendamento ag;
        try {
            // Read again because the tables do not hold the type, the destination or the last
            // backup as the file has it.
            ag = LeAgendamento(PastaAgendamentos + "\\" + nome);
        } catch (const plat::Exception& e) {
            Erro("salvora-cli: o agendamento \""_w + nome + "\" não pôde ser lido: "_w + e.Message());
            rc = SaidaFalhou;
            continue;
        }
        std::string horarios;
        for (const std::string& h : ag.Horarios) {
            // Invalid times are left out, and valid ones are cut to hh:nn.
            if (!HorarioValido(h)) continue;
            if (!horarios.empty()) horarios += ",";
            horarios += h.substr(0, 5);
        }
        // The next run of this schedule alone, by the rule the tray's tip uses.
        plat::TStringList seus;
        // Keeps only this schedule's "time=name" entries, so that ProximaExecucao gives this
        // schedule's next run and not the earliest of all schedules.
        for (int h = 0; h < t.horarios.Count(); ++h)
            if (StrAfter(t.horarios[h], "=") == nome) seus.Add(t.horarios[h]);
        const std::optional<TProximaExecucao> p =
            ProximaExecucao(TTabelasAgenda{&seus, &t.confirma, &t.informa, &t.ultimo, &t.intervalo}, agora);
        const std::string proximo = p ? plat::FormatDateTime("dd/mm/yyyy hh:nn", p->Momento) : "-";
        Saida(SemVks(nome) + "\t" + ag.Tipo + "\t" + (horarios.empty() ? "-" : horarios) + "\t" +
              t.intervalo.Values(nome) + "\t" + (ag.DtBackup.empty() ? "nunca" : ag.DtBackup) + "\t" +
              proximo + "\t" + ag.Destino);
    }
    // The excluded schedules are reported after the table, and each one makes the exit code
    // SaidaFalhou.
    for (const TFalhaAgendamento& f : falhas) {
        Erro("salvora-cli: o agendamento \""_w + f.Arquivo + "\" ficou fora da programação: "_w + f.Motivo);
        rc = SaidaFalhou;
    }
    return rc;
}

// Set only by the signal handler and never reset; it is atomic so that the running code sees the
// handler's write.
std::atomic<bool> Parar{false};

// Has C linkage to match the handler type that std::signal takes, and does nothing but store the
// flag.
extern "C" void PedeParada(int) {
    Parar = true;
}

// The run's side of the conversation on a terminal: no question (the command is the confirmation), errors
// on standard error, and a progress line now and then.
class TInterlocutorCli : public TInterlocutorBackup {
public:
    void InicioExecucao() override {}
    void FimExecucao() override {}
    // Running the command is the user's consent, so every question is answered yes.
    bool Confirma(const std::string&, const std::string&) override { return true; }
    // Messages that are not errors are dropped.
    void Mensagem(const std::string&, const std::string& texto, TIconeMensagem icone) override {
        // The warning of files left out names only a few; the caller lists them all.
        if (icone == TIconeMensagem::Erro) Erro(texto);
    }
    void InicioTrabalho() override {}
    // Resets the clock, so the first progress line comes at least 10 seconds after compression
    // starts.
    void InicioCompactacao(const std::string& base) override {
        Saida("Compactando \""_w + base + "\"...");
        ultimo_ = std::chrono::steady_clock::now();
    }
    void FimCompactacao() override {}
    // Counts only NewFile events, adding each one's size to bytes_. A line is printed at most once
    // every 10 seconds, with MiB from integer division: 4718592 bytes shows as 4.
    void Progresso(plat::ProgressType tipo, const std::string&, std::int64_t tamanho) override {
        if (tipo != plat::ProgressType::NewFile) return;
        ++arquivos_;
        bytes_ += tamanho;
        const auto agora = std::chrono::steady_clock::now();
        if (agora - ultimo_ < std::chrono::seconds(10)) return;
        ultimo_ = agora;
        Saida("  " + std::to_string(arquivos_) + " arquivo(s), " + std::to_string(bytes_ / (1024 * 1024)) +
              " MiB lidos");
    }
    // Lets fExecutaBackup stop once SIGINT or SIGTERM has arrived.
    bool CancelamentoPedido() override { return Parar; }

private:
    // Totals from the start of this interlocutor's life; one is built per run.
    std::int64_t arquivos_ = 0;
    std::int64_t bytes_ = 0;
    std::chrono::steady_clock::time_point ultimo_;
};

// An unknown name gives exit code 2, the same as bad usage.
int Executar(const std::string& dado) {
    const std::optional<std::string> nome = ArquivoDoAgendamento(dado);
    if (!nome) {
        Erro("salvora-cli: o agendamento \""_w + dado + "\" não existe em "_w + PastaAgendamentos);
        return SaidaUsoErrado;
    }
    Tabelas t;
    // The failure list is ignored here.
    MontaTabela(PastaAgendamentos, t.T()); // a schedule it cannot read fails in the run, with its reason
    // Run now, as "Compactar agora" queues it: the moment recorded as its last backup is this one.
    t.enfileirado.SetValue(*nome, plat::FormatDateTime("dd/mm/yyyy hh:mm", plat::Now()));

    // A stop from the terminal or the service manager ends the run as the window's cancel does: the older
    // copies stay as they were and the history says so.
    std::signal(SIGINT, PedeParada);
    std::signal(SIGTERM, PedeParada);
    TInterlocutorCli io;
    // Blocks until the run ends; the signal handlers are already installed, so a stop during the
    // run is seen.
    const TResultadoBackup r = fExecutaBackup(*nome, TContextoBackup{PastaAgendamentos, t.T()}, io);
    const std::string base = SemVks(*nome);
    switch (r.Desfecho) {
    case TDesfecho::Feito: {
        // Destination read again after the run, to report its path and its size on disk.
        const std::string arquivo = LeAgendamento(PastaAgendamentos + "\\" + *nome).Destino;
        Saida("Backup \""_w + base + "\" feito: " + arquivo + " (" + std::to_string(r.Arquivos) +
              " arquivo(s), " + std::to_string(plat::FileSizeOf(arquivo)) + " bytes).");
        // Files that changed during the copy are reported but leave the exit code alone; only
        // files left out give SaidaIncompleto (3).
        for (const plat::TZipProblem& p : r.Changed)
            Erro("mudou durante a cópia: "_w + p.FileName + " (" + p.Reason + ")");
        for (const plat::TZipProblem& p : r.LeftOut)
            Erro("ficou de fora: " + p.FileName + " (" + p.Reason + ")");
        if (!r.LeftOut.empty()) {
            Erro(std::to_string(r.LeftOut.size()) + " arquivo(s) ficaram de fora do backup \""_w + base +
                 "\".");
            return SaidaIncompleto;
        }
        return SaidaOk;
    }
    // No text is printed here; the run is already held by another process.
    case TDesfecho::EmUso:
        return SaidaOcupado;
    case TDesfecho::Cancelado:
        Erro("O backup \""_w + base + "\" foi interrompido; as cópias anteriores foram mantidas."_w);
        return SaidaFalhou;
    // Both cases fall through to SaidaFalhou, and this function prints no text for them.
    case TDesfecho::Recusado:
    case TDesfecho::Falhou:
        break;
    }
    return SaidaFalhou;
}

// A path as the user typed it: Windows form ("E:\\x.ZIP", "\\\\srv\\x.ZIP") as it is, else a host path
// (relative to the current folder) through the drive links.
std::string CaminhoWindows(const std::string& dado) {
    // A drive form is a letter, a colon and a backslash. "E:\x.ZIP" and UNC paths are returned
    // unchanged; "bk/x.zip" becomes absolute from the current folder and is then mapped through
    // WinPathFromHost.
    const bool comDrive = dado.size() >= 3 && std::isalpha(static_cast<unsigned char>(dado[0])) &&
                          dado[1] == ':' && dado[2] == '\\';
    if (comDrive || dado.starts_with("\\\\")) return dado;
    return plat::WinPathFromHost(QFileInfo(plat::ToQString(dado)).absoluteFilePath());
}

// The callback prints a percentage at most every 10 seconds, and only when the total is known (for
// example, 250 of 1000 prints "25% verificado"). Returning false once Parar is set aborts the
// verification.
int Verificar(const std::string& dado) {
    const std::string arquivo = CaminhoWindows(dado);
    std::signal(SIGINT, PedeParada);
    std::signal(SIGTERM, PedeParada);
    auto ultimo = std::chrono::steady_clock::now();
    const plat::TZipVerifyResult r = plat::ZipVerify(arquivo, [&](std::int64_t feito, std::int64_t total) {
        const auto agora = std::chrono::steady_clock::now();
        if (total > 0 && agora - ultimo >= std::chrono::seconds(10)) {
            ultimo = agora;
            Saida("  " + std::to_string(feito * 100 / total) + "% verificado");
        }
        return !Parar;
    });
    if (r.Ok) {
        Saida("O arquivo "_w + arquivo + " está íntegro: "_w + std::to_string(r.Entries) + " entrada(s), " +
              std::to_string(r.Bytes) + " bytes.");
        return SaidaOk;
    }
    // An empty Entry means the defect is not tied to one entry.
    if (r.Entry.empty())
        Erro("O arquivo "_w + arquivo + " tem defeito: "_w + r.Reason);
    else
        Erro("O arquivo "_w + arquivo + " tem defeito na entrada \""_w + r.Entry + "\": " + r.Reason);
    return SaidaFalhou;
}

// An empty name asks fLeHistorico for every schedule. A name with no records prints a note on
// stderr, yet still exits 0.
int Historico(const std::optional<std::string>& nome) {
    const std::vector<TRegistroHistorico> registros = fLeHistorico(nome.value_or(std::string()));
    if (nome && registros.empty()) {
        Erro("salvora-cli: nenhuma execução de \""_w + SemVks(*nome) + "\" no histórico."_w);
        return SaidaOk;
    }
    // The text is written raw with fwrite instead of through Saida, because it is already UTF-8:
    // no CR stripping and no locale conversion.
    std::string texto = CabecalhoHistorico;
    for (const TRegistroHistorico& r : registros)
        texto += LinhaHistorico(r); // already UTF-8, with its tabs and line breaks escaped
    std::fwrite(texto.data(), 1, texto.size(), stdout);
    std::fflush(stdout);
    return SaidaOk;
}

} // namespace

void Saida(const std::string& texto) {
    Escreve(stdout, texto);
}

void Erro(const std::string& texto) {
    Escreve(stderr, texto);
}

// Checks the commands in order; "-h" and "ajuda" are aliases of "--help".
int fExecutaCli(const std::vector<std::string>& a) {
    if (a.empty()) return UsoErrado("falta o comando.");
    const std::string& comando = a[0];
    if (comando == "--help" || comando == "-h" || comando == "ajuda") {
        if (a.size() > 1) return UsoErrado("\"" + comando + "\" não aceita argumentos."_w);
        std::string texto = Ajuda;
        // Replaces the 5 characters of "%USO%" with the usage line.
        texto.replace(texto.find("%USO%"), 5, Uso);
        Saida(plat::Utf8ToCp1252(texto));
        return SaidaOk;
    }
    if (comando == "--version") {
        if (a.size() > 1) return UsoErrado("\"--version\" não aceita argumentos."_w);
        Saida("salvora-cli (Salvora) versão "_w + SALVORA_VERSAO);
        return SaidaOk;
    }
    if (comando == "verificar") {
        if (a.size() != 2) return UsoErrado("\"verificar\" pede um ARQUIVO.ZIP, e só um."_w);
        return Verificar(a[1]);
    }
    if (comando == "listar" || comando == "executar" || comando == "historico") {
        if (comando == "listar" && a.size() != 1) return UsoErrado("\"listar\" não aceita argumentos."_w);
        if (comando == "executar" && a.size() != 2)
            return UsoErrado("\"executar\" pede um NOME de agendamento, e só um."_w);
        if (comando == "historico" && a.size() > 2)
            return UsoErrado("\"historico\" aceita no máximo um NOME de agendamento."_w);
        // The history does not need the schedule folder, so fIniciaPastas is not called for it.
        if (comando == "historico") return Historico(a.size() == 2 ? std::optional(a[1]) : std::nullopt);
        // Finds the user's folder as the tray program does (the family ini, the login name).
        fIniciaPastas();
        // a[1] exists here, because executar was checked to have exactly two words.
        return comando == "listar" ? Listar() : Executar(a[1]);
    }
    return UsoErrado("comando desconhecido: \"" + comando + "\".");
}
