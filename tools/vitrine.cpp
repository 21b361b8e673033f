// Opens the program's windows one by one and saves a picture of each, so that a developer can look at them as
// a user would. Run it through tools/screenshots.sh, which gives it an X server.
#include "info/pAbout.h"
#include "pBemVindo/pBemVindo.h"
#include "pBrowser/pBrowser.h"
#include "pDialogo/pDialogo.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/vcl/Forms.h"
#include "run/pZipProgress.h"
#include "schedule/pAbreBack.h"
#include "schedule/pArquivo.h"
#include "schedule/pNavegador.h"
#include "schedule/pSelecao.h"
#include "shell/Ambiente.h"
#include "shell/pAguarde.h"
#include "shell/piAutoBack.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <iostream>

namespace {

// Folder that every picture goes into. main sets it from the first argument, or "screenshots" when
// there is none, and creates it before the first Save.
QString g_out;

// Pending events are processed first so the latest layout is painted. The picture is then cut from
// the screen over the frame geometry, so window borders and title bar are included. The file is
// "<g_out>/<name>.png", and its path is printed on stdout, one per line.
void Save(QWidget* w, const QString& name) {
    QApplication::processEvents();
    const QRect r = w->frameGeometry();
    QPixmap shot = QApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height());
    const QString file = g_out + QChar(u'/') + name + QStringLiteral(".png");
    shot.save(file);
    std::cout << file.toStdString() << "\n";
}

// Runs the event loop for about ms milliseconds without a nested exec. Events are taken in slices
// of at most 10 ms, so the wait can overrun by up to that much.
void Settle(int ms) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    while (t.isActive())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The timer is armed before Msg is called because Msg's window has to be the active modal widget
// when the callback runs 300 ms later. If no modal widget is active then, nothing is saved or
// clicked.
void MsgShot(const QString& name, std::string_view text, std::uint8_t kind,
             const std::vector<plat::Variant>& caps) {
    QTimer::singleShot(300, [name] {
        QWidget* dlg = QApplication::activeModalWidget();
        if (!dlg) return;
        Save(dlg, name);
        // The button named B1 closes the message window, which lets the Msg call below return.
        if (auto* b = dlg->findChild<QAbstractButton*>(QStringLiteral("B1"))) b->click();
    });
    Msg("", text, kind, caps, 1);
}

// Pictures the next modal window, then closes it with the named button.
void ModalShot(const QString& name, const std::function<void()>& open, const char* closeButton) {
    // The delay is longer than in MsgShot, giving the opened window 500 ms to appear and lay out
    // before the picture.
    QTimer::singleShot(500, [name, closeButton] {
        QWidget* dlg = QApplication::activeModalWidget();
        if (!dlg) return;
        Save(dlg, name);
        // A window without the named button is closed directly, so the open call can still return.
        if (auto* b = dlg->findChild<QAbstractButton*>(QString::fromLatin1(closeButton)))
            b->click();
        else
            dlg->close();
    });
    // open runs after the timer is armed, because the window it shows is expected to block until
    // the timer's callback closes it.
    open();
}

// Saves a picture of the next modal dialog after preparing it, then closes it with the button.
void DialogShot(const QString& name, std::function<void(QWidget*)> prepare,
                const QString& button = QStringLiteral("tfXPButton2")) {
    QTimer::singleShot(300, [name, prepare, button] {
        QWidget* dlg = QApplication::activeModalWidget();
        if (!dlg) return;
        prepare(dlg);
        Settle(100);
        Save(dlg, name);
        if (auto* b = dlg->findChild<QAbstractButton*>(button)) b->click();
    });
}

} // namespace

int main(int argc, char** argv) {
    // The temporary folder becomes SALVORA_PREFIX before the application object exists. Files made
    // under it go away when prefix is destroyed at the end of main.
    QTemporaryDir prefix;
    qputenv("SALVORA_PREFIX", QFile::encodeName(prefix.path()));
    QApplication app(argc, argv);
    // Forms that ask for these Windows fonts are drawn with Liberation Sans instead.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(g_out);
    // The forms see only the program name as their command line, without the output-folder
    // argument given to this tool.
    plat::OverrideCommandLine({QStringLiteral("Salvora")});
    plat::Application()->SetTitle("VX Atlas - Backup Atomático "_w);

    TfrmAutoBack w;
    // The global points at this stack window, so it must stay valid until FormDestroy at the end
    // of main.
    frmAutoBack = &w;
    w.MostrarJanela();
    Settle(300);
    Save(&w, QStringLiteral("principal-inicial"));

    w.lbArquivo->setText(QStringLiteral("Diario"));
    w.lbIntervalo->setText(QStringLiteral("1 dia"));
    w.cbHorarios->addItems({QStringLiteral("08:00"), QStringLiteral("12:30")});
    w.edDestino->setText(QStringLiteral("C:\\Backup\\Diario.ZIP"));
    // The "Vexonia" panel as a user sees it: administrators from a data folder, two of them ticked.
    for (const char* empresa : {"ADM1\\EMPRESA1.FDB", "ADM1\\EMPRESA2.FDB", "ADM1\\ADM-ADM1.FDB",
                                "Administradora Central\\MATRIZ.FDB", "Filial Norte\\FILIAL.FDB"}) {
        // An empty file for each company is created under the data folder before
        // fListaAdministradoras runs, so the list has entries to read. HostQPath turns the
        // Windows-style path into the host path.
        const QString host = plat::HostQPath(PastaDados + "\\Administradoras\\" + empresa);
        QDir().mkpath(QFileInfo(host).path());
        QFile f(host);
        f.open(QIODevice::WriteOnly);
    }
    w.fListaAdministradoras();
    w.fCfgTela("Vexonia");
    // Rows 1 and 2 are ticked the way a click would do it: select the row, write "T" in column 1,
    // then run the click handler.
    for (int r : {1, 2}) {
        w.SGAdmin->SetRow(r);
        w.SGAdmin->SetCells(1, r, "T");
        w.SGAdminClick();
    }
    w.SGEmpresas->SetCells(2, 2, "F");
    Settle(200);
    Save(&w, QStringLiteral("principal-vexonia"));

    w.fCfgTela("Genérico"_w);
    // Four sample rows fill the list; the long folder name shows how a wide cell is drawn.
    fAdicionaItemLista(w.LVArqs, "C:\\Documentos", "*.*", "Incluir");
    fAdicionaItemLista(w.LVArqs, "C:\\Documentos", "*.tmp", "Não incluir"_w);
    fAdicionaItemLista(w.LVArqs, "Z:\\home\\maria\\Planilhas de contas a pagar e receber",
                       "Relatório anual.xls"_w, "Incluir");
    fAdicionaItemLista(w.LVArqs, "C:", "*.ini", "Não incluir"_w);
    Settle(200);
    Save(&w, QStringLiteral("principal-generico"));
    w.hide();

    // The add-files dialog on a folder with a few files, in each of its four views.
    for (const char* pasta : {"C:\\Documentos\\Cartas", "C:\\Documentos\\Fotos"})
        QDir().mkpath(plat::HostQPath(pasta));
    // Six 2048-byte files plus the two folders give the selection dialog something to list in each
    // view.
    for (const std::string& arquivo : {"Contas.xls"_w, "Relatório anual.xls"_w, "Notas.txt"_w,
                                       "Orçamento 2005.doc"_w, "Lista de clientes.csv"_w, "leia-me.txt"_w}) {
        QFile f(plat::HostQPath("C:\\Documentos\\" + arquivo));
        if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(2048, 'x'));
    }
    {
        // Each dialog lives in its own block, so it is destroyed before the next window is
        // pictured.
        TfrmSelecao selecao(w.LVArqs);
        selecao.edNome->setText(QStringLiteral("*.*"));
        const plat::TShellEntry documentos = plat::ShellEntryOf(plat::HostQPath("C:\\Documentos"));
        selecao.SCB1->SetFolder(documentos);
        selecao.SLV1->SetFolder(documentos);
        selecao.SLV1->SelectName(QStringLiteral("Contas.xls"));
        selecao.SLV1Click();
        selecao.show();
        const std::pair<QAction*, const char*> vistas[] = {
            {selecao.IconesGrandes1, "selecao-icones-grandes"},
            {selecao.IconesPequenos1, "selecao-icones-pequenos"},
            {selecao.Lista1, "selecao-lista"},
            {selecao.Detalhes1, "selecao-detalhes"}};
        // Each view action is triggered and then given 250 ms to lay out again before its picture.
        for (const auto& [acao, nome] : vistas) {
            acao->trigger();
            Settle(250);
            Save(&selecao, QString::fromLatin1(nome));
        }
        selecao.SCB1->SetFolder(plat::ShellDesktop());
        selecao.SLV1->SetFolder(plat::ShellDesktop());
        selecao.IconesGrandes1->trigger();
        Settle(250);
        Save(&selecao, QStringLiteral("selecao-desktop"));
    }
    {
        TfrmNavegador navegador;
        navegador.ShellTreeView1->SelectFolder(plat::HostQPath("C:\\Documentos"));
        navegador.Lbcoment->setText(QStringLiteral("Gravar o backup em ..."));
        navegador.EdPath->setText(QStringLiteral("C:\\Documentos"));
        navegador.show();
        Settle(250);
        Save(&navegador, QStringLiteral("navegador"));
    }
    // The schedule editor's dialogs.
    DialogShot(
        QStringLiteral("arquivo-novo"),
        [](QWidget* d) {
            // The cast relies on the window opened by ToolButton1Click being a TfrmArquivo. This
            // dialog is closed with tfXPButton1 instead of the default button.
            auto* dlg = static_cast<TfrmArquivo*>(d);
            dlg->edNome->setText(QStringLiteral("Diario"));
            dlg->rbGenerico->setChecked(true);
            dlg->SGHorarios->SetCells(0, 0, "08:00");
            dlg->SGHorarios->SetCells(0, 1, "18:30");
        },
        QStringLiteral("tfXPButton1"));
    w.ToolButton1Click();
    DialogShot(QStringLiteral("arquivo-alteracao"), [](QWidget*) {});
    w.lbArquivoDblClick();
    // Three empty .VKS files give the open and delete dialogs schedules to list; the open dialog
    // has row 1 selected.
    for (const char* nome : {"Diario", "Semanal", "Empresas"})
        plat::TStringList().SaveToFile(PastaAgendamentos + "\\" + nome + ".VKS");
    DialogShot(QStringLiteral("abrir"),
               [](QWidget* d) { static_cast<TfrmAbreBack*>(d)->lbArqs->setCurrentRow(1); });
    w.tbAbrirClick();
    DialogShot(QStringLiteral("excluir"), [](QWidget*) {});
    w.tbExcluirClick();

    // Each message is pictured and closed by MsgShot before the next call. The two-button and
    // five-button cases show button layout, and the long text shows line wrapping.
    MsgShot(QStringLiteral("msg-um-botao"), "Parametros Inválidos. Erro EC2001 - Ano Base"_w, tiErro,
            {"&OK"});
    MsgShot(QStringLiteral("msg-dois-botoes"), "Confirma a execução do backup ?"_w, tiConfirmacao,
            {"&Sim", "&Não"_w});
    MsgShot(QStringLiteral("msg-cinco-botoes"),
            "Um texto mais longo que a largura de trinta e duas letras X, para mostrar a quebra das linhas "
            "e os cinco botões."_w,
            tiAviso, {"&Um", "&Dois", "&Três"_w, "&Quatro", "&Cinco"});
    // The end-of-run warning of a database copied without its server's backup lock, worded as a run words it.
    MsgShot(
        QStringLiteral("msg-sem-trava"),
        "O backup \"Empresas\" foi feito, mas:\r\n1 banco(s) de dados Firebird foram copiados sem a trava de "
        "backup e podem estar inconsistentes:\r\n  C:\\vxAtlas\\Dados\\Administradoras\\ADM1\\EMPRESA.FDB (o "
        "servidor Firebird recusou a conexão: Your user name and password are not defined. Ask your "
        "database administrator to set up a Firebird login.)"_w,
        tiAviso, {"&OK"});

    TfrmZipProgress progresso;
    progresso.tfXPForm1->SetBottomText("Compactando arquivos : Diario");
    progresso.show();
    // One NewFile report followed by 200 update reports of 10 << 20 (10485760) each moves the
    // progress display before the picture.
    progresso.ZM1Progress(plat::ProgressType::NewFile, "C:\\Documentos\\Relatório anual.xls"_w, 10 << 20);
    for (int i = 0; i < 200; ++i)
        progresso.ZM1Progress(plat::ProgressType::ProgressUpdate, "", 10 << 20);
    Settle(300);
    Save(&progresso, QStringLiteral("progresso"));
    progresso.hide();

    TfrmAguarde aguarde;
    aguarde.show();
    Settle(300);
    Save(&aguarde, QStringLiteral("aguarde"));
    ModalShot(
        QStringLiteral("sobre"), [] { fAbreSobre(); }, "bbOK");
    // These folders inside the temporary prefix give the folder browser a tree to show.
    for (const char* sub : {"/drive_c/Dados/Empresa", "/drive_c/Backup", "/drive_c/Documentos"})
        QDir().mkpath(prefix.path() + QString::fromLatin1(sub));
    ModalShot(
        QStringLiteral("pastas"), [] { TfrmBrowser::fBrowser("Escolha a pasta de destino do backup"); },
        "BBCancela");

    // A sample BemVindo.Rtf is written next to the executable only when none is there, and ownRtf
    // makes sure just that sample is removed afterwards.
    const QString rtf = QCoreApplication::applicationDirPath() + QStringLiteral("/BemVindo.Rtf");
    const bool ownRtf = !QFile::exists(rtf);
    if (ownRtf) {
        QFile f(rtf);
        if (f.open(QIODevice::WriteOnly))
            f.write(
                "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red0\\green0\\blue128;}"
                "\\pard\\qc\\cf1\\b\\fs32 Bem-vindo ao VX Atlas\\b0\\cf0\\fs20\\par\\pard\\par "
                "Obrigado por escolher os sistemas da Vexonia. Este \\'e9 o programa de "
                "\\b backup autom\\'e1tico\\b0 : ele guarda c\\'f3pias dos seus dados nos hor\\'e1rios "
                "que voc\\'ea escolher.\\par\\par\\i Dica:\\i0  clique duas vezes no \\'edcone da bandeja "
                "para abrir a janela principal.\\par}");
    }
    {
        // The block destroys the welcome window before its RTF file is removed.
        TfrmBemvindo bemvindo;
        ModalShot(
            QStringLiteral("bemvindo"), [&bemvindo] { bemvindo.ShowModal(); }, "BitBtn1");
    }
    if (ownRtf) QFile::remove(rtf);
    // FormDestroy runs while frmAutoBack still points at w.
    w.FormDestroy();
    return 0;
}
