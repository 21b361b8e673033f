/*
 * Builds the tray tip and the stale-schedule notice as plain text within a byte limit. NomeNaDica
 * shortens every schedule name shown. TextoUltimoBackup words a run of this session, and
 * TextoUltimoHistorico words a history record, into the same "name outcome em moment" line.
 * MontaDica joins the title with the last-run, next-run and stale lines and drops content until it
 * fits. AvisoAtrasados adds one line per stale schedule until the next would overflow.
 */
#include "run/DicaBandeja.h"

#include "platform/Cp1252.h"
#include "platform/SysUtils.h"
#include "run/Historico.h"

namespace {

constexpr std::size_t kNome = 20;

std::string Momento(plat::TDateTime dt) {
    return plat::FormatDateTime("dd/mm/yyyy hh:mm", dt);
}

std::string Juntas(const std::vector<std::string>& linhas) {
    std::string texto;
    for (const std::string& l : linhas) {
        // An absent part leaves no blank line, so the tip never starts or ends with "\n".
        if (l.empty()) continue;
        if (!texto.empty()) texto += "\n";
        texto += l;
    }
    return texto;
}

} // namespace

std::string NomeNaDica(const std::string& nome) {
    std::string n = nome;
    // The size check leaves a name that is only ".VKS" whole.
    if (n.size() > 4 && plat::SameText(n.substr(n.size() - 4), ".VKS")) n.resize(n.size() - 4);
    // Lengths are bytes: a 25-byte name keeps its first 19 bytes, followed by the ellipsis.
    if (n.size() > kNome) n = n.substr(0, kNome - 1) + "…"_w;
    return n;
}

std::string TextoUltimoBackup(const std::string& nome, const TResultadoBackup& r, plat::TDateTime fim) {
    std::string desfecho;
    switch (r.Desfecho) {
    case TDesfecho::Feito:
        desfecho = r.LeftOut.empty() ? "ok" : "ok, com arquivos de fora";
        break;
    case TDesfecho::Recusado:
        desfecho = "recusado";
        break;
    case TDesfecho::Falhou:
        desfecho = "falhou";
        break;
    case TDesfecho::Cancelado:
        desfecho = "cancelado";
        break;
    case TDesfecho::EmUso: // another process was writing the archive
        desfecho = "ocupado";
        break;
    }
    return NomeNaDica(nome) + " " + desfecho + " em " + Momento(fim);
}

std::string TextoUltimoHistorico(const TRegistroHistorico& r) {
    // The history's words, as the tip words a run of this session.
    std::string desfecho = r.Desfecho;
    if (desfecho == DesfechoSucesso)
        desfecho = "ok";
    else if (desfecho == DesfechoParcial)
        desfecho = "ok, com arquivos de fora";
    // "yyyy-mm-dd hh:nn:ss" read back as the tip shows a moment; a field that is not one stays out.
    const std::string& f = r.Fim;
    std::string quando;
    // Only the separators are checked. "2026-12-15 08:00:00" becomes " em 15/12/2026 08:00", and a
    // shorter or differently shaped field adds no moment.
    if (f.size() >= 16 && f[4] == '-' && f[7] == '-' && f[10] == ' ' && f[13] == ':')
        quando =
            " em " + f.substr(8, 2) + "/" + f.substr(5, 2) + "/" + f.substr(0, 4) + " " + f.substr(11, 5);
    return NomeNaDica(r.Agendamento) + " " + desfecho + quando;
}

std::string MontaDica(const std::string& titulo, const std::string& ultimoBackup,
                      const std::optional<TProximaExecucao>& proxima, const std::vector<TAtrasado>& atrasados,
                      std::size_t limite) {
    std::string ultimo = ultimoBackup.empty() ? "" : "Último backup: "_w + ultimoBackup;
    std::string proximo =
        proxima ? "Próximo: "_w + NomeNaDica(proxima->Nome) + " às "_w + Momento(proxima->Momento) : "";
    std::string atraso;
    if (!atrasados.empty()) {
        atraso = atrasados.size() == 1 ? "Atrasado: " : "Atrasados: ";
        for (std::size_t i = 0; i < atrasados.size(); ++i)
            atraso += (i ? ", " : "") + NomeNaDica(atrasados[i].Nome);
    }
    std::string dica = Juntas({titulo, ultimo, proximo, atraso});
    // The count replaces the names only when there are two or more. A single stale name stays
    // until the loop below drops its line.
    if (dica.size() > limite && atrasados.size() > 1) {
        atraso = "Atrasados: " + std::to_string(atrasados.size()) + " agendamentos";
        dica = Juntas({titulo, ultimo, proximo, atraso});
    }
    // Lines are dropped in this order: last run, next run, stale. The loop stops as soon as the
    // text fits.
    for (std::string* linha : {&ultimo, &proximo, &atraso}) {
        if (dica.size() <= limite) break;
        linha->clear();
        dica = Juntas({titulo, ultimo, proximo, atraso});
    }
    // Once all three lines are gone, the text is the title alone, so this cut can only shorten the
    // title.
    return dica.substr(0, limite);
}

TAvisoBandeja AvisoAtrasados(const std::vector<TAtrasado>& atrasados, std::size_t limite) {
    TAvisoBandeja aviso;
    aviso.Titulo = atrasados.size() == 1 ? "Backup atrasado" : "Backups atrasados";
    for (std::size_t i = 0; i < atrasados.size(); ++i) {
        const std::string linha = "\"" + NomeNaDica(atrasados[i].Nome) + "\": último backup em "_w +
                                  Momento(atrasados[i].UltimoBackup);
        // The current line is counted too: at i = 2 of 5 schedules this reads "e mais 3".
        const std::string resto = "e mais " + std::to_string(atrasados.size() - i);
        // The last line that fits names how many more there are, when not all do.
        const bool cabe =
            aviso.Texto.size() + 1 + linha.size() + (i + 1 < atrasados.size() ? 1 + resto.size() : 0) <=
            limite;
        if (!cabe) {
            aviso.Texto += (aviso.Texto.empty() ? "" : "\n") + resto;
            break;
        }
        aviso.Texto += (aviso.Texto.empty() ? "" : "\n") + linha;
    }
    return aviso;
}
