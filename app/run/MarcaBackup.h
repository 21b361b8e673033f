#pragma once
// The marker files "Backup.dat" of the family's administrator folders, refreshed after each completed backup
// of a "Vexonia" schedule.

#include "schedule/ArquivoAgendamento.h"

#include <string>

// Rewrites every existing marker of the folders that the schedule's databases lie in. A marker that cannot be
// written is skipped; the others are still written.
void fAtualizaMarcaBackup(const TAgendamento& ag);
// The folder of a path, with its trailing "\".
std::string fPastaArquivo(const std::string& caminho);
