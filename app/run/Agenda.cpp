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
        // The name as listed after the folder: a host name may hold "\\" and other characters that a Windows
        // name cannot, and would then run under a name that is not its own.
        const std::string& caminho = (*arquivos)[f];
        const std::string nome = caminho.size() > pasta.size() + 1 ? caminho.substr(pasta.size() + 1)
                                                                   : plat::ExtractFileName(caminho);
        if (nome.find_first_of(":\\*?\"<>|") != std::string::npos) {
            falhas.push_back({nome, "o nome do arquivo tem um caractere que um nome do Windows não admite "_w
                                    "(: \\ * ? \" < > |)"});
            continue;
        }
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
        // A date the tick could not read would stop every schedule due with it: the file is named now, once.
        const std::string ultimo = ag.DtBackup.empty() ? "01/01/1990" : ag.DtBackup;
        try {
            plat::StrToDateTime(ultimo);
            plat::StrToDate(ultimo.substr(0, 10));
        } catch (const plat::Exception&) {
            falhas.push_back({nome, "o valor de \"Dt. Backup:\" não é uma data: \""_w + ultimo + "\""});
            continue;
        }
        if (ag.Confirma) t.Confirma->Add(nome);
        if (ag.Informa) t.Informa->Add(nome);
        t.UltimoBackup->SetValue(nome, ultimo);
        t.Intervalo->SetValue(nome, ag.Intervalo.empty() ? "1" : ag.Intervalo);
        for (const std::string& h : ag.Horarios)
            t.Horarios->Add(h + "=" + nome);
    }
    return falhas;
}

std::vector<std::string> TRelogioAgenda::MinutosDoTique(plat::TDateTime agora) {
    const std::int64_t s = SegundosDe(agora);
    if (s < anterior_ - 2) primeiro_ = true; // set back, not a waver: start again from here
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
        if (fila.IndexOf(nome) >= 0) continue; // waiting or running: a second run would only push copies out
        const std::string ultimo = t.UltimoBackup->Values(nome);
        plat::TDateTime devido = plat::StrToDateTime(ultimo);
        if (hoje > plat::StrToDate(ultimo.substr(0, 10)))
            devido += fVarToInt(plat::Variant(t.Intervalo->Values(nome)));
        // Whole seconds on both sides: a backup recorded at 08:00 is due again at the tick of 08:00:00.
        if (SegundosDe(agora) < SegundosDe(devido)) continue;
        fila.Add(nome);
        if (t.Enfileirado) {
            // The minute it was due at: today's, or yesterday's for a late tick just past midnight.
            plat::TDateTime minuto = hoje + plat::StrToTime(entrada.substr(0, 5));
            if (minuto > agora) minuto -= 1;
            t.Enfileirado->SetValue(nome, plat::FormatDateTime("dd/mm/yyyy hh:mm", minuto));
        }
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
    if (t.Enfileirado && fila.IndexOf(nome) < 0) {
        const int i = t.Enfileirado->IndexOfName(nome);
        if (i >= 0) t.Enfileirado->Delete(i);
    }
    return {};
}

std::optional<plat::TDateTime> ProximoDevido(const std::vector<std::string>& horarios,
                                             const std::string& ultimo, const std::string& intervalo,
                                             plat::TDateTime agora) {
    std::vector<plat::TDateTime> doDia;
    for (const std::string& h : horarios)
        if (HorarioValido(h)) doDia.push_back(plat::StrToTime(h.substr(0, 5)));
    if (doDia.empty()) return std::nullopt;
    std::sort(doDia.begin(), doDia.end());
    const std::string data = ultimo.empty() ? "01/01/1990" : ultimo;
    const plat::TDateTime feito = plat::StrToDateTime(data);
    const plat::TDateTime diaFeito = plat::StrToDate(data.substr(0, 10));
    const int dias = fVarToInt(plat::Variant(intervalo.empty() ? std::string("1") : intervalo));
    const plat::TDateTime hoje = std::trunc(agora);
    const std::int64_t minutoAtual = SegundosDe(agora) / 60 * 60;
    // Past the interval every time of the day is due, so the search ends within the interval and a day.
    for (int d = 0; d <= std::max(dias, 0) + 2; ++d) {
        const plat::TDateTime dia = hoje + d;
        const plat::TDateTime devido = dia > diaFeito ? feito + dias : feito;
        for (plat::TDateTime h : doDia) {
            const plat::TDateTime momento = dia + h;
            if (SegundosDe(momento) < minutoAtual) continue;
            if (SegundosDe(momento) >= SegundosDe(devido)) return momento;
        }
    }
    return std::nullopt;
}
