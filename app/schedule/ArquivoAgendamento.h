#pragma once
// The schedule file (".VKS"): writing a whole schedule, the readers of its sections and keys, and the rewrite
// of its "Dt. Backup:" line. Lines are Windows-1252 with CR LF; files are replaced whole or not at all.

#include "platform/DateTime.h"
#include "platform/Strings.h"

#include <string>
#include <string_view>
#include <vector>

// One schedule: what the editor saves, and everything that the table, the run, the rotation, the markers
// and the editor's open take from a file. The writer uses the fields up to NaoIncluir; the reader fills them
// all, each piece found the way its users have always found it (keys anywhere in a line, first match; the
// interval and last backup by their place after "[Parâmetros]"; headers as whole lines ignoring case).
struct TAgendamento {
    std::string Nome;                  // the schedule name: the file and archive base name
    std::vector<std::string> Horarios; // time lines, untrimmed, up to the first blank line or "[Parâmetros]"
    // The times as the editor opens them: every non-empty line, untrimmed, up to "[Parâmetros]" (read only).
    std::vector<std::string> HorariosEditor;
    std::string Tipo;                    // "Tipo:" as written; see EhVexonia
    int DiasIntervalo = 1;               // 1 to 31; read from "Intervalo:" as a number, kept in 8 bits
    std::string PastaDestino;            // destination folder as the editor shows it; empty when "Destino:"
                                         // names another archive than Nome.ZIP
    std::string Copias = "1";            // "Cópias:" as written
    bool Confirma = false;               // "Confirmação:" reads exactly "True"
    bool Informa = false;                // "Informar:" reads exactly "True"
    std::vector<std::string> Arquivos;   // "[Arquivos]": companies, or included items; blank lines skipped
    std::vector<std::string> NaoIncluir; // "[Não incluir]": generic type only; blank lines skipped

    // Read from a file only.
    std::string Destino;    // "Destino:", the archive path as stored
    std::string Intervalo;  // text after "Intervalo:" on the second line after "[Parâmetros]"
    std::string DtBackup;   // text after "Dt. Backup:" on the third line after "[Parâmetros]", as read
    bool Posicional = true; // "[Parâmetros]" and the three lines after it are there
};

// "Vexonia" schedules back up the family's databases; any other type, other case included, is generic.
bool EhVexonia(const TAgendamento& ag);

// Reads a schedule from its lines; the name is the schedule name (the file name before ".VKS").
TAgendamento LeAgendamento(const plat::TStrings& linhas, const std::string& nome);
// Reads folderile.VKS; raises plat::EInOutError when it cannot be read.
TAgendamento LeAgendamento(const std::string& caminho);

// The lines of a schedule file as the editor writes them, saved on the given day.
plat::TStringList LinhasAgendamento(const TAgendamento& ag, plat::TDateTime hoje);
// Writes the schedule to folder\name.VKS through a temporary file; raises plat::EInOutError on failure.
void GravaAgendamento(const std::string& pasta, const TAgendamento& ag, plat::TDateTime hoje);

// Why a schedule name cannot be used, as a sentence for the user (Windows-1252), or empty when it can. The
// name becomes a file name and an archive name: characters that Windows keeps for paths, control
// characters, device names (CON, NUL, COM1, ... also before a dot, in any case and with blanks around) and
// names longer than NomeMaximo are refused. Blanks around a name are allowed and kept.
std::string MotivoNomeInvalido(const std::string& nome);
constexpr std::size_t NomeMaximo = 120;
// A time line that the scheduler can match: its first five characters are HH:MM from 00:00 to 23:59.
bool HorarioValido(std::string_view linha);

// Index of a header line, found as a whole line ignoring case (first occurrence); -1 when absent.
int IndiceCabecalho(const plat::TStrings& linhas, std::string_view cabecalho);
// The non-empty lines of "[Arquivos]", up to "[Não incluir]" (exact) or the end.
std::vector<std::string> ItensArquivos(const plat::TStrings& linhas);
// The non-empty lines after "[Não incluir]"; none when the header is missing.
std::vector<std::string> ItensNaoIncluir(const plat::TStrings& linhas);
// Replaces (or inserts) the "Dt. Backup:" line, the third after "[Parâmetros]"; false when the header is
// missing.
bool TrocaDataBackup(plat::TStrings& linhas, plat::TDateTime momento);
