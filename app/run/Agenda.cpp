#include "run/Agenda.h"

#include "Functions/Functions.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"
#include "schedule/ArquivoAgendamento.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

std::int64_t SegundosDe(plat::TDateTime dt) {
    return std::llround(dt * plat::MSecsPerDay) / 1000;
}

std::vector<TFalhaAgendamento> MontaTabela(const std::string& pasta, const TTabelasAgenda& t) {
    std::vector<TFalhaAgendamento> falhas;
    t.Horarios->Clear();
    t.Confirma->Clear();
    t.Informa->Clear();
    t.UltimoBackup->Clear();
    t.Intervalo->Clear();
    std::unique_ptr<plat::TStringList> arquivos(
        fFilesListSorted(pasta + "\\*.VKS", true, plat::faArchive, "A"));
    for (int f = 0; f < arquivos->Count(); ++f) {
        const std::string nome = plat::ExtractFileName((*arquivos)[f]);
        TAgendamento ag;
        try {
            ag = LeAgendamento((*arquivos)[f]);
        } catch (const plat::Exception& e) {
            falhas.push_back({nome, e.Message()});
            continue;
        }
        if (!ag.Posicional) {
            falhas.push_back({nome, "faltam as linhas de parâmetros (Tipo, Intervalo e Dt. Backup)"_w});
            continue;
        }
        if (ag.Confirma) t.Confirma->Add(nome);
        if (ag.Informa) t.Informa->Add(nome);
        t.UltimoBackup->SetValue(nome, ag.DtBackup.empty() ? "01/01/1990" : ag.DtBackup);
        t.Intervalo->SetValue(nome, ag.Intervalo.empty() ? "1" : ag.Intervalo);
        for (const std::string& h : ag.Horarios)
            t.Horarios->Add(h + "=" + nome);
    }
    return falhas;
}

std::vector<std::string> TRelogioAgenda::MinutosDoTique(plat::TDateTime agora) {
    const std::int64_t s = SegundosDe(agora);
    std::int64_t desde = (primeiro_ || s - anterior_ > 60 || s <= anterior_) ? s - 1 : anterior_;
    if (!primeiro_) desde = std::max(desde, maisAlto_);
    std::vector<std::string> minutos;
    for (std::int64_t seg = desde + 1; seg <= s; ++seg) {
        if (seg % 60 != 0) continue;
        const std::int64_t doDia = ((seg % 86400) + 86400) % 86400;
        char texto[9];
        std::snprintf(texto, sizeof texto, "%02d:%02d:00", int(doDia / 3600), int(doDia / 60 % 60));
        minutos.emplace_back(texto);
    }
    anterior_ = s;
    maisAlto_ = primeiro_ ? s : std::max(maisAlto_, s);
    primeiro_ = false;
    return minutos;
}

void EnfileiraDevidos(const TTabelasAgenda& t, const std::vector<std::string>& minutos, plat::TDateTime agora,
                      plat::TStringList& fila) {
    if (minutos.empty()) return;
    const plat::TDateTime hoje = std::trunc(agora);
    for (int i = 0; i < t.Horarios->Count(); ++i) {
        const std::string& entrada = (*t.Horarios)[i];
        // The first five characters against "hh:nn" of each minute start, with no text built per entry.
        if (entrada.size() < 5) continue;
        bool casa = false;
        for (const std::string& m : minutos)
            casa = casa || std::memcmp(entrada.data(), m.data(), 5) == 0;
        if (!casa) continue;
        const std::string nome = StrAfter(entrada, "=");
        const std::string ultimo = t.UltimoBackup->Values(nome);
        plat::TDateTime devido = plat::StrToDateTime(ultimo);
        if (hoje > plat::StrToDate(ultimo.substr(0, 10)))
            devido += fVarToInt(plat::Variant(t.Intervalo->Values(nome)));
        // Whole seconds on both sides: a backup recorded at 08:00 is due again at the tick of 08:00:00.
        if (SegundosDe(agora) >= SegundosDe(devido)) fila.Add(nome);
    }
}

std::string fTiqueAgenda(const TTabelasAgenda& t, TRelogioAgenda& relogio, plat::TDateTime agora,
                         plat::TStringList& fila, bool& emExecucao,
                         const std::function<void(const std::string&)>& executa) {
    // The minutes are taken even while the table is empty, so that no later tick looks back over them.
    const std::vector<std::string> minutos = relogio.MinutosDoTique(agora);
    if (!t.Horarios || t.Horarios->Count() == 0) return {};
    try {
        EnfileiraDevidos(t, minutos, agora, fila);
    } catch (const plat::Exception& e) {
        return e.Message();
    }
    if (emExecucao || fila.Count() == 0) return {};
    const std::string nome = fila[0];
    struct Marca {
        bool& b;
        ~Marca() { b = false; }
    } marca{emExecucao};
    emExecucao = true;
    executa(nome);
    // Nested ticks only append, so the first entry is still the one that ran.
    fila.Delete(0);
    return {};
}
