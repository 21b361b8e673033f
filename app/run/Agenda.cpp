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

namespace {

constexpr std::int64_t kDia = 86400;

// A schedule's last backup and the threshold of its due rule, in whole seconds.
struct TUltimo {
    std::int64_t Momento = 0; // the last backup
    std::int64_t Dia = 0;     // its day
    std::int64_t Limite = 0;  // the last backup plus the interval: the threshold on any later day
};

// Raises plat::EConvertError for a last backup that is not a date.
TUltimo LeUltimo(const TTabelasAgenda& t, const std::string& nome) {
    const std::string ultimo = t.UltimoBackup->Values(nome);
    TUltimo u;
    u.Momento = SegundosDe(plat::StrToDateTime(ultimo));
    u.Dia = SegundosDe(plat::StrToDate(ultimo.substr(0, 10))) / kDia;
    u.Limite = u.Momento + std::int64_t(fVarToInt(plat::Variant(t.Intervalo->Values(nome)))) * kDia;
    return u;
}

// The tick's due rule at a moment: on the day of the last backup (or before) the last backup itself, on any
// later day the last backup plus the interval.
bool Devido(const TUltimo& u, std::int64_t momento) {
    return momento >= (momento / kDia > u.Dia ? u.Limite : u.Momento);
}

plat::TDateTime DeSegundos(std::int64_t s) {
    return plat::TDateTime(s) / double(kDia);
}

} // namespace

int MinutoDaEntrada(const std::string& e) {
    auto digito = [&](std::size_t i) { return e[i] >= '0' && e[i] <= '9'; };
    if (e.size() < 5 || e[2] != ':' || !digito(0) || !digito(1) || !digito(3) || !digito(4)) return -1;
    const int h = (e[0] - '0') * 10 + (e[1] - '0'), m = (e[3] - '0') * 10 + (e[4] - '0');
    return h < 24 && m < 60 ? h * 60 + m : -1;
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
    salto_ = (!primeiro_ && s - anterior_ > 60) ? std::max(anterior_, maisAlto_) : -1;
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

std::optional<plat::TDateTime> TRelogioAgenda::SaltoParaFrente() const {
    if (salto_ < 0) return std::nullopt;
    return DeSegundos(salto_);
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
                         const std::function<void(const std::string&)>& executa, bool recuperaPerdidos) {
    // The minutes are taken even while the table is empty, so that no later tick looks back over them.
    const std::vector<std::string> minutos = relogio.MinutosDoTique(agora);
    if (!t.Horarios || t.Horarios->Count() == 0) return {};
    try {
        if (recuperaPerdidos)
            if (const auto desde = relogio.SaltoParaFrente()) EnfileiraPerdidos(t, *desde, agora, fila);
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

std::vector<std::string> EnfileiraPerdidos(const TTabelasAgenda& t, plat::TDateTime desde,
                                           plat::TDateTime agora, plat::TStringList& fila) {
    std::vector<std::string> enfileirados;
    if (!t.Horarios) return enfileirados;
    const std::int64_t apos = SegundosDe(desde), ate = SegundosDe(agora), hoje = ate / kDia;
    struct Perda {
        std::string Nome;
        std::int64_t Ultimo = -1; // the latest of its missed times
        bool Devido = false;
    };
    std::vector<Perda> perdas;
    for (int i = 0; i < t.Horarios->Count(); ++i) {
        const std::string& entrada = (*t.Horarios)[i];
        const int minuto = MinutoDaEntrada(entrada);
        if (minuto < 0) continue;
        const std::string nome = StrAfter(entrada, "=");
        if (fila.IndexOf(nome) >= 0) continue;
        TUltimo u;
        try {
            u = LeUltimo(t, nome);
        } catch (const plat::Exception&) {
            continue;
        }
        auto p = std::find_if(perdas.begin(), perdas.end(), [&](const Perda& x) { return x.Nome == nome; });
        if (p == perdas.end()) p = perdas.insert(perdas.end(), Perda{nome});
        // Only times after the last backup count: a run records its own minute, which is not missed.
        const std::int64_t inicio = std::max(apos, u.Momento);
        // The days after the last backup's share one threshold, so of them the latest time decides; the day
        // of the last backup has its own.
        for (const std::int64_t dia : {u.Dia, hoje - 1, hoje}) {
            const std::int64_t momento = dia * kDia + minuto * 60;
            if (momento <= inicio || momento > ate) continue;
            p->Ultimo = std::max(p->Ultimo, momento);
            p->Devido = p->Devido || Devido(u, momento);
        }
    }
    for (const Perda& p : perdas) {
        if (!p.Devido) continue;
        fila.Add(p.Nome);
        if (t.Enfileirado)
            t.Enfileirado->SetValue(p.Nome, plat::FormatDateTime("dd/mm/yyyy hh:mm", DeSegundos(p.Ultimo)));
        enfileirados.push_back(p.Nome);
    }
    return enfileirados;
}

std::optional<TProximaExecucao> ProximaExecucao(const TTabelasAgenda& t, plat::TDateTime agora) {
    std::optional<TProximaExecucao> proxima;
    if (!t.Horarios) return proxima;
    const std::int64_t depois = SegundosDe(agora) + 1;
    std::int64_t melhor = 0;
    for (int i = 0; i < t.Horarios->Count(); ++i) {
        const std::string& entrada = (*t.Horarios)[i];
        const int minuto = MinutoDaEntrada(entrada);
        if (minuto < 0) continue;
        const std::string nome = StrAfter(entrada, "=");
        TUltimo u;
        try {
            u = LeUltimo(t, nome);
        } catch (const plat::Exception&) {
            continue;
        }
        // This time of day at or after a moment.
        auto aPartirDe = [&](std::int64_t s) {
            std::int64_t m = s / kDia * kDia + minuto * 60;
            return m < s ? m + kDia : m;
        };
        // Due on the day of the last backup from the last backup on; on later days from the threshold on.
        std::int64_t momento = aPartirDe(std::max({depois, u.Limite, (u.Dia + 1) * kDia}));
        const std::int64_t mesmoDia = aPartirDe(std::max(depois, u.Momento));
        if (mesmoDia / kDia <= u.Dia) momento = std::min(momento, mesmoDia);
        if (!proxima || momento < melhor) {
            melhor = momento;
            proxima = TProximaExecucao{nome, DeSegundos(momento)};
        }
    }
    return proxima;
}

std::vector<TAtrasado> AgendamentosAtrasados(const TTabelasAgenda& t, plat::TDateTime agora) {
    std::vector<TAtrasado> atrasados;
    if (!t.Horarios) return atrasados;
    std::vector<std::string> vistos;
    for (int i = 0; i < t.Horarios->Count(); ++i) {
        const std::string& entrada = (*t.Horarios)[i];
        if (MinutoDaEntrada(entrada) < 0) continue;
        const std::string nome = StrAfter(entrada, "=");
        if (std::find(vistos.begin(), vistos.end(), nome) != vistos.end()) continue;
        vistos.push_back(nome);
        const std::string ultimo = plat::Trim(t.UltimoBackup->Values(nome));
        plat::TDateTime momento = 0;
        if (ultimo.size() <= 10 || !plat::TryStrToDateTime(ultimo, momento)) continue;
        const std::int64_t dias = fVarToInt(plat::Variant(t.Intervalo->Values(nome)));
        if (SegundosDe(agora) > SegundosDe(momento) + (dias + 1) * kDia) atrasados.push_back({nome, momento});
    }
    return atrasados;
}

std::vector<TAtrasado> AvisosDoDia(const std::vector<TAtrasado>& atrasados, plat::TDateTime agora,
                                   plat::TStringList& avisados) {
    std::vector<TAtrasado> novos;
    const std::string hoje = plat::FormatDateTime("dd/mm/yyyy", agora);
    for (const TAtrasado& a : atrasados) {
        if (avisados.Values(a.Nome) == hoje) continue;
        avisados.SetValue(a.Nome, hoje);
        novos.push_back(a);
    }
    return novos;
}
