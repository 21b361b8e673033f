#include "run/Rodizio.h"

#include "Functions/Functions.h"
#include "platform/Cp1252.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"
#include "platform/zip/ZipCheck.h"
#include "platform/zip/ZipMaster.h"
#include "run/TravaFirebird.h"

#include <QFile>
#include <QSaveFile>

#include <map>
#include <utility>
#include <vector>

std::function<void(int)> GanchoPassoRodizio;

namespace {

using Passo = std::pair<std::string, std::string>; // from, to (names in the archive's folder)

struct Lugar {
    std::string pasta;    // with its trailing "\" (or empty: the current folder)
    std::string base;     // the schedule's base name
    std::string atual;    // the current archive's file name
    std::string diario;   // the journal's file name
    std::string descarte; // where the oldest copy waits to be deleted
};

Lugar LugarDe(const TAgendamento& ag) {
    Lugar l;
    l.base = ag.Nome;
    l.pasta = StrBefore(ag.Destino, l.base + ".ZIP", 1);
    l.atual = l.base + ".ZIP";
    l.diario = l.atual + ".rodizio";
    l.descarte = l.atual + ".descartar";
    return l;
}

void Gancho(int passo) {
    if (GanchoPassoRodizio) GanchoPassoRodizio(passo);
}

// The renames that make room for a new archive, from one listing of the folder.
std::vector<Passo> Plano(const Lugar& l, long long n) {
    std::map<long long, std::string> copias; // number -> name as listed
    for (const plat::TSearchRec& r :
         plat::FindFiles(l.pasta + l.base + ".*.ZIP",
                         plat::faArchive | plat::faReadOnly | plat::faHidden | plat::faSysFile)) {
        const std::string meio = r.Name.substr(std::min(r.Name.size(), l.base.size() + 1));
        if (meio.size() < 6 || meio.size() > 4 + 18) continue;
        const std::string digitos = meio.substr(0, meio.size() - 4);
        if (digitos.find_first_not_of("0123456789") != std::string::npos) continue;
        const long long k = std::stoll(digitos);
        if (k >= 1 && k <= n - 1 && plat::AnsiUpperCase(r.Name) == plat::AnsiUpperCase(NomeCopia(l.base, k)))
            copias[k] = r.Name;
    }
    std::vector<Passo> passos;
    if (auto ultima = copias.find(n - 1); ultima != copias.end())
        passos.emplace_back(ultima->second, l.descarte);
    for (auto it = copias.rbegin(); it != copias.rend(); ++it)
        if (it->first <= n - 2) passos.emplace_back(it->second, NomeCopia(l.base, it->first + 1));
    if (plat::FileExists(l.pasta + l.atual)) passos.emplace_back(l.atual, NomeCopia(l.base, 1));
    return passos;
}

bool Renomeia(const Lugar& l, const Passo& p) {
    return plat::RenameFile(l.pasta + p.first, l.pasta + p.second);
}

void Desfaz(const Lugar& l, const std::vector<Passo>& passos) {
    for (auto it = passos.rbegin(); it != passos.rend(); ++it)
        if (plat::FileExists(l.pasta + it->second) && !plat::FileExists(l.pasta + it->first))
            plat::RenameFile(l.pasta + it->second, l.pasta + it->first);
}

bool GravaDiario(const Lugar& l, const std::vector<Passo>& passos) {
    QSaveFile f(plat::HostQPath(l.pasta + l.diario));
    if (!f.open(QIODevice::WriteOnly)) return false;
    for (const Passo& p : passos) // "|" cannot be part of a Windows name
        f.write(QByteArray::fromStdString(p.first + "|" + p.second + "\n"));
    return f.commit();
}

std::vector<Passo> LeDiario(const Lugar& l) {
    std::vector<Passo> passos;
    QFile f(plat::HostQPath(l.pasta + l.diario));
    if (!f.open(QIODevice::ReadOnly)) return passos;
    for (const QByteArray& linha : f.readAll().split('\n')) {
        const int bar = linha.indexOf('|');
        if (bar > 0) passos.emplace_back(linha.left(bar).toStdString(), linha.mid(bar + 1).toStdString());
    }
    return passos;
}

} // namespace

std::string NomeCopia(const std::string& base, long long numero) {
    std::string n = std::to_string(numero);
    if (n.size() < 2) n.insert(0, 2 - n.size(), '0');
    return base + "." + n + ".ZIP";
}

int CopiasDoAgendamento(const TAgendamento& ag) {
    return fVarToInt(plat::Variant(ag.Copias));
}

void fRodizioCopias(const TAgendamento& ag) {
    const Lugar l = LugarDe(ag);
    const int n = CopiasDoAgendamento(ag);
    if (n <= 1) return;
    for (const Passo& p : Plano(l, n))
        Renomeia(l, p);
    plat::DeleteFile(l.pasta + l.descarte);
}

bool fIniciaRodizio(const TAgendamento& ag, const std::string& temporario) {
    const int n = CopiasDoAgendamento(ag);
    if (n <= 1) return true;
    const Lugar l = LugarDe(ag);
    std::vector<Passo> passos = Plano(l, n);
    passos.emplace_back(plat::ExtractFileName(temporario), l.atual);
    if (!GravaDiario(l, passos)) return false;
    for (std::size_t i = 0; i + 1 < passos.size(); ++i) {
        Gancho(int(i));
        if (!Renomeia(l, passos[i])) {
            Desfaz(l, std::vector<Passo>(passos.begin(), passos.begin() + std::ptrdiff_t(i)));
            plat::DeleteFile(l.pasta + l.diario);
            return false;
        }
    }
    Gancho(int(passos.size()) - 1);
    return true;
}

void fConcluiRodizio(const TAgendamento& ag) {
    const Lugar l = LugarDe(ag);
    if (!plat::FileExists(l.pasta + l.diario)) return;
    Gancho(int(LeDiario(l).size()));
    plat::DeleteFile(l.pasta + l.descarte);
    plat::DeleteFile(l.pasta + l.diario);
}

void fRecuperaRodizio(const TAgendamento& ag) {
    const Lugar l = LugarDe(ag);
    const std::vector<Passo> passos = LeDiario(l);
    if (!passos.empty()) {
        const Passo& final = passos.back();
        const bool novo =
            plat::FileExists(l.pasta + final.first) && plat::ZipIsComplete(l.pasta + final.first);
        if (novo || plat::FileExists(l.pasta + l.atual)) {
            // The new archive is whole (or already in place): the rotation is carried to its end. Each rename
            // is made once: its source is still there and its target not yet taken.
            for (const Passo& p : passos)
                if (plat::FileExists(l.pasta + p.first) && !plat::FileExists(l.pasta + p.second))
                    Renomeia(l, p);
            plat::DeleteFile(l.pasta + l.descarte);
        } else {
            // The new archive never took its place and is gone: every copy goes back where it was.
            Desfaz(l, std::vector<Passo>(passos.begin(), passos.end() - 1));
        }
    }
    plat::DeleteFile(l.pasta + l.diario);
    // Temporary archives of runs that have ended (this run holds the lock, so no other is writing one).
    for (const plat::TSearchRec& r : plat::FindFiles(l.pasta + l.atual + "*.parcial",
                                                     plat::faArchive | plat::faReadOnly | plat::faHidden)) {
        const std::string caminho = l.pasta + r.Name;
        if (!plat::FileExists(l.pasta + l.atual) && plat::ZipIsComplete(caminho))
            plat::RenameFile(caminho, l.pasta + l.atual);
        else
            plat::DeleteFile(caminho);
    }
}

void fRecuperaAgendamentos(const std::string& pastaAgendamentos) {
    for (const plat::TSearchRec& r : plat::FindFiles(pastaAgendamentos + "\\*.VKS", plat::faArchive)) {
        try {
            const TAgendamento ag = LeAgendamento(pastaAgendamentos + "\\" + r.Name);
            if (ag.Destino.empty()) continue;
            TTravaArquivo trava;
            if (trava.Adquirir(ag.Destino)) {
                fRecuperaRodizio(ag);
                fRecuperaTravasFirebird(ag.Destino);
            }
        } catch (const plat::Exception&) {
            // a schedule that cannot be read is named when the table is built
        }
    }
}

bool TTravaArquivo::Adquirir(const std::string& arquivo) {
    auto lock = std::make_unique<QLockFile>(plat::HostQPath(arquivo + ".trava"));
    lock->setStaleLockTime(0); // taken over only when its process has died, never by age
    if (!lock->tryLock(0)) return false;
    lock_ = std::move(lock);
    return true;
}
