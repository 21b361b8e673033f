// The schedule editor of the main window, driven as a user drives it under the offscreen platform: the
// new/change, open and delete dialogs answered from timers, the files compared byte for byte, and the grids
// of administrators and companies filled from a data folder.
#include "Dialogs.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "schedule/ArquivoAgendamento.h"
#include "schedule/pAbreBack.h"
#include "schedule/pArquivo.h"
#include "schedule/pExclusao.h"
#include "shell/Ambiente.h"
#include "shell/InstanciaUnica.h"
#include "shell/piAutoBack.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>

using namespace plat;
using testsupport::At;

namespace {

// One message as the test saw it: the window's title and its text. The helpers push one of these
// per answered window, so a test can check afterwards how many messages came up, in what order,
// and what each said.
struct Seen {
    QString title, text;
};

// Runs the action on the next modal window when it is a T; anything else is closed and counts as a failure.
template <class T> void OnDialog(std::function<void(T*)> action, QWidget* except = nullptr) {
    // The handler has to be armed before the click that opens the dialog, because that click
    // returns only once the dialog's modal loop ends. Every test therefore calls OnDialog first
    // and clicks second. The window to skip and the limit of 5000 go to WhenModal unchanged.
    testsupport::WhenModal(
        [action](QWidget* w) {
            // A dialog of another class gives null here. It is closed rather than left open, so
            // one wrong window fails the test instead of blocking it.
            auto* d = dynamic_cast<T*>(w);
            if (!d) {
                ADD_FAILURE() << "unexpected dialog " << w->metaObject()->className();
                w->close();
                return;
            }
            // The action runs inside the dialog's modal loop. Every caller here ends it by
            // clicking tfXPButton1, which confirms, or tfXPButton2, which leaves.
            action(d);
        },
        5000, except);
}

// Answers the next Msg with the button, noting its title and text.
void AnswerMsg(std::vector<Seen>& seen, int button, QWidget* except = nullptr,
               std::function<void()> after = {}) {
    // `seen` is captured by reference. Each caller's vector must therefore still exist when the
    // message appears, which may be some time after this call returns.
    testsupport::WhenModal(
        [&seen, button, after](QWidget* w) {
            // The message window is read through its child names: the label "LbMsg" holds the
            // text, and the buttons are "B1", "B2" and so on by number. A missing label is
            // recorded as "?", so the text check fails visibly.
            auto* text = w->findChild<QLabel*>(QStringLiteral("LbMsg"));
            seen.push_back({w->windowTitle(), text ? text->text() : QStringLiteral("?")});
            // With button 2 the name looked up is "B2". If no button has that number, the window
            // is only closed, so the test can go on and report the text it recorded.
            if (auto* b = w->findChild<QAbstractButton*>(QStringLiteral("B%1").arg(button)))
                b->click();
            else
                w->close();
            // `after` runs once the button is clicked and the window is closing. A caller uses it
            // to arm the handler for a window that the same click leads to next, such as the
            // notice or error that follows a "Sim" in the delete dialog.
            if (after) after();
        },
        5000, except);
}

// Answers the plain message box after a save.
void AnswerShowMessage(std::vector<Seen>& seen) {
    // This covers the save confirmation, a plain QMessageBox. Any other window gives null from
    // qobject_cast, records "?" and is closed, so the byte checks that follow run against whatever
    // was written.
    testsupport::WhenModal([&seen](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        seen.push_back({w->windowTitle(), box ? box->text() : QStringLiteral("?")});
        if (box)
            box->button(QMessageBox::Ok)->click();
        else
            w->close();
    });
}

// Input for the new/change dialog. `vexonia` picks one of the two type radio buttons, `dias` sets
// the interval spin box, and each string of `horas` goes into column 0 of the next row. An empty
// string leaves its row blank.
struct NovoAgendamento {
    std::string nome;
    bool vexonia = false;
    int dias = 1;
    std::vector<std::string> horas; // from the top row
};

// Fills the dialog's fields without confirming it.
void Preenche(TfrmArquivo* d, const NovoAgendamento& n) {
    d->edNome->setText(ToQString(n.nome));
    (n.vexonia ? d->rbVexonia : d->rbGenerico)->setChecked(true);
    d->seDias->setValue(n.dias);
    // Only as many rows as `horas` holds are written. Rows past them keep whatever the dialog put
    // there.
    for (std::size_t i = 0; i < n.horas.size(); ++i)
        d->SGHorarios->SetCells(0, int(i), n.horas[i]);
}

// Each test gets a fresh main window, never shown unless a test shows it, built under a fixed
// clock and a command line holding only the program name.
class Editor : public ::testing::Test {
protected:
    // The clock is fixed before the window is built, so every saved "Dt. Backup" is derived from
    // that same moment.
    void SetUp() override {
        Application()->ClearTerminate();
        Application()->SetTitle("VX Atlas - Backup Atomático "_w);
        // A single argument, the program name, so the window starts as if launched with no
        // options. TearDown removes the override with an empty list.
        OverrideCommandLine({QStringLiteral("Salvora")});
        clock = std::make_unique<testsupport::FixedClock>(At(2005, 5, 10, 10, 0, 0));
        w = std::make_unique<TfrmAutoBack>();
    }
    // Undoes SetUp in reverse order. The window goes before the clock it was built under, then the
    // command line override is dropped, and InstanciaUnica is released last, so each test starts
    // from the same state.
    void TearDown() override {
        w.reset();
        clock.reset();
        OverrideCommandLine({});
        InstanciaUnica()->Liberar();
    }
    // The path of a schedule file, written in Windows form with a backslash and an upper-case
    // ".VKS". For example, "Diario" gives PastaAgendamentos followed by "\Diario.VKS".
    std::string Arquivo(const std::string& nome) { return PastaAgendamentos + "\\" + nome + ".VKS"; }
    QStringList Agendamentos() {
        // Hidden and system entries are listed too, so that any leftover file makes the emptiness
        // checks fail. Folders are not listed, which matters where a test creates a folder named
        // like a schedule.
        return QDir(HostQPath(PastaAgendamentos)).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // New schedule through the toolbar, the dialog filled and confirmed.
    void Novo(const NovoAgendamento& n) {
        // `n` is copied into the lambda because the lambda runs later, inside the dialog's modal
        // loop, after this frame has moved on to the click.
        OnDialog<TfrmArquivo>([n](TfrmArquivo* d) {
            Preenche(d, n);
            d->tfXPButton1->click();
        });
        w->ToolButton1->click();
    }
    // Saves and answers the message box; returns what it said.
    std::vector<Seen> Salva() {
        // Arms the message box handler, then saves. Only the plain box is expected here; a save
        // error comes as another kind of window, which the handler closes with the text recorded
        // as "?".
        std::vector<Seen> seen;
        AnswerShowMessage(seen);
        w->tbSalvar->click();
        return seen;
    }
    // Opens the named schedule through the open dialog.
    void Abre(const std::string& nome) {
        // The exact match keeps, for instance, "Doze" from selecting a longer name. With no match,
        // OK is still clicked with nothing selected.
        OnDialog<TfrmAbreBack>([nome](TfrmAbreBack* d) {
            const auto achados = d->lbArqs->findItems(ToQString(nome), Qt::MatchExactly);
            if (!achados.isEmpty()) d->lbArqs->setCurrentItem(achados.front());
            d->tfXPButton1->click();
        });
        w->tbAbrir->click();
    }
    // Administrators are folders under Administradoras and companies are the files inside them.
    // The content "fdb" is arbitrary and only makes the file exist.
    void Companhia(const std::string& adm, const std::string& arquivo) {
        testsupport::WriteFile(PastaDados + "\\Administradoras\\" + adm + "\\" + arquivo, "fdb");
    }
    // Returns every data row, from the first non-fixed row to the last, with all columns as
    // strings. The fixed header row is left out, so four administrators give four rows such as
    // {"Alfa", "F"}.
    std::vector<std::vector<std::string>> Linhas(const TStringGrid* g) {
        std::vector<std::vector<std::string>> out;
        for (int r = g->FixedRows(); r < g->RowCount(); ++r) {
            std::vector<std::string> linha;
            for (int c = 0; c < g->ColCount(); ++c)
                linha.push_back(g->Cells(c, r));
            out.push_back(linha);
        }
        return out;
    }
    // One row of the sources list: caption is the folder, then the file or pattern, then the
    // action. On save, "Incluir" rows are written as folder\pattern under [Arquivos] and "Não
    // incluir" rows under [Não incluir].
    void AdicionaLinha(const std::string& caminho, const std::string& arquivo, const std::string& acao) {
        TListItem* li = w->LVArqs->AddItem();
        li->SetCaption(caminho);
        li->AddSubItem(arquivo);
        li->AddSubItem(acao);
    }

    // Declared first, so it is destroyed after `clock` and `w`. Members are destroyed in reverse
    // order, so the temporary prefix outlives anything that still writes below it.
    testsupport::TempPrefix prefix;
    std::unique_ptr<testsupport::FixedClock> clock;
    std::unique_ptr<TfrmAutoBack> w;
};

using Rows = std::vector<std::vector<std::string>>;

} // namespace

TEST_F(Editor, NewSchedulesAreSavedByteForByte) {
    Companhia("ADM1", "EMP1.FDB");
    Companhia("ADM1", "EMP2.FDB");
    // The administrators grid is filled now so the Vexonia case can tick ADM1. Its companies are
    // then listed by the click made in that case.
    w->fListaAdministradoras();
    // One new schedule per case. `fontes` adds the sources once the dialog is closed, the next
    // four fields are typed into the window, `intervalo` is the expected label, and `arquivo` is
    // the exact file expected on disk.
    struct Case {
        NovoAgendamento novo;
        std::function<void()> fontes;
        std::string destino, copias;
        bool confirma, informa;
        std::string intervalo;
        std::string arquivo; // the file's bytes
    } cases[] = {
        {{"Diario", false, 1, {"08:00", "18:30"}},
         [this] {
             AdicionaLinha("C:\\Documentos", "Contas.xls", "Incluir");
             AdicionaLinha("C:\\Documentos", "*.tmp", "Não incluir"_w);
         },
         "D:\\Copias",
         "3",
         false,
         true,
         "1 dia",
         "[Horários]\r\n08:00\r\n18:30\r\n\r\n[Parâmetros]\r\nTipo:Genérico\r\nIntervalo:1\r\n"
         "Dt. Backup:09/05/2005\r\nDestino:D:\\Copias\\Diario.ZIP\r\nCópias:3\r\nConfirmação:False\r\n"
         "Informar:True\r\n\r\n[Arquivos]\r\nC:\\Documentos\\Contas.xls\r\n\r\n[Não incluir]\r\n"
         "C:\\Documentos\\*.tmp\r\n"_w},
        // Blanks around the name are kept; an empty list ends the file at its header; a root folder keeps
        // its "\"; a time is written as typed, after its first five characters too.
        {{" Semanal ", false, 7, {"", "07:15 ", "", "23:59"}},
         [] {},
         "E:\\",
         "12",
         true,
         false,
         "7 dias",
         "[Horários]\r\n07:15 \r\n23:59\r\n\r\n[Parâmetros]\r\nTipo:Genérico\r\nIntervalo:7\r\n"
         "Dt. Backup:03/05/2005\r\nDestino:E:\\\\ Semanal .ZIP\r\nCópias:12\r\nConfirmação:True\r\n"
         "Informar:False\r\n\r\n[Arquivos]\r\n"_w},
        {{"Empresas", true, 31, {"12:00"}},
         [this] {
             // Row 1 is ADM1. Its tick in column 1 is set to "T", and SGAdminClick then lists
             // ADM1's two companies, both ticked. Setting EMP1's tick in column 2 to "F" leaves
             // only EMP2 to be written.
             w->SGAdmin->SetRow(1);
             w->SGAdmin->SetCells(1, 1, "T");
             w->SGAdminClick();
             w->SGEmpresas->SetCells(2, 1, "F"); // EMP1 left out
         },
         "C:\\Bkp",
         "",
         false,
         false,
         "31 dias",
         "[Horários]\r\n12:00\r\n\r\n[Parâmetros]\r\nTipo:Vexonia\r\nIntervalo:31\r\n"
         "Dt. Backup:09/04/2005\r\nDestino:C:\\Bkp\\Empresas.ZIP\r\nCópias:\r\nConfirmação:False\r\n"
         "Informar:False\r\n\r\n[Arquivos]\r\nc:\\vxAtlas\\Dados\\Administradoras\\ADM1\\EMP2.FDB\r\n\r\n"
         "[Não incluir]\r\n"_w},
    };
    // All cases reuse the same window. Each Novo must therefore clear what the previous case
    // typed, which the empty neCopias check below also proves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.novo.nome);
        // "Dt. Backup" in each expected file is the fixed clock's day less the interval. An
        // interval of 1 gives the day before, 7 gives a week before, and 31 gives 31 days before.
        Novo(c.novo);
        EXPECT_EQ(FromQString(w->lbArquivo->text()), c.novo.nome);
        // One day is written in the singular, "1 dia"; any other count in the plural, as in "7
        // dias".
        EXPECT_EQ(FromQString(w->lbIntervalo->text()), c.intervalo);
        EXPECT_EQ(w->DiasIntervalo, c.novo.dias);
        // Always ten entries, one per grid row, whatever the number of times typed. Blank rows are
        // kept as empty entries.
        EXPECT_EQ(w->cbHorarios->count(), 10);
        // isVisibleTo is used because the window itself is not shown in this test, so isVisible
        // would be false for both panels.
        EXPECT_EQ(w->pnBackVexo->isVisibleTo(w.get()), c.novo.vexonia);
        EXPECT_EQ(w->pnBackGen->isVisibleTo(w.get()), !c.novo.vexonia);
        EXPECT_EQ(w->neCopias->Text(), "");
        c.fontes();
        w->edDestino->setText(ToQString(c.destino));
        w->neCopias->SetText(c.copias);
        w->cbConfirma->setChecked(c.confirma);
        w->cbInformaFim->setChecked(c.informa);
        // Exactly one window may come up: the success box. A second window would mean an error was
        // shown as well.
        const std::vector<Seen> seen = Salva();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, QString::fromUtf16(u"Ok. Gravação das configurações efetuada."));
        EXPECT_EQ(testsupport::ReadFile(Arquivo(c.novo.nome)), c.arquivo);
    }
    // The save rebuilt the table at once.
    EXPECT_EQ(ListaHorarios->ToVector(),
              (std::vector<std::string>{"07:15 = Semanal .VKS", "23:59= Semanal .VKS", "08:00=Diario.VKS",
                                        "18:30=Diario.VKS", "12:00=Empresas.VKS"}));
    // Saving again the same day writes the same bytes, whatever a run had recorded meanwhile.
    testsupport::WriteFile(Arquivo("Empresas"), "[Parâmetros]\r\nDt. Backup:10/05/2005 08:00\r\n"_w);
    // The window still holds "Empresas", the last case. Its file is overwritten with the bytes
    // first saved, so the run date written in by hand is ignored and "Dt. Backup" again comes from
    // the clock less 31 days.
    Salva();
    EXPECT_EQ(testsupport::ReadFile(Arquivo("Empresas")), cases[2].arquivo);
    // "Compactar agora" queues the schedule saved under a name with blanks.
    w->lbArquivo->setText(QStringLiteral(" Semanal "));
    // The label is set directly to a name with its blanks. The queued entry keeps them and only
    // appends ".VKS".
    w->tbCompactar->click();
    EXPECT_EQ(FilaBackup->ToVector(), std::vector<std::string>{" Semanal .VKS"});
}

TEST_F(Editor, TheDialogRefusesUnusableNamesAndTimes) {
    // One character over the limit. The message the dialog shows names 120.
    const std::string longo(NomeMaximo + 1, 'x');
    struct Case {
        std::string nome, hora, fragmento;
        bool foco; // back in edNome
    } cases[] = {
        {"", "", "Digite o nome do arquivo de agendamento de backup.", true},
        {"   ", "", "Digite o nome do arquivo de agendamento de backup.", true},
        {"..\\Fora", "", "não pode conter os caracteres"_w, true},
        {"a/b", "", "não pode conter os caracteres"_w, true},
        {"x:y", "", "não pode conter os caracteres"_w, true},
        {"que?", "", "não pode conter os caracteres"_w, true},
        {"tab\there", "", "caracteres de controle", true},
        {"CON", "", "reservado pelo Windows", true},
        {" nul ", "", "reservado pelo Windows", true},
        {"Lpt9", "", "reservado pelo Windows", true},
        {"com1.backup", "", "reservado pelo Windows", true},
        {longo, "", "no máximo 120 caracteres"_w, true},
        {"Bom", "25:00", "linha 2 (\"25:00\")"_w, false},
        {"Bom", "8:00", "linha 2", false},
        {"Bom", "12:60", "linha 2", false},
        {"Bom", "ab:cd", "linha 2", false},
    };
    // Every case goes through the same steps: open the dialog, fill a name and a time in the
    // second row, answer the error with button 1, confirm, check that the dialog stayed open and
    // where the focus went, then leave with tfXPButton2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome + "|" + c.hora);
        std::vector<Seen> seen;
        bool abertoDepois = false, focoNoNome = false;
        OnDialog<TfrmArquivo>([&](TfrmArquivo* d) {
            // The first row always holds a valid "08:00", so a bad time can only be the second
            // row. It is reported as "linha 2" because rows are counted from 1.
            Preenche(d, {c.nome, false, 1, {"08:00", c.hora}});
            // `d` is passed as the window to skip. It is itself the active modal window while the
            // error message is awaited.
            AnswerMsg(seen, 1, d);
            d->tfXPButton1->click();
            // Read after the error's loop has ended. The dialog being still visible means the
            // refused input kept it open.
            abertoDepois = d->isVisible();
            // Name errors put the focus back in the name field; time errors leave it elsewhere.
            focoNoNome = d->focusWidget() == d->edNome;
            d->tfXPButton2->click();
        });
        w->ToolButton1->click();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, QStringLiteral("Erro."));
        EXPECT_TRUE(seen[0].text.contains(ToQString(c.fragmento))) << seen[0].text.toStdString();
        EXPECT_TRUE(abertoDepois);
        EXPECT_EQ(focoNoNome, c.foco);
        // Left with "Sair": nothing is shown, nothing is written.
        EXPECT_TRUE(w->lbArquivo->text().isEmpty());
        EXPECT_EQ(w->cbHorarios->count(), 0);
    }
    // Besides the schedule folder, its parent holds no schedule file either, so "..\Fora" did not
    // escape the folder.
    EXPECT_TRUE(Agendamentos().isEmpty());
    EXPECT_TRUE(QDir(HostQPath(PastaAgendamentos + "\\..")).entryList({QStringLiteral("*.VKS")}).isEmpty());

    // The longest name and a time followed by other characters are accepted.
    Novo({std::string(NomeMaximo, 'n'), false, 1, {"23:59 h"}});
    // A name exactly NomeMaximo characters long is shown whole.
    EXPECT_EQ(w->lbArquivo->text().size(), qsizetype(NomeMaximo));
}

// The defaults of a fresh dialog: type choosable, Vexonia ticked, 1 day, and ten rows of height
// 18. The menu entry opens the same dialog as the toolbar button.
TEST_F(Editor, LeftNewScheduleAndSavingWithoutName) {
    OnDialog<TfrmArquivo>([](TfrmArquivo* d) {
        EXPECT_TRUE(d->gbTipo->isEnabled());
        EXPECT_TRUE(d->rbVexonia->isChecked());
        EXPECT_EQ(d->seDias->value(), 1);
        EXPECT_EQ(d->SGHorarios->RowCount(), 10);
        EXPECT_EQ(d->SGHorarios->RowHeights(0), 18);
        d->edNome->setText(QStringLiteral("Esquecido"));
        d->tfXPButton2->click();
    });
    w->Novoagendamento1Click();
    // After "Sair" on a new schedule, the labels and both type panels stay empty and hidden.
    EXPECT_TRUE(w->lbArquivo->text().isEmpty());
    EXPECT_TRUE(w->lbIntervalo->text().isEmpty());
    EXPECT_TRUE(w->lbTipoBack->text().isEmpty());
    EXPECT_FALSE(w->pnBackVexo->isVisibleTo(w.get()));
    EXPECT_FALSE(w->pnBackGen->isVisibleTo(w.get()));
    std::vector<Seen> seen;
    AnswerMsg(seen, 1);
    // A save with no name shown gives an error window, not the plain box, so it is answered as a
    // Msg.
    w->tbSalvar->click();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, QStringLiteral("Erro."));
    EXPECT_EQ(seen[0].text, QStringLiteral("Defina o nome do arquivo"));
    // A change with nothing shown does nothing.
    w->lbArquivoDblClick();
    // No handler was armed for the double-click above, and no file appeared.
    EXPECT_TRUE(Agendamentos().isEmpty());
}

TEST_F(Editor, TimesAreTypedIntoTheGrid) {
    OnDialog<TfrmArquivo>([](TfrmArquivo* d) {
        d->edNome->setText(QStringLiteral("Digitado"));
        // Times are typed into the cells themselves, which must be editable.
        QTableWidget* g = d->SGHorarios;
        EXPECT_TRUE(g->item(0, 0)->flags() & Qt::ItemIsEditable);
        // The cell's editor, whether or not the window has the focus yet.
        auto editor = [g]() -> QWidget* {
            // The visible cell editor, if one is open. Otherwise the keys go to the grid, so they
            // are never lost.
            for (QLineEdit* e : g->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) return e;
            return g;
        };
        g->setCurrentCell(0, 0);
        // Typing "0" opens the cell holding "0", and "830" follows. The four digits "0830" end up
        // shown as "08:30" in the combo.
        QTest::keyClick(g, Qt::Key_0); // typing opens the cell
        QTest::keyClicks(editor(), QStringLiteral("830"));
        QTest::keyClick(editor(), Qt::Key_Return);
        // Row 1 is skipped, so it must come back as an empty entry. Row 2 is opened with F2 and
        // gets "2145", which becomes "21:45".
        g->setCurrentCell(2, 0);
        QTest::keyClick(g, Qt::Key_F2);
        QTest::keyClicks(editor(), QStringLiteral("2145"));
        // OK while the cell is still being typed keeps what was typed.
        d->tfXPButton1->click();
    });
    w->ToolButton1->click();
    // All ten rows reach the combo, including the blank one between the two times.
    ASSERT_EQ(w->cbHorarios->count(), 10);
    EXPECT_EQ(w->cbHorarios->itemText(0), QStringLiteral("08:30"));
    EXPECT_EQ(w->cbHorarios->itemText(1), QString());
    EXPECT_EQ(w->cbHorarios->itemText(2), QStringLiteral("21:45"));
}

TEST_F(Editor, ChangingKeepsTheTypeAndTheFirstTenTimes) {
    std::string doze = "[Horários]\r\n"_w;
    // Twelve times with a leading zero below ten: h=1 gives "01:00" and h=12 gives "12:00".
    for (int h = 1; h <= 12; ++h)
        doze += (h < 10 ? "0" : "") + std::to_string(h) + ":00\r\n";
    testsupport::WriteFile(Arquivo("Doze"), doze + "\r\n[Parâmetros]\r\nTipo:Genérico\r\nIntervalo:1\r\n"
                                                   "Dt. Backup:\r\nDestino:C:\\B\\Doze.ZIP\r\n"_w);
    // A Vexonia schedule with no times and a 7-day interval.
    testsupport::WriteFile(Arquivo("Vazio"), "[Horários]\r\n\r\n[Parâmetros]\r\nTipo:Vexonia\r\n"
                                             "Intervalo:7\r\nDt. Backup:\r\n"_w);
    Abre("Doze");
    // On opening, the combo shows every time in the file, all twelve, not only ten.
    EXPECT_EQ(w->cbHorarios->count(), 12);
    std::vector<std::string> noGrid;
    // Changing an open schedule locks the type group and shows the saved type. Only the first ten
    // times fit into the ten-row grid.
    OnDialog<TfrmArquivo>([&](TfrmArquivo* d) {
        EXPECT_FALSE(d->gbTipo->isEnabled());
        EXPECT_TRUE(d->rbGenerico->isChecked());
        EXPECT_EQ(d->edNome->text(), QStringLiteral("Doze"));
        for (int r = 0; r < d->SGHorarios->RowCount(); ++r)
            noGrid.push_back(d->SGHorarios->Cells(0, r));
        d->seDias->setValue(7);
        d->tfXPButton1->click();
    });
    // A double-click on the type label opens the change dialog, the same as the name and interval
    // labels do.
    QTest::mouseDClick(w->lbTipoBack, Qt::LeftButton);
    EXPECT_EQ(noGrid, (std::vector<std::string>{"01:00", "02:00", "03:00", "04:00", "05:00", "06:00", "07:00",
                                                "08:00", "09:00", "10:00"}));
    // Confirming the change keeps the ten times the grid held, so "11:00" and "12:00" are gone.
    EXPECT_EQ(w->cbHorarios->count(), 10);
    EXPECT_EQ(w->cbHorarios->itemText(9), QStringLiteral("10:00"));
    EXPECT_EQ(w->lbIntervalo->text(), QStringLiteral("7 dias"));
    EXPECT_EQ(w->lbTipoBack->text(), QString::fromUtf16(u"Genérico"));

    // Opening another schedule while one is shown replaces it. The interval comes from the new
    // file.
    Abre("Vazio");
    EXPECT_EQ(w->lbIntervalo->text(), QStringLiteral("7 dias"));
    OnDialog<TfrmArquivo>([&](TfrmArquivo* d) {
        EXPECT_TRUE(d->rbVexonia->isChecked());
        EXPECT_EQ(d->seDias->value(), 7);
        for (int r = 0; r < d->SGHorarios->RowCount(); ++r)
            EXPECT_EQ(d->SGHorarios->Cells(0, r), "");
        // Renaming in the change dialog renames what the window shows. The type stays Vexonia,
        // since the type group cannot be changed.
        d->seDias->setValue(1);
        d->edNome->setText(QStringLiteral("Renomeado"));
        d->tfXPButton1->click();
    });
    QTest::mouseDClick(w->lbArquivo, Qt::LeftButton);
    EXPECT_EQ(w->lbIntervalo->text(), QStringLiteral("1 dia"));
    EXPECT_EQ(w->lbArquivo->text(), QStringLiteral("Renomeado"));
    EXPECT_EQ(w->lbTipoBack->text(), QStringLiteral("Vexonia"));
}

TEST_F(Editor, OpeningFillsTheWindowAndSavesTheSameBytes) {
    // Three administrators, one of them written in lower case. ADM3's company must never show up,
    // because ADM3 is left unticked.
    Companhia("ADM1", "EMP1.FDB");
    Companhia("ADM1", "EMP2.FDB");
    Companhia("adm2", "EMP3.FDB");
    Companhia("ADM3", "EMP4.FDB");
    w->fListaAdministradoras();
    // The prefix under which the companies' paths appear in a Vexonia file.
    const std::string raiz = "c:\\vxAtlas\\Dados\\Administradoras\\";
    // `mesmosBytes` marks the schedules whose file a save must reproduce exactly. `lvArqs` is
    // checked for generic schedules, and `admin` with `empresas` for Vexonia ones.
    struct Case {
        std::string nome, arquivo;
        std::string destino;
        Rows lvArqs, admin, empresas;
        bool mesmosBytes;
    } cases[] = {
        {"Geral",
         "[Horários]\r\n08:00\r\n18:30\r\n\r\n[Parâmetros]\r\nTipo:Genérico\r\nIntervalo:1\r\n"
         "Dt. Backup:09/05/2005\r\nDestino:D:\\Copias\\Geral.ZIP\r\nCópias:3\r\nConfirmação:False\r\n"
         "Informar:True\r\n\r\n[Arquivos]\r\nC:\\Documentos\\Contas.xls\r\nC:\\Dados\\*.*\r\n\r\n"
         "[Não incluir]\r\nC:\\Dados\\*.tmp\r\n"_w,
         "D:\\Copias",
         {{"C:\\Documentos", "Contas.xls", "Incluir"},
          {"C:\\Dados", "*.*", "Incluir"},
          {"C:\\Dados", "*.tmp", "Não incluir"_w}},
         {},
         {},
         true},
        {"Vazia",
         "[Horários]\r\n10:00\r\n\r\n[Parâmetros]\r\nTipo:Genérico\r\nIntervalo:1\r\nDt. "
         "Backup:09/05/2005\r\n"
         "Destino:E:\\\\Vazia.ZIP\r\nCópias:1\r\nConfirmação:True\r\nInformar:False\r\n\r\n[Arquivos]\r\n"_w,
         "E:\\",
         {},
         {},
         {},
         true},
        // Another archive than <name>.ZIP leaves the destination empty.
        {"Outro",
         "[Horários]\r\n10:00\r\n\r\n[Parâmetros]\r\nTipo:Genérico\r\nIntervalo:2\r\nDt. Backup:\r\n"
         "Destino:D:\\Copias\\Diario.ZIP\r\nCópias:1\r\nConfirmação:true\r\nInformar:True\r\n\r\n[Arquivos]\r\n"_w,
         "",
         {},
         {},
         {},
         false},
        // Administrators named in any case are ticked with their companies; EMP1 stays unticked.
        {"Empresas",
         "[Horários]\r\n12:00\r\n\r\n[Parâmetros]\r\nTipo:Vexonia \r\nIntervalo:1\r\nDt. "
         "Backup:09/05/2005\r\n"
         "Destino:C:\\Bkp\\Empresas.ZIP\r\nCópias:2\r\nConfirmação:False\r\nInformar:False\r\n\r\n"
         "[Arquivos]\r\n"_w +
             raiz + "ADM1\\EMP2.FDB\r\n" + raiz + "ADM2\\emp3.fdb\r\n\r\n[Não incluir]\r\n"_w,
         "C:\\Bkp",
         {},
         {{"ADM1", "T"}, {"adm2", "T"}, {"ADM3", "F"}},
         {{"ADM1", "EMP1", "F"}, {"ADM1", "EMP2", "T"}, {"adm2", "EMP3", "T"}},
         false},
    };
    // The cases are opened one after another in the same window, so each case also checks that the
    // previous one was cleared away.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        testsupport::WriteFile(Arquivo(c.nome), c.arquivo);
        Abre(c.nome);
        EXPECT_EQ(FromQString(w->lbArquivo->text()), c.nome);
        EXPECT_EQ(FromQString(w->edDestino->text()), c.destino);
        // An empty `admin` marks a generic schedule. Its sources list is rebuilt row by row as
        // caption plus subitems and compared.
        if (c.admin.empty()) {
            Rows lv;
            for (int i = 0; i < w->LVArqs->Count(); ++i) {
                std::vector<std::string> linha{w->LVArqs->Item(i)->Caption()};
                for (const std::string& s : w->LVArqs->Item(i)->SubItems())
                    linha.push_back(s);
                lv.push_back(linha);
            }
            EXPECT_EQ(lv, c.lvArqs);
            EXPECT_TRUE(w->pnBackGen->isVisibleTo(w.get()));
        } else {
            EXPECT_EQ(Linhas(w->SGAdmin), c.admin);
            EXPECT_EQ(Linhas(w->SGEmpresas), c.empresas);
            EXPECT_TRUE(w->pnBackVexo->isVisibleTo(w.get()));
        }
        // "Outro" and "Empresas" would not save back to the same bytes: one has lost its
        // destination and the other is rewritten. So only the first two are saved here.
        if (c.mesmosBytes) {
            Salva();
            EXPECT_EQ(testsupport::ReadFile(Arquivo(c.nome)), c.arquivo);
        }
    }
    EXPECT_FALSE(w->cbConfirma->isChecked()); // "true" in lower case asks nothing
    // The open schedule is saved with the companies as shown.
    Salva();
    EXPECT_EQ(
        testsupport::ReadFile(Arquivo("Empresas")),
        "[Horários]\r\n12:00\r\n\r\n[Parâmetros]\r\nTipo:Vexonia\r\nIntervalo:1\r\nDt. Backup:09/05/2005\r\n"
        "Destino:C:\\Bkp\\Empresas.ZIP\r\nCópias:2\r\nConfirmação:False\r\nInformar:False\r\n\r\n"
        "[Arquivos]\r\n"_w +
            raiz + "ADM1\\EMP2.FDB\r\n" + raiz + "adm2\\EMP3.FDB\r\n\r\n[Não incluir]\r\n"_w);
    // "Compactar agora" finds the opened schedule.
    w->tbCompactar->click();
    EXPECT_EQ(FilaBackup->ToVector(), std::vector<std::string>{"Empresas.VKS"});
}

TEST_F(Editor, OpenDialogWantsASelectionAndAFileThatStillExists) {
    // Two schedules with the upper-case extension, and a third with ".vks" in lower case.
    testsupport::WriteFile(Arquivo("Alfa"), "[Horários]\r\n08:00\r\n"_w);
    testsupport::WriteFile(Arquivo("Beta"), "[Horários]\r\n09:00\r\n"_w);
    testsupport::WriteFile(PastaAgendamentos + "\\Gama.vks", "x");
    std::vector<Seen> seen;
    QStringList nomes;
    OnDialog<TfrmAbreBack>([&](TfrmAbreBack* d) {
        for (int i = 0; i < d->lbArqs->Count(); ++i)
            nomes << ToQString(d->lbArqs->Items(i));
        // The first OK with nothing selected brings the notice. Once the notice is answered, Beta
        // is removed behind the list's back, selected, and confirmed, and that error is armed
        // before the click.
        AnswerMsg(seen, 1, d, [&seen, d] {
            // The file vanishes after the list was made.
            testsupport::WriteFile(PastaAgendamentos + "\\Beta.VKS", "");
            QFile::remove(HostQPath(PastaAgendamentos + "\\Beta.VKS"));
            d->lbArqs->setCurrentRow(1);
            AnswerMsg(seen, 1);
            d->tfXPButton1->click();
        });
        d->tfXPButton1->click();
    });
    w->tbAbrir->click();
    // A name whose extension is written in another case shows as an empty line.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("Alfa"), QStringLiteral("Beta"), QString()}));
    // Two windows come up: the notice for the missing selection, then the error naming the
    // vanished file.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].title, QString::fromUtf16(u"ATENÇÃO !"));
    EXPECT_EQ(seen[0].text, QString::fromUtf16(u"Selecione um arquivo de configuração"));
    EXPECT_EQ(seen[1].title, QStringLiteral("Erro."));
    EXPECT_TRUE(seen[1].text.contains(QStringLiteral("Beta.VKS")));
    EXPECT_TRUE(w->lbArquivo->text().isEmpty());

    // A selection left with tfXPButton2 opens nothing. The menu action leads to the same open
    // dialog as the toolbar button.
    OnDialog<TfrmAbreBack>([](TfrmAbreBack* d) {
        d->lbArqs->setCurrentRow(0);
        d->tfXPButton2->click();
    });
    w->AlterarAgendamento1->trigger();
    EXPECT_TRUE(w->lbArquivo->text().isEmpty());
    // A double-click opens.
    OnDialog<TfrmAbreBack>([](TfrmAbreBack* d) {
        // The item is selected and single-clicked first, so the double-click lands on the current
        // item.
        QListWidgetItem* it = d->lbArqs->item(0);
        d->lbArqs->setCurrentItem(it);
        const QPoint centro = d->lbArqs->visualItemRect(it).center();
        QTest::mouseClick(d->lbArqs->viewport(), Qt::LeftButton, {}, centro);
        QTest::mouseDClick(d->lbArqs->viewport(), Qt::LeftButton, {}, centro);
        // If the double-click did not accept, the dialog would stay modal. Leaving it keeps the
        // test from blocking there.
        if (d->isVisible()) {
            ADD_FAILURE() << "the double-click did not open";
            d->tfXPButton2->click();
        }
    });
    w->tbAbrir->click();
    EXPECT_EQ(w->lbArquivo->text(), QStringLiteral("Alfa"));
}

TEST_F(Editor, DeletingAsksFirstAndReportsWhatFails) {
    // Three schedules are created. By the end each has been deleted or has vanished.
    for (const char* n : {"Alfa", "Beta", "Gama"})
        testsupport::WriteFile(Arquivo(n), "[Horários]\r\n08:00\r\n"_w);
    std::vector<Seen> seen;
    QStringList depois;
    OnDialog<TfrmExclui>([&](TfrmExclui* d) {
        auto nomes = [d] {
            QStringList l;
            for (int i = 0; i < d->lbArqs->Count(); ++i)
                l << ToQString(d->lbArqs->Items(i));
            return l;
        };
        // "Não": nothing. No selection and "Sim,": the notice. The question always comes first.
        AnswerMsg(seen, 2, d);
        d->tfXPButton1->click();
        // "Sim" with nothing selected: the question is answered first, and the notice it leads to
        // is armed from `after`.
        AnswerMsg(seen, 1, d, [&seen, d] { AnswerMsg(seen, 1, d); });
        d->tfXPButton1->click();
        // Two deletions in a row.
        d->lbArqs->setCurrentRow(1);
        AnswerMsg(seen, 1, d);
        d->tfXPButton1->click();
        // The list is recorded after each deletion: first Alfa and Gama, then Gama alone. That
        // gives the expected Alfa, Gama, Gama.
        depois << nomes();
        d->lbArqs->setCurrentRow(0);
        AnswerMsg(seen, 1, d);
        d->tfXPButton1->click();
        depois << nomes();
        // A file that went away meanwhile cannot be deleted: the reason is shown.
        d->lbArqs->setCurrentRow(0);
        // The file goes away while it is still listed, so the confirmed deletion fails. Its error,
        // armed from `after`, names it.
        QFile::remove(HostQPath(Arquivo("Gama")));
        AnswerMsg(seen, 1, d, [&seen, d] { AnswerMsg(seen, 1, d); });
        d->tfXPButton1->click();
        d->tfXPButton2->click();
    });
    w->tbExcluir->click();
    // Seven windows in all: the question answered "Não", the question and then the notice, one
    // question per deletion, and the last question followed by the error.
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[0].title, QString::fromUtf16(u"Confirmação."));
    EXPECT_EQ(seen[0].text,
              QString::fromUtf16(u"Confirma a exclusão do arquivo de agendamento de backup selecionado."));
    EXPECT_EQ(seen[1].title, QString::fromUtf16(u"Confirmação."));
    EXPECT_EQ(seen[2].title, QStringLiteral("Aviso."));
    EXPECT_EQ(seen[2].text, QString::fromUtf16(u"Selecione um arquivo para exclusão"));
    EXPECT_EQ(depois, (QStringList{QStringLiteral("Alfa"), QStringLiteral("Gama"), QStringLiteral("Gama")}));
    EXPECT_EQ(seen[6].title, QStringLiteral("Erro."));
    EXPECT_TRUE(seen[6].text.contains(QStringLiteral("Gama"))) << seen[6].text.toStdString();
    // Nothing is left in the schedule folder.
    EXPECT_TRUE(Agendamentos().isEmpty());
}

TEST_F(Editor, SaveRefusesBadNamesAndReportsWriteFailures) {
    // A valid schedule is shown, and the table gets a sentinel entry. A rebuild after any save
    // would replace it.
    Novo({"Bom", false, 1, {"08:00"}});
    ListaHorarios->Add("sentinela");
    struct Case {
        QString nome, fragmento;
    } cases[] = {
        {QStringLiteral("..\\Fora"), QString::fromUtf16(u"não pode conter")},
        {QStringLiteral("AUX"), QStringLiteral("reservado")},
        // A schedule folder entry that is not a file: the write fails and says so.
        {QStringLiteral("Pasta"), QStringLiteral("Pasta.VKS")},
    };
    // A folder occupies the path the "Pasta" schedule would be written to, so the write fails.
    // Agendamentos lists only files, so the folder does not count as a leftover.
    testsupport::MakeDirs(Arquivo("Pasta"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome.toStdString());
        // The name is set directly, bypassing the dialog's checks, so these errors come from the
        // save itself.
        w->lbArquivo->setText(c.nome);
        std::vector<Seen> seen;
        AnswerMsg(seen, 1);
        w->tbSalvar->click();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].title, QStringLiteral("Erro."));
        EXPECT_TRUE(seen[0].text.contains(c.fragmento)) << seen[0].text.toStdString();
    }
    // Nothing written, no leftovers, and the table was not rebuilt.
    EXPECT_EQ(Agendamentos(), QStringList());
    // The sentinel is still the only entry, so none of the failed saves rebuilt the table.
    EXPECT_EQ(ListaHorarios->ToVector(), std::vector<std::string>{"sentinela"});
}

TEST_F(Editor, AdministratorsAndCompaniesFollowTheTicks) {
    // With no Administradoras folder, the grid keeps a single empty data row.
    w->fListaAdministradoras(); // no "Administradoras" folder
    EXPECT_EQ(Linhas(w->SGAdmin), (Rows{{"", ""}}));
    Companhia("beta", "B1.FDB");
    // Only ADM- and VINCULOSGERAIS files are dropped. "minusc.fdb" is listed, but with an empty
    // name.
    Companhia("Alfa", "Z9.FDB");
    Companhia("Alfa", "A1.FDB");
    Companhia("Alfa", "ADM-ALFA.FDB");
    Companhia("Alfa", "VINCULOSGERAIS.FDB");
    Companhia("Alfa", "minusc.fdb");
    Companhia("Gama", "ADM-GAMA.FDB");
    // An administrator with no files is still listed.
    testsupport::MakeDirs(PastaDados + "\\Administradoras\\Vazia");
    w->show(); // showing refills the administrators
    // Listed in alphabetical order regardless of case, all unticked. Row 1 is current, and the
    // name column cannot be edited.
    EXPECT_EQ(Linhas(w->SGAdmin), (Rows{{"Alfa", "F"}, {"beta", "F"}, {"Gama", "F"}, {"Vazia", "F"}}));
    EXPECT_EQ(w->SGAdmin->ColWidths(0), 274);
    EXPECT_EQ(w->SGAdmin->Row(), 1);
    EXPECT_FALSE(w->SGAdmin->item(1, 0)->flags() & Qt::ItemIsEditable);
    w->fCfgTela("Vexonia");

    // Clicks the centre of the tick cell, column 1, of the given row.
    auto clica = [this](int row) {
        const QRect r = w->SGAdmin->visualItemRect(w->SGAdmin->item(row, 1));
        QTest::mouseClick(w->SGAdmin->viewport(), Qt::LeftButton, {}, r.center());
    };
    // Ticking an administrator lists its companies, each ticked.
    clica(2); // beta, by the mouse
    EXPECT_EQ(Linhas(w->SGEmpresas), (Rows{{"beta", "B1", "T"}}));
    EXPECT_EQ(w->SGEmpresas->ColWidths(0), 210);
    EXPECT_EQ(w->SGEmpresas->ColWidths(1), 100);
    clica(1); // Alfa: listed before beta; only ADM- and VINCULOSGERAIS files left out; ".fdb" has no name
    EXPECT_EQ(Linhas(w->SGEmpresas),
              (Rows{{"Alfa", "A1", "T"}, {"Alfa", "", "T"}, {"Alfa", "Z9", "T"}, {"beta", "B1", "T"}}));
    // Unticks A1, the first company row.
    w->SGEmpresas->SetCells(2, 1, "F"); // the user unticks a company
    // Unticking and ticking again lists each company once, ticked again; from the keyboard too.
    clica(1);
    EXPECT_EQ(Linhas(w->SGEmpresas), (Rows{{"beta", "B1", "T"}}));
    w->SGAdmin->setFocus();
    w->SGAdmin->setCurrentCell(1, 1);
    // Space on the tick cell ticks Alfa again. Its companies come back all ticked, so A1's earlier
    // "F" is not remembered.
    QTest::keyClick(w->SGAdmin, Qt::Key_Space);
    EXPECT_EQ(w->SGAdmin->Cells(1, 1), "T");
    EXPECT_EQ(Linhas(w->SGEmpresas),
              (Rows{{"Alfa", "A1", "T"}, {"Alfa", "", "T"}, {"Alfa", "Z9", "T"}, {"beta", "B1", "T"}}));
    // A ticked administrator whose only file is an ADM- file adds no row. The count stays at the
    // header plus four companies.
    clica(3); // Gama holds no company
    EXPECT_EQ(w->SGEmpresas->RowCount(), 5);
    // A click on a name only lists again what its box says.
    const QRect nome = w->SGAdmin->visualItemRect(w->SGAdmin->item(2, 0));
    // The name column does not toggle the tick: beta stays "T" and the company grid keeps its
    // rows.
    QTest::mouseClick(w->SGAdmin->viewport(), Qt::LeftButton, {}, nome.center());
    EXPECT_EQ(w->SGAdmin->Cells(1, 2), "T");
    EXPECT_EQ(w->SGEmpresas->RowCount(), 5);
    // Showing the window again refills the administrators and leaves the companies.
    w->hide();
    w->show();
    // Showing again resets every tick to "F", while the companies listed earlier stay in their
    // grid.
    EXPECT_EQ(w->SGAdmin->Cells(1, 1), "F");
    EXPECT_EQ(w->SGEmpresas->RowCount(), 5);
}
