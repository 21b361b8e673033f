#pragma once
// The program's process-wide values, set once at start-up: the family's folders and the current user.

#include <QStringList>

#include <string>

// Install folder of the family, with a trailing "\".
extern std::string PastaSistema;
// The family data folder; the "Vexonia" backups look under PastaDados\Administradoras.
extern std::string PastaDados;
// The current user's schedule folder, without a trailing "\".
extern std::string PastaAgendamentos;
// The login name in upper case, at most 50 characters.
extern std::string UsuarioAtual;

// The family ini's "RecuperarPerdidos" in section "Salvora": queue at start-up, or after a jump of the clock,
// the runs whose time passed while the program was not looking. Off unless the ini says "True" or "1".
extern bool RecuperarPerdidos;

// Executable names of the family for which the command line is not checked.
extern const char* const NomesExecutaveisFamilia[];

// Sets the values above and checks the command line; on a bad command line it shows the error, asks the
// application to end and returns false.
bool fIniciaAmbiente();
// Reads the family ini file into PastaDados, PastaAgendamentos and RecuperarPerdidos.
void fLeIni();
// An ini switch: on for "True" (any case) or "1", blanks around ignored; off for anything else.
bool fIniLigado(const std::string& valor);
// The command-line check: the executable's name (argument 0) is one of the family's, or parameters 1, 2 and
// 4 are all non-blank.
bool fParametrosValidos(const QStringList& arguments);
