#pragma once
// The run history: one line per backup run, from the tray or the command line, in
// $XDG_STATE_HOME/salvora/historico.log (~/.local/state/salvora/historico.log when unset).
//
// The file is UTF-8 text for people and scripts: a comment line that names the fields, then one record per
// line, its fields separated by tabs, in this order:
//   inicio  fim  agendamento  arquivo  tamanho  arquivos  de_fora  desfecho  motivo
// Times are local, "yyyy-mm-dd hh:nn:ss". A tab, CR or LF inside a field is written as "\t", "\r" or "\n",
// so a record is always one line of exactly nine fields; a backslash is doubled only where it comes before
// "t", "r", "n" or another backslash (so "C:\Bkp\Diario.ZIP" reads as it is, "C:\temp" as "C:\\temp"). A line
// is appended with one write(2) on a descriptor opened with O_APPEND, so concurrent runs never interleave; at
// TamanhoMaximoHistorico the file moves to historico.log.1 (and .1 to .2, .2 to .3; the oldest goes), under a
// lock that appenders take too.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Texts are Windows-1252, as everywhere in the program; the file holds them as UTF-8.
struct TRegistroHistorico {
    std::string Inicio;        // "yyyy-mm-dd hh:nn:ss"
    std::string Fim;           // "yyyy-mm-dd hh:nn:ss"
    std::string Agendamento;   // the schedule name, without ".VKS"
    std::string Arquivo;       // the archive, as the schedule names it (Windows form); may be empty
    std::int64_t Tamanho = -1; // bytes of the archive after the run; -1 when there is none
    std::int64_t Arquivos = 0; // files in the new archive
    std::int64_t DeFora = 0;   // files that could not be read and were left out
    std::string Desfecho;      // one of the Desfecho* words below
    std::string Motivo;        // why it failed or what was left out; empty on success

    bool operator==(const TRegistroHistorico&) const = default;
};

inline constexpr std::string_view DesfechoSucesso = "sucesso";
inline constexpr std::string_view DesfechoParcial = "parcial"; // done, with files left out
inline constexpr std::string_view DesfechoFalhou = "falhou";
inline constexpr std::string_view DesfechoRecusado = "recusado"; // the user answered "Não" to the question
inline constexpr std::string_view DesfechoCancelado = "cancelado";
inline constexpr std::string_view DesfechoOcupado = "ocupado"; // another process was writing the archive

// Rotation size in bytes (a variable so that tests rotate without writing a megabyte) and old files kept.
extern std::int64_t TamanhoMaximoHistorico;
inline constexpr int CopiasHistorico = 3;

// The comment line that starts a history file, with its "\n".
extern const char* const CabecalhoHistorico;

// Host path (UTF-8) of the history file, read from the environment on every call.
std::string fArquivoHistorico();

// A record as its line (UTF-8, with the final "\n"); what a reason might carry of a password is masked.
std::string LinhaHistorico(const TRegistroHistorico& r);
// The record of a line (UTF-8, with or without "\n"); none for the comment line or a line that is not one.
std::optional<TRegistroHistorico> LeLinhaHistorico(std::string_view linha);
// Masks the value of "password=...", "senha: ...", "-pas ..." and the like, which a tool's message may echo.
std::string OcultaSegredos(std::string texto);

// Appends a record; false when the history could not be written (a run never fails for it).
bool fRegistraHistorico(const TRegistroHistorico& r);
// The records, oldest first, from the rotated files and the current one; only those of one schedule when
// `agendamento` is given (compared ignoring case, with or without ".VKS").
std::vector<TRegistroHistorico> fLeHistorico(const std::string& agendamento = {});
// The last record of the user, or of one schedule; none when there is none.
std::optional<TRegistroHistorico> fUltimoHistorico(const std::string& agendamento = {});
