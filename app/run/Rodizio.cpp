#include "run/Rodizio.h"

#include "Functions/Functions.h"
#include "platform/FileSystem.h"

std::string NomeCopia(const std::string& base, int numero) {
    return base + "." + fStrZero(plat::Variant(numero), 2) + ".ZIP";
}

int CopiasDoAgendamento(const TAgendamento& ag) {
    return fVarToInt(plat::Variant(ag.Copias));
}

void fRodizioCopias(const TAgendamento& ag) {
    const std::string& arquivo = ag.Destino;
    const std::string& base = ag.Nome;
    const std::string pasta = StrBefore(arquivo, base + ".ZIP", 1);
    const int n = CopiasDoAgendamento(ag);
    if (n <= 1) return;
    if (plat::FileExists(pasta + NomeCopia(base, n - 1))) plat::DeleteFile(pasta + NomeCopia(base, n - 1));
    for (int k = n - 2; k >= 1; --k)
        if (plat::FileExists(pasta + NomeCopia(base, k)))
            plat::RenameFile(pasta + NomeCopia(base, k), pasta + NomeCopia(base, k + 1));
    if (plat::FileExists(arquivo)) plat::RenameFile(arquivo, pasta + NomeCopia(base, 1));
}
