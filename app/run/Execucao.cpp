// The scheduler's side of the main window: the table, the one-second tick, "Compactar agora", and one backup
// run from its question to its archive and its report.
#include "Functions/Functions.h"
#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/SysUtils.h"
#include "run/Agenda.h"
#include "run/MarcaBackup.h"
#include "run/pZipProgress.h"
#include "run/Rodizio.h"
#include "schedule/ArquivoAgendamento.h"
#include "shell/Ambiente.h"
#include "shell/piAutoBack.h"

#include <QAction>
#include <QLabel>

#include <memory>

using plat::TStringList;

TTabelasAgenda TfrmAutoBack::Tabelas() {
    return TTabelasAgenda{ListaHorarios, ListaConfirma.get(), ListaInforma.get(), ListaUltimoBackup.get(),
                          ListaIntervalo.get()};
}

void TfrmAutoBack::fProgramaBack() {
    if (!ListaHorarios || !ListaConfirma) return;
    for (const TFalhaAgendamento& f : MontaTabela(PastaAgendamentos, Tabelas()))
        Msg("Erro.",
            "O agendamento \""_w + f.Arquivo + "\" ficou fora da programação de backup:\r\n"_w + f.Motivo,
            tiErro, {"&OK"}, 1);
}

void TfrmAutoBack::Timer1Timer() {
    const plat::TDateTime agora = plat::Now();
    const std::vector<std::string> minutos = Relogio.MinutosDoTique(agora);
    if (!ListaHorarios || ListaHorarios->Count() == 0) return;
    try {
        EnfileiraDevidos(Tabelas(), minutos, agora, *FilaBackup);
    } catch (const plat::Exception& e) {
        Msg("Erro.", e.Message(), tiErro, {"&OK"}, 1);
        return;
    }
    if (!frmZipProgress && FilaBackup->Count() > 0) {
        const std::string nome = (*FilaBackup)[0];
        fExecutaBackup(nome);
        // Nested ticks only append, so the first entry is still the one that ran.
        FilaBackup->Delete(0);
    }
}

void TfrmAutoBack::tbCompactarClick() {
    const std::string nome = plat::Trim(plat::FromQString(lbArquivo->text()));
    if (nome.empty()) {
        Msg("Aviso.",
            "Não ha arquivo de configuração de backup carregado.\r\n"
            "Crie um novo, ou abra um arquivo de configuração para ser executado."_w,
            tiAviso, {"&OK"}, 1);
        return;
    }
    if (!plat::FileExists(PastaAgendamentos + "\\" + nome + ".VKS")) {
        Msg("Aviso.",
            "O Arquivo de configuração de backup indicado não foi encontrado.\r\n"
            "Clique no botão salvar antes de executar a compactação."_w,
            tiAviso, {"&OK"}, 1);
        return;
    }
    if (FilaBackup->IndexOf(nome + ".VKS") < 0) FilaBackup->Add(nome + ".VKS");
}

void TfrmAutoBack::Progresso1Click() {
    if (!frmZipProgress) return;
    frmZipProgress->show();
    frmZipProgress->raise();
}

namespace {

// The end of every run, however it ends: no progress window, "Progresso" greyed, the normal cursor.
class FimDaExecucao {
public:
    FimDaExecucao(TfrmAutoBack& janela, std::unique_ptr<TfrmZipProgress>& progresso)
        : janela_(janela), progresso_(progresso) {}
    ~FimDaExecucao() {
        janela_.Progresso1->setEnabled(false);
        frmZipProgress = nullptr;
        progresso_.reset();
        plat::Screen()->SetCursor(plat::TCursor::crDefault);
    }

private:
    TfrmAutoBack& janela_;
    std::unique_ptr<TfrmZipProgress>& progresso_;
};

std::string ListaProblemas(const std::vector<plat::TZipProblem>& problemas) {
    std::string texto;
    const std::size_t mostrar = std::min<std::size_t>(problemas.size(), 5);
    for (std::size_t i = 0; i < mostrar; ++i)
        texto += "\r\n  " + problemas[i].FileName + " (" + problemas[i].Reason + ")";
    if (problemas.size() > mostrar) texto += "\r\n  ... e mais " + std::to_string(problemas.size() - mostrar);
    return texto;
}

} // namespace

void TfrmAutoBack::fExecutaBackup(const std::string& nome) {
    if (nome.empty()) return;
    std::unique_ptr<TfrmZipProgress> progresso = std::make_unique<TfrmZipProgress>();
    frmZipProgress = progresso.get();
    FimDaExecucao fim(*this, progresso);
    const std::string base = StrBefore(nome, ".VKS", 1);

    if (ListaConfirma->IndexOf(nome) >= 0 &&
        Msg("Confirmação"_w, "Confirma a execução do backup ?"_w, tiConfirmacao, {"&Sim", "&Não"_w}, 1) == 2)
        return;

    Progresso1->setEnabled(true);
    plat::Screen()->SetCursor(plat::TCursor::crHourGlass);
    const std::string caminho = PastaAgendamentos + "\\" + nome;
    try {
        TStringList linhas;
        linhas.LoadFromFile(caminho);
        const std::string arquivo = LocString(linhas, "Destino:", ":");
        std::string pasta = StrBefore(arquivo, "\\", -1);
        if (pasta.size() == 2 && pasta[1] == ':') pasta += "\\";
        if (!fFolderExists(pasta)) {
            Msg("Erro!!", "O Backup programado não pode ser concluído, pois o destino indicado não existe!"_w,
                tiErro, {"&OK"}, 1);
            return;
        }

        TfrmZipProgress& janela = *frmZipProgress;
        plat::TZipMaster& zip = janela.ZM1;
        for (const std::string& item : ItensArquivos(linhas))
            zip.FSpecArgs.Add(item);
        for (const std::string& item : ItensNaoIncluir(linhas))
            zip.FSpecArgsExcl.Add(item);
        zip.ZipFileName = arquivo;
        // The older copies move only once the new archive is complete and on disk, so a run that fails loses
        // none of them; a count of 1 keeps no copy and the new archive replaces the old in one step.
        zip.ReplaceExisting = CopiasDoAgendamento(linhas) <= 1;
        zip.BeforeRename = [&nome] {
            try {
                fRodizioCopias(nome);
            } catch (const plat::Exception&) {
                // the rotation goes on silently over what it cannot read or move
            }
            return true;
        };
        janela.FileBeingZipped->setText(QStringLiteral("Aguarde..."));
        janela.tfXPForm1->SetBottomText("Compactando arquivos : " + base);
        janela.show();
        janela.repaint();
        zip.Add();
        janela.hide();

        if (janela.Tag == mrCancelado || zip.Cancelled) return;
        if (zip.ErrCode != plat::zeOk) {
            Msg("Erro.",
                "O backup \""_w + base + "\" não foi feito:\r\n"_w + zip.ErrMessage +
                    "\r\nAs cópias anteriores foram mantidas e o backup continua agendado."_w,
                tiErro, {"&OK"}, 1);
            return;
        }

        const plat::TDateTime momento = plat::Now();
        ListaUltimoBackup->SetValue(nome, plat::FormatDateTime("dd/mm/yyyy hh:mm", momento));
        // Read again: the schedule may have been saved in the editor while the archive was written.
        TStringList atual;
        try {
            atual.LoadFromFile(caminho);
        } catch (const plat::Exception&) {
            atual.Assign(linhas);
        }
        TrocaDataBackup(atual, momento);
        try {
            atual.SaveToFile(caminho);
        } catch (const plat::Exception& e) {
            Msg("Erro.",
                "O backup \""_w + base +
                    "\" foi feito, mas a data não pôde ser gravada no agendamento:\r\n"_w + e.Message(),
                tiErro, {"&OK"}, 1);
        }
        try {
            fAtualizaMarcaBackup(nome);
        } catch (const plat::Exception&) {
            // markers are a courtesy to the family's other programs
        }

        if (!zip.LeftOut.empty() || !zip.Changed.empty()) {
            std::string texto = "O backup \""_w + base + "\" foi feito, mas:";
            if (!zip.LeftOut.empty())
                texto += "\r\n" + std::to_string(zip.LeftOut.size()) + " arquivo(s) ficaram de fora:"_w +
                         ListaProblemas(zip.LeftOut);
            if (!zip.Changed.empty())
                texto += "\r\n" + std::to_string(zip.Changed.size()) +
                         " arquivo(s) mudaram durante a cópia:"_w + ListaProblemas(zip.Changed);
            Msg("Aviso.", texto, tiAviso, {"&OK"}, 1);
        }
        if (ListaInforma->IndexOf(nome) >= 0)
            Msg("Confirmação"_w, "Ok. Backup efetuado ?", tiInformacao, {"&OK"}, 1);
    } catch (const plat::Exception& e) {
        Msg("Erro.", "O backup \""_w + base + "\" não foi feito:\r\n"_w + e.Message(), tiErro, {"&OK"}, 1);
    }
}
