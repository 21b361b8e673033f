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

private:
    bool primeiro_ = true;
    std::int64_t anterior_ = 0;
    std::int64_t maisAlto_ = 0;
};

// Appends to the queue every schedule with a time in those minutes whose interval has passed and that is not
// already in the queue (waiting or running), noting in `Enfileirado` the minute it was queued for. A
// last-backup value that is not a date raises plat::EConvertError.
void EnfileiraDevidos(const TTabelasAgenda& t, const std::vector<std::string>& minutos, plat::TDateTime agora,
                      plat::TStringList& fila);

// One tick of the scheduler's one-second timer: queues what is due and, when no run is in progress, runs the
// first queued schedule through `executa` and then takes it off the queue. `emExecucao` is the one flag that
// a run is in progress: set around `executa`, so a tick nested inside a run only appends to the queue.
// Returns the message of a last-backup value that is not a date (nothing more is done in that tick), else
// empty.
std::string fTiqueAgenda(const TTabelasAgenda& t, TRelogioAgenda& relogio, plat::TDateTime agora,
                         plat::TStringList& fila, bool& emExecucao,
                         const std::function<void(const std::string&)>& executa);

// Whole seconds of a date-time, as its "hh:nn:ss" text reads it.
std::int64_t SegundosDe(plat::TDateTime dt);

// The next moment from `agora` on (its minute included) at which the tick would queue a schedule with these
// time lines, last backup ("dd/mm/yyyy hh:mm"; empty for never) and interval in days, by the rule of
// EnfileiraDevidos; none when no time line can be matched. A last backup that is not a date raises
// plat::EConvertError.
std::optional<plat::TDateTime> ProximoDevido(const std::vector<std::string>& horarios,
                                             const std::string& ultimo, const std::string& intervalo,
                                             plat::TDateTime agora);
