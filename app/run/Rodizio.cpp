#include "run/Rodizio.h"

#include "Functions/Functions.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "shell/Ambiente.h"

std::string NomeCopia(const std::string& base, int numero) {
    return base + "." + fStrZero(plat::Variant(numero), 2) + ".ZIP";
}

int CopiasDoAgendamento(const plat::TStrings& linhas) {
    return fVarToInt(plat::Variant(LocString(linhas, "Cópias:"_w, ":")));
}

void fRodizioCopias(const std::string& nome) {
    plat::TStringList linhas;
    linhas.LoadFromFile(PastaAgendamentos + "\\" + nome);
    const std::string arquivo = LocString(linhas, "Destino:", ":");
    const std::string base = StrBefore(nome, ".VKS", 1);
    const std::string pasta = StrBefore(arquivo, base + ".ZIP", 1);
    const int n = CopiasDoAgendamento(linhas);
    if (n <= 1) return;
    if (plat::FileExists(pasta + NomeCopia(base, n - 1))) plat::DeleteFile(pasta + NomeCopia(base, n - 1));
    for (int k = n - 2; k >= 1; --k)
        if (plat::FileExists(pasta + NomeCopia(base, k)))
            plat::RenameFile(pasta + NomeCopia(base, k), pasta + NomeCopia(base, k + 1));
    if (plat::FileExists(arquivo)) plat::RenameFile(arquivo, pasta + NomeCopia(base, 1));
}
