/*
 * Checks the tray-resident backup window and the start-up helpers it depends on: command-line
 * validation, the environment and ini settings, missed-run recovery, tray tips and messages,
 * screen placement and the single-instance lock. The Shell fixture gives each test a temporary
 * prefix, a valid command line and a cleared terminate flag. TearDown undoes the state a window
 * leaves behind, such as the instance hold and the hourglass cursor. Several tests also reset
 * globals like RecuperarPerdidos themselves, because later tests read them.
 */
#include "Dialogs.h"
#include "platform/Cp1252.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/vcl/ShellApi.h"
#include "run/Historico.h"
#include "shell/Ambiente.h"
#include "shell/Imagens.h"
#include "shell/InstanciaUnica.h"
#include "shell/piAutoBack.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace plat;
using testsupport::TempPrefix;

namespace {

// A program path whose file name is of the family, so start-up passes validation without extra
// parameters.
const QStringList kBoaLinha = {QStringLiteral("/opt/salvora/Salvora")};

class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        Application()->ClearTerminate();
        // The title ends in a space, which is why every expected tray tip below carries that
        // trailing space before its newline.
        Application()->SetTitle("VX Atlas - Backup Atomático "_w);
        OverrideCommandLine(kBoaLinha);
    }
    // Constructing a window or calling fIniciaAmbiente leaves the instance hold taken and the
    // cursor as an hourglass, so both are undone here before the next test.
    void TearDown() override {
        OverrideCommandLine({});
        InstanciaUnica()->Liberar();
        Screen()->SetCursor(TCursor::crDefault);
    }
    TempPrefix prefix;
};

} // namespace

// The file name passes case-insensitively, with or without ".exe". Any other name needs five
// entries with non-blank second and third ones. An empty fourth still passes, but a
// whitespace-only entry, four entries or an empty list fail.
TEST(CommandLine, FamilyNamesOrThreeParameters) {
    struct Case {
        QStringList args;
        bool ok;
    } cases[] = {
        {{QStringLiteral("/usr/bin/Salvora")}, true},
        {{QStringLiteral("C:/x/SALVORA.EXE")}, true},
        {{QStringLiteral("salvora.exe")}, true},
        {{QStringLiteral("/tmp/Outro")}, false},
        {{QStringLiteral("/tmp/Outro"), QStringLiteral("a"), QStringLiteral("b"), QString(),
          QStringLiteral("d")},
         true},
        {{QStringLiteral("/tmp/Outro"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
         false},
        {{QStringLiteral("/tmp/Outro"), QStringLiteral("a"), QStringLiteral("  "), QStringLiteral("c"),
          QStringLiteral("d")},
         false},
        {{}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fParametrosValidos(c.args), c.ok) << c.args.join(u'|').toStdString();
}

// With no ini file the data folder takes its built-in default, and the schedule folder is built
// from it plus the upper-cased user name and created on the host.
TEST_F(Shell, EnvironmentDefaultsWithoutIniFile) {
    ASSERT_TRUE(fIniciaAmbiente());
    EXPECT_EQ(PastaDados, "c:\\vxAtlas\\Dados");
    EXPECT_EQ(UsuarioAtual, AnsiUpperCase(UsuarioAtual));
    EXPECT_EQ(PastaAgendamentos, "c:\\vxAtlas\\Usuarios\\" + UsuarioAtual);
    EXPECT_TRUE(QFileInfo(HostQPath(PastaAgendamentos)).isDir());
    EXPECT_TRUE(QFileInfo(HostQPath(PastaSistema)).isDir());
    // Start-up leaves the hourglass on; only FormShow turns it back to the default.
    EXPECT_EQ(Screen()->Cursor(), TCursor::crHourGlass);
}

TEST_F(Shell, EnvironmentFollowsTheIniKey) {
    // Maps drive D: inside the prefix to a real folder, so the ini path "D:\Dados" resolves and
    // the created schedule folder can be checked on the host.
    QDir().mkpath(prefix.Root() + QStringLiteral("/d_drive"));
    ASSERT_EQ(symlink("../d_drive",
                      QFile::encodeName(prefix.Root() + QStringLiteral("/dosdevices/d:")).constData()),
              0);
    testsupport::MakeDirs(PastaSistema);
    testsupport::WriteFile(PastaSistema + "vxAtlas.ini", "[INTERBASE]\r\nwindows = D:\\Dados\r\n");
    ASSERT_TRUE(fIniciaAmbiente());
    EXPECT_EQ(PastaDados, "D:\\Dados");
    EXPECT_EQ(PastaAgendamentos, "D:\\Dados\\Usuarios\\" + UsuarioAtual);
    EXPECT_TRUE(
        QFileInfo(prefix.Root() + QStringLiteral("/d_drive/Dados/Usuarios/") + ToQString(UsuarioAtual))
            .isDir());
}

// Section and key match case-insensitively; only "True" or "1" turn the switch on, and the key in
// any other section is ignored.
TEST_F(Shell, MissedRunsAreOffUnlessTheIniSaysSo) {
    struct Case {
        const char* ini;
        bool on;
    } cases[] = {
        {"", false},
        {"[Salvora]\r\nRecuperarPerdidos=True\r\n", true},
        {"[salvora]\r\nrecuperarperdidos = true\r\n", true},
        {"[Salvora]\r\nRecuperarPerdidos=1\r\n", true},
        {"[Salvora]\r\nRecuperarPerdidos=False\r\n", false},
        {"[Salvora]\r\nRecuperarPerdidos=0\r\n", false},
        {"[Salvora]\r\nRecuperarPerdidos=sim\r\n", false},
        {"[Interbase]\r\nRecuperarPerdidos=True\r\n", false},
    };
    testsupport::MakeDirs(PastaSistema);
    for (const Case& c : cases) {
        testsupport::WriteFile(PastaSistema + "vxAtlas.ini", c.ini);
        // Presetting the opposite value proves that each read sets the switch rather than leaving
        // it alone.
        RecuperarPerdidos = !c.on;
        fLeIni();
        EXPECT_EQ(RecuperarPerdidos, c.on) << c.ini;
    }
    // The switch is a global, so it is reset for the tests that follow.
    RecuperarPerdidos = false;
}

// With the switch on, a schedule whose time passed while the program was closed is queued at start-up, once;
// off, it waits for its next time as always. The tray tip names the next run.
TEST_F(Shell, StartUpQueuesMissedRunsOnlyWhenAsked) {
    // The clock sits between the schedule's two times, a day after its last run, so both times in
    // between were missed; even so, only one entry is expected in the queue.
    testsupport::FixedClock clock(testsupport::At(2026, 12, 15, 9, 30, 0));
    ASSERT_TRUE(fIniciaAmbiente());
    // fIniciaAmbiente has taken the instance hold; releasing it lets the window below start as a
    // first copy.
    InstanciaUnica()->Liberar();
    testsupport::WriteFile(
        PastaAgendamentos + "\\Diario.VKS",
        "[Horários]\r\n08:00\r\n18:00\r\n\r\n[Parâmetros]\r\nTipo:Genérico\r\nIntervalo:1\r\n"
        "Dt. Backup:14/12/2026 08:00\r\nDestino:C:\\Bkp\\Diario.ZIP\r\nCópias:3\r\n"
        "Confirmação:False\r\nInformar:False\r\n\r\n[Arquivos]\r\nC:\\Docs\\*.*\r\n"_w);
    for (const bool on : {false, true}) {
        testsupport::WriteFile(PastaSistema + "vxAtlas.ini",
                               on ? "[Salvora]\r\nRecuperarPerdidos=True\r\n" : "[Salvora]\r\n");
        TfrmAutoBack w;
        EXPECT_EQ(FilaBackup->ToVector(),
                  on ? std::vector<std::string>{"Diario.VKS"} : std::vector<std::string>{});
        // The tip shows the schedule name without its extension and the next time still ahead of
        // the fixed clock, whether or not the missed run was queued.
        EXPECT_EQ(NotifyIconOf(&w, 0)->toolTip(),
                  QString::fromUtf16(u"VX Atlas - Backup Atomático \nPróximo: Diario às 15/12/2026 18:00"));
        // Releases the hold so the window of the next loop pass starts as a first copy too.
        InstanciaUnica()->Liberar();
    }
    RecuperarPerdidos = false;
}

// The last run the history holds is in the tip from the start, whoever made it (a run of salvora-cli too).
TEST_F(Shell, TheTipKnowsTheLastRunOfTheHistoryAtStartUp) {
    TRegistroHistorico r;
    r.Inicio = "2026-12-14 18:00:00";
    r.Fim = "2026-12-14 18:03:41";
    r.Agendamento = "Semanal";
    // A partial outcome is shown as "ok, com arquivos de fora", and the tip uses the end time, not
    // the start.
    r.Desfecho = std::string(DesfechoParcial);
    ASSERT_TRUE(fRegistraHistorico(r));
    TfrmAutoBack w;
    EXPECT_EQ(NotifyIconOf(&w, 0)->toolTip(),
              QString::fromUtf16(u"VX Atlas - Backup Atomático \nÚltimo backup: Semanal ok, com arquivos de "
                                 u"fora em 14/12/2026 18:03"));
    w.FormDestroy();
}

TEST_F(Shell, StartsHiddenWithItsTrayIconAndEmptyTables) {
    TfrmAutoBack w;
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(Application()->Terminated());
    QSystemTrayIcon* icon = NotifyIconOf(&w, 0);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), QString::fromUtf16(u"VX Atlas - Backup Atomático "));
    // 0x401 is the callback message number, the one the tray click tests below send.
    EXPECT_EQ(w.IconData.cbSize, 88u);
    EXPECT_EQ(w.IconData.uFlags, 7u);
    EXPECT_EQ(w.IconData.uCallbackMessage, 0x401u);
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 1000);
    EXPECT_FALSE(w.Progresso1->isEnabled());
    ASSERT_NE(ListaHorarios, nullptr);
    EXPECT_EQ(ListaHorarios->Count() + FilaBackup->Count() + w.ListaConfirma->Count() +
                  w.ListaInforma->Count() + w.ListaUltimoBackup->Count() + w.ListaIntervalo->Count(),
              0);
    EXPECT_EQ(w.neCopias->Value(), 1);
    EXPECT_EQ(w.DiasIntervalo, 1);
    EXPECT_EQ(w.SGEmpresas->RowCount(), 2);
    EXPECT_EQ(w.SGEmpresas->Cells(1, 0), "Arquivo");
    EXPECT_FALSE(w.pnBackVexo->isVisibleTo(&w));
    EXPECT_FALSE(w.pnBackGen->isVisibleTo(&w));
    EXPECT_EQ(w.size(), QSize(787, 544));
    EXPECT_EQ(w.pos(), PosicaoInicial(Screen()->Width(), Screen()->Height(), 787, 544));
    EXPECT_EQ(w.lbArquivo->toolTip(), QStringLiteral("Clique aqui para alterar"));
    EXPECT_EQ(w.findChild<QToolButton*>(QStringLiteral("tbSalvar"))->toolTip(),
              QStringLiteral("Salvar configuração de backup"));
    // FormDestroy removes the tray icon, so no icon is left at index 0.
    w.FormDestroy();
    EXPECT_EQ(NotifyIconOf(&w, 0), nullptr);
}

// The icon is drawn from the SVG file built into the program; a lost resource would leave it blank.
TEST(Icon, DrawnFromTheInstalledPictureAtEverySize) {
    // The sample points scale with the size: for 16, 32 and 64 pixels the arrow is read at rows 2,
    // 4 and 8 and the box at rows 13, 26 and 52.
    const QIcon icon = IconeAplicacao();
    for (int size : {16, 32, 64}) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(size).toImage();
        ASSERT_EQ(image.width(), size);
        // The green arrow at the top middle, the blue box at the bottom, and nothing in the top corner.
        const QColor arrow = image.pixelColor(size / 2, size * 4 / 32);
        const QColor box = image.pixelColor(size / 2, size * 26 / 32);
        EXPECT_GT(arrow.green(), 150);
        EXPECT_LT(arrow.red(), 80);
        EXPECT_GT(box.blue(), 150);
        EXPECT_LT(box.red(), 40);
        EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
    }
    // The waiting figure has a fixed size whatever the icon sizes are.
    EXPECT_EQ(FiguraAguarde().size(), QSize(32, 32));
}

// Centres on the screen, rounding down: width 1024 gives (1024-787)/2 = 118. A height of 600 puts
// the window at the top, while 601 already centres it at (601-544)/2 = 28.
TEST(Placement, CentredOrAtTheTopOfSmallScreens) {
    EXPECT_EQ(PosicaoInicial(800, 600, 787, 544), QPoint(6, 0));
    EXPECT_EQ(PosicaoInicial(1024, 768, 787, 544), QPoint(118, 112));
    EXPECT_EQ(PosicaoInicial(1024, 601, 787, 544), QPoint(118, 28));
}

TEST_F(Shell, LayoutStatesAreCaseSensitive) {
    TfrmAutoBack w;
    w.show();
    w.fCfgTela("Vexonia");
    EXPECT_TRUE(w.pnBackVexo->isVisible());
    EXPECT_TRUE(w.pnBackVexo->isEnabled());
    // The panel for this type fills the whole Shader1 area.
    EXPECT_EQ(w.pnBackVexo->geometry(), w.Shader1->rect());
    EXPECT_FALSE(w.pnBackGen->isVisible());
    EXPECT_EQ(w.lbTipoBack->text(), QStringLiteral("Vexonia"));
    // Names are compared exactly, so the lower-case spelling is ignored and the screen stays as it
    // was.
    w.fCfgTela("vexonia");
    w.fCfgTela("Genérico"_w);
    EXPECT_FALSE(w.pnBackVexo->isVisible());
    EXPECT_TRUE(w.pnBackGen->isVisible());
    EXPECT_EQ(w.lbTipoBack->text(), QString::fromUtf16(u"Genérico"));
    w.fCfgTela("vexonia"); // any other name changes nothing
    EXPECT_TRUE(w.pnBackGen->isVisible());
    EXPECT_EQ(w.lbTipoBack->text(), QString::fromUtf16(u"Genérico"));
    // "Inicial" hides and disables both panels and clears the type label.
    w.fCfgTela("Inicial");
    EXPECT_FALSE(w.pnBackVexo->isVisible());
    EXPECT_FALSE(w.pnBackGen->isVisible());
    EXPECT_FALSE(w.pnBackGen->isEnabled());
    EXPECT_EQ(w.lbTipoBack->text(), QString());
}

TEST_F(Shell, TrayClicksShowTheWindowAndOpenTheMenu) {
    TfrmAutoBack w;
    EXPECT_EQ(Screen()->Cursor(), TCursor::crHourGlass);
    // Left button on the tray message shows the window and runs FormShow, which restores the
    // cursor.
    SendMessage(&w, 0x401, 0, WM_LBUTTONDOWN);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Screen()->Cursor(), TCursor::crDefault); // FormShow ran
    // Re-arms the hourglass so the cursor tells whether FormShow runs a second time.
    Screen()->SetCursor(TCursor::crHourGlass);
    SendMessage(&w, 0x401, 0, WM_LBUTTONDOWN);
    EXPECT_EQ(Screen()->Cursor(), TCursor::crHourGlass); // already shown: FormShow does not run again

    bool menuOpen = false;
    // The right click opens the menu and SendMessage does not return while it is open, so a timer
    // checks which popup is active and closes it.
    QTimer::singleShot(50, [&] {
        menuOpen = QApplication::activePopupWidget() == w.PopupMenu1;
        w.PopupMenu1->close(); // a click elsewhere closes it without an action
    });
    SendMessage(&w, 0x401, 0, WM_RBUTTONDOWN);
    EXPECT_TRUE(menuOpen);
    EXPECT_TRUE(w.isVisible());

    // Neither a mouse move nor a different message number may open the menu.
    SendMessage(&w, 0x401, 0, WM_MOUSEMOVE);
    SendMessage(&w, 0x402, 0, WM_RBUTTONDOWN); // another message number is not the tray's
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Hiding through the tray button or the minimize item keeps the program and its timer running;
// only the close item ends it, even while the window is hidden.
TEST_F(Shell, HidingKeepsTheProgramAndClosingEndsIt) {
    TfrmAutoBack w;
    w.Abrir1->trigger();
    EXPECT_TRUE(w.isVisible());
    w.edDestino->setText(QStringLiteral("C:\\Backup"));
    w.tbBandeja->click();
    EXPECT_FALSE(w.isVisible());
    w.Abrir1->trigger();
    EXPECT_EQ(w.edDestino->text(), QStringLiteral("C:\\Backup")); // unsaved content survives hiding
    w.Minimizar1->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(Application()->Terminated());
    EXPECT_TRUE(w.Timer1->isActive());
    w.Fechar1->trigger(); // from the hidden state
    EXPECT_TRUE(Application()->Terminated());
}

TEST_F(Shell, BadCommandLineShowsEC2001AndEnds) {
    // The name is not of the family and there is only one parameter, so validation fails.
    OverrideCommandLine({QStringLiteral("/tmp/OutroNome"), QStringLiteral("1")});
    QString text, title;
    // The error box is modal and opens inside the window's constructor, so its text and title are
    // read and it is closed from this callback.
    testsupport::WhenModal([&](QWidget* dlg) {
        text = dlg->findChild<QLabel*>(QStringLiteral("LbMsg"))->text();
        title = dlg->windowTitle();
        dlg->findChild<QAbstractButton*>(QStringLiteral("B1"))->click();
    });
    const TStringList* before = ListaHorarios;
    {
        TfrmAutoBack w;
        EXPECT_TRUE(Application()->Terminated());
        EXPECT_FALSE(w.Timer1->isActive());
        // The table pointer is unchanged because construction stopped before the tables were
        // built.
        EXPECT_EQ(ListaHorarios, before); // the start-up was abandoned before the tables
    }
    EXPECT_EQ(text, QString::fromUtf16(u"Parametros Inválidos. Erro EC2001 - Ano Base"));
    EXPECT_EQ(title, QStringLiteral("Erro"));
}

// The lock is kept per folder, compared case-insensitively; a second holder can ask the first to
// show its window, and the folder is free again once the first releases it.
TEST_F(Shell, SecondCopyForTheSameFolderAsksTheFirst) {
    TInstanciaUnica primeira, segunda;
    const std::string pasta = "C:\\vxAtlas\\Usuarios\\MARIA";
    testsupport::MakeDirs(pasta);
    ASSERT_TRUE(primeira.Adquirir(pasta));
    EXPECT_FALSE(segunda.Adquirir(pasta));
    EXPECT_FALSE(segunda.Adquirir("c:\\VXATLAS\\usuarios\\maria")); // the same folder, spelt otherwise
    EXPECT_TRUE(segunda.Adquirir("C:\\vxAtlas\\Usuarios\\JOAO"));   // another user's folder is free
    int pedidos = 0;
    primeira.AoPedirJanela = [&] { ++pedidos; };
    EXPECT_TRUE(segunda.MostrarPrimeira(pasta));
    // The request reaches the first holder asynchronously, so the test waits for the callback
    // instead of checking at once.
    EXPECT_TRUE(testsupport::WaitFor([&] { return pedidos == 1; }));
    primeira.Liberar();
    EXPECT_TRUE(segunda.Adquirir(pasta));
}
