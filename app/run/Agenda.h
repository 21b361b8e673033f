#pragma once
// The schedule table and the due rule, apart from the window that holds them, so that tests and the window
// call the same code.

#include "platform/DateTime.h"
#include "platform/Strings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct TTabelasAgenda {
    plat::TStringList* Horarios = nullptr;     // "HH:MM=Name.VKS", in file order
    plat::TStringList* Confirma = nullptr;     // names that ask before running
    plat::TStringList* Informa = nullptr;      // names that report the end
    plat::TStringList* UltimoBackup = nullptr; // name=date of the last backup
    plat::TStringList* Intervalo = nullptr;    // name=interval in days
    // name=the moment a queued schedule was queued ("dd/mm/yyyy hh:mm": its scheduled minute, or the click of
    // "Compactar agora"); the run records it as its "Dt. Backup:". A name is in the queue at most once, so
    // one moment per name is enough. Optional: without it the run records the moment it ends.
    plat::TStringList* Enfileirado = nullptr;
};

struct TFalhaAgendamento {
    std::string Arquivo; // the schedule file name
    std::string Motivo;  // Portuguese
};

// Rebuilds the tables (not the queue) from the folder's schedule files. A file that cannot be read, lacks
// the lines read by position, holds a "Dt. Backup:" that is not a date, or whose name could not be a Windows
// file name, adds nothing and is returned; the other files are read all the same.
std::vector<TFalhaAgendamento> MontaTabela(const std::string& pastaAgendamentos, const TTabelasAgenda& t);

// Which minute starts (as "hh:nn:00") a tick must look at. A punctual tick looks at its own second. A tick
// that comes late (at most 60 seconds after the one before) also looks at the seconds it skipped, so a time
// of day is not lost to a busy moment. The first tick, and one after a longer gap, look at their own second
// only. No second is looked at twice while the clock goes forward or wavers by a second or two; a clock set
// back further (corrected after running ahead) starts the matching again from its new time, as a first tick
// does, so that no schedule waits for the clock to pass the highest time seen.
class TRelogioAgenda {
public:
    std::vector<std::string> MinutosDoTique(plat::TDateTime agora);
    // After a tick that came more than 60 seconds after the one before while the clock went forward (the
    // clock was moved on, or the machine slept): the last second looked at before it. Else nothing. A clock
    // set back is never a jump forward: it starts again, as a first tick does.
    std::optional<plat::TDateTime> SaltoParaFrente() const;

private:
    bool primeiro_ = true;
    std::int64_t anterior_ = 0;
    std::int64_t maisAlto_ = 0;
    std::int64_t salto_ = -1;
};

// Appends to the queue every schedule with a time in those minutes whose interval has passed and that is not
// already in the queue (waiting or running), noting in `Enfileirado` the minute it was queued for. A
// last-backup value that is not a date raises plat::EConvertError.
void EnfileiraDevidos(const TTabelasAgenda& t, const std::vector<std::string>& minutos, plat::TDateTime agora,
                      plat::TStringList& fila);

// Missed runs: appends to the queue, in table order, every schedule not already in it that has a time of day
// after `desde` and after its last backup, up to `agora`, at which it was due by the usual rule, once however
// many of its times were missed. `Enfileirado` gets the latest of its times up to `agora`, so the run records
// that minute and the schedule keeps its rhythm. Schedules whose last backup is not a date are left to the
// tick, which reports them. Returns the names queued.
std::vector<std::string> EnfileiraPerdidos(const TTabelasAgenda& t, plat::TDateTime desde,
                                           plat::TDateTime agora, plat::TStringList& fila);

// One tick of the scheduler's one-second timer: queues what is due and, when no run is in progress, runs the
// first queued schedule through `executa` and then takes it off the queue. With `recuperaPerdidos`, a tick
// after a jump of the clock also queues the runs missed during the jump (EnfileiraPerdidos). `emExecucao` is
// the one flag that a run is in progress: set around `executa`, so a tick nested inside a run only appends to
// the queue. Returns the message of a last-backup value that is not a date (nothing more is done in that
// tick), else empty.
std::string fTiqueAgenda(const TTabelasAgenda& t, TRelogioAgenda& relogio, plat::TDateTime agora,
                         plat::TStringList& fila, bool& emExecucao,
                         const std::function<void(const std::string&)>& executa,
                         bool recuperaPerdidos = false);

// The next run the table holds: the first time of day strictly after `agora` at which a schedule is due by
// the usual rule (ties go to table order). Schedules whose last backup is not a date are left out.
struct TProximaExecucao {
    std::string Nome;
    plat::TDateTime Momento = 0;
};
std::optional<TProximaExecucao> ProximaExecucao(const TTabelasAgenda& t, plat::TDateTime agora);

// Schedules with at least one time of day whose last recorded run ("dd/mm/yyyy hh:mm") is older than their
// interval plus one day, in table order. A last backup that is a date alone (written by the editor for a
// schedule that never ran, or the default "01/01/1990") is not judged: when such a schedule was created is
// not known.
struct TAtrasado {
    std::string Nome;
    plat::TDateTime UltimoBackup = 0;
};
std::vector<TAtrasado> AgendamentosAtrasados(const TTabelasAgenda& t, plat::TDateTime agora);

// Of the stale schedules, those not yet named on the day of `agora`, noted in `avisados` (name=dd/mm/yyyy)
// so that each is named once a day.
std::vector<TAtrasado> AvisosDoDia(const std::vector<TAtrasado>& atrasados, plat::TDateTime agora,
                                   plat::TStringList& avisados);

// The minute of the day (0 to 1439) of a table entry whose first five characters are "hh:nn", as the tick
// could match it; -1 for any other entry.
int MinutoDaEntrada(const std::string& entrada);

// Whole seconds of a date-time, as its "hh:nn:ss" text reads it.
std::int64_t SegundosDe(plat::TDateTime dt);
