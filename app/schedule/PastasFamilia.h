#pragma once
// The family's folders and the current user, read from the family ini: everything that finds the user's
// schedules, shared by the tray program and the command-line runner (neither needs a window for it).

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

// Reads the family ini file into PastaDados, PastaAgendamentos and RecuperarPerdidos.
void fLeIni();
// An ini switch: on for "True" (any case) or "1", blanks around ignored; off for anything else.
bool fIniLigado(const std::string& valor);
// The process settings, the user and the folders, as every program of the family starts: creates the install
// and schedule folders when missing.
void fIniciaPastas();
