#pragma once
// Archive naming, the rotation of the older numbered copies of a schedule's archive, and the lock a run holds
// on its archive.
//
// A run writes its archive under a temporary name, then rotates: the oldest copy the count allows is first
// moved aside, every other copy moves one number up, the current archive becomes copy 01, the new archive
// takes the final name, and only then is the oldest copy deleted. The renames are listed in a journal beside
// the archive before the first one, so that a run killed at any point is finished (or, when its archive was
// never put in place, undone) by the next run of the schedule: at every instant each copy that existed is
// under some name.

#include "schedule/ArquivoAgendamento.h"

#include <QLockFile>

#include <functional>
#include <memory>
#include <string>

// Makes room for a new archive at once, without a journal: drops the oldest copy the count allows, moves
// every other numbered copy one number up and the current archive to copy 01. The folder is listed once, so
// the cost is that of the copies that exist, whatever the count. Missing files are skipped and nothing is
// reported; a count of 1 or less keeps no copies and leaves the current archive for the new one to replace.
void fRodizioCopias(const TAgendamento& ag);

// The rotation of a run whose new archive is complete under `temporario`: writes the journal and makes every
// rename but the last (the new archive to its final name, which the zip component makes). False when a rename
// failed: the ones made are undone and nothing is lost. Nothing to do for a count of 1 or less.
bool fIniciaRodizio(const TAgendamento& ag, const std::string& temporario);
// After the new archive has its final name: deletes the copy moved aside and the journal.
void fConcluiRodizio(const TAgendamento& ag);
// At the start of a run, holding its lock: finishes a rotation that a killed run left (or undoes it when its
// new archive is gone), puts a complete temporary archive in place when the final name is missing, and
// removes the other temporary archives of earlier runs. Never touches a numbered copy otherwise.
void fRecuperaRodizio(const TAgendamento& ag);

// At start-up: the same for the archive of every schedule of the folder whose lock is free (a schedule whose
// archive another process is writing is left to that process). Schedules that cannot be read are skipped.
void fRecuperaAgendamentos(const std::string& pastaAgendamentos);

// Fault injection for tests: called before each rename of the rotation with its step (0 first), and with the
// step after the last once the new archive has its final name, before the clean-up.
extern std::function<void(int)> GanchoPassoRodizio;

// The count of copies that a schedule asks to keep ("Cópias:"); 0 when it is not a number.
int CopiasDoAgendamento(const TAgendamento& ag);
// "base.01.ZIP" and so on: the copy number in two digits or more.
std::string NomeCopia(const std::string& base, long long numero);

// Held by a run for its whole length, on a lock file beside its archive: two processes (two copies of the
// program, or the program and another runner) never write one archive at once. A lock whose process has died
// is taken over.
class TTravaArquivo {
public:
    bool Adquirir(const std::string& arquivo);

private:
    std::unique_ptr<QLockFile> lock_;
};
