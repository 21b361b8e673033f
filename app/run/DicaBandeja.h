#pragma once
// The tray icon's tip and the stale-schedule notice, apart from the icon: the program's title first, then
// what the user wants to know at a glance (the last run, the next one, the schedules that fell behind), kept
// short for the tray hosts that show little of a tip.

#include "run/Agenda.h"
#include "run/Execucao.h"

#include <optional>
#include <string>
#include <vector>

// A schedule's name as a tip shows it: without ".VKS", cut to 20 characters.
std::string NomeNaDica(const std::string& nome);

// "Diario ok em 15/12/2026 08:00": the schedule of a run, how the run ended and when.
std::string TextoUltimoBackup(const std::string& nome, const TResultadoBackup& r, plat::TDateTime fim);
// The same for the last run the history holds, so the tip knows it from the start, whoever ran it.
struct TRegistroHistorico;
std::string TextoUltimoHistorico(const TRegistroHistorico& r);

// The tip: the title as it stands, then "Último backup: " and `ultimoBackup` (when a run is known), the next
// run, and the stale schedules, each line only when there is something to say. At most `limite` bytes: the
// stale names give way to their number, then the last run and the next run are left out; the title stays.
std::string MontaDica(const std::string& titulo, const std::string& ultimoBackup,
                      const std::optional<TProximaExecucao>& proxima, const std::vector<TAtrasado>& atrasados,
                      std::size_t limite);

struct TAvisoBandeja {
    std::string Titulo;
    std::string Texto;
};
// The notice that names stale schedules, one line each, within `limite` bytes of text.
TAvisoBandeja AvisoAtrasados(const std::vector<TAtrasado>& atrasados, std::size_t limite);
