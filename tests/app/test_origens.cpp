// The generic schedule's sources: the file list of the main window, the add-files dialog and the folder
// browse dialog, driven as a user drives them.
#include "Dialogs.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ShellApi.h"
#include "schedule/pNavegador.h"
#include "schedule/pSelecao.h"
#include "shell/InstanciaUnica.h"
#include "shell/piAutoBack.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace plat;
using testsupport::TempPrefix;
using testsupport::WhenModal;

namespace {

using Linha = std::vector<std::string>; // Caminho, Arquivo, Ação

// Each row flattens to its caption followed by its subitems, so it compares directly with a Linha
// of {path, file, action}.
std::vector<Linha> Linhas(TListView* lista) {
    std::vector<Linha> out;
    for (int i = 0; i < lista->Count(); ++i) {
        Linha l{lista->Item(i)->Caption()};
        for (const std::string& s : lista->Item(i)->SubItems())
            l.push_back(s);
        out.push_back(l);
    }
    return out;
}

// The message of the next Msg, answered with its first button.
std::shared_ptr<QString> RespondeMsg() {
    // The handler runs later, when the next modal opens after this function has returned, so the
    // text lives in a shared pointer owned by both the lambda and the caller.
    auto texto = std::make_shared<QString>();
    WhenModal([texto](QWidget* dlg) {
        // The label is read before the button is clicked, because the click answers the message
        // and the dialog goes away.
        if (auto* l = dlg->findChild<QLabel*>(QStringLiteral("LbMsg"))) *texto = l->text();
        if (auto* b = dlg->findChild<QAbstractButton*>(QStringLiteral("B1"))) b->click();
    });
    return texto;
}

// Every control can be named by assistive technology: buttons by caption or hint, edits and combos by their
// own name or by the label before them, lists by their own name.
void ExpectNamed(QWidget* janela) {
    // Widgets that some label names as its buddy count as named by that label, which is the rule
    // for edits and combos.
    QSet<QWidget*> comRotulo;
    for (QLabel* l : janela->findChildren<QLabel*>())
        if (l->buddy()) comRotulo.insert(l->buddy());
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        // Hidden widgets and those with Qt::NoFocus (value 0) are not reachable controls, so they
        // need no name.
        if (!w->isVisibleTo(janela) || !w->focusPolicy()) continue;
        // Scroll bars and the viewports inside scroll areas are parts of another control, not
        // controls of their own.
        if (w->inherits("QScrollBar") || w->parentWidget()->inherits("QAbstractScrollArea")) continue;
        QString nome = w->accessibleName();
        // A button without an accessible name falls back on its caption; a buddy widget gets a
        // placeholder, since only emptiness is checked below.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && nome.isEmpty()) nome = b->text();
        if (nome.isEmpty() && comRotulo.contains(w)) nome = QStringLiteral("rotulo");
        EXPECT_FALSE(nome.isEmpty()) << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
}

class Origens : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts with the same title and command line and the same tree under C:\Dados,
        // including a hidden file that must never be listed.
        Application()->ClearTerminate();
        Application()->SetTitle("VX Atlas - Backup Atomático "_w);
        OverrideCommandLine({QStringLiteral("/opt/salvora/Salvora")});
        testsupport::WriteFile("C:\\Dados\\a.txt", "a");
        testsupport::WriteFile("C:\\Dados\\b.txt", "b");
        testsupport::WriteFile("C:\\Dados\\Sub\\c.txt", "c");
        testsupport::WriteFile("C:\\Dados\\.oculto", "h");
    }
    void TearDown() override {
        // The command line override and the single-instance lock are released so the next test
        // starts clean.
        OverrideCommandLine({});
        InstanciaUnica()->Liberar();
    }
    // Maps a path relative to C: onto the temporary prefix's host folder and returns its shell
    // entry; "" gives the root of C:.
    TShellEntry Pasta(std::string_view relativaC) const { return ShellEntryOf(prefix.Host(relativaC)); }
    TempPrefix prefix;
};

} // namespace

// The lookup joins folder and file with a backslash, so "C:\Dados\Sub" plus "*.*" is found as
// "C:\Dados\Sub\*.*". A case difference, the folder alone, a trailing space or an empty path all
// miss.
TEST(ListaArquivos, LocalizaItemComparesTheWholePathExactly) {
    TListView lista;
    lista.SetColumns({{"Caminho", 100}, {"Arquivo", 100}, {"Ação"_w, 50}});
    fAdicionaItemLista(&lista, "C:\\Dados", "a.txt", "Incluir");
    fAdicionaItemLista(&lista, "C:\\Dados\\Sub", "*.*", "Não incluir"_w);
    struct Case {
        const char* caminho;
        int linha;
    } cases[] = {{"C:\\Dados\\a.txt", 0}, {"C:\\Dados\\Sub\\*.*", 1}, {"c:\\dados\\a.txt", -1},
                 {"C:\\Dados\\Sub", -1},  {"C:\\Dados\\a.txt ", -1},  {"", -1}};
    for (const Case& c : cases) {
        TListItem* achado = fLocalizaItemLista(&lista, c.caminho);
        // A miss returns null, which is mapped to -1 so it compares with the expected row.
        EXPECT_EQ(achado ? lista.indexOfTopLevelItem(achado) : -1, c.linha) << c.caminho;
    }
}

TEST_F(Origens, AddFilesDialogAddsRowsAsTheUserChooses) {
    struct Case {
        const char* nome;
        const char* pasta; // relative to C:; "-" for the desktop
        std::vector<QString> selecionar;
        QString mascara;
        bool incluir;
        int vezes;
        std::vector<Linha> esperado;
    } cases[] = {
        {"nothing selected adds the folder with the mask, every time",
         "Dados",
         {},
         QStringLiteral("*.xls"),
         true,
         2,
         {{"C:\\Dados", "*.xls", "Incluir"}, {"C:\\Dados", "*.xls", "Incluir"}}},
        {"a file already listed is not added again",
         "Dados",
         {QStringLiteral("a.txt")},
         QStringLiteral("a.txt"),
         true,
         2,
         {{"C:\\Dados", "a.txt", "Incluir"}}},
        {"a folder is added with the mask",
         "Dados",
         {QStringLiteral("Sub")},
         QStringLiteral("*.tmp"),
         false,
         1,
         {{"C:\\Dados\\Sub", "*.tmp", "Não incluir"_w}}},
        {"several files, each once, in list order",
         "Dados",
         {QStringLiteral("b.txt"), QStringLiteral("a.txt")},
         QStringLiteral("*.*"),
         true,
         2,
         {{"C:\\Dados", "a.txt", "Incluir"}, {"C:\\Dados", "b.txt", "Incluir"}}},
        {"a drive's root has no final backslash",
         "",
         {},
         QStringLiteral("*.*"),
         true,
         1,
         {{"C:", "*.*", "Incluir"}}},
        {"a drive chosen on the desktop",
         "-",
         {QStringLiteral("C:")},
         QStringLiteral("*.*"),
         false,
         1,
         {{"C:", "*.*", "Não incluir"_w}}},
    };
    // Each case gets a fresh list and dialog, so rows never carry over from one case to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        TListView lista;
        TfrmSelecao dlg(&lista);
        // "-" stands for the desktop, where drives are listed; any other value is relative to C:.
        const TShellEntry pasta = std::string_view(c.pasta) == "-" ? ShellDesktop() : Pasta(c.pasta);
        // The combo and the list are set separately, both to the same folder.
        dlg.SCB1->SetFolder(pasta);
        dlg.SLV1->SetFolder(pasta);
        // Passing true extends the selection instead of replacing it, so several names can be
        // chosen.
        for (const QString& nome : c.selecionar)
            ASSERT_TRUE(dlg.SLV1->SelectName(nome, true)) << nome.toStdString();
        dlg.edNome->setText(c.mascara);
        (c.incluir ? dlg.rbCincluir : dlg.rbNaoincluir)->setChecked(true);
        // Clicking more than once tests duplicates: with nothing selected the mask row is added on
        // every click, while a listed file is not added again. With b.txt then a.txt selected, two
        // clicks still yield one a.txt row and one b.txt row, in list order.
        for (int i = 0; i < c.vezes; ++i)
            dlg.bbAdicionar->click();
        EXPECT_EQ(Linhas(&lista), c.esperado);
    }
}

TEST_F(Origens, AddFilesDialogWalksTheFoldersAndKeepsTheSelectionAcrossViews) {
    TListView lista;
    TfrmSelecao dlg(&lista);
    // The dialog opens on "Incluir", and fAcaoSelecionada follows whichever radio is checked.
    EXPECT_TRUE(dlg.rbCincluir->isChecked());
    EXPECT_EQ(dlg.fAcaoSelecionada(), "Incluir");
    dlg.rbNaoincluir->setChecked(true);
    EXPECT_EQ(dlg.fAcaoSelecionada(), "Não incluir"_w);

    // The desktop shows the drives and the home; hidden files stay out of every folder.
    std::vector<QString> topo;
    // With no folder set, the list shows the desktop: the two drives, then the home folder.
    for (int i = 0; i < dlg.SLV1->Count(); ++i)
        topo.push_back(dlg.SLV1->Item(i).Name);
    EXPECT_EQ(topo, (std::vector<QString>{QStringLiteral("C:"), QStringLiteral("Z:"),
                                          QStringLiteral("Pasta pessoal")}));
    dlg.SCB1->SetFolder(Pasta("Dados/Sub"));
    dlg.SLV1->SetFolder(dlg.SCB1->Folder());
    EXPECT_EQ(dlg.PastaAtual(), "C:\\Dados\\Sub");
    std::vector<std::string> acima;
    // Each click of ToolButton2 goes up one level: Sub, then Dados, then C:\, then the desktop.
    // After every step the combo must point at the same host folder as the list.
    for (int i = 0; i < 3; ++i) {
        dlg.ToolButton2->click();
        acima.push_back(dlg.SLV1->Folder().IsDesktop() ? "desktop" : dlg.SLV1->Folder().Path);
        EXPECT_EQ(dlg.SCB1->Folder().Host, dlg.SLV1->Folder().Host);
    }
    EXPECT_EQ(acima, (std::vector<std::string>{"C:\\Dados", "C:\\", "desktop"}));
    // On the desktop, PastaAtual gives the home folder in Windows form.
    EXPECT_EQ(dlg.PastaAtual(), WinPathFromHost(QDir::homePath()));

    dlg.SCB1->SetFolder(Pasta("Dados"));
    dlg.SLV1->SetFolder(dlg.SCB1->Folder());
    // The count is 3 because .oculto is hidden; Sub comes first, ahead of the files.
    ASSERT_EQ(dlg.SLV1->Count(), 3); // Sub, a.txt, b.txt
    EXPECT_EQ(dlg.SLV1->Item(0).Name, QStringLiteral("Sub"));

    dlg.edNome->setText(QStringLiteral("*.*"));
    // A folder click keeps the mask. A single file puts its bare name in the field, and two files
    // each appear quoted after a leading space: ' "a.txt" "b.txt"'.
    dlg.SLV1->SelectName(QStringLiteral("Sub"));
    dlg.SLV1Click();
    EXPECT_EQ(dlg.edNome->text(), QStringLiteral("*.*")); // a folder leaves the name alone
    dlg.SLV1->SelectName(QStringLiteral("b.txt"));
    dlg.SLV1Click();
    EXPECT_EQ(dlg.edNome->text(), QStringLiteral("b.txt"));
    dlg.SLV1->SelectName(QStringLiteral("a.txt"), true);
    dlg.SLV1Click();
    EXPECT_EQ(dlg.edNome->text(), QStringLiteral(" \"a.txt\" \"b.txt\""));

    struct Vista {
        QAction* acao;
        TViewStyle estilo;
    } vistas[] = {{dlg.Detalhes1, TViewStyle::vsReport},
                  {dlg.Lista1, TViewStyle::vsList},
                  {dlg.IconesPequenos1, TViewStyle::vsSmallIcon},
                  {dlg.IconesGrandes1, TViewStyle::vsIcon}};
    ASSERT_EQ(dlg.ToolButton4->menu(), dlg.Exibir);
    // Each view action switches the style, and the two entries chosen above stay selected across
    // the switch.
    for (const Vista& v : vistas) {
        v.acao->trigger();
        EXPECT_EQ(dlg.SLV1->ViewStyle(), v.estilo) << v.acao->text().toStdString();
        EXPECT_EQ(dlg.SLV1->SelCount(), 2);
    }
}

// An entry picked with the mouse counts as chosen in every view, so that "Adicionar" adds that folder.
TEST_F(Origens, AddFilesDialogTakesTheEntryClickedInAnyView) {
    TListView lista;
    TfrmSelecao dlg(&lista);
    // The dialog is shown and exposed so that visualRect returns real geometry for the mouse
    // click.
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.SCB1->SetFolder(Pasta("Dados"));
    dlg.SLV1->SetFolder(dlg.SCB1->Folder());
    ASSERT_EQ(dlg.SLV1->Item(0).Name, QStringLiteral("Sub"));
    for (QAction* vista : {dlg.IconesGrandes1, dlg.IconesPequenos1, dlg.Lista1, dlg.Detalhes1}) {
        SCOPED_TRACE(vista->text().toStdString());
        vista->trigger();
        // The selection is cleared before each click, so a count of 1 proves the click itself
        // selected entry 0 (Sub).
        dlg.SLV1->ClearSelection();
        auto* v = qobject_cast<QAbstractItemView*>(dlg.SLV1->ViewWidget());
        ASSERT_NE(v, nullptr);
        // Pending events are processed so the new view has laid out its items before its rectangle
        // is read.
        QApplication::processEvents();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(0, 0)).center());
        EXPECT_EQ(dlg.SLV1->SelCount(), 1);
        EXPECT_TRUE(dlg.SLV1->Selected(0));
    }
    dlg.edNome->setText(QStringLiteral("*.*"));
    dlg.bbAdicionar->click();
    EXPECT_EQ(Linhas(&lista), (std::vector<Linha>{{"C:\\Dados\\Sub", "*.*", "Incluir"}}));
}

TEST_F(Origens, AddFilesDialogRenamesInPlaceWithoutOverwriting) {
    TListView lista;
    TfrmSelecao dlg(&lista);
    dlg.SCB1->SetFolder(Pasta("Dados"));
    dlg.SLV1->SetFolder(dlg.SCB1->Folder());
    auto* vista = qobject_cast<QAbstractItemView*>(dlg.SLV1->ViewWidget());
    ASSERT_TRUE(vista);
    auto linha = [&](const QString& nome) {
        for (int i = 0; i < dlg.SLV1->Count(); ++i)
            if (dlg.SLV1->Item(i).Name == nome) return i;
        return -1;
    };
    // Editing the name in the model renames the file on disk. The new name holds the old content,
    // the old name is gone, and the entry's Path follows the new name.
    vista->model()->setData(vista->model()->index(linha(QStringLiteral("a.txt")), 0),
                            QStringLiteral("novo.txt"));
    EXPECT_EQ(testsupport::ReadFile("C:\\Dados\\novo.txt"), "a");
    EXPECT_FALSE(QFileInfo::exists(prefix.Host("Dados/a.txt")));
    const int i = linha(QStringLiteral("novo.txt"));
    ASSERT_GE(i, 0);
    EXPECT_EQ(dlg.SLV1->Item(i).Path, "C:\\Dados\\novo.txt");

    // A name that is taken is refused with a message; both files stay as they were.
    QString aviso;
    // The message box text is captured and the box closed, standing in for a user who dismisses
    // the refusal.
    WhenModal([&](QWidget* box) {
        if (auto* l = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) aviso = l->text();
        box->close();
    });
    vista->model()->setData(vista->model()->index(i, 0), QStringLiteral("b.txt"));
    EXPECT_TRUE(aviso.contains(QStringLiteral("b.txt"))) << aviso.toStdString();
    // After the refusal, both the entry and the model's text keep the current name, and neither
    // file's content changed.
    EXPECT_EQ(dlg.SLV1->Item(i).Name, QStringLiteral("novo.txt"));
    EXPECT_EQ(vista->model()->index(i, 0).data().toString(), QStringLiteral("novo.txt"));
    EXPECT_EQ(testsupport::ReadFile("C:\\Dados\\novo.txt"), "a");
    EXPECT_EQ(testsupport::ReadFile("C:\\Dados\\b.txt"), "b");
}

TEST_F(Origens, AddFilesDialogRefusesAnEmptyMask) {
    TListView lista;
    TfrmSelecao dlg(&lista);
    dlg.SCB1->SetFolder(Pasta("Dados"));
    dlg.SLV1->SetFolder(dlg.SCB1->Folder());
    // With an empty mask and nothing selected, Adicionar shows the message and adds no row.
    dlg.edNome->clear();
    auto texto = RespondeMsg();
    dlg.bbAdicionar->click();
    EXPECT_TRUE(texto->startsWith(QStringLiteral("Digite o nome do arquivo"))) << texto->toStdString();
    EXPECT_EQ(lista.Count(), 0);
    // A file needs no mask: it is added by its own name.
    dlg.SLV1->SelectName(QStringLiteral("a.txt"));
    dlg.bbAdicionar->click();
    EXPECT_EQ(Linhas(&lista), (std::vector<Linha>{{"C:\\Dados", "a.txt", "Incluir"}}));
}

TEST_F(Origens, FileListHandlersOfTheMainWindow) {
    TfrmAutoBack w;
    // Configuring the "Genérico" screen exposes the file list. The checks confirm the original
    // object names resolve to the same buttons and that the list takes one row at a time.
    w.fCfgTela("Genérico"_w);
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("tfXPButton1")), w.bbIncluir);
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("tfXPButton2")), w.bbLimpar);
    EXPECT_EQ(w.LVArqs->selectionMode(), QAbstractItemView::SingleSelection);
    // encher refills the same three rows, so every case starts from an identical list.
    auto encher = [&] {
        w.LVArqs->clear();
        fAdicionaItemLista(w.LVArqs, "C:\\Dados", "a.txt", "Incluir");
        fAdicionaItemLista(w.LVArqs, "C:\\Dados", "*.tmp", "Não incluir"_w);
        fAdicionaItemLista(w.LVArqs, "C:\\Outros", "*.*", "Incluir");
    };

    // "Excluir linha" without a selection warns and keeps every row.
    encher();
    // With no row selected, "Excluir linha" must only warn; the expected text is kept exactly as
    // the program shows it.
    w.LVArqs->clearSelection();
    auto texto = RespondeMsg();
    w.ExcluirLinha1->trigger();
    EXPECT_EQ(*texto, QString::fromUtf16(u"Selecione um ítem para esclusão."));
    EXPECT_EQ(w.LVArqs->Count(), 3);

    struct Case {
        const char* nome;
        std::function<void()> apagar;
    } cases[] = {
        {"Excluir linha", [&] { w.ExcluirLinha1->trigger(); }},
        {"Delete key", [&] { QTest::keyClick(w.LVArqs, Qt::Key_Delete); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        encher();
        // Making row 1 (the "*.tmp" exclusion) current selects it, and both the menu action and
        // the Delete key must remove only that row.
        w.LVArqs->setCurrentItem(w.LVArqs->Item(1));
        c.apagar();
        EXPECT_EQ(Linhas(w.LVArqs),
                  (std::vector<Linha>{{"C:\\Dados", "a.txt", "Incluir"}, {"C:\\Outros", "*.*", "Incluir"}}));
    }
    // Delete with nothing selected deletes nothing and asks nothing.
    w.LVArqs->clearSelection();
    // No modal handler is armed here, and the row count must stay at 2.
    QTest::keyClick(w.LVArqs, Qt::Key_Delete);
    EXPECT_EQ(w.LVArqs->Count(), 2);

    w.bbLimpar->click();
    EXPECT_EQ(w.LVArqs->Count(), 0);

    // The columns show their texts whole.
    const QFontMetrics fm(w.LVArqs->font());
    // The action column must fit "Não incluir" plus 8 pixels, and the three columns together must
    // fit the viewport width.
    EXPECT_GE(w.LVArqs->columnWidth(2), fm.horizontalAdvance(QString::fromUtf16(u"Não incluir")) + 8);
    const int colunas = w.LVArqs->columnWidth(0) + w.LVArqs->columnWidth(1) + w.LVArqs->columnWidth(2);
    EXPECT_LE(colunas, w.LVArqs->viewport()->width());
    ExpectNamed(w.pnBackGen);

    // The add button opens the dialog with the mask "*.*"; rows added there land in the list.
    QString mascara;
    // The handler records the mask the dialog opened with and checks its controls are named. It
    // then adds C:\Dados with that mask and closes the dialog through BitBtn1.
    WhenModal([&](QWidget* dlg) {
        auto* sel = static_cast<TfrmSelecao*>(dlg);
        mascara = sel->edNome->text();
        ExpectNamed(sel);
        sel->SCB1->SetFolder(Pasta("Dados"));
        sel->SLV1->SetFolder(sel->SCB1->Folder());
        sel->bbAdicionar->click();
        sel->BitBtn1->click();
    });
    w.bbIncluir->click();
    EXPECT_EQ(mascara, QStringLiteral("*.*"));
    EXPECT_EQ(Linhas(w.LVArqs), (std::vector<Linha>{{"C:\\Dados", "*.*", "Incluir"}}));
    // After the dialog closes, no TfrmSelecao child remains under the main window.
    EXPECT_FALSE(w.findChild<TfrmSelecao*>()); // destroyed when it closed
}

TEST_F(Origens, BrowseDialogGivesTheChosenFolder) {
    struct Case {
        const char* nome;
        std::function<void(TfrmNavegador*)> usuario;
        std::string esperado;
    } cases[] = {
        {"cancel gives nothing", [](TfrmNavegador* d) { d->bbCancela->click(); }, ""},
        {"the initial drive root comes without backslash", [](TfrmNavegador* d) { d->bbConfirma->click(); },
         "C:"},
        {"a folder picked in the tree",
         [&](TfrmNavegador* d) {
             ASSERT_TRUE(d->ShellTreeView1->SelectFolder(prefix.Host("Dados/Sub")));
             d->bbConfirma->click();
         },
         "C:\\Dados\\Sub"},
        {"a typed path loses one final backslash",
         [](TfrmNavegador* d) {
             d->EdPath->setText(QStringLiteral("E:\\Copias\\"));
             d->bbConfirma->click();
         },
         "E:\\Copias"},
    };
    // Every case calls fSelecionaPasta with the same prompt and initial "C:\". The handler records
    // the prompt, initial path and title before acting as the user. Results: cancel gives "",
    // confirming the initial root gives "C:", a tree pick gives its path, and a typed path loses
    // one trailing backslash.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        QString prompt, inicial, titulo;
        WhenModal([&](QWidget* dlg) {
            auto* nav = static_cast<TfrmNavegador*>(dlg);
            prompt = nav->Lbcoment->text();
            inicial = nav->EdPath->text();
            titulo = nav->windowTitle();
            c.usuario(nav);
        });
        EXPECT_EQ(fSelecionaPasta("Gravar o backup em ...", "C:\\"), c.esperado);
        EXPECT_EQ(prompt, QStringLiteral("Gravar o backup em ..."));
        EXPECT_EQ(inicial, QStringLiteral("C:\\"));
        EXPECT_EQ(titulo, QStringLiteral("VXAtlas"));
    }
}

TEST_F(Origens, BrowseButtonReplacesTheDestination) {
    TfrmAutoBack w;
    w.edDestino->setText(QStringLiteral("D:\\Antigo"));
    QStringList topo;
    // The handler lists the tree's top-level nodes, checks every control is named, picks Dados and
    // confirms. Selecting the node is what writes its path into EdPath.
    WhenModal([&](QWidget* dlg) {
        auto* nav = static_cast<TfrmNavegador*>(dlg);
        for (int i = 0; i < nav->ShellTreeView1->topLevelItemCount(); ++i)
            topo << nav->ShellTreeView1->topLevelItem(i)->text(0);
        ExpectNamed(nav);
        // The tree opens on C:, the initial folder, and picking a node writes its path.
        EXPECT_EQ(nav->ShellTreeView1->Path(), "C:\\");
        nav->ShellTreeView1->SelectFolder(prefix.Host("Dados"));
        EXPECT_EQ(nav->EdPath->text(), QStringLiteral("C:\\Dados"));
        nav->bbConfirma->click();
    });
    w.tfXPButton3->click();
    EXPECT_EQ(w.edDestino->text(), QStringLiteral("C:\\Dados"));
    EXPECT_EQ(topo,
              (QStringList{QStringLiteral("C:"), QStringLiteral("Z:"), QStringLiteral("Pasta pessoal")}));

    // A second run cancels the dialog, and the destination field ends up empty rather than keeping
    // C:\Dados.
    testsupport::ClickInNextModal(QStringLiteral("bbCancela"));
    w.tfXPButton3->click();
    EXPECT_EQ(w.edDestino->text(), QString()); // cancelling empties the field
}
