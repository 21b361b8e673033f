#pragma once
// The schedule file (".VKS"): writing a whole schedule, the readers of its sections and keys, and the rewrite
// of its "Dt. Backup:" line. Lines are Windows-1252 with CR LF; files are replaced whole or not at all.

#include "platform/DateTime.h"
#include "platform/Strings.h"

#include <string>
#include <string_view>
#include <vector>

// What the editor holds of one schedule when it saves it.
struct TAgendamento {
    std::string Nome;                  // the schedule name, as typed: the file and archive base name
    std::vector<std::string> Horarios; // time lines, "HH:MM"
    std::string Tipo;                  // "Vexonia" or "Genérico"
    int DiasIntervalo = 1;             // 1 to 31
    std::string PastaDestino;          // destination folder as shown
    std::string Copias = "1";          // text of the copies field
    bool Confirma = false;
    bool Informa = false;
    std::vector<std::string> Arquivos;   // "[Arquivos]": companies, or included items
    std::vector<std::string> NaoIncluir; // "[Não incluir]": generic type only
};

// The lines of a schedule file as the editor writes them, saved on the given day.
plat::TStringList LinhasAgendamento(const TAgendamento& ag, plat::TDateTime hoje);
// Writes the schedule to folder\name.VKS through a temporary file; raises plat::EInOutError on failure.
void GravaAgendamento(const std::string& pasta, const TAgendamento& ag, plat::TDateTime hoje);

// Index of a header line, found as a whole line ignoring case (first occurrence); -1 when absent.
int IndiceCabecalho(const plat::TStrings& linhas, std::string_view cabecalho);
// The non-empty lines of "[Arquivos]", up to "[Não incluir]" (exact) or the end.
std::vector<std::string> ItensArquivos(const plat::TStrings& linhas);
// The non-empty lines after "[Não incluir]"; none when the header is missing.
std::vector<std::string> ItensNaoIncluir(const plat::TStrings& linhas);
// Replaces (or inserts) the "Dt. Backup:" line, the third after "[Parâmetros]"; false when the header is
// missing.
bool TrocaDataBackup(plat::TStrings& linhas, plat::TDateTime momento);
