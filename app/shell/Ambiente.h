#pragma once
// The program's process-wide values, set once at start-up: the family's folders and the current user (kept
// in schedule/PastasFamilia, which the command-line runner shares), and the command-line check.

#include "schedule/PastasFamilia.h"

#include <QStringList>

#include <string>

// Executable names of the family for which the command line is not checked.
extern const char* const NomesExecutaveisFamilia[];

// Sets the values above and checks the command line; on a bad command line it shows the error, asks the
// application to end and returns false.
bool fIniciaAmbiente();
// The command-line check: the executable's name (argument 0) is one of the family's, or parameters 1, 2 and
// 4 are all non-blank.
bool fParametrosValidos(const QStringList& arguments);
