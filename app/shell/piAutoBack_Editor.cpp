// The schedule editor of the main window: the window's controls are the record of the schedule being
// edited; the new/change, open and delete dialogs fill them, the save turns them into a schedule file.
#include "FuncObjetos/FuncObjetos.h"
#include "Functions/Functions.h"
#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"
#include "platform/SysUtils.h"
#include "platform/vcl/Forms.h"
#include "schedule/pAbreBack.h"
#include "schedule/pArquivo.h"
#include "schedule/pExclusao.h"
#include "shell/Ambiente.h"
#include "shell/piAutoBack.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

using plat::FromQString;
using plat::ToQString;

namespace {

// A double-click on one of the strip's values changes the schedule.
class TDuploClique : public QObject {
public:
    // The filter is parented to the window, so Qt deletes it with the window, and one instance
    // serves all three strip labels.
    TDuploClique(QObject* parent, std::function<void()> acao) : QObject(parent), acao_(std::move(acao)) {}

protected:
    // Only a double click is consumed: returning true keeps it from the label, while every other
    // event goes on to the base filter untouched.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonDblClick) {
            acao_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> acao_;
};

// The number is passed as text apart from the count, which only picks the suffix: dias 1 with "1"
// gives "1 dia", dias 3 with "3" gives "3 dias".
std::string TextoIntervalo(int dias, const std::string& numero) {
    return numero + (dias == 1 ? " dia" : " dias");
}

} // namespace

// Connects the toolbar buttons and menu actions to the editor's handlers, so each command has both
// a button and a menu entry.
void TfrmAutoBack::LigaEditor() {
    connect(ToolButton1, &QToolButton::clicked, this, &TfrmAutoBack::ToolButton1Click);
    connect(tbAbrir, &QToolButton::clicked, this, &TfrmAutoBack::tbAbrirClick);
    connect(tbExcluir, &QToolButton::clicked, this, &TfrmAutoBack::tbExcluirClick);
    connect(tbSalvar, &QToolButton::clicked, this, &TfrmAutoBack::tbSalvarClick);
    connect(NovoAgendamento1, &QAction::triggered, this, &TfrmAutoBack::Novoagendamento1Click);
    connect(AlterarAgendamento1, &QAction::triggered, this, &TfrmAutoBack::Alteraragendamento1Click);
    connect(ExcluirAgendamento1, &QAction::triggered, this, &TfrmAutoBack::E1Click);
    connect(Salvar1, &QAction::triggered, this, &TfrmAutoBack::Salvar2Click);
    // A double click on the name, interval or type label opens the change dialog (mode 3), the
    // same as lbArquivoDblClick.
    auto* duplo = new TDuploClique(this, [this] { lbArquivoDblClick(); });
    for (QLabel* l : {lbArquivo, lbIntervalo, lbTipoBack})
        l->installEventFilter(duplo);
    PreparaGradesVexonia();
}

// Every control is emptied before the dialog opens, so a cancelled new schedule leaves nothing of
// the one shown before.
void TfrmAutoBack::Novoagendamento1Click() {
    fCfgTela("Inicial");
    lbArquivo->clear();
    lbIntervalo->clear();
    lbTipoBack->clear();
    cbHorarios->clear();
    cbHorarios->setEditText(QString());
    edDestino->clear();
    cbConfirma->setChecked(false);
    cbInformaFim->setChecked(false);
    neCopias->SetText("");
    fLimpa_ListView(LVArqs);
    fAbreArquivo(2);
}

void TfrmAutoBack::fAbreArquivo(std::uint8_t modo) {
    // With no schedule shown there is nothing to change, so mode 3 returns without opening the
    // dialog.
    if (modo == 3 && lbArquivo->text().isEmpty()) return;
    TfrmArquivo dlg(this);
    CentralizaNaTela(&dlg);
    dlg.edNome->clear();
    dlg.tfXPForm1->SetBottomText("Novo arquivo");
    if (modo == 3) {
        dlg.tfXPForm1->SetBottomText("Alteração de arquivo"_w);
        dlg.edNome->setText(lbArquivo->text());
        // The type of an existing schedule cannot be changed.
        dlg.gbTipo->setEnabled(false);
        if (lbTipoBack->text() == QStringLiteral("Vexonia"))
            dlg.rbVexonia->setChecked(true);
        else
            dlg.rbGenerico->setChecked(true);
        // The interval label is read back as a number: "3 dias" keeps only its digits, "3", which
        // becomes 3.
        dlg.seDias->setValue(fVarToInt(plat::Variant(OnlyDigits(FromQString(lbIntervalo->text())))));
        fLimpaStringGrid(dlg.SGHorarios, 0, 0);
        // The dialog's grid has ten rows, so only the first ten times of the combo are copied into
        // it.
        dlg.SGHorarios->SetRowCount(10);
        for (int i = 0; i < cbHorarios->count() && i < 10; ++i)
            dlg.SGHorarios->SetCells(0, i, FromQString(cbHorarios->itemText(i)));
    }
    dlg.exec();
    // On confirmation the strip is rewritten from the dialog: the combo gets one item per grid row
    // and the first is selected.
    if (dlg.Tag == mrConfirmado) {
        lbArquivo->setText(dlg.edNome->text());
        DiasIntervalo = dlg.seDias->value();
        lbIntervalo->setText(ToQString(TextoIntervalo(DiasIntervalo, FromQString(dlg.seDias->text()))));
        cbHorarios->clear();
        for (int r = 0; r < dlg.SGHorarios->RowCount(); ++r)
            cbHorarios->addItem(ToQString(dlg.SGHorarios->Cells(0, r)));
        cbHorarios->setCurrentIndex(0);
        // The type comes from the radio button; fCfgTela then sets the source area up for that
        // type.
        const std::string tipo = dlg.rbVexonia->isChecked() ? "Vexonia" : "Genérico"_w;
        lbTipoBack->setText(ToQString(tipo));
        fCfgTela(tipo);
    } else if (modo == 2) {
        lbArquivo->clear();
        lbIntervalo->clear();
        lbTipoBack->clear();
        cbHorarios->clear();
    }
}

// Lists the schedule folder's files in the dialog and, on confirmation, reads the chosen one as
// its name plus ".VKS".
void TfrmAutoBack::fAbreAgendamento() {
    TfrmAbreBack dlg(this);
    fListaAgendamentos(dlg.lbArqs, PastaAgendamentos);
    CentralizaNaTela(&dlg);
    dlg.exec();
    if (dlg.Tag != mrConfirmado) return;
    const std::string nome = dlg.lbArqs->Items(dlg.lbArqs->ItemIndex());
    TAgendamento ag;
    try {
        ag = LeAgendamento(PastaAgendamentos + "\\" + nome + ".VKS");
    } catch (const plat::Exception& e) {
        // The file went away (or became unreadable) after the list was made: the window stays as it was.
        Msg("Erro.", e.Message(), tiErro, {"&OK"}, 1);
        return;
    }
    // The name shown is the one picked from the list.
    ag.Nome = nome;
    MostraAgendamento(ag);
}

// Fills the strip from the schedule, then either the generic list view or the ticks of the
// "Vexonia" grids, according to the trimmed type.
void TfrmAutoBack::MostraAgendamento(const TAgendamento& ag) {
    lbArquivo->setText(ToQString(ag.Nome));
    DiasIntervalo = ag.DiasIntervalo;
    lbIntervalo->setText(ToQString(TextoIntervalo(DiasIntervalo, std::to_string(DiasIntervalo))));
    const std::string tipo = plat::Trim(ag.Tipo);
    lbTipoBack->setText(ToQString(tipo));
    fCfgTela(tipo);
    cbHorarios->clear();
    cbHorarios->setEditText(QString());
    for (const std::string& h : ag.HorariosEditor)
        cbHorarios->addItem(ToQString(h));
    cbHorarios->setCurrentIndex(0);
    edDestino->setText(ToQString(ag.PastaDestino));
    neCopias->SetText(plat::Trim(ag.Copias));
    cbConfirma->setChecked(ag.Confirma);
    cbInformaFim->setChecked(ag.Informa);
    if (tipo != "Vexonia") {
        fLimpa_ListView(LVArqs);
        // Each path is split at its last backslash: "C:\Dados\a.txt" gives the caption "C:\Dados",
        // the name "a.txt" and the action; a path without a backslash gets an empty caption and
        // the whole text as its name.
        auto linha = [this](const std::string& item, const std::string& acao) {
            const std::size_t barra = item.rfind('\\');
            plat::TListItem* li = LVArqs->AddItem();
            li->SetCaption(barra == std::string::npos ? std::string() : item.substr(0, barra));
            li->AddSubItem(barra == std::string::npos ? item : item.substr(barra + 1));
            li->AddSubItem(acao);
        };
        for (const std::string& item : ag.Arquivos)
            linha(item, "Incluir");
        for (const std::string& item : ag.NaoIncluir)
            linha(item, "Não incluir"_w);
        return;
    }
    // For "Vexonia" each stored file lies under this root; the folder right after it names the
    // company's administrator, e.g. root + "A1\E1.FDB" yields "A1".
    const std::string raiz = PastaDados + "\\Administradoras\\";
    plat::TStringList administradoras;
    for (const std::string& item : ag.Arquivos) {
        const std::string adm = StrBefore(StrAfter(item, raiz) + "\\", "\\", 1);
        if (!adm.empty() && administradoras.IndexOf(adm) < 0) administradoras.Add(adm);
    }
    // Administrators found in the file are ticked "T" and the rest "F"; each ticked row is
    // selected and fListaEmpresas is called, which reloads the companies grid for that row.
    for (int r = SGAdmin->FixedRows(); r < SGAdmin->RowCount(); ++r) {
        const std::string adm = SGAdmin->Cells(0, r);
        if (!adm.empty() && administradoras.IndexOf(adm) >= 0) {
            SGAdmin->SetRow(r);
            SGAdmin->SetCells(1, r, "T");
            fListaEmpresas();
        } else {
            SGAdmin->SetCells(1, r, "F");
        }
    }
    // A company is ticked when its rebuilt path, root\administrator\company.FDB, matches a stored
    // path, ignoring case.
    for (int r = SGEmpresas->FixedRows(); r < SGEmpresas->RowCount(); ++r) {
        const std::string caminho = raiz + SGEmpresas->Cells(0, r) + "\\" + SGEmpresas->Cells(1, r) + ".FDB";
        const bool noArquivo = std::any_of(ag.Arquivos.begin(), ag.Arquivos.end(), [&](const std::string& l) {
            return plat::AnsiSameText(l, caminho);
        });
        SGEmpresas->SetCells(2, r, noArquivo ? "T" : "F");
    }
}

// Builds the schedule back from the controls, the reverse of MostraAgendamento: the times are
// every combo item, and the file list depends on the type.
TAgendamento TfrmAutoBack::AgendamentoDaTela() const {
    TAgendamento ag;
    ag.Nome = FromQString(lbArquivo->text());
    for (int i = 0; i < cbHorarios->count(); ++i)
        ag.Horarios.push_back(FromQString(cbHorarios->itemText(i)));
    ag.Tipo = FromQString(lbTipoBack->text());
    ag.DiasIntervalo = DiasIntervalo;
    ag.PastaDestino = FromQString(edDestino->text());
    ag.Copias = neCopias->Text();
    ag.Confirma = cbConfirma->isChecked();
    ag.Informa = cbInformaFim->isChecked();
    // For "Vexonia" only the companies ticked "T" are saved, each as its full .FDB path under the
    // administrators' folder.
    if (ag.Tipo == "Vexonia") {
        for (int r = SGEmpresas->FixedRows(); r < SGEmpresas->RowCount(); ++r)
            if (SGEmpresas->Cells(2, r) == "T")
                ag.Arquivos.push_back(PastaDados + "\\Administradoras\\" + SGEmpresas->Cells(0, r) + "\\" +
                                      SGEmpresas->Cells(1, r) + ".FDB");
    } else {
        // For the generic type each row is joined back as caption, backslash and name; a row whose
        // action is "Incluir" goes to the included files and any other row to the excluded ones.
        for (int i = 0; i < LVArqs->Count(); ++i) {
            const plat::TListItem* li = LVArqs->Item(i);
            const std::vector<std::string> sub = li->SubItems();
            const std::string item = li->Caption() + "\\" + (sub.empty() ? std::string() : sub[0]);
            (sub.size() > 1 && sub[1] == "Incluir" ? ag.Arquivos : ag.NaoIncluir).push_back(item);
        }
    }
    return ag;
}

// Checks the name, writes the file stamped with the current time, then reloads the scheduler so
// the saved schedule takes effect; a failed write returns before the reload and before the
// confirmation.
void TfrmAutoBack::tbSalvarClick() {
    const std::string nome = FromQString(lbArquivo->text());
    if (nome.empty()) {
        Msg("Erro.", "Defina o nome do arquivo", tiErro, {"&OK"}, 1);
        return;
    }
    // The name becomes a file name: one that would leave the schedule folder or name a device is refused
    // before anything is written.
    if (const std::string motivo = MotivoNomeInvalido(nome); !motivo.empty()) {
        Msg("Erro.", motivo, tiErro, {"&OK"}, 1);
        return;
    }
    try {
        GravaAgendamento(PastaAgendamentos, AgendamentoDaTela(), plat::Now());
    } catch (const plat::Exception& e) {
        Msg("Erro.", e.Message(), tiErro, {"&OK"}, 1);
        return;
    }
    fProgramaBack();
    plat::ShowMessage("Ok. Gravação das configurações efetuada."_w);
}

// The dialog works on the schedule folder itself; the schedule shown in the window is left as it
// is.
void TfrmAutoBack::fExcluiAgendamento() {
    TfrmExclui dlg(PastaAgendamentos, this);
    CentralizaNaTela(&dlg);
    dlg.exec();
}
