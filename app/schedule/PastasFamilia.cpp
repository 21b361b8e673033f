/*
 * Holds the family's folders and the current user in globals. fIniciaPastas fills them in order:
 * the user name first, because fLeIni appends it to PastaAgendamentos, then the install folder,
 * the ini values and the schedule folder.
 */
#include "schedule/PastasFamilia.h"

#include "FuncInicial/FuncInicial.h"
#include "Functions/Functions.h"
#include "platform/IniFile.h"
#include "platform/SysUtils.h"

std::string PastaSistema = "C:\\Arquivos de Programas\\Vexonia\\";
std::string PastaDados;
std::string PastaAgendamentos;
std::string UsuarioAtual;
bool RecuperarPerdidos = false;

void fLeIni() {
    const std::string ini = PastaSistema + "vxAtlas.ini";
    // Both folders come from the same "Windows" key of "Interbase"; only their defaults differ.
    PastaDados = plat::GetPrivateProfileString("Interbase", "Windows", "c:\\vxAtlas\\Dados", ini);
    PastaAgendamentos = plat::GetPrivateProfileString("Interbase", "Windows", "c:\\vxAtlas", ini) +
                        "\\Usuarios\\" + UsuarioAtual;
    RecuperarPerdidos =
        fIniLigado(plat::GetPrivateProfileString("Salvora", "RecuperarPerdidos", "False", ini));
}

bool fIniLigado(const std::string& valor) {
    const std::string v = plat::Trim(valor);
    return plat::SameText(v, "True") || v == "1";
}

void fIniciaPastas() {
    TFuncIni::ConfigAmbiente();
    UsuarioAtual = fUserName().substr(0, 50);
    NewFolder(PastaSistema);
    fLeIni();
    NewFolder(PastaAgendamentos);
}
